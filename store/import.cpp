// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/import.h"

#include <algorithm>
#include <filesystem>
#include <functional>

#include "base/os.h"
#include "store/case_copy.h"
#include "store/case_rows.h"
#include "store/command_support.h"
#include "store/comment_names.h"
#include "store/merge.h"
#include "store/outcome.h"
#include "store/record_base.h"
#include "store/store_files.h"
#include "store/work_files.h"

namespace qd::command {

namespace {

TCommandResult ImportOrMerge(MRecordBase& store, const std::string& file, const TCommandOptions& options,
                             bool merge) {
    const CCommandScope scope(store, options, {TFolderLockMode::Write, true, true});
    TCommandResult out;
    if (scope.Refuses(out)) return out;
    if (!PathExists(file)) return Refused(TCommandError::SourceMissing, StoreText(TStoreText::ImportMissing));
    // Opened for reading only, its triggers and views off: the chosen file
    // stays as it is and none of its code runs.
    MRecordBase source;
    switch (source.OpenExisting(file, store.AppFolder(), true, TFileOrigin::Foreign)) {
        case TDatabaseCheck::Usable: break;
        case TDatabaseCheck::Unopenable:
            return Refused(TCommandError::NotCaseDatabase, StoreText(TStoreText::ImportUnopenable));
        case TDatabaseCheck::NotCaseDatabase:
            return Refused(TCommandError::NotCaseDatabase, StoreText(TStoreText::ImportWrongType));
        case TDatabaseCheck::Damaged:
            return Refused(TCommandError::NotCaseDatabase, StoreText(TStoreText::ImportDamaged));
    }
    if (!store.CheckIntegrity()) return FailedFrom(store, TCommandError::Database);

    TCaseCopy copy;
    copy.progressText = TStoreText::ImportProgress;
    copy.options = &options;
    copy.storedNames = true;
    source.CloseFile();
    CCommentNames names;
    if (!store.GetCategories(copy.seen) || !names.Load(store))
        return FailedFrom(store, TCommandError::Database);
    if (!MarkWorkPending(store, "import")) return FailedFrom(store, TCommandError::Files);
    // Importing the database into itself reads a copy of it: a reading
    // connection on the file would keep this one from committing, and
    // holding its rows in memory would not scale. The copy goes with the
    // work's other files, also after a kill.
    const std::string own = WorkFileOf(store, kRestoreSourceSuffix);
    const bool itself = SameFile(file, store.DatabasePath());
    auto endWork = [&] {
        if (itself) RemoveDatabaseFiles(own);
        EndWorkPending(store);
    };
    if (itself && !(RemoveDatabaseFiles(own) && store.CopyDatabaseTo(own))) {
        endWork();
        return FailedFrom(store, TCommandError::Files);
    }
    if (source.OpenExisting(itself ? own : file, store.AppFolder(), false, TFileOrigin::Foreign) !=
        TDatabaseCheck::Usable) {
        endWork();
        return FailedFrom(source, TCommandError::Database);
    }
    const int firstNew = store.GetLastId() + 1;
    CCaseKeys held;
    int outcomesTaken = 0;
    if (merge) {
        if (!held.Load(store)) {
            endWork();
            return FailedFrom(store, TCommandError::Database);
        }
        // A case held already takes the incoming outcome when that changed
        // later (or it has none): the newer word on whether it came true.
        copy.skip = [&](const TRecordData& r) {
            const TCaseKey key = CaseKeyOf(r);
            if (held.Insert(key)) return false;
            const int heldId = held.IdOf(key);
            TCaseOutcome theirs, ours;
            if (heldId > 0 && COutcomeTable::Read(source, r.id, theirs) == 1 &&
                COutcomeTable::Read(store, heldId, ours) >= 0 &&
                (ours.outcome == TOutcome::None || theirs.changedAt > ours.changedAt) &&
                (theirs.outcome != ours.outcome || theirs.settledOn != ours.settledOn ||
                 theirs.note != ours.note)) {
                theirs.caseId = heldId;
                if (COutcomeTable::Write(store, theirs)) ++outcomesTaken;
            }
            return true;
        };
    }

    // Comment files are written under a temporary name and put in place
    // only once the cases are committed, so that a failed or killed import
    // leaves none behind (the next start-up removes a killed one's, and
    // makes the files of committed cases again from their plain text).
    // Hence no flush per file: one for all of them once they have their
    // names. The files are the new rows' own: they are found again from
    // the rows, not kept in a list.
    const CCommentFolder comments = store.Comments();
    copy.before = [&](TRecordData& r) {
        // A name some row or file has already (letter case ignored), or a
        // blank one, is never shared: the case gets a name of its own.
        if (!IsOwnCommentName(r.commentFile) || names.Taken(r.commentFile))
            r.commentFile = names.NewName(r);
        else
            names.Claim(r.commentFile);
        return true;
    };
    copy.after = [&](TRecordData& r, int) {
        const std::string target = comments.FileOf(r.commentFile);
        if (target.empty() ||
            !comments.WriteComment(target + kImportedSuffix, r.comment, CCommentFolder::TFile::Staged)) {
            store.SetError(StoreText(TStoreText::CommentWrite), TCommandError::CommentFile);
            return false;
        }
        return true;
    };
    int added = -1;
    if (store.BeginBatch()) {
        store.UseLargeCache();
        if (source.BeginBatch())
            added = CopyCases(source, store, copy, out);
        else
            out = FailedFrom(source, TCommandError::Database);
    } else {
        out = FailedFrom(store, TCommandError::Database);
    }
    source.EndBatch();
    // A merge that only took newer outcomes commits them.
    const bool changed = added > 0 || (added == 0 && outcomesTaken > 0);
    bool ok = changed && store.SetCategories(copy.seen);
    if (changed && !ok) out = FailedFrom(store, TCommandError::Database);
    if (!changed && added == 0)
        out = Refused(TCommandError::NothingToDo,
                      copy.skipped > 0 ? FillText(TStoreText::MergeSkipped, {std::to_string(copy.skipped)})
                                       : StoreText(TStoreText::ImportEmpty));
    bool committed = false;
    if (ok) {
        committed = ok = store.EndBatch();
        if (!ok) out = FailedFrom(store, TCommandError::Database);
    } else {
        store.AbortBatch();
    }
    source.CloseFile();
    // Each committed new row's file (its name without the work suffix).
    const int lastNew = store.GetLastId();
    auto eachNewFile = [&](const std::function<bool(const std::string&)>& visit) {
        return ForEachCaseRow(store, CaseRange(firstNew, lastNew), ColumnBit(kColRemarkFile),
                              [&](const CCaseRow& row) {
                                  const std::string target = comments.FileOf(row.CommentFile());
                                  return target.empty() || visit(target);
                              }) == TReadEnd::kComplete;
    };
    if (ok) {
        ok = eachNewFile(
            [&](const std::string& target) { return comments.Rename(target + kImportedSuffix, target); });
    }
    if (!ok) {
        if (committed) {
            // The cases are committed but a comment could not be put in
            // place: take the cases out again with their comments (new
            // names, which no other row or file had).
            out = Failed(TCommandError::CommentFile, StoreText(TStoreText::CommentWrite));
            eachNewFile([&](const std::string& target) {
                comments.Remove(target);
                return true;
            });
            store.BeginBatch();
            for (int id = firstNew; id <= lastNew; ++id) {
                store.DeleteCaseInBatch(id);
                COutcomeTable::Remove(store, id);
            }
            store.EndBatch();
        }
        // What was staged and not placed (also of cases rolled back).
        RemoveStagedFiles(store);
        endWork();
        return out;
    }
    // One flush for every file put in place, and for the folder's names.
    if (added <= kFlushOneByOne || !os::FlushFileSystemOf(comments.Path())) {
        eachNewFile([&](const std::string& target) {
            SyncPath(target);
            return true;
        });
        SyncPath(comments.Path());
    }
    endWork();
    Progress(options, TStoreText::ImportProgress, 100);
    TCommandResult done = Done(added, FillText(TStoreText::Imported, {std::to_string(added)}));
    if (merge) done.text += "\n" + FillText(TStoreText::MergeSkipped, {std::to_string(copy.skipped)});
    if (outcomesTaken > 0)
        done.text += "\n" + FillText(TStoreText::MergeOutcomes, {std::to_string(outcomesTaken)});
    return done;
}

}  // namespace

TCommandResult ImportDatabase(MRecordBase& store, const std::string& file, const TCommandOptions& options) {
    return ImportOrMerge(store, file, options, false);
}

TCommandResult MergeDatabase(MRecordBase& store, const std::string& file, const TCommandOptions& options) {
    return ImportOrMerge(store, file, options, true);
}

}  // namespace qd::command
