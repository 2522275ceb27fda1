// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/import.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>

#include "base/os.h"
#include "store/backup.h"
#include "store/case_copy.h"
#include "store/case_rows.h"
#include "store/command_support.h"
#include "store/comment_names.h"
#include "store/merge.h"
#include "store/outcome.h"
#include "store/record_base.h"
#include "store/store_files.h"
#include "store/store_tables.h"
#include "store/work_files.h"

namespace qd::command {

namespace {

// A held case that takes the incoming version, changed later.
struct TTakeNewer {
    int heldId;
    int sourceId;
    bool comment;  // the comment differs (else only the outcome)
};

// "跳过重复 N 个。": an import says it only when it passed over any.
std::string SkippedText(int duplicates, bool merge) {
    return merge || duplicates > 0 ? FillText(TStoreText::MergeSkipped, {std::to_string(duplicates)})
                                   : std::string();
}

// One held case takes the incoming version's comment and outcome with its
// last change; the row, the outcome and the comment file together or none
// (the old file comes back when the row cannot be committed).
bool TakeNewer(MRecordBase& store, MRecordBase& source, const TTakeNewer& t) {
    TRecordData theirs, ours;
    TCaseOutcome outcome;
    if (source.ReadCaseChecked(t.sourceId, theirs) != 1 ||
        COutcomeTable::Read(source, t.sourceId, outcome) < 0) {
        store.SetError(source.LastError(), TCommandError::Database);
        return false;
    }
    if (!store.BeginBatch()) {
        store.AbortBatch();
        return false;
    }
    bool nameGiven = false;
    const int read = store.ReadCaseChecked(t.heldId, ours, &nameGiven);
    if (read == 0) {
        // Gone meanwhile: nothing to replace.
        store.AbortBatch();
        return true;
    }
    std::string path, old;
    bool hadOld = false;
    bool ok = read == 1;
    if (ok && t.comment) {
        if (nameGiven) {
            CCommentNames names;
            ok = names.Load(store, CommentNameStemOf(ours));
            if (ok) ours.commentFile = names.NewName(ours);
        }
        ours.comment = theirs.comment;
        ok = ok && store.UpdateCaseInBatch(t.heldId, ours);
        path = store.CommentFilePath(ours.commentFile);
        hadOld = ok && os::ReadRegularFile(path, old, kMaxCommentBytes);
    }
    outcome.caseId = t.heldId;
    ok = ok && COutcomeTable::Write(store, outcome);
    if (ok && t.comment && (path.empty() || !store.Comments().WriteComment(path, theirs.comment))) {
        store.SetError(StoreText(TStoreText::CommentWrite), TCommandError::CommentFile);
        ok = false;
    }
    if (!ok) {
        store.AbortBatch();
        return false;
    }
    if (!store.EndBatch()) {
        if (t.comment) hadOld ? store.Comments().Write(path, old) : store.Comments().Remove(path);
        return false;
    }
    return true;
}

// The held cases that lose to a version changed later elsewhere: the store
// as it is goes to a "还原前" safety copy first, which keeps every version
// replaced. Done with the texts to add to the import's; the incoming
// versions that lost stay in the file imported, which is never changed.
TCommandResult TakeNewerVersions(MRecordBase& store, MRecordBase& source,
                                 const std::vector<TTakeNewer>& newer, const TCommandOptions& options) {
    const TCommandResult safety = SaveSafetyCopy(store, std::time(nullptr), options.script);
    if (!safety.Done()) return safety;
    int comments = 0, outcomes = 0;
    for (const TTakeNewer& t : newer) {
        if (!TakeNewer(store, source, t)) {
            TCommandResult out = FailedFrom(store, TCommandError::Database);
            out.text += "\n" + safety.text;
            out.safetyCopy = safety.path;
            return out;
        }
        ++(t.comment ? comments : outcomes);
    }
    std::string text;
    if (comments > 0) text = FillText(TStoreText::MergeComments, {std::to_string(comments)});
    if (outcomes > 0) {
        if (!text.empty()) text += "\n";
        text += FillText(TStoreText::MergeOutcomes, {std::to_string(outcomes)});
    }
    TCommandResult out = Done(comments + outcomes, text + "\n" + safety.text);
    out.safetyCopy = safety.path;
    return out;
}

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
    if (!held.Load(store)) {
        endWork();
        return FailedFrom(store, TCommandError::Database);
    }
    // A case the store holds already is passed over. Where the same case
    // (its moment, place, name and question) differs in its comment or
    // outcome, the version changed later wins: the store's is replaced once
    // the new cases are in, after a safety copy has kept it. Where neither
    // version's last change is known, both are kept.
    std::vector<TTakeNewer> newer;
    copy.skip = [&](const TRecordData& r) {
        const TCaseKey key = CaseKeyOf(r), identity = CaseIdentityOf(r);
        int heldId = 0;
        bool sameComment = true;
        if (held.Insert(key)) {
            heldId = held.SoleIdOf(identity);
            if (heldId == 0) {
                held.AddIdentity(identity);
                return false;
            }
            sameComment = false;
        } else {
            heldId = held.IdOf(key);
        }
        // A case the file holds twice, or one just added: passed over.
        if (heldId <= 0) return true;
        TCaseOutcome theirs, ours;
        // Unreadable outcomes (the copy then fails on its own): a differing
        // comment stays beside the held one.
        if (COutcomeTable::Read(source, static_cast<int>(r.id), theirs) < 0 ||
            COutcomeTable::Read(store, heldId, ours) < 0)
            return sameComment;
        const bool outcomeDiffers =
            theirs.outcome != ours.outcome || theirs.settledOn != ours.settledOn || theirs.note != ours.note;
        if (sameComment && !outcomeDiffers) return true;
        switch (NewerOf(ours.changedAt, theirs.changedAt)) {
            case TNewer::Theirs: newer.push_back({heldId, static_cast<int>(r.id), !sameComment}); break;
            // An earlier state of the held case: a duplicate.
            case TNewer::Ours: break;
            case TNewer::Unknown:
                // Two versions nobody dated: both stay.
                if (!sameComment) {
                    held.AddIdentity(identity);
                    return false;
                }
                break;
        }
        return true;
    };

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
    // Passed over: the duplicates and the versions that replace held ones.
    const int duplicates = copy.skipped - static_cast<int>(newer.size());
    const bool changed = added > 0;
    bool ok = changed && store.SetCategories(copy.seen);
    if (changed && !ok) out = FailedFrom(store, TCommandError::Database);
    if (!changed && added == 0 && newer.empty())
        out = Refused(TCommandError::NothingToDo,
                      copy.skipped > 0 ? SkippedText(duplicates, merge) : StoreText(TStoreText::ImportEmpty));
    if (!changed && added == 0 && !newer.empty()) ok = true;
    bool committed = false;
    if (ok) {
        committed = ok = store.EndBatch();
        if (!ok) out = FailedFrom(store, TCommandError::Database);
    } else {
        store.AbortBatch();
    }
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
        source.CloseFile();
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
    TCommandResult done = Done(added, FillText(TStoreText::Imported, {std::to_string(added)}));
    const std::string skipped = SkippedText(duplicates, merge);
    if (!skipped.empty()) done.text += "\n" + skipped;
    if (!newer.empty()) {
        const TCommandResult taken = TakeNewerVersions(store, source, newer, options);
        if (!taken.Done()) {
            source.CloseFile();
            endWork();
            TCommandResult failed = taken;
            failed.count = added;
            failed.text = done.text + "\n" + taken.text;
            return failed;
        }
        done.text += "\n" + taken.text;
        done.safetyCopy = taken.safetyCopy;
    }
    source.CloseFile();
    endWork();
    Progress(options, TStoreText::ImportProgress, 100);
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
