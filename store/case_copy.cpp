// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/case_copy.h"

#include <algorithm>

#include "store/case_format.h"
#include "store/case_rows.h"
#include "store/command_support.h"
#include "store/outcome.h"
#include "store/record_base.h"

namespace qd {

int CopyCases(MRecordBase& source, MRecordBase& target, TCaseCopy& copy, TCommandResult& error) {
    // Progress by the ids read against the store's range: counting the rows
    // first would read the whole table once more.
    const long long low = copy.lowestId;
    const long long span = std::max(1LL, static_cast<long long>(source.GetLastId()) - low + 1);
    int added = 0;
    int shown = -1;
    bool stepFailed = false;
    // Each case's outcome goes with it, under its new id.
    COutcomeCarry outcomes;
    if (!outcomes.Begin(source, target)) {
        error = command::FailedFrom(target.LastErrorKind() != TCommandError::None ? target : source,
                                    TCommandError::Database);
        return -1;
    }
    const TRecordVisitor step = [&](TRecordData& r) {
        // The id read: adding the case gives `r` its new one.
        const long long readId = r.id;
        if (copy.only && std::find(copy.only->begin(), copy.only->end(), r.category) == copy.only->end())
            return true;
        if (copy.skip && copy.skip(r)) {
            ++copy.skipped;
            return true;
        }
        if (copy.before && !copy.before(r)) {
            stepFailed = true;
            return false;
        }
        const int newId = copy.keepIds ? (target.InsertCaseInBatch(r) ? r.id : -1) : target.AddCaseInBatch(r);
        if (newId < 0) {
            stepFailed = true;
            return false;
        }
        if (!outcomes.Carry(static_cast<int>(readId), newId)) {
            stepFailed = true;
            return false;
        }
        ++added;
        AppendUnique(copy.seen, r.category);
        if (copy.after && !copy.after(r, newId)) {
            stepFailed = true;
            return false;
        }
        const int percent = static_cast<int>(std::clamp((readId - low + 1) * 100 / span, 0LL, 99LL));
        if (percent % 10 == 0 && percent != shown) {
            shown = percent;
            if (copy.options) command::Progress(*copy.options, copy.progressText, percent);
        }
        return true;
    };
    bool read = true;
    if (copy.storedNames) {
        TRecordData r;
        read = ForEachCaseRow(source, EveryCase(copy.lowestId), kAllColumns, [&](const CCaseRow& row) {
                   row.ToRecord(r);
                   r.commentFile = std::string(row.CommentFile());
                   return step(r);
               }) != TReadEnd::kFailed;
    } else {
        read = ForEachCaseRecord(source, EveryCase(copy.lowestId), step) != TReadEnd::kFailed;
    }
    if (stepFailed) {
        error = command::FailedFrom(target, TCommandError::Database);
        return -1;
    }
    if (!read) {
        error = command::FailedFrom(source, TCommandError::Database);
        return -1;
    }
    return added;
}

}  // namespace qd
