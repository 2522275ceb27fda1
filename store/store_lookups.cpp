// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/store_lookups.h"

#include "store/command_support.h"
#include "store/record_base.h"
#include "store/store_records.h"

namespace qd::command {

// The place is copied from the paths the records already hold, and nothing is read from disk.
// Count and text stay 0 and empty.
TCommandValue<TStorePlace> LocateStore(const TCaseStore& handle) {
    const MRecordBase& store = Records(handle);
    return {Done(0, ""), TStorePlace{store.AppFolder(), store.DatabasePath()}};
}

// The last id goes out in result.id while count stays 0. GetLastId answers from the records' own
// state, so this can never fail.
TCommandResult LastCaseId(const TCaseStore& handle) {
    const MRecordBase& store = Records(handle);
    TCommandResult r = Done(0, "");
    r.id = store.GetLastId();
    return r;
}

TCommandValue<std::vector<std::string>> ReadCategoryList(TCaseStore& handle) {
    MRecordBase& store = Records(handle);
    TStoreValue<std::vector<std::string>> list = store.GetCategories();
    // A failed read gives FailedFrom the store's answer together with Database, and the empty list
    // is not passed on.
    if (!list.Done()) return FailedFrom(list.result, TCommandError::Database);
    // result.count is the number of categories: the eight defaults give a count of 8.
    const int count = int(list.value.size());
    return {Done(count, ""), std::move(list.value)};
}

TCommandResult KnownDamage(const TCaseStore& handle) {
    const MRecordBase& store = Records(handle);
    if (!store.IsDamaged()) return Done(0, "");
    return Failed(TCommandError::Damaged, StoreText(TStoreText::Damaged));
}

TCommandValue<TRecordData> ReadCase(TCaseStore& handle, int id) {
    MRecordBase& store = Records(handle);
    TStoreValue<TRecordData> read = store.ReadCase(id);
    // CaseGone is tested before Done. A missing row is a Refused answer that changed nothing, not
    // a Failed read, and testing Done first would turn it into Failed.
    if (read.result.error == TCommandError::CaseGone) return Refused(read.result.error, read.result.text);
    if (!read.Done()) return FailedFrom(read.result, TCommandError::Database);
    TCommandValue<TRecordData> done{Done(1, ""), std::move(read.value)};
    // The command's id repeats the case read, and count is 1 for the one row.
    done.id = id;
    return done;
}

TCommandResult OpenReader(TCaseStore& handle, const TStorePlace& place) {
    MRecordBase& own = Records(handle);
    const TStoreResult opened = own.OpenDatabase(place.database, place.appFolder);
    // A Damaged opening still counts as Done because this connection only reads. Every other error
    // becomes Failed.
    if (opened.Done() || opened.error == TCommandError::Damaged) return Done(0, "");
    return FailedFrom(opened, TCommandError::Database);
}

TCommandResult CloseCaseStore(TCaseStore& handle) {
    MRecordBase& store = Records(handle);
    // CloseFile gives no answer to check, so the command is always Done.
    store.CloseFile();
    return Done(0, "");
}

}  // namespace qd::command
