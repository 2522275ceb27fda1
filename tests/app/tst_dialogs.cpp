// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog, the places dialog and the views' file commands.
#include <QAbstractTextDocumentLayout>
#include <QButtonGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QCompleter>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextEdit>
#include <QtTest>

#include "app/appfolder.h"
#include "app/dialogs.h"
#include "app/frmmain.h"
#include "app/places.h"
#include "app/resultviews.h"
#include "app/shell.h"
#include "app_fixture.h"
#include "base/encoding.h"
#include "base/inifile.h"
#include "base/os.h"
#include "base/rtf.h"

using namespace qd;
using namespace qdtest;

// Qt Test runs initTestCase once before the other private slots, each as a case of its own. Most
// cases build a fresh app folder inside a QTemporaryDir and install a TScriptedMessenger, whose
// log records each message and whose answers list supplies the replies to questions. An empty
// answers list gives No, as the merge case notes.
class TDialogsTest : public QObject {
    Q_OBJECT
    static bool HasBold(const QString& family) {
        for (const QString& style : QFontDatabase::styles(family))
            if (QFontDatabase::weight(family, style) >= QFont::DemiBold) return true;
        // An empty style list also ends here, giving false.
        return false;
    }

private slots:
    void initTestCase() {
        // The program's font names are mapped to installed faces.
        InstallFontSubstitutes();
    }

    // Checks TFrmSet's defaults when no set.ini exists, and that a bad left position is refused
    // without writing anything. It then checks that OK writes five keys in a fixed order and that
    // Cancel leaves the saved bytes alone.
    void settingsDefaultsAndValidation() {
        QTemporaryDir dir;
        TScriptedMessenger msgs;
        const QString folder = NewAppFolder(dir, false);
        const QString path = folder + "dat/set.ini";
        {
            // The dialog lives in its own block, so it is destroyed before the file is read back
            // below.
            TFrmSet dlg(folder);
            QCOMPARE(dlg.CboSelDate->currentText(), QStringLiteral("北京时间"));
            QCOMPARE(dlg.LedtLeftPos->text(), QStringLiteral("0"));
            QCOMPARE(dlg.RdoYueJiang->checkedButton()->text(), QStringLiteral("按节入起"));
            QCOMPARE(dlg.RGrpGui->checkedButton()->text(), QStringLiteral("甲戊庚牛羊"));
            QCOMPARE(dlg.RGrpWang->checkedButton()->text(), QStringLiteral("多寡、生克"));
            // 501 is one past the upper bound, -1 is one below the lower, and the other two are
            // not numbers at all. Each must raise the range message with an Error icon, leave the
            // dialog Rejected with the text as typed, and write no file.
            for (const char* bad : {"501", "-1", "abc", ""}) {
                // Cleared so that Find sees only the message from this attempt.
                msgs.log.clear();
                dlg.LedtLeftPos->setText(QString::fromUtf8(bad));
                dlg.BtnSetClick();
                const auto* m = msgs.Find(QStringLiteral("文本左边距离在0-500之间"));
                // The bad input is passed as the failure text, so a failed check names the value
                // that slipped through.
                QVERIFY2(m, bad);
                QCOMPARE(m->caption, QStringLiteral("输入错误"));
                QCOMPARE(m->icon, TMsgIcon::Error);
                QCOMPARE(dlg.result(), int(QDialog::Rejected));
                QCOMPARE(dlg.LedtLeftPos->text(), QString::fromUtf8(bad));
                // No file yet, so validation comes before any write.
                QVERIFY(!QFile::exists(path));
            }
            // 500 itself is accepted: the bound is inclusive.
            dlg.LedtLeftPos->setText(QStringLiteral("500"));
            // The combo index and button ids picked here are the values the ini checks below
            // expect: 2, then 0, 1 and 1.
            dlg.CboSelDate->setCurrentIndex(2);
            dlg.RdoYueJiang->button(0)->setChecked(true);
            dlg.RGrpGui->button(1)->setChecked(true);
            dlg.RGrpWang->button(1)->setChecked(true);
            dlg.BtnSetClick();
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
        }
        // Keys must come back in exactly this order. The -1 defaults make a missing key fail the
        // compare instead of passing as 0.
        CIniFile ini(path.toStdString());
        QCOMPARE(ini.Keys("set"),
                 (std::vector<std::string>{"leftpos", "idate", "iYueJiang", "iGui", "iWang"}));
        QCOMPARE(ini.ReadInteger("set", "leftpos", -1), 500);
        QCOMPARE(ini.ReadInteger("set", "idate", -1), 2);
        QCOMPARE(ini.ReadInteger("set", "iYueJiang", -1), 0);
        QCOMPARE(ini.ReadInteger("set", "iGui", -1), 1);
        QCOMPARE(ini.ReadInteger("set", "iWang", -1), 1);

        // Cancel after changing every control leaves the file alone.
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The bytes are snapshotted so that the Cancel below can be compared byte for byte.
        const QByteArray before = f.readAll();
        f.close();
        {
            // A second dialog shows index 2 and "500", so the saved file is read back into the
            // controls.
            TFrmSet dlg(folder);
            QCOMPARE(dlg.CboSelDate->currentIndex(), 2);
            QCOMPARE(dlg.LedtLeftPos->text(), QStringLiteral("500"));
            dlg.CboSelDate->setCurrentIndex(0);
            dlg.LedtLeftPos->setText(QStringLiteral("7"));
            dlg.RGrpWang->button(0)->setChecked(true);
            // Cancel is clicked through the button, so its signal connection is exercised, not
            // just a handler.
            dlg.BtnCancel->click();
            QCOMPARE(dlg.result(), int(QDialog::Rejected));
        }
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    // The places dialog keeps each place as a "deg:min*deg:min" value, longitude first, under a
    // section named for its province. Here bad coordinates are refused on both Add and Edit, a new
    // place is appended, an existing name asks before overwriting, and Delete asks before
    // removing.
    void placesDialogValidatesAndAsksBeforeOverwriting() {
        QTemporaryDir dir;
        TScriptedMessenger msgs;
        const QString folder = NewAppFolder(dir, false);
        const QString path = folder + "dat/dili.ini";
        // The file is written in GBK with CRLF line ends; the dialog then lists its two cities, so
        // this is a form it reads.
        WriteFileText(path, QByteArray::fromStdString(
                                Utf8ToGbk("[福建省]\r\n福州市=119:18*26:5\r\n厦门市=118:6*24:29\r\n")));
        TFrmDiLi dlg(folder);
        // China's 34 provinces, then the countries abroad where the build
        // ships their table beside the program.
        QVERIFY(dlg.CboSheng->count() >= 34);
        // Index 33 is the last of the 34 provinces, counting from 0.
        QCOMPARE(dlg.CboSheng->itemText(33), QStringLiteral("澳门"));
        QCOMPARE(dlg.CboShi->count(), 2);
        // The first city of the first province is shown: 119:18*26:5 fills longitude degrees 119
        // and latitude minutes 5.
        QCOMPARE(dlg.LedtJingDu->text(), QStringLiteral("119"));
        QCOMPARE(dlg.LedtWeiFen->text(), QStringLiteral("5"));

        // One refused input: the four field texts and the message it must raise.
        struct Bad {
            const char *jd, *jf, *wd, *wf;
            const char* msg;
        };
        const char* lonMsg = "经度在-180到180之间，分数在0-60之间";
        const char* latMsg = "纬度在-90到90之间，分数在0-60之间";
        // 180 degrees of longitude, 90 of latitude and 60 minutes are each refused. -99 degrees is
        // a valid longitude, so that row fails on its 60 minutes alone. The last row fails on
        // empty latitude minutes.
        for (const Bad& b : {Bad{"180", "0", "30", "0", lonMsg}, Bad{"-99", "60", "30", "0", lonMsg},
                             Bad{"x", "0", "30", "0", lonMsg}, Bad{"120", "0", "90", "0", latMsg},
                             Bad{"120", "0", "30", "60", latMsg}, Bad{"120", "0", "30", "", latMsg}}) {
            // Each row goes through Edit (add 0) and then Add (add 1), since both validate the
            // same fields.
            for (int add = 0; add < 2; ++add) {
                msgs.log.clear();
                dlg.LedtJingDu->setText(b.jd);
                dlg.LedtJingFen->setText(b.jf);
                dlg.LedtWeiDu->setText(b.wd);
                dlg.LedtWeiFen->setText(b.wf);
                // A name is always set, so a missing name is never the reason for the refusal.
                dlg.LedtShiName->setText(QStringLiteral("泉州市"));
                add ? dlg.BtoAddClick() : dlg.BtoEditClick();
                const auto* m = msgs.Find(QString::fromUtf8(b.msg));
                QVERIFY2(m, b.jd);
                QCOMPARE(m->caption, QStringLiteral("输入错误"));
            }
        }
        // After all twelve refused attempts the file still holds its two cities with their values
        // unchanged.
        CIniFile ini(path.toStdString());
        QCOMPARE(ini.Keys("福建省").size(), size_t(2));
        QCOMPARE(ini.ReadString("福建省", "福州市", ""), std::string("119:18*26:5"));

        // A new city is appended; it reads back as degrees + minutes/60.
        msgs.log.clear();
        dlg.LedtJingDu->setText("116");
        dlg.LedtJingFen->setText("24");
        dlg.LedtWeiDu->setText("39");
        dlg.LedtWeiFen->setText("54");
        dlg.LedtShiName->setText(QStringLiteral("泉州市"));
        dlg.BtoAddClick();
        QVERIFY(msgs.Has(QStringLiteral("完成")));
        // The appended place joins the city list, which grows from 2 to 3.
        QCOMPARE(dlg.CboShi->count(), 3);
        ini.Reload();
        QCOMPARE(ini.ReadString("福建省", "泉州市", ""), std::string("116:24*39:54"));
        float lon = 0, lat = 0;
        // Worked value: 116 + 24/60 = 116.4.
        QVERIFY(ParseCoordinate("116:24*39:54", &lon, &lat));
        QCOMPARE(lon, 116.4f);
        // Minutes are added to the signed degrees: -73:58 gives -73 + 58/60 ≈ -72.033, not
        // -73.967.
        QVERIFY(ParseCoordinate("-73:58*40:45", &lon, &lat));
        QCOMPARE(lon, float(-73 + 58 / 60.0));

        // An existing name asks first; No changes nothing, Yes overwrites in place.
        msgs.log.clear();
        // Only the degrees and the name change here. The minutes and latitude keep 24, 39 and 54
        // from the last add, so an overwrite gives 119:24*39:54.
        dlg.LedtJingDu->setText("119");
        dlg.LedtShiName->setText(QStringLiteral("福州市"));
        // With no answers queued, the overwrite question is answered No, so the file must be
        // unchanged.
        dlg.BtoAddClick();
        const auto* q = msgs.Find(QStringLiteral("已有这个地方的地理数据，要覆盖吗？"));
        QVERIFY(q && q->question);
        QCOMPARE(q->caption, QStringLiteral("注意"));
        QCOMPARE(q->icon, TMsgIcon::Warning);
        ini.Reload();
        QCOMPARE(ini.ReadString("福建省", "福州市", ""), std::string("119:18*26:5"));
        msgs.answers = {true};
        dlg.BtoAddClick();
        ini.Reload();
        QCOMPARE(ini.ReadString("福建省", "福州市", ""), std::string("119:24*39:54"));
        // Still 3 entries: the existing key is rewritten in place, with no duplicate.
        QCOMPARE(dlg.CboShi->count(), 3);

        // Delete asks with the province and city names.
        dlg.CboShi->setCurrentIndex(1);
        msgs.log.clear();
        // The first Delete meets an empty answers list, so it is answered No and all three entries
        // stay.
        dlg.BtoDelClick();
        QVERIFY(msgs.Has(QStringLiteral("确定要删除\"福建省厦门市\"吗？")));
        QCOMPARE(dlg.CboShi->count(), 3);
        msgs.answers = {true};
        dlg.BtoDelClick();
        QCOMPARE(dlg.CboShi->count(), 2);
        ini.Reload();
        QVERIFY(!ini.KeyExists("福建省", "厦门市"));
    }

    // Checks that the buttons act on the place currently shown. An added place becomes current,
    // and typing part of a name in the city box switches to the place that contains it.
    void placesDialogChangesThePlaceItShows() {
        QTemporaryDir dir;
        TScriptedMessenger msgs;
        const QString folder = NewAppFolder(dir, false);
        WriteFileText(folder + "dat/dili.ini",
                      QByteArray::fromStdString(
                          Utf8ToGbk("[福建省]\r\n福州市=119:18*26:5\r\n[四川省]\r\n成都市=104:4*30:39\r\n"
                                    "绵阳市=104:44*31:28\r\n")));
        TFrmDiLi dlg(folder);
        // CboShengClick is called by hand after the index change to load 四川省's cities, and the
        // first of them, 成都市, is shown.
        dlg.CboSheng->setCurrentIndex(dlg.CboSheng->findText(QStringLiteral("四川省")));
        dlg.CboShengClick();
        QCOMPARE(dlg.CboShi->currentText(), QStringLiteral("成都市"));
        // A place added becomes the one shown: "修改" then changes it, not
        // the first city of the province.
        dlg.LedtShiName->setText(QStringLiteral("都江堰市"));
        dlg.LedtJingDu->setText("103");
        dlg.LedtJingFen->setText("37");
        dlg.LedtWeiDu->setText("30");
        dlg.LedtWeiFen->setText("59");
        // After Add, the new place is current, so the Edit below with minutes 38 rewrites 都江堰市.
        // The 成都市 check shows the first city of the province is left alone.
        dlg.BtoAddClick();
        QCOMPARE(dlg.CboShi->currentText(), QStringLiteral("都江堰市"));
        dlg.LedtJingFen->setText("38");
        dlg.BtoEditClick();
        CIniFile ini((folder + "dat/dili.ini").toStdString());
        QCOMPARE(ini.ReadString("四川省", "都江堰市", ""), std::string("103:38*30:59"));
        QCOMPARE(ini.ReadString("四川省", "成都市", ""), std::string("104:4*30:39"));
        // Typing part of a name picks the place that holds it; text that no
        // place holds gives way to the place the buttons act on.
        QCOMPARE(dlg.CboShi->completer()->filterMode(), Qt::MatchContains);
        // Setting the edit text and then emitting editingFinished stands in for the user finishing
        // typing. In MatchContains mode "绵" picks 绵阳市, whose longitude minutes 44 fill the field.
        dlg.CboShi->setEditText(QStringLiteral("绵"));
        emit dlg.CboShi->lineEdit()->editingFinished();
        QCOMPARE(dlg.CboShi->currentText(), QStringLiteral("绵阳市"));
        QCOMPARE(dlg.LedtJingFen->text(), QStringLiteral("44"));
        // No place contains "漠河", so the box goes back to 绵阳市, and Delete below targets it.
        dlg.CboShi->setEditText(QStringLiteral("漠河"));
        emit dlg.CboShi->lineEdit()->editingFinished();
        QCOMPARE(dlg.CboShi->currentText(), QStringLiteral("绵阳市"));
        msgs.answers = {true};
        dlg.BtoDelClick();
        QVERIFY(msgs.Has(QStringLiteral("确定要删除\"四川省绵阳市\"吗？")));
        ini.Reload();
        QVERIFY(!ini.KeyExists("四川省", "绵阳市") && ini.KeyExists("四川省", "成都市"));
    }

    // The countries of the shipped cities abroad follow China's provinces:
    // a shipped city shows its coordinates (west negative, shown as 西经)
    // and zone and cannot be changed; the user's own place under a country
    // or a province keeps the zone it names, in a section of its own.
    void placesDialogOffersCitiesAbroadAndZones() {
        QTemporaryDir dir;
        TScriptedMessenger msgs;
        const QString folder = NewAppFolder(dir, false);
        // Without abroad.txt beside the program, only the 34 provinces are guaranteed (see the
        // previous case). With it, more than 200 countries follow.
        QFile::copy(QStringLiteral(QD_SOURCE_DIR "/data/dat/abroad.txt"), folder + "dat/abroad.txt");
        const QString path = folder + "dat/dili.ini";
        WriteFileText(path, QByteArray::fromStdString(Utf8ToGbk("[福建省]\r\n福州市=119:18*26:5\r\n")));
        TFrmDiLi dlg(folder);
        QVERIFY(dlg.CboSheng->count() > 34 + 200);
        QCOMPARE(dlg.CboSheng->itemText(33), QStringLiteral("澳门"));
        const int canada = dlg.CboSheng->findText(QStringLiteral("加拿大"));
        QVERIFY(canada >= 34);
        dlg.CboSheng->setCurrentIndex(canada);
        dlg.CboShengClick();
        const int vancouver = dlg.CboShi->findText(QStringLiteral("温哥华"));
        QVERIFY(vancouver >= 0);
        dlg.CboShi->setCurrentIndex(vancouver);
        dlg.CboShiClick();
        // The fields hold the signed value -124 and 53, which is -124 + 53/60 ≈ -123.117. The
        // label writes this as 123°7′ west, since 0.117 × 60 ≈ 7.
        QCOMPARE(dlg.LedtJingDu->text(), QStringLiteral("-124"));
        QCOMPARE(dlg.LedtJingFen->text(), QStringLiteral("53"));
        QCOMPARE(dlg.LedtZone->text(), QStringLiteral("America/Vancouver"));
        QCOMPARE(dlg.LblPosition->text(), QStringLiteral("西经123°7′ 北纬49°15′"));
        // A shipped city is read-only here: Edit, Delete and the zone field are all disabled.
        QVERIFY(!dlg.BtoEdit->isEnabled() && !dlg.BtoDel->isEnabled() && !dlg.LedtZone->isEnabled());

        // A place of the user's own under the country, with its zone; a zone
        // that is no zone name is refused and nothing is written.
        dlg.LedtShiName->setText(QStringLiteral("外婆家"));
        dlg.LedtJingDu->setText("-124");
        dlg.LedtJingFen->setText("0");
        dlg.LedtWeiDu->setText("49");
        dlg.LedtWeiFen->setText("10");
        // A bare city name is not accepted as a zone. The hint message is shown and no key is
        // written.
        dlg.LedtZone->setText(QStringLiteral("Vancouver"));
        dlg.BtoAddClick();
        QVERIFY(msgs.Has(QStringLiteral("时区的名字如 Asia/Shanghai、America/Vancouver")));
        CIniFile ini(path.toStdString());
        QVERIFY(!ini.KeyExists("加拿大", "外婆家"));
        dlg.LedtZone->setText(QStringLiteral("America/Vancouver"));
        dlg.BtoAddClick();
        ini.Reload();
        // The coordinates are stored as for any place. The zone is read back separately through
        // ReadPlaceZone.
        QCOMPARE(ini.ReadString("加拿大", "外婆家", ""), std::string("-124:0*49:10"));
        QCOMPARE(ReadPlaceZone(ini, "加拿大", "外婆家"), std::string("America/Vancouver"));
        QCOMPARE(dlg.CboShi->currentText(), QStringLiteral("外婆家"));
        QVERIFY(dlg.BtoEdit->isEnabled());

        // Under a province; deleting the place deletes its zone.
        dlg.CboSheng->setCurrentIndex(0);
        dlg.CboShengClick();
        QCOMPARE(dlg.LedtZone->text(), QString());
        dlg.LedtZone->setText(QStringLiteral("Asia/Taipei"));
        dlg.BtoEditClick();
        ini.Reload();
        QCOMPARE(ReadPlaceZone(ini, "福建省", "福州市"), std::string("Asia/Taipei"));
        msgs.answers = {true};
        // With Yes queued, Delete removes both the coordinate key and the stored zone.
        dlg.BtoDelClick();
        ini.Reload();
        QVERIFY(!ini.KeyExists("福建省", "福州市"));
        QCOMPARE(ReadPlaceZone(ini, "福建省", "福州市"), std::string());
    }

    // Merging copies the shipped places into the user's file. Places the user already has keep the
    // user's values, and places of the user's own survive.
    void shippedPlacesAreMergedWithoutTouchingTheUsersOwn() {
        QTemporaryDir dir;
        TScriptedMessenger msgs;
        const QString folder = NewAppFolder(dir, false);
        const QString shipped = QStringLiteral(QD_SOURCE_DIR "/data/dat/dili.ini");
        // The user moved 成都市 and added a place of his own.
        WriteFileText(
            folder + "dat/dili.ini",
            QByteArray::fromStdString(Utf8ToGbk("[四川省]\r\n成都市=104:0*30:0\r\n老家=105:1*31:2\r\n")));
        // The third argument gives the path of the shipped dili.ini to merge from.
        TFrmDiLi dlg(folder, nullptr, shipped);
        dlg.BtoMergeClick();  // asked, answered No
        CIniFile user((folder + "dat/dili.ini").toStdString());
        // After No, the user's file still has its two entries.
        QCOMPARE(user.Keys("四川省").size(), size_t(2));
        msgs.answers = {true};
        dlg.BtoMergeClick();
        user.Reload();
        const CIniFile from(shipped.toStdString());
        size_t all = 0;
        // Shipped places are counted over the first kProvinceCount - 1 entries of kProvinces, the
        // same span used for the user's file below.
        for (int p = 0; p < kProvinceCount - 1; ++p) all += from.Keys(kProvinces[p]).size();
        // Every shipped place, and the user's own one besides.
        size_t now = 0;
        for (int p = 0; p < kProvinceCount - 1; ++p) now += user.Keys(kProvinces[p]).size();
        // The shipped 成都市 and the user's 成都市 are counted once, so only 老家 is extra: all + 1.
        QCOMPARE(now, all + 1);
        QCOMPARE(user.ReadString("四川省", "成都市", ""), std::string("104:0*30:0"));
        QCOMPARE(user.ReadString("四川省", "老家", ""), std::string("105:1*31:2"));
        // The count reported excludes 成都市, which the user already had. With 400 shipped places,
        // for example, the message would say 399.
        QVERIFY(msgs.Has(QStringLiteral("已合并%1个新地名。").arg(all - 1)));
        // The dialog shows them at once; a second merge has nothing to add.
        QCOMPARE(size_t(dlg.CboShi->count()), user.Keys(dlg.CboSheng->currentText().toStdString()).size());
        msgs.log.clear();
        msgs.answers = {true};
        dlg.BtoMergeClick();
        QVERIFY(msgs.Has(QStringLiteral("没有新的地名可以合并。")));
    }

    void folderChooserStartsInAFolderThatExists() {
        // An account without a desktop folder: the chooser starts at home,
        // not on a "Desktop" that is not there.
#ifdef Q_OS_WIN
        QSKIP("Windows names the account's folders itself, not after HOME; its desktop folder always exists");
#endif
        QTemporaryDir home;
        // Both variables are saved so the account's settings can be restored at the end.
        const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        // Pointing the config folder into the temporary home keeps the real account's folder
        // settings out of the chooser's start folder.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/.config"));
        QStringList offered;
        // The single-shot callback is queued before ChooseFolder blocks. It runs inside the modal
        // dialog's event loop, records the folder offered first, and rejects the dialog.
        const auto look = [&] {
            QTimer::singleShot(0, [&] {
                auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                QVERIFY(d);
                offered << d->selectedFiles().value(0);
                d->reject();
            });
            Shell().ChooseFolder(nullptr, QStringLiteral("选择文件夹"));
        };
        // The first call has no Desktop folder and must offer home. The second call, made after
        // Desktop is created, must offer Desktop.
        look();
        QDir(home.path()).mkdir(QStringLiteral("Desktop"));
        look();
        // The environment is restored before the QCOMPARE, which returns early on failure and
        // would otherwise leave it changed.
        qputenv("HOME", oldHome);
        // isNull tells an unset variable from an empty one, so a variable that was unset is unset
        // again.
        if (oldConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", oldConfig);
        QCOMPARE(offered, QStringList({QDir(home.path()).absolutePath(), home.path() + "/Desktop"}));
    }

    // Checks the main window's province handler: cities and their coordinates, a province with no
    // cities, an entry past the 34 provinces, and a broken value.
    void provinceHandlerLoadsCities() {
        QTemporaryDir dir;
        TScriptedMessenger msgs;
        const QString folder = NewAppFolder(dir, false);
        WriteFileText(folder + "dat/dili.ini",
                      QByteArray::fromStdString(
                          Utf8ToGbk("[福建省]\r\n福州市=119:18*26:5\r\n厦门市=118:6*24:29\r\n[北京市]\r\n")));
        TFrmMain w(folder);
        const TMainUi ui(w);
        w.show();
        ui.CboProv->setCurrentIndex(0);
        w.Panel().CboProvClick();
        QCOMPARE(ui.CboCity->count(), 2);
        // Worked values: 厦门市 gives 118 + 6/60 and 福州市 gives 26 + 5/60.
        QCOMPARE(w.Panel().Longitude(1), float(118 + 6 / 60.0));
        QCOMPARE(w.Panel().Latitude(0), float(26 + 5 / 60.0));
        // A province without cities: no selection, the default place.
        ui.CboProv->setCurrentIndex(1);
        w.Panel().CboProvClick();
        QCOMPARE(ui.CboCity->count(), 0);
        // With no city, a cast falls back to longitude 120 and latitude 30, and the place is the
        // province name alone.
        w.Panel().SetPanelMoment(2004, 6, 15, 12, 0);
        w.Panel().BtnPaiClick();
        QCOMPARE(w.Record().request.longitude, 120.0f);
        QCOMPARE(w.Record().request.latitude, 30.0f);
        QCOMPARE(ReadGbkField(w.Record().request.place), std::string("北京市"));
        // Index 34 is just past the provinces. It shows a single entry, 未知地.
        ui.CboProv->setCurrentIndex(34);
        w.Panel().CboProvClick();
        QCOMPARE(ui.CboCity->count(), 1);
        QCOMPARE(ui.CboCity->currentText(), QStringLiteral("未知地"));
        // A broken value is reported once and ends the reading of that province.
        WriteFileText(folder + "dat/dili.ini",
                      QByteArray::fromStdString(Utf8ToGbk(
                          "[福建省]\r\n福州市=119:18*26:5\r\n莆田市=x:0*25:26\r\n厦门市=118:6*24:29\r\n")));
        msgs.log.clear();
        ui.CboProv->setCurrentIndex(0);
        w.Panel().CboProvClick();
        QCOMPARE(msgs.log.size(), 1);
        QCOMPARE(msgs.log[0].caption, QStringLiteral("错误"));
        QCOMPARE(ui.CboCity->count(), 2);
        // Any question asked on closing is answered Yes. The same holds before the other w.close()
        // calls.
        msgs.answers = {true};
        w.close();
    }

    // Checks the main window's city box: a contains-style, case-insensitive completer, selection
    // by full or partial name, and refusal of text that names no place.
    void cityBoxFindsPlacesByPartOfTheirName() {
        QTemporaryDir dir;
        TScriptedMessenger msgs;
        const QString folder = NewAppFolder(dir, false);
        WriteFileText(folder + "dat/dili.ini", QByteArray::fromStdString(Utf8ToGbk(
                                                   "[福建省]\r\n福州市=119:18*26:5\r\n厦门市=118:6*24:29\r\n"
                                                   "泉州市=118:35*24:55\r\nGulangyu=118:4*24:27\r\n")));
        TFrmMain w(folder);
        const TMainUi ui(w);
        w.show();
        // SelectPlace(0, 1) fills the city box with 福建省's four places.
        w.Panel().SelectPlace(0, 1);
        QCompleter* finder = ui.CboCity->completer();
        QVERIFY(finder);
        // Collects every completion for a typed prefix, in model order, by stepping setCurrentRow
        // until it fails.
        const auto offered = [finder](const QString& typed) {
            finder->setCompletionPrefix(typed);
            QStringList out;
            for (int i = 0; finder->setCurrentRow(i); ++i) out << finder->currentCompletion();
            return out;
        };
        // Any part of a name, Latin letters in either case.
        QCOMPARE(offered(QStringLiteral("州")), (QStringList{"福州市", "泉州市"}));
        QCOMPARE(offered(QStringLiteral("LANGy")), QStringList{"Gulangyu"});
        // Picking an offered place selects it, with its coordinates.
        finder->setCompletionPrefix(QStringLiteral("泉"));
        // Emitting activated with the first completion for "泉" selects 泉州市, at index 2.
        emit finder->activated(finder->completionModel()->index(0, 0));
        QCOMPARE(ui.CboCity->currentIndex(), 2);
        // A place's full name selects it.
        ui.CboCity->lineEdit()->setText(QStringLiteral("gulangyu"));
        emit ui.CboCity->lineEdit()->editingFinished();
        QCOMPARE(ui.CboCity->currentIndex(), 3);
        QCOMPARE(ui.CboCity->currentText(), QStringLiteral("Gulangyu"));
        // Part of a name, confirmed with Enter, picks the first place offered.
        ui.CboCity->lineEdit()->setText(QStringLiteral("州"));
        emit ui.CboCity->lineEdit()->editingFinished();
        QCOMPARE(ui.CboCity->currentIndex(), 0);
        ui.CboCity->lineEdit()->setText(QStringLiteral("langy"));
        emit ui.CboCity->lineEdit()->editingFinished();
        QCOMPARE(ui.CboCity->currentText(), QStringLiteral("Gulangyu"));
        w.Panel().SetPanelMoment(2004, 6, 15, 12, 0);
        w.Panel().BtnPaiClick();
        // The cast records city index 3, with the place as province and city joined: 福建省Gulangyu.
        QCOMPARE(int(w.Record().request.city), 3);
        QCOMPARE(ReadGbkField(w.Record().request.place), std::string("福建省Gulangyu"));
        QCOMPARE(w.Record().request.longitude, float(118 + 4 / 60.0));
        // Text that names no place is not taken for the place chosen before:
        // the cast refuses it.
        ui.CboCity->lineEdit()->setText(QStringLiteral("不存在的地方"));
        emit ui.CboCity->lineEdit()->editingFinished();
        QCOMPARE(ui.CboCity->currentText(), QStringLiteral("不存在的地方"));
        w.Panel().BtnPaiClick();
        QVERIFY(msgs.Has(QStringLiteral("没有找到“不存在的地方”这个地名！")));
        QVERIFY(!w.CastShown());
        msgs.answers = {true};
        w.close();
    }

    // Checks SetSelectionFont: no dialog without a selection, and the dialog opening at a
    // formatted run's own font. For plain text it opens at the face that actually draws the view's
    // font, and an unchanged OK keeps that font's name.
    void selectionFontDialogOpensAtTheSelectionsFont() {
        QWidget window;
        QTextEdit view;
        // 宋体 at 14 pixels is mapped to an installed face by initTestCase.
        QFont base(QStringLiteral("宋体"));
        base.setPixelSize(14);
        view.setFont(base);
        view.setPlainText(QStringLiteral("普通另体"));
        // A family the dialog can show: an installed one.
        QStringList installed = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
        if (installed.isEmpty()) installed = QFontDatabase::families();
        const QString family = installed.value(0);
        QTextCharFormat other;
        other.setFontFamilies({family});
        other.setFontPointSize(16);
        other.setFontItalic(true);
        other.setForeground(QColor(200, 0, 0));
        QTextCursor c(view.document());
        // Characters 2 and 3 get their own family, 16 points, italic and red.
        c.setPosition(2);
        c.setPosition(4, QTextCursor::KeepAnchor);
        c.mergeCharFormat(other);

        // Each dialog is answered as it opens: the font dialog with `fontOk`,
        // the colour dialog with Cancel.
        int dialogs = 0;
        QFont shown;
        bool fontOk = false;
        // The answer is a std::function so it can call itself. When fontOk is set, it re-arms
        // before accepting, so the dialog opened next, the colour dialog, is answered as well.
        std::function<void()> answer = [&] {
            QTimer::singleShot(0, [&] {
                QWidget* m = QApplication::activeModalWidget();
                if (auto* d = qobject_cast<QFontDialog*>(m)) {
                    ++dialogs;
                    shown = d->currentFont();
                    if (fontOk) answer();
                    fontOk ? d->accept() : d->reject();
                } else if (auto* col = qobject_cast<QColorDialog*>(m)) {
                    col->reject();
                }
            });
        };
        const auto select = [&](int from, int to) {
            c.setPosition(from);
            c.setPosition(to, QTextCursor::KeepAnchor);
            view.setTextCursor(c);
        };

        // No selection: no dialog.
        select(1, 1);
        // A collapsed selection opens nothing. processEvents runs the queued answer now, against
        // no modal widget, so it cannot answer the next step's dialog.
        answer();
        SetSelectionFont(&window, &view);
        QCoreApplication::processEvents();
        QCOMPARE(dialogs, 0);

        // The formatted run: its own family, size, style and colour.
        select(2, 4);
        answer();
        SetSelectionFont(&window, &view);
        // The dialog opened at the run's own family and size. Rejecting it leaves the italics and
        // the red as they were.
        QCOMPARE(dialogs, 1);
        QCOMPARE(shown.family(), family);
        QCOMPARE(shown.pointSize(), 16);
        QVERIFY(SelectionFont(&view).italic());
        QCOMPARE(SelectionColor(&view), QColor(200, 0, 0));

        // Plain text: the face that draws the view's font, its pixel size in
        // points; confirmed unchanged, the text keeps its font's name.
        select(0, 2);
        fontOk = true;
        answer();
        SetSelectionFont(&window, &view);
        QCOMPARE(dialogs, 2);
        // QFontInfo resolves 宋体 to the face actually drawn.
        QCOMPARE(shown.family(), QFontInfo(base).family());
        // The dialog offers whole sizes: it shows the nearest.
        QVERIFY(qAbs(shown.pointSizeF() - 14 * 72.0 / view.logicalDpiY()) <= 0.5);
        // The colour dialog was cancelled, so the text keeps the palette's text colour.
        QCOMPARE(SelectionColor(&view), view.palette().color(QPalette::Text));
        QCOMPARE(SelectionFont(&view).family(), QStringLiteral("宋体"));
    }

    void commentStylesFromTheKeyboard() {
        QTemporaryDir dir;
        TScriptedMessenger msgs;
        TFrmMain w(NewAppFolder(dir));
        const TMainUi ui(w);
        w.show();
        QApplication::setActiveWindow(&w);
        // Key clicks reach the shortcuts only once the window is active.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTextEdit* view = ui.RedtPingYu;
        view->setPlainText(QStringLiteral("普通粗体"));
        QTextCursor c(view->document());
        c.setPosition(2);
        c.setPosition(4, QTextCursor::KeepAnchor);
        view->setTextCursor(c);
        view->setFocus();
        // charFormat gives the format of the character before the position. So at(3) reads
        // character 2, inside the selection, and at(1) reads character 0, outside it.
        const auto at = [view](int pos) {
            QTextCursor r(view->document());
            r.setPosition(pos);
            return r.charFormat();
        };
        QTest::keyClick(view, Qt::Key_B, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_I, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_U, Qt::ControlModifier);
        QCOMPARE(at(3).fontWeight(), int(QFont::Bold));
        QVERIFY(at(3).fontItalic() && at(3).fontUnderline());
        QCOMPARE(at(1).fontWeight(), int(QFont::Normal));
        // "\b" is the RTF control word for bold.
        QVERIFY(QString::fromStdString(w.Views().CommentRtf()).contains(QStringLiteral("\\b")));
        QTest::keyClick(view, Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(at(3).fontWeight(), int(QFont::Normal));
        // Bold shows in the view's own face, which has no bold of its own.
        const auto ink = [view](bool bold) {
            QFont f = view->font();
            f.setBold(bold);
            QImage img(200, 40, QImage::Format_RGB32);
            img.fill(Qt::white);
            QPainter p(&img);
            p.setFont(f);
            p.setPen(Qt::black);
            p.drawText(img.rect(), Qt::AlignCenter, QStringLiteral("粗体粗体"));
            p.end();
            int n = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) n += qGray(img.pixel(x, y)) < 128;
            return n;
        };
        QVERIFY2(ink(true) > ink(false) * 1.15,
                 qPrintable(QStringLiteral("%1 %2").arg(ink(true)).arg(ink(false))));
        msgs.answers = {true};
        w.close();
    }

    // PrintableDocument scales block spacing from screen to printer resolution and keeps bold
    // visible in the screen's face.
    void printingKeepsTheMarginAndTheBold() {
        QTextDocument doc;
        QFont base(QStringLiteral("宋体"));
        base.setPointSize(12);
        doc.setDefaultFont(base);
        QTextCursor c(&doc);
        QTextBlockFormat margin;
        // At 96 to 1200 dpi the scale is 12.5, so an indent of 200 becomes 2500 and a margin of 8
        // becomes 100.
        margin.setTextIndent(200);
        margin.setLeftMargin(8);
        c.setBlockFormat(margin);
        c.insertText(QStringLiteral("干支:"), QTextCharFormat());
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        c.insertText(QStringLiteral("甲申年"), bold);

        const std::unique_ptr<QTextDocument> printed = PrintableDocument(&doc, 96, 1200);
        QCOMPARE(printed->toPlainText(), doc.toPlainText());
        const QTextBlock b = printed->begin();
        QCOMPARE(b.blockFormat().textIndent(), 2500.0);
        QCOMPARE(b.blockFormat().leftMargin(), 100.0);
        // Bold prints in the screen's face: emboldened by an outline as
        // thick as the screen's (a 24th of 12 points at 1200 dpi) where that
        // face has no bold of its own.
        auto it = b.begin();
        // Neither fragment names a family, so both print in the document's default face.
        QVERIFY(!it.fragment().charFormat().hasProperty(QTextFormat::FontFamilies));
        const QTextCharFormat bolder = (++it).fragment().charFormat();
        QVERIFY(!bolder.hasProperty(QTextFormat::FontFamilies));
        if (HasBold(QFontInfo(base).family())) {
            QCOMPARE(bolder.fontWeight(), int(QFont::Bold));
        } else {
            QCOMPARE(bolder.fontWeight(), int(QFont::Normal));
            // 12 points at 1200 dpi are 12 × 1200 / 72 = 200 device units, and a 24th of that is
            // about 8.33.
            QCOMPARE(bolder.textOutline().widthF(), 12 * 1200 / 72.0 / 24);
        }
    }

    // Lays the cast chart out for the printer, as printing does. It then checks that the phase
    // column of the four position lines starts at the same x on paper.
    void printedChartColumnsLineUp() {
        QTemporaryDir dir;
        TScriptedMessenger msgs;
        TFrmMain w(NewAppFolder(dir));
        const TMainUi ui(w);
        w.show();
        w.Panel().SetPanelMoment(2004, 6, 15, 12, 0);
        w.Panel().BtnPaiClick();
        QVERIFY(w.CastShown());
        // The chart laid out on the printer's page, as printing does.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.path() + "/chart.pdf");
        const std::unique_ptr<QTextDocument> doc = PrintableDocument(
            ui.RedtVelmark->document(), ui.RedtVelmark->logicalDpiX(), printer.logicalDpiX());
        // The paint device and page size must be set before measuring, or the layout would keep
        // screen metrics.
        doc->documentLayout()->setPaintDevice(&printer);
        doc->setPageSize(QSizeF(printer.width(), printer.height()));
        // The phase column of the four position lines, blank-padded on
        // screen, at one place on paper too.
        QList<qreal> phase;
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            const QString t = b.text();
            if (!QRegularExpression(QStringLiteral("^(人元|贵神|将神|地分)[:：]")).match(t).hasMatch())
                continue;
            // at is the last character before the " + " or " - " mark. If no mark is found,
            // indexOf gives -1 and at becomes -2, which the check rejects.
            const int at = int(t.indexOf(QRegularExpression(QStringLiteral(" [+-] ")))) - 1;
            QVERIFY2(at > 0, qPrintable(t));
            phase << b.layout()->lineForTextPosition(at).cursorToX(at);
        }
        QCOMPARE(phase.size(), 4);
        // An em is 12 points in printer units; at 1200 dpi that is 200, so the tolerance is 20.
        const qreal em = printer.logicalDpiX() * 12 / 72.0;
        for (qreal x : phase)
            QVERIFY2(qAbs(x - phase[0]) < em / 10, qPrintable(QStringLiteral("%1 %2").arg(x).arg(phase[0])));
        msgs.answers = {true};
        w.close();
    }

    // Covers SaveViewAs in RTF and GBK text, replacement of a hard-linked file, RTF import with
    // colours, PDF printing in one face, plain import after a cast, the comment view's UTF-8 save,
    // and the remembered folder.
    void viewsSaveImportAndPrint() {
        QTemporaryDir dir;
        TScriptedMessenger msgs;
        const QString folder = NewAppFolder(dir);
        TFrmMain w(folder);
        const TMainUi ui(w);
        w.show();
        w.Panel().SetPanelMoment(2004, 6, 15, 12, 0);
        w.Panel().BtnPaiClick();
        QVERIFY(w.CastShown());
        const QString chart = ui.RedtVelmark->toPlainText();

        // Without an extension, ".rtf" is added.
        QVERIFY(SaveViewAs(&w, ui.RedtVelmark, dir.path() + "/report", TViewFile::Rtf));
        QVERIFY(QFile::exists(dir.path() + "/report.rtf"));
        // A typed extension is not doubled.
        QVERIFY(SaveViewAs(&w, ui.RedtVelmark, dir.path() + "/typed.RTF", TViewFile::Rtf));
        QVERIFY(QFile::exists(dir.path() + "/typed.RTF"));
        QVERIFY(!QFile::exists(dir.path() + "/typed.RTF.rtf"));
        // A file saved over is replaced, not rewritten in place: a backup's
        // file that shares its data (a hard link) keeps its text.
        const std::string shared = (dir.path() + "/shared.rtf").toStdString();
        const std::string backup = (dir.path() + "/backup.rtf").toStdString();
        QVERIFY(os::WriteNewFile(shared, "kept"));
        // The hard-link check runs only where a link can be made.
        if (os::HardLink(shared, backup)) {
            QVERIFY(SaveViewAs(&w, ui.RedtVelmark, QString::fromStdString(shared), TViewFile::Rtf));
            QFile kept(QString::fromStdString(backup));
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), QByteArray("kept"));
        }
        // GbkText writes report.txt in GBK. The text decodes to the chart's title and carries no
        // RTF header.
        QVERIFY(SaveViewAs(&w, ui.RedtVelmark, dir.path() + "/report", TViewFile::GbkText));
        QFile txt(dir.path() + "/report.txt");
        QVERIFY(txt.open(QIODevice::ReadOnly));
        const std::string plain = GbkToUtf8(txt.readAll().toStdString());
        QVERIFY(QString::fromStdString(plain).contains(QStringLiteral("霁岚术课式")));
        QVERIFY(plain.find("{\\rtf") == std::string::npos);

        // Importing the RTF gives back the text with its red and blue runs.
        QFile rtf(dir.path() + "/report.rtf");
        QVERIFY(rtf.open(QIODevice::ReadOnly));
        // The saved RTF parses to more than five paragraphs before it is imported back.
        const TRtfDocument doc = ReadRtf(rtf.readAll().toStdString());
        QVERIFY(doc.paragraphs.size() > 5);
        ui.RedtVelmark->clear();
        QVERIFY(w.Views().ImportFile(dir.path() + "/report.rtf"));
        QCOMPARE(ui.RedtVelmark->toPlainText().trimmed(), chart.trimmed());
        QVERIFY(ui.RedtVelmark->toHtml().contains(QStringLiteral("#ff0000")));
        QVERIFY(ui.RedtVelmark->toHtml().contains(QStringLiteral("#0000ff")));

        // Printing to a PDF file.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.path() + "/chart.pdf");
        QVERIFY(PrintView(ui.RedtVelmark, &printer));
        QFile pdf(dir.path() + "/chart.pdf");
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray printed = pdf.readAll();
        QVERIFY(printed.size() > 1000);
        // The chart prints in one face, its bold lines too.
        QCOMPARE(printed.count("/FontName"), 1);
        QVERIFY(!w.Views().ImportFile(dir.path() + "/missing.rtf"));

        // Text imported after a cast is black and plain, not in the chart's
        // last colour and weight.
        WriteFileText(dir.path() + "/imported.txt", QByteArray::fromStdString(Utf8ToGbk("第一行\r\n第二行")));
        // A fresh cast leaves chart formatting in the view, so the import below must reset it to
        // black and normal weight.
        w.Panel().BtnPaiClick();
        QVERIFY(w.Views().ImportFile(dir.path() + "/imported.txt"));
        QCOMPARE(ui.RedtVelmark->toPlainText(), QStringLiteral("第一行\n第二行"));
        for (QTextBlock b = ui.RedtVelmark->document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat f = it.fragment().charFormat();
                QCOMPARE(f.foreground().color(), QColor(Qt::black));
                QCOMPARE(f.fontWeight(), int(QFont::Normal));
            }

        // "另存为" of the comment view as UTF-8 text, the third file type.
        ui.RedtPingYu->setPlainText(QStringLiteral("评语\n第二行"));
        QStringList filters;
        // Handles the save dialog once it opens: it records the filters, picks the third, names
        // notes.txt and accepts. The cast to QDialog reaches the public accept, which dispatches
        // to the file dialog's own.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(d);
            filters = d->nameFilters();
            d->selectNameFilter(filters.value(2));
            d->selectFile(dir.path() + "/notes.txt");
            static_cast<QDialog*>(d)->accept();
        });
        for (QAction* a : ui.PopPingYu->actions())
            if (a->text() == QStringLiteral("另存为")) a->trigger();
        // The three file types, in order: RTF, GBK text and UTF-8 text.
        QCOMPARE(filters, QStringList({"Rtf格式 (*.rtf)", "Txt格式 (*.txt)", "文本文件 (UTF-8) (*.txt)"}));
        QCOMPARE(msgs.log.last().text, QStringLiteral("已保存！"));
        QCOMPARE(ReadFileText(dir.path() + "/notes.txt"), QStringLiteral("评语\n第二行"));
        // The next one opens in the folder of the last.
        QString opened;
        // The next dialog, opened from a different view's menu, must start in the folder of the
        // last save.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(d);
            opened = d->directory().absolutePath();
            d->reject();
        });
        for (QAction* a : ui.PopRdtqdl->actions())
            if (a->text() == QStringLiteral("另存为")) a->trigger();
        QCOMPARE(opened, QDir(dir.path()).absolutePath());

        ui.RedtPingYu->setPlainText(QStringLiteral("it's fine\nsecond"));
        // The apostrophe is dropped and lines are joined with CRLF.
        QCOMPARE(w.Views().CommentPlainText(), QStringLiteral("its fine\r\nsecond"));
        msgs.answers = {true};
        w.close();
    }
};

// QTEST_MAIN creates the application and runs the slots. The moc include is needed because the
// Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TDialogsTest)
#include "tst_dialogs.moc"
