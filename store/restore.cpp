// SPDX-License-Identifier: GPL-3.0-or-later
// Restore: the backup's rows are rebuilt into a clean database and its
// comment files staged beside the live ones; a list written in one step
// commits the restore, and rolling forward (work_files.cpp) puts everything
// in place.

#include "store/restore.h"

#include <algorithm>
#include <unordered_map>

#include "base/os.h"
#include "base/safe_file.h"
#include "store/backup.h"
#include "store/case_copy.h"
#include "store/command_support.h"
#include "store/comment_names.h"
#include "store/record_base.h"
#include "store/store_records.h"
#include "store/store_tables.h"
#include "store/work_files.h"

namespace qd::command {

namespace {

// The backup's comment files by name, letter case ignored, asked of the
// folder name by name: a listing of a million files is never held. A
// row's name takes its exact file first; of other spellings the first in
// sorted order, so that one name always wins whatever the folder lists
// first.
class CBackupComments {
    static constexpr size_t kMaxLetters = 10;

public:
    explicit CBackupComments(const std::string& folder) : folder_(folder) {}
    // The regular file for a stored name and its size, or "".
    std::string FileFor(const std::string& base, long long& size) const {
        const std::string exact = base + ".rtf";
        if (IsFile(exact, size)) return folder_ + exact;
        const std::string other = OtherSpelling(exact);
        return !other.empty() && IsFile(other, size) ? folder_ + other : std::string();
    }
    bool Empty() const {
        bool any = false;
        ForEachFileEndingIn(folder_, ".rtf", [&](std::string_view) { return !(any = true); });
        return !any;
    }

private:
    bool IsFile(const std::string& name, long long& size) const {
        os::TEntryKind kind;
        return os::StatEntry(folder_ + name, kind, size) && kind == os::TEntryKind::File;
    }

    // The first in sorted order of the other spellings of `name` in upper
    // and lower case that the folder has as files, or "".
    std::string OtherSpelling(const std::string& name) const {
        std::vector<size_t> letters;
        for (size_t i = 0; i < name.size(); ++i) {
            if ((name[i] >= 'a' && name[i] <= 'z') || (name[i] >= 'A' && name[i] <= 'Z'))
                letters.push_back(i);
        }
        std::string best;
        // Few letters: each spelling asked for (".rtf" has three). Letters
        // with a case beyond ASCII are compared folded from the listing.
        if (letters.size() <= kMaxLetters && !HasCaseBeyondAscii(name)) {
            std::string spelling = name;
            long long size = 0;
            for (unsigned mask = 0; mask < (1u << letters.size()); ++mask) {
                for (size_t k = 0; k < letters.size(); ++k) {
                    const char lower = static_cast<char>(name[letters[k]] | 0x20);
                    spelling[letters[k]] = (mask >> k & 1u) ? static_cast<char>(lower - 0x20) : lower;
                }
                if (spelling != name && (best.empty() || spelling < best) && IsFile(spelling, size))
                    best = spelling;
            }
            return best;
        }
        // Many: the folder's names of many letters, listed once when first
        // needed (names a row's file could only be in another spelling).
        if (!listedLong_) {
            listedLong_ = true;
            ForEachFileEndingIn(folder_, ".rtf", [&](std::string_view entry) {
                if (LetterCount(entry) <= kMaxLetters && !HasCaseBeyondAscii(entry)) return true;
                std::string& first = longNames_[FoldName(entry)];
                if (first.empty() || entry < first) first = std::string(entry);
                return true;
            });
        }
        // The exact spelling is no file (asked first): the first listed is
        // another.
        const auto it = longNames_.find(FoldName(name));
        return it == longNames_.end() || it->second == name ? std::string() : it->second;
    }

    static size_t LetterCount(std::string_view name) {
        size_t n = 0;
        for (char c : name) n += (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        return n;
    }

    std::string folder_;
    mutable bool listedLong_ = false;
    mutable std::unordered_map<std::string, std::string> longNames_;  // folded -> first spelling
};

}  // namespace

TCommandResult RestoreFromBackup(TCaseStore& handle, const std::string& folderIn, bool allowIncomplete,
                                 std::time_t now, const TCommandOptions& options) {
    MRecordBase& store = Records(handle);
    const CCommandScope scope(store, options, {TFolderLockMode::Exclusive, false, true});
    if (!scope.Result().Done()) return scope.Result();
    TCommandResult out;
    const std::string folder = WithSlash(folderIn);
    const std::string sourceComments = folder + kCommentFolder + "/";
    if (!PathExists(folder + kDatabaseFile))
        return Refused(TCommandError::SourceMissing, StoreText(TStoreText::RestoreNoDatabase));
    if (!IsFolder(sourceComments))
        return Refused(TCommandError::SourceMissing, StoreText(TStoreText::RestoreNoCommentFolder));
    if (!allowIncomplete && !IsCompleteBackup(folder))
        return Refused(TCommandError::IncompleteBackup, StoreText(TStoreText::RestoreIncomplete));

    const std::string db = store.DatabasePath();
    // The comment files the present rows name are the only ones a restore
    // may remove (read again when the list is written). A database that
    // cannot be read removes none.
    const bool readPresent = PathExists(db) && !store.IsDamaged();
    store.CloseFile();
    if (const TStoreResult step = MarkWorkPending(store, "restore"); !step.Done())
        return FailedFrom(step, TCommandError::Files);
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
    if (const TStoreResult opened =
            source.OpenExisting(sourceDb, store.AppFolder(), true, TFileOrigin::Foreign);
        !opened.Done()) {
        if (opened.error == TCommandError::Damaged)
            return undo(Refused(TCommandError::Damaged, StoreText(TStoreText::RestoreBackupDamaged)));
        return undo(Refused(TCommandError::NotCaseDatabase, StoreText(TStoreText::RestoreWrongType)));
    }
    // A backup writes a comment file for every case: a folder without any
    // is no backup of cases.
    const CBackupComments backupFiles(sourceComments);
    if (backupFiles.Empty())
        return undo(Refused(TCommandError::NothingToDo, StoreText(TStoreText::RestoreSourceNoComments)));

    // Names: each row keeps its own; a blank one, or one an earlier row has
    // already, gets a new name no row and no file of the folder has.
    CCommentNames names;
    names.LoadFolder(CommentFolder(store));
    if (const TStoreResult read = source.ReadCommentNames("", [&](std::string_view n) { names.Claim(n); });
        !read.Done())
        return undo(FailedFrom(read, TCommandError::Database));
    CNameSet owned;      // names a restored row has taken
    CNameSet installed;  // the files the restore puts in place

    // A clean database: the backup's rows under their ids, its category
    // list and last id, and nothing else of the file (no trigger, no view).
    const std::string staged = WorkFileOf(store, kStagedSuffix);
    RemoveDatabaseFiles(staged);
    MRecordBase target;
    if (const TStoreResult opened = target.OpenDatabase(staged, store.AppFolder()); !opened.Done())
        return undo(FailedFrom(opened, TCommandError::Files));
    const CCommentFolder comments = store.Comments();
    TCaseCopy copy;
    copy.keepIds = true;
    copy.storedNames = true;
    copy.progressText = TStoreText::RestoreProgress;
    copy.options = &options;
    std::string from;     // the backup's file of the case being copied
    long long size = 0;   // its size
    bool second = false;  // `from` is already another row's
    copy.before = [&](TRecordData& r) {
        from.clear();
        size = 0;
        second = false;
        if (IsOwnCommentName(r.commentFile) && owned.Insert(r.commentFile)) {
            from = backupFiles.FileFor(r.commentFile, size);
        } else {
            // A second row naming one file gets a copy of its own.
            if (IsOwnCommentName(r.commentFile)) from = backupFiles.FileFor(r.commentFile, size);
            second = true;
            r.commentFile = names.NewName(r);
            owned.Insert(r.commentFile);
        }
        return true;
    };
    bool commentsUncopied = false;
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
            if (from.empty()) size = 0;
            ok = (size <= 0 ? comments.WriteComment(to, r.comment, CCommentFolder::TFile::Staged)
                  : !second && size <= static_cast<long long>(kMaxCommentBytes)
                      ? comments.LinkIn(from, to)
                      : comments.CopyIn(from, to, CCommentFolder::TFile::Staged))
                     .Done();
        }
        if (!ok) {
            commentsUncopied = true;
            return false;
        }
        installed.Insert(name);
        return true;
    };
    int copied = -1;
    TStoreResult step = source.BeginBatch();
    if (step.Done()) step = target.BeginBatch();
    if (step.Done()) {
        target.UseLargeCache();
        const TStoreValue<int> copiedCases = CopyCases(source, target, copy);
        if (copiedCases.Done())
            copied = copiedCases.value;
        else
            out = StepResult(copiedCases.result);
        if (commentsUncopied)
            out = Failed(TCommandError::CommentFile, StoreText(TStoreText::RestoreCopyComments));
    } else {
        out = FailedFrom(step, TCommandError::Database);
    }
    // Ids stay unused once given: the last id is the backup's, or the
    // highest row's when that is higher.
    if (copied >= 0) {
        const TStoreValue<std::vector<std::string>> categories = source.GetCategories();
        step = categories.result;
        if (step.Done()) step = target.SetCategories(categories.value);
        if (step.Done()) step = target.WriteLastId(std::max(source.GetLastId(), target.GetLastId()));
        if (step.Done()) step = target.EndBatch();
    }
    const bool finished = copied >= 0 && step.Done();
    source.EndBatch();
    source.CloseFile();
    if (!finished) {
        if (copied >= 0) out = FailedFrom(step, TCommandError::Database);
        target.AbortBatch();
        return undo(out);
    }
    target.CloseFile();
    RemoveDatabaseFiles(sourceDb);

    // Everything is staged and checked: the present data is saved before
    // anything of it changes, or nothing changes. A large store takes a
    // while, and the progress says so.
    Progress(options, TStoreText::SafetyCopyProgress, 100);
    const TCommandResult safety = SaveSafetyCopy(store, now, options.script);
    store.CloseFile();
    if (!safety.Done()) return undo(Refused(safety.error, safety.text));

    // The list, from the rows: each restored row's file goes in place, and
    // each file a present row names that none of them has goes. A name
    // taken for another by its fingerprint stays (never one too many
    // removed).
    CRestoreListWriter list(store);
    MRecordBase rows;
    bool listed = rows.OpenExisting(staged, store.AppFolder(), false, TFileOrigin::Own).Done() &&
                  rows.ReadCommentNames("",
                                        [&](std::string_view n) {
                                            if (IsOwnCommentName(n)) list.Install(std::string(n) + ".rtf");
                                        })
                      .Done();
    rows.CloseFile();
    // Present rows that cannot be read remove fewer files, never more.
    CNameSet removed;
    if (listed && readPresent &&
        rows.OpenExisting(db, store.AppFolder(), false, TFileOrigin::Own).error != TCommandError::Database) {
        rows.ReadCommentNames("", [&](std::string_view n) {
            const std::string file = std::string(n) + ".rtf";
            if (IsOwnCommentName(n) && !installed.Contains(file) && removed.Insert(file)) list.Remove(file);
        });
        rows.CloseFile();
    }
    // One flush for the staged database and every staged file.
    SyncPath(staged);
    if (copied <= kFlushOneByOne || !os::FlushFileSystemOf(comments.Path())) {
        ForEachFileEndingIn(comments.Path(), kStagedSuffix, [&](std::string_view f) {
            SyncPath(comments.Path() + std::string(f));
            return true;
        });
        SyncPath(comments.Path());
    }
    if (!listed || !list.Commit().Done())
        return undo(Failed(TCommandError::Files, StoreText(TStoreText::WriteFolder)));
    // Committed: from here on the restore is finished, now or at the next
    // start-up.
    if (const TStoreResult step = RollRestoreForward(store); !step.Done())
        return FailedFrom(step, TCommandError::Files);
    store.OpenDatabase(db, store.AppFolder());
    out = Done(copied, StoreText(TStoreText::Restored));
    out.safetyCopy = safety.path;
    if (!safety.text.empty()) out.text += "\n" + safety.text;
    return out;
}

}  // namespace qd::command
