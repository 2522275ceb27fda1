// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/store_info.h"

#include "store/command_support.h"
#include "store/record_base.h"
#include "store/store_records.h"

namespace qd::command {

TCommandValue<TStoreInfo> ReadStoreInfo(TCaseStore& handle) {
    MRecordBase& store = Records(handle);
    TStoreInfo info;
    const TStoreValue<int> cases = store.CountCases();
    // Either failed query returns Failed (Database as the fallback error) before `info` is filled;
    // the Done count is the number of cases.
    if (!cases.Done()) return FailedFrom(cases.result, TCommandError::Database);
    TStoreValue<std::vector<std::string>> categories = store.GetCategories();
    if (!categories.Done()) return FailedFrom(categories.result, TCommandError::Database);
    info.cases = cases.value;
    info.categories = std::move(categories.value);
    info.lastId = store.GetLastId();
    const int count = info.cases;
    return {Done(count, ""), std::move(info)};
}

TCommandResult ListCases(TCaseStore& handle, const std::function<bool(const TCaseSummary&)>& each) {
    MRecordBase& store = Records(handle);
    int count = 0;
    // `count` also includes the summary for which `each` answered false, so a stopped listing is
    // Done with the summaries handed on so far; a failed scan drops the count.
    const TStoreResult end = ForEachCaseSummary(store, EveryCase(), [&](const TCaseSummary& c) {
        ++count;
        return each(c);
    });
    if (end.status == TCommandStatus::Failed) return FailedFrom(end, TCommandError::Database);
    return Done(count, "");
}

}  // namespace qd::command
