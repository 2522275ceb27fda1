// SPDX-License-Identifier: GPL-3.0-or-later
// The records behind a TCaseStore, for the store's own units: a command
// takes the handle and works on these. The window and qdl never include
// this header (tests/tools/check_store_door.py fails when app/ or cli/
// does): what they need of the records is a command.
#pragma once

#include "store/case_store.h"
#include "store/record_base.h"

namespace qd {

struct TCaseStoreAccess {
    static MRecordBase& Of(TCaseStore& handle) { return *handle.records_; }
    static const MRecordBase& Of(const TCaseStore& handle) { return *handle.records_; }
};

inline MRecordBase& Records(TCaseStore& handle) { return TCaseStoreAccess::Of(handle); }
inline const MRecordBase& Records(const TCaseStore& handle) { return TCaseStoreAccess::Of(handle); }

}  // namespace qd
