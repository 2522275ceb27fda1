// SPDX-License-Identifier: GPL-3.0-or-later
// TCaseStore: the case store as the window and qdl hold it. They construct
// one, hand it to the store's commands (store/commands.h) and nothing else:
// every reading and writing is a command, which owns its checks, its work
// and its messages. The records behind it are the store's own business
// (store/store_records.h, for store/ alone).
#pragma once

#include <memory>

namespace qd {

class MRecordBase;

class TCaseStore {
public:
    // A store that holds no database yet: OpenCaseStore, OpenReader or
    // RunOnWorkStore opens it.
    TCaseStore();
    ~TCaseStore();  // ends an open batch (committing it) and closes the file
    TCaseStore(const TCaseStore&) = delete;
    TCaseStore& operator=(const TCaseStore&) = delete;

private:
    friend struct TCaseStoreAccess;  // store/store_records.h
    std::unique_ptr<MRecordBase> records_;
};

}  // namespace qd
