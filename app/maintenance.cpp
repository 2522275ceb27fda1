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
#include "base/os.h"
#include "store/record_base.h"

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

// What the store call of a command answered, read on the GUI thread once
// the work's thread has ended.
struct TOutcome {
    bool ok = false;
    int count = 0;
    int lastId = 0;  // the store's last id afterwards
    std::string error;
};

using TStoreCall = std::function<void(MRecordBase& own, const TProgress& progress, TOutcome& out)>;

// How the work opens its store: the commands that replace the database
// need only its paths, as a file that cannot be read is what they replace.
enum class TOwnStore { Open, PathsOnly };

// Runs `call` behind the progress dialog, on a thread over a store of its
// own on the window's database with the window's lock attached. Nothing
// when refused as busy.
std::optional<TOutcome> RunOnOwnStore(const TMaintenance& m, const QString& title, const QString& text,
                                      TOwnStore how, const TStoreCall& call) {
    TBusyMark commandOnly;
    TBusyMark& busy = m.busy ? *m.busy : commandOnly;
    const std::string path = m.store->DatabasePath(), folder = m.store->AppFolder();
    const bool damaged = m.store->IsDamaged();
    const CCaseFolderLock* lock = m.lock;
    TOutcome out;
    const bool ran = RunStoreWork(busy, m.window, title, text, [&](const TWorkProgress& progress) {
        MRecordBase own;
        if (how == TOwnStore::PathsOnly) {
            own.OpenExisting(path, folder, false);
        } else if (own.OpenDatabase(path, folder, false) == TOpenResult::Failed) {
            out.error = own.LastError();
            return;
        }
        own.UseFolderLock(lock);
        // The window's store found the file damaged: this one refuses to
        // write into it as well.
        if (damaged && how == TOwnStore::Open) own.CheckIntegrity();
        // The store tells the text only.
        call(
            own, [&progress](const std::string& text) { progress(-1, text); }, out);
        out.lastId = own.GetLastId();
        if (out.error.empty()) out.error = own.LastError();
    });
    if (!ran) return std::nullopt;
    return out;
}

// Replacing or renumbering the cases needs the case folder to itself: the
// window's lock grows to Exclusive for the store operation and returns to
// its mode afterwards. When another program holds the folder the change is
// refused, the old mode stays, and the store refuses with kFolderInUseText.
class CExclusiveUse {
public:
    explicit CExclusiveUse(CCaseFolderLock* lock) : lock_(lock) {
        if (!lock_) return;
        before_ = lock_->Mode();
        lock_->TryLock(TFolderLockMode::Exclusive);
    }
    ~CExclusiveUse() {
        if (lock_) lock_->TryLock(before_);
    }
    CExclusiveUse(const CExclusiveUse&) = delete;
    CExclusiveUse& operator=(const CExclusiveUse&) = delete;

private:
    CCaseFolderLock* lock_;
    TFolderLockMode before_ = TFolderLockMode::None;
};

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
    QString folder = ChooseFolder(TFileKind::Backup, m.window, TTexts::tr("请选择备份位置："));
    if (folder.isEmpty()) return false;
    const QString target = Q(BackupFolderName(S(WithSlash(folder)), os::LocalNow()));
    if (QFileInfo::exists(target)) {
        Notice(m.window, TTexts::tr("当前时间的文件夹已经存在，请稍后再备份！"));
        return false;
    }
    QDir().mkpath(target);
    const auto out =
        RunOnOwnStore(m, TTexts::tr("备份案例数据"), TTexts::tr("正在备份案例数据，请稍候……"),
                      TOwnStore::Open, [to = S(target)](MRecordBase& own, const TProgress&, TOutcome& o) {
                          o.ok = own.BackupTo(to, false);
                      });
    if (!out) return false;
    // A backup that missed a file must not be reported as a success.
    if (!out->ok) {
        Notice(m.window, CoreMessage(out->error));
        return false;
    }
    Notice(m.window, TTexts::tr("成功备份，已保存到%1目录下").arg(QDir::toNativeSeparators(target)));
    return true;
}

bool RestoreCommand(const TMaintenance& m) {
    if (Refuse(m)) return false;
    if (!AskYes(m.window, TTexts::tr("执行此操作将覆盖现有的案例数据，要继续吗？"), TTexts::tr("注意了"),
                TMsgIcon::Warning))
        return false;
    QString folder = ChooseFolder(TFileKind::Backup, m.window, TTexts::tr("请选择要还原的数据位置："));
    if (folder.isEmpty()) return false;
    folder = WithSlash(folder);
    if (!QFileInfo::exists(folder + "Quadrelle.db")) {
        Notice(m.window, TTexts::tr("没有要还原的的db数据文件！"));
        return false;
    }
    if (!QFileInfo(folder + "Quadrelle_f").isDir()) {
        Notice(m.window, TTexts::tr("没有要还原的评语文件夹！"));
        return false;
    }
    // A backup lies beside the others: the next choice starts among them.
    RememberFolder(TFileKind::Backup, QFileInfo(folder + "..").absoluteFilePath());
    return RestoreFromFolder(m, folder);
}

bool RestoreFromFolder(const TMaintenance& m, const QString& folder) {
    if (Refuse(m)) return false;
    // save.txt is written last: without it the backup stopped half-way and
    // may lack comment files.
    const bool incomplete = !IsCompleteBackup(S(folder));
    if (incomplete &&
        !AskYes(m.window,
                TTexts::tr("这个备份不完整（没有save.txt，备份时可能被中断），其中的评语文件可能不全。\n"
                           "仍要用它覆盖现有的案例数据吗？"),
                TTexts::tr("注意了"), TMsgIcon::Warning))
        return false;
    // RestoreFrom replaces the old data only after all its checks, so a
    // failed restore keeps it.
    std::optional<TOutcome> out;
    {
        CExclusiveUse exclusive(m.lock);
        out = RunOnOwnStore(m, TTexts::tr("还原案例数据"), TTexts::tr("正在还原案例数据，请稍候……"),
                            TOwnStore::PathsOnly,
                            [from = S(folder), incomplete](MRecordBase& own, const TProgress&, TOutcome& o) {
                                o.ok = own.RestoreFrom(from, false, incomplete);
                            });
    }
    if (!out) return false;
    if (!out->ok) {
        Notice(m.window, CoreMessage(out->error));
        return false;
    }
    Notice(m.window, TTexts::tr("成功还原，请重新打开软件！"));
    EndProgram(m);
    return true;
}

bool OfferRestoreOfDamaged(const TMaintenance& m) {
    if (!m.store) return false;
    const QString backup = Q(NewestAutoBackup(m.store->AppFolder()));
    if (backup.isEmpty()) {
        ShowBox(m.window, CoreText(kDamagedText), TTexts::tr("错误"), TMsgIcon::Error);
        return false;
    }
    const QString name = QDir(backup).dirName();
    if (!AskYes(m.window,
                CoreText(kDamagedText) + TTexts::tr("\n\n最新的自动备份是“%1”。\n"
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
    std::optional<TOutcome> out;
    {
        CExclusiveUse exclusive(m.lock);
        out = RunOnOwnStore(
            m, TTexts::tr("删除案例数据"), TTexts::tr("正在删除案例数据，请稍候……"), TOwnStore::PathsOnly,
            [](MRecordBase& own, const TProgress&, TOutcome& o) { o.ok = own.DeleteAllData(false); });
    }
    if (!out) return false;
    if (!out->ok) {
        Notice(m.window, CoreMessage(out->error));
        return false;
    }
    Notice(m.window, TTexts::tr("成功删除所有记录，请重新打开软件！"));
    EndProgram(m);
    return true;
}

bool CompactCommand(const TMaintenance& m) {
    if (Refuse(m)) return false;
    const int before = m.store->GetLastId();
    if (before < 500) {
        Notice(m.window, TTexts::tr("案例数据过少，无需整理！"));
        return false;
    }
    if (!AskYes(
            m.window,
            TTexts::tr("只有数据库案例较多，并且经过频繁删除、改名等操作，才需要整理数据。确定要整理吗？"),
            TTexts::tr("整理数据"), TMsgIcon::Warning))
        return false;
    std::optional<TOutcome> out;
    {
        CExclusiveUse exclusive(m.lock);
        out = RunOnOwnStore(m, TTexts::tr("整理数据"), TTexts::tr("正在整理数据，请稍候……"), TOwnStore::Open,
                            [](MRecordBase& own, const TProgress& progress, TOutcome& o) {
                                o.count = own.CompactDatabase(progress, false);
                            });
    }
    if (!out) return false;
    const int n = out->count;
    // A store without cases compacts to an empty database: that too changed it.
    const bool changed = n > 0 || out->lastId != before;
    if (changed)
        Notice(m.window, TTexts::tr(" %1 个案例已经整理出来！").arg(n));
    else
        Notice(m.window, CoreMessage(out->error));
    // A failed compaction leaves the database as it was; the program can go on.
    if (changed) EndProgram(m);
    return changed;
}

bool ImportCommand(const TMaintenance& m) {
    if (Refuse(m)) return false;
    const QString path = ChooseOpenFile(TFileKind::CaseDatabase, m.window, QStringLiteral("all.db (*.db)"));
    if (path.isEmpty()) return false;
    if (!QFileInfo::exists(path)) {
        Notice(m.window, TTexts::tr("不存在这个数据库文件，无法导入！"));
        return false;
    }
    const auto out =
        RunOnOwnStore(m, TTexts::tr("添加db文件"), TTexts::tr("正在导入案例，请稍候……"), TOwnStore::Open,
                      [from = S(path)](MRecordBase& own, const TProgress& progress, TOutcome& o) {
                          o.count = own.ImportDatabase(from, progress, false);
                      });
    if (!out) return false;
    const int n = out->count;
    if (n <= 0) {
        Notice(m.window, CoreMessage(out->error));
        return false;
    }
    Notice(m.window, TTexts::tr("共导入 %1 个案例！").arg(n) + TTexts::tr("请重启软件！"));
    EndProgram(m);
    return true;
}

bool ExportChosen(const TMaintenance& m, const QStringList& categories, bool all) {
    if (Refuse(m)) return false;
    QString folder = ChooseFolder(TFileKind::CaseDatabase, m.window, TTexts::tr("请选择存放位置："));
    if (folder.isEmpty()) return false;
    const QString file = Q(ExportFileName(S(WithSlash(folder)), os::LocalNow()));
    if (QFileInfo::exists(file)) {
        Notice(m.window, TTexts::tr("当前时间的数据库文件已经存在，请稍后再导出！"));
        return false;
    }
    std::vector<std::string> chosen;
    for (const QString& c : categories) chosen.push_back(S(c));
    const auto out =
        RunOnOwnStore(m, TTexts::tr("导出db文件"), TTexts::tr("正在导出案例，请稍候……"), TOwnStore::Open,
                      [to = S(file), chosen, all](MRecordBase& own, const TProgress& progress, TOutcome& o) {
                          o.count = own.ExportDatabase(to, chosen, all, progress, false);
                      });
    if (!out) return false;
    const int n = out->count;
    if (n <= 0) {
        Notice(m.window,
               TTexts::tr("没有可以导出的案例，或者无法创建导出数据库，导出失败，请重启软件再次试试！"));
        return false;
    }
    const QString shown = QDir::toNativeSeparators(file);
    if (AskYes(
            m.window,
            TTexts::tr(" %1 个案例文件已经保存到：%2，要打开所在文件夹吗？").arg(QString::number(n), shown),
            TTexts::tr("打开文件夹"), TMsgIcon::Information))
        Shell().OpenFolder(QFileInfo(file).absolutePath());
    return true;
}

bool ExportCommand(const TMaintenance& m) {
    if (Refuse(m)) return false;
    std::vector<std::string> list;
    m.store->GetCategories(list);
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
