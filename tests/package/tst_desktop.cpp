// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program keeps its files in each install layout, and Qt's own
// texts in Chinese.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "app/appfolder.h"
#include "app/translations.h"

namespace {

void WriteFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
}

// "是(&Y)" and "&Yes" read as the button shows them, without the mnemonic.
QString Shown(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\(&.\\)|&"))); }

}  // namespace

class TstDesktop : public QObject {
    Q_OBJECT
    QTemporaryDir tmp_;
    QString user_;

private slots:
    void initTestCase() {
        // The per-user folder goes into the temporary folder, never the
        // tester's own; Windows has no such variable, there Qt's test mode
        // keeps it apart.
        qputenv("XDG_DATA_HOME", QFile::encodeName(tmp_.path() + "/xdg"));
#ifdef Q_OS_WIN
        QStandardPaths::setTestModeEnabled(true);
#endif
        QCoreApplication::setOrganizationName(QStringLiteral("quadrelle"));
        QCoreApplication::setApplicationName(QStringLiteral("quadrelle"));
        user_ = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + '/';
        QVERIFY(user_.endsWith(QStringLiteral("/quadrelle/quadrelle/")));
    }
    void cleanup() { QDir(user_).removeRecursively(); }

    void PortableFolderIsUsedInPlace() {
        const QString prog = tmp_.path() + "/portable/";
        WriteFile(prog + "dat/dili.ini", "portable");
        QCOMPARE(qd::ApplicationFolder(prog), prog);
        QVERIFY(!QFileInfo::exists(user_));
    }

    // A build folder, and a program the Windows installer put beside its
    // shipped files, carry a marker: their writable dat/ holds defaults, the
    // user's files go to the per-user folder, seeded from those defaults.
    void MarkedFolderSeedsTheUserFolderFromItsCopies_data() {
        QTest::addColumn<QString>("marker");
        QTest::newRow("build") << QString::fromLatin1(qd::kBuildFolderMarker);
        QTest::newRow("installed") << QString::fromLatin1(qd::kInstalledMarker);
    }
    void MarkedFolderSeedsTheUserFolderFromItsCopies() {
        QFETCH(QString, marker);
        const QString bin = tmp_.path() + "/" + marker + "/bin/";
        WriteFile(bin + "dat/dili.ini", "shipped");
        WriteFile(bin + "skins/Mx1.skn", "skin");
        WriteFile(bin + marker, "");
        QCOMPARE(qd::ApplicationFolder(bin), user_);
        QCOMPARE(ReadFile(user_ + "dat/dili.ini"), QByteArray("shipped"));
        QCOMPARE(ReadFile(user_ + "skins/Mx1.skn"), QByteArray("skin"));
        QCOMPARE(Entries(bin), QStringList({"dat", marker, "skins"}));
    }

    // An installed program finds its defaults in share/quadrelle/ of its
    // prefix. Its bin/ is writable in a prefix in the home folder, yet it
    // must neither become the application folder nor gain files; a file the
    // user changed is kept.
    void InstalledProgramUsesTheUserFolder() {
        const QString prefix = tmp_.path() + "/prefix/";
        QDir().mkpath(prefix + "bin");
        WriteFile(prefix + "share/quadrelle/dat/dili.ini", "shipped");
        WriteFile(prefix + "share/quadrelle/dat/qdlinit.ini", "shipped");
        WriteFile(prefix + "share/quadrelle/skins/Jade.skn", "skin");
        WriteFile(user_ + "dat/dili.ini", "mine");

        QCOMPARE(qd::ShippedFolder(prefix + "bin"), prefix + "share/quadrelle/");
        QCOMPARE(qd::ApplicationFolder(prefix + "bin"), user_);
        QCOMPARE(ReadFile(user_ + "dat/dili.ini"), QByteArray("mine"));
        QCOMPARE(ReadFile(user_ + "dat/qdlinit.ini"), QByteArray("shipped"));
        QCOMPARE(ReadFile(user_ + "skins/Jade.skn"), QByteArray("skin"));
        QVERIFY(Entries(prefix + "bin").isEmpty());
        QCOMPARE(Entries(prefix + "share/quadrelle/dat"), QStringList({"dili.ini", "qdlinit.ini"}));
    }

    void WithoutShippedFilesTheUserFolderStillHasDat() {
        const QString bare = tmp_.path() + "/bare/bin/";
        QDir().mkpath(bare);
        QVERIFY(qd::ShippedFolder(bare).isEmpty());
        QCOMPARE(qd::ApplicationFolder(bare), user_);
        QVERIFY(QFileInfo(user_ + "dat").isDir());
    }

    // The window's own texts and Qt's follow the script, and switch back.
    void TextsFollowTheScript() {
        QVERIFY2(qd::InstallTranslations(*qApp, qd::TScript::Taiwan),
                 "the program's zh_TW translation or Qt's (qt6-translations-l10n) not found");
        QCOMPARE(qd::AppTitle(), QStringLiteral("瀾川霽嵐術 1.6"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
        QCOMPARE(QCoreApplication::translate("QFontDialog", "Select Font"), QStringLiteral("選擇字型"));

        QVERIFY(qd::InstallTranslations(*qApp, qd::TScript::HongKong));
        QCOMPARE(qd::AppTitle(), QStringLiteral("瀾川霽嵐術 1.6"));

        QVERIFY(qd::InstallTranslations(*qApp, qd::TScript::Simplified));
        QCOMPARE(qd::AppTitle(), QStringLiteral("澜川霁岚术 1.6"));
        QCOMPARE(QCoreApplication::translate("QFontDialog", "Select Font"), QStringLiteral("选择字体"));
    }

    // Qt's buttons and dialogs speak Chinese once its translation is loaded.
    void QtTextsAreChinese() {
        QVERIFY2(qd::InstallQtTranslations(*qApp),
                 "Qt's Chinese translation (qt6-translations-l10n) not found");

        QMessageBox box(QMessageBox::Question, QStringLiteral("提示"), QStringLiteral("要删除吗？"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
        const std::pair<QMessageBox::StandardButton, const char*> buttons[] = {{QMessageBox::Yes, "是"},
                                                                               {QMessageBox::No, "否"},
                                                                               {QMessageBox::Ok, "确定"},
                                                                               {QMessageBox::Cancel, "取消"}};
        for (const auto& [button, text] : buttons)
            QCOMPARE(Shown(box.button(button)->text()), QString::fromUtf8(text));

        // Titles of the standard dialogs the program opens.
        const std::pair<const char*, const char*> titles[] = {{"QFileDialog", "Look in:"},
                                                              {"QFontDialog", "Select Font"},
                                                              {"QColorDialog", "Select Color"},
                                                              {"QPrintDialog", "Print"}};
        for (const auto& [context, source] : titles) {
            const QString shown = QCoreApplication::translate(context, source);
            QVERIFY2(shown.contains(QRegularExpression(QStringLiteral("\\p{Han}"))), qPrintable(shown));
        }
    }
};

QTEST_MAIN(TstDesktop)
#include "tst_desktop.moc"
