// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/case_commands.h"

#include <ctime>

#include "base/os.h"
#include "base/safe_file.h"
#include "store/command_support.h"
#include "store/comment_names.h"
#include "store/outcome.h"
#include "store/outcome_commands.h"
#include "store/record_base.h"
#include "store/store_records.h"
#include "store/store_tables.h"

namespace qd::command {

namespace {

constexpr TNeeds kWriteCase{TFolderLockMode::Write, true, true};

TCommandResult CommentNotWritten(const std::string& path) {
    return Failed(TCommandError::CommentFile,
                  std::string(StoreText(TStoreText::CommentWrite)) + "\n" + os::DisplayPath(path));
}

// Reads a case inside the open batch: CaseGone or a read failure end the
// command (the batch is then rolled back).
bool ReadRow(MRecordBase& store, int id, TRecordData& r, bool& nameGiven, TCommandResult& out) {
    TStoreValue<MRecordBase::TCaseRead> read = store.ReadCaseChecked(id);
    if (read.Done()) {
        r = std::move(read.value.record);
        nameGiven = read.value.nameGiven;
        return true;
    }
    out = FailedFrom(read.result, TCommandError::Database);
    out.status = read.result.status;
    store.AbortBatch();
    return false;
}

// Ends the command's transaction unfinished and answers the step that failed.
TCommandResult Undo(MRecordBase& store, const TStoreResult& step) {
    store.AbortBatch();
    return FailedFrom(step, TCommandError::Database);
}

// Begins the command's transaction and reads the case in it.
bool BeginWithCase(MRecordBase& store, int id, TRecordData& row, bool& nameGiven, TCommandResult& out) {
    if (const TStoreResult begun = store.BeginBatch(); !begun.Done()) {
        out = Undo(store, begun);
        return false;
    }
    return ReadRow(store, id, row, nameGiven, out);
}

}  // namespace

TCommandResult SaveNewCase(TCaseStore& handle, TRecordData& r, const std::string& commentRtf,
                           const TCommandOptions& options) {
    MRecordBase& store = Records(handle);
    const CCommandScope scope(store, options, kWriteCase);
    if (!scope.Result().Done()) return scope.Result();
    TCommandResult out;
    if (store.GetLastId() >= INT32_MAX)
        return Refused(TCommandError::IdsExhausted, StoreText(TStoreText::IdsExhausted));
    // Named and stored in one transaction: no other row can take the name
    // between the two.
    if (const TStoreResult begun = store.BeginBatch(); !begun.Done()) return Undo(store, begun);
    CCommentNames names;
    if (const TStoreResult loaded = names.Load(store, CommentNameStemOf(r)); !loaded.Done())
        return Undo(store, loaded);
    const std::string before = r.commentFile;
    r.commentFile = names.NewName(r);
    const std::string path = CommentFilePath(store, r.commentFile);
    if (const TStoreValue<int> step = store.AddCaseInBatch(r); !step.Done()) {
        store.AbortBatch();
        r.commentFile = before;
        return FailedFrom(step.result, TCommandError::Database);
    }
    // A case whose comment cannot be written is not saved: the row goes
    // with the transaction.
    if (!store.Comments().Write(path, commentRtf).Done()) {
        store.AbortBatch();
        r.commentFile = before;
        return CommentNotWritten(path);
    }
    if (const TStoreResult step = store.EndBatch(); !step.Done()) {
        store.Comments().Remove(path);
        r.commentFile = before;
        return FailedFrom(step, TCommandError::Database);
    }
    out = Done(1, "");
    out.id = r.id;
    out.path = path;
    return out;
}

TCommandResult UpdateCase(TCaseStore& handle, int id, TRecordData& r, const std::string& commentRtf,
                          const TCommandOptions& options) {
    MRecordBase& store = Records(handle);
    const CCommandScope scope(store, options, kWriteCase);
    if (!scope.Result().Done()) return scope.Result();
    TCommandResult out;
    TRecordData row;
    bool nameGiven = false;
    if (!BeginWithCase(store, id, row, nameGiven, out)) return out;
    if (nameGiven) {
        // The stored name named no file of its own: the case gets one now.
        CCommentNames names;
        if (const TStoreResult loaded = names.Load(store, CommentNameStemOf(row)); !loaded.Done())
            return Undo(store, loaded);
        row.commentFile = names.NewName(row);
    }
    TRecordData updated = r;
    updated.id = id;
    updated.category = row.category;
    updated.commentFile = row.commentFile;
    const std::string path = CommentFilePath(store, updated.commentFile);
    if (const TStoreResult step = store.UpdateCaseInBatch(id, updated); !step.Done())
        return Undo(store, step);
    // A changed comment is the case's last change, which decides between
    // two versions of it when libraries are merged.
    if (updated.comment != row.comment) {
        if (const TStoreResult step = COutcomeTable::Touch(store, id, UtcStamp(std::time(nullptr)));
            !step.Done())
            return Undo(store, step);
    }
    // The old comment comes back if the row cannot be committed.
    std::string old;
    const bool hadOld = os::ReadRegularFile(path, old, kMaxCommentBytes);
    if (!store.Comments().Write(path, commentRtf).Done()) {
        store.AbortBatch();
        return CommentNotWritten(path);
    }
    if (const TStoreResult step = store.EndBatch(); !step.Done()) {
        if (hadOld)
            store.Comments().Write(path, old);
        else
            store.Comments().Remove(path);
        return FailedFrom(step, TCommandError::Database);
    }
    r = updated;
    out = Done(1, StoreText(TStoreText::CaseUpdated));
    out.id = id;
    out.path = path;
    return out;
}

TCommandResult DeleteCase(TCaseStore& handle, int id, const TCommandOptions& options) {
    MRecordBase& store = Records(handle);
    const CCommandScope scope(store, options, kWriteCase);
    if (!scope.Result().Done()) return scope.Result();
    TCommandResult out;
    TRecordData row;
    bool nameGiven = false;
    if (!BeginWithCase(store, id, row, nameGiven, out)) return out;
    TStoreResult step = store.DeleteCaseInBatch(id);
    if (step.Done()) step = COutcomeTable::Remove(store, id);
    if (!step.Done()) return Undo(store, step);
    // The file goes only when no other row names it (an earlier edition
    // could give two cases one file), and stays when that cannot be read.
    bool keepFile = nameGiven;
    if (!keepFile) {
        const TStoreValue<int> others = store.CountCommentUsers(row.commentFile);
        keepFile = !others.Done() || others.value > 0;
    }
    if (const TStoreResult step = store.EndBatch(); !step.Done())
        return FailedFrom(step, TCommandError::Database);
    const std::string path = CommentFilePath(store, row.commentFile);
    if (!keepFile) store.Comments().Remove(path);
    out = Done(1, "");
    out.id = id;
    out.path = path;
    return out;
}

TCommandResult MoveCase(TCaseStore& handle, int id, const std::string& category,
                        const TCommandOptions& options) {
    MRecordBase& store = Records(handle);
    const CCommandScope scope(store, options, {TFolderLockMode::Write, true, false});
    if (!scope.Result().Done()) return scope.Result();
    TCommandResult out;
    TRecordData row;
    bool nameGiven = false;
    if (!BeginWithCase(store, id, row, nameGiven, out)) return out;
    // Only the category: the other columns stay as they are stored.
    if (const TStoreResult step = store.SetCaseCategoryInBatch(id, category); !step.Done())
        return Undo(store, step);
    if (const TStoreResult step = store.EndBatch(); !step.Done())
        return FailedFrom(step, TCommandError::Database);
    out = Done(1, "");
    out.id = id;
    return out;
}

TCommandResult OpenCase(TCaseStore& handle, int id, TRecordData& r, std::string& commentRtf) {
    MRecordBase& store = Records(handle);
    commentRtf.clear();
    const TStoreValue<MRecordBase::TCaseRead> read = store.ReadCaseChecked(id);
    if (read.result.error == TCommandError::CaseGone) return Refused(read.result.error, read.result.text);
    if (!read.Done()) return FailedFrom(read.result, TCommandError::Database);
    const TRecordData& row = read.value.record;
    const bool nameGiven = read.value.nameGiven;
    r = row;
    TCommandResult out = Done(1, "");
    out.id = id;
    out.path = CommentFilePath(store, row.commentFile);
    // Only a regular file of the comment folder, and never waiting: a FIFO
    // or a device placed under a comment's name must not freeze the window.
    if (!nameGiven && store.Comments().Usable() && !out.path.empty())
        os::ReadRegularFile(out.path, commentRtf, kMaxCommentBytes);
    return out;
}

}  // namespace qd::command
