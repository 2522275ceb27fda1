// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/work_store.h"

#include "store/command_support.h"
#include "store/folder_lock.h"
#include "store/open_store.h"
#include "store/store_records.h"

namespace qd::command {

namespace {

// Opens the work's store as `work` says; Done or the reason it cannot be.
TCommandResult OpenWorkStore(TCaseStore& handle, const TWorkStore& work) {
    MRecordBase& own = Records(handle);
    const std::string &path = work.place.database, &folder = work.place.appFolder;
    switch (work.how) {
        case TWorkOpen::Replace: own.OpenExisting(path, folder, work.damaged); return Done(0, "");
        case TWorkOpen::Existing:
            if (const TStoreResult opened = own.OpenExisting(path, folder, false); !opened.Done())
                return FailedFrom(opened, TCommandError::Database);
            return Done(0, "");
        case TWorkOpen::Open: break;
    }
    const TCommandResult opened = OpenReader(handle, work.place);
    // The store marks itself damaged, and so refuses every write.
    if (opened.Done() && work.damaged) CheckCaseStore(handle);
    return opened;
}

}  // namespace

TStoreValue<TWorkStore> WorkStoreOf(const TCaseStore& window, TWorkOpen how, CCaseFolderLock* lock) {
    TStoreValue<TWorkStore> out;
    LocateStore(window, out.value.place);
    out.value.damaged = !KnownDamage(window).Done();
    out.value.lock = lock;
    out.value.how = how;
    return out;
}

TCommandResult RunOnWorkStore(const TWorkStore& work,
                              const std::function<TCommandResult(TCaseStore& own)>& command) {
    TCaseStore handle;
    const TCommandResult opened = OpenWorkStore(handle, work);
    if (!opened.Done()) return opened;
    MRecordBase& own = Records(handle);
    own.UseFolderLock(work.lock);
    const TCommandResult result = command(handle);
    own.UseFolderLock(nullptr);
    return result;
}

TCommandResult FindDamage(const TStorePlace& place) {
    TCaseStore handle;
    MRecordBase& own = Records(handle);
    const TStoreResult opened = own.OpenExisting(place.database, place.appFolder, false);
    if (opened.Done()) return CheckCaseStore(handle);
    switch (opened.error) {
        case TCommandError::Damaged: return Failed(TCommandError::Damaged, StoreText(TStoreText::Damaged));
        case TCommandError::NotCaseDatabase:
            return Failed(TCommandError::NotCaseDatabase, StoreText(TStoreText::SqlNotDatabase));
        default: return FailedFrom(opened, TCommandError::Database);
    }
}

TStoreValue<TFolderHold> TakeCaseFolder(TCaseStore& handle, CCaseFolderLock& lock) {
    MRecordBase& store = Records(handle);
    TStoreValue<TFolderHold> out;
    TStoreResult taken = lock.TryLock(TFolderLockMode::Write);
    if (taken.Done()) {
        store.UseFolderLock(&lock);
        out.value = TFolderHold::Write;
        return out;
    }
    // A full disk takes no lock file: the folder is held for reading, and
    // the reason is what the user hears of every refused write.
    if (taken.error == TCommandError::DiskFull && lock.TryLock(TFolderLockMode::Read).Done()) {
        store.UseFolderLock(&lock);
        out.value = TFolderHold::ReadOnly;
        out.result.text = std::move(taken.text);
        return out;
    }
    out.result = TStoreResult::Refused(taken.error, std::move(taken.text));
    return out;
}

TCommandResult LeaveCaseFolder(TCaseStore& handle) {
    Records(handle).UseFolderLock(nullptr);
    return Done(0, "");
}

}  // namespace qd::command
