// SPDX-License-Identifier: GPL-3.0-or-later
// qdl db outcome and qdl db stats (cmd_db_outcome.cpp), run by qdl db over
// the store it opened.
#pragma once

#include "cli/command.h"

namespace qd {
class TCaseStore;
}

namespace qd::cli {

// ID 应验|部分|未应|待验|清除 [--date YYYY-MM-DD] [--note TEXT]
int DbOutcome(TCaseStore& store, const Args& args);
// [--by FIELD[,FIELD]] [--format text|csv|json]
int DbStats(TCaseStore& store, const Args& args);

}  // namespace qd::cli
