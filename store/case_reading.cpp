// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/case_reading.h"

#include "store/command_support.h"
#include "store/store_records.h"

namespace qd::command {

TCommandResult ReadCaseRows(TCaseStore& handle, const TCaseSelection& which, TColumnSet columns,
                            const TRowVisitor& visit) {
    MRecordBase& store = Records(handle);
    int rows = 0;
    // The count includes the row whose visit answered false, so a stopped reading still reports
    // every row seen.
    const TStoreResult end = ForEachCaseRow(store, which, columns, [&](const CCaseRow& row) {
        ++rows;
        return visit(row);
    });
    // Only Failed is an error. The Refused-with-Stopped result that ForEachCaseRow gives when
    // `visit` stops still ends in Done with the count.
    if (end.status == TCommandStatus::Failed) return FailedFrom(end, TCommandError::Database);
    return Done(rows, "");
}

TCommandResult ReadOutcomes(TCaseStore& handle, const std::function<bool(const TCaseOutcome&)>& visit) {
    MRecordBase& store = Records(handle);
    int rows = 0;
    const TStoreResult read = COutcomeTable::ForEach(store, [&](const TCaseOutcome& entry) {
        ++rows;
        return visit(entry);
    });
    // Unlike ReadCaseRows, any result other than Done fails here.
    if (!read.Done()) return FailedFrom(read, TCommandError::Database);
    return Done(rows, "");
}

}  // namespace qd::command
