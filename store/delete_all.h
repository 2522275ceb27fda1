// SPDX-License-Identifier: GPL-3.0-or-later
// "删除案例数据": every case and its comment file.
#pragma once

#include <ctime>

#include "store/command_result.h"

namespace qd {

class TCaseStore;

namespace command {

// Saves the present data as a "还原前" backup in backups/ first (refused
// when that fails), then removes the database and the comment files its
// rows name, and no other file. Needs the folder exclusively. Done with
// count = cases deleted, safetyCopy = the "还原前" folder.
TCommandResult DeleteAllCases(TCaseStore& handle, std::time_t now, const TCommandOptions& options = {});

}  // namespace command
}  // namespace qd
