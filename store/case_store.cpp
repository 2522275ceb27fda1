// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/case_store.h"

#include "store/record_base.h"

namespace qd {

// The record base is made here at once, so records_ is never null afterwards.
TCaseStore::TCaseStore() : records_(std::make_unique<MRecordBase>()) {}

TCaseStore::~TCaseStore() = default;

}  // namespace qd
