// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's start-up from the configuration file, the skin menu and
// the write-back at close.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

#include "app/appfolder.h"
#include "app/frmfenlei.h"
#include "app/frmmain.h"
#include "app/shell.h"
#include "app/winconfig.h"
#include "app_fixture.h"
#include "base/inifile.h"
#include "calendar/places_abroad.h"
#include "store/store_records.h"

using namespace qd;
using namespace qdtest;

// Qt Test class whose private slots QTEST_MAIN runs one by one as tests. Most of them build a
// TFrmMain over a fresh app folder inside a QTemporaryDir, drive it, and close it through CloseYes
// so that the configuration write-back at close takes place. A TScriptedMessenger local to each
// test keeps the log of messages shown and supplies the scripted answers and picks.
class TMainWindowTest : public QObject {
    Q_OBJECT
private:
    // Linear search of a menu's direct actions by exact text, the '&' mnemonic included; nullptr
    // when no item matches. Most callers dereference the result at once, so the text must name an
    // existing item.
    static QAction* Item(QMenu* m, const QString& text) {
        for (QAction* a : m->actions())
            if (a->text() == text) return a;
        return nullptr;
    }
    // WCAG contrast ratio of two colours.
    static double Contrast(const QColor& a, const QColor& b) {
        // Relative luminance: each sRGB channel in 0..1 is linearised and the three are weighted
        // 0.2126, 0.7152 and 0.0722, so white gives 1 and black gives 0.
        const auto lum = [](const QColor& c) {
            const auto lin = [](double v) {
                // Below 0.03928 the curve is a straight line; above it, a gamma of 2.4, e.g. v =
                // 0.5 gives (0.555 / 1.055)^2.4 ≈ 0.214.
                return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
        };
        const double la = lum(a), lb = lum(b);
        // Taking max over min makes the argument order irrelevant; the ratio runs from 1 for equal
        // colours to (1 + 0.05) / (0 + 0.05) = 21 for black on white.
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    }
    // Contrast of a button's text against its face: the face is the colour
    // at its middle left, the text the colour that differs most from it in
    // the middle row band.
    static double TextContrast(const QImage& img) {
        // The face is sampled 4 pixels in from the left edge on the middle row, on the premise
        // that no text is drawn there.
        const QColor face = img.pixelColor(4, img.height() / 2);
        // Starting at 1, the lowest possible ratio, means a plain face with no text returns 1.
        double best = 1;
        // Only the middle third of the rows and the middle half of the columns are scanned; for an
        // 80×30 grab, rows 10..19 and columns 20..59.
        for (int y = img.height() / 3; y < img.height() * 2 / 3; ++y)
            for (int x = img.width() / 4; x < img.width() * 3 / 4; ++x)
                best = std::max(best, Contrast(img.pixelColor(x, y), face));
        return best;
    }
    // One scripted yes answers any confirmation asked at close, and the test fails if the window
    // still refuses to close.
    static void CloseYes(TFrmMain& w, TScriptedMessenger& msgs) {
        msgs.answers = {true};
        QVERIFY(w.close());
    }

private slots:
    // Runs once, before the first test slot.
    void initTestCase() {
        // The fonts the program draws with, as its entry point maps them.
        InstallFontSubstitutes();
    }

    // With no configuration to read, the window opens with its built-in geometry, splitter sizes,
    // place, tree mode, comment font, colours and skin, and it shows no message.
    void firstStartTakesTheDefaults() {
        QTemporaryDir dir;
        TScriptedMessenger msgs;
        TFrmMain w(NewAppFolder(dir, true, true));
        // Built before show(); the tests reach the window's widgets and menus through it.
        const TMainUi ui(w);
        w.show();
        QCOMPARE(w.geometry(), QRect(10, 10, 400, 400));
        QCOMPARE(w.TreeWidth(), 180);
        QCOMPARE(w.CommentHeight(), 80);
        // China's provinces, 未知地, then the countries abroad.
        QVERIFY(ui.CboProv->count() > kFirstAbroadProvince + 200);
        QCOMPARE(ui.CboProv->currentIndex(), kUnknownProvince);
        QCOMPARE(ui.CboProv->currentText(), QStringLiteral("未知地"));
        QCOMPARE(ui.CboCity->currentIndex(), 0);
        QCOMPARE(ui.CboCity->currentText(), QStringLiteral("未知地"));
        // ShowStyle 1 and SortOrder 0 correspond to the checked "列表显示" and "无" items checked just
        // below.
        QCOMPARE(w.CaseTree().ShowStyle(), 1);
        QCOMPARE(w.CaseTree().SortOrder(), 0);
        QVERIFY(Item(ui.MnuShowStyle, QStringLiteral("列表显示"))->isChecked());
        QVERIFY(Item(ui.MnuShowStyle, QStringLiteral("无"))->isChecked());
        QCOMPARE(ui.RedtVelmark->font().family(), QStringLiteral("宋体"));
        QCOMPARE(ui.RedtVelmark->font().pointSize(), 12);
        // Same default colour that ReadWindowConfig returns for bcolor when the file holds no
        // value.
        QCOMPARE(w.Views().Background(), TColor(0xC0CCD0));
        // An empty application style sheet means no skin is applied at first start.
        QCOMPARE(qApp->styleSheet(), QString());
        // Three skins, a separator and the system default, which is checked.
        const QList<QAction*> skins = ui.Opt_Skin->actions();
        // Menu order: the three skins, with Mx1 second, then the separator, then "系统默认" last.
        QCOMPARE(skins.size(), 5);
        QCOMPARE(skins[1]->text(), QStringLiteral("Mx1"));
        QVERIFY(skins.last()->isChecked());
        QCOMPARE(skins.last()->text(), QStringLiteral("系统默认"));
        QCOMPARE(ui.RedtPingYu->toPlainText(), QString());
        QCOMPARE(ui.RedtPingYu->placeholderText(), QStringLiteral("输入自己的评语："));
        // An empty log shows that a first start raises no message box.
        QVERIFY(msgs.log.isEmpty());
        QCOMPARE(ui.CboH->itemText(0), QStringLiteral("0时子"));
        // The year is in the panel's font and its digits are drawn black,
        // not in the grey of thin smoothed strokes that looks disabled.
        QCOMPARE(ui.EdtYear->font().family(), w.font().family());
        QCOMPARE(ui.EdtYear->font().pixelSize(), w.font().pixelSize());
        // The left half of the grab, inside a 3-pixel margin, is scanned for its lowest grey
        // level; a value below 16 of 255 means that some digit pixel is close to black.
        const QImage year = ui.EdtYear->grab().toImage();
        int darkest = 255;
        for (int y = 3; y < year.height() - 3; ++y)
            for (int x = 3; x < year.width() / 2; ++x) darkest = std::min(darkest, qGray(year.pixel(x, y)));
        QVERIFY2(darkest < 16, qPrintable(QString::number(darkest)));
        QCOMPARE(ui.CboH->itemText(1), QStringLiteral("1时丑"));
        QCOMPARE(ui.CboH->itemText(23), QStringLiteral("23时子"));
        QCOMPARE(ui.CboDiFen->itemText(11), QStringLiteral("亥、猪"));
        QCOMPARE(ui.CboSelJiang->itemText(12), QStringLiteral("亥将"));
        CloseYes(w, msgs);
    }

    // From hand-written values: tree width 5 and comment height 0 are raised to 30 and 20,
    // province 1 is chosen, city 999, past the list's end, falls back to 0, sort 3 checks
    // "姓氏升序（a-z）", and showStyle 0 checks "分类显示".
    void smallSizesAreRaisedAndBadIndicesFallBack() {
        QTemporaryDir dir;
        TScriptedMessenger msgs;
        const QString folder = NewAppFolder(dir);
        WriteFileText(
            folder + "dat/qdlinit.ini",
            "[winpos]\r\nwidth=900\r\nheight=700\r\ntreewid=5\r\npinghei=0\r\nsheng=1\r\nshi=999\r\n"
            "[tree]\r\nsort=3\r\nshowStyle=0\r\n");
        TFrmMain w(folder);
        const TMainUi ui(w);
        w.show();
        QCOMPARE(w.TreeWidth(), 30);
        QCOMPARE(w.CommentHeight(), 20);
        QCOMPARE(ui.CboProv->currentText(), QStringLiteral("北京市"));
        // The province's city list is longer than 10 entries, yet 999 still lies past its end, so
        // index 0 is taken.
        QVERIFY(ui.CboCity->count() > 10);
        QCOMPARE(ui.CboCity->currentIndex(), 0);
        QVERIFY(Item(ui.MnuShowStyle, QStringLiteral("分类显示"))->isChecked());
        QVERIFY(Item(ui.MnuShowStyle, QStringLiteral("姓氏升序（a-z）"))->isChecked());
        // Choosing "无" stores 0, not its item number.
        Item(ui.MnuShowStyle, QStringLiteral("无"))->trigger();
        QCOMPARE(w.CaseTree().SortOrder(), 0);
        CloseYes(w, msgs);
    }

    // ReadWindowConfig is exercised directly without a window: first the defaults, then each
    // hand-edited value that is out of range is replaced either by a default or by a minimum, and
    // WriteWindowConfig is checked against the file it writes.
    void configurationRecordTakesDefaultsAndMendsHandEditedValues() {
        QTemporaryDir dir;
        const std::string path = (NewAppFolder(dir, false) + "dat/qdlinit.ini").toStdString();
        CIniFile ini(path);
        const TWindowConfig d = ReadWindowConfig(ini);
        QCOMPARE(d.sheng, 34);
        QCOMPARE(d.bcolor, TColor(0xC0CCD0));
        QCOMPARE(d.skinname, std::string("Mx1"));
        // Each key holds a value out of range: sheng -2, treewid -4, fsize 0, showStyle 2, sort 5,
        // plus a skin name with no skined flag.
        WriteFileText(QString::fromStdString(path),
                      "[window]\r\nskinname=Jade\r\n[winpos]\r\nsheng=-2\r\ntreewid=-4\r\n"
                      "[minggao]\r\nfsize=0\r\n[tree]\r\nshowStyle=2\r\nsort=5\r\n");
        // Makes ini re-read the file that was just rewritten under it.
        ini.Reload();
        TWindowConfig c = ReadWindowConfig(ini);
        QCOMPARE(c.skinname, std::string("Mx1"));  // read only with a skin on
        // A negative sheng is replaced by the default 34 and is not clamped to 0.
        QCOMPARE(c.sheng, 34);
        // treewid -4 is raised to the same minimum of 30 that the window shows for 5.
        QCOMPARE(c.treewid, 30);
        QCOMPARE(c.fsize, 1);
        QCOMPARE(c.showStyle, 0);
        QCOMPARE(c.sort, 0);
        // A minimised window writes its state but not its geometry.
        c.state = kWinMinimised;
        c.left = 77;
        WriteWindowConfig(ini, c);
        // A new CIniFile reads the file from disk, so these checks prove that the write reached
        // the file.
        CIniFile back(path);
        QCOMPARE(back.ReadInteger("winpos", "state", -1), 1);
        QVERIFY(!back.KeyExists("winpos", "left"));
        QCOMPARE(back.ReadInteger("tree", "sort", -1), 0);
    }

    // A first window sets geometry, place and comment and is closed; the file then holds those
    // values. A second window is maximised and closed; state becomes 2 while the normal geometry
    // stays. A third start opens maximised again.
    void closeWritesBackAndAMaximisedWindowKeepsItsNormalGeometry() {
        QTemporaryDir dir;
        TScriptedMessenger msgs;
        const QString folder = NewAppFolder(dir);
        // The tree width depends on fonts and screen, so it is captured at run time and compared
        // afterwards rather than fixed in the test.
        int treewid = 0;
        {
            TFrmMain w(folder);
            const TMainUi ui(w);
            w.show();
            w.setGeometry(40, 50, 700, 500);
            treewid = w.TreeWidth();
            ui.CboProv->setCurrentIndex(1);
            // Called directly so that the city list follows province 1 before a city is picked
            // from it.
            w.Panel().CboProvClick();
            ui.CboCity->setCurrentIndex(2);
            // Its only effect checked here is the "设置完成" message; qdlinit.ini still does not exist
            // after it.
            ui.mnuDefault->trigger();
            QVERIFY(msgs.Has(QStringLiteral("设置完成")));
            // A comment that would be lost asks; 取消 keeps the window and
            // writes nothing.
            ui.RedtPingYu->insertPlainText(QStringLiteral("评语"));
            // Pick 1 is the second button, 取消; the refused close must leave the window open and
            // write no file.
            msgs.picks = {1};
            QVERIFY(!w.close());
            QVERIFY(
                msgs.Find(QStringLiteral("当前评语文本已改变，没有课盘无法保存，要放弃它吗？"))->question);
            QVERIFY(!QFile::exists(folder + "dat/qdlinit.ini"));
            // Pick 0 gives up the comment, and CloseYes then answers yes to any further question.
            msgs.picks = {0};
            CloseYes(w, msgs);
        }
        CIniFile ini((folder + "dat/qdlinit.ini").toStdString());
        QCOMPARE(ini.ReadInteger("winpos", "left", -1), 40);
        QCOMPARE(ini.ReadInteger("winpos", "top", -1), 50);
        QCOMPARE(ini.ReadInteger("winpos", "width", -1), 700);
        QCOMPARE(ini.ReadInteger("winpos", "height", -1), 500);
        QCOMPARE(ini.ReadInteger("winpos", "state", -1), 0);
        QCOMPARE(ini.ReadInteger("winpos", "sheng", -1), 1);
        QCOMPARE(ini.ReadInteger("winpos", "shi", -1), 2);
        QCOMPARE(ini.ReadInteger("winpos", "treewid", -1), treewid);
        QCOMPARE(ini.ReadInteger("winpos", "pinghei", -1), 80);
        QCOMPARE(ini.ReadString("minggao", "fname", ""), std::string("宋体"));
        QCOMPARE(ini.ReadInteger("minggao", "fsize", -1), 12);
        QCOMPARE(ini.ReadInteger("minggao", "bcolor", -1), 16777215);
        // These are the defaults, since the tree mode and sort were never changed in this window.
        QCOMPARE(ini.ReadInteger("tree", "showStyle", -1), 1);
        QCOMPARE(ini.ReadInteger("tree", "sort", -1), 0);

        {
            TFrmMain w(folder);
            const TMainUi ui(w);
            w.show();
            // City 2 is restored from shi at the second start.
            QCOMPARE(ui.CboCity->currentIndex(), 2);
            w.showMaximized();
            // Maximising is completed by the window manager, so QTRY_VERIFY polls until the state
            // is reported.
            QTRY_VERIFY(w.isMaximized());
            CloseYes(w, msgs);
        }
        ini.Reload();
        // State 2 is written for a maximised window, while left and width keep the normal geometry
        // of 40 and 700 rather than the maximised size.
        QCOMPARE(ini.ReadInteger("winpos", "state", -1), 2);
        QCOMPARE(ini.ReadInteger("winpos", "left", -1), 40);
        QCOMPARE(ini.ReadInteger("winpos", "width", -1), 700);
        // The third start opens maximised from state 2 alone.
        TFrmMain again(folder);
        again.show();
        QTRY_VERIFY(again.isMaximized());
        CloseYes(again, msgs);
    }

    // A country abroad chosen at the close is chosen again at the next
    // start, with its city; an index beyond the list (a table no longer
    // there) opens at 未知地.
    void aCountryAbroadIsKeptOverARestart() {
        QTemporaryDir dir;
        TScriptedMessenger msgs;
        const QString folder = NewAppFolder(dir);
        const std::string config = (folder + "dat/qdlinit.ini").toStdString();
        // The index of 加拿大 is looked up at run time, so the test does not rely on the position of
        // that entry in the table.
        int canada = -1;
        {
            TFrmMain w(folder);
            const TMainUi ui(w);
            w.show();
            canada = ui.CboProv->findText(QStringLiteral("加拿大"));
            QVERIFY(canada >= kFirstAbroadProvince);
            // Chooses province and city together; Vancouver is then set by text in the city list
            // that this call filled.
            w.Panel().SelectPlace(canada, 0);
            ui.CboCity->setCurrentIndex(ui.CboCity->findText(QStringLiteral("温哥华")));
            CloseYes(w, msgs);
        }
        // sheng stores the combo index itself, even for a country abroad.
        QCOMPARE(CIniFile(config).ReadInteger("winpos", "sheng", -1), canada);
        {
            TFrmMain w(folder);
            const TMainUi ui(w);
            w.show();
            QCOMPARE(ui.CboProv->currentText(), QStringLiteral("加拿大"));
            QCOMPARE(ui.CboCity->currentText(), QStringLiteral("温哥华"));
            CloseYes(w, msgs);
        }
        // 9999 lies past the end of the province list, so the next start must fall back to
        // kUnknownProvince and 未知地.
        CIniFile(config).WriteInteger("winpos", "sheng", 9999);
        TFrmMain w(folder);
        const TMainUi ui(w);
        w.show();
        QCOMPARE(ui.CboProv->currentIndex(), kUnknownProvince);
        QCOMPARE(ui.CboCity->currentText(), QStringLiteral("未知地"));
        CloseYes(w, msgs);
    }

    void aGeometryKeptAtAnotherScaleOpensOnScreen() {
        // Kept at scale factor 2 at the screen's corner: at scale 1 the
        // window has twice the pixels, and its title bar is on the screen
        // (before the window manager frames it, the fit leaves room for a
        // title bar; here the platform frames it at once).
        QTemporaryDir dir;
        TScriptedMessenger msgs;
        const QString folder = NewAppFolder(dir);
        // With scale=200, the kept 350×260 becomes 700×520 (each side times 200/100) on a screen
        // whose device pixel ratio is 1, as the expected size assumes.
        WriteFileText(folder + "dat/qdlinit.ini",
                      "[winpos]\r\nleft=0\r\ntop=0\r\nwidth=350\r\nheight=260\r\nscale=200\r\n");
        TFrmMain w(folder);
        w.show();
        const QRect g = w.geometry();
        const QRect room = w.screen()->availableGeometry();
        // The frame, title bar included, lies on the screen.
        QVERIFY(room.contains(w.frameGeometry()));
        QCOMPARE(g.size(), QSize(700, 520));
        // No comment was typed, so close is expected to go through without any scripted answer.
        w.close();
        // Kept again with the scale it was kept at.
        CIniFile ini((folder + "dat/qdlinit.ini").toStdString());
        // scale is written as the rounded device pixel ratio times 100, e.g. 1.25 gives 125.
        QCOMPARE(ini.ReadInteger("winpos", "scale", -1), qRound(w.screen()->devicePixelRatio() * 100));
    }

    void aTreeWithoutAWidthOfItsOwnShowsACaseLinesMoment() {
        // The shipped configuration keeps a window size but no tree width.
        QTemporaryDir dir;
        TScriptedMessenger msgs;
        const QString folder = NewAppFolder(dir);
        WriteFileText(folder + "dat/qdlinit.ini",
                      "[winpos]\r\nleft=40\r\ntop=30\r\nwidth=700\r\nheight=500\r\n");
        TFrmMain w(folder);
        w.show();
        const auto* tree = Find<QTreeView>(w, "Tree");
        // The minimum covers two levels of indentation, 16 pixels more, and the advance of a
        // sample case line with name, sex and date in the tree's font.
        QVERIFY(w.TreeWidth() >=
                2 * tree->indentation() + 16 +
                    tree->fontMetrics().horizontalAdvance(QStringLiteral("张三     公2004-05-01 09:30")));
        CloseYes(w, msgs);
    }

    // A 2200×1560 window kept at 900,700 is moved and shrunk until its frame and the 起课 button lie
    // inside the available area, while the kept tree width of 260 survives the fit.
    void keptGeometryIsFittedToTheScreen() {
        // Kept on a larger screen, or at another scale factor: the window
        // opens inside the screen, "起课" in sight.
        QTemporaryDir dir;
        TScriptedMessenger msgs;
        const QString folder = NewAppFolder(dir);
        WriteFileText(folder + "dat/qdlinit.ini",
                      "[winpos]\r\nleft=900\r\ntop=700\r\nwidth=2200\r\nheight=1560\r\ntreewid=260\r\n");
        TFrmMain w(folder);
        w.show();
        const QRect room = w.screen()->availableGeometry();
        // On failure the message prints the position and frame size that did not fit.
        QVERIFY2(room.contains(w.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                  .arg(w.x())
                                                                  .arg(w.y())
                                                                  .arg(w.frameGeometry().width())
                                                                  .arg(w.frameGeometry().height())));
        auto* pai = Find<QPushButton>(w, "BtnPai");
        // The button's rectangle is mapped to global coordinates, so that it can be compared with
        // the screen's available geometry.
        QVERIFY(room.contains(QRect(pai->mapToGlobal(QPoint(0, 0)), pai->size())));
        QCOMPARE(w.TreeWidth(), 260);
        CloseYes(w, msgs);
    }

    void keysOfTheDailyWork() {
        QTemporaryDir dir;
        TScriptedMessenger msgs;
        // Records the captions of the prompts the program asks through the shell, checked after
        // Ctrl+F.
        TScriptedShell shell;
        const QString folder = NewAppFolder(dir);
        // Declared before w, so it is destroyed after the window that holds a pointer to it.
        TCaseStore store;
        TFrmMain w(folder, &store);
        const TMainUi ui(w);
        w.show();
        // Key clicks reach shortcuts only in the active window, so the test waits for activation
        // first.
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // The global category chooser is replaced by one that always answers "临时保存", so saving
        // opens no dialog; it is reset to nullptr before the test ends so that later tests see the
        // default.
        SetCategoryChooser([](QWidget*, const std::vector<std::string>&, QString& out) {
            out = QStringLiteral("临时保存");
            return true;
        });
        // F5 casts, Ctrl+S saves as "存新" says, and again as "存旧" says.
        QTest::keyClick(&w, Qt::Key_F5);
        QVERIFY(w.CastShown());
        // The first Ctrl+S stores a new case, after which the save button reads 存旧.
        QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(w.Cases().StoredCase());
        QCOMPARE(ui.SbtoSave->text(), QStringLiteral("存旧"));
        // The second Ctrl+S asks to modify the stored case and keeps the count at 1 instead of
        // adding a case.
        QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(msgs.Has(QStringLiteral("要修改“某人”这条案例吗？")));
        QCOMPARE(Records(store).CountCases().value, 1);
        // Ctrl+F: the keyword search's prompt, without the tree's menu.
        QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(shell.captions, QStringList{QStringLiteral("模糊查找")});
        // Ctrl+N: a new case; an untouched comment asks nothing.
        const qsizetype asked = msgs.log.size();
        QTest::keyClick(&w, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(msgs.log.size(), asked);
        QVERIFY(!w.Cases().StoredCase() && !w.CastShown());
        // Ctrl+P: the print dialog.
#ifdef Q_OS_WIN
        // Windows' print dialog is its own, no Qt widget a test can close:
        // there the key is checked to be the print command's.
        QAction* print = nullptr;
        // Searches each top menu's items for the platform's standard Print key sequence.
        for (QAction* top : w.menuBar()->actions())
            for (QAction* a : top->menu()->actions())
                if (a->shortcut() == QKeySequence(QKeySequence::Print)) print = a;
        QVERIFY(print && print->isEnabled());
#else
        QString printing;
        // The zero-delay timer fires inside the modal print dialog's event loop started by Ctrl+P;
        // it records the dialog's class name and rejects it so that keyClick returns.
        QTimer::singleShot(0, [&] {
            QWidget* d = QApplication::activeModalWidget();
            printing = d ? d->metaObject()->className() : "none";
            if (d) static_cast<QDialog*>(d)->reject();
        });
        QTest::keyClick(&w, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(printing, QStringLiteral("QPrintDialog"));
#endif
        // Every item of the window's menus has its letter.
        for (QAction* top : w.menuBar()->actions())
            for (QAction* a : top->menu()->actions())
                QVERIFY2(a->isSeparator() || a->text().contains('&') || a->menu() == ui.Opt_Skin ||
                             top->menu() == ui.Opt_Skin,
                         qPrintable(a->text()));
        SetCategoryChooser(nullptr);
        CloseYes(w, msgs);
    }

    // The skin menu is built from the files in skins/, and choosing a skin applies it and writes
    // skinname and skined at once. A file removed after start is reported and leaves skinname
    // alone, and 系统默认 clears the style sheet.
    void skinMenuLoadsSkinsAndReportsAMissingFile() {
        QTemporaryDir dir;
        TScriptedMessenger msgs;
        const QString folder = NewAppFolder(dir, false, true);
        // A file named Blue.dark.skn shows up as the menu item "Blue".
        QFile::copy(folder + "skins/Jade.skn", folder + "skins/Blue.dark.skn");
        TFrmMain w(folder);
        const TMainUi ui(w);
        w.show();
        QAction* blue = Item(ui.Opt_Skin, QStringLiteral("Blue"));
        QVERIFY(blue);
        // Applying Mx1 writes the file right away, before any close.
        Item(ui.Opt_Skin, QStringLiteral("Mx1"))->trigger();
        QVERIFY(qApp->styleSheet().contains(QStringLiteral("Mx1")));
        CIniFile ini((folder + "dat/qdlinit.ini").toStdString());
        QCOMPARE(ini.ReadString("window", "skinname", ""), std::string("Mx1"));
        QCOMPARE(ini.ReadBool("window", "skined", false), true);

        // The menu was built while Night.skn existed, so its item is still there to trigger.
        QFile::remove(folder + "skins/Night.skn");
        Item(ui.Opt_Skin, QStringLiteral("Night"))->trigger();
        QVERIFY(msgs.Has(QStringLiteral("对应的皮肤文件已经丢失，请关闭软件，再重新打开软件！")));
        QVERIFY(Item(ui.Opt_Skin, QStringLiteral("Night"))->isChecked());
        ini.Reload();
        // A skin whose file is missing does not replace the stored name.
        QCOMPARE(ini.ReadString("window", "skinname", ""), std::string("Mx1"));

        Item(ui.Opt_Skin, QStringLiteral("系统默认"))->trigger();
        QCOMPARE(qApp->styleSheet(), QString());
        ini.Reload();
        QCOMPARE(ini.ReadBool("window", "skined", true), false);
        CloseYes(w, msgs);

        // The next start applies the skin named in the file.
        CIniFile(ini.Path()).WriteBool("window", "skined", true);
        TFrmMain again(folder);
        const TMainUi againUi(again);
        again.show();
        QVERIFY(Item(againUi.Opt_Skin, QStringLiteral("Mx1"))->isChecked());
        QVERIFY(qApp->styleSheet().contains(QStringLiteral("Mx1")));
        CloseYes(again, msgs);
        // The style sheet is application-wide, so it is cleared to keep later tests free of the
        // skin.
        qApp->setStyleSheet(QString());
    }

    void skinsKeepThePanelReadableAndSystemDefaultBringsBackTheStartUpLook() {
        QTemporaryDir dir;
        TScriptedMessenger msgs;
        TFrmMain w(NewAppFolder(dir, false, true));
        const TMainUi ui(w);
        w.show();
        auto* now = Find<QToolButton>(w, "SbtoNow");
        auto* pai = Find<QPushButton>(w, "BtnPai");
        // Fonts and size hints of the panel widgets, compared with a defaulted == so that any skin
        // left over in them shows up.
        struct TLook {
            QFont year, save;
            QSize year_, save_, now, pai, combo;
            bool operator==(const TLook&) const = default;
        };
        const auto look = [&] {
            return TLook{ui.EdtYear->font(),      ui.SbtoSave->font(), ui.EdtYear->sizeHint(),
                         ui.SbtoSave->sizeHint(), now->sizeHint(),     pai->sizeHint(),
                         ui.CboM->sizeHint()};
        };
        // Taken before any skin is applied and before any case is stored.
        const TLook startUp = look();

        Item(ui.Opt_Skin, QStringLiteral("Night"))->trigger();
        // The panel's colour is sampled at (2,2) under the dark Night skin.
        const QColor panel = w.Panel().grab().toImage().pixelColor(2, 2);
        // The panel's tool buttons keep a frame on the dark panel.
        const QImage nowImage = now->grab().toImage();
        // The tool button's left edge at mid height must differ from the panel by a ratio above
        // 1.5, i.e. it keeps a visible frame.
        QVERIFY(Contrast(nowImage.pixelColor(0, nowImage.height() / 2), panel) > 1.5);
        // Restyling the save button for a stored case changes its colour only.
        const int height = ui.SbtoSave->sizeHint().height();
        for (bool stored : {false, true}) {
            w.Panel().ShowSaveKind(stored);
            QCOMPARE(ui.SbtoSave->styleSheet(), QString());
            QCOMPARE(ui.SbtoSave->sizeHint().height(), height);
            QCOMPARE(ui.SbtoSave->font(), startUp.save);
            // 4.5 is the WCAG AA minimum contrast for normal text.
            QVERIFY2(TextContrast(ui.SbtoSave->grab().toImage()) >= 4.5, stored ? "存旧" : "存新");
        }
        // Straight back to no skin, and again by way of another skin.
        Item(ui.Opt_Skin, QStringLiteral("系统默认"))->trigger();
        // The last ShowSaveKind call was with stored = true, whose text is pure blue without a
        // skin.
        QCOMPARE(ui.SbtoSave->palette().color(QPalette::ButtonText), QColor(0, 0, 255));
        Item(ui.Opt_Skin, QStringLiteral("Night"))->trigger();
        Item(ui.Opt_Skin, QStringLiteral("Mx1"))->trigger();
        QCOMPARE(ui.EdtYear->font(), startUp.year);
        Item(ui.Opt_Skin, QStringLiteral("系统默认"))->trigger();
        // Back without a skin, a stored case's save button is blue again,
        // not in the last skin's colour.
        QCOMPARE(ui.SbtoSave->palette().color(QPalette::ButtonText), QColor(0, 0, 255));
        // Resets to the unstored kind that was in effect when the start-up look was taken, so that
        // the comparison is like for like.
        w.Panel().ShowSaveKind(false);
        QVERIFY(look() == startUp);
        CloseYes(w, msgs);
    }

    void storeIsOpenedAtStartWithItsMessages() {
        QTemporaryDir dir;
        TScriptedMessenger msgs;
        const QString folder = NewAppFolder(dir);
        {
            // Declared before w, so it is destroyed after the window that uses it.
            TCaseStore store;
            TFrmMain w(folder, &store);
            w.show();
            QVERIFY(msgs.log.isEmpty());
            // The database file is created at start-up when it is missing.
            QVERIFY(QFile::exists(folder + "dat/Quadrelle.db"));
            QVERIFY(w.StartIds().empty());
            CloseYes(w, msgs);
        }
        // A database that cannot be opened is reported and start-up goes on.
        const QString bad = NewAppFolder(dir) + "other/";
        QDir().mkpath(bad + "dat/Quadrelle.db");
        TCaseStore store;
        TFrmMain w(bad, &store);
        // Cleared after construction and before show(), so the single message checked is raised by
        // show().
        msgs.log.clear();
        w.show();
        QCOMPARE(msgs.log.size(), 1);
        QVERIFY(!msgs.log[0].text.isEmpty());
        QVERIFY(w.isVisible());
        CloseYes(w, msgs);
    }

    void knowledgeWithoutAViewerSaysWhereTheDocumentIs() {
        // A desktop without a viewer for the document.
        struct TNoViewer : IShellServices {
            // Registered as the global shell for its lifetime and unregistered in the destructor,
            // so that no pointer to it remains after the test.
            TNoViewer() { SetShell(this); }
            ~TNoViewer() override { SetShell(nullptr); }
            QString ChooseFolder(QWidget*, const QString&) override { return {}; }
            QString ChooseOpenFile(QWidget*, const QString&) override { return {}; }
            bool InputQuery(QWidget*, const QString&, const QString&, QString&) override { return false; }
            bool OpenFolder(const QString&) override { return true; }
            void EndProgram() override {}
            // Records each path it is asked to open and reports failure, as a desktop without a
            // viewer would.
            bool OpenDocument(const QString& path) override {
                opened << path;
                return false;
            }
            QStringList opened;
        } shell;
        QTemporaryDir dir;
        TScriptedMessenger msgs;
        const QString folder = NewAppFolder(dir);
        TFrmMain w(folder);
        QAction* knowledge = Find<QAction>(w, "mnuKnowledge");
        const QString doc = folder + "dat/Quadrelle.html";
        const QString text = QStringLiteral("无法打开相关知识文档：") + QDir::toNativeSeparators(doc);
        // Missing, then present but without a viewer.
        knowledge->trigger();
        QVERIFY(shell.opened.isEmpty());
        QCOMPARE(msgs.log.last().text, text);
        WriteFileText(doc, "<html></html>");
        msgs.log.clear();
        knowledge->trigger();
        // Once the file exists, the shell is asked exactly once, and its failure gives the same
        // message, under the caption 相关知识.
        QCOMPARE(shell.opened, QStringList{doc});
        QCOMPARE(msgs.log.size(), 1);
        QCOMPARE(msgs.log.last().text, text);
        QCOMPARE(msgs.log.last().caption, QStringLiteral("相关知识"));
    }

    // The window is never shown; menus and pop-up menus exist from construction.
    void menusAreInPlace() {
        QTemporaryDir dir;
        TScriptedMessenger msgs;
        TFrmMain w(NewAppFolder(dir));
        const TMainUi ui(w);
        QStringList titles;
        for (QAction* a : w.menuBar()->actions()) titles << a->text();
        QCOMPARE(titles, QStringList({"文件(&F)", "辅助工具(&T)", "选项(&O)", "帮助(&H)"}));
        QStringList pop;
        // Separators are skipped, so only item texts are compared, in menu order.
        for (QAction* a : ui.PopRdtqdl->actions())
            if (!a->isSeparator()) pop << a->text();
        QCOMPARE(pop, QStringList({"撤销", "复制", "粘贴", "剪切", "删除", "全选", "设置选中文字",
                                   "导入霁岚术文件", "另存为", "复制为图片", "保存为图片…", "保存为PDF…",
                                   "图片附带评语", "打印课例", "打印预览"}));
        pop.clear();
        for (QAction* a : ui.PopPingYu->actions())
            if (!a->isSeparator()) pop << a->text();
        QCOMPARE(pop, QStringList({"撤销", "复制", "粘帖", "剪切", "删除", "全选", "设置选中文本", "另存为",
                                   "打印", "打印预览", "粗体", "斜体", "下划线"}));
        QVERIFY(ui.mnuSave->isEnabled());
        QVERIFY(ui.mnuCalendar->isEnabled());
    }
};

QTEST_MAIN(TMainWindowTest)
#include "tst_mainwindow.moc"
