// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/appfolder.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTranslator>

#include "app/translations.h"
#include "base/os.h"

// The build defines QD_SHARE_FROM_BIN, where the shipped defaults lie as
// installed relative to the program's bin/ folder ("../share/quadrelle"),
// and QD_DESKTOP_ID, the id of the desktop entry and the icon.

namespace qd {

static QString WithSlash(QString p) {
    if (!p.endsWith('/')) p += '/';
    return p;
}

void SeedFolder(const QString& from, const QString& to) {
    QDir src(from);
    if (!src.exists()) return;
    QDir().mkpath(to);
    for (const QFileInfo& fi : src.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + '/' + fi.fileName();
        if (fi.isDir())
            SeedFolder(fi.filePath(), target);
        else if (!QFileInfo::exists(target))
            QFile::copy(fi.filePath(), target);
    }
}

const char* const kBuildFolderMarker = "quadrelle.buildfolder";
const char* const kInstalledMarker = "quadrelle.installed";
const char* const kDesktopId = QD_DESKTOP_ID;

QString ShippedFolder(const QString& exeFolder) {
    const QString exe = WithSlash(exeFolder);
    if (QFileInfo::exists(exe + "dat")) return exe;
    // A macOS application bundle keeps its data in Contents/Resources/.
    const QString resources = QString::fromStdString(os::BundleResourcesOf(exe.toStdString()));
    if (!resources.isEmpty() && QFileInfo::exists(resources + "dat")) return resources;
    const QString share = WithSlash(QDir::cleanPath(exe + QStringLiteral(QD_SHARE_FROM_BIN)));
    if (QFileInfo::exists(share + "dat")) return share;
    const QString system = QStandardPaths::locate(QStandardPaths::GenericDataLocation, "quadrelle/dat",
                                                  QStandardPaths::LocateDirectory);
    return system.isEmpty() ? QString() : WithSlash(QFileInfo(system).path());
}

QString ApplicationFolder(const QString& exeFolder) {
    const QString exe = WithSlash(exeFolder);
    // Only a program folder that carries its own dat/ is used in place: an
    // installed program (bin/ writable or not) has none and must not start
    // writing beside itself. A program started from its build folder keeps
    // its cases in the per-user folder too: cleaning or rebuilding the build
    // folder must never take them. On Windows the installed program keeps its
    // shipped files beside itself, and "writable" only reads the read-only
    // attribute, so the installer's marker says what the folder is.
    const QFileInfo dat(exe + "dat");
    const bool portable = QFileInfo(exe).isWritable() && dat.isDir() && dat.isWritable() &&
                          !QFileInfo::exists(exe + kBuildFolderMarker) &&
                          !QFileInfo::exists(exe + kInstalledMarker);
    if (portable) return exe;
    const QString user = WithSlash(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    const QString shipped = ShippedFolder(exe);
    if (!shipped.isEmpty()) {
        SeedFolder(shipped + "dat", user + "dat");
        SeedFolder(shipped + "skins", user + "skins");
    }
    QDir().mkpath(user + "dat");
    return user;
}

QString ApplicationFolder() { return ApplicationFolder(QString::fromStdString(os::ProgramFolder())); }

void InstallFontSubstitutes() {
    // Windows has 宋体 itself, though Qt may know it only by its English name
    // SimSun. Elsewhere a Song (Ming) face stands in: AR PL UMing on Linux
    // and the Song faces of macOS, like 宋体, give a blank half the width of
    // a Chinese character, so the chart's blank-padded columns line up. Song
    // faces of every system come before any sans face, which only fills in
    // where no Song face is installed (Microsoft YaHei is on every Windows,
    // SimSun only with the Chinese fonts).
    const QStringList serif{
        "SimSun", "NSimSun",         "AR PL UMing CN",   "Noto Serif CJK SC",   "Noto Serif CJK", "Songti SC",
        "STSong", "Microsoft YaHei", "Noto Sans CJK SC", "WenQuanYi Micro Hei", "PingFang SC"};
    const QStringList sans{"Microsoft YaHei",     "SimHei",      "Noto Sans CJK SC", "Noto Sans CJK",
                           "WenQuanYi Micro Hei", "PingFang SC", "Heiti SC",         "Noto Serif CJK SC"};
    for (const char* n : {"宋体", "新宋体", "SimSun", "NSimSun", "仿宋", "楷体", "FangSong", "KaiTi"})
        QFont::insertSubstitutions(QString::fromUtf8(n), serif);
    for (const char* n : {"黑体", "微软雅黑", "SimHei", "Microsoft YaHei"})
        QFont::insertSubstitutions(QString::fromUtf8(n), sans);
    // The Ming faces of Taiwan and Hong Kong draw 內, 強 and 綠 as people
    // there write them. Windows names them in English or in Chinese; UMing
    // (Linux, and shipped with the Windows program) and Noto Serif CJK have
    // the regional forms too, and the sans and mainland faces stand in only
    // where no Traditional Ming face is installed.
    QFont::insertSubstitutions(
        QStringLiteral("PMingLiU"),
        TaiwanMingFaces() + QStringList{"Microsoft JhengHei", "Noto Sans CJK TC"} + serif);
    QFont::insertSubstitutions(
        QStringLiteral("MingLiU_HKSCS"),
        HongKongMingFaces() + QStringList{"Noto Sans CJK HK", "Microsoft JhengHei"} + serif);
}

const QStringList& TaiwanMingFaces() {
    static const QStringList faces{"新細明體",          "MingLiU",           "細明體",
                                   "AR PL UMing TW",    "Noto Serif CJK TC", "AR PL UMing HK",
                                   "Noto Serif CJK HK", "Songti TC"};
    return faces;
}

const QStringList& HongKongMingFaces() {
    static const QStringList faces{"細明體_HKSCS",      "MingLiU_HKSCS-ExtB", "AR PL UMing HK",
                                   "Noto Serif CJK HK", "PMingLiU",           "新細明體",
                                   "AR PL UMing TW",    "Noto Serif CJK TC",  "Songti TC"};
    return faces;
}

const char* const kShippedMingFile = "uming.ttc";

bool LoadShippedMingFace(const QString& folder, QStringList faces) {
    if (faces.isEmpty()) {
        faces = TaiwanMingFaces() + HongKongMingFaces();
        faces << QStringLiteral("PMingLiU") << QStringLiteral("MingLiU_HKSCS");
    }
    // Windows lists a name its registry substitutes for another face as a
    // family without styles: only a face with styles is installed.
    for (const QString& f : faces)
        if (QFontDatabase::hasFamily(f) && !QFontDatabase::styles(f).isEmpty()) return false;
    const QString file = WithSlash(folder) + QLatin1String(kShippedMingFile);
    return QFileInfo::exists(file) && QFontDatabase::addApplicationFont(file) >= 0;
}

QFont ScriptFace(const QFont& font) {
    static const QStringList song{QStringLiteral("宋体"), QStringLiteral("新宋体"), QStringLiteral("SimSun"),
                                  QStringLiteral("NSimSun")};
    const TScript script = CurrentScript();
    if (script == TScript::Simplified || !song.contains(font.family(), Qt::CaseInsensitive)) return font;
    QFont f = font;
    f.setFamilies({script == TScript::Taiwan ? QStringLiteral("PMingLiU") : QStringLiteral("MingLiU_HKSCS")});
    return f;
}

bool InstallQtTranslations(QApplication& app) {
    // The program's own texts are Chinese whatever the system's language, so
    // Qt's texts follow them rather than the locale.
    auto* qt = new QTranslator(&app);
    if (!qt->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qt;
        return false;
    }
    QCoreApplication::installTranslator(qt);
    // Texts of Qt's dialogs its catalogue lacks (the file dialog's "Folder").
    auto* extra = new QTranslator(&app);
    if (extra->load(QStringLiteral(":/i18n/qt_extra_zh_CN.qm")))
        QCoreApplication::installTranslator(extra);
    else
        delete extra;
    return true;
}

void InstallDesktopIdentity(QApplication& app) {
    // The desktop entry's id lets Wayland compositors find the entry, and
    // with it the name and icon, for the program's windows.
    app.setDesktopFileName(QString::fromLatin1(kDesktopId));
    QIcon icon;
    QDirIterator sizes(QStringLiteral(":/icons"), {QStringLiteral("*.png")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (sizes.hasNext()) icon.addFile(sizes.next());
    app.setWindowIcon(icon);
}

}  // namespace qd
