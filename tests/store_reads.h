// SPDX-License-Identifier: GPL-3.0-or-later
// Reads of a store the tests repeat: a case or the category list into a
// variable of the test, true when it could be read.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "store/case_store.h"
#include "store/record_base.h"
#include "store/store_records.h"

namespace qd {

inline bool ReadInto(MRecordBase& s, int id, TRecordData& r) {
    TStoreValue<TRecordData> read = s.ReadCase(id);
    if (read.Done()) r = std::move(read.value);
    return read.Done();
}

inline bool CategoriesOf(MRecordBase& s, std::vector<std::string>& list) {
    TStoreValue<std::vector<std::string>> read = s.GetCategories();
    if (read.Done()) list = std::move(read.value);
    return read.Done();
}

inline bool ReadInto(TCaseStore& s, int id, TRecordData& r) { return ReadInto(Records(s), id, r); }
inline bool CategoriesOf(TCaseStore& s, std::vector<std::string>& list) {
    return CategoriesOf(Records(s), list);
}

}  // namespace qd
