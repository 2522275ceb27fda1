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
    std::vector<std::string> list;
    if (!store.GetCategories(list)) return FailedFrom(store, TCommandError::Database);
    out = std::move(list);
    return Done(int(out.size()), "");
}

TCommandResult KnownDamage(const TCaseStore& handle) {
    const MRecordBase& store = Records(handle);
    if (!store.IsDamaged()) return Done(0, "");
    return Failed(TCommandError::Damaged, store.LastError().empty()
                                              ? std::string(StoreText(TStoreText::Damaged))
                                              : store.LastError());
}

TCommandResult ReadCase(TCaseStore& handle, int id, TRecordData& r) {
    MRecordBase& store = Records(handle);
    const int read = store.ReadCaseChecked(id, r);
    if (read == 0) return Refused(TCommandError::CaseGone, StoreText(TStoreText::CaseGone));
    if (read < 0) return FailedFrom(store, TCommandError::Database);
    TCommandResult done = Done(1, "");
    done.id = id;
    return done;
}

TCommandResult OpenReader(TCaseStore& handle, const TStorePlace& place) {
    MRecordBase& own = Records(handle);
    if (own.OpenDatabase(place.database, place.appFolder) != TOpenResult::Failed) return Done(0, "");
    if (own.LastError().empty()) return Failed(TCommandError::Database, StoreText(TStoreText::CreateOrOpen));
    return FailedFrom(own, TCommandError::Database);
}

TCommandResult CloseCaseStore(TCaseStore& handle) {
    MRecordBase& store = Records(handle);
    store.CloseFile();
    return Done(0, "");
}

}  // namespace qd::command
