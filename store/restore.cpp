// SPDX-License-Identifier: GPL-3.0-or-later
// Restore: the backup's rows are rebuilt into a clean database and its
// comment files staged beside the live ones; a list written in one step
// commits the restore, and rolling forward (work_files.cpp) puts everything
// in place.

#include "store/restore.h"

#include <algorithm>
#include <map>
#include <unordered_set>

#include "store/backup.h"
#include "store/case_copy.h"
#include "store/command_support.h"
#include "store/comment_names.h"
#include "store/record_base.h"
#include "store/store_files.h"
#include "store/store_tables.h"
#include "store/work_files.h"

namespace qd::command {

namespace {

// The backup's comment files by name, letter case ignored. A row's name
// takes its exact file first; of other spellings the first in sorted
// order, so that one name always wins whatever the folder lists first.
class CBackupComments {
public:
    explicit CBackupComments(const std::string& folder) : folder_(folder), files_(ListRtfFiles(folder)) {
        for (const std::string& f : files_) byFold_.try_emplace(FoldName(f), f);
    }
    // The file for a stored name, or "".
    std::string FileFor(const std::string& base) const {
        const std::string exact = base + ".rtf";
        if (std::binary_search(files_.begin(), files_.end(), exact)) return folder_ + exact;
        const auto it = byFold_.find(FoldName(exact));
        return it == byFold_.end() ? std::string() : folder_ + it->second;
    }
    bool Empty() const { return files_.empty(); }

private:
    std::string folder_;
    std::vector<std::string> files_;  // sorted
    std::map<std::string, std::string> byFold_;
};

}  // namespace

TCommandResult RestoreFromBackup(MRecordBase& store, const std::string& folderIn, bool allowIncomplete,
                                 std::time_t now, const TCommandOptions& options) {
    const CCommandScope scope(store, options, {TFolderLockMode::Exclusive, false, true});
    TCommandResult out;
    if (scope.Refuses(out)) return out;
    const std::string folder = WithSlash(folderIn);
    const std::string sourceComments = folder + kCommentFolder + "/";
    if (!PathExists(folder + kDatabaseFile))
        return Refused(TCommandError::SourceMissing, StoreText(TStoreText::RestoreNoDatabase));
    if (!IsFolder(sourceComments))
        return Refused(TCommandError::SourceMissing, StoreText(TStoreText::RestoreNoCommentFolder));
    if (!allowIncomplete && !IsCompleteBackup(folder))
        return Refused(TCommandError::IncompleteBackup, StoreText(TStoreText::RestoreIncomplete));

    const std::string db = store.DatabasePath();
    // The comment files the present rows name: the only ones a restore may
    // remove. A database that cannot be read removes none.
    std::vector<std::string> present;
    if (PathExists(db) && !store.IsDamaged())
        store.ReadCommentNames("", [&](std::string_view n) { present.emplace_back(n); });
    store.CloseFile();
    if (!MarkWorkPending(store, "restore")) return FailedFrom(store, TCommandError::Files);
    auto undo = [&](TCommandResult result) {
        RemoveStagedFiles(store);
        EndWorkPending(store);
        return result;
    };

    // The backup's database with its journal files, read through SQLite:
    // what a -wal file holds is part of it.
    const std::string sourceDb = WorkFileOf(store, kRestoreSourceSuffix);
    RemoveDatabaseFiles(sourceDb);
    for (const char* suffix : {"", "-wal", "-journal"}) {
        if ((*suffix == '\0' || PathExists(folder + kDatabaseFile + suffix)) &&
            !CopyFileChecked(folder + kDatabaseFile + suffix, sourceDb + suffix))
            return undo(Failed(TCommandError::Files, StoreText(TStoreText::BackupCopyDatabase)));
    }
    MRecordBase source;
    switch (source.OpenExisting(sourceDb, store.AppFolder(), true, TFileOrigin::Foreign)) {
        case TDatabaseCheck::Usable: break;
        case TDatabaseCheck::Damaged:
            return undo(Refused(TCommandError::Damaged, StoreText(TStoreText::RestoreBackupDamaged)));
        default:
            return undo(Refused(TCommandError::NotCaseDatabase, StoreText(TStoreText::RestoreWrongType)));
    }
    // A backup writes a comment file for every case: a folder without any
    // is no backup of cases.
    const CBackupComments backupFiles(sourceComments);
    if (backupFiles.Empty())
        return undo(Refused(TCommandError::NothingToDo, StoreText(TStoreText::RestoreSourceNoComments)));

    // Names: each row keeps its own; a blank one, or one an earlier row has
    // already, gets a new name no row and no file of the folder has.
    std::vector<std::string> stored;
    if (!source.ReadCommentNames("", [&](std::string_view n) { stored.emplace_back(n); }))
        return undo(FailedFrom(source, TCommandError::Database));
    CCommentNames names;
    names.LoadFolder(store.CommentFolder());
    for (const std::string& n : stored) names.Claim(n);
    std::unordered_set<std::string> owned;

    // A clean database: the backup's rows under their ids, its category
    // list and last id, and nothing else of the file (no trigger, no view).
    const std::string staged = WorkFileOf(store, kStagedSuffix);
    RemoveDatabaseFiles(staged);
    MRecordBase target;
    if (target.OpenDatabase(staged, store.AppFolder()) != TOpenResult::Opened)
        return undo(FailedFrom(target, TCommandError::Files));
    const CCommentFolder comments = store.Comments();
    TRestoreList list;
    TCaseCopy copy;
    copy.keepIds = true;
    copy.storedNames = true;
    copy.progressText = TStoreText::RestoreProgress;
    copy.options = &options;
    std::string from;     // the backup's file of the case being copied
    bool second = false;  // `from` is already another row's
    copy.before = [&](TRecordData& r) {
        from.clear();
        second = false;
        if (IsOwnCommentName(r.commentFile) && owned.insert(FoldName(r.commentFile)).second) {
            from = backupFiles.FileFor(r.commentFile);
        } else {
            // A second row naming one file gets a copy of its own.
            if (IsOwnCommentName(r.commentFile)) from = backupFiles.FileFor(r.commentFile);
            second = true;
            r.commentFile = names.NewName(r);
            owned.insert(FoldName(r.commentFile));
        }
        return true;
    };
    copy.after = [&](TRecordData& r, int) {
        const std::string name = r.commentFile + ".rtf";
        const std::string to = comments.Path() + name + kStagedSuffix;
        // Something other than a file in a comment file's place would stop
        // the restore half-way through putting its files in place.
        const std::string live = comments.Path() + name;
        // A plain file, the usual case, answers in one call.
        bool ok = IsPlainFile(live) || !EntryExists(live) || IsLink(live);
        if (ok) {
            // Flushed all at once before the restore list commits them. The
            // backup's file is linked, not copied, where the volume allows:
            // no comment file is ever written in place (LinkIn), so the
            // backup keeps its text whatever the live folder does later.
            // A second row's file and one beyond the size a comment may
            // have are copied (the copy refuses the latter).
            const long long size = from.empty() ? 0 : FileSize(from);
            ok = size <= 0 ? comments.WriteComment(to, r.comment, CCommentFolder::TFile::Staged)
                 : !second && size <= static_cast<long long>(kMaxCommentBytes)
                     ? comments.LinkIn(from, to)
                     : comments.CopyIn(from, to, CCommentFolder::TFile::Staged);
        }
        if (!ok) {
            target.SetError(StoreText(TStoreText::RestoreCopyComments), TCommandError::CommentFile);
            return false;
        }
        list.install.push_back(name);
        return true;
    };
    std::vector<std::string> categories;
    int copied = -1;
    if (source.BeginBatch() && target.BeginBatch()) {
        target.UseLargeCache();
        copied = CopyCases(source, target, copy, out);
    } else {
        out = FailedFrom(source.InBatch() ? target : source, TCommandError::Database);
    }
    // Ids stay unused once given: the last id is the backup's, or the
    // highest row's when that is higher.
    const bool finished =
        copied >= 0 && source.GetCategories(categories) && target.SetCategories(categories) &&
        target.WriteLastId(std::max(source.GetLastId(), target.GetLastId())) && target.EndBatch();
    source.EndBatch();
    source.CloseFile();
    if (!finished) {
        if (copied >= 0) out = FailedFrom(target, TCommandError::Database);
        target.AbortBatch();
        return undo(out);
    }
    target.CloseFile();
    RemoveDatabaseFiles(sourceDb);

    std::unordered_set<std::string> installed;
    for (const std::string& n : list.install) installed.insert(FoldName(n));
    for (const std::string& n : present) {
        if (IsOwnCommentName(n) && !installed.count(FoldName(n + ".rtf"))) list.remove.push_back(n + ".rtf");
    }
    std::sort(list.remove.begin(), list.remove.end());
    list.remove.erase(std::unique(list.remove.begin(), list.remove.end()), list.remove.end());

    // Everything is staged and checked: the present data is saved before
    // anything of it changes, or nothing changes.
    const TCommandResult safety = SaveSafetyCopy(store, now);
    store.CloseFile();
    if (!safety.Done()) return undo(Refused(safety.error, safety.text));
    std::vector<std::string> flushed{staged};
    for (const std::string& n : list.install) flushed.push_back(comments.Path() + n + kStagedSuffix);
    SyncFiles(flushed);
    if (!WriteRestoreList(store, list))
        return undo(Failed(TCommandError::Files, StoreText(TStoreText::WriteFolder)));
    // Committed: from here on the restore is finished, now or at the next
    // start-up.
    if (!RollRestoreForward(store)) return FailedFrom(store, TCommandError::Files);
    store.OpenDatabase(db, store.AppFolder());
    out = Done(copied, StoreText(TStoreText::Restored));
    out.safetyCopy = safety.path;
    if (!safety.text.empty()) out.text += "\n" + safety.text;
    return out;
}

}  // namespace qd::command
