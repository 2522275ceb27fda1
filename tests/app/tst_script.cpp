// SPDX-License-Identifier: GPL-3.0-or-later
// The window in the three scripts: the setting "文字" applied at once to
// every open window, the script at the first start, and a walkthrough of
// every window, dialog, message and a hundred charts that finds no character
// the chosen script never writes.
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>
#include <atomic>
#include <thread>

#include "app/appfolder.h"
#include "app/chartshare.h"
#include "app/coretexts.h"
#include "app/dialogs.h"
#include "app/frmeditclass.h"
#include "app/frmfenlei.h"
#include "app/frmmain.h"
#include "app/frmsamename.h"
#include "app/frmsearch.h"
#include "app/frmwnl.h"
#include "app/places.h"
#include "app/resultviews.h"
#include "app/storework.h"
#include "app/translations.h"
#include "app/widgets.h"
#include "app/winconfig.h"
#include "app_fixture.h"
#include "base/encoding.h"
#include "base/inifile.h"
#include "base/localize.h"
#include "store/criteria.h"
#include "store/store_records.h"
#include "tests/simplified_only.h"

using namespace qd;
using namespace qdtest;

namespace {

std::string S(const QString& s) { return s.toStdString(); }
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

void UseScript(TScript script) {
    InstallTranslations(*qobject_cast<QApplication*>(QCoreApplication::instance()), script);
    // The change reaches the application, then each window.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
}

// "排盘设置" of the window, choosing `script` in "文字".
void ChooseScript(TFrmMain& w, TScript script) {
    QTimer::singleShot(0, [script] {
        auto* dlg = qobject_cast<TFrmSet*>(QApplication::activeModalWidget());
        if (!dlg) qFatal("no settings dialog");
        dlg->CboScript->setCurrentIndex(dlg->CboScript->findData(int(script)));
        dlg->BtnSetClick();
    });
    w.findChild<QAction*>("mnuSet")->trigger();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
}

// A case whose texts read alike in both scripts, so that only the
// program's texts can hold a character of one script.
TRecordData NeutralCase(const std::string& name, bool lunar, bool leap, int year, int month, int day) {
    TRecordData r = CaseRecord(name, year, month, day, 10, 30, "工作");
    WriteGbkField(r.request.question, "出行");
    r.request.lunar = lunar;
    r.request.leap = leap;
    return r;
}

// Every text a person reads in the windows: titles, labels, buttons, tips,
// menus and their items, list and tree items with their headers, the texts
// of edits and views. Widgets in `skip` show what is not the program's own.
class CTextScan {
public:
    explicit CTextScan(QSet<const QWidget*> skip = {}) : skip_(std::move(skip)) {}

    void Widget(const QWidget* w) {
        if (!w || skip_.contains(w)) return;
        Add(w->windowTitle(), w);
        Add(w->toolTip(), w);
        Add(w->statusTip(), w);
        if (auto* l = qobject_cast<const QLabel*>(w)) Add(l->text(), w);
        if (auto* b = qobject_cast<const QAbstractButton*>(w)) Add(b->text(), w);
        if (auto* g = qobject_cast<const QGroupBox*>(w)) Add(g->title(), w);
        if (auto* e = qobject_cast<const QLineEdit*>(w)) {
            Add(e->text(), w);
            Add(e->placeholderText(), w);
        }
        if (auto* c = qobject_cast<const QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i) Add(c->itemText(i), w);
        if (auto* t = qobject_cast<const QTabWidget*>(w))
            for (int i = 0; i < t->count(); ++i) Add(t->tabText(i), w);
        if (auto* e = qobject_cast<const QTextEdit*>(w)) {
            Add(e->toPlainText(), w);
            Add(e->placeholderText(), w);
        }
        if (auto* e = qobject_cast<const QPlainTextEdit*>(w)) Add(e->toPlainText(), w);
        if (auto* v = qobject_cast<const QAbstractItemView*>(w); v && v->model()) Model(*v->model(), {}, w);
        if (auto* m = qobject_cast<const QMenu*>(w)) Add(m->title(), w);
        Actions(w->actions(), w);
        for (const QWidget* c : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) Widget(c);
    }

    void Text(const QString& text, const QString& where) {
        if (!text.isEmpty()) texts_.append({text, where});
    }

    // The texts holding a character that `script` never writes.
    QStringList Strays(const std::string& script) const {
        QStringList out;
        for (const auto& [text, where] : texts_) {
            const std::string found = test::Strays(S(text), script);
            if (!found.empty())
                out << QStringLiteral("%1: %2 [%3]").arg(where, text.left(80), QString::fromStdString(found));
        }
        return out;
    }
    qsizetype Count() const { return texts_.size(); }

private:
    void Add(const QString& text, const QObject* o) {
        Text(text, QString::fromLatin1(o->metaObject()->className()) + ' ' + o->objectName());
    }
    void Actions(const QList<QAction*>& actions, const QObject* owner) {
        for (const QAction* a : actions) {
            Add(a->text(), owner);
            Add(a->toolTip(), owner);
            if (a->menu()) Widget(a->menu());
        }
    }
    void Model(const QAbstractItemModel& m, const QModelIndex& parent, const QObject* owner) {
        for (int c = 0; c < m.columnCount(parent); ++c)
            Add(m.headerData(c, Qt::Horizontal).toString(), owner);
        for (int r = 0; r < m.rowCount(parent); ++r)
            for (int c = 0; c < m.columnCount(parent); ++c) {
                const QModelIndex i = m.index(r, c, parent);
                Add(i.data(Qt::DisplayRole).toString(), owner);
                Add(i.data(Qt::ToolTipRole).toString(), owner);
                if (c == 0) Model(m, i, owner);
            }
    }

    QSet<const QWidget*> skip_;
    QList<std::pair<QString, QString>> texts_;
};

}  // namespace

class TScriptTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        InstallFontSubstitutes();
        QVERIFY2(!test::ForbiddenIn("simplified").empty(), "the fixture tests/fixtures/simplified_only.txt");
    }
    void cleanup() {
        UseScript(TScript::Simplified);
        SetStoreWorkHook(nullptr);
        SetCategoryChooser(nullptr);
    }

    void settingAppliesAtOnceToEveryOpenWindow() {
        QTemporaryDir dir;
        TScriptedMessenger msgs;
        const QString folder = NewAppFolder(dir);
        TCaseStore store;
        Records(store).OpenDatabase(S(folder + "dat/Quadrelle.db"), S(folder));
        TRecordData leap = NeutralCase("林一", true, true, 2020, 4, 10);
        QVERIFY(Records(store).AddCase(leap).value > 0);
        TFrmMain w(folder, &store);
        const TMainUi ui(w);
        w.show();
        ui.EdtName->setText(QStringLiteral("张三"));  // typed: stays as typed
        w.BtnPaiClick();
        w.ShowTopic(0);
        w.CalendarClick();
        const QString chart = ui.RedtVelmark->toPlainText();
        QVERIFY(chart.contains(QStringLiteral("贵神")));
        const QModelIndex leapCase = ui.Tree->model()->index(0, 0);
        QVERIFY(leapCase.data().toString().contains(QStringLiteral(" 农闰2020-04-10")));

        ChooseScript(w, TScript::Taiwan);
        QCOMPARE(CurrentScript(), TScript::Taiwan);
        QCOMPARE(
            QString::fromStdString(CIniFile(S(folder + "dat/qdlinit.ini")).ReadString("view", "script", "")),
            QStringLiteral("tw"));
        // The window, its menus and the panel.
        QCOMPARE(w.windowTitle(), QStringLiteral("瀾川霽嵐術 1.6"));
        QCOMPARE(ui.mnuSave->text(), QStringLiteral("儲存課例(&S)"));
        QCOMPARE(ui.PopGuaLi->actions().constFirst()->menu()->title(), QStringLiteral("顯示樣式"));
        QCOMPARE(ui.CboDiFen->itemText(11), QStringLiteral("亥、豬"));
        QCOMPARE(ui.CboSelJiang->currentIndex(), 0);  // kept where it was
        QCOMPARE(ui.EdtName->text(), QStringLiteral("张三"));
        QCOMPARE(ui.EdtEvent->text(), QStringLiteral("要問的事情。"));
        QCOMPARE(ui.RedtPingYu->placeholderText(), QStringLiteral("輸入自己的評語："));
        // The chart cast again, what was typed in it as typed.
        const QString twChart = ui.RedtVelmark->toPlainText();
        QVERIFY(twChart.contains(QStringLiteral("貴神")));
        QVERIFY(twChart.contains(QStringLiteral("张三")));
        // The name is the cast's, as typed; the panel's first question, not
        // typed over, follows the script in the chart too.
        QVERIFY(twChart.contains(QStringLiteral("要問的事情。")));
        QCOMPARE(test::Strays(S(QString(twChart).remove(QStringLiteral("张三"))), "tw"), std::string());
        // The topic reading, the calendar window and the tree.
        QCOMPARE(w.TextWindow()->windowTitle(), QStringLiteral("財運預測"));
        // Above the main window only: a modal dialog of it comes over it.
        QVERIFY(!(w.TextWindow()->windowFlags() & Qt::WindowStaysOnTopHint));
        QCOMPARE(w.TextWindow()->parentWidget(), &w);
        QCOMPARE(test::Strays(S(w.TextWindow()->Text()), "tw"), std::string());
        QCOMPARE(w.CalendarWindow()->windowTitle(), QStringLiteral("瀾川萬年曆"));
        QCOMPARE(w.CalendarWindow()->CboH->itemText(10), QStringLiteral("10時"));
        QVERIFY(leapCase.data().toString().contains(QStringLiteral(" 農閏2020-04-10")));
        QCOMPARE(leapCase.data().toString().left(2), QStringLiteral("林一"));
        QVERIFY(msgs.log.isEmpty());

        // A comment of the user's own is never replaced.
        ui.RedtPingYu->setPlainText(QStringLiteral("我的评语"));
        ChooseScript(w, TScript::Simplified);
        QCOMPARE(ui.mnuSave->text(), QStringLiteral("保存课例(&S)"));
        QCOMPARE(ui.RedtVelmark->toPlainText(), chart);
        QCOMPARE(ui.RedtPingYu->toPlainText(), QStringLiteral("我的评语"));
        QCOMPARE(ui.EdtEvent->text(), QStringLiteral("要问的事情。"));
        QVERIFY(leapCase.data().toString().contains(QStringLiteral(" 农闰2020-04-10")));
        QCOMPARE(
            QString::fromStdString(CIniFile(S(folder + "dat/qdlinit.ini")).ReadString("view", "script", "")),
            QStringLiteral("simplified"));
        msgs.answers = {true};
        QVERIFY(w.close());
    }

    void scriptAtStart_data() {
        QTest::addColumn<QString>("kept");  // [view] script, empty: none
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("expected");
        const struct {
            const char *row, *kept, *locale;
            TScript expected;
        } rows[] = {
            {"first start, Taiwan", "", "zh_TW", TScript::Taiwan},
            {"first start, Hong Kong", "", "zh_HK", TScript::HongKong},
            {"first start, Macau", "", "zh_MO", TScript::HongKong},
            {"first start, China", "", "zh_CN", TScript::Simplified},
            {"first start, English", "", "en_US", TScript::Simplified},
            {"chosen beats the system", "hk", "zh_TW", TScript::HongKong},
            {"Simplified chosen", "simplified", "zh_HK", TScript::Simplified},
            {"unusable value", "big5", "zh_TW", TScript::Taiwan},
        };
        for (const auto& r : rows)
            QTest::newRow(r.row) << QString::fromLatin1(r.kept) << QString::fromLatin1(r.locale)
                                 << int(r.expected);
    }
    void scriptAtStart() {
        QFETCH(QString, kept);
        QFETCH(QString, locale);
        QFETCH(int, expected);
        QTemporaryDir dir;
        const QString folder = NewAppFolder(dir, false);
        if (!kept.isEmpty())
            WriteFileText(folder + "dat/qdlinit.ini", "[view]\r\nscript=" + kept.toLatin1() + "\r\n");
        // As the entry point chooses before the window is made.
        const TScript script = ReadScript(CIniFile(S(folder + "dat/qdlinit.ini")), ScriptOfLocale(S(locale)));
        QCOMPARE(int(script), expected);

        // The dialog opens at the script in use and keeps it only when the
        // user changes it: until then the system language chooses.
        UseScript(script);
        TScriptedMessenger msgs;
        TFrmSet dlg(folder);
        QCOMPARE(dlg.Script(), script);
        dlg.BtnSetClick();
        QCOMPARE(
            QString::fromStdString(CIniFile(S(folder + "dat/qdlinit.ini")).ReadString("view", "script", "")),
            kept);
    }

    void walkthroughShowsNoCharacterOfTheOtherScript_data() {
        QTest::addColumn<int>("script");
        QTest::addColumn<QString>("forbidden");  // the fixture's line
        QTest::newRow("繁體（台灣）") << int(TScript::Taiwan) << "tw";
        QTest::newRow("繁體（香港）") << int(TScript::HongKong) << "hk";
        QTest::newRow("简体") << int(TScript::Simplified) << "simplified";
    }
    void walkthroughShowsNoCharacterOfTheOtherScript() {
        QFETCH(int, script);
        QFETCH(QString, forbidden);
        QTemporaryDir dir;
        TScriptedMessenger msgs;
        TScriptedShell shell;
        const QString folder = NewAppFolder(dir, true, true);
        // An unusable setting, told in a message at the first cast.
        WriteFileText(folder + "dat/set.ini", "[set]\r\nidate=9\r\n");
        TCaseStore store;
        Records(store).OpenDatabase(S(folder + "dat/Quadrelle.db"), S(folder));
        // The categories are the user's, as stored.
        Records(store).SetCategories({"工作", "其他"});
        std::vector<int> ids;
        for (TRecordData r :
             {NeutralCase("林一", true, true, 2020, 4, 10), NeutralCase("王二", true, false, 1999, 1, 1),
              NeutralCase("田七", false, false, 2004, 5, 1)})
            ids.push_back(Records(store).AddCase(r).value);
        UseScript(TScript(script));
        TFrmMain w(folder, &store);
        const TMainUi ui(w);
        w.show();
        CTextScan scan;

        // Messages of the panel, the topic readings, the views and the tree.
        w.ShowTopic(0);
        w.findChildren<QToolBar*>().constFirst()->actions().constFirst()->trigger();
        ui.EdtYear->setText(QStringLiteral("1800"));
        w.BtnPaiClick();
        ui.EdtYear->setText(QStringLiteral("2004"));
        ui.EdtName->setText(QStringLiteral("林*一"));
        w.findChild<QLineEdit*>("EdtPlace")->setText(QStringLiteral("火星"));
        w.BtnPaiClick();
        w.findChild<QLineEdit*>("EdtPlace")->clear();
        ui.mnuDefault->trigger();
        ui.Tree->clearSelection();
        ui.Tree->setCurrentIndex({});
        w.Cases().DeleteSelectedCase();
        w.Cases().NewCase();  // asked, and answered No
        shell.inputs = {QStringLiteral("zzz")};
        ui.mnuFuzzySearch->trigger();
        QTRY_VERIFY(!w.CaseTree().Busy());
        w.findChild<QAction*>("mnuCompact")->trigger();

        // A File menu command behind the progress dialog, which is read
        // while the work waits; the store's refusal follows.
        std::atomic<bool> read{false};
        SetStoreWorkHook([&read](const std::string& t) {
            for (int i = 0; t.empty() && !read && i < 1000; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        });
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            if (QWidget* m = QApplication::activeModalWidget();
                m && m->objectName() == "FrmProgress" && !read) {
                scan.Widget(m);
                read = true;
            }
        });
        poll.start(20);
        WriteFileText(folder + "not-a-database.db", "no database");
        shell.files = {folder + "not-a-database.db"};
        ui.mnuImportDb->trigger();
        poll.stop();
        QVERIFY2(read, "the progress dialog was not shown");

        // A hundred charts at random moments, cast from the panel; every
        // tenth a direct cast by day and hour.
        QRandomGenerator random(19);
        for (int k = 0; k < 100; ++k) {
            if (k % 10 == 9) {
                QTimer::singleShot(0, [&random] {
                    auto* d = qobject_cast<TFrmOtherQi*>(QApplication::activeModalWidget());
                    if (!d) qFatal("no direct cast dialog");
                    // The list's separator first: refused with a message.
                    d->CboRi->setCurrentIndex(6);
                    d->BtnOkClick();
                    int day = random.bounded(d->CboRi->count());
                    if (day % 7 == 6) --day;
                    d->CboYueJiang->setCurrentIndex(random.bounded(d->CboYueJiang->count()));
                    d->CboRi->setCurrentIndex(day);
                    d->CboShi->setCurrentIndex(random.bounded(12));
                    d->CboDiFen->setCurrentIndex(random.bounded(12));
                    d->BtnOkClick();
                });
                w.findChild<QToolButton*>("SbtoOther")->click();
            } else {
                w.SetPanelMoment(1901 + random.bounded(299), 1 + random.bounded(12), 1 + random.bounded(28),
                                 random.bounded(24), random.bounded(60));
                if (random.bounded(3) == 0) ui.RdoNong->setChecked(true);
                ui.CboGuiShen->setCurrentIndex(random.bounded(3));
                ui.CboDiFen->setCurrentIndex(random.bounded(12));
                ui.CboSelJiang->setCurrentIndex(random.bounded(13));
                w.BtnPaiClick();
            }
            QVERIFY(w.CastShown());
            scan.Text(ui.RedtVelmark->toPlainText(), QStringLiteral("chart %1").arg(k));
        }

        // The window with its menus, the topic readings, the calendar.
        for (int topic = 0; topic < 5; ++topic) {
            w.ShowTopic(topic);
            scan.Widget(w.TextWindow());
        }
        w.CalendarClick();
        for (int cell = 0; cell < 42; ++cell) {
            scan.Text(w.CalendarWindow()->CellText(cell, false), QStringLiteral("calendar cell"));
            scan.Text(w.CalendarWindow()->CellText(cell, true), QStringLiteral("calendar cell"));
        }
        scan.Widget(w.CalendarWindow());
        QVERIFY(w.CaseTree().SelectCase(ids.front()));
        w.FillMoveMenu();
        scan.Text(w.statusBar()->currentMessage(), QStringLiteral("status bar"));
        CTextScan window;
        window.Widget(&w);
        // Every province's places, and the place search's hits, in the script.
        for (int p = 0; p < kProvinceCount; ++p) {
            w.Panel().SelectPlace(p, 0);
            window.Widget(ui.CboCity);
        }
        auto* edtPlace = w.findChild<QLineEdit*>("EdtPlace");
        for (const char* typed : {"市", "区", "县", "台", "屏東", "腾冲", "djy"}) {
            w.Panel().EdtPlaceEdited(QString::fromUtf8(typed));
            QVERIFY(edtPlace->completer()->model()->rowCount() > 0);
            window.Widget(edtPlace->completer()->popup());
        }

        // Every dialog of the program.
        QList<QWidget*> dialogs;
        TSearchCriteria criteria;
        criteria.province = -1;
        TCastRequest request = w.Record().request;
        auto* places = new TFrmDiLi(folder, &w);
        dialogs << new TFrmSet(folder, &w) << places << new TFrmSearch(criteria, store, &w)
                << new TFrmEditClass(store, &w) << new TFrmExportClass({QStringLiteral("工作")}, &w)
                << new TFrmOtherQi(request, &w) << new TFrmSameName(store, ids, &w)
                << new TFrmFenLei({"工作"}, QStringLiteral("工作"), &w);
        CTextScan dialog({w.findChild<QComboBox*>("CboScript")});
        for (int p = 0; p < places->CboSheng->count(); ++p) {
            places->CboSheng->setCurrentIndex(p);
            places->CboShengClick();
            dialog.Widget(places->CboShi);
        }
        for (QWidget* d : dialogs) {
            // The script's own names of the scripts are not the dialog's text.
            if (auto* set = qobject_cast<TFrmSet*>(d)) set->CboScript->clear();
            d->show();
            dialog.Widget(d);
        }
        TFrmHelp help(&w);
        auto* pages = help.findChild<QListWidget*>();
        for (int i = 0; i < pages->count(); ++i) {
            pages->setCurrentRow(i);
            dialog.Widget(&help);
        }
        qDeleteAll(dialogs);
        for (const auto& m : std::as_const(msgs.log)) {
            scan.Text(m.text, QStringLiteral("message"));
            scan.Text(m.caption, QStringLiteral("message caption"));
        }
        for (const QString& t : shell.captions + shell.prompts) scan.Text(t, QStringLiteral("prompt"));

        // The walkthrough reached what it meant to.
        QVERIFY(msgs.log.size() >= 12);
        QVERIFY(window.Count() > 3000 && dialog.Count() > 3000);
        const QStringList strays =
            scan.Strays(S(forbidden)) + window.Strays(S(forbidden)) + dialog.Strays(S(forbidden));
        QVERIFY2(strays.isEmpty(), qPrintable(strays.join('\n')));

        // A comment of the user's own: the close asks, in the script too.
        ui.RedtPingYu->insertPlainText(QStringLiteral("1"));
        msgs.picks = {2};
        QVERIFY(!w.close());
        QVERIFY(test::Strays(S(msgs.log.last().text), S(forbidden)).empty());
        for (const QString& b : msgs.buttonsShown.last()) QVERIFY(test::Strays(S(b), S(forbidden)).empty());
        msgs.picks = {1};
        QVERIFY(w.close());
    }

    void aNewCaseDatabaseNamesItsCategoriesInTheScript() {
        QTemporaryDir dir;
        TScriptedMessenger msgs;
        const QString folder = NewAppFolder(dir, false);
        UseScript(TScript::Taiwan);
        std::vector<std::string> categories;
        {
            TCaseStore store;
            TFrmMain w(folder, &store);
            w.show();
            CategoriesOf(store, categories);
            QCOMPARE(categories.front(), std::string("開業"));
            QCOMPARE(categories.back(), std::string("臨時儲存"));
            // Renamed by the user, they stay as the user wrote them.
            categories.front() = "开业";
            Records(store).SetCategories(categories);
            msgs.answers = {true};
            QVERIFY(w.close());
        }
        UseScript(TScript::HongKong);
        TCaseStore store;
        TFrmMain w(folder, &store);
        w.show();
        std::vector<std::string> again;
        CategoriesOf(store, again);
        QCOMPARE(again, categories);
        msgs.answers = {true};
        QVERIFY(w.close());
    }

    void defaultCategoriesFollowTheScriptUntilUsed() {
        // A first start in Simplified, then the switch: the program's own
        // categories follow until a case goes into one.
        QTemporaryDir dir;
        TScriptedMessenger msgs;
        const QString folder = NewAppFolder(dir, false);
        TCaseStore store;
        TFrmMain w(folder, &store);
        w.show();
        std::vector<std::string> categories;
        CategoriesOf(store, categories);
        QCOMPARE(categories.front(), std::string("开业"));
        UseScript(TScript::HongKong);
        CategoriesOf(store, categories);
        QCOMPARE(categories.front(), std::string("開業"));
        QCOMPARE(categories.back(), std::string("臨時保存"));
        UseScript(TScript::Taiwan);
        CategoriesOf(store, categories);
        QCOMPARE(categories.back(), std::string("臨時儲存"));
        TRecordData r = NeutralCase("林一", false, false, 2020, 4, 10);
        r.category = "開業";
        QVERIFY(Records(store).AddCase(r).value > 0);
        UseScript(TScript::Simplified);
        CategoriesOf(store, categories);
        QCOMPARE(categories.front(), std::string("開業"));
        // The Qt file dialog's entries are in the script too.
        QCOMPARE(QFileIconProvider().type(QFileInfo(folder)), QStringLiteral("文件夹"));
        UseScript(TScript::Taiwan);
        QCOMPARE(QFileIconProvider().type(QFileInfo(folder)), QStringLiteral("資料夾"));
        UseScript(TScript::Simplified);
        w.close();
    }

    void placesTypedInTraditionalAreFound() {
        QTemporaryDir dir;
        TScriptedMessenger msgs;
        TFrmMain w(NewAppFolder(dir));
        w.show();
        const QAbstractItemModel* hits = w.findChild<QLineEdit*>("EdtPlace")->completer()->model();
        // The places file writes Simplified names; the hits show them in the script.
        UseScript(TScript::Taiwan);
        for (const char* typed : {"屏東", "屏东"}) {
            w.Panel().EdtPlaceEdited(QString::fromUtf8(typed));
            QVERIFY(hits->rowCount() >= 1);
            QCOMPARE(hits->index(0, 0).data().toString(), QStringLiteral("臺灣省 · 屏東縣"));
        }
        w.Panel().EdtPlaceEdited(QStringLiteral("騰衝"));
        QCOMPARE(hits->rowCount(), 1);
        QCOMPARE(hits->index(0, 0).data().toString(), QStringLiteral("雲南省 · 騰衝市"));
        w.Panel().EdtPlaceEdited(QStringLiteral("廣州"));
        QVERIFY(hits->rowCount() >= 1);
        QVERIFY(hits->index(0, 0).data().toString().endsWith(QStringLiteral("廣州市")));
        msgs.answers = {true};
        QVERIFY(w.close());
    }

    // A shipped place prints in the script on the chart and stays
    // Simplified in the case; the places dialog writes the file's name.
    void placesShowInTheScriptAndStaySimplified_data() {
        QTest::addColumn<int>("script");
        QTest::addColumn<QString>("taiwanese");
        QTest::addColumn<QString>("mainland");
        // Taiwan's places as written there: by county or city, no province.
        QTest::newRow("繁體（台灣）") << int(TScript::Taiwan) << "屏東縣"
                                      << "雲南省騰衝市";
        QTest::newRow("繁體（香港）") << int(TScript::HongKong) << "屏東縣"
                                      << "雲南省騰衝市";
        QTest::newRow("简体") << int(TScript::Simplified) << "台湾省屏东县"
                              << "云南省腾冲市";
    }
    void placesShowInTheScriptAndStaySimplified() {
        QFETCH(int, script);
        QFETCH(QString, taiwanese);
        QFETCH(QString, mainland);
        QTemporaryDir dir;
        TScriptedMessenger msgs;
        const QString folder = NewAppFolder(dir);
        UseScript(TScript(script));
        TFrmMain w(folder);
        const TMainUi ui(w);
        w.show();
        auto* edtPlace = w.findChild<QLineEdit*>("EdtPlace");
        // Typed in the other script, in the search box and in the city box.
        edtPlace->setText(QStringLiteral("屏東縣"));
        w.BtnPaiClick();
        QVERIFY(w.CastShown());
        QVERIFY2(ui.RedtVelmark->toPlainText().contains(CoreText("预测地:") + taiwanese),
                 qPrintable(ui.RedtVelmark->toPlainText().left(80)));
        QCOMPARE(ReadGbkField(w.Record().request.place), std::string("台湾省屏东县"));
        w.Panel().SelectPlace(ProvinceIndex("云南省"), 0);
        ui.CboCity->setEditText(QStringLiteral("腾衝"));
        w.BtnPaiClick();
        QVERIFY(ui.RedtVelmark->toPlainText().contains(mainland));
        QCOMPARE(ui.CboCity->currentText(), mainland.mid(3));
        QCOMPARE(ReadGbkField(w.Record().request.place), std::string("云南省腾冲市"));
        // After a change of script the lists follow, the place chosen stays.
        UseScript(TScript::Taiwan);
        QCOMPARE(ui.CboCity->currentText(), QStringLiteral("騰衝市"));
        QCOMPARE(ui.CboProv->currentText(), QStringLiteral("雲南省"));
        UseScript(TScript(script));

        // The places dialog lists the names in the script and changes the
        // place of the file's name, typed in either script.
        TFrmDiLi places(folder, &w);
        places.CboSheng->setCurrentIndex(ProvinceIndex("台湾省"));
        places.CboShengClick();
        QVERIFY(places.CboShi->findText(taiwanese.right(3)) >= 0);
        places.CboShi->setEditText(QStringLiteral("屏东"));
        places.CboShi->lineEdit()->editingFinished();
        QCOMPARE(places.CboShi->currentText(), taiwanese.right(3));
        places.LedtJingDu->setText(QStringLiteral("121"));
        places.BtoEditClick();
        const CIniFile file(S(folder) + "dat/dili.ini");
        QCOMPARE(file.ReadString("台湾省", "屏东县", ""), std::string("121:40*22:32"));
        QVERIFY(!file.KeyExists("台湾省", S(taiwanese.right(3))) || script == int(TScript::Simplified));
        msgs.answers = {true};
        QVERIFY(w.close());
    }

    void chartIsDrawnInTheScriptsFace_data() {
        QTest::addColumn<int>("script");
        QTest::addColumn<QString>("face");
        QTest::newRow("simplified") << int(TScript::Simplified) << "UMingCN";
        QTest::newRow("tw") << int(TScript::Taiwan) << "UMingTW";
        QTest::newRow("hk") << int(TScript::HongKong) << "UMingHK";
    }
    void chartIsDrawnInTheScriptsFace() {
        QFETCH(int, script);
        QFETCH(QString, face);
        if (!QFontDatabase::hasFamily(QStringLiteral("AR PL UMing HK")))
            QSKIP("fonts-arphic-uming not installed");
        QTemporaryDir dir;
        TScriptedMessenger msgs;
        TScriptedShell shell;
        const QString folder = NewAppFolder(dir);
        TFrmMain w(folder);
        const TMainUi ui(w);
        w.show();
        w.BtnPaiClick();
        UseScript(TScript(script));
        // On screen, in the comment, in the font dialog and in the window's
        // own texts; the face the configuration keeps is still 宋体.
        const QString family = QStringLiteral("AR PL UMing ") + face.right(2);
        QCOMPARE(QFontInfo(ui.RedtVelmark->font()).family(), family);
        QCOMPARE(QFontInfo(ui.RedtVelmark->document()->defaultFont()).family(), family);
        QCOMPARE(QFontInfo(ui.RedtPingYu->font()).family(), family);
        QCOMPARE(QFontInfo(ui.EdtName->font()).family(), family);
        QCOMPARE(FontDialogStart(ui.RedtVelmark->font()).family(), family);
        // The PDF embeds that face.
        const QString pdf = folder + "chart.pdf";
        shell.saves = {pdf};
        w.findChild<QAction*>("mnuSavePdf")->trigger();
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY2(bytes.contains(face.toLatin1()), qPrintable(face));
        for (const char* other : {"UMingCN", "UMingTW", "UMingHK"})
            if (face != QLatin1String(other)) QVERIFY2(!bytes.contains(other), other);
        UseScript(TScript::Simplified);
        msgs.answers = {true};
        w.close();
        QCOMPARE(CIniFile(S(folder + "dat/qdlinit.ini")).ReadString("minggao", "fname", ""),
                 std::string("宋体"));
    }
    void fontDialogStartsAtAnInstalledFaceWithItsStyle() {
        // A family the system lacks, the program's own name for a face, and
        // an installed one: the dialog opens at a family with styles and at
        // one of them, never at a family it cannot look up.
        for (const QString& name : {QStringLiteral("MS Shell Dlg"), QStringLiteral("宋体"),
                                    QStringLiteral("No Such Face"), QFontDatabase::families().value(0)}) {
            QFont f(name);
            f.setPointSize(12);
            f.setBold(true);
            const QFont start = FontDialogStart(f);
            QVERIFY2(QFontDatabase::hasFamily(start.family()), qPrintable(name));
            const QStringList styles = QFontDatabase::styles(start.family());
            QVERIFY2(styles.contains(start.styleName()), qPrintable(name + ": " + start.styleName()));
            QCOMPARE(start.pointSize(), 12);
            QCOMPARE(QFontDatabase::font(start.family(), start.styleName(), 12).family(), start.family());
        }
    }

    // A clock time in the spring gap is refused and one of the autumn
    // overlap asked about wholly in the script (the numbers run into the
    // refusal's pieces); the chart says which of the two it took. The
    // countries and cities abroad show in the script, 悉尼 as 雪梨 in Taiwan.
    void zoneMessagesAndCitiesAbroadReadInTheScript_data() {
        QTest::addColumn<int>("script");
        QTest::addColumn<QString>("forbidden");
        QTest::addColumn<QString>("sydney");
        QTest::newRow("繁體（台灣）") << int(TScript::Taiwan) << "tw"
                                      << "澳洲 · 雪梨";
        QTest::newRow("繁體（香港）") << int(TScript::HongKong) << "hk"
                                      << "澳洲 · 悉尼";
    }
    void zoneMessagesAndCitiesAbroadReadInTheScript() {
        QFETCH(int, script);
        QFETCH(QString, forbidden);
        QFETCH(QString, sydney);
        QTemporaryDir dir;
        TScriptedMessenger msgs;
        UseScript(TScript(script));
        TFrmMain w(NewAppFolder(dir));
        const TMainUi ui(w);
        w.show();
        w.Panel().SelectPlace(ProvinceIndex("北京市"), 0);
        // Mainland clocks went from 02:00 to 03:00 on 1991-04-14.
        w.Panel().SetPanelMoment(1991, 4, 14, 2, 30);
        w.Panel().BtnPaiClick();
        QVERIFY(!w.CastShown());
        QVERIFY(!msgs.log.isEmpty());
        QCOMPARE(
            msgs.log.last().text,
            QStringLiteral("1991年4月14日2時30分在當地不存在：時鐘2時0分撥快到3時0分（夏令時開始或改時區）"));
        QCOMPARE(msgs.log.last().caption, QStringLiteral("日期錯誤"));
        // And back from 02:00 to 01:00 on 1991-09-15: "否" takes the later.
        msgs.answers = {false};
        w.Panel().SetPanelMoment(1991, 9, 15, 1, 30);
        w.Panel().BtnPaiClick();
        QVERIFY(w.CastShown());
        QVERIFY(msgs.log.last().question);
        QVERIFY(msgs.log.last().text.startsWith(QStringLiteral("這個時刻在當地出現了兩次")));
        QVERIFY2(
            ui.RedtVelmark->toPlainText().contains(QStringLiteral("1時30分(北京時間，重複時刻的後一次)")),
            qPrintable(ui.RedtVelmark->toPlainText().left(160)));
        QCOMPARE(w.Record().request.hour, int16_t(1));  // UTC+8 after the clocks went back
        for (const auto& m : msgs.log) {
            QCOMPARE(test::Strays(S(m.text), S(forbidden)), std::string());
            QCOMPARE(test::Strays(S(m.caption), S(forbidden)), std::string());
        }

        auto* box = w.findChild<QLineEdit*>("EdtPlace");
        for (const char* typed : {"悉尼", "雪梨", "Sydney"}) {
            box->setText(QString::fromUtf8(typed));
            w.Panel().EdtPlaceEdited(box->text());
            const QAbstractItemModel* hits = box->completer()->model();
            QVERIFY2(hits->rowCount() > 0, typed);
            QCOMPARE(hits->index(0, 0).data().toString(), sydney);
        }
        box->completer()->setCurrentRow(0);
        emit box->completer()->activated(box->completer()->currentIndex());
        QCOMPARE(ui.CboProv->currentText() + QStringLiteral(" · ") + ui.CboCity->currentText(), sydney);
        QCOMPARE(
            w.findChild<QLabel*>("LblPosition")->text(),
            CoreText("东经") + QStringLiteral("151°12′\n") + CoreText("南纬") + QStringLiteral("33°52′"));
        // The chart names it so too; the case keeps the Simplified name.
        w.Panel().SetPanelMoment(2024, 6, 15, 10, 30);
        w.Panel().BtnPaiClick();
        QVERIFY(w.CastShown());
        const QString shown = CoreText("预测地:") + QString(sydney).remove(QStringLiteral(" · ")) + '\n';
        QVERIFY2(ui.RedtVelmark->toPlainText().contains(shown),
                 qPrintable(ui.RedtVelmark->toPlainText().left(80)));
        QCOMPARE(ReadGbkField(w.Record().request.place), std::string("澳大利亚悉尼"));
        TChartPicture picture;
        QVERIFY(w.findChild<TChartShare*>()->Picture(picture));
        QVERIFY2(picture.subheading.startsWith(QString(sydney).remove(QStringLiteral(" · ")) +
                                               QStringLiteral("　")),
                 qPrintable(picture.subheading));
        msgs.answers = {true};
        QVERIFY(w.close());
    }

    void coreTextsFollowTheScript() {
        UseScript(TScript::Taiwan);
        // The store's texts: fixed, assembled around numbers, and with parts
        // no table holds (a path, SQLite's English), which stay as they are.
        QCOMPARE(CoreMessage("无法保存案例！"), QStringLiteral("無法儲存案例！"));
        // A store text filled in: the text in the script around its
        // arguments, a path as it is on disk (a folder named "…9时…" keeps
        // its name), a message argument in the script.
        QCOMPARE(CoreMessage("有 3 个评语文件无法复制，备份不完整！"),
                 QStringLiteral("有 3 個評語檔案無法複製，備份不完整！"));
        const std::string folder = "/数据/澜川霁岚术_备份_2024年5月1日9时3分7秒/";
        QCOMPARE(CoreMessage(FillText(TStoreText::BackedUp, {folder})),
                 Q(Localized(StoreText(TStoreText::BackedUp), TScript::Taiwan)).replace("%1", Q(folder)));
        QCOMPARE(
            CoreMessage(FillText(TStoreText::SafetyCopyFailed, {StoreText(TStoreText::BackupCopyDatabase)})),
            Q(Localized(StoreText(TStoreText::SafetyCopyFailed), TScript::Taiwan))
                .replace("%1", Q(Localized(StoreText(TStoreText::BackupCopyDatabase), TScript::Taiwan))));
        // A result with a note on a line of its own, each line in the script.
        QCOMPARE(
            CoreMessage(std::string(StoreText(TStoreText::Restored)) + "\n" +
                        FillText(TStoreText::SafetyCopyAt, {folder})),
            Q(Localized(StoreText(TStoreText::Restored), TScript::Taiwan)) + "\n" +
                Q(Localized(StoreText(TStoreText::SafetyCopyAt), TScript::Taiwan)).replace("%1", Q(folder)));
        QCOMPARE(test::Strays(S(CoreMessage("导入进度：40％")), "tw"), std::string());
        QVERIFY(CoreMessage("导入进度：40％").contains(QStringLiteral("40％")));
        QCOMPARE(CoreMessage("database is locked"), QStringLiteral("database is locked"));
        // A case line: its calendar mark in the script, the name and the
        // question as typed, even where they hold the mark's characters.
        const struct {
            const char *line, *shown;
        } lines[] = {
            {"林一     农闰2020-04-10 10:30 出行", "林一     農閏2020-04-10 10:30 出行"},
            {"农夫     公2004-05-01 09:00 农事", "农夫     公2004-05-01 09:00 农事"},
            {"欧阳明月 农-0001-01-01 00:00 公 农2000", "欧阳明月 農-0001-01-01 00:00 公 农2000"},
            {"工作", "工作"},
        };
        for (const auto& l : lines)
            QCOMPARE(CaseLineText(QString::fromUtf8(l.line)), QString::fromUtf8(l.shown));
        UseScript(TScript::Simplified);
        QCOMPARE(CaseLineText(QString::fromUtf8(lines[0].line)), QString::fromUtf8(lines[0].line));
        QCOMPARE(CoreMessage("无法保存案例！"), QStringLiteral("无法保存案例！"));
    }
};

QTEST_MAIN(TScriptTest)
#include "tst_script.moc"
