// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/case_migration.h"

#include <sqlite3.h>

#include "store/command_support.h"
#include "store/record_base.h"

namespace qd {

// The store's format number: the store's friend, as the other units that
// talk to SQLite are.
class CCaseMigration {
public:
    // 0 for a missing or non-numeric verCode.
    static TStoreValue<int> ReadVersion(MRecordBase& store) {
        // Acquire fills `own`, which is handed back to Release at the end. Every exit after a
        // successful Acquire therefore goes through Release.
        bool own;
        if (!store.Acquire(own)) return store.FailedValue<int>();
        TStoreValue<int> version;
        bool ok = false;
        if (sqlite3_stmt* st = store.Prepare("select verCode from case_extra limit 1;")) {
            const int rc = sqlite3_step(st);
            // Only an INTEGER-typed verCode counts. A text, real or NULL value, or no row at all,
            // reads as 0, which lies below every step's format.
            version.value = rc == SQLITE_ROW && sqlite3_column_type(st, 0) == SQLITE_INTEGER
                                ? sqlite3_column_int(st, 0)
                                : 0;
            // An empty case_extra (SQLITE_DONE) is a successful read of 0, not a failure.
            ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
            if (!ok) store.SetSqliteError();
            sqlite3_reset(st);
        }
        // A failed prepare also leaves `ok` false, so the failed value is answered.
        if (!ok) version = store.FailedValue<int>();
        store.Release(own);
        return version;
    }

    // Inside the migration's batch.
    static TStoreResult WriteVersion(MRecordBase& store, int version) {
        if (!store.WriteAllowed() || store.BatchLost()) return store.Failure();
        // The update has no where clause, so every row of case_extra gets the number. With no rows
        // it writes nothing and still ends SQLITE_DONE.
        sqlite3_stmt* st = store.Prepare("update case_extra set verCode=?;");
        if (!st) return store.Failure();
        sqlite3_bind_int(st, 1, version);
        const bool ok = sqlite3_step(st) == SQLITE_DONE;
        if (!ok) store.SetSqliteError();
        sqlite3_reset(st);
        return ok ? TStoreResult{} : store.Failure();
    }
};

namespace command {

TCommandResult MigrateCaseStore(MRecordBase& store, std::span<const TMigrationStep> steps) {
    const TStoreValue<int> read = CCaseMigration::ReadVersion(store);
    if (!read.Done()) return FailedFrom(read.result, TCommandError::Database);
    const int version = read.value;
    size_t next = 0;
    while (next < steps.size() && (steps[next].toVersion <= version || !steps[next].run)) ++next;
    if (next == steps.size()) return Done(0, "");
    // The batch opens only when a step will run, so a store that needs nothing is never written.
    if (const TStoreResult step = store.BeginBatch(); !step.Done())
        return FailedFrom(step, TCommandError::Database);
    int ran = 0;
    // `ran` grows with `i` only after a step succeeds, so it counts the steps run.
    for (size_t i = next; i < steps.size(); ++i, ++ran) {
        if (const TStoreResult stepped = steps[i].run(store); !stepped.Done()) {
            // Ends the batch without committing, so the store keeps its old format and number.
            store.AbortBatch();
            return FailedFrom(stepped, TCommandError::Database);
        }
    }
    // All steps from `next` to the end ran, so the last entry's number is the format reached.
    if (const TStoreResult written = CCaseMigration::WriteVersion(store, steps.back().toVersion);
        !written.Done()) {
        store.AbortBatch();
        return FailedFrom(written, TCommandError::Database);
    }
    if (const TStoreResult step = store.EndBatch(); !step.Done())
        return FailedFrom(step, TCommandError::Database);
    return Done(ran, "");
}

}  // namespace command
}  // namespace qd
