// SPDX-License-Identifier: GPL-3.0-or-later
// MRecordBase: batches, one transaction over many operations.

#include <sqlite3.h>

#include "store/record_base.h"
#include "store/record_sql.h"

namespace qd {

TStoreResult MRecordBase::BeginBatch() {
    if (++batchDepth_ > 1) return db_ ? TStoreResult{} : Failure();
    batchStartId_ = lastId_;
    if (!Open()) return Failure();
    if (!Exec("begin;")) {
        SetSqliteError();
        return Failure();
    }
    inTransaction_ = true;
    return {};
}

void MRecordBase::AbortBatch() {
    if (batchDepth_ == 0) return;
    batchDepth_ = 0;
    if (db_ && sqlite3_get_autocommit(db_) == 0) Exec("rollback;");
    inTransaction_ = false;
    // The ids the batch took are free again: none of its rows is stored.
    lastId_ = batchStartId_;
    Close();
}

void MRecordBase::UseLargeCache() {
    // 256 MiB at most, taken only as pages are used.
    if (db_ && batchDepth_ > 0) Exec("pragma cache_size=-262144;");
}

TStoreResult MRecordBase::EndBatch() {
    return FinishBatch() == TBatchEnd::kCommitted ? TStoreResult{} : Failure();
}

MRecordBase::TBatchEnd MRecordBase::FinishBatch() {
    if (batchDepth_ == 0) return TBatchEnd::kCommitted;
    if (--batchDepth_ > 0) return TBatchEnd::kCommitted;
    if (!db_) {
        lastId_ = batchStartId_;
        return TBatchEnd::kNotCommitted;
    }
    TBatchEnd end = TBatchEnd::kCommitted;
    if (BatchLost()) {
        end = TBatchEnd::kNotCommitted;  // the failure kept is that of the write that failed
    } else if (idPending_ && !RecordLastId()) {
        SetError(StoreText(TStoreText::RecordId), TCommandError::Database);
        end = TBatchEnd::kIdNotRecorded;
    } else if (sqlite3_get_autocommit(db_) == 0 && !Exec("commit;")) {
        SetSqliteError();
        end = TBatchEnd::kNotCommitted;
    }
    if (end != TBatchEnd::kCommitted) {
        if (sqlite3_get_autocommit(db_) == 0) Exec("rollback;");
        lastId_ = batchStartId_;
    }
    Close();
    return end;
}

bool MRecordBase::RecordLastId() {
    sqlite3_stmt* st = Prepare("update case_extra set primaryId=?;");
    if (!st) return false;
    CStatementUse use(st);
    sqlite3_bind_int(st, 1, lastId_);
    return sqlite3_step(st) == SQLITE_DONE;
}

}  // namespace qd
