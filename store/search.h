// SPDX-License-Identifier: GPL-3.0-or-later
// The two whole-store searches: the keyword search ("模糊查找") and the
// conditional search (TFrmSearch). One statement per pass over every row,
// whatever its id; hits come in the order the list shows the cases.
#pragma once

#include <string>
#include <vector>

#include "store/case_rows.h"
#include "store/command_result.h"
#include "store/criteria.h"

namespace qd {

class TCaseStore;

// Keywords as typed into the prompt: separated by runs of blanks.
std::vector<std::string> SplitKeywords(const std::string& typed);

namespace command {

// The ids of the cases that take every keyword, each field of a case
// taking at most one. Done with count = hits (text "没有符合的案例！" when
// none); Refused (NothingToDo) without keywords; Failed when the rows
// could not be read (the hits so far are dropped).
TCommandValue<std::vector<int>> FindCasesByKeywords(TCaseStore& handle,
                                                    const std::vector<std::string>& keywords,
                                                    const TCommandOptions& options = {});

// The same search handing each hit's row to `onHit` as the scan reaches it,
// with `columns` read besides the searched ones, so a caller that shows the
// hits reads no row twice. `onHit` answers false to stop (the result is
// then Done with the hits so far). A failed reading may follow hits already
// handed on.
TCommandResult FindCasesByKeywords(TCaseStore& handle, const std::vector<std::string>& keywords,
                                   TColumnSet columns, const TRowVisitor& onHit,
                                   const TCommandOptions& options = {});

// The ids of the cases that pass every given condition, their outcome and
// settled day among them (the outcome table is read first). Clears
// criteria.sexGiven. Results as FindCasesByKeywords.
TCommandValue<std::vector<int>> FindCases(TCaseStore& handle, TSearchCriteria& criteria,
                                          const TCommandOptions& options = {});

}  // namespace command
}  // namespace qd
