// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/maintenance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <ctime>
#include <optional>

#include "app/coretexts.h"
#include "app/frmeditclass.h"
#include "app/messages.h"
#include "app/storework.h"
#include "app/translations.h"
#include "base/os.h"
#include "store/commands.h"
#include "store/merge.h"

namespace qd {

namespace {

// The context of this file's texts in the translations.
class TTexts {
    Q_DECLARE_TR_FUNCTIONS(qd::TMaintenance)
};

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

QString WithSlash(QString folder) {
    if (!folder.endsWith('/') && !folder.endsWith('\\')) folder += '/';
    return folder;
}

// A store command run over the work's own store.
using TStoreCommand = std::function<TCommandResult(TCaseStore& own, const TCommandOptions& options)>;

// Runs `command` behind the progress dialog, on a thread over a work store
// of its own on the window's database with the window's lock attached (the
// command raises the lock for its time and puts it back). `how`: the
// commands that replace the database need only its paths, as a file that
// cannot be read is what they replace. Nothing when refused as busy.
std::optional<TCommandResult> RunOnOwnStore(const TMaintenance& m, const QString& title, const QString& text,
                                            TWorkOpen how, const TStoreCommand& command) {
    TBusyMark commandOnly;
    TBusyMark& busy = m.busy ? *m.busy : commandOnly;
    const TWorkStore work = command::WorkStoreOf(*m.store, how, m.lock).value;
    const TScript script = CurrentScript();
    TCommandResult result;
    const bool ran = RunStoreWork(busy, m.window, title, text, [&](const TWorkProgress& progress) {
        TCommandOptions options;
        options.progress = progress;
        options.script = script;
        result = command::RunOnWorkStore(work, [&](TCaseStore& own) { return command(own, options); });
    });
    if (!ran) return std::nullopt;
    return result;
}

// The commands must not run while other work uses the store.
bool Refuse(const TMaintenance& m) { return !m.store || (m.busy && m.busy->Refused(m.window)); }

// The database or the comment folder changed underneath the running
// program: it ends, keeping the window's settings.
void EndProgram(const TMaintenance& m) {
    if (m.beforeEnd) m.beforeEnd();
    Shell().EndProgram();
}

}  // namespace

QString DrawDeleteCode() {
    QString code;
    for (int i = 0; i < 4; ++i) code += QChar('0' + QRandomGenerator::global()->bounded(10));
    return code;
}

bool BackupCommand(const TMaintenance& m) {
    if (Refuse(m)) return false;
    const QString folder = ChooseFolder(TFileKind::Backup, m.window, TTexts::tr("请选择备份位置："));
    if (folder.isEmpty()) return false;
    const auto r =
        RunOnOwnStore(m, TTexts::tr("备份案例数据"), TTexts::tr("正在备份案例数据，请稍候……"),
                      TWorkOpen::Open, [parent = S(folder)](TCaseStore& own, const TCommandOptions& o) {
                          return command::BackupToFolder(own, parent, std::time(nullptr), o);
                      });
    if (!r) return false;
    // A backup that missed a file is no success, and says so.
    TellResult(m.window, *r);
    return r->Done();
}

bool RestoreCommand(const TMaintenance& m) {
    if (Refuse(m)) return false;
    if (!AskYes(m.window, TTexts::tr("执行此操作将覆盖现有的案例数据，要继续吗？"), TTexts::tr("注意了"),
                TMsgIcon::Warning))
        return false;
    const QString folder = ChooseFolder(TFileKind::Backup, m.window, TTexts::tr("请选择要还原的数据位置："));
    if (folder.isEmpty()) return false;
    return RestoreFromFolder(m, WithSlash(folder));
}

bool RestoreFromFolder(const TMaintenance& m, const QString& folder) {
    if (Refuse(m)) return false;
    // The command checks the folder, and replaces the data only after all
    // its checks and a "还原前" copy of the present data, so a failed
    // restore keeps it. A backup without save.txt stopped half-way and may
    // lack comment files: it is used only after a second question.
    const auto restore = [&](bool incomplete) {
        return RunOnOwnStore(
            m, TTexts::tr("还原案例数据"), TTexts::tr("正在还原案例数据，请稍候……"), TWorkOpen::Replace,
            [from = S(folder), incomplete](TCaseStore& own, const TCommandOptions& o) {
                return command::RestoreFromBackup(own, from, incomplete, std::time(nullptr), o);
            });
    };
    auto r = restore(false);
    if (!r) return false;
    if (r->error != TCommandError::SourceMissing) {
        // A backup lies beside the others: the next choice starts among them.
        RememberFolder(TFileKind::Backup, QFileInfo(folder + "..").absoluteFilePath());
    }
    if (r->error == TCommandError::IncompleteBackup) {
        if (!AskYes(m.window, CoreText(StoreText(TStoreText::RestoreAskIncomplete)), TTexts::tr("注意了"),
                    TMsgIcon::Warning))
            return false;
        r = restore(true);
        if (!r) return false;
    }
    if (!r->Done() || !m.reload) {
        TellResult(m.window, *r);
        if (!r->Done()) return false;
        EndProgram(m);
        return true;
    }
    // The window goes on with the restored cases: the note on a restart
    // gives way to one on the reload.
    QString told = CoreMessage(r->text);
    const QString restart = CoreText(StoreText(TStoreText::Restored));
    if (told.startsWith(restart)) told = TTexts::tr("成功还原，案例已重新载入。") + told.mid(restart.size());
    m.reload();
    Notice(m.window, told);
    return true;
}

bool OfferRestoreOfDamaged(const TMaintenance& m, const QString& damage) {
    if (!m.store) return false;
    const TStorePlace place = command::LocateStore(*m.store).value;
    const QString backup = Q(NewestAutoBackup(place.appFolder));
    if (backup.isEmpty()) {
        ShowBox(m.window, damage, TTexts::tr("错误"), TMsgIcon::Error);
        return false;
    }
    const QString name = QDir(backup).dirName();
    if (!AskYes(m.window,
                damage + TTexts::tr("\n\n最新的自动备份是“%1”。\n"
                                    "要用它覆盖现有的案例数据和评语文件吗？")
                             .arg(name),
                TTexts::tr("案例数据库已损坏"), TMsgIcon::Warning))
        return false;
    return RestoreFromFolder(m, backup);
}

bool DeleteAllCommand(const TMaintenance& m) {
    if (Refuse(m)) return false;
    if (!AskYes(m.window, TTexts::tr("确定要删除所有案例吗？"), TTexts::tr("删除所有案例"),
                TMsgIcon::Warning))
        return false;
    const QString code = DrawDeleteCode();
    QString typed;
    // The code stands in the prompt as well: some window managers shorten or
    // hide a dialog's caption.
    const QString caption = TTexts::tr("删除码：%1 ").arg(code);
    if (!Shell().InputQuery(m.window, caption, caption.trimmed() + '\n' + TTexts::tr("请输入删除码：      "),
                            typed))
        return false;
    if (typed != code) {
        Notice(m.window, TTexts::tr("删除码错误，无法删除！"));
        return false;
    }
    // The present data is kept as a "还原前" copy first; the message says where.
    const auto r = RunOnOwnStore(m, TTexts::tr("删除案例数据"), TTexts::tr("正在删除案例数据，请稍候……"),
                                 TWorkOpen::Replace, [](TCaseStore& own, const TCommandOptions& o) {
                                     return command::DeleteAllCases(own, std::time(nullptr), o);
                                 });
    if (!r) return false;
    TellResult(m.window, *r);
    if (!r->Done()) return false;
    EndProgram(m);
    return true;
}

bool CompactCommand(const TMaintenance& m) {
    if (Refuse(m)) return false;
    // Too few cases: the command says so without a question first.
    if (command::LastCaseId(*m.store).id >= kCompactMinimumLastId &&
        !AskYes(m.window, CoreText(StoreText(TStoreText::CompactAsk)), TTexts::tr("整理数据"),
                TMsgIcon::Warning))
        return false;
    const auto r = RunOnOwnStore(
        m, TTexts::tr("整理数据"), TTexts::tr("正在整理数据，请稍候……"), TWorkOpen::Open,
        [](TCaseStore& own, const TCommandOptions& o) { return command::CompactDatabase(own, o); });
    if (!r) return false;
    TellResult(m.window, *r);
    // A refused or failed compaction leaves the database as it was; the
    // program can go on.
    if (!r->Done()) return false;
    EndProgram(m);
    return true;
}

bool ImportCommand(const TMaintenance& m) {
    if (Refuse(m)) return false;
    const QString path = ChooseOpenFile(TFileKind::CaseDatabase, m.window, QStringLiteral("all.db (*.db)"));
    if (path.isEmpty()) return false;
    const auto r =
        RunOnOwnStore(m, TTexts::tr("添加db文件"), TTexts::tr("正在导入案例，请稍候……"), TWorkOpen::Open,
                      [from = S(path)](TCaseStore& own, const TCommandOptions& o) {
                          return command::ImportDatabase(own, from, o);
                      });
    if (!r) return false;
    if (!r->Done()) {
        TellResult(m.window, *r);
        return false;
    }
    if (m.reload) {
        m.reload();
        Notice(m.window, CoreMessage(r->text));
        return true;
    }
    Notice(m.window, CoreMessage(r->text) + CoreText(StoreText(TStoreText::RestartPlease)));
    EndProgram(m);
    return true;
}

bool OfferConflictCopies(const TMaintenance& m) {
    if (!m.store || (m.busy && m.busy->IsSet())) return false;
    const TStorePlace place = command::LocateStore(*m.store).value;
    const std::vector<std::string> copies = FindConflictCopies(place.appFolder);
    if (copies.empty()) return false;
    const std::string& copy = copies.front();
    const std::string name = copy.substr(copy.find_last_of('/') + 1);
    if (!AskYes(m.window, CoreMessage(FillText(TStoreText::ConflictCopyFound, {name})),
                TTexts::tr("添加db文件"), TMsgIcon::Information))
        return false;
    const auto r = RunOnOwnStore(m, TTexts::tr("添加db文件"), TTexts::tr("正在导入案例，请稍候……"),
                                 TWorkOpen::Open, [copy](TCaseStore& own, const TCommandOptions& o) {
                                     return command::MergeConflictCopy(own, copy, o);
                                 });
    if (!r) return false;
    TellResult(m.window, *r);
    if (!r->Done()) return false;
    // New cases, or held ones that took a version changed later.
    if (r->count > 0 || !r->safetyCopy.empty()) EndProgram(m);
    return true;
}

bool ExportChosen(const TMaintenance& m, const QStringList& categories, bool all) {
    if (Refuse(m)) return false;
    const QString folder = ChooseFolder(TFileKind::CaseDatabase, m.window, TTexts::tr("请选择存放位置："));
    if (folder.isEmpty()) return false;
    std::vector<std::string> chosen;
    for (const QString& c : categories) chosen.push_back(S(c));
    const std::string file = ExportFileName(S(WithSlash(folder)), os::LocalNow());
    const auto r =
        RunOnOwnStore(m, TTexts::tr("导出db文件"), TTexts::tr("正在导出案例，请稍候……"), TWorkOpen::Open,
                      [&file, &chosen, all](TCaseStore& own, const TCommandOptions& o) {
                          return command::ExportDatabase(own, file, chosen, all, o);
                      });
    if (!r) return false;
    if (!r->Done()) {
        TellResult(m.window, *r);
        return false;
    }
    if (AskYes(m.window,
               CoreMessage(FillText(TStoreText::ExportAskOpenFolder,
                                    {std::to_string(r->count), os::DisplayPath(r->path)})),
               TTexts::tr("打开文件夹"), TMsgIcon::Information))
        Shell().OpenFolder(QFileInfo(Q(r->path)).absolutePath());
    return true;
}

bool ExportCommand(const TMaintenance& m) {
    if (Refuse(m)) return false;
    const std::vector<std::string> list = command::ReadCategoryList(*m.store).value;
    QStringList categories;
    for (const std::string& c : list) categories << Q(c);
    QStringList chosen;
    bool all = false;
    {
        TFrmExportClass dlg(categories, m.window);
        if (dlg.exec() != QDialog::Accepted) return false;
        chosen = dlg.Chosen();
        all = chosen.size() == dlg.Count();
    }
    return ExportChosen(m, chosen, all);
}

}  // namespace qd
