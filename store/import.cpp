// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/import.h"

#include <algorithm>
#include <filesystem>

#include "store/case_copy.h"
#include "store/case_rows.h"
#include "store/command_support.h"
#include "store/comment_names.h"
#include "store/record_base.h"
#include "store/store_files.h"
#include "store/work_files.h"

namespace qd::command {

namespace {

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return std::filesystem::equivalent(U8Path(a), U8Path(b), ec) && !ec;
}

}  // namespace

TCommandResult ImportDatabase(MRecordBase& store, const std::string& file, const TCommandOptions& options) {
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
    // Importing the database into itself reads it whole first: a reading
    // connection on the file would keep this one from committing.
    std::vector<TRecordData> rows;
    if (SameFile(file, store.DatabasePath())) {
        if (ForEachCaseRecord(source, EveryCase(), [&](TRecordData& r) {
                rows.push_back(r);
                return true;
            }) != TReadEnd::kComplete)
            return FailedFrom(source, TCommandError::Database);
        copy.rows = &rows;
    }
    source.CloseFile();
    CCommentNames names;
    if (!store.GetCategories(copy.seen) || !names.Load(store))
        return FailedFrom(store, TCommandError::Database);
    if (!MarkWorkPending(store, "import")) return FailedFrom(store, TCommandError::Files);

    // Comment files are written under a temporary name and put in place
    // only once the cases are committed, so that a failed or killed import
    // leaves none behind (the next start-up removes a killed one's, and
    // makes the files of committed cases again from their plain text).
    // Hence no flush per file: one for all of them once they have their
    // names.
    const CCommentFolder comments = store.Comments();
    std::vector<std::string> written;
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
        written.push_back(target);
        return true;
    };
    int added = -1;
    if (store.BeginBatch()) {
        store.UseLargeCache();
        if (copy.rows || source.BeginBatch())
            added = CopyCases(source, store, copy, out);
        else
            out = FailedFrom(source, TCommandError::Database);
    } else {
        out = FailedFrom(store, TCommandError::Database);
    }
    source.EndBatch();
    bool ok = added > 0 && store.SetCategories(copy.seen);
    if (added > 0 && !ok) out = FailedFrom(store, TCommandError::Database);
    if (added == 0) out = Refused(TCommandError::NothingToDo, StoreText(TStoreText::ImportEmpty));
    if (ok) {
        ok = store.EndBatch();
        if (!ok) out = FailedFrom(store, TCommandError::Database);
    } else {
        store.AbortBatch();
    }
    size_t placed = 0;
    while (ok && placed < written.size()) {
        ok = comments.Rename(written[placed] + kImportedSuffix, written[placed]);
        if (ok) ++placed;
    }
    if (!ok) {
        if (placed > 0) {
            // The cases are committed but a comment could not be put in
            // place: take the cases out again with their comments.
            out = Failed(TCommandError::CommentFile, StoreText(TStoreText::CommentWrite));
            const int last = store.GetLastId();
            store.BeginBatch();
            for (int id = last - added + 1; id <= last; ++id) store.DeleteCaseInBatch(id);
            store.EndBatch();
            for (size_t i = 0; i < placed; ++i) comments.Remove(written[i]);
        }
        for (size_t i = placed; i < written.size(); ++i) comments.Remove(written[i] + kImportedSuffix);
        EndWorkPending(store);
        return out;
    }
    SyncFiles(written);
    EndWorkPending(store);
    Progress(options, TStoreText::ImportProgress, 100);
    return Done(added, FillText(TStoreText::Imported, {std::to_string(added)}));
}

}  // namespace qd::command
