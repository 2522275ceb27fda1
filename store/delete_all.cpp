// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/delete_all.h"

#include <algorithm>

#include "base/safe_file.h"
#include "store/backup.h"
#include "store/command_support.h"
#include "store/comment_names.h"
#include "store/record_base.h"
#include "store/store_records.h"
#include "store/work_files.h"

namespace qd::command {

TCommandResult DeleteAllCases(TCaseStore& handle, std::time_t now, const TCommandOptions& options) {
    MRecordBase& store = Records(handle);
    const CCommandScope scope(store, options, {TFolderLockMode::Exclusive, false, true});
    if (!scope.Result().Done()) return scope.Result();
    TCommandResult out;
    // Only the comment files the rows name go: the folder may hold the
    // user's other files, and a damaged database that cannot say which are
    // its own leaves every file in place.
    const bool readNames = !store.IsDamaged();
    const int cases = readNames ? store.CountCases().value : 0;
    const TCommandResult safety = SaveSafetyCopy(store, now, options.script);
    if (!safety.Done()) return Refused(safety.error, safety.text);
    store.CloseFile();
    // The database leaves its place in one rename (the cases are gone from
    // here on) and is read from its work name for the files its rows name,
    // one by one: a million names are never held. A kill on the way leaves
    // files a start-up does not remove; the safety copy has them all.
    const std::string db = store.DatabasePath(), gone = WorkFileOf(store, kRestoreSourceSuffix);
    if (const TStoreResult step = MarkWorkPending(store, "delete"); !step.Done())
        return FailedFrom(step, TCommandError::Files);
    if (!RemoveDatabaseFiles(gone).Done() || !RenameOver(db, gone) || !RemoveDatabaseFiles(db).Done()) {
        EndWorkPending(store);
        return Failed(TCommandError::Files, StoreText(TStoreText::DeleteCase));
    }
    const CCommentFolder comments = store.Comments();
    if (readNames) {
        MRecordBase rows;
        // A file that opens at all names files, whatever else it lacks.
        if (rows.OpenExisting(gone, store.AppFolder(), false, TFileOrigin::Own).error !=
            TCommandError::Database) {
            rows.ReadCommentNames("", [&](std::string_view n) {
                if (IsOwnCommentName(n)) comments.Remove(comments.FileOf(n));
            });
        }
    }
    RemoveDatabaseFiles(gone);
    EndWorkPending(store);
    out = Done(cases, StoreText(TStoreText::DeletedAll));
    out.safetyCopy = safety.path;
    if (!safety.text.empty()) out.text += "\n" + safety.text;
    return out;
}

}  // namespace qd::command
