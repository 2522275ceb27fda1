// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/compact.h"

#include <ctime>

#include "base/safe_file.h"
#include "store/backup.h"

#include "store/case_copy.h"
#include "store/command_support.h"
#include "store/record_base.h"
#include "store/store_records.h"
#include "store/store_tables.h"
#include "store/work_files.h"

namespace qd::command {

TCommandResult CompactDatabase(TCaseStore& handle, const TCommandOptions& options) {
    MRecordBase& store = Records(handle);
    const CCommandScope scope(store, options, {TFolderLockMode::Exclusive, true, false});
    if (!scope.Result().Done()) return scope.Result();
    TCommandResult out;
    if (store.GetLastId() < kCompactMinimumLastId)
        return Refused(TCommandError::NothingToDo, StoreText(TStoreText::CompactTooFew));
    const std::string path = store.DatabasePath();
    const std::string back = FolderOf(path) + kCompactFile;
    // A file left by an earlier failure would be appended to.
    if (!RemoveDatabaseFiles(back).Done())
        return Failed(TCommandError::Files, StoreText(TStoreText::CompactOldFile));
    if (const TStoreResult step = store.CheckIntegrity(); !step.Done())
        return FailedFrom(step, TCommandError::Database);
    // The new file holds the store's columns only: another program's
    // columns would be left behind with their values.
    const auto foreign = store.ForeignColumns();
    if (!foreign.Done()) return FailedFrom(foreign.result, TCommandError::Database);
    if (foreign.value.count > 0)
        return Refused(TCommandError::NotCaseDatabase,
                       FillText(TStoreText::CompactForeignColumn, {foreign.value.first}));
    if (const TStoreResult step = MarkWorkPending(store, "compact"); !step.Done())
        return FailedFrom(step, TCommandError::Files);
    TCaseCopy copy;
    copy.keepTexts = true;
    copy.progressText = TStoreText::CompactProgress;
    copy.options = &options;
    // A new file: whatever else the old one held (another program's
    // triggers or views) stays behind.
    const TStoreValue<int> copied = CopyStoreInto(store, back, copy);
    const int kept = copied.value;
    if (!copied.Done()) out = StepResult(copied.result);
    bool ok = copied.Done();
    // The copy is complete: the present data is saved before the database
    // changes, as a restore saves it, or nothing changes.
    TCommandResult safety;
    if (ok) {
        safety = SaveSafetyCopy(store, std::time(nullptr));
        if (!safety.Done()) {
            out = Refused(safety.error, safety.text);
            ok = false;
        }
    }
    // Only a complete copy replaces the database, and in one rename, so that
    // the database path always holds every case. The copy gets the
    // database's permissions: a read-only database stays read-only.
    store.CloseFile();
    if (ok && !(CopyPermissions(path, back) && ReplaceDatabaseFile(back, path).Done())) {
        out = Failed(TCommandError::Files, StoreText(TStoreText::CompactRename));
        ok = false;
    }
    if (!ok) RemoveDatabaseFiles(back);
    EndWorkPending(store);
    if (!ok) return out;
    // The store reads the new file from here on.
    store.OpenDatabase(path, store.AppFolder());
    Progress(options, TStoreText::CompactProgress, 100);
    // A store whose cases were all deleted compacts to an empty one.
    out = Done(kept, FillText(TStoreText::Compacted, {std::to_string(kept)}));
    out.safetyCopy = safety.path;
    if (!safety.text.empty()) out.text += "\n" + safety.text;
    return out;
}

}  // namespace qd::command
