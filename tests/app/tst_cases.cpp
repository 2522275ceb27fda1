// SPDX-License-Identifier: GPL-3.0-or-later
// Saving, reopening, deleting and moving cases through the main window, the
// case tree's display styles and sort orders, and the full loading on its
// own thread.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QRadioButton>
#include <QStatusBar>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>
#include <memory>

#include "app/appfolder.h"
#include "app/casetree.h"
#include "app/casetreemodel.h"
#include "app/frmfenlei.h"
#include "app/frmmain.h"
#include "app/places.h"
#include "app_fixture.h"
#include "base/encoding.h"
#include "base/inifile.h"
#include "base/pinyin.h"
#include "store/comment_names.h"
#include "store/record_base.h"
#include "store/search.h"
#include "store/store_records.h"

using namespace qd;
using namespace qdtest;

namespace {

// Forwards to the fixture's CaseRecord so the case tables below read as name, cast moment (year,
// month, day, hour, minute) and category.
TRecordData Case(const char* name, int y, int mo, int d, int h, int mi, const char* category) {
    return CaseRecord(name, y, mo, d, h, mi, category);
}

// Turns ids into the stored names, read from the GBK-encoded request field. An id whose row cannot
// be read gives "?", so a missing row shows up as a mismatched entry in the compare rather than as
// a shorter list. The window parameter plays no part in the result.
QStringList Names(const TFrmMain& w, const std::vector<int>& ids, TCaseStore& store) {
    QStringList out;
    for (int id : ids) {
        TRecordData r;
        out << (ReadInto(store, id, r) ? QString::fromStdString(ReadGbkField(r.request.name))
                                       : QStringLiteral("?"));
    }
    Q_UNUSED(w);
    return out;
}

}  // namespace

// Each test slot starts from init: a new temporary app folder, a new scripted messenger and an
// opened store with three categories. The window is built only when a test calls ShowWindow.
// cleanup destroys the window before the store, because the window holds only a raw pointer to the
// store.
class TCasesTest : public QObject {
    Q_OBJECT
private:
    // init assigns a new QTemporaryDir to this member, so every test slot gets its own app folder
    // and database.
    QTemporaryDir dir_;
    QString folder_;
    // The store is owned here and the window receives store_.get(), so the store must outlive
    // every window built from it.
    std::unique_ptr<TCaseStore> store_;
    // The tests script the replies through answers (yes/no questions) and picks (button indices).
    // They read back what was asked through log and buttonsShown.
    std::unique_ptr<TScriptedMessenger> msgs_;
    std::unique_ptr<TFrmMain> w_;
    // These are handles into the current window's widgets, so they are rebuilt in ShowWindow
    // whenever a new window replaces the old one.
    TMainUi ui_;
    // Together with chooseOk_, this steers the category chooser installed in init. It holds the
    // category a save receives when the chooser accepts.
    QString chosen_ = QStringLiteral("婚姻");
    bool chooseOk_ = true;

    // Opens the database under the folder's dat directory. It then stores exactly 婚姻, 财运 and 求职 as
    // categories. The tests rely on that order, on 求职 starting empty, and on 其他 not being one of
    // them.
    void OpenStore() {
        store_ = std::make_unique<TCaseStore>();
        QCOMPARE(Records(*store_)
                     .OpenDatabase((folder_ + "dat/Quadrelle.db").toStdString(), folder_.toStdString())
                     .status,
                 qd::TCommandStatus::Done);
        QVERIFY(Records(*store_).SetCategories({"婚姻", "财运", "求职"}).Done());
    }
    // Assigning a new window destroys the previous one. That is why ui_ is rebuilt here rather
    // than kept from an earlier window.
    void ShowWindow() {
        w_ = std::make_unique<TFrmMain>(folder_, store_.get());
        ui_ = TMainUi(*w_);
        w_->show();
    }
    // Every cast through here uses 2024-05-01 09:30. The saved comment file ends in
    // _202405010930.rtf and the moment helper reads "2024-5-1 9" because of this fixed moment.
    void CastWith(const QString& name) {
        w_->Panel().SetPanelMoment(2024, 5, 1, 9, 30);
        ui_.EdtName->setText(name);
        w_->Panel().BtnPaiClick();
        QVERIFY(w_->CastShown());
    }
    // Fails the current test if the case tree does not show that id.
    void Select(int id) { QVERIFY(w_->CaseTree().SelectCase(id)); }
    // A node by its place: a top-level row, or a child of one.
    void SelectNode(int row, int child = -1) {
        const QAbstractItemModel* m = ui_.Tree->model();
        QModelIndex n = m->index(row, 0);
        if (child >= 0) n = m->index(child, 0, n);
        QVERIFY(n.isValid());
        ui_.Tree->setCurrentIndex(n);
    }
    // Each command refused while the tree is still loading leaves one log entry with this text, so
    // the count equals the number of refused commands.
    int BusyRefusals() const {
        int n = 0;
        for (const auto& m : msgs_->log) n += m.text == QStringLiteral("请等待案例加载完毕！");
        return n;
    }

private slots:
    // NewAppFolder receives a freshly assigned temporary dir, so nothing carries over between
    // tests. The chooser is reset to accept 婚姻 each time.
    void init() {
        folder_ = NewAppFolder(dir_ = QTemporaryDir(), true);
        msgs_ = std::make_unique<TScriptedMessenger>();
        chosen_ = QStringLiteral("婚姻");
        chooseOk_ = true;
        // Returning false stands for a cancelled choice. It happens when the category list is
        // empty or when a test has set chooseOk_ to false.
        SetCategoryChooser([this](QWidget*, const std::vector<std::string>& list, QString& out) {
            if (list.empty() || !chooseOk_) return false;
            out = chosen_;
            return true;
        });
        OpenStore();
    }
    // The window goes before the store it points into. The chooser is cleared so that the next
    // test's lambda does not capture a stale this.
    void cleanup() {
        w_.reset();
        store_.reset();
        SetCategoryChooser(nullptr);
        msgs_.reset();
    }

    // Accepted text is trimmed and compared with ASCII letter case ignored. Result returns the
    // trimmed typed text "money", not the listed "Money".
    void categoryDialogAcceptsOnlyListedNames() {
        TFrmFenLei dlg({"婚姻", "Money"});
        QCOMPARE(dlg.CboFenLei->currentText(), QStringLiteral("婚姻"));
        dlg.CboFenLei->setEditText(QStringLiteral("  money "));
        dlg.BtnOkClick();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.Result(), QStringLiteral("money"));
        // Only the case of Latin letters is ignored, and only blanks and
        // control characters are trimmed.
        const struct {
            QString typed;
            bool accepted;
        } typed[] = {{QStringLiteral("MONEY\t"), true},   {QStringLiteral("　Money"), false},
                     {QStringLiteral("ωμέγα"), false},    {QStringLiteral("ΩΜΈΓΑ"), true},
                     {QStringLiteral("ｆｕｌｌ"), false}, {QStringLiteral("ＦＵＬＬ"), true},
                     {QStringLiteral("жена"), false}};
        // Every row gets a new dialog so an earlier acceptance cannot leak into the next row. The
        // typed text names the failing row in the message. Only exact matches and ASCII-case
        // differences pass: the full-width space is not trimmed, and Greek, full-width and
        // Cyrillic lower case do not match their upper-case entries.
        for (const auto& t : typed) {
            TFrmFenLei d({"Money", "ΩΜΈΓΑ", "ＦＵＬＬ", "ЖЕНА"});
            d.CboFenLei->setEditText(t.typed);
            d.BtnOkClick();
            QVERIFY2((d.result() == QDialog::Accepted) == t.accepted, qPrintable(t.typed));
        }
        // A category typed in the other script is the listed one, as listed.
        TFrmFenLei traditional({"婚姻", "求财"});
        traditional.CboFenLei->setEditText(QStringLiteral("求財"));
        traditional.BtnOkClick();
        QCOMPARE(traditional.result(), int(QDialog::Accepted));
        QCOMPARE(traditional.Result(), QStringLiteral("求财"));
        // With an empty list nothing can be accepted. The dialog stays unaccepted and the user is
        // told, under the caption 错误, to add categories from the tree's context menu.
        TFrmFenLei none({});
        QCOMPARE(none.CboFenLei->currentText(), QString());
        none.CboFenLei->setEditText(QStringLiteral("新类"));
        none.BtnOkClick();
        QVERIFY(none.result() != QDialog::Accepted);
        QVERIFY(msgs_->Find(QStringLiteral(
            "请输入已经存在的类别名！如果要增加一个新的类别，请到案例列表上按鼠标右键-编辑类别！")));
        QCOMPARE(msgs_->log.last().caption, QStringLiteral("错误"));
    }

    // A remembered category is preselected only while it is still listed. Otherwise the first
    // entry, here 婚姻, is shown.
    void categoryChoiceOffersTheOneChosenLast() {
        TFrmFenLei listed({"婚姻", "财运"}, QStringLiteral("财运"));
        QCOMPARE(listed.CboFenLei->currentText(), QStringLiteral("财运"));
        TFrmFenLei gone({"婚姻", "财运"}, QStringLiteral("求职"));
        QCOMPARE(gone.CboFenLei->currentText(), QStringLiteral("婚姻"));
        // Through the window: the second save offers what the first chose.
        SetCategoryChooser(nullptr);
        ShowWindow();
        QStringList offered;
        // The zero-delay timer is queued before the save. It fires inside the modal dialog's event
        // loop, records what the combo box offered, types the choice and presses OK. The yes
        // answer covers any question NewCase may ask about the previous cast.
        const auto save = [&](const QString& choose) {
            QTimer::singleShot(0, [&, choose] {
                auto* d = qobject_cast<TFrmFenLei*>(QApplication::activeModalWidget());
                QVERIFY(d);
                offered << d->CboFenLei->currentText();
                d->CboFenLei->setEditText(choose);
                d->BtnOkClick();
            });
            msgs_->answers = {true};
            w_->Cases().NewCase();
            CastWith(QStringLiteral("张三"));
            w_->Cases().SaveCurrentCase();
        };
        save(QStringLiteral("财运"));
        save(QStringLiteral("求职"));
        // The first save offers 婚姻 because nothing has been chosen yet, which is the first listed
        // entry. The second save offers 财运, the first save's choice.
        QCOMPARE(offered, QStringList({"婚姻", "财运"}));
        QCOMPARE(Records(*store_).CountCases().value, 2);
        // Kept for the next start.
        CIniFile ini((folder_ + "dat/qdlinit.ini").toStdString());
        QCOMPARE(ini.ReadString("tree", "lastClass", ""), std::string("求职"));
    }

    void aGregorianCaseNeverKeepsALeapMark() {
        // A row stored before the leap box was tied to the lunar calendar.
        TRecordData old = Case("王五", 2024, 5, 1, 9, 30, "婚姻");
        // Setting leap on a Gregorian row tests that opening shows 公 checked with the leap box
        // unchecked and disabled. Saving then asks only the update question, not the moment
        // question, and writes leap back as 0.
        old.request.leap = 1;
        QCOMPARE(Records(*store_).AddCase(old).value, 1);
        ShowWindow();
        Select(1);
        w_->Cases().OpenSelectedCase();
        QVERIFY(w_->CastShown());
        QVERIFY(ui_.RdoGong->isChecked() && !ui_.ChkRun->isChecked() && !ui_.ChkRun->isEnabled());
        ui_.RedtPingYu->setPlainText(QStringLiteral("评语"));
        msgs_->answers = {true};
        w_->Cases().SaveCurrentCase();
        QVERIFY(msgs_->Has(QStringLiteral("要修改“王五”这条案例吗？")));
        QVERIFY(!msgs_->Has(QStringLiteral("要用新的起课时间覆盖原案例吗？")));
        TRecordData r;
        QVERIFY(ReadInto(*store_, 1, r));
        QCOMPARE(int(r.request.leap), 0);
    }

    void saveAsNewThenUpdateTheSameCase() {
        ShowWindow();
        // With no cast on screen, the save is refused with a prompt before any category is asked
        // for.
        w_->Cases().SaveCurrentCase();
        QVERIFY(msgs_->Has(QStringLiteral("请先排一个正确的盘后再保存")));
        CastWith(QStringLiteral("张三"));
        chooseOk_ = false;  // a cancelled choice saves nothing
        w_->Cases().SaveCurrentCase();
        QVERIFY(!w_->Cases().StoredCase());
        QCOMPARE(Records(*store_).CountCases().value, 0);
        // The save button reads 存新 while no stored case is on screen and 存旧 once one is stored.
        QCOMPARE(ui_.SbtoSave->text(), QStringLiteral("存新"));

        chooseOk_ = true;
        // The trailing apostrophe does not reach the stored comment, as the compare further down
        // expects.
        ui_.RedtPingYu->setPlainText(QStringLiteral("第一次评语'"));
        w_->Cases().SaveCurrentCase();
        QVERIFY(w_->Cases().StoredCase());
        const int id = w_->Cases().CurrentCaseId();
        QCOMPARE(id, 1);
        QCOMPARE(ui_.SbtoSave->text(), QStringLiteral("存旧"));
        QVERIFY(QFile::exists(w_->Cases().CommentFilePath()));
        // The comment file is named after the case name and the cast moment as yyyyMMddhhmm:
        // 2024-05-01 09:30 gives 张三_202405010930.rtf.
        QVERIFY(w_->Cases().CommentFilePath().endsWith(QStringLiteral("Quadrelle_f/张三_202405010930.rtf")));
        QCOMPARE(w_->CaseTree().ShownCount(), 1);
        // The tree line starts with the name padded by blanks, then 公 for the Gregorian calendar,
        // then the date and time.
        QVERIFY(w_->CaseTree().CaseText(id).startsWith(QStringLiteral("张三     公2024-05-01 09:30 ")));
        TRecordData r;
        QVERIFY(ReadInto(*store_, id, r));
        QCOMPARE(r.category, std::string("婚姻"));
        QCOMPARE(QString::fromStdString(r.comment), QStringLiteral("第一次评语"));

        ui_.RedtPingYu->setPlainText(QStringLiteral("改过的评语"));
        ui_.EdtEvent->setText(QStringLiteral("新问题"));
        // Recasting the same moment leaves the stored case in place. Saving then asks the yes/no
        // update question, keeps the id and the case count, and puts the new event text at the end
        // of the tree line.
        CastWith(QStringLiteral("张三"));
        msgs_->answers = {true};
        w_->Cases().SaveCurrentCase();
        const auto* ask = msgs_->Find(QStringLiteral("要修改“张三”这条案例吗？"));
        QVERIFY(ask && ask->question);
        QVERIFY(msgs_->Has(QStringLiteral("已保存编辑后的案例。")));
        QCOMPARE(w_->Cases().CurrentCaseId(), id);
        QCOMPARE(Records(*store_).CountCases().value, 1);
        QVERIFY(ReadInto(*store_, id, r));
        QCOMPARE(QString::fromStdString(r.comment), QStringLiteral("改过的评语"));
        QVERIFY(w_->CaseTree().CaseText(id).endsWith(QStringLiteral("新问题")));
        // A successful save clears the comment's modified flag, so closing afterwards has nothing
        // to ask.
        QVERIFY(!ui_.RedtPingYu->document()->isModified());
    }

    void startUpNoteOnManyCasesGoesToTheStatusBar() {
        QVERIFY(Records(*store_).BeginBatch().Done());
        // 1001 rows go in one batch. The minute cycles through i % 60, so many rows share a
        // moment.
        for (int i = 0; i < 1001; ++i) {
            TRecordData r = Case("张三", 2000, 1, 1, 9, i % 60, "婚姻");
            QVERIFY(Records(*store_).AddCaseInBatch(r).value > 0);
        }
        QVERIFY(Records(*store_).EndBatch().Done());
        ShowWindow();
        // With this many cases at start-up, the count and the hint about showing all cases go to
        // the status bar.
        QCOMPARE(w_->statusBar()->currentMessage(),
                 QStringLiteral("案例总数大致：1001个，可以在树表上按鼠标右键，点击“显示全部课例”"));
        // It was once appended to the comment view and saved with the next
        // case; the prompt is a placeholder, never the comment.
        QCOMPARE(ui_.RedtPingYu->toPlainText(), QString());
        QCOMPARE(ui_.RedtPingYu->placeholderText(), QStringLiteral("输入自己的评语："));
        CastWith(QStringLiteral("李四"));
        w_->Cases().SaveCurrentCase();
        TRecordData r;
        QVERIFY(ReadInto(*store_, w_->Cases().CurrentCaseId(), r));
        // Neither the row nor the comment file holds the prompt, so that a
        // search for 评语 passes over untouched cases, as over those an
        // earlier edition saved with the prompt as their comment.
        QVERIFY(!ReadFileText(QString::fromStdString(CommentFilePath(Records(*store_), r.commentFile)))
                     .contains(QStringLiteral("评语")));
        const int saved = w_->Cases().CurrentCaseId();
        TRecordData prompt = Case("王五", 2000, 1, 1, 9, 0, "婚姻");
        prompt.comment = "输入自己的评语：";
        const int old = Records(*store_).AddCase(prompt).value;
        // The 1001 batch rows match 评语 through the fixture's comment. Neither the case just saved
        // nor the row whose whole comment is the prompt text is among the hits, so hits stays at
        // 1001.
        std::vector<int> hits = command::FindCasesByKeywords(*store_, {"评语"}).value;
        QCOMPARE(hits.size(), size_t(1001));  // the fixture's 自己的评语
        QVERIFY(std::find(hits.begin(), hits.end(), saved) == hits.end());
        QVERIFY(std::find(hits.begin(), hits.end(), old) == hits.end());
        hits = command::FindCasesByKeywords(*store_, {"李四"}).value;
        QCOMPARE(hits, std::vector<int>{saved});
    }

    void aStoredCaseCastAtAnotherMomentAsksBeforeReplacingIt() {
        const QString question = QStringLiteral("要用新的起课时间覆盖原案例吗？");
        // Formats a stored moment as year-month-day hour without zero padding. An unreadable id
        // gives an empty string.
        const auto moment = [this](int id) {
            TRecordData r;
            return ReadInto(*store_, id, r) ? QStringLiteral("%1-%2-%3 %4")
                                                  .arg(r.request.year)
                                                  .arg(r.request.month)
                                                  .arg(r.request.day)
                                                  .arg(r.request.hour)
                                            : QString();
        };
        ShowWindow();
        CastWith(QStringLiteral("张三"));
        w_->Cases().SaveCurrentCase();
        QCOMPARE(w_->Cases().CurrentCaseId(), 1);
        // The same moment cast again updates without the question about
        // the moment; saving is the default of the one about the update,
        // so Ctrl+S then Enter saves.
        w_->Panel().BtnPaiClick();
        ui_.RedtPingYu->selectAll();
        ui_.RedtPingYu->insertPlainText(QStringLiteral("新的评语"));
        w_->Cases().SaveCurrentCase();
        QVERIFY(!msgs_->Has(question));
        QCOMPARE(msgs_->buttonsShown.last(),
                 (QStringList{QStringLiteral("保存修改"), QStringLiteral("取消")}));
        TRecordData saved;
        QVERIFY(ReadInto(*store_, 1, saved));
        QCOMPARE(QString::fromStdString(saved.comment), QStringLiteral("新的评语"));

        // Cancel saves nothing.
        w_->Panel().StepAndCast(TStep::NextDay);
        msgs_->picks = {2};
        w_->Cases().SaveCurrentCase();
        const auto* ask = msgs_->Find(question);
        QVERIFY(ask && ask->question);
        QCOMPARE(ask->caption, QStringLiteral("提示"));
        // The buttons say what they do.
        QCOMPARE(msgs_->buttonsShown.last(),
                 (QStringList{QStringLiteral("覆盖原案例"), QStringLiteral("另存为新案例"),
                              QStringLiteral("取消")}));
        QCOMPARE(Records(*store_).CountCases().value, 1);
        QCOMPARE(moment(1), QStringLiteral("2024-5-1 9"));

        // 另存为新案例, the default (Enter), keeps the stored case and saves a new one.
        msgs_->log.clear();
        chosen_ = QStringLiteral("财运");
        w_->Cases().SaveCurrentCase();
        QVERIFY(msgs_->Has(question));
        QCOMPARE(Records(*store_).CountCases().value, 2);
        QCOMPARE(moment(1), QStringLiteral("2024-5-1 9"));
        QCOMPARE(w_->Cases().CurrentCaseId(), 2);
        QCOMPARE(moment(2), QStringLiteral("2024-5-2 9"));
        QCOMPARE(ui_.SbtoSave->text(), QStringLiteral("存旧"));

        // 覆盖原案例 replaces the stored case's moment with no second
        // question; the next save has no question about the moment.
        w_->Panel().StepAndCast(TStep::NextDoubleHour);
        msgs_->log.clear();
        msgs_->picks = {0};
        w_->Cases().SaveCurrentCase();
        QVERIFY(!msgs_->Has(QStringLiteral("要修改“张三”这条案例吗？")));
        QCOMPARE(Records(*store_).CountCases().value, 2);
        QCOMPARE(moment(2), QStringLiteral("2024-5-2 11"));
        msgs_->log.clear();
        w_->Cases().SaveCurrentCase();
        QVERIFY(!msgs_->Has(question));
        QVERIFY(msgs_->Has(QStringLiteral("已保存编辑后的案例。")));
    }

    void newAndCloseAskOnlyWhatWouldBeLost() {
        ShowWindow();
        // An untouched comment: 新建 asks nothing.
        CastWith(QStringLiteral("张三"));
        // With the comment never typed into, 新建 logs no message and clears the cast.
        w_->Cases().NewCase();
        QVERIFY(msgs_->log.isEmpty());
        QVERIFY(!w_->CastShown());

        // A comment of the user's own: one question, saving it the default.
        CastWith(QStringLiteral("李四"));
        ui_.RedtPingYu->selectAll();
        ui_.RedtPingYu->insertPlainText(QStringLiteral("要紧的评语"));
        // Index 2 is 取消, which leaves both the cast and the typed comment on screen.
        msgs_->picks = {2};  // 取消: the comment stays
        w_->Cases().NewCase();
        QCOMPARE(msgs_->log.size(), 1);
        QCOMPARE(msgs_->buttonsShown.last(),
                 (QStringList{QStringLiteral("保存"), QStringLiteral("不保存"), QStringLiteral("取消")}));
        QCOMPARE(ui_.RedtPingYu->toPlainText(), QStringLiteral("要紧的评语"));
        QVERIFY(w_->CastShown());
        // Index 1 is 不保存, which drops the comment and stores nothing, so the count stays 0.
        msgs_->picks = {1};  // 不保存
        w_->Cases().NewCase();
        QCOMPARE(ui_.RedtPingYu->toPlainText(), QString());
        QCOMPARE(Records(*store_).CountCases().value, 0);

        // Closing: the same one question, whose default saves.
        CastWith(QStringLiteral("王五"));
        ui_.RedtPingYu->selectAll();
        ui_.RedtPingYu->insertPlainText(QStringLiteral("临走的评语"));
        // No pick is scripted, so the close takes the default, which saves. Exactly one question
        // is asked and one case ends up stored.
        msgs_->log.clear();
        QVERIFY(w_->close());
        QCOMPARE(msgs_->log.size(), 1);
        QCOMPARE(msgs_->log[0].text, QStringLiteral("当前评语文本已改变，要保存吗？"));
        QCOMPARE(Records(*store_).CountCases().value, 1);
        TRecordData r;
        QVERIFY(ReadInto(*store_, 1, r));
        QCOMPARE(QString::fromStdString(r.comment), QStringLiteral("临走的评语"));

        // Nothing to lose: closing asks nothing.
        ShowWindow();
        CastWith(QStringLiteral("赵六"));
        msgs_->log.clear();
        QVERIFY(w_->close());
        QVERIFY(msgs_->log.isEmpty());
    }

    void savingOverARowThatChangedOrWent() {
        ShowWindow();
        CastWith(QStringLiteral("张三"));
        w_->Cases().SaveCurrentCase();
        const int id = w_->Cases().CurrentCaseId();
        // The category editor moves the case on screen into 财运.
        TRecordData r;
        QVERIFY(ReadInto(*store_, id, r));
        r.category = "财运";
        QVERIFY(Records(*store_).UpdateCase(id, r).Done());
        ui_.RedtPingYu->setPlainText(QStringLiteral("改过"));
        msgs_->answers = {true};
        w_->Cases().SaveCurrentCase();
        QVERIFY(ReadInto(*store_, id, r));
        QCOMPARE(r.category, std::string("财运"));
        QCOMPARE(QString::fromStdString(r.comment), QStringLiteral("改过"));

        // Then it deletes the case: the next save adds it anew instead of
        // updating nothing.
        QVERIFY(Records(*store_).DeleteCase(id).Done());
        ui_.RedtPingYu->setPlainText(QStringLiteral("还在"));
        chosen_ = QStringLiteral("求职");
        const int asked = int(msgs_->log.size());
        w_->Cases().SaveCurrentCase();
        QCOMPARE(int(msgs_->log.size()), asked);  // no update question
        QVERIFY(w_->Cases().StoredCase());
        QVERIFY(w_->Cases().CurrentCaseId() != id);
        QCOMPARE(Records(*store_).CountCases().value, 1);
        QVERIFY(ReadInto(*store_, w_->Cases().CurrentCaseId(), r));
        QCOMPARE(r.category, std::string("求职"));
        QCOMPARE(QString::fromStdString(r.comment), QStringLiteral("还在"));
        QVERIFY(QFile::exists(w_->Cases().CommentFilePath()));
        QVERIFY(!w_->CaseTree().CaseText(w_->Cases().CurrentCaseId()).isEmpty());
    }

    // The row and its comment file, both or neither: a row without its
    // file would hand the name to the next case of the same minute.
    void aNewSaveWithoutItsCommentFileSavesNothing() {
        ShowWindow();
        QDir(folder_ + "Quadrelle_f").removeRecursively();
        // A plain file now occupies the comment folder's name, so the comment file cannot be
        // created.
        WriteFileText(folder_ + "Quadrelle_f", "not a folder");  // no comment file can be written
        CastWith(QStringLiteral("张三"));
        ui_.RedtPingYu->setPlainText(QStringLiteral("评语"));
        // Marking the document modified ensures a close would still offer to save it once the
        // failed save returns.
        ui_.RedtPingYu->document()->setModified(true);
        w_->Cases().SaveCurrentCase();
        QVERIFY(!w_->Cases().StoredCase());
        QCOMPARE(Records(*store_).CountCases().value, 0);
        QCOMPARE(w_->CaseTree().ShownCount(), 0);
        // The failed save leaves no row, no tree line and no stored case on screen, only an error
        // message.
        QCOMPARE(msgs_->log.last().caption, QStringLiteral("错误"));
        // Closing will still offer to save the formatted comment.
        QVERIFY(ui_.RedtPingYu->document()->isModified());
    }

    void reopeningCastsAgainWithTheFormattedComment() {
        ShowWindow();
        CastWith(QStringLiteral("李四"));
        ui_.CboDiFen->setCurrentIndex(11);  // earth 亥, stored as 0
        w_->Panel().BtnPaiClick();
        ui_.RedtPingYu->setPlainText(QStringLiteral("普通粗体"));
        // Characters 2 and 3, 粗体, are made bold so the reopened comment can be checked for
        // formatting kept in the comment file.
        QTextCursor c(ui_.RedtPingYu->document());
        c.setPosition(2);
        c.setPosition(4, QTextCursor::KeepAnchor);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        c.mergeCharFormat(bold);
        w_->Cases().SaveCurrentCase();
        const int id = w_->Cases().CurrentCaseId();

        // The comment ends in red large italics, and typing would go on so.
        QTextCharFormat loud;
        loud.setForeground(Qt::red);
        loud.setFontItalic(true);
        loud.setFontPointSize(28);
        c.movePosition(QTextCursor::End);
        c.movePosition(QTextCursor::Start, QTextCursor::KeepAnchor);
        c.mergeCharFormat(loud);
        ui_.RedtPingYu->mergeCurrentCharFormat(loud);

        // The yes answer covers the question NewCase asks now that the comment has been
        // reformatted.
        msgs_->answers = {true};
        w_->Cases().NewCase();
        QVERIFY(!w_->Cases().StoredCase() && !w_->CastShown());
        QCOMPARE(ui_.RedtPingYu->toPlainText(), QString());
        QCOMPARE(ui_.RedtPingYu->placeholderText(), QStringLiteral("输入自己的评语："));
        // A new case's prompt is in the view's own font again.
        for (const QTextCharFormat& f :
             {QTextCursor(ui_.RedtPingYu->document()).charFormat(), ui_.RedtPingYu->currentCharFormat()}) {
            QVERIFY(!f.fontItalic());
            QVERIFY(!f.hasProperty(QTextFormat::ForegroundBrush));
            QVERIFY(!f.hasProperty(QTextFormat::FontPointSize));
        }
        // Name and earth index are changed on the panel, so reopening has to restore them from the
        // stored case.
        ui_.EdtName->setText(QStringLiteral("别人"));
        ui_.CboDiFen->setCurrentIndex(0);

        Select(id);
        w_->Cases().OpenSelectedCase();
        QVERIFY(w_->CastShown() && w_->Cases().StoredCase());
        QCOMPARE(w_->Cases().CurrentCaseId(), id);
        QCOMPARE(ui_.EdtName->text(), QStringLiteral("李四"));
        QCOMPARE(ui_.CboDiFen->currentIndex(), 11);
        QVERIFY(!ui_.RedtVelmark->toPlainText().isEmpty());
        QCOMPARE(ui_.SbtoSave->text(), QStringLiteral("存旧"));
        QCOMPARE(ui_.RedtPingYu->toPlainText().trimmed(), QStringLiteral("普通粗体"));
        // A cursor's charFormat is that of the character before its position. Position 1 checks 普,
        // which is not bold, and position 3 checks 粗, which is bold.
        QTextCursor r(ui_.RedtPingYu->document());
        r.setPosition(1);
        QVERIFY(r.charFormat().fontWeight() < QFont::Bold);
        r.setPosition(3);
        QCOMPARE(r.charFormat().fontWeight(), int(QFont::Bold));

        // Without its comment file the stored plain comment is shown; so it
        // is when the name holds no regular file: a FIFO would block the
        // window forever, a link would show a file from outside.
        const QString file = w_->Cases().CommentFilePath();
        // With the comment file removed, reopening falls back to the plain comment stored in the
        // row.
        QVERIFY(QFile::remove(file));
        w_->Cases().OpenSelectedCase();
        QCOMPARE(ui_.RedtPingYu->toPlainText(), QStringLiteral("普通粗体"));
#ifndef Q_OS_WIN
        // A FIFO now takes the comment file's name. Reopening must still return and show the
        // stored plain comment.
        QCOMPARE(QProcess::execute(QStringLiteral("mkfifo"), {file}), 0);
        w_->Cases().OpenSelectedCase();
        QCOMPARE(ui_.RedtPingYu->toPlainText(), QStringLiteral("普通粗体"));
        QVERIFY(QFile::remove(file));
        // A symbolic link now takes the file's name, pointing at an RTF outside the app folder.
        // Its text must not appear.
        const QString outside = dir_.path() + QStringLiteral("/outside.rtf");
        WriteFileText(outside, "{\\rtf1 outside}");
        QVERIFY(QFile::link(outside, file));
        w_->Cases().OpenSelectedCase();
        QCOMPARE(ui_.RedtPingYu->toPlainText(), QStringLiteral("普通粗体"));
#endif
    }

    void aCaseReopensUnderTheSettingsItWasSavedWith() {
        const std::string ini = (folder_ + "dat/set.ini").toStdString();
        // Each call opens set.ini and writes the four keys in the set section, so it is called
        // before the cast that should see them.
        auto settings = [&](int idate, int yj, int gui, int wang) {
            CIniFile f(ini);
            f.WriteInteger("set", "idate", idate);
            f.WriteInteger("set", "iYueJiang", yj);
            f.WriteInteger("set", "iGui", gui);
            f.WriteInteger("set", "iWang", wang);
        };
        // A row of the original program: its tag column holds one blank.
        TRecordData old = Case("旧案", 2025, 2, 3, 21, 5, "婚姻");
        const int oldId = Records(*store_).AddCase(old).value;
        QVERIFY(oldId > 0);
        settings(0, 1, 0, 0);
        ShowWindow();
        // Mainland summer time: clock time 21:05 was 20:05 on the UTC+8 clock.
        w_->Panel().SetPanelMoment(1988, 7, 1, 21, 5);
        ui_.EdtName->setText(QStringLiteral("张三"));
        w_->Panel().BtnPaiClick();
        QVERIFY(w_->CastShown());
        // The saved chart text is kept so the reopened case can be compared with it after the
        // settings change.
        const QString saved = ui_.RedtVelmark->toPlainText();
        w_->Cases().SaveCurrentCase();
        const int id = w_->Cases().CurrentCaseId();
        TRecordData row;
        QVERIFY(ReadInto(*store_, id, row));
        // The row records a version tag, the four settings, the time zone and the local clock
        // moment. The request keeps the hour on the UTC+8 clock: 21:05 summer time is stored as
        // hour 20.
        QCOMPARE(QString::fromStdString(row.castSettings),
                 QStringLiteral("v1 idate=0 yj=1 gui=0 wang=0 tz=Asia/Shanghai local=1988-07-01T21:05"));
        QCOMPARE(row.request.hour, int16_t(20));
        QVERIFY(saved.contains(QStringLiteral("21时5分(北京时间 夏令时)")));

        // Every setting changes: a new cast shows another chart, the saved
        // case its own, and the status bar says why.
        settings(1, 0, 1, 1);
        w_->Panel().BtnPaiClick();
        const QString today = ui_.RedtVelmark->toPlainText();
        QVERIFY(today != saved);
        Select(id);
        w_->Cases().OpenSelectedCase();
        QCOMPARE(ui_.RedtVelmark->toPlainText(), saved);
        QCOMPARE(ui_.CboH->currentIndex(), 21);  // the panel shows the clock time
        QVERIFY(w_->statusBar()->currentMessage().contains(QStringLiteral("保存时的排盘设置")));
        // The next cast from the panel is a cast of today.
        w_->Panel().BtnPaiClick();
        QCOMPARE(ui_.RedtVelmark->toPlainText(), today);

        // The old row is cast as before: under today's settings, unremarked.
        w_->statusBar()->clearMessage();
        Select(oldId);
        w_->Cases().OpenSelectedCase();
        QVERIFY(w_->CastShown());
        QVERIFY(ui_.RedtVelmark->toPlainText().contains(QStringLiteral("真太阳时")));
        QVERIFY(w_->statusBar()->currentMessage().isEmpty());
        QVERIFY(ReadInto(*store_, oldId, row));
        QCOMPARE(QString::fromStdString(row.castSettings), QStringLiteral(" "));
    }

    // A case cast in Vancouver reopens there: the country and the city in
    // the boxes, the clock time there in the panel, the same chart.
    void aCaseCastAbroadReopensAtItsPlace() {
        ShowWindow();
        // The place box is found by object name. Typing a city there sets the country and the city
        // for the cast.
        auto* box = w_->findChild<QLineEdit*>(QStringLiteral("EdtPlace"));
        box->setText(QStringLiteral("温哥华"));
        w_->Panel().SetPanelMoment(2024, 6, 15, 10, 30);
        ui_.EdtName->setText(QStringLiteral("李四"));
        w_->Panel().BtnPaiClick();
        QVERIFY(w_->CastShown());
        const QString chart = ui_.RedtVelmark->toPlainText();
        w_->Cases().SaveCurrentCase();
        const int id = w_->Cases().CurrentCaseId();
        TRecordData row;
        QVERIFY(ReadInto(*store_, id, row));
        // The place is stored as country followed by city. The province field holds the country's
        // index in the province box.
        QCOMPARE(ReadGbkField(row.request.place), std::string("加拿大温哥华"));
        QCOMPARE(row.request.province, int16_t(ui_.CboProv->findText(QStringLiteral("加拿大"))));

        // Panel place and moment are moved elsewhere, so the reopen has to restore both from the
        // stored case.
        w_->Panel().SelectPlace(ProvinceIndex("北京市"), 0);
        w_->Panel().SetPanelMoment(2004, 1, 1, 0, 0);
        Select(id);
        w_->Cases().OpenSelectedCase();
        QCOMPARE(ui_.CboProv->currentText(), QStringLiteral("加拿大"));
        QCOMPARE(ui_.CboCity->currentText(), QStringLiteral("温哥华"));
        // The day box is zero-based, hence the + 1. The hour box shows Vancouver's clock hour, 10.
        QCOMPARE(ui_.CboD->currentIndex() + 1, 15);
        QCOMPARE(ui_.CboH->currentIndex(), 10);
        QCOMPARE(ui_.RedtVelmark->toPlainText(), chart);
        // Cast again from the panel: the same moment, in Vancouver's zone.
        w_->Panel().BtnPaiClick();
        QCOMPARE(ui_.RedtVelmark->toPlainText(), chart);
    }

    void deleteAsksWithNoAsDefaultAndRemovesNodeAndFile() {
        ShowWindow();
        CastWith(QStringLiteral("王五"));
        w_->Cases().SaveCurrentCase();
        const int first = w_->Cases().CurrentCaseId();
        const QString firstFile = w_->Cases().CommentFilePath();
        w_->Cases().NewCase();
        CastWith(QStringLiteral("赵六"));
        w_->Cases().SaveCurrentCase();
        QCOMPARE(w_->CaseTree().ShownCount(), 2);

        // With nothing selected, delete only asks the user to choose a case.
        ui_.Tree->clearSelection();
        w_->Cases().DeleteSelectedCase();
        QVERIFY(msgs_->Has(QStringLiteral("请先选择一个案例！")));

        Select(first);
        // No answer is scripted, so the question's default, No, applies. The tree line and the
        // comment file both survive.
        w_->Cases().DeleteSelectedCase();  // unanswered: No
        const auto* ask = msgs_->Find(QStringLiteral("确定要删除“王五”这个案例吗？"));
        QVERIFY(ask && ask->question);
        QCOMPARE(ask->caption, QStringLiteral("注意"));
        QVERIFY(!w_->CaseTree().CaseText(first).isEmpty());
        QVERIFY(QFile::exists(firstFile));

        // Yes removes the tree line, the row and the comment file. The count shown as the last
        // entry of the tree's context menu drops to 1.
        msgs_->answers = {true};
        w_->Cases().DeleteSelectedCase();
        QVERIFY(w_->CaseTree().CaseText(first).isEmpty());
        QVERIFY(!QFile::exists(firstFile));
        TRecordData r;
        QVERIFY(!ReadInto(*store_, first, r));
        QCOMPARE(w_->CaseTree().ShownCount(), 1);
        QCOMPARE(ui_.PopGuaLi->actions().last()->text(), QStringLiteral("【 1 条案例】"));

        // The case on screen: a second question, then the chart goes.
        Select(w_->Cases().CurrentCaseId());
        msgs_->answers = {true, true};
        w_->Cases().DeleteSelectedCase();
        QVERIFY(msgs_->Has(QStringLiteral("确定要删除当前正在查看的案例吗？")));
        QVERIFY(!w_->CastShown());
        QCOMPARE(ui_.Tree->model()->rowCount(), 0);
        w_->Cases().SaveCurrentCase();
        QCOMPARE(msgs_->log.last().text, QStringLiteral("请先排一个正确的盘后再保存"));
    }

    void treeOnItsOwnFollowsTheCaseCommands() {
        for (TRecordData r :
             {Case("李四", 2020, 1, 1, 10, 0, "婚姻"), Case("王五", 2021, 1, 1, 10, 0, "Money"),
              Case("赵六", 2022, 1, 1, 10, 0, "Money")})
            QVERIFY(Records(*store_).AddCase(r).value > 0);
        // The tree runs with only the store, no window, to test its own bookkeeping of nodes and
        // ids.
        TCaseTree tree(store_.get());
        const QAbstractItemModel* nodes = Find<QTreeView>(tree, "Tree")->model();
        tree.SetOrder(kShowClassified, kSortNone);
        // Only ids 1 and 2 are built, so case 3 stays out of the tree until AddCase adds it.
        tree.BuildTree({1, 2});
        QCOMPARE(tree.ShownCount(), 2);
        // A newly saved case joins its category node whatever the letter case.
        tree.AddCase(3, QStringLiteral("新案"), 1, QStringLiteral("MONEY"));
        QCOMPARE(tree.ShownCount(), 3);
        QCOMPARE(nodes->rowCount(), 2);
        QCOMPARE(tree.ShownIds(), (std::vector<int>{1, 2, 3}));
        // Updating an id that is not shown returns false and leaves the tree as it is.
        QVERIFY(!tree.UpdateCase(42, QStringLiteral("无"), 0));
        QVERIFY(tree.UpdateCase(3, QStringLiteral("改过"), 0));
        QVERIFY(tree.SelectCase(3));
        QCOMPARE(tree.SelectedCaseText(), QStringLiteral("改过"));
        // The case's own category, Money, is absent from the list passed in, so both names are
        // offered as targets.
        QCOMPARE(tree.MoveTargets({QStringLiteral("婚姻"), QStringLiteral("财运")}, QStringLiteral("Money")),
                 (QStringList{QStringLiteral("婚姻"), QStringLiteral("财运")}));
        // In the classified style, ShownIds follows node order. Moving case 3 under 婚姻 therefore
        // gives 1, 3, 2.
        tree.MoveSelectedCase(QStringLiteral("婚姻"));
        QCOMPARE(tree.ShownIds(), (std::vector<int>{1, 3, 2}));
        QCOMPARE(tree.ShownCount(), 3);
        // A list's case moves in the store; its line stays where it is.
        QVERIFY(tree.SetDisplay(kShowList, kSortNone));
        QVERIFY(tree.SelectCase(3));
        QCOMPARE(tree.MovableCaseId(), 3);
        QCOMPARE(tree.MoveTargets({QStringLiteral("婚姻"), QStringLiteral("财运")}, QStringLiteral("婚姻")),
                 QStringList{QStringLiteral("财运")});
        const std::vector<int> before = tree.ShownIds();
        tree.MoveSelectedCase(QStringLiteral("财运"));
        QCOMPARE(tree.ShownIds(), before);
    }

    void surnameKeys() {
        // Expected keys are fixed values: a two-character name, single characters, a Latin name
        // and one with a leading blank. An empty name gives 0.
        const ImCode im;
        QCOMPARE(SurnameKey("张三", im), 90024);
        QCOMPARE(SurnameKey("李", im), 76004);
        QCOMPARE(SurnameKey("刘", im), 76249);
        QCOMPARE(SurnameKey("abc", im), 97000);
        QCOMPARE(SurnameKey(" x", im), 32000);
        QCOMPARE(SurnameKey("", im), 0);
    }

    void sortOrdersAndDisplayStyles() {
        // ids 1..5: 李四, 刘五 and 李二 cast at the same minute.
        for (TRecordData r : {Case("李四", 2020, 1, 1, 10, 0, "婚姻"),
                              Case("刘五", 2020, 1, 1, 10, 0, "婚姻"), Case("张三", 2021, 5, 1, 8, 0, "财运"),
                              Case("a", 2019, 3, 1, 0, 0, "其他"), Case("李二", 2020, 1, 1, 10, 0, "婚姻")})
            QVERIFY(Records(*store_).AddCase(r).value > 0);
        ShowWindow();
        // Every row of the table rebuilds the list with one sort order over ids 1 to 5 and
        // compares names in shown order. Order 0 keeps id order. The others pin the full sequence,
        // including how the three same-minute cases tie.
        const std::vector<int> ids = {1, 2, 3, 4, 5};
        // clang-format off
        const struct {
            int sort;
            QStringList names;
        } table[] = {
            {0, {"李四", "刘五", "张三", "a", "李二"}},
            {1, {"张三", "李四", "李二", "刘五", "a"}},
            {2, {"a", "李四", "李二", "刘五", "张三"}},
            {3, {"李四", "李二", "刘五", "张三", "a"}},
            {4, {"a", "张三", "刘五", "李四", "李二"}},
        };
        // clang-format on
        for (const auto& row : table) {
            w_->CaseTree().SetDisplay(kShowList, row.sort);
            w_->CaseTree().BuildTree(ids);
            QCOMPARE(Names(*w_, w_->CaseTree().ShownIds(), *store_), row.names);
        }
        // The tree's context menu ends with the count of cases shown.
        QCOMPARE(ui_.PopGuaLi->actions().last()->text(), QStringLiteral("【 5 条案例】"));

        // Classified: 求职 holds no case, 其他 is not a stored category.
        w_->CaseTree().SetDisplay(kShowClassified, 0);
        QCOMPARE(w_->CaseTree().CategoryNames(), QStringList({"婚姻", "财运", "其他"}));
        std::vector<int> shown = w_->CaseTree().ShownIds();
        std::sort(shown.begin(), shown.end());
        QCOMPARE(shown, ids);
        w_->CaseTree().SetDisplay(kShowList, 0);
        shown = w_->CaseTree().ShownIds();
        std::sort(shown.begin(), shown.end());
        QCOMPARE(shown, ids);
        QCOMPARE(ui_.Tree->model()->rowCount(), 5);
        // A case of a list moves too: to the stored categories, the empty
        // 求职 among them, but its own.
        Select(3);
        w_->FillMoveMenu();
        QVERIFY(ui_.MnuMoveTo->isEnabled());
        QStringList listed;
        for (QAction* a : ui_.MnuMoveTo->actions()) listed << a->text();
        QCOMPARE(listed, QStringList({"婚姻", "求职"}));
        w_->Cases().MoveSelectedCase(QStringLiteral("求职"));
        TRecordData moved;
        QVERIFY(ReadInto(*store_, 3, moved));
        QCOMPARE(moved.category, std::string("求职"));
        // The list keeps five lines after the move. The case is then moved back to 财运 for the
        // classified checks.
        QCOMPARE(ui_.Tree->model()->rowCount(), 5);  // the list line stays
        w_->Cases().MoveSelectedCase(QStringLiteral("财运"));

        // Moving 张三 from 财运 to 婚姻.
        w_->CaseTree().SetDisplay(kShowClassified, 0);
        // Node 1 is the 财运 category node. A category node has nothing to move, so the menu is
        // empty.
        SelectNode(1);
        w_->FillMoveMenu();
        QVERIFY(ui_.MnuMoveTo->actions().isEmpty());
        Select(3);
        w_->FillMoveMenu();
        QStringList offered;
        for (QAction* a : ui_.MnuMoveTo->actions()) offered << a->text();
        // Empty categories are offered too.
        QCOMPARE(offered, QStringList({"婚姻", "其他", "求职"}));
        w_->Cases().MoveSelectedCase(QStringLiteral("婚姻"));
        TRecordData r;
        QVERIFY(ReadInto(*store_, 3, r));
        QCOMPARE(r.category, std::string("婚姻"));
        const QAbstractItemModel* m = ui_.Tree->model();
        const QModelIndex marriage = m->index(0, 0);
        // The moved case becomes the last child of 婚姻, and the 财运 node stays in the tree with no
        // children.
        QCOMPARE(m->index(m->rowCount(marriage) - 1, 0, marriage).data(TCaseTreeModel::kCaseIdRole).toInt(),
                 3);
        QCOMPARE(m->rowCount(m->index(1, 0)), 0);
    }

    void fullLoadingRefusesEverythingUntilTheTreeIsComplete() {
        QVERIFY(Records(*store_).BeginBatch().Done());
        // 300 rows across two names, two categories and varied moments, enough that the full load
        // is still running when the commands below are sent.
        for (int i = 0; i < 300; ++i) {
            TRecordData r = Case(i % 2 ? "李四" : "张三", 2000 + i % 50, 1 + i % 12, 1 + i % 28, i % 24,
                                 i % 60, i % 3 ? "婚姻" : "财运");
            QVERIFY(Records(*store_).AddCaseInBatch(r).value > 0);
        }
        QVERIFY(Records(*store_).EndBatch().Done());
        ShowWindow();
        w_->CaseTree().SetDisplay(kShowClassified, 1);
        // An empty id list leaves the tree with nothing shown before the full load starts.
        w_->CaseTree().BuildTree({});
        QCOMPARE(w_->CaseTree().ShownCount(), 0);

        // The full load runs on its own thread, and Busy holds until the tree is complete.
        w_->CaseTree().ShowAllCasesClick();
        QVERIFY(w_->CaseTree().Busy());
        // Seven commands are issued while Busy. Each is refused with the wait message. The display
        // switch is refused too, so the style stays classified.
        w_->Cases().SaveCurrentCase();
        w_->Cases().OpenSelectedCase();
        w_->Cases().DeleteSelectedCase();
        w_->Cases().MoveSelectedCase(QStringLiteral("婚姻"));
        w_->CaseTree().RefreshTree();
        w_->CaseTree().SetDisplay(kShowList, 0);
        w_->CaseTree().ShowAllCasesClick();
        QCOMPARE(BusyRefusals(), 7);
        QCOMPARE(w_->CaseTree().ShowStyle(), kShowClassified);

        // The load gets up to 30 seconds. Then all 300 cases are shown under the two category
        // nodes.
        QTRY_VERIFY_WITH_TIMEOUT(!w_->CaseTree().Busy(), 30000);
        QCOMPARE(w_->CaseTree().ShownCount(), 300);
        QCOMPARE(int(w_->CaseTree().ShownIds().size()), 300);
        QCOMPARE(ui_.Tree->model()->rowCount(), 2);
        // Back to the program's title.
        QCOMPARE(w_->windowTitle(), AppTitle());

        // A close during a loading stops it and leaves nothing running.
        w_->CaseTree().ShowAllCasesClick();
        QVERIFY(w_->CaseTree().Busy());
        // Stopping loses nothing: no question.
        QVERIFY(w_->close());
        QVERIFY(!w_->CaseTree().Busy());
        QVERIFY(!msgs_->Has(QStringLiteral("是否停止显示案例？")));
    }
};

// The test class is declared in this .cpp, so the moc output must be included here for Q_OBJECT.
QTEST_MAIN(TCasesTest)
#include "tst_cases.moc"
