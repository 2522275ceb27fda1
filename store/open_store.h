// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the case store of an application folder, and its integrity check.
#pragma once

#include <string>

#include "store/command_result.h"

namespace qd {

class CCaseFolderLock;
class TCaseStore;

// <appFolder>dat/Quadrelle.db
std::string CaseDatabaseOf(const std::string& appFolder);

// True when the start-up opening has work to do beyond reading: the
// database is missing, a legacy case file waits to be converted, or an
// import, restore or compaction was killed half-way. A program that means
// only to read then needs the folder for writing.
bool StartupWorkPending(const std::string& appFolder);

enum class TOpenPurpose {
    // The window's start and qdl's writing commands; the caller holds the
    // folder for writing. Creates a missing database, finishes or undoes
    // killed work, repairs a primaryId below the highest id, converts a
    // legacy case file.
    Startup,
    // Only reads: nothing is created or changed. A folder without a
    // database is refused with NoDatabase.
    Read,
};

namespace command {

// Opens <appFolder>dat/Quadrelle.db. Done, with text the notes the user must
// read once (a legacy conversion's report, a repaired id), or "". A damaged
// database (in any table) is Failed with Damaged: the store is then open
// for reading and refuses every write, and the window offers the newest
// automatic backup. Other failures are Failed with the reason.
TCommandResult OpenCaseStore(TCaseStore& handle, const std::string& appFolder, TOpenPurpose purpose);
// The same with the caller's lock on the folder attached first: the
// commands then check it and raise it as they need.
TCommandResult OpenCaseStore(TCaseStore& handle, const std::string& appFolder, TOpenPurpose purpose,
                             CCaseFolderLock& lock);

// SQLite's check of every table and index (its quick check). Done when
// sound; Failed with Damaged when not (the store then refuses every
// write); Failed with Database when the check could not run.
TCommandResult CheckCaseStore(TCaseStore& handle);

}  // namespace command
}  // namespace qd
