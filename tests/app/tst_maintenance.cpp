// SPDX-License-Identifier: GPL-3.0-or-later
// The File menu's case file maintenance dialogues and the category dialogs,
// with scripted answers to every question, folder choice and input prompt.
#include <sqlite3.h>
#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSemaphore>
#include <QTextEdit>
#include <QThread>
#include <QToolButton>
#include <QtTest>
#include <atomic>
#include <ctime>
#include <mutex>
#include <optional>

#include "app/frmeditclass.h"
#include "app/frmfenlei.h"
#include "app/frmmain.h"
#include "app/maintenance.h"
#include "app/storework.h"
#include "app_fixture.h"
#include "base/encoding.h"
#include "base/inifile.h"
#include "store/backup.h"
#include "store/comment_names.h"
#include "store/record_base.h"
#include "store/store_records.h"

using namespace qd;
using namespace qdtest;

namespace {

// Builds one case with a fixed request moment of 2006-03-07 09:mm, where only the minute varies by
// caller. The name goes into the request as GBK. The comment file name joins name and minute, so
// ("张三", "求财", 0) gets commentFile "张三_0" and comment "评语张三".
TRecordData Case(const std::string& name, const std::string& category, int minute = 5) {
    TRecordData r = MakeRecordData();
    r.request.filled = 1;
    WriteGbkField(r.request.name, name);
    r.request.year = 2006;
    r.request.month = 3;
    r.request.day = 7;
    r.request.hour = 9;
    // Callers pass small minutes (a running index, i % 60, or values such as 7 and 30), so the
    // narrowing to int16_t keeps each value.
    r.request.minute = static_cast<int16_t>(minute);
    WriteGbkField(r.request.question, "问事");
    r.category = category;
    r.comment = "评语" + name;
    r.commentFile = name + "_" + std::to_string(minute);
    return r;
}

using TCases = std::vector<std::pair<std::string, std::string>>;

// A store in a scratch application folder with cases of the given categories.
struct TStoreSetup {
    // The order matters. The comment folder exists before the database opens. Every case is added
    // before the comment files are rebuilt, so each case has its file on disk before a command
    // such as backup looks for it. The TMaintenance is built last, once view, store and busy
    // exist.
    explicit TStoreSetup(const TCases& cases) {
        home = NewAppFolder(dir, false);
        // Cases keep their comments as .rtf files under this folder; later tests delete them, or
        // expect them to be gone, to check commands that depend on them.
        QDir().mkpath(home + "Quadrelle_f");
        Records(store).OpenDatabase((home + "dat/Quadrelle.db").toStdString(), home.toStdString());
        int k = 0;
        for (const auto& [name, cat] : cases) {
            // k++ gives the first case minute 0, the second minute 1, and so on, so two cases of
            // one setup never share a comment file name.
            TRecordData r = Case(name, cat, k++);
            Records(store).AddCase(r);
        }
        Records(store).RebuildCommentFiles();
        // m holds the addresses of view, store and busy. It is declared after them, so it is
        // destroyed before them and never outlives what it points at.
        m = TMaintenance{&view, &store, &busy, nullptr, {}};
        // This text stands for the user's own comment, which the tests expect every command to
        // leave in the view when it ends.
        view.setPlainText(QStringLiteral("我的评语"));
    }
    // Reads the count from the open store, so it reflects adds and restores made through s.store.
    int Cases() { return Records(store).CountCases().value; }
    QString Db() const { return home + "dat/Quadrelle.db"; }

    // Declared first, so it is destroyed last, after the store and the view are gone; the scratch
    // folder outlives everything kept in it.
    QTemporaryDir dir;
    QString home;
    TCaseStore store;
    QTextEdit view;
    TBusyMark busy;
    TMaintenance m;
};

// Holds the store work of a command where `when` says (at its start, or at
// a progress text) and meanwhile runs `during` on the GUI thread, as a
// click in the window would. Where a command does its work on the GUI
// thread instead, `during` runs right there: what events let in at that
// point would do.
class THeldWork {
public:
    using TWhen = std::function<bool(const std::string& progress)>;
    // The hook is installed for exactly the life of this object. The destructor clears it, so
    // later tests see no held work.
    explicit THeldWork(std::function<void()> during, TWhen when = {})
        : during_(std::move(during)), when_(std::move(when)) {
        SetStoreWorkHook([this](const std::string& progress) { Reached(progress); });
    }
    ~THeldWork() { SetStoreWorkHook(nullptr); }
    bool Held() const { return held_; }

private:
    // The plain load of held_ is a quick exit. when_ filters progress texts, and an empty when_
    // takes the first call, including the start call with an empty text. exchange(true) lets only
    // one caller through even if two threads race. On the GUI thread, during_ runs in place. On a
    // worker thread, during_ is posted to the GUI thread, and the worker blocks until it has run,
    // so the store work stays paused while the clicks happen.
    void Reached(const std::string& progress) {
        if (held_ || (when_ && !when_(progress)) || held_.exchange(true)) return;
        if (QThread::currentThread() == qApp->thread()) {
            during_();
            return;
        }
        // go lives on this thread's stack. acquire returns only after the posted lambda's release,
        // so the lambda never outlives it.
        QSemaphore go;
        QMetaObject::invokeMethod(
            qApp,
            [this, &go] {
                during_();
                go.release();
            },
            Qt::QueuedConnection);
        // The GUI thread must be running an event loop, such as a modal progress dialog or
        // processEvents, or the queued call never runs and this wait does not end.
        go.acquire();
    }

    std::function<void()> during_;
    TWhen when_;
    // Atomic because Reached may run on the store's worker thread while Held() is read on the GUI
    // thread.
    std::atomic<bool> held_{false};
};

// Every progress text of the store work, in order.
class TProgressTexts {
public:
    // Records every non-empty progress text in arrival order. The mutex guards the list because
    // the hook can fire on a worker thread while Texts() is called from the test.
    TProgressTexts() {
        SetStoreWorkHook([this](const std::string& t) {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!t.empty()) texts_ << QString::fromStdString(t);
        });
    }
    ~TProgressTexts() { SetStoreWorkHook(nullptr); }
    // Returns a copy taken under the lock, so the caller can use it while more texts arrive.
    QStringList Texts() {
        std::lock_guard<std::mutex> lock(mutex_);
        return texts_;
    }

private:
    std::mutex mutex_;
    QStringList texts_;
};

// Counts how many messages carried the store's "busy" refusal, one per command refused while store
// work runs. The parameterized test expects exactly 5.
int BusyRefusals(const TScriptedMessenger& msgs) {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const auto& x : msgs.log) n += x.text == QString::fromUtf8(StoreText(TStoreText::LoadingBusy));
    return n;
}

// Makes the database refuse the statements `when` names, as a full disk or
// a locked file would.
bool Refuse(const QString& path, const char* when) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) return false;
    const std::string sql =
        std::string("create trigger refuse ") + when + " begin select raise(abort, 'refused'); end;";
    // The connection is closed whether or not the trigger was created; only the exec result
    // decides the return value.
    const bool ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// A case database at `path` with `n` cases 李0, 李1, … of 婚姻.
bool MakeDatabase(const QString& path, const QString& home, int n) {
    // Adds all n cases inside one batch, with case i at minute i, so MakeDatabase(path, home, 30)
    // gives 李0…李29 at minutes 0…29. Any step that is not Done makes it return false.
    TCaseStore o;
    if (Records(o).OpenDatabase(path.toStdString(), home.toStdString()).status != qd::TCommandStatus::Done ||
        !Records(o).BeginBatch().Done())
        return false;
    for (int i = 0; i < n; ++i) {
        TRecordData r = Case("李" + std::to_string(i), "婚姻", i);
        if (!Records(o).AddCaseInBatch(r).Done()) return false;
    }
    return Records(o).EndBatch().Done();
}

// Gives the whole message log as texts in order, so a test can compare it to the exact list of
// messages it expects.
QStringList Texts(const TScriptedMessenger& msgs) {
    QStringList out;
    for (const auto& x : msgs.log) out << x.text;
    return out;
}

}  // namespace

// Each slot builds its own scratch folder and store and scripts the answers it needs. Messenger
// and shell objects are created per slot, so no scripted answer carries over between tests.
class TMaintenanceTest : public QObject {
    Q_OBJECT
private slots:
    // The round trip is proven by counts. The backup is taken at 2 cases, a third case is added,
    // and after the restore a fresh store opened on the same path counts 2 again, so the restore
    // replaced the database rather than merging into it.
    void backupThenRestoreRoundTrip() {
        TStoreSetup s(TCases{{"张三", "求财"}, {"李四", "婚姻"}});
        TScriptedMessenger msgs;
        TScriptedShell shell;
        QTemporaryDir out;
        shell.folders = {out.path()};
        QVERIFY(BackupCommand(s.m));
        QCOMPARE(shell.captions.last(), QStringLiteral("请选择备份位置："));
        // The target folder starts empty, so exactly one new folder means the backup made a single
        // dated folder there.
        const QStringList made = QDir(out.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(made.size(), 1);
        QVERIFY(made[0].startsWith(QStringLiteral("澜川霁岚术_备份_")));
        const QString backup = out.path() + '/' + made[0] + '/';
        QVERIFY(QFileInfo::exists(backup + "Quadrelle.db"));
        QVERIFY(QFileInfo::exists(backup + "Quadrelle_f/save.txt"));
        QVERIFY(msgs.log.last().text.startsWith(QStringLiteral("成功备份，已保存到")));
        QVERIFY(msgs.log.last().text.endsWith(QStringLiteral("目录下")));

        // Minute 30 differs from the setup's minutes 0 and 1, so the extra case is a separate
        // third case.
        TRecordData extra = Case("王五", "求财", 30);
        Records(s.store).AddCase(extra);
        QCOMPARE(s.Cases(), 3);

        // No to the question, then a folder without a database: nothing changes.
        shell.folders = {out.path()};
        QVERIFY(!RestoreCommand(s.m));
        QCOMPARE(msgs.log.last().caption, QStringLiteral("注意了"));
        QCOMPARE(msgs.log.last().icon, TMsgIcon::Warning);
        QVERIFY(msgs.log.last().question);
        msgs.answers = {true};
        QVERIFY(!RestoreCommand(s.m));
        QCOMPARE(msgs.log.last().text, QStringLiteral("没有要还原的的db数据文件！"));
        QCOMPARE(s.Cases(), 3);

        msgs.answers = {true};
        shell.folders = {out.path() + '/' + made[0]};
        // The folder chosen this time is the backup folder itself, the one holding Quadrelle.db,
        // unlike the parent folder chosen above.
        QVERIFY(RestoreCommand(s.m));
        QCOMPARE(shell.captions.last(), QStringLiteral("请选择要还原的数据位置："));
        // The data it replaced is kept, and the message says where.
        const QString told =
            SafetyCopyToldIn(msgs.log.last().text, QStringLiteral("成功还原，请重新打开软件！"), s.home);
        QVERIFY2(told.isEmpty(), qPrintable(told));
        // A restore ends the program once, since the window's open store no longer matches the
        // file.
        QCOMPARE(shell.ended, 1);
        TCaseStore again;
        QCOMPARE(Records(again).OpenDatabase(s.Db().toStdString(), s.home.toStdString()).status,
                 qd::TCommandStatus::Done);
        QCOMPARE(Records(again).CountCases().value, 2);
    }

    // Folder memory lives in the ini's "folders" section. Each key remembers the last folder
    // chosen for one kind of dialog, and the matching dialog starts there the next time.
    void dialogsStartWhereTheLastOfTheirKindWasChosen() {
        TStoreSetup s(TCases{{"张三", "求财"}});
        TScriptedMessenger msgs;
        TScriptedShell shell;
        CIniFile ini((s.home + "dat/qdlinit.ini").toStdString());
        SetFolderMemory(&ini);
        const auto kept = [&ini](const char* key) {
            return QString::fromStdString(ini.ReadString("folders", key, ""));
        };
        QTemporaryDir backups, exports;

        // Backups: the folder chosen for them, also after restoring one.
        shell.folders = {backups.path()};
        QVERIFY(BackupCommand(s.m));
        // Nothing has been remembered yet, so the first backup dialog starts with no folder.
        QCOMPARE(shell.starts.last(), QString());
        QCOMPARE(kept("backup"), backups.path());
        const QString made = QDir(backups.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).value(0);
        msgs.answers = {true};
        shell.folders = {backups.path() + '/' + made};
        QVERIFY(RestoreCommand(s.m));
        QCOMPARE(shell.starts.last(), backups.path());
        // The restore chose a subfolder of backups, yet the kept "backup" folder is still the
        // parent. Restoring does not move where the next backup dialog opens.
        QCOMPARE(kept("backup"), backups.path());

        // Case databases: where the export went, the import starts.
        shell.folders = {exports.path()};
        QVERIFY(ExportChosen(s.m, {QStringLiteral("求财")}, true));
        QCOMPARE(kept("db"), exports.path());
        // No file is scripted, so the file dialog is cancelled and the import returns false; the
        // start folder is still recorded by then.
        shell.files = {};
        QVERIFY(!ImportCommand(s.m));
        QCOMPARE(shell.starts.last(), exports.path());

        // A folder gone since starts the dialog where it would start anyway;
        // a name the GBK file cannot hold is not kept.
        QVERIFY(QDir(exports.path()).removeRecursively());
        QVERIFY(!ImportCommand(s.m));
        QCOMPARE(shell.starts.last(), QString());
        // The emoji has no GBK form, so the ini, a GBK file, gets no "text" key at all.
        RememberFolder(TFileKind::ViewText, QStringLiteral("/tmp/文件夹😀"));
        QVERIFY(!ini.KeyExists("folders", "text"));
        SetFolderMemory(nullptr);
        // With memory detached, a dialog has no remembered folder and starts empty.
        QCOMPARE(LastFolder(TFileKind::Backup), QString());
    }

    // Removing every comment file makes the backup fail. The log holds exactly the one "comment
    // file not found" message and no success text.
    void backupFailureIsNotReportedAsSuccess() {
        TStoreSetup s(TCases{{"张三", "求财"}});
        for (const QString& f : QDir(s.home + "Quadrelle_f").entryList({"*.rtf"}))
            QFile::remove(s.home + "Quadrelle_f/" + f);
        TScriptedMessenger msgs;
        TScriptedShell shell;
        QTemporaryDir out;
        shell.folders = {out.path()};
        QVERIFY(!BackupCommand(s.m));
        QCOMPARE(Texts(msgs), QStringList{QStringLiteral("找不到评语文件！")});
    }

    // Delete-all needs a code typed back. A wrong input is refused, leaves the database in place
    // and does not end the program. The second, accepted run removes the database and every
    // comment file and ends the program once.
    void deleteAllNeedsTheCode() {
        TStoreSetup s(TCases{{"张三", "求财"}});
        TScriptedMessenger msgs;
        TScriptedShell shell;
        msgs.answers = {true};
        shell.inputs = {"x"};
        QVERIFY(!DeleteAllCommand(s.m));
        QCOMPARE(msgs.log[0].caption, QStringLiteral("删除所有案例"));
        QVERIFY(
            QRegularExpression(QStringLiteral("^删除码：\\d{4} $")).match(shell.captions.last()).hasMatch());
        // The prompt shows the code too, above the question.
        QCOMPARE(shell.prompts.last(),
                 shell.captions.last().trimmed() + QStringLiteral("\n请输入删除码：      "));
        QCOMPARE(msgs.log.last().text, QStringLiteral("删除码错误，无法删除！"));
        QVERIFY(QFileInfo::exists(s.Db()));
        QCOMPARE(shell.ended, 0);

        msgs.answers = {true};
        shell.inputs = {"<code>"};
        QVERIFY(DeleteAllCommand(s.m));
        const QString told = SafetyCopyToldIn(msgs.log.last().text,
                                              QStringLiteral("成功删除所有记录，请重新打开软件！"), s.home);
        QVERIFY2(told.isEmpty(), qPrintable(told));
        QVERIFY(!QFileInfo::exists(s.Db()));
        QVERIFY(QDir(s.home + "Quadrelle_f").entryList({"*.rtf"}).isEmpty());
        QCOMPARE(shell.ended, 1);
    }

    // A store of one case is refused as too small. The batch then adds 520 cases, 521 in all, and
    // deletes ids 2 to 21, twenty cases, which leaves 501. After compacting, the last id is 501,
    // so the survivors were renumbered 1 to 501 with no gaps.
    void compaction() {
        TStoreSetup s(TCases{{"张三", "求财"}});
        TScriptedMessenger msgs;
        TScriptedShell shell;
        QVERIFY(!CompactCommand(s.m));
        QCOMPARE(Texts(msgs), QStringList{QStringLiteral("案例数据过少，无需整理！")});

        Records(s.store).BeginBatch();
        for (int i = 0; i < 520; ++i) {
            // Alternating categories and minutes that repeat every 60 cases give a mixed store.
            TRecordData r = Case("赵" + std::to_string(i), i % 2 ? "求财" : "婚姻", i % 60);
            Records(s.store).AddCaseInBatch(r);
        }
        for (int id = 2; id <= 21; ++id) Records(s.store).DeleteCaseInBatch(id);
        Records(s.store).EndBatch();
        // A known title lets the test see that compaction writes no progress into the window title
        // either.
        s.view.window()->setWindowTitle(QStringLiteral("标题"));
        msgs.answers = {true};
        // The recorder must exist before the command starts, so it catches every progress text
        // through the final 100％.
        TProgressTexts progress;
        QVERIFY(CompactCommand(s.m));
        QVERIFY(msgs.log.last().text.startsWith(
            QStringLiteral(" 501 个案例已经整理出来！\n原有的案例数据已经保存到")));
        QCOMPARE(progress.Texts().last(), QStringLiteral("整理进度：100％"));
        // The comment view is no progress display.
        QCOMPARE(s.view.toPlainText(), QStringLiteral("我的评语"));
        QCOMPARE(s.view.windowTitle(), QStringLiteral("标题"));
        TCaseStore after;
        QCOMPARE(Records(after).OpenExisting(s.Db().toStdString(), s.home.toStdString(), false).status,
                 TCommandStatus::Done);
        QCOMPARE(Records(after).GetLastId(), 501);
        QCOMPARE(shell.ended, 1);
    }

    // Of three cases, the two in 求财 go into one new .db file. The file is then opened as a store
    // of its own, which must hold both cases and no other category.
    void exportChosenCategoriesThenImport() {
        TStoreSetup s(TCases{{"张三", "求财"}, {"李四", "婚姻"}, {"王五", "求财"}});
        TScriptedMessenger msgs;
        TScriptedShell shell;
        QTemporaryDir out;
        shell.folders = {out.path()};
        QVERIFY(ExportChosen(s.m, {QStringLiteral("求财")}, false));
        QCOMPARE(shell.captions.last(), QStringLiteral("请选择存放位置："));
        const QStringList dbs = QDir(out.path()).entryList({"*.db"});
        QCOMPARE(dbs.size(), 1);
        const QString file = out.path() + '/' + dbs[0];
        QVERIFY(msgs.log.last().text.startsWith(QStringLiteral(" 2 个案例文件已经保存到：")));
        QCOMPARE(msgs.log.last().caption, QStringLiteral("打开文件夹"));
        // No "yes" is scripted for the open-folder question, so the shell opened nothing.
        QVERIFY(shell.opened.isEmpty());
        // The comment view has its comment back.
        QCOMPARE(s.view.toPlainText(), QStringLiteral("我的评语"));
        {
            TCaseStore e;
            QCOMPARE(Records(e).OpenDatabase(file.toStdString(), s.home.toStdString()).status,
                     qd::TCommandStatus::Done);
            QCOMPARE(Records(e).CountCases().value, 2);
            std::vector<std::string> cats;
            CategoriesOf(e, cats);
            QCOMPARE(cats, std::vector<std::string>{"求财"});
        }

        shell.files = {s.home + "missing.db"};
        QVERIFY(!ImportCommand(s.m));
        QCOMPARE(msgs.log.last().text, QStringLiteral("不存在这个数据库文件，无法导入！"));
        // The cases it holds already: passed over and counted, the program
        // goes on.
        shell.files = {file};
        // Every case in the file is already in the store, so nothing is imported. The command
        // returns false, reports the two skipped cases, keeps the count at 3 and does not end the
        // program.
        QVERIFY(!ImportCommand(s.m));
        QCOMPARE(shell.captions.last(), QStringLiteral("all.db (*.db)"));
        QCOMPARE(msgs.log.last().text, QStringLiteral("跳过重复 2 个。"));
        QCOMPARE(s.Cases(), 3);
        QCOMPARE(shell.ended, 0);
        // With one case of another computer beside them.
        {
            TCaseStore e;
            QCOMPARE(Records(e).OpenDatabase(file.toStdString(), s.home.toStdString()).status,
                     qd::TCommandStatus::Done);
            // A name and minute not in the store make this a new case. The next import adds
            // exactly it (1 imported, 2 skipped), raises the count to 4 and ends the program.
            TRecordData r = Case("赵六", "求财", 7);
            QVERIFY(Records(e).AddCase(r).value > 0);
        }
        shell.files = {file};
        QVERIFY(ImportCommand(s.m));
        QCOMPARE(msgs.log.last().text, QStringLiteral("共导入 1 个案例！\n跳过重复 2 个。请重启软件！"));
        QCOMPARE(s.Cases(), 4);
        QCOMPARE(shell.ended, 1);
    }

    // The trigger makes the first insert abort, so the import fails partway, after it has shown
    // progress. The view must get back both its text and its modified flag.
    void failedImportGivesTheCommentViewBack() {
        TStoreSetup s(TCases{{"张三", "求财"}});
        QTemporaryDir out;
        const QString other = out.path() + "/other.db";
        QVERIFY(MakeDatabase(other, s.home, 1));
        // Every insert into the program-wide store is refused, after the
        // copy loop has shown "导入进度：0％" in the comment view.
        QVERIFY(Refuse(s.Db(), "before insert on case_data"));
        // Set before the command so the test can check that restoring the view's text does not
        // clear the user's unsaved mark.
        s.view.document()->setModified(true);
        TScriptedMessenger msgs;
        TScriptedShell shell;
        shell.files = {other};
        QVERIFY(!ImportCommand(s.m));
        QCOMPARE(shell.ended, 0);
        // The program runs on: a progress text left in the view would be
        // saved as the case's comment.
        QCOMPARE(s.view.toPlainText(), QStringLiteral("我的评语"));
        QVERIFY(s.view.document()->isModified());
        QCOMPARE(s.Cases(), 1);
    }

    // The dialog opens with every category ticked. Unticking all with ChkAll and pressing OK shows
    // a message and leaves the dialog unaccepted. Ticking row 1 alone then accepts with just 婚姻.
    void exportDialogTicks() {
        TScriptedMessenger msgs;
        TFrmExportClass dlg({QStringLiteral("求财"), QStringLiteral("婚姻")});
        QCOMPARE(dlg.Chosen(), (QStringList{QStringLiteral("求财"), QStringLiteral("婚姻")}));
        dlg.ChkAll->click();
        QVERIFY(dlg.Chosen().isEmpty());
        dlg.BtnOkClick();
        QCOMPARE(Texts(msgs), QStringList{QStringLiteral("没有选择要导出的类别！")});
        QVERIFY(dlg.result() != QDialog::Accepted);
        dlg.LstClass->item(1)->setCheckState(Qt::Checked);
        dlg.BtnOkClick();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.Chosen(), QStringList{QStringLiteral("婚姻")});
    }

    // 旧类 has a case but is not in the stored list, so the dialog lists only 求财 and 婚姻. With every
    // listed category ticked, the export still carries all 3 cases, the unlisted one included.
    void exportWithEveryCategoryTickedTakesUnlistedOnes() {
        TStoreSetup s(TCases{{"张三", "求财"}, {"李四", "婚姻"}, {"赵六", "旧类"}});
        Records(s.store).SetCategories({"求财", "婚姻"});
        TScriptedMessenger msgs;
        TScriptedShell shell;
        QTemporaryDir out;
        shell.folders = {out.path()};
        QStringList listed;
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<TFrmExportClass*>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            for (int i = 0; i < dlg->LstClass->count(); ++i) listed << dlg->LstClass->item(i)->text();
            dlg->BtnOk->click();
        });
        QVERIFY(ExportCommand(s.m));
        QCOMPARE(listed, (QStringList{"求财", "婚姻"}));
        QVERIFY(msgs.log.last().text.startsWith(QStringLiteral(" 3 个案例文件已经保存到：")));
    }

    // Categories found only on cases follow the stored ones, in GBK byte order: "Zz" (0x5A) comes
    // before "aa" (0x61), and both come before the two-byte Chinese names. Accepting stores that
    // same order.
    void categoryEditorListsUnlistedCategoriesInGbkOrder() {
        TStoreSetup s(TCases{{"甲", "中"}, {"乙", "Zz"}, {"丙", "啊"}, {"丁", "aa"}, {"戊", "婚姻"}});
        Records(s.store).SetCategories({"婚姻"});
        TScriptedMessenger msgs;
        TFrmEditClass dlg(s.store);
        // GBK puts 啊 (B0A1) before 中 (D6D0), unlike the code points.
        const QStringList order{"婚姻", "Zz", "aa", "啊", "中"};
        QCOMPARE(dlg.Names(), order);
        dlg.accept();
        std::vector<std::string> stored;
        CategoriesOf(s.store, stored);
        QCOMPARE(stored, (std::vector<std::string>{"婚姻", "Zz", "aa", "啊", "中"}));
    }

    // A rename, move or delete changes every case of the category and the
    // list together, or nothing.
    void aRenameThatFailsChangesNoCase() {
        // Cases 1, 2 and 3 are in 求财, so a rename must update three rows and fails at the second.
        // Case 1 is checked afterwards to show that the update before the failure was undone too.
        TStoreSetup s(TCases{{"张三", "求财"}, {"李四", "求财"}, {"王五", "求财"}, {"赵六", "婚姻"}});
        Records(s.store).SetCategories({"求财", "婚姻"});
        // The store refuses to change case 2.
        QVERIFY(Refuse(s.Db(), "before update on case_data when old.id = 2"));
        TScriptedMessenger msgs;
        TScriptedShell shell;
        TFrmEditClass dlg(s.store);
        // The stored list matches the categories of the cases, so there is nothing to save yet.
        QVERIFY(!dlg.Changed());
        dlg.LstClass->setCurrentRow(0);
        msgs.answers = {true};
        shell.inputs = {"财运"};
        dlg.BtoRenameClick();
        QVERIFY(msgs.log.last().text.startsWith(QStringLiteral("求财：这个类别的案例没有修改完！\n")));
        QCOMPARE(dlg.Names(), (QStringList{"求财", "婚姻"}));
        QCOMPARE(dlg.Count("求财"), 3);
        QVERIFY(!dlg.Changed());
        TRecordData r;
        QVERIFY(ReadInto(s.store, 1, r));
        QCOMPARE(r.category, std::string("求财"));
        std::vector<std::string> stored;
        CategoriesOf(s.store, stored);
        QCOMPARE(stored, (std::vector<std::string>{"求财", "婚姻"}));
    }

    // 旧类 exists only on case 4, so it is listed last, and the editor counts itself changed from
    // the start. Each row pads the name before its case count.
    void categoryEditor() {
        TStoreSetup s(TCases{{"张三", "求财"}, {"李四", "婚姻"}, {"王五", "求财"}, {"赵六", "旧类"}});
        Records(s.store).SetCategories({"临时保存", "求财", "婚姻"});
        TScriptedMessenger msgs;
        TScriptedShell shell;
        TFrmEditClass dlg(s.store);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("编辑类别（全部案例，共4个）"));
        QCOMPARE(dlg.Names(), (QStringList{"临时保存", "求财", "婚姻", "旧类"}));
        QCOMPARE(dlg.LstClass->item(1)->text(), QStringLiteral("求财          2 案例"));
        QVERIFY(dlg.Changed());  // 旧类 is missing from the stored list

        // Reordering.
        dlg.BtoUpClick();
        QCOMPARE(msgs.log.last().text, QStringLiteral("请先点击选择一个类别！"));
        dlg.LstClass->setCurrentRow(0);
        dlg.BtoUpClick();
        QCOMPARE(msgs.log.last().text, QStringLiteral("移动超出列表范围！"));
        dlg.BtoDownClick();
        QCOMPARE(dlg.Names().first(), QStringLiteral("求财"));
        QCOMPARE(dlg.LstClass->currentRow(), 1);

        // Adding, with the cleaning of names.
        const QString cleaned =
            QStringLiteral("类别名中包含：\"、*、<、>、?、\\、/、|、'、：等字符。，已经处理为合适的文本！");
        // Each entry gives the typed name, the name added, and whether the cleaning message comes
        // first. "a/b:c" loses its forbidden signs. An empty name becomes "甲". Twelve characters
        // are cut to ten. "ABC" passes unchanged with no message.
        const struct {
            QString typed, added;
            bool cleaned;
        } adds[] = {{"a/b:c", "abc", true},
                    {"", "甲", true},
                    {"一二三四五六七八九十百千", "一二三四五六七八九十", true},
                    {"ABC", "ABC", false}};
        for (const auto& a : adds) {
            // Clearing the log makes first() this add's first message, so only this add decides
            // whether cleaning was reported.
            msgs.log.clear();
            shell.inputs = {a.typed};
            dlg.BtoAddClick();
            QCOMPARE(shell.captions.last(), QStringLiteral("新类别"));
            QCOMPARE(msgs.log.first().text == cleaned, a.cleaned);
            QCOMPARE(msgs.log.last().text, QStringLiteral("新增完成！"));
            QCOMPARE(dlg.Names().last(), a.added);
        }
        // A category is one category in both scripts: 求財 is 求财.
        for (const char* same : {"求财", "求財"}) {
            shell.inputs = {QString::fromUtf8(same)};
            dlg.BtoAddClick();
            QCOMPARE(msgs.log.last().text, QStringLiteral("求财：这个类别已经存在，请另外起一个名称！"));
        }
        QCOMPARE(dlg.Names().count(QStringLiteral("求財")), 0);
        // After the earlier move down, row 1 holds 临时保存. Renaming it to 求財 is refused because that
        // name is 求财 in the other script.
        dlg.LstClass->setCurrentRow(1);
        msgs.answers = {true};
        shell.inputs = {"求財"};
        dlg.BtoRenameClick();
        QCOMPARE(msgs.log.last().text, QStringLiteral("求财：这个类别已经存在，请另外起一个名称！"));

        // Renaming writes the cases at once.
        dlg.LstClass->setCurrentRow(0);
        msgs.answers = {true};
        shell.inputs = {"求财"};
        dlg.BtoRenameClick();
        QCOMPARE(msgs.log.last().text, QStringLiteral("类别名称没有改变，请输入新的名称！"));
        msgs.answers = {true};
        shell.inputs = {"财运"};
        dlg.BtoRenameClick();
        QCOMPARE(msgs.log.last().text, QStringLiteral("改名完成！"));
        QCOMPARE(dlg.Names().first(), QStringLiteral("财运"));
        TRecordData r;
        QVERIFY(ReadInto(s.store, 1, r));
        QCOMPARE(r.category, std::string("财运"));

        // Moving 婚姻 (row 2): into itself and into a missing line are refused.
        dlg.LstClass->setCurrentRow(2);
        for (const char* t : {"婚姻", "不存在"}) {
            msgs.answers = {true};
            shell.inputs = {QString::fromUtf8(t)};
            dlg.BtoMoveClick();
        }
        QCOMPARE(msgs.log[msgs.log.size() - 3].text,
                 QStringLiteral("同组类别不能移动，请输入已经存在的其他类别名称！"));
        QCOMPARE(msgs.log.last().text,
                 QStringLiteral("请输入已经存在的类别名称，如果不存在可以先新建一个。"));
        msgs.answers = {true};
        shell.inputs = {"財運"};  // 财运 in the other script
        dlg.BtoMoveClick();
        QCOMPARE(msgs.log.last().text, QStringLiteral("移动完成！"));
        QCOMPARE(dlg.Count("财运"), 3);
        QCOMPARE(dlg.Count("婚姻"), 0);

        // Deleting 旧类 deletes its case.
        dlg.LstClass->setCurrentRow(dlg.Names().indexOf("旧类"));
        msgs.answers = {true};
        dlg.BtoDelClick();
        QCOMPARE(msgs.log[msgs.log.size() - 2].text, QStringLiteral("确定要删除“旧类”这个类别吗？"));
        QCOMPARE(msgs.log.last().text, QStringLiteral("删除完成！"));
        QVERIFY(!ReadInto(s.store, 4, r));

        // Accepting writes the list, which must then match the dialog's final order name for name.
        dlg.accept();
        std::vector<std::string> stored;
        CategoriesOf(s.store, stored);
        std::vector<std::string> shown;
        for (const QString& n : dlg.Names()) shown.push_back(n.toStdString());
        QCOMPARE(stored, shown);
    }

    // The hook blocks the worker at the first non-empty progress text until the timer has looked
    // at the dialog. The dialog is found, its text read, and it is rejected and closed, yet it
    // stays visible while the work runs. The busy mark is set during the work and cleared after
    // it, and the dialog is gone once the command returns.
    void progressShowsInAModalDialogThatStaysUntilTheWorkEnds() {
        TStoreSetup s(TCases{{"张三", "求财"}});
        QTemporaryDir out;
        const QString other = out.path() + "/other.db";
        QVERIFY(MakeDatabase(other, s.home, 30));
        TScriptedMessenger msgs;
        TScriptedShell shell;
        shell.files = {other};
        // The work waits at its first progress text until the dialog has been
        // looked at (the dialog shows only once the GUI thread's event loop
        // runs on).
        QSemaphore go;
        std::atomic<bool> holding{false};
        SetStoreWorkHook([&](const std::string& progress) {
            // exchange lets only the first non-empty text wait; every later text passes straight
            // through.
            if (!progress.empty() && !holding.exchange(true)) go.acquire();
        });
        // The guard clears the hook on every way out, including a failed check that returns early.
        const auto unhook = qScopeGuard([] { SetStoreWorkHook(nullptr); });
        QPointer<TFrmProgress> dlg;
        QString shown;
        bool stays = false, modal = false, busy = false;
        int ticks = 0;
        QTimer look;
        look.setInterval(20);
        connect(&look, &QTimer::timeout, [&] {
            dlg = s.view.findChild<TFrmProgress*>();
            // Given up after 30 s, so that a failure cannot hang the test.
            if (++ticks < 1500 && (!holding || !dlg || !dlg->isVisible())) return;
            look.stop();
            if (dlg) {
                shown = dlg->Text();
                modal = dlg->windowModality() == Qt::ApplicationModal;
                // Both reject and close are tried, so stays records that neither can hide the
                // dialog while the work holds.
                dlg->reject();
                dlg->close();
                stays = dlg->isVisible();
            }
            busy = s.busy.IsSet();
            go.release();
        });
        look.start();
        QVERIFY(ImportCommand(s.m));
        QCOMPARE(shown, QStringLiteral("导入进度：10％"));
        QVERIFY(modal);
        QVERIFY(stays);
        QVERIFY(busy);
        // A null QPointer means the dialog was deleted when the command ended.
        QVERIFY(!dlg);
        QVERIFY(!s.busy.IsSet());
        QCOMPARE(s.view.toPlainText(), QStringLiteral("我的评语"));
        QCOMPARE(msgs.log.last().text, QStringLiteral("共导入 30 个案例！请重启软件！"));
    }

    // The window's case commands, another File menu command and a close,
    // clicked while each command's store work runs: every one refuses,
    // nothing is saved, deleted or moved, and the comment view keeps what
    // the user wrote.
    void caseCommandsRefuseWhileTheStoreWorks_data() {
        // There are twelve rows: each of six commands, with the view holding either a stored case
        // ("存旧") or a new unsaved cast ("存新").
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("stored");
        for (const char* c : {"import", "export", "compact", "backup", "restore", "deleteAll"}) {
            QTest::addRow("%s 存旧", c) << QString::fromLatin1(c) << true;
            QTest::addRow("%s 存新", c) << QString::fromLatin1(c) << false;
        }
    }
    // Each row starts one File menu command and holds its store work at the first hook call. While
    // it is held, it clicks save, delete, move, new cast and backup, and tries to close. A
    // separate reader then checks that the database is unchanged mid-work.
    void caseCommandsRefuseWhileTheStoreWorks() {
        QFETCH(QString, command);
        QFETCH(bool, stored);
        QTemporaryDir dir, out;
        const QString home = NewAppFolder(dir);
        const QString db = home + "dat/Quadrelle.db";
        const QString other = out.path() + "/other.db";
        const QString backup = out.path() + "/backup/";
        {
            // Enough cases for a compaction; a database to import and a backup to restore.
            TCaseStore s;
            QCOMPARE(Records(s).OpenDatabase(db.toStdString(), home.toStdString()).status,
                     qd::TCommandStatus::Done);
            QVERIFY(Records(s).BeginBatch().Done());
            // 501 cases are enough for a compaction to go ahead. Case i is in 求财 when i is odd and
            // in 婚姻 when i is even.
            for (int i = 0; i < 501; ++i) {
                const std::string name = "赵" + std::to_string(i);
                TRecordData r = CaseRecord(name, 2006, 3, 7, 9, i % 60, i % 2 ? "求财" : "婚姻");
                r.comment = "评语" + name;
                QVERIFY(Records(s).AddCaseInBatch(r).value > 0);
            }
            QVERIFY(Records(s).EndBatch().Done());
            // Comment files for the cases the clicks touch: writing all would only take time.
            for (int i = 0; i < 4; ++i) {
                const std::string name = "赵" + std::to_string(i);
                QVERIFY(Records(s)
                            .Comments()
                            .WriteComment(CommentFilePath(Records(s), name + "_f"), "评语" + name)
                            .Done());
            }
            // The backup to restore is made from this same store, so a restore brings back the
            // same 501 cases.
            QVERIFY(command::BackupIntoFolder(s, backup.toStdString(), std::time(nullptr)).Done());
        }
        QVERIFY(MakeDatabase(other, home, 1));
        // The stored text of case 1's comment file, compared later to show that no save during the
        // held work overwrote it.
        const QString firstComment = ReadFileText(home + "Quadrelle_f/赵0_f.rtf");
        QVERIFY(!firstComment.isEmpty());

        TScriptedMessenger msgs;
        TScriptedShell shell;
        // Any category choice is answered with 求财 without showing a dialog.
        SetCategoryChooser([](QWidget*, const std::vector<std::string>&, QString& chosen) {
            chosen = QStringLiteral("求财");
            return true;
        });
        TCaseStore store;
        TFrmMain w(home, &store);
        const TMainUi ui(w);
        w.show();
        QVERIFY(w.CaseTree().SetDisplay(kShowClassified, 0));
        // A stored case opened from the tree makes the save button read "存旧"; a fresh cast with a
        // name makes it read "存新".
        if (stored) {
            QVERIFY(w.CaseTree().SelectCase(1));
            w.Cases().OpenSelectedCase();
        } else {
            w.Panel().SetPanelMoment(2024, 5, 1, 9, 30);
            ui.EdtName->setText(QStringLiteral("新人"));
            w.Panel().BtnPaiClick();
        }
        QCOMPARE(ui.SbtoSave->text(), stored ? QStringLiteral("存旧") : QStringLiteral("存新"));
        ui.RedtPingYu->setPlainText(QStringLiteral("用户的评语"));

        struct {
            bool busy = false;
            QString view, firstComment, firstRow, thirdCategory;
            int cases = -1;
            bool secondThere = false, closed = true;
        } during;
        // during records what the clicks left behind while the work was still held, because
        // afterwards a restore or import would have replaced the file anyway.
        const THeldWork held([&] {
            during.busy = w.CaseTree().Busy();
            // Yes to every question: a command let in would go through.
            msgs.answers = {true, true, true, true, true};
            ui.SbtoSave->click();
            QVERIFY(w.CaseTree().SelectCase(2));
            Find<QAction>(w, "mnuDeleteCase")->trigger();
            QVERIFY(w.CaseTree().SelectCase(3));
            w.FillMoveMenu();
            QVERIFY(!ui.MnuMoveTo->actions().isEmpty());
            ui.MnuMoveTo->actions().first()->trigger();
            Find<QAbstractButton>(w, "BtoNewGua")->click();
            ui.mnuBackup->trigger();
            during.closed = w.close();
            msgs.answers.clear();
            during.view = ui.RedtPingYu->toPlainText();
            during.firstComment = ReadFileText(home + "Quadrelle_f/赵0_f.rtf");
            // A reader separate from the window's store opens the file as it stands while the
            // worker is paused.
            TCaseStore reader;
            QCOMPARE(Records(reader).OpenExisting(db.toStdString(), home.toStdString(), false).status,
                     TCommandStatus::Done);
            during.cases = Records(reader).CountCases().value;
            TRecordData r;
            during.secondThere = ReadInto(reader, 2, r);
            if (ReadInto(reader, 3, r)) during.thirdCategory = QString::fromStdString(r.category);
            if (ReadInto(reader, 1, r)) during.firstRow = QString::fromStdString(r.comment);
        });

        if (command == "import") {
            shell.files = {other};
            ui.mnuImportDb->trigger();
        } else if (command == "export") {
            shell.folders = {out.path()};
            // Presses OK on the category dialog once it is the active modal widget, so the export
            // goes on with every category ticked.
            QTimer::singleShot(0, [] {
                if (auto* d = qobject_cast<TFrmExportClass*>(QApplication::activeModalWidget()))
                    d->BtnOk->click();
            });
            ui.mnuExportDb->trigger();
        } else if (command == "compact") {
            msgs.answers = {true};
            ui.mnuCompact->trigger();
        } else if (command == "backup") {
            shell.folders = {out.path()};
            ui.mnuBackup->trigger();
        } else if (command == "restore") {
            msgs.answers = {true};
            shell.folders = {backup};
            ui.mnuRestore->trigger();
        } else {
            msgs.answers = {true};
            shell.inputs = {"<code>"};
            ui.mnuDeleteAll->trigger();
        }
        // Reset once the command has returned, so no later test gets the scripted chooser.
        SetCategoryChooser(nullptr);

        QVERIFY(held.Held());
        QVERIFY(during.busy);
        // One refusal for each of the five clicks; the close is checked on its own through
        // during.closed.
        QCOMPARE(BusyRefusals(msgs), 5);
        QVERIFY(!during.closed);
        QVERIFY(!msgs.Has(QStringLiteral("已保存编辑后的案例。")));
        QCOMPARE(during.cases, 501);
        QVERIFY(during.secondThere);
        QCOMPARE(during.thirdCategory, QStringLiteral("婚姻"));
        QCOMPARE(during.firstRow, QStringLiteral("评语赵0"));
        QCOMPARE(during.firstComment, firstComment);
        QCOMPARE(during.view, QStringLiteral("用户的评语"));
        QCOMPARE(ui.RedtPingYu->toPlainText(), QStringLiteral("用户的评语"));
        QVERIFY(!w.CaseTree().Busy());
        // Export, backup, import and restore leave the program running
        // (the last two with the tree loaded anew): the commands work again.
        const bool runsOn = command != "compact" && command != "deleteAll";
        QCOMPARE(shell.ended, runsOn ? 0 : 1);
        if (command == "import" || command == "restore")
            QCOMPARE(w.CaseTree().ShownCount(), 501 + (command == "import"));
        // Only with a stored case open does the save button save an existing case, so this checks
        // that the busy state was released.
        if ((command == "export" || command == "backup") && stored) {
            msgs.answers = {true};
            ui.SbtoSave->click();
            QVERIFY(msgs.Has(QStringLiteral("已保存编辑后的案例。")));
        }
    }

    // With the wrong code, the database stays and no ini is written. A successful delete-all first
    // saves the settings: place (1, 2) and tree display (0, 3) come back from sheng, shi,
    // showStyle and sort, and treewid matches the window.
    void mainWindowMenuRefusesAWrongCodeAndKeepsTheSettingsWhenItEnds() {
        QTemporaryDir dir;
        const QString home = NewAppFolder(dir);
        TCaseStore store;
        TScriptedMessenger msgs;
        TScriptedShell shell;
        TFrmMain w(home, &store);
        const TMainUi ui(w);
        w.show();
        for (QAction* a :
             {ui.mnuRestore, ui.mnuBackup, ui.mnuDeleteAll, ui.mnuCompact, ui.mnuImportDb, ui.mnuExportDb})
            QVERIFY(a->isEnabled());
        msgs.log.clear();
        msgs.answers = {true};
        shell.inputs = {"wrong"};
        ui.mnuDeleteAll->trigger();
        QCOMPARE(msgs.log.last().text, QStringLiteral("删除码错误，无法删除！"));
        QVERIFY(QFileInfo::exists(home + "dat/Quadrelle.db"));
        QVERIFY(!QFileInfo::exists(home + "dat/qdlinit.ini"));

        // A command that ends the program writes the window's settings first.
        w.Panel().SelectPlace(1, 2);
        w.CaseTree().SetDisplay(0, 3);
        msgs.answers = {true};
        shell.inputs = {"<code>"};
        ui.mnuDeleteAll->trigger();
        QCOMPARE(shell.ended, 1);
        CIniFile ini((home + "dat/qdlinit.ini").toStdString());
        QCOMPARE(ini.ReadInteger("winpos", "sheng", -1), 1);
        QCOMPARE(ini.ReadInteger("winpos", "shi", -1), 2);
        QCOMPARE(ini.ReadInteger("winpos", "treewid", -1), w.TreeWidth());
        QCOMPARE(ini.ReadInteger("tree", "showStyle", -1), 0);
        QCOMPARE(ini.ReadInteger("tree", "sort", -1), 3);
    }
};

// QTEST_MAIN builds the application object and runs the slots in the order they are declared.
QTEST_MAIN(TMaintenanceTest)
#include "tst_maintenance.moc"
