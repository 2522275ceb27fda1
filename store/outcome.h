// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a case's judgement came true: its outcome, the day it was
// settled, a short note, and when the case last changed (its comment or its
// outcome). Kept in a table of its own, `case_outcome`, made on first use,
// so that a reader that knows only case_data and case_extra opens the file
// as before. A case without a row has no outcome and no known last change
// (older than any known one); a row with an empty outcome holds only the
// last change (a comment changed, an outcome cleared).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/store_result.h"

namespace qd {

class MRecordBase;

enum class TOutcome {
    None,         // nothing recorded (no row)
    Fulfilled,    // 应验
    Partial,      // 部分应验
    Unfulfilled,  // 未应验
    Pending,      // 待验
};
constexpr int kOutcomeCount = 5;

// The name stored and shown ("应验" …; "" for None).
const char* OutcomeName(TOutcome o);
// Its short form as typed ("应验", "部分", "未应", "待验").
const char* OutcomeShortName(TOutcome o);
// Either form, also the Traditional one; none for any other text.
std::optional<TOutcome> OutcomeFromText(std::string_view text);
// 应验, 部分应验 and 未应验 are settled; 待验 waits.
inline bool IsSettled(TOutcome o) {
    return o == TOutcome::Fulfilled || o == TOutcome::Partial || o == TOutcome::Unfulfilled;
}

// The longest note, in GBK bytes.
constexpr size_t kOutcomeNoteBytes = 200;

struct TCaseOutcome {
    int caseId = 0;
    TOutcome outcome = TOutcome::None;
    std::string settledOn;  // YYYY-MM-DD, or "" (待验)
    std::string note;       // UTF-8
    // The case's last change, YYYY-MM-DDTHH:MM:SSZ in UTC, comparable as
    // text across computers; "" when unknown.
    std::string changedAt;
};

// A stamp as UtcStamp writes it (store/outcome_commands.h).
bool IsChangeStamp(std::string_view text);

// A YYYY-MM-DD date of years 1900–2200 that the calendar has.
bool IsOutcomeDate(std::string_view text);

// What the integrity check finds in the table.
struct TOutcomeCheck {
    int rows = 0;     // rows of the table (0 without it)
    int orphans = 0;  // rows whose case is gone
    int invalid = 0;  // rows with an outcome, a date or a stamp no command writes
};

// The table's reads and writes, on the store's connection (a friend of
// MRecordBase). Writes join the store's open batch when there is one. A
// failed step answers the store's failure (SQLite's text, damage).
class COutcomeTable {
public:
    // Whether the table is there (false also when that cannot be read).
    static TStoreValue<bool> Exists(MRecordBase& store);
    // Whether case_data has a row with the id.
    static TStoreValue<bool> CaseExists(MRecordBase& store, int caseId);
    // Creates the table when missing.
    static TStoreResult Ensure(MRecordBase& store);
    // The case's entry; its outcome None when it has none. `changedAt` is
    // the case's last change also without an outcome.
    static TStoreValue<TCaseOutcome> Read(MRecordBase& store, int caseId);
    // Stores the entry; None with a stamp keeps only the last change, None
    // without one removes the row.
    static TStoreResult Write(MRecordBase& store, const TCaseOutcome& entry);
    // The case's last change becomes `changedAt`, its outcome kept.
    static TStoreResult Touch(MRecordBase& store, int caseId, const std::string& changedAt);
    static TStoreResult Remove(MRecordBase& store, int caseId);
    // The same, the table known to exist (a copy's loop).
    static TStoreValue<TCaseOutcome> ReadOn(MRecordBase& store, int caseId);
    static TStoreResult WriteOn(MRecordBase& store, const TCaseOutcome& entry);
    // Every row in case id order, also those of cases gone and those without
    // an outcome, until `visit` answers false (still Done). A missing table
    // has no rows.
    static TStoreResult ForEach(MRecordBase& store, const std::function<bool(const TCaseOutcome&)>& visit);
    static TStoreValue<TOutcomeCheck> Check(MRecordBase& store);
    // Brings a table of an earlier layout to this one (a table made without
    // the last change gets the column, empty).
    static TStoreResult Upgrade(MRecordBase& store);
    // Removes the rows whose case is gone.
    static TStoreResult RemoveOrphans(MRecordBase& store);
    // Copies the outcomes of the rows a plain insert-select copied from
    // `source` into `target` (store/sql_copy.cpp): the copied rows, ids
    // `low` and above whose category is one of `only` (all when null), got
    // the ids 1, 2 … in id order. Neither store in a batch.
    static TStoreResult CopyByRank(MRecordBase& source, MRecordBase& target, long long low,
                                   const std::vector<std::string>* only);

private:
    friend class COutcomeCarry;
    // Done, or the store's failure.
    static TStoreResult Answer(const MRecordBase& store, bool ok);
};

// Carries outcomes along a row-by-row copy (store/case_copy.cpp): each
// copied case's row, if it has one (an outcome or a last change), under its
// new id. Both stores in a batch; nothing is done when the source has no
// outcomes.
class COutcomeCarry {
public:
    // Failed when the source's table cannot be read or the target's made,
    // with that store's failure.
    TStoreResult Begin(MRecordBase& source, MRecordBase& target);
    TStoreResult Carry(int sourceId, int newId);
    bool Active() const { return active_; }

private:
    MRecordBase* source_ = nullptr;
    MRecordBase* target_ = nullptr;
    bool active_ = false;
};

}  // namespace qd
