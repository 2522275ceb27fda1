// SPDX-License-Identifier: GPL-3.0-or-later
// What a case store holds at a glance, and the list of its cases: the
// commands of `qdl db info` and `qdl db list`.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "store/case_rows.h"
#include "store/command_result.h"

namespace qd {

class TCaseStore;

struct TStoreInfo {
    int lastId = 0;                       // the last id handed out (primaryId)
    int cases = 0;                        // rows of case_data
    std::vector<std::string> categories;  // the stored list, in its order
};

namespace command {

// The last id, the number of cases and the category list. result.count is
// the number of cases.
TCommandValue<TStoreInfo> ReadStoreInfo(TCaseStore& handle);

// Hands every case's summary to `each` in id order, also the rows another
// program wrote with ids outside 1..last id (after the others); `each`
// answers false to stop. result.count is the number of cases handed over.
// A read error after some cases is Failed: the caller has had a part.
TCommandResult ListCases(TCaseStore& handle, const std::function<bool(const TCaseSummary&)>& each);

}  // namespace command
}  // namespace qd
