// SPDX-License-Identifier: GPL-3.0-or-later
// "整理数据": the cases renumbered 1..n in a clean new database file.
#pragma once

#include "store/command_result.h"

namespace qd {

class TCaseStore;

// Below this last id a compaction is refused ("案例数据过少，无需整理！").
constexpr int kCompactMinimumLastId = 500;

namespace command {

// Copies every case into a new file in id order (rows another program
// wrote outside 1..last id after the others) and puts it in the
// database's place in one rename; the category list becomes the
// categories in use. Before the new file takes the database's place, the
// present data is saved as a "还原前" backup (result.safetyCopy). Refused
// when case_data has columns that are none of the store's. Needs the
// folder exclusively. A store whose cases
// were all deleted compacts to an empty one: Done with count 0. Done with
// count = cases kept and text " N 个案例已经整理出来！".
TCommandResult CompactDatabase(TCaseStore& handle, const TCommandOptions& options = {});

}  // namespace command
}  // namespace qd
