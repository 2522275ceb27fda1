// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/store_lookups.h"

#include "store/command_support.h"
#include "store/record_base.h"

namespace qd::command {

TCommandResult LocateStore(const MRecordBase& store, TStorePlace& out) {
    out.appFolder = store.AppFolder();
    out.database = store.DatabasePath();
    return Done(0, "");
}

TCommandResult LastCaseId(const MRecordBase& store) {
    TCommandResult r = Done(0, "");
    r.id = store.GetLastId();
    return r;
}

TCommandResult ReadCategoryList(MRecordBase& store, std::vector<std::string>& out) {
    TStoreValue<std::vector<std::string>> list = store.GetCategories();
    if (!list.Done()) return FailedFrom(list.result, TCommandError::Database);
    out = std::move(list.value);
    return Done(int(out.size()), "");
}

TCommandResult KnownDamage(const MRecordBase& store) {
    if (!store.IsDamaged()) return Done(0, "");
    return Failed(TCommandError::Damaged, StoreText(TStoreText::Damaged));
}

TCommandResult ReadCase(MRecordBase& store, int id, TRecordData& r) {
    TStoreValue<TRecordData> read = store.ReadCase(id);
    if (read.result.error == TCommandError::CaseGone) return Refused(read.result.error, read.result.text);
    if (!read.Done()) return FailedFrom(read.result, TCommandError::Database);
    r = std::move(read.value);
    TCommandResult done = Done(1, "");
    done.id = id;
    return done;
}

TCommandResult OpenReader(MRecordBase& own, const TStorePlace& place) {
    const TStoreResult opened = own.OpenDatabase(place.database, place.appFolder);
    if (opened.Done() || opened.error == TCommandError::Damaged) return Done(0, "");
    return FailedFrom(opened, TCommandError::Database);
}

TCommandResult CloseCaseStore(MRecordBase& store) {
    store.CloseFile();
    return Done(0, "");
}

}  // namespace qd::command
