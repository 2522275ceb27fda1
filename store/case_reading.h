// SPDX-License-Identifier: GPL-3.0-or-later
// Reading many cases for the window and qdl: the rows of a selection as the
// case tree and `qdl db list` show them, and every recorded outcome.
#pragma once

#include <functional>

#include "store/case_rows.h"
#include "store/command_result.h"
#include "store/outcome.h"

namespace qd {

class TCaseStore;

namespace command {

// Hands the selected rows, with the columns asked for, one by one to
// `visit`, which answers false to stop. Done with the number of rows
// handed over (also when `visit` stopped); Failed when a row could not be
// read (`visit` may have seen some rows).
TCommandResult ReadCaseRows(TCaseStore& handle, const TCaseSelection& which, TColumnSet columns,
                            const TRowVisitor& visit);

// Hands every row of the outcome table to `visit` in case id order, also
// those without an outcome, until it answers false. Done with the number
// handed over (none without the table); Failed when they cannot be read.
TCommandResult ReadOutcomes(TCaseStore& handle, const std::function<bool(const TCaseOutcome&)>& visit);

}  // namespace command
}  // namespace qd
