// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/outcome_commands.h"

#include <algorithm>
#include <cstdio>

#include "base/encoding.h"
#include "base/os.h"
#include "calendar/yidate.h"
#include "store/case_rows.h"
#include "store/command_support.h"
#include "store/record_base.h"
#include "store/store_records.h"

namespace qd {

// Turns seconds since 1970-01-01 UTC into a civil date by shifting the day count so that years
// start on March 1, splitting it into 400-year eras of 146097 days, then finding the year of the
// era, the day of that year and the month. For t = 0: days becomes 719468, era 4, doe 135080, yoe
// 369, doy 306, mp 10, so d = 1, m = 1 and y = 1970, giving "1970-01-01T00:00:00Z".
std::string UtcStamp(std::time_t t) {
    // Days since 1970-01-01 to the civil date (proleptic Gregorian).
    long long secs = static_cast<long long>(t);
    // Floor division, so a time before 1970 falls on the previous day with a positive rest: t = -1
    // gives days -1 and rest 86399, that is 1969-12-31T23:59:59Z.
    long long days = secs >= 0 ? secs / 86400 : (secs - 86399) / 86400;
    const long long rest = secs - days * 86400;
    days += 719468;
    // The same floor for a negative day count, so that doe stays within 0 to 146096.
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long doe = days - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long d = doy - (153 * mp + 2) / 5 + 1;
    const long long m = mp < 10 ? mp + 3 : mp - 9;
    const long long y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    char text[96];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lldZ", y, m, d, rest / 3600,
                  rest / 60 % 60, rest % 60);
    return text;
}

namespace command {

// Checks the input before any batch is opened and fills the entry. Then, inside one batch, it
// checks that the case exists and writes the row. Any failed step aborts the batch and answers a
// database failure.
TCommandResult SetCaseOutcome(TCaseStore& handle, int id, const TOutcomeEntry& entry, std::time_t now,
                              const TCommandOptions& options) {
    MRecordBase& store = Records(handle);
    const CCommandScope scope(store, options, {TFolderLockMode::Write, true, false});
    if (!scope.Result().Done()) return scope.Result();
    TCommandResult out;
    TCaseOutcome e;
    e.caseId = id;
    e.outcome = entry.outcome;
    e.note = entry.note;
    // The note is measured in GBK bytes, not UTF-8 bytes, against the 200-byte limit.
    if (GbkLength(e.note) > kOutcomeNoteBytes)
        return Refused(TCommandError::InvalidInput, StoreText(TStoreText::OutcomeNoteTooLong));
    // A date is validated for every outcome, even though only a settled outcome keeps it; 待验 and
    // None leave settledOn empty.
    if (!entry.settledOn.empty() && !IsOutcomeDate(entry.settledOn))
        return Refused(TCommandError::InvalidInput, StoreText(TStoreText::OutcomeBadDate));
    if (IsSettled(e.outcome)) {
        e.settledOn = entry.settledOn;
        std::tm local{};
        // An empty date on a settled outcome becomes the local date of `now`, e.g. "2024-03-05".
        // If the local time cannot be had, the date stays empty.
        if (e.settledOn.empty() && os::LocalTime(now, local)) {
            char day[48];
            std::snprintf(day, sizeof day, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1,
                          local.tm_mday);
            e.settledOn = day;
        }
    }
    // Every call stamps the change, clearing included: a None entry with a stamp keeps the row
    // with only its last change rather than removing it.
    e.changedAt = UtcStamp(now);
    if (const TStoreResult step = store.BeginBatch(); !step.Done()) {
        store.AbortBatch();
        return FailedFrom(step, TCommandError::Database);
    }
    const TStoreValue<bool> exists = COutcomeTable::CaseExists(store, id);
    // A missing case is refused only when the lookup itself succeeded. A failed lookup is carried
    // into `step` and answered as a database failure below.
    if (exists.Done() && !exists.value) {
        store.AbortBatch();
        return Refused(TCommandError::CaseGone, StoreText(TStoreText::CaseGone));
    }
    TStoreResult step = exists.result;
    if (step.Done()) step = COutcomeTable::Write(store, e);
    if (step.Done()) step = store.EndBatch();
    if (!step.Done()) {
        store.AbortBatch();
        return FailedFrom(step, TCommandError::Database);
    }
    out = Done(1, e.outcome == TOutcome::None
                      ? FillText(TStoreText::OutcomeCleared, {std::to_string(id)})
                      : FillText(TStoreText::OutcomeSet, {std::to_string(id), OutcomeName(e.outcome)}));
    out.id = id;
    return out;
}

TCommandResult ReadCaseOutcome(TCaseStore& handle, int id, TCaseOutcome& out) {
    MRecordBase& store = Records(handle);
    TStoreValue<TCaseOutcome> read = COutcomeTable::Read(store, id);
    if (!read.Done()) return FailedFrom(read.result, TCommandError::Database);
    out = std::move(read.value);
    // Count 1 when an outcome is recorded and 0 otherwise; `out.changedAt` can be filled either
    // way.
    TCommandResult r = Done(out.outcome == TOutcome::None ? 0 : 1, "");
    r.id = id;
    return r;
}

// Works in two passes. The outcome rows give the marked ids, then the existing cases are matched
// against them, so rows of cases that are gone never appear in the result.
TCommandResult FindCasesWithOutcome(TCaseStore& handle, TOutcome o, std::vector<int>& ids) {
    MRecordBase& store = Records(handle);
    ids.clear();
    std::vector<int> marked;
    if (const TStoreResult read = COutcomeTable::ForEach(store,
                                                         [&](const TCaseOutcome& e) {
                                                             // With o None, every row holding any outcome (待验
                                                             // included) is marked, so the second pass keeps only
                                                             // cases with nothing recorded. Rows holding only a
                                                             // last change are not marked.
                                                             if (e.outcome != TOutcome::None &&
                                                                 (o == TOutcome::None || e.outcome == o))
                                                                 marked.push_back(e.caseId);
                                                             return true;
                                                         });
        !read.Done())
        return FailedFrom(read, TCommandError::Database);
    // Only cases that exist; "none" is every case not marked.
    const TStoreResult read = ForEachCaseRow(store, EveryCase(), ColumnBit(kColId), [&](const CCaseRow& row) {
        // binary_search relies on ForEach visiting rows in case id order, which leaves `marked`
        // sorted.
        const bool has = std::binary_search(marked.begin(), marked.end(), row.Id());
        // A case is kept when it is marked and a real outcome was asked for, or when it is
        // unmarked and None was asked for.
        if (has == (o != TOutcome::None)) ids.push_back(row.Id());
        return true;
    });
    if (read.status == TCommandStatus::Failed) return FailedFrom(read, TCommandError::Database);
    std::sort(ids.begin(), ids.end());
    return Done(static_cast<int>(ids.size()), "");
}

// Takes the ids marked 待验, then compares each case's moment, as a Julian day on the solar
// calendar, with today's local date.
TCommandResult FindPendingCases(TCaseStore& handle, int days, std::time_t now, std::vector<int>& ids) {
    MRecordBase& store = Records(handle);
    ids.clear();
    std::vector<int> pending;
    if (const TCommandResult found = FindCasesWithOutcome(handle, TOutcome::Pending, pending); !found.Done())
        return FailedFrom(found, TCommandError::Database);
    std::tm local{};
    // Falls back to the current local time when `now` cannot be converted.
    if (!os::LocalTime(now, local)) local = os::LocalNow();
    MYiDateEx calendar;
    TDateTime day;
    day.year = static_cast<int16_t>(local.tm_year + 1900);
    day.month = static_cast<int16_t>(local.tm_mon + 1);
    day.day = static_cast<int16_t>(local.tm_mday);
    const double today = calendar.JulianDayOfRecord(day);
    const TStoreResult read =
        ForEachCaseRow(store, ListedCases(pending), kSummaryColumns, [&](const CCaseRow& row) {
            const TCaseTime t = row.Time();
            TDateTime moment;
            moment.year = row.Year(), moment.month = t.month, moment.day = t.day;
            std::string error;
            if (row.Lunar()) {
                TDateTime solar;
                // A lunar date that has no solar counterpart is passed over, not reported.
                if (!calendar.SolarOfLunar(moment, row.Leap(), solar, error)) return true;
                moment = solar;
            }
            // Only whole days count, and the gap must be strictly more than `days`: with days 30,
            // a case 31 days back is listed and one 30 days back is not.
            if (today - calendar.JulianDayOfRecord(moment) > days) ids.push_back(row.Id());
            return true;
        });
    if (read.status == TCommandStatus::Failed) return FailedFrom(read, TCommandError::Database);
    return Done(static_cast<int>(ids.size()), "");
}

TCommandResult CheckOutcomes(MRecordBase& store) {
    const TStoreValue<TOutcomeCheck> read = COutcomeTable::Check(store);
    if (!read.Done()) return FailedFrom(read.result, TCommandError::Database);
    const TOutcomeCheck& check = read.value;
    std::string note;
    // Both findings go into one note, one per line. The count is the number of rows, orphans and
    // invalid rows included.
    if (check.orphans > 0) note = FillText(TStoreText::OutcomeOrphans, {std::to_string(check.orphans)});
    if (check.invalid > 0) {
        if (!note.empty()) note += "\n";
        note += FillText(TStoreText::OutcomeInvalid, {std::to_string(check.invalid)});
    }
    return Done(check.rows, note);
}

}  // namespace command
}  // namespace qd
