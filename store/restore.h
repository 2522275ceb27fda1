// SPDX-License-Identifier: GPL-3.0-or-later
// "还原案例数据" and the damage offer's restore: the cases and comment files
// of a backup folder replace the store's.
#pragma once

#include <ctime>
#include <string>

#include "store/command_result.h"

namespace qd {

class TCaseStore;

namespace command {

// First saves the present data as a "还原前" backup in backups/ (refused
// when that fails); then builds a clean database from the rows of the
// backup's database (read through SQLite, a -wal included; its triggers and
// views never run and never come along) and the comment files its rows
// name, and puts them in place in one step that a kill cannot split.
// Comment files the present rows name and the backup's do not are removed;
// no other file is. Needs the folder exclusively. An incomplete backup (no
// save.txt) is refused unless `allowIncomplete`. Done with count = cases
// restored, safetyCopy = the "还原前" folder, text saying both.
TCommandResult RestoreFromBackup(TCaseStore& handle, const std::string& folder, bool allowIncomplete,
                                 std::time_t now, const TCommandOptions& options = {});

}  // namespace command
}  // namespace qd
