// SPDX-License-Identifier: GPL-3.0-or-later
// Recording whether a case came true, and reading it back: the commands
// over the outcome table (store/outcome.h).
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "store/command_result.h"
#include "store/outcome.h"

namespace qd {

class MRecordBase;
class TCaseStore;

// What the user sets: the outcome, the day it was settled ("" for today's
// local date when the outcome is settled; 待验 keeps none) and a note.
struct TOutcomeEntry {
    TOutcome outcome = TOutcome::None;
    std::string settledOn;
    std::string note;
};

// "2026-12-13T18:57:36Z" of a time.
std::string UtcStamp(std::time_t t);

namespace command {

// Stores the case's outcome (None clears it), stamped with `now`. Refused
// with CaseGone when no row has the id, InvalidInput for a date that is no
// YYYY-MM-DD of 1900–2200 or a note longer than 200 GBK bytes. Needs the
// folder for writing; refused on a damaged store. Done with id, count 1
// and the text "案例 ID 记为“应验”。" (or "… 的应验记录已清除。").
TCommandResult SetCaseOutcome(TCaseStore& handle, int id, const TOutcomeEntry& entry, std::time_t now,
                              const TCommandOptions& options = {});

// Reads the case's outcome (None when nothing is recorded).
// Done with count 1 when there is one, 0 when not.
TCommandValue<TCaseOutcome> ReadCaseOutcome(TCaseStore& handle, int id);

// The cases marked 待验 whose moment lies more than `days` days before the
// local date of `now`, in id order (lunar moments converted). Done with
// their count.
TCommandValue<std::vector<int>> FindPendingCases(TCaseStore& handle, int days, std::time_t now);

// The ids of the cases whose outcome is `o` (None: the cases without one),
// in id order. Done with their count.
TCommandValue<std::vector<int>> FindCasesWithOutcome(TCaseStore& handle, TOutcome o);

// The outcome table's part of the integrity check: Done, with a note when
// rows name cases that are gone or hold values no command writes (readers
// pass over both).
TCommandResult CheckOutcomes(MRecordBase& store);

}  // namespace command
}  // namespace qd
