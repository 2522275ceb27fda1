// SPDX-License-Identifier: GPL-3.0-or-later
// The keyword and conditional searches over the whole case store, the hit
// list, merging the picked hit into the tree and opening it, and the refusal
// while the full loading runs.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeView>
#include <QtTest>
#include <functional>
#include <memory>

#include "app/casetree.h"
#include "app/frmmain.h"
#include "app/frmsamename.h"
#include "app/frmsearch.h"
#include "app/shell.h"
#include "app_fixture.h"
#include "base/encoding.h"
#include "engine/direct.h"
#include "engine/ganzhi.h"
#include "store/outcome_commands.h"
#include "store/store_records.h"

using namespace qd;
using namespace qdtest;

namespace {

// Builds a filled record that differs from its siblings only in name, year, category and province.
// Every case gets month 5, day 1, 09:30, one question, place and comment, so search lines differ
// only where a test asks them to. commentFile comes from the year, e.g. year 2004 gives "f2004".
TRecordData Case(const char* name, int year, const char* category, int province = 0) {
    TRecordData r = MakeRecordData();
    r.request.filled = 1;
    WriteGbkField(r.request.name, name);
    WriteGbkField(r.request.question, "问事");
    WriteGbkField(r.request.place, "未知地");
    r.request.year = int16_t(year);
    r.request.month = 5;
    r.request.day = 1;
    r.request.hour = 9;
    r.request.minute = 30;
    r.request.earth = 1;
    r.request.province = int16_t(province);
    r.category = category;
    r.comment = "平常";
    r.commentFile = std::string("f") + std::to_string(year);
    return r;
}

// Only the keyword prompt is used here; it answers from a queue (empty: cancel).
class TPromptShell : public IShellServices {
public:
    // Installs itself as the shell services for as long as it lives. The destructor clears the
    // registration so no later test reaches a destroyed object.
    TPromptShell() { SetShell(this); }
    ~TPromptShell() override { SetShell(nullptr); }
    QString ChooseFolder(QWidget*, const QString&) override { return {}; }
    QString ChooseOpenFile(QWidget*, const QString&) override { return {}; }
    // Records every caption and prompt, including cancelled ones. It pops answers front-first, so
    // several prompts in one test take the queued texts in order. An empty queue returns false,
    // which the caller sees as Cancel.
    bool InputQuery(QWidget*, const QString& caption, const QString& prompt, QString& value) override {
        captions << caption;
        prompts << prompt;
        if (inputs.isEmpty()) return false;
        value = inputs.takeFirst();
        return true;
    }
    bool OpenFolder(const QString&) override { return true; }
    void EndProgram() override {}
    // inputs is the answer queue. captions and prompts only grow; a fresh shell is built by init
    // for each test.
    QStringList inputs, captions, prompts;
};

}  // namespace

// Each test gets a new app folder, scripted messenger, prompt shell and store holding three
// categories. A dialog runner replaces exec, so tests either drive the main window or build
// TFrmSearch / TFrmSameName directly and press their buttons.
class TSearchTest : public QObject {
    Q_OBJECT
private:
    // Assigning a new QTemporaryDir in init destroys the previous one, and with it the last test's
    // folder.
    QTemporaryDir dir_;
    QString folder_;
    std::unique_ptr<TCaseStore> store_;
    std::unique_ptr<TScriptedMessenger> msgs_;
    std::unique_ptr<TPromptShell> shell_;
    std::unique_ptr<TFrmMain> w_;
    // Copied from the window in ShowWindow; it refers to widgets of w_ and is only usable while w_
    // lives.
    TMainUi ui_;
    // What the runner does with each dialog; by default it declines.
    std::function<int(TFrmSearch&)> onSearch_;
    // Decides the hit list's result; init resets it to Rejected, i.e. the user closed the list.
    std::function<int(TFrmSameName&)> onList_;
    // Snapshot of the hit list lines, taken by the runner before onList_ runs. This keeps the
    // lines as shown even if the hook changes the selection.
    QStringList lines_;
    QString listCaption_;
    // Counts every dialog passed to the runner, of any type. A value of 0 proves no dialog was
    // opened.
    int dialogs_ = 0;

    // Returns the id the store assigned. AddCases relies on an empty store numbering from 1.
    int Add(const char* name, int year, const char* category, int province = 0) {
        TRecordData r = Case(name, year, category, province);
        return Records(*store_).AddCase(r).value;
    }
    // 1 张三 2004 婚姻, 2 小张 2010 财运, 3 张 1999 求职 (province 2),
    // 4 Wang 2004 婚姻, 5 李四 -119 (120 BC) 财运
    void AddCases() {
        // Pinning each id keeps the expected id lists of the tests in step with this order.
        QCOMPARE(Add("张三", 2004, "婚姻"), 1);
        QCOMPARE(Add("小张", 2010, "财运"), 2);
        QCOMPARE(Add("张", 1999, "求职", 2), 3);
        QCOMPARE(Add("Wang", 2004, "婚姻"), 4);
        QCOMPARE(Add("李四", -119, "财运"), 5);
    }
    // The window is built over the same store the tests fill, and the widget snapshot is taken
    // after construction.
    void ShowWindow() {
        w_ = std::make_unique<TFrmMain>(folder_, store_.get());
        ui_ = TMainUi(*w_);
        w_->show();
    }
    // Runs the search dialog without exec: fill edits the fields, BtnSearchClick starts the
    // search, and the loop waits for it to end. A timeout returns {-1} so it cannot be mistaken
    // for "no hits". Refused or fruitless searches return an empty list. c outlives the dialog, so
    // criteria saved by one call prefill the next dialog.
    std::vector<int> Conditional(const std::function<void(TFrmSearch&)>& fill, TSearchCriteria& c) {
        TFrmSearch dlg(c, *store_);
        fill(dlg);
        dlg.BtnSearchClick();
        if (!QTest::qWaitFor([&] { return !dlg.Searching(); })) return {-1};
        return dlg.result() == QDialog::Accepted ? dlg.Hits() : std::vector<int>{};
    }
    // Counts log entries whose text equals text exactly, so repeated refusals can be told apart
    // from one.
    int Count(const QString& text) const {
        int n = 0;
        for (const auto& m : msgs_->log) n += m.text == text;
        return n;
    }

private slots:
    // The store is opened inside the new folder only after the messenger and shell exist. Both
    // dialog hooks start out declining, and the counters and snapshots are reset so nothing leaks
    // between tests or data rows.
    void init() {
        folder_ = NewAppFolder(dir_ = QTemporaryDir(), true);
        msgs_ = std::make_unique<TScriptedMessenger>();
        shell_ = std::make_unique<TPromptShell>();
        store_ = std::make_unique<TCaseStore>();
        QCOMPARE(Records(*store_)
                     .OpenDatabase((folder_ + "dat/Quadrelle.db").toStdString(), folder_.toStdString())
                     .status,
                 qd::TCommandStatus::Done);
        QVERIFY(Records(*store_).SetCategories({"婚姻", "财运", "求职"}).Done());
        onSearch_ = [](TFrmSearch&) { return int(QDialog::Rejected); };
        onList_ = [](TFrmSameName&) { return int(QDialog::Rejected); };
        lines_.clear();
        listCaption_.clear();
        dialogs_ = 0;
        // Dispatches by dialog type. Search dialogs go straight to onSearch_; the hit list is
        // snapshotted, then handed to onList_. Any other dialog is rejected.
        SetDialogRunner([this](QDialog& d) {
            ++dialogs_;
            if (auto* s = qobject_cast<TFrmSearch*>(&d)) return onSearch_(*s);
            auto* l = qobject_cast<TFrmSameName*>(&d);
            if (!l) return int(QDialog::Rejected);
            lines_.clear();
            for (int i = 0; i < l->LstRecord->count(); ++i) lines_ << l->LstRecord->item(i)->text();
            listCaption_ = l->windowTitle();
            return onList_(*l);
        });
    }
    // The window was handed a raw pointer to the store, so it is destroyed first. The runner,
    // which captures this, is removed before the shell and messenger go.
    void cleanup() {
        w_.reset();
        store_.reset();
        SetDialogRunner(nullptr);
        shell_.reset();
        msgs_.reset();
    }

    // Keywords are split on blanks and each field takes at most one. In the first row, outer and
    // doubled spaces are dropped; "张" matches 张三, 小张 and 张, and "2004年" narrows them to 张三. A
    // second name keyword matches nothing, and lower-case "wang" misses Wang.
    void keywordSearchTakesOneKeywordPerField_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("lines");
        // The name is padded to a fixed width, with each Chinese character counting as two
        // columns: "张三" plus 5 spaces, "Wang" plus 5, and "张" plus 7 all fill nine columns.
        const QString zhang = QStringLiteral("张三     公2004-05-01 09:30 婚姻 问事");
        QTest::newRow("name and year") << QStringLiteral(" 张  2004年 ") << QStringList{zhang};
        QTest::newRow("two keywords, one field") << QStringLiteral("张 三") << QStringList{};
        QTest::newRow("case-sensitive") << QStringLiteral("wang") << QStringList{};
        // The month and hour keywords also match Wang's date and time, so only the name narrows
        // the result.
        QTest::newRow("latin name") << QStringLiteral("Wang 5月 巳时")
                                    << QStringList{QStringLiteral("Wang     公2004-05-01 09:30 婚姻 问事")};
        // A category keyword alone searches every year. The stored year -119 is listed as -120.
        QTest::newRow("every year and BC")
            << QStringLiteral("财运")
            << QStringList{QStringLiteral("小张     公2010-05-01 09:30 财运 问事"),
                           QStringLiteral("李四     公-120-05-01 09:30 财运 问事")};
    }
    // The prompt is answered from the queue. The search finishes once the tree is no longer busy.
    // An empty result shows the no-match message exactly once; otherwise the list title is the
    // count, e.g. two hits give "2个案例".
    void keywordSearchTakesOneKeywordPerField() {
        QFETCH(QString, typed);
        QFETCH(QStringList, lines);
        AddCases();
        ShowWindow();
        shell_->inputs = {typed};
        w_->Search().FuzzySearchClick();
        QTRY_VERIFY(!w_->CaseTree().Busy());
        QCOMPARE(shell_->captions, QStringList{QStringLiteral("模糊查找")});
        QCOMPARE(shell_->prompts[0],
                 QStringLiteral("请输入要查找的关键字（姓名、地址、类别、年-月-日-时、评语）：            "));
        QCOMPARE(lines_, lines);
        QCOMPARE(Count(QStringLiteral("没有符合的案例！")), lines.isEmpty() ? 1 : 0);
        if (!lines.isEmpty())
            QCOMPARE(listCaption_, QString::number(lines.size()) + QStringLiteral("个案例"));
    }

    // The first click finds the queue empty and so is cancelled. The second answers only blanks.
    // Neither may open a list or log any message.
    void keywordPromptCancelledOrBlankDoesNothing() {
        AddCases();
        ShowWindow();
        msgs_->log.clear();
        w_->Search().FuzzySearchClick();  // cancelled
        shell_->inputs = {QStringLiteral("   ")};
        w_->Search().FuzzySearchClick();
        QCOMPARE(dialogs_, 0);
        QVERIFY(msgs_->log.isEmpty());
    }

    // The dialogs share c, so each step changes only some fields and keeps the rest. Step 1: all
    // provinces plus substring " 张 " gives 1,2,3. Checking ChkName demands the whole name, leaving
    // 3. "wang" then finds Wang. Clearing the name and setting 财运 gives 2,5. Years 1999–2004,
    // inclusive at both ends, give 1,3,4. Province index 3 keeps the province-2 case 3. Finally
    // the question and comment substrings, which every case shares, give all five.
    void conditionsByNameCategoryYearsAndProvince() {
        AddCases();
        TSearchCriteria c{};
        auto ids = [&](const std::function<void(TFrmSearch&)>& fill) { return Conditional(fill, c); };
        using V = std::vector<int>;
        QCOMPARE(ids([](TFrmSearch& d) {
                     // A new criteria set starts at the first province, which holds only cases 1,
                     // 2, 4 and 5. Index 0 widens it to all provinces, stored as -1.
                     d.CboProv->setCurrentIndex(0);
                     d.LedtName->setText(QStringLiteral(" 张 "));
                 }),
                 (V{1, 2, 3}));
        QCOMPARE(c.nameMode, uint8_t(1));
        QCOMPARE(c.province, int16_t(-1));
        QCOMPARE(ids([](TFrmSearch& d) { d.ChkName->setChecked(true); }), V{3});
        QCOMPARE(ids([](TFrmSearch& d) {
                     d.LedtName->setText(QStringLiteral("wang"));  // whole name ignores Latin case
                 }),
                 V{4});
        QCOMPARE(ids([](TFrmSearch& d) {
                     d.LedtName->clear();
                     d.CboClass->setEditText(QStringLiteral("财运"));
                 }),
                 (V{2, 5}));
        QCOMPARE(ids([](TFrmSearch& d) {
                     d.CboClass->setEditText(QString());
                     d.LedtY1->setText(QStringLiteral("1999"));
                     d.LedtY2->setText(QStringLiteral("2004"));
                 }),
                 (V{1, 3, 4}));
        QCOMPARE(ids([](TFrmSearch& d) { d.CboProv->setCurrentIndex(3); }), V{3});
        QCOMPARE(ids([](TFrmSearch& d) {
                     d.CboProv->setCurrentIndex(0);
                     d.LedtY1->clear();
                     d.LedtY2->clear();
                     d.LedtQuestion->setText(QStringLiteral("问"));
                     d.LedtComment->setText(QStringLiteral("平常"));
                 }),
                 (V{1, 2, 3, 4, 5}));
        QVERIFY(c.questionGiven && c.commentGiven && !c.yearsGiven);
    }

    // Whether the case came true and the days it was settled, kept for the
    // next search; a day typed wrong is refused with a message.
    void conditionsByOutcomeAndSettledDays() {
        AddCases();
        // Cases 1 and 2 are fulfilled on different days, 3 is pending, and 4 and 5 are never
        // marked.
        const struct {
            int id;
            TOutcome o;
            const char* day;
        } marks[] = {{1, TOutcome::Fulfilled, "2024-05-01"},
                     {2, TOutcome::Fulfilled, "2024-07-01"},
                     {3, TOutcome::Pending, ""}};
        for (const auto& m : marks)
            QVERIFY(command::SetCaseOutcome(*store_, m.id, {m.o, m.day, ""}, 0).Done());
        TSearchCriteria c{};
        auto ids = [&](const std::function<void(TFrmSearch&)>& fill) { return Conditional(fill, c); };
        // Picks the outcome item by its data value so the test does not depend on the combo's item
        // order. The province is widened each time so case 3 stays reachable.
        auto outcome = [](TFrmSearch& d, TOutcome o) {
            d.CboProv->setCurrentIndex(0);
            d.CboOutcome->setCurrentIndex(d.CboOutcome->findData(static_cast<int>(o)));
        };
        using V = std::vector<int>;
        // Fulfilled gives 1,2, Pending gives 3, and None gives the never-marked 4,5. A
        // settled-from bound of 2024-06-01 keeps only case 2's 2024-07-01.
        QCOMPARE(ids([&](TFrmSearch& d) { outcome(d, TOutcome::Fulfilled); }), (V{1, 2}));
        QCOMPARE(ids([&](TFrmSearch& d) { outcome(d, TOutcome::Pending); }), V{3});
        QCOMPARE(ids([&](TFrmSearch& d) { outcome(d, TOutcome::None); }), (V{4, 5}));
        QCOMPARE(ids([&](TFrmSearch& d) {
                     outcome(d, TOutcome::Fulfilled);
                     d.LedtSettled1->setText(QStringLiteral("2024-06-01"));
                 }),
                 V{2});
        QVERIFY(c.outcomeGiven && c.settledGiven);
        QCOMPARE(c.settledFrom, std::string("2024-06-01"));
        {
            // A new dialog over the same c must show the kept outcome and day.
            TFrmSearch again(c, *store_);
            QCOMPARE(again.CboOutcome->currentText(), QStringLiteral("应验"));
            QCOMPARE(again.LedtSettled1->text(), QStringLiteral("2024-06-01"));
        }
        // With any outcome, the settled-to bound 2024-05-31 still drops every case without a
        // settled day. That leaves case 1 (2024-05-01).
        QCOMPARE(ids([](TFrmSearch& d) {
                     d.CboOutcome->setCurrentIndex(0);  // 不限
                     d.LedtSettled1->clear();
                     d.LedtSettled2->setText(QStringLiteral("2024-05-31"));
                 }),
                 V{1});
        msgs_->log.clear();
        // An impossible day is refused with one message and no hits. The earlier bound of
        // 2024-05-31 is replaced in the shared fields.
        QCOMPARE(ids([](TFrmSearch& d) { d.LedtSettled2->setText(QStringLiteral("2024-02-30")); }), V{});
        QCOMPARE(Count(QStringLiteral("应验日期应写成“年-月-日”，如2024-05-01，年份在1900到2200之间")), 1);
    }

    // The window's own criteria start at all provinces, unlike a bare TSearchCriteria. The
    // province picked later must reappear when the dialog is built again.
    void firstSearchOffersEveryProvinceAndKeepsTheChoice() {
        AddCases();
        ShowWindow();
        TSearchCriteria& c = w_->Search().Criteria();
        QString offered;
        const auto byYears = Conditional(
            [&](TFrmSearch& d) {
                offered = d.CboProv->currentText();
                d.LedtY1->setText(QStringLiteral("1999"));
                d.LedtY2->setText(QStringLiteral("2004"));
            },
            c);
        QCOMPARE(offered, QStringLiteral("全部省份"));
        QCOMPARE(byYears, (std::vector<int>{1, 3, 4}));
        QCOMPARE(Conditional([](TFrmSearch& d) { d.CboProv->setCurrentIndex(3); }, c), std::vector<int>{3});
        TFrmSearch again(c, *store_);
        QCOMPARE(again.CboProv->currentIndex(), 3);
    }

    // No year 0 exists, so typed BC years are stored one higher: -120 becomes -119 and -100
    // becomes -99. Reopening turns them back into the typed text. The substring 李 and the whole
    // category 财运 together pick case 5.
    void yearsBeforeChristAndTheDialogReopening() {
        AddCases();
        TSearchCriteria c{};
        {
            // A record of province 0 stands for the first province.
            TFrmSearch first(c, *store_);
            // Default sex id is 0.
            QCOMPARE(first.CboProv->currentText(), QStringLiteral("福建省"));
            QCOMPARE(first.RdoSex->checkedId(), 0);
            QCOMPARE(first.windowTitle(), QStringLiteral("查找案例"));
        }
        const auto hits = Conditional(
            [](TFrmSearch& d) {
                d.CboProv->setCurrentIndex(0);
                d.RdoSex->button(1)->setChecked(true);
                d.LedtY1->setText(QStringLiteral("-120"));
                d.LedtY2->setText(QStringLiteral("-100"));
                d.LedtName->setText(QStringLiteral("李"));
                d.ChkName->setChecked(false);
                d.CboClass->setEditText(QStringLiteral("财运"));
                d.ChkClass->setChecked(true);
            },
            c);
        QCOMPARE(hits, std::vector<int>{5});
        QCOMPARE(c.yearFrom, int16_t(-119));
        QCOMPARE(c.yearTo, int16_t(-99));
        QCOMPARE(c.sex, uint8_t(1));
        QCOMPARE(c.sexGiven, uint8_t(0));  // the search clears it

        TFrmSearch again(c, *store_);
        QCOMPARE(again.LedtY1->text(), QStringLiteral("-120"));
        QCOMPARE(again.LedtY2->text(), QStringLiteral("-100"));
        QCOMPARE(again.CboProv->currentText(), QStringLiteral("全部省份"));
        QCOMPARE(again.RdoSex->checkedId(), 0);
        QCOMPARE(again.LedtName->text(), QStringLiteral("李"));
        QVERIFY(!again.ChkName->isChecked());
        QCOMPARE(again.CboClass->currentText(), QStringLiteral("财运"));
        QVERIFY(again.ChkClass->isChecked());
        QVERIFY(again.CboClass->findText(QStringLiteral("求职")) >= 0);

        // "清空" empties the fields only after a Yes; the record waits for "查找".
        again.BtoAllClick();
        QCOMPARE(again.LedtName->text(), QStringLiteral("李"));
        const auto& ask = msgs_->log.last();
        QCOMPARE(ask.text, QStringLiteral("这将清除所有输入的条件参数，确定吗？"));
        QVERIFY(ask.caption == QStringLiteral("提示") && ask.icon == TMsgIcon::Information && ask.question);
        msgs_->answers = {true};
        again.BtoAllClick();
        QVERIFY(again.LedtY1->text().isEmpty() && again.LedtName->text().isEmpty());
        QVERIFY(again.CboClass->currentText().isEmpty() && !again.ChkClass->isChecked());
        QCOMPARE(again.CboProv->currentIndex(), 0);
        QCOMPARE(c.nameMode, uint8_t(1));
    }

    // Every year row is refused before any record is read. Both years empty is allowed, but one
    // alone is not. The no-hit row passes the year check and fails on a name nobody has, with an
    // information message instead of a warning.
    void refusedCriteriaKeepTheDialogOpen_data() {
        QTest::addColumn<QString>("y1");
        QTest::addColumn<QString>("y2");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("icon");
        const QString range = QStringLiteral(
            "年份必须在-850到2200年之间，并且没有公元0年\r\n注意：公元前用负数，比如公元前120年，就输入-120");
        const QString yearCaption = QStringLiteral("年份错误");
        const int warning = int(TMsgIcon::Warning);
        // clang-format off
        QTest::newRow("year 0") << "0" << "10" << "" << range << yearCaption << warning;
        QTest::newRow("one field empty") << "1990" << "" << "" << range << yearCaption << warning;
        QTest::newRow("not a number") << "19a0" << "2000" << "" << range << yearCaption << warning;
        QTest::newRow("below -850") << "-851" << "2000" << "" << range << yearCaption << warning;
        QTest::newRow("above 2200") << "2000" << "2201" << "" << range << yearCaption << warning;
        QTest::newRow("reversed") << "2005" << "2000" << "" << QStringLiteral("结束年必须大于或等于起始年")
                                  << yearCaption << warning;
        QTest::newRow("no hit") << "" << "" << QStringLiteral("没人") << QStringLiteral("没有找到符合条件的案例。")
                                << QStringLiteral("信息") << int(TMsgIcon::Information);
        // clang-format on
    }
    // A refusal leaves the dialog unaccepted with exactly one message. The search button is
    // enabled again and the busy animation hidden, so the user can edit and retry.
    void refusedCriteriaKeepTheDialogOpen() {
        QFETCH(QString, y1);
        QFETCH(QString, y2);
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(QString, caption);
        QFETCH(int, icon);
        AddCases();
        TSearchCriteria c{};
        TFrmSearch dlg(c, *store_);
        dlg.LedtY1->setText(y1);
        dlg.LedtY2->setText(y2);
        dlg.LedtName->setText(name);
        dlg.BtnSearchClick();
        QTRY_VERIFY(!dlg.Searching());
        QVERIFY(dlg.result() != QDialog::Accepted);
        QCOMPARE(msgs_->log.size(), 1);
        QCOMPARE(msgs_->log[0].text, message);
        QCOMPARE(msgs_->log[0].caption, caption);
        QCOMPARE(int(msgs_->log[0].icon), icon);
        QVERIFY(dlg.BtnSearch->isEnabled() && dlg.AniBusy->isHidden());
    }

    // With no records the refusal comes at once: there is no wait for a search to end.
    void emptyStoreHasNothingToSearch() {
        TSearchCriteria c{};
        TFrmSearch dlg(c, *store_);
        dlg.BtnSearchClick();
        QVERIFY(dlg.result() != QDialog::Accepted);
        QVERIFY(msgs_->Has(QStringLiteral("没有记录，无从查找。")));
    }

    // The search runs while the event loop turns. Meanwhile every button is disabled, another
    // click starts nothing, and reject is ignored, so the dialog stays visible. When the search
    // ends it accepts with the hits and logs nothing.
    void conditionalSearchRunsWhileTheDialogWaits() {
        AddCases();
        TSearchCriteria c{};
        TFrmSearch dlg(c, *store_);
        dlg.show();
        dlg.CboProv->setCurrentIndex(0);
        dlg.LedtName->setText(QStringLiteral("张"));
        dlg.BtnSearchClick();
        QVERIFY(dlg.Searching());
        QVERIFY(!dlg.AniBusy->isHidden());
        QVERIFY(!dlg.BtoAll->isEnabled() && !dlg.BtnSearch->isEnabled() && !dlg.BtoCancel->isEnabled());
        dlg.BtnSearchClick();  // the default button: not a second search
        dlg.reject();          // Escape and the close box
        QVERIFY(dlg.isVisible());
        QTRY_VERIFY(!dlg.Searching());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.Hits(), (std::vector<int>{1, 2, 3}));
        QVERIFY(dlg.AniBusy->isHidden() && dlg.BtnSearch->isEnabled());
        QVERIFY(msgs_->log.isEmpty());
    }

    // While the keyword search runs, the tree is busy, the title shows progress and a busy cursor
    // is set. Deleting a case and a conditional search are both refused with the wait message,
    // which gives the count of 2. The end restores title and cursor and shows the three 张 hits.
    void keywordSearchKeepsTheTreeBusyUntilItEnds() {
        AddCases();
        ShowWindow();
        const QString caption = w_->windowTitle();
        shell_->inputs = {QStringLiteral("张")};
        w_->Search().FuzzySearchClick();
        QVERIFY(w_->CaseTree().Busy());
        QCOMPARE(w_->windowTitle(), QStringLiteral("模糊查找....."));
        QVERIFY(QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::BusyCursor);
        w_->Cases().DeleteSelectedCase();
        w_->Search().SearchClick();
        QCOMPARE(Count(QStringLiteral("请等待案例加载完毕！")), 2);
        QTRY_VERIFY(!w_->CaseTree().Busy());
        QCOMPARE(lines_.size(), 3);
        QCOMPARE(w_->windowTitle(), caption);
        QVERIFY(!QApplication::overrideCursor());

        // A close stops a running search without asking about it; kept
        // open, the window is no longer busy and the search never reports.
        shell_->inputs = {QStringLiteral("张")};
        w_->Search().FuzzySearchClick();
        const int lists = dialogs_;
        ui_.RedtPingYu->insertPlainText(QStringLiteral("未存的评语"));
        // Scripted answer for the unsaved-comment prompt that closing raises.
        msgs_->picks = {1};
        QVERIFY(!w_->close());  // the comment kept: 取消
        QVERIFY(!msgs_->Has(QStringLiteral("是否停止显示案例？")));
        QVERIFY(!w_->CaseTree().Busy());
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(w_->windowTitle(), caption);
        // Waits long enough for a stopped search to have reported; no further list may appear.
        QTest::qWait(200);
        QCOMPARE(dialogs_, lists);
    }

    // The list keeps the given hit order, so id 3 comes first and starts picked. Clearing the
    // selection refuses "see" with a message. Row 1 maps back to id 1.
    void hitListNeedsAPickedLine() {
        AddCases();
        TFrmSameName dlg(*store_, {3, 1});
        QCOMPARE(dlg.windowTitle(), QStringLiteral("2个案例"));
        QCOMPARE(dlg.LstRecord->item(0)->text(), QStringLiteral("张       公1999-05-01 09:30 求职 问事"));
        QCOMPARE(dlg.PickedId(), 3);
        QVERIFY(!dlg.ChkShow->isChecked() && !dlg.ChkClear->isChecked());
        QCOMPARE(dlg.ChkClear->text(), QStringLiteral("清空现有列表 "));
        dlg.LstRecord->clearSelection();
        dlg.BtnSeeClick();
        QVERIFY(dlg.result() != QDialog::Accepted);
        QVERIFY(msgs_->Has(QStringLiteral("请点击选择要查看的案例！")));
        dlg.LstRecord->setCurrentRow(1);
        dlg.BtnSeeClick();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.PickedId(), 1);
    }

    // The lines differ only in calendar marker (公, 农, 农闰) and in the question, so each must carry
    // those fields.
    void hitsOfOneNameAndDayAreToldApart() {
        // A Gregorian, a lunar and a lunar leap-month case of one name and
        // date, and two of one moment that differ only in the question.
        TRecordData g = Case("赵六", 2023, "临时保存"), l = g, leap = g, other = g;
        for (TRecordData* r : {&g, &l, &leap, &other}) {
            r->request.month = 2;
            r->request.day = 15;
        }
        l.request.lunar = 1;
        leap.request.lunar = 1;
        leap.request.leap = 1;
        WriteGbkField(other.request.question, "求财");
        for (TRecordData* r : {&g, &l, &leap, &other}) QVERIFY(Records(*store_).AddCase(*r).value > 0);
        TFrmSameName dlg(*store_, {1, 2, 3, 4});
        QCOMPARE(dlg.LstRecord->item(0)->text(), QStringLiteral("赵六     公2023-02-15 09:30 临时保存 问事"));
        QCOMPARE(dlg.LstRecord->item(1)->text(), QStringLiteral("赵六     农2023-02-15 09:30 临时保存 问事"));
        QCOMPARE(dlg.LstRecord->item(2)->text(),
                 QStringLiteral("赵六     农闰2023-02-15 09:30 临时保存 问事"));
        QCOMPARE(dlg.LstRecord->item(3)->text(), QStringLiteral("赵六     公2023-02-15 09:30 临时保存 求财"));
    }

    // A direct cast stores day and hour items instead of a date; the line shows them after "日时".
    void hitListShowsADirectCastByItsDayAndHour() {
        // A direct cast has no date behind it: as in the tree, its day and hour.
        TRecordData d = Case("直排", 2023, "临时保存");
        d.request.direct = 1;
        d.request.directDay = uint8_t(DirectDayItem(CycleNumber("丙寅")));
        d.request.directHour = uint8_t(BranchNumber("午"));
        QCOMPARE(Records(*store_).AddCase(d).value, 1);
        TFrmSameName dlg(*store_, {1});
        QCOMPARE(dlg.LstRecord->item(0)->text(), QStringLiteral("直排     日时 丙寅日 午时 临时保存 问事"));
    }

    // 2101–2200 is inclusive at both ends and lies inside the accepted range, so 2150 and 2200 are
    // both found without a message.
    void yearsAreSearchedAsFarAsCastsReach() {
        // Casts reach 2200; a case of 2150 is found by its years.
        QCOMPARE(Add("张三", 2150, "婚姻"), 1);
        QCOMPARE(Add("李四", 2200, "婚姻"), 2);
        TSearchCriteria c{};
        QCOMPARE(Conditional(
                     [](TFrmSearch& d) {
                         d.CboProv->setCurrentIndex(0);
                         d.LedtY1->setText(QStringLiteral("2101"));
                         d.LedtY2->setText(QStringLiteral("2200"));
                     },
                     c),
                 (std::vector<int>{1, 2}));
        QVERIFY(msgs_->log.isEmpty());
    }

    // There are 1099 hits (2..1100), and row k holds id k+2. Row 497 is id 499: odd, so 张三, with
    // year 1900+499%300 = 2099. Row 498 is the deleted id 500, so it stays empty. Row 1098 is id
    // 1100: even, so 李四, with year 1900+200 = 2100.
    void longHitListKeepsEachLineAtItsHit() {
        // Many close ascending hits are read in one pass; a hit without a
        // row still keeps its line.
        QVERIFY(Records(*store_).BeginBatch().Done());
        for (int k = 1; k <= 1100; ++k) {
            TRecordData r = Case(k % 2 ? "张三" : "李四", 1900 + k % 300, "婚姻");
            QVERIFY(Records(*store_).AddCaseInBatch(r).value > 0);
        }
        QVERIFY(Records(*store_).EndBatch().Done());
        QVERIFY(Records(*store_).DeleteCase(500).Done());
        std::vector<int> hits;
        for (int id = 2; id <= 1100; ++id) hits.push_back(id);
        TFrmSameName dlg(*store_, hits);
        QCOMPARE(dlg.LstRecord->count(), int(hits.size()));
        QCOMPARE(dlg.LstRecord->item(0)->text(), QStringLiteral("李四     公1902-05-01 09:30 婚姻 问事"));
        QCOMPARE(dlg.LstRecord->item(497)->text(), QStringLiteral("张三     公2099-05-01 09:30 婚姻 问事"));
        QCOMPARE(dlg.LstRecord->item(498)->text(), QString());
        QCOMPARE(dlg.LstRecord->item(1098)->text(), QStringLiteral("李四     公2100-05-01 09:30 婚姻 问事"));
        dlg.LstRecord->setCurrentRow(1098);
        QCOMPARE(dlg.PickedId(), 1100);
    }

    // ChkShow adds every hit not yet shown, in hit order, while ChkClear drops the earlier tree; a
    // plain pick appends only id 2.
    void pickedHitJoinsTheTreeAndOpens_data() {
        QTest::addColumn<bool>("showAll");
        QTest::addColumn<bool>("clear");
        QTest::addColumn<QList<int>>("tree");
        // Shown before: 4, 1; hits of 张 in order 1, 2, 3; the pick is 2.
        QTest::newRow("pick only") << false << false << QList<int>{4, 1, 2};
        QTest::newRow("all hits") << true << false << QList<int>{4, 1, 2, 3};
        QTest::newRow("cleared, pick only") << false << true << QList<int>{2};
        QTest::newRow("cleared, all hits") << true << true << QList<int>{1, 2, 3};
    }
    void pickedHitJoinsTheTreeAndOpens() {
        QFETCH(bool, showAll);
        QFETCH(bool, clear);
        QFETCH(QList<int>, tree);
        AddCases();
        ShowWindow();
        w_->CaseTree().SetDisplay(kShowList, 0);
        w_->CaseTree().BuildTree({4, 1});
        // The runner's return value stands in for exec's result. A search that never ends counts
        // as Rejected.
        onSearch_ = [](TFrmSearch& d) {
            d.CboProv->setCurrentIndex(0);
            d.LedtName->setText(QStringLiteral("张"));
            d.BtnSearchClick();
            return QTest::qWaitFor([&] { return !d.Searching(); }) ? d.result() : int(QDialog::Rejected);
        };
        // Row 1 of the hits 1,2,3 is id 2, which must end up selected and opened in the editor.
        onList_ = [&](TFrmSameName& l) {
            l.ChkShow->setChecked(showAll);
            l.ChkClear->setChecked(clear);
            l.LstRecord->setCurrentRow(1);
            l.BtnSeeClick();
            return l.result();
        };
        // One call opens two dialogs, the search and then the hit list.
        w_->Search().SearchClick();
        QCOMPARE(dialogs_, 2);
        QCOMPARE(lines_.size(), 3);
        const std::vector<int> shown = w_->CaseTree().ShownIds();
        QCOMPARE(QList<int>(shown.begin(), shown.end()), tree);
        QCOMPARE(w_->CaseTree().SelectedCaseId(), 2);
        QVERIFY(w_->Cases().StoredCase() && w_->CastShown());
        QCOMPARE(w_->Cases().CurrentCaseId(), 2);
        QCOMPARE(ui_.EdtName->text(), QStringLiteral("小张"));
        QCOMPARE(w_->Search().Criteria().nameMode, uint8_t(1));  // kept for the next search
    }

    // The default list hook declines. The classified tree keeps only case 4 and no case is loaded.
    void returnFromTheListLeavesTheTree() {
        AddCases();
        ShowWindow();
        w_->CaseTree().SetDisplay(kShowClassified, 0);
        w_->CaseTree().BuildTree({4});
        shell_->inputs = {QStringLiteral("张")};
        w_->Search().FuzzySearchClick();
        QTRY_VERIFY(!w_->CaseTree().Busy());
        QCOMPARE(lines_.size(), 3);
        QCOMPARE(w_->CaseTree().ShownIds(), std::vector<int>{4});
        QVERIFY(!w_->Cases().StoredCase());
    }

    // Showing all cases loads asynchronously. Both searches are refused while it runs, and the
    // keyword prompt never appears, so the queued "张" stays and is used by the search after
    // loading. Even indexes 0..298 are 张三, giving 150 hits.
    void searchesRefuseWhileLoading() {
        QVERIFY(Records(*store_).BeginBatch().Done());
        for (int i = 0; i < 300; ++i) {
            TRecordData r = Case(i % 2 ? "李四" : "张三", 2000 + i % 50, "婚姻");
            QVERIFY(Records(*store_).AddCaseInBatch(r).value > 0);
        }
        QVERIFY(Records(*store_).EndBatch().Done());
        ShowWindow();
        QVERIFY(ui_.mnuFuzzySearch->isEnabled() && ui_.mnuSearch->isEnabled());
        w_->CaseTree().ShowAllCasesClick();
        QVERIFY(w_->CaseTree().Busy());
        shell_->inputs = {QStringLiteral("张")};
        w_->Search().FuzzySearchClick();
        w_->Search().SearchClick();
        QCOMPARE(Count(QStringLiteral("请等待案例加载完毕！")), 2);
        QVERIFY(shell_->captions.isEmpty());
        QCOMPARE(dialogs_, 0);
        QTRY_VERIFY_WITH_TIMEOUT(!w_->CaseTree().Busy(), 30000);
        w_->Search().FuzzySearchClick();
        QTRY_VERIFY(!w_->CaseTree().Busy());
        QCOMPARE(lines_.size(), 150);
    }
};

// QTEST_MAIN creates the application and runs each private slot, with init and cleanup around
// every test function and data row.
QTEST_MAIN(TSearchTest)
#include "tst_search.moc"
