// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/open_store.h"

#include "base/os.h"
#include "base/safe_file.h"
#include "store/case_migration.h"
#include "store/command_support.h"
#include "store/comment_folder.h"
#include "store/comment_names.h"
#include "store/legacy_convert.h"
#include "store/outcome_commands.h"
#include "store/record_base.h"
#include "store/store_records.h"
#include "store/store_tables.h"
#include "store/work_files.h"

namespace qd {

std::string CaseDatabaseOf(const std::string& appFolder) {
    return WithSlash(appFolder.empty() ? std::string(".") : appFolder) + "dat/" + kDatabaseFile;
}

bool StartupWorkPending(const std::string& appFolder) {
    const std::string db = CaseDatabaseOf(appFolder);
    // A writer killed inside a transaction leaves its rollback journal: only a
    // connection that may write can roll it back, and until one has, a
    // reading connection cannot open the file at all.
    return !PathExists(db) || PathExists(db + kPendingSuffix) || PathExists(db + kRestoreListSuffix) ||
           FileSize(db + "-journal") > 0 || PathExists(WithSlash(appFolder) + "dat/" + kProductWord + ".dat");
}

namespace command {

namespace {

TCommandResult DamagedResult() { return Failed(TCommandError::Damaged, StoreText(TStoreText::Damaged)); }

void AddNote(std::string& notes, const std::string& note) {
    if (note.empty()) return;
    if (!notes.empty()) notes += "\n";
    notes += note;
}

}  // namespace

TCommandResult OpenCaseStore(TCaseStore& handle, const std::string& appFolder, TOpenPurpose purpose,
                             CCaseFolderLock& lock) {
    MRecordBase& store = Records(handle);
    store.UseFolderLock(&lock);
    return OpenCaseStore(handle, appFolder, purpose);
}

TCommandResult OpenCaseStore(TCaseStore& handle, const std::string& appFolderIn, TOpenPurpose purpose) {
    MRecordBase& store = Records(handle);
    const std::string appFolder = WithSlash(appFolderIn.empty() ? std::string(".") : appFolderIn);
    const std::string path = CaseDatabaseOf(appFolder);
    if (purpose == TOpenPurpose::Read) {
        // A folder without cases stays as it is: nothing is created there.
        if (!PathExists(path)) return Refused(TCommandError::NoDatabase, StoreText(TStoreText::NoDatabase));
        const TStoreResult opened = store.OpenExisting(path, appFolder, false);
        if (opened.Done()) return Done(store.GetLastId(), "");
        if (opened.error == TCommandError::Damaged) return DamagedResult();
        return FailedFrom(opened, TCommandError::Database);
    }

    CCaseFolderLock* lock = store.FolderLock();
    if (lock && lock->Mode() < TFolderLockMode::Write)
        return Refused(TCommandError::FolderInUse, StoreText(TStoreText::FolderInUse));
    MakeFolder(appFolder + "dat");
    // The store learns its paths before anything else; a restore that passed
    // its checks is finished before anything reads the database: until then
    // the database and the comment files may be half old, half new.
    store.Locate(path, appFolder);
    if (const TStoreResult step = RollRestoreForward(store); !step.Done())
        return FailedFrom(step, TCommandError::Files);
    if (const TStoreResult opened = store.OpenDatabase(path, appFolder); !opened.Done())
        return opened.error == TCommandError::Damaged ? DamagedResult()
                                                      : FailedFrom(opened, TCommandError::Database);
    std::string notes;
    CleanUpInterruptedWork(store);
    // A store of an earlier format takes the steps since (none today).
    if (const TCommandResult migrated = MigrateCaseStore(store); !migrated.Done()) return migrated;
    // The store's own tables of an earlier layout are brought up to date.
    if (const TStoreResult upgraded = COutcomeTable::Upgrade(store); !upgraded.Done())
        return FailedFrom(upgraded, TCommandError::Database);
    // primaryId below the highest id (an earlier program killed between the
    // insert and the update of primaryId) would make every new case collide
    // with a stored one: it is raised once, and said once.
    const TStoreValue<long long> highestId = store.HighestId();
    if (!highestId.Done() && store.IsDamaged()) return DamagedResult();
    const long long highest = highestId.value;
    if (highestId.Done() && highest > store.GetLastId()) {
        const int before = store.GetLastId();
        if (const TStoreResult step = store.WriteLastId(static_cast<int>(highest)); !step.Done())
            return FailedFrom(step, TCommandError::Database);
        AddNote(notes, FillText(TStoreText::IdsRepaired, {std::to_string(before), std::to_string(highest)}));
    }
    if (!store.Comments().Usable())
        AddNote(notes, FillText(TStoreText::CommentFolderOutside, {os::DisplayPath(CommentFolder(store))}));
    const TCommandResult legacy = ConvertLegacyFile(store);
    AddNote(notes, legacy.text);
    return Done(store.GetLastId(), notes);
}

TCommandResult CheckCaseStore(TCaseStore& handle) {
    MRecordBase& store = Records(handle);
    // Undamaged pages may still hold outcomes of cases gone: a note.
    const TStoreResult checked = store.CheckIntegrity();
    if (checked.Done()) return Done(0, CheckOutcomes(store).text);
    return store.IsDamaged() ? DamagedResult() : FailedFrom(checked, TCommandError::Database);
}

}  // namespace command
}  // namespace qd
