// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/compact.h"

#include "store/case_copy.h"
#include "store/command_support.h"
#include "store/record_base.h"
#include "store/store_files.h"
#include "store/store_tables.h"
#include "store/work_files.h"

namespace qd::command {

TCommandResult CompactDatabase(MRecordBase& store, const TCommandOptions& options) {
    const CCommandScope scope(store, options, {TFolderLockMode::Exclusive, true, false});
    TCommandResult out;
    if (scope.Refuses(out)) return out;
    if (store.GetLastId() < kCompactMinimumLastId)
        return Refused(TCommandError::NothingToDo, StoreText(TStoreText::CompactTooFew));
    const std::string path = store.DatabasePath();
    const std::string back = FolderOf(path) + kCompactFile;
    // A file left by an earlier failure would be appended to.
    if (!RemoveDatabaseFiles(back))
        return Failed(TCommandError::Files, StoreText(TStoreText::CompactOldFile));
    if (!store.CheckIntegrity()) return FailedFrom(store, TCommandError::Database);
    if (!MarkWorkPending(store, "compact")) return FailedFrom(store, TCommandError::Files);
    TCaseCopy copy;
    copy.progressText = TStoreText::CompactProgress;
    copy.options = &options;
    // A new file: whatever else the old one held (another program's
    // triggers or views) stays behind.
    const int kept = CopyStoreInto(store, back, copy, out);
    bool ok = kept >= 0;
    // Only a complete copy replaces the database, and in one rename, so that
    // the database path always holds every case. The copy gets the
    // database's permissions: a read-only database stays read-only.
    store.CloseFile();
    if (ok && !(CopyPermissions(path, back) && ReplaceDatabaseFile(back, path))) {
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
    return Done(kept, FillText(TStoreText::Compacted, {std::to_string(kept)}));
}

}  // namespace qd::command
