// SPDX-License-Identifier: GPL-3.0-or-later
// The window's hold on its case folder, and the stores it opens beside its
// own: a work store on the same database for one command on a thread (the
// File menu's commands, the automatic backup at close), with the window's
// lock attached, and the integrity check on a thread of its own.
#pragma once

#include <functional>

#include "store/command_result.h"
#include "store/store_lookups.h"

namespace qd {

class CCaseFolderLock;
class TCaseStore;

// How a work store opens the window's database.
enum class TWorkOpen {
    // As the window's store does: a missing database is created. When the
    // window's store found the file damaged, the work's store checks for
    // itself, so that it refuses to write into it as well.
    Open,
    // For the commands that replace the database (restore, delete all): a
    // file that cannot be read is what they replace, so the store is only
    // pointed at it, and marked damaged when the window's store found it so.
    Replace,
    // An existing case database of this format, read as it is: anything
    // else fails the opening (the backup at close).
    Existing,
};

// The work store of one command: the window's database, whether the
// window's store found it damaged, and the window's lock (none in a
// program that holds no lock), which the command raises for its time and
// puts back.
struct TWorkStore {
    TStorePlace place;
    bool damaged = false;
    CCaseFolderLock* lock = nullptr;
    TWorkOpen how = TWorkOpen::Open;
};

// How the window holds its case folder.
enum class TFolderHold {
    None,      // not held: another program has it, or it cannot be locked
    Write,     // for writing, for the whole run
    ReadOnly,  // for reading only: the disk is full; every writing command refuses
};

namespace command {

// The work store of the window's store `window`, read on the window's
// thread (a work store's thread must not touch it). Always Done.
TStoreValue<TWorkStore> WorkStoreOf(const TCaseStore& window, TWorkOpen how, CCaseFolderLock* lock);

// Opens a store of the calling thread on the work's database, attaches the
// window's lock, runs `command` over it and detaches the lock again. Failed
// with the reason, without running `command`, when the store cannot be
// opened; else what `command` answers.
TCommandResult RunOnWorkStore(const TWorkStore& work,
                              const std::function<TCommandResult(TCaseStore& own)>& command);

// The integrity check of the database at `place` through a store of the
// calling thread, opened for reading only (nothing is created). Failed
// with Damaged when SQLite finds damage; Done when sound; Failed with the
// reason (Database, NotCaseDatabase) when the file cannot be read at all,
// which is no damage found here: the opening has reported it.
TCommandResult FindDamage(const TStorePlace& place);

// Takes the case folder for the window, before its store is opened, and
// attaches `lock` to `store` (the commands check and raise it). Write when
// the folder is held for writing; ReadOnly, with the disk's reason as the
// text, when the disk is full and the folder is held for reading only.
// Refused with FolderInUse (another program here or on another computer
// has the folder) or Files (it cannot be locked), with the lock's text;
// nothing is attached then.
TStoreValue<TFolderHold> TakeCaseFolder(TCaseStore& store, CCaseFolderLock& lock);
// Detaches the window's lock from `store` (before the lock goes). Always
// Done.
TCommandResult LeaveCaseFolder(TCaseStore& store);

}  // namespace command
}  // namespace qd
