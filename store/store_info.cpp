// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/store_info.h"

#include "store/command_support.h"
#include "store/record_base.h"
#include "store/store_records.h"

namespace qd::command {

TCommandResult ReadStoreInfo(TCaseStore& handle, TStoreInfo& out) {
    MRecordBase& store = Records(handle);
    TStoreInfo info;
    info.cases = store.CountCases();
    if (info.cases < 0 || !store.GetCategories(info.categories))
        return FailedFrom(store, TCommandError::Database);
    info.lastId = store.GetLastId();
    out = std::move(info);
    return Done(out.cases, "");
}

TCommandResult ListCases(TCaseStore& handle, const std::function<bool(const TCaseSummary&)>& each) {
    MRecordBase& store = Records(handle);
    int count = 0;
    const TReadEnd end = ForEachCaseSummary(store, EveryCase(), [&](const TCaseSummary& c) {
        ++count;
        return each(c);
    });
    if (end == TReadEnd::kFailed) return FailedFrom(store, TCommandError::Database);
    return Done(count, "");
}

}  // namespace qd::command
