// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/store_lookups.h"

#include "store/command_support.h"
#include "store/record_base.h"
#include "store/store_records.h"

namespace qd::command {

TCommandResult LocateStore(const TCaseStore& handle, TStorePlace& out) {
    const MRecordBase& store = Records(handle);
    out.appFolder = store.AppFolder();
    out.database = store.DatabasePath();
    return Done(0, "");
}

TCommandResult LastCaseId(const TCaseStore& handle) {
    const MRecordBase& store = Records(handle);
    TCommandResult r = Done(0, "");
    r.id = store.GetLastId();
    return r;
}

TCommandResult ReadCategoryList(TCaseStore& handle, std::vector<std::string>& out) {
    MRecordBase& store = Records(handle);
    TStoreValue<std::vector<std::string>> list = store.GetCategories();
    if (!list.Done()) return FailedFrom(list.result, TCommandError::Database);
    out = std::move(list.value);
    return Done(int(out.size()), "");
}

TCommandResult KnownDamage(const TCaseStore& handle) {
    const MRecordBase& store = Records(handle);
    if (!store.IsDamaged()) return Done(0, "");
    return Failed(TCommandError::Damaged, StoreText(TStoreText::Damaged));
}

TCommandResult ReadCase(TCaseStore& handle, int id, TRecordData& r) {
    MRecordBase& store = Records(handle);
    TStoreValue<TRecordData> read = store.ReadCase(id);
    if (read.result.error == TCommandError::CaseGone) return Refused(read.result.error, read.result.text);
    if (!read.Done()) return FailedFrom(read.result, TCommandError::Database);
    r = std::move(read.value);
    TCommandResult done = Done(1, "");
    done.id = id;
    return done;
}

TCommandResult OpenReader(TCaseStore& handle, const TStorePlace& place) {
    MRecordBase& own = Records(handle);
    const TStoreResult opened = own.OpenDatabase(place.database, place.appFolder);
    if (opened.Done() || opened.error == TCommandError::Damaged) return Done(0, "");
    return FailedFrom(opened, TCommandError::Database);
}

TCommandResult CloseCaseStore(TCaseStore& handle) {
    MRecordBase& store = Records(handle);
    store.CloseFile();
    return Done(0, "");
}

}  // namespace qd::command
