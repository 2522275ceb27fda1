// SPDX-License-Identifier: GPL-3.0-or-later
// qdl db merge and qdl db conflicts (cmd_db_merge.cpp), run by qdl db over
// the store it opened.
#pragma once

#include "cli/command.h"

namespace qd {
class TCaseStore;
}

namespace qd::cli {

// OTHER: an application folder, a case database file, or a conflict copy
// in this folder's dat/ (merged, then set aside into backups/).
int DbMerge(TCaseStore& store, const Args& args);
// The conflict copies of the database in dat/, one path a line.
int DbConflicts(TCaseStore& store);

}  // namespace qd::cli
