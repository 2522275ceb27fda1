// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/import.h"

#include <algorithm>
#include <ctime>
#include <functional>
#include <optional>
#include <unordered_map>

#include "base/os.h"
#include "base/safe_file.h"
#include "store/backup.h"
#include "store/case_copy.h"
#include "store/case_rows.h"
#include "store/command_support.h"
#include "store/comment_names.h"
#include "store/merge.h"
#include "store/outcome.h"
#include "store/record_base.h"
#include "store/store_records.h"
#include "store/store_tables.h"
#include "store/work_files.h"

namespace qd::command {

namespace {

// A held case that takes the incoming version, changed later.
struct TTakeNewer {
    int heldId;
    int sourceId;
    bool comment;           // the comment differs (else only the outcome)
    std::string changedAt;  // the incoming version's last change
};

// A case's outcome row where the table is known to exist or not.
TStoreValue<TCaseOutcome> OutcomeOf(MRecordBase& db, bool hasTable, int id) {
    if (hasTable) return COutcomeTable::ReadOn(db, id);
    TStoreValue<TCaseOutcome> none;
    none.value.caseId = id;
    return none;
}

// "跳过重复 N 个。": an import says it only when it passed over any.
std::string SkippedText(int duplicates, bool merge) {
    return merge || duplicates > 0 ? FillText(TStoreText::MergeSkipped, {std::to_string(duplicates)})
                                   : std::string();
}

// One held case takes the incoming version's comment and outcome with its
// last change, inside the open batch; a new comment is staged under its
// work name and its file named in `placed`.
TCommandResult TakeNewer(MRecordBase& store, MRecordBase& source, const TTakeNewer& t,
                         std::vector<std::string>& placed) {
    const TStoreValue<TRecordData> theirs = source.ReadCase(t.sourceId);
    if (!theirs.Done()) return FailedFrom(theirs.result, TCommandError::Database);
    TStoreValue<TCaseOutcome> theirOutcome = COutcomeTable::Read(source, t.sourceId);
    if (!theirOutcome.Done()) return FailedFrom(theirOutcome.result, TCommandError::Database);
    TCaseOutcome& outcome = theirOutcome.value;
    TStoreValue<MRecordBase::TCaseRead> read = store.ReadCaseChecked(t.heldId);
    if (read.result.error == TCommandError::CaseGone)
        return Done(0, "");  // gone meanwhile: nothing to replace
    if (!read.Done()) return FailedFrom(read.result, TCommandError::Database);
    TRecordData& ours = read.value.record;
    if (t.comment) {
        if (read.value.nameGiven) {
            CCommentNames names;
            if (const TStoreResult loaded = names.Load(store, CommentNameStemOf(ours)); !loaded.Done())
                return FailedFrom(loaded, TCommandError::Database);
            ours.commentFile = names.NewName(ours);
        }
        ours.comment = theirs.value.comment;
        if (const TStoreResult step = store.UpdateCaseInBatch(t.heldId, ours); !step.Done())
            return FailedFrom(step, TCommandError::Database);
        const std::string path = store.Comments().FileOf(ours.commentFile);
        if (path.empty() ||
            !store.Comments()
                 .WriteComment(path + kImportedSuffix, theirs.value.comment, CCommentFolder::TFile::Staged)
                 .Done())
            return Failed(TCommandError::CommentFile, StoreText(TStoreText::CommentWrite));
        placed.push_back(path);
    }
    outcome.caseId = t.heldId;
    if (const TStoreResult written = COutcomeTable::Write(store, outcome); !written.Done())
        return FailedFrom(written, TCommandError::Database);
    return Done(0, "");
}

// The held cases that lose to a version changed later elsewhere: the store
// as it is goes to a "还原前" safety copy first, which keeps every version
// replaced; then all of them in one transaction. Their old comment files
// go before the commit and the new ones take their names after it, so that
// a kill on the way leaves files the start-up makes again from the plain
// comments the database holds, old or new (the work's marker is set). Done
// with the texts to add to the import's; the incoming versions that lost
// stay in the file imported, which is never changed.
TCommandResult TakeNewerVersions(MRecordBase& store, MRecordBase& source,
                                 const std::vector<TTakeNewer>& newer, const TCommandOptions& options) {
    const TCommandResult safety = SaveSafetyCopy(store, std::time(nullptr), options.script);
    if (!safety.Done()) return safety;
    const CCommentFolder comments = store.Comments();
    std::vector<std::string> placed;
    int taken[2] = {0, 0};  // outcomes only, comments
    TCommandResult failure;
    TStoreResult begun = store.BeginBatch();
    if (begun.Done()) begun = source.BeginBatch();
    if (!begun.Done()) failure = FailedFrom(begun, TCommandError::Database);
    bool ok = begun.Done();
    for (size_t k = 0; ok && k < newer.size(); ++k) {
        failure = TakeNewer(store, source, newer[k], placed);
        ok = failure.Done();
        ++taken[newer[k].comment ? 1 : 0];
    }
    source.EndBatch();
    if (ok && !placed.empty() &&
        (placed.size() > kFlushOneByOne || !os::FlushFileSystemOf(comments.Path()))) {
        for (const std::string& path : placed) SyncPath(path + kImportedSuffix);
    }
    for (size_t k = 0; ok && k < placed.size(); ++k) {
        if (const TStoreResult removed = comments.Remove(placed[k]); !removed.Done()) {
            failure = FailedFrom(removed, TCommandError::Files);
            ok = false;
        }
    }
    if (ok) {
        const TStoreResult ended = store.EndBatch();
        ok = ended.Done();
        if (!ok) failure = FailedFrom(ended, TCommandError::Database);
    }
    const bool committed = ok;
    if (!committed) {
        store.AbortBatch();
        // The old files come back from the safety copy, which has them all.
        const std::string kept = WithSlash(safety.path) + kCommentFolder + "/";
        for (const std::string& path : placed) {
            comments.Remove(path + kImportedSuffix);
            if (!PathExists(path)) comments.CopyIn(kept + path.substr(path.find_last_of('/') + 1), path);
        }
        TCommandResult out = failure;
        out.status = TCommandStatus::Failed;
        out.text += "\n" + safety.text;
        out.safetyCopy = safety.path;
        return out;
    }
    bool named = true;
    for (const std::string& path : placed)
        named = comments.Rename(path + kImportedSuffix, path).Done() && named;
    if (!placed.empty()) SyncPath(comments.Path());
    // A file that could not take its name is made again from the comment.
    if (!named) store.RebuildCommentFiles();
    std::string text;
    if (taken[1] > 0) text = FillText(TStoreText::MergeComments, {std::to_string(taken[1])});
    if (taken[0] > 0) {
        if (!text.empty()) text += "\n";
        text += FillText(TStoreText::MergeOutcomes, {std::to_string(taken[0])});
    }
    TCommandResult out = Done(taken[0] + taken[1], text + "\n" + safety.text);
    out.safetyCopy = safety.path;
    return out;
}

TCommandResult ImportOrMerge(MRecordBase& store, const std::string& file, const TCommandOptions& options,
                             bool merge) {
    const CCommandScope scope(store, options, {TFolderLockMode::Write, true, true});
    if (!scope.Result().Done()) return scope.Result();
    TCommandResult out;
    if (!PathExists(file)) return Refused(TCommandError::SourceMissing, StoreText(TStoreText::ImportMissing));
    // Opened for reading only, its triggers and views off: the chosen file
    // stays as it is and none of its code runs.
    MRecordBase source;
    if (const TStoreResult opened = source.OpenExisting(file, store.AppFolder(), true, TFileOrigin::Foreign);
        !opened.Done()) {
        const TStoreText why = opened.error == TCommandError::Damaged ? TStoreText::ImportDamaged
                               : opened.error == TCommandError::NotCaseDatabase
                                   ? TStoreText::ImportWrongType
                                   : TStoreText::ImportUnopenable;
        return Refused(TCommandError::NotCaseDatabase, StoreText(why));
    }
    if (const TStoreResult step = store.CheckIntegrity(); !step.Done())
        return FailedFrom(step, TCommandError::Database);

    TCaseCopy copy;
    copy.progressText = TStoreText::ImportProgress;
    copy.options = &options;
    copy.storedNames = true;
    source.CloseFile();
    CCommentNames names;
    TStoreValue<std::vector<std::string>> categories = store.GetCategories();
    if (!categories.Done()) return FailedFrom(categories.result, TCommandError::Database);
    copy.seen = std::move(categories.value);
    if (const TStoreResult loaded = names.Load(store); !loaded.Done())
        return FailedFrom(loaded, TCommandError::Database);
    if (const TStoreResult step = MarkWorkPending(store, "import"); !step.Done())
        return FailedFrom(step, TCommandError::Files);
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
    // A stale copy that cannot be removed: the folder cannot be written.
    if (itself && !RemoveDatabaseFiles(own).Done()) {
        endWork();
        return Failed(TCommandError::Files, StoreText(TStoreText::WriteFolder));
    }
    if (const TStoreResult copied = itself ? store.CopyDatabaseTo(own) : TStoreResult{}; !copied.Done()) {
        endWork();
        return FailedFrom(copied, TCommandError::Files);
    }
    if (const TStoreResult opened =
            source.OpenExisting(itself ? own : file, store.AppFolder(), false, TFileOrigin::Foreign);
        !opened.Done()) {
        endWork();
        return FailedFrom(opened, TCommandError::Database);
    }
    const int firstNew = store.GetLastId() + 1;
    CCaseKeys held;
    if (const TStoreResult loaded = held.Load(store); !loaded.Done()) {
        endWork();
        return FailedFrom(loaded, TCommandError::Database);
    }
    // A case the store holds already is passed over. Where the same case
    // (its moment, place, name and question) differs in its comment or
    // outcome, the version changed later wins: the store's is replaced once
    // the new cases are in, after a safety copy has kept it. Where neither
    // version's last change is known, both are kept.
    std::vector<TTakeNewer> newer;
    std::unordered_map<int, size_t> newerOf;  // held id → its entry in `newer`
    // Asked once: a table the copy makes meanwhile holds no held case's row.
    const bool sourceOutcomes = COutcomeTable::Exists(source).value,
               storeOutcomes = COutcomeTable::Exists(store).value;
    copy.skip = [&](const TRecordData& r) {
        const TCaseKey key = CaseKeyOf(r), identity = CaseIdentityOf(r);
        int heldId = 0;
        bool sameComment = true;
        if (held.Insert(key)) {
            const std::optional<int> sole = held.SoleIdOf(identity);
            if (!sole) {
                held.AddIdentity(identity);
                return false;
            }
            heldId = *sole;
            sameComment = false;
        } else {
            const std::optional<int> id = held.IdOf(key);
            // A case the file holds twice, or one just added: passed over.
            if (!id) return true;
            heldId = *id;
        }
        // Unreadable outcomes (the copy then fails on its own): a differing
        // comment stays beside the held one.
        const TStoreValue<TCaseOutcome> theirRead = OutcomeOf(source, sourceOutcomes, static_cast<int>(r.id));
        if (!theirRead.Done()) return sameComment;
        const TStoreValue<TCaseOutcome> ourRead = OutcomeOf(store, storeOutcomes, heldId);
        if (!ourRead.Done()) return sameComment;
        const TCaseOutcome &theirs = theirRead.value, &ours = ourRead.value;
        const bool outcomeDiffers =
            theirs.outcome != ours.outcome || theirs.settledOn != ours.settledOn || theirs.note != ours.note;
        if (sameComment && !outcomeDiffers) return true;
        switch (NewerOf(ours.changedAt, theirs.changedAt)) {
            case TNewer::Theirs: {
                // The file may hold several later versions of one case: the
                // latest of them.
                const auto [at, first] = newerOf.emplace(heldId, newer.size());
                TTakeNewer take{heldId, static_cast<int>(r.id), !sameComment, theirs.changedAt};
                if (first)
                    newer.push_back(std::move(take));
                else if (NewerOf(newer[at->second].changedAt, take.changedAt) == TNewer::Theirs)
                    newer[at->second] = std::move(take);
                break;
            }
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
    bool commentUnwritten = false;
    copy.after = [&](TRecordData& r, int) {
        const std::string target = comments.FileOf(r.commentFile);
        if (target.empty() ||
            !comments.WriteComment(target + kImportedSuffix, r.comment, CCommentFolder::TFile::Staged)
                 .Done()) {
            commentUnwritten = true;
            return false;
        }
        return true;
    };
    int added = -1;
    if (const TStoreResult begun = store.BeginBatch(); begun.Done()) {
        store.UseLargeCache();
        if (const TStoreResult sourceBegun = source.BeginBatch(); sourceBegun.Done()) {
            const TStoreValue<int> copied = CopyCases(source, store, copy);
            if (copied.Done())
                added = copied.value;
            else
                out = StepResult(copied.result);
        } else {
            out = FailedFrom(sourceBegun, TCommandError::Database);
        }
    } else {
        out = FailedFrom(begun, TCommandError::Database);
    }
    if (commentUnwritten) out = Failed(TCommandError::CommentFile, StoreText(TStoreText::CommentWrite));
    source.EndBatch();
    // Passed over: the duplicates and the versions that replace held ones.
    const int duplicates = copy.skipped - static_cast<int>(newer.size());
    const bool changed = added > 0;
    bool ok = false;
    if (changed) {
        const TStoreResult set = store.SetCategories(copy.seen);
        ok = set.Done();
        if (!ok) out = FailedFrom(set, TCommandError::Database);
    }
    if (!changed && added == 0 && newer.empty())
        out = Refused(TCommandError::NothingToDo,
                      copy.skipped > 0 ? SkippedText(duplicates, merge) : StoreText(TStoreText::ImportEmpty));
    if (!changed && added == 0 && !newer.empty()) ok = true;
    bool committed = false;
    if (ok) {
        const TStoreResult ended = store.EndBatch();
        committed = ok = ended.Done();
        if (!ok) out = FailedFrom(ended, TCommandError::Database);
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
                              })
            .Done();
    };
    if (ok) {
        ok = eachNewFile([&](const std::string& target) {
            return comments.Rename(target + kImportedSuffix, target).Done();
        });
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

TCommandResult ImportDatabase(TCaseStore& handle, const std::string& file, const TCommandOptions& options) {
    MRecordBase& store = Records(handle);
    return ImportOrMerge(store, file, options, false);
}

TCommandResult MergeDatabase(TCaseStore& handle, const std::string& file, const TCommandOptions& options) {
    MRecordBase& store = Records(handle);
    return ImportOrMerge(store, file, options, true);
}

}  // namespace qd::command
