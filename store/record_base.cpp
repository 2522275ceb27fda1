// SPDX-License-Identifier: GPL-3.0-or-later
// MRecordBase: the connection, opening and the schema, the ids and the
// integrity of the file. Rows and categories: record_rows.cpp; batches:
// record_batch.cpp.

#include "store/record_base.h"

#include <sqlite3.h>

#include <algorithm>

#include "base/encoding.h"
#include "base/safe_file.h"
#include "store/case_format.h"
#include "store/record_sql.h"
#include "store/store_tables.h"
#include "store/work_files.h"

namespace qd {

namespace {

// Builds the create statement from kCaseColumns in their order, each column as "name type". The
// last column closes with ");" instead of a comma, so columns a INT and b TEXT give "create table
// case_data(a INT,b TEXT);".
std::string CreateCaseTableSql() {
    std::string sql = "create table case_data(";
    for (size_t i = 0; i < kCaseColumnCount; ++i) {
        sql += kCaseColumns[i].name;
        sql += ' ';
        sql += kCaseColumns[i].type;
        sql += i + 1 < kCaseColumnCount ? "," : ");";
    }
    return sql;
}

// The case_extra column names joined by commas without spaces. It serves both as the create
// statement's column list and as the insert's, whose five placeholders CreateExtraTable binds in
// this same order.
std::string ExtraColumnList() {
    std::string s;
    for (size_t i = 0; i < kExtraColumnCount; ++i) {
        if (i) s += ',';
        s += kExtraColumns[i];
    }
    return s;
}

}  // namespace

MRecordBase::MRecordBase() = default;

// Ends nested batches one level at a time until the outermost commits, then finalizes the cached
// statements and closes.
MRecordBase::~MRecordBase() {
    while (batchDepth_ > 0) EndBatch();
    Close();
}

// A connection already open is reused. A read-only store opens without SQLITE_OPEN_CREATE, so a
// missing file fails instead of appearing as a new empty database.
bool MRecordBase::Open() {
    if (db_) return true;
    sqlite3* db = nullptr;
    // No mutex per call: an instance is used by one thread at a time (the
    // background loading reads through an instance of its own).
    const int flags =
        (readOnly_ ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(path_.c_str(), &db, flags, nullptr);
    // SQLite may hand back a handle even when opening fails. It is set as db_ only long enough for
    // SetSqliteError to read its error code, then cleared and closed.
    if (rc != SQLITE_OK) {
        db_ = db;
        SetSqliteError();
        db_ = nullptr;
        sqlite3_close(db);
        return false;
    }
    // A file another program wrote may carry a schema that runs code on our
    // reads and writes: no writes to the schema by hand, no functions with
    // side effects in it, and for a foreign file no triggers and views at
    // all. The store itself creates neither.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
#ifdef SQLITE_DBCONFIG_TRUSTED_SCHEMA
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
#endif
    if (foreign_) {
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
#ifdef SQLITE_DBCONFIG_ENABLE_VIEW
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
#endif
    }
    // A second instance on the same file (the background loading) may hold a
    // lock for a moment.
    sqlite3_busy_timeout(db, 5000);
    db_ = db;
    return true;
}

// Cached statements belong to this connection and are finalized before it closes. The transaction
// and pending-id flags are reset because a closed connection has no transaction left.
void MRecordBase::Close() {
    for (auto& [sql, st] : statements_) sqlite3_finalize(st);
    statements_.clear();
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    inTransaction_ = false;
    idPending_ = false;
}

// Inside a batch nothing happens, since closing would end the batch's transaction.
void MRecordBase::CloseFile() {
    if (batchDepth_ == 0) Close();
}

// Ends any batch and closes, then only names the new file. readOnly_ and foreign_ keep their
// earlier values, and lastId_ is 0 until an open reads primaryId.
void MRecordBase::Locate(const std::string& path, const std::string& appFolder) {
    while (batchDepth_ > 0) EndBatch();
    Close();
    path_ = path;
    // An empty folder means the current directory, so "" becomes "./".
    appFolder_ = WithSlash(appFolder.empty() ? std::string(".") : appFolder);
    damaged_ = false;
    lastId_ = 0;
}

// `own` is true only when no connection was open before the call. The matching Release then closes
// just what this call opened, while a batch's connection is borrowed and left alone.
bool MRecordBase::Acquire(bool& own) {
    own = db_ == nullptr;
    return Open();
}

// Even a connection this call opened stays open when a batch began in between.
void MRecordBase::Release(bool own) {
    if (own && batchDepth_ == 0) Close();
}

// Statements are cached by their SQL text for the connection's lifetime, so two callers with equal
// text share one statement and must not step it at the same time. A failed prepare caches nothing
// and records SQLite's failure.
sqlite3_stmt* MRecordBase::Prepare(const char* sql) {
    auto it = statements_.find(std::string_view(sql));
    if (it != statements_.end()) return it->second;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) {
        SetSqliteError();
        sqlite3_finalize(st);
        return nullptr;
    }
    statements_.emplace(sql, st);
    return st;
}

// SQLite's own message is freed unread; callers set their own text when this answers false.
bool MRecordBase::Exec(const char* sql) {
    char* err = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
    sqlite3_free(err);
    return rc == SQLITE_OK;
}

// True when the outermost begin succeeded but SQLite is back in autocommit. SQLite has then rolled
// the transaction back itself, and later writes would no longer belong to the batch.
bool MRecordBase::BatchLost() const { return inTransaction_ && db_ && sqlite3_get_autocommit(db_) != 0; }

void MRecordBase::SetError(std::string text, TCommandError kind) {
    failure_ = TStoreResult::Failed(kind, std::move(text));
}

TStoreResult MRecordBase::Failure() const {
    // A step that failed before any failure was kept (no connection yet).
    if (failure_.Done())
        return TStoreResult::Failed(TCommandError::Database, StoreText(TStoreText::SqlCantOpen));
    return failure_;
}

// Works on the primary code, the low byte of the extended one, so SQLITE_IOERR_READ counts as
// SQLITE_IOERR. Without a connection the code is taken as SQLITE_CANTOPEN.
void MRecordBase::SetSqliteError() {
    const int code = db_ ? (sqlite3_extended_errcode(db_) & 0xff) : SQLITE_CANTOPEN;
    TStoreText text = TStoreText::SqlOther;
    switch (code) {
        // Corruption marks the store damaged, after which WriteAllowed refuses every write.
        case SQLITE_CORRUPT:
            damaged_ = true;
            SetError(StoreText(TStoreText::Damaged), TCommandError::Damaged);
            return;
        case SQLITE_NOTADB: text = TStoreText::SqlNotDatabase; break;
        case SQLITE_FULL: text = TStoreText::SqlFull; break;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH: text = TStoreText::SqlReadOnly; break;
        case SQLITE_BUSY:
        case SQLITE_LOCKED: text = TStoreText::SqlBusy; break;
        case SQLITE_IOERR: text = TStoreText::SqlIo; break;
        case SQLITE_CANTOPEN: text = TStoreText::SqlCantOpen; break;
        case SQLITE_NOMEM: text = TStoreText::SqlNoMemory; break;
        case SQLITE_CONSTRAINT: text = TStoreText::SqlConstraint; break;
        default: break;
    }
    // Only a code not listed above shows its number, filled into the SqlOther text.
    SetError(text == TStoreText::SqlOther ? FillText(text, {std::to_string(code)}) : StoreText(text),
             TCommandError::Database);
}

// A missing file is created by one read-write open with create; each table is then made on its own
// connection. An existing file only gets the tables it lacks.
TStoreResult MRecordBase::OpenDatabase(const std::string& path, const std::string& appFolder) {
    while (batchDepth_ > 0) EndBatch();
    Close();
    path_ = path;
    appFolder_ = WithSlash(appFolder.empty() ? std::string(".") : appFolder);
    readOnly_ = false;
    foreign_ = false;
    damaged_ = false;
    lastId_ = 0;
    const auto damaged = [] {
        return TStoreResult::Failed(TCommandError::Damaged, StoreText(TStoreText::Damaged));
    };

    if (PathExists(path_)) {
        if (!TableExists("case_data").value && !damaged_) CreateCaseTable();
        // The second damaged_ test follows TableExists, which can itself find the damage; a
        // damaged file then gets no create attempt.
        if (!damaged_ && !TableExists("case_extra").value && !damaged_) CreateExtraTable();
    } else {
        if (!Open())
            return TStoreResult::Failed(TCommandError::Database, StoreText(TStoreText::CreateOrOpen));
        Close();
        if (!CreateCaseTable() || !CreateExtraTable()) return Failure();
    }
    if (damaged_) return damaged();
    const TStoreValue<int> id = ReadLastId();
    // A primaryId read that fails while the file is damaged answers Damaged rather than the read's
    // own failure.
    if (!id.Done()) return damaged_ ? damaged() : id.result;
    lastId_ = id.value;
    return {};
}

TStoreResult MRecordBase::OpenExisting(const std::string& path, const std::string& appFolder, bool quickCheck,
                                       TFileOrigin origin) {
    while (batchDepth_ > 0) EndBatch();
    Close();
    path_ = path;
    appFolder_ = WithSlash(appFolder.empty() ? std::string(".") : appFolder);
    // Set before any Acquire so that Open uses SQLITE_OPEN_READONLY.
    readOnly_ = true;
    foreign_ = origin == TFileOrigin::Foreign;
    damaged_ = false;
    lastId_ = 0;
    const auto damaged = [] {
        return TStoreResult::Failed(TCommandError::Damaged, StoreText(TStoreText::Damaged));
    };
    if (!PathExists(path_) || IsFolder(path_))
        return TStoreResult::Failed(TCommandError::Database, StoreText(TStoreText::SqlCantOpen));
    bool own;
    if (!Acquire(own)) return Failure();
    // A file that is no database fails on its first read.
    if (!Prepare("select count(*) from sqlite_master;")) {
        Release(own);
        return damaged_ ? damaged() : Failure();
    }
    // `answer` starts Done and each failing check overwrites it. Damage found at any step is
    // applied last, so it wins over NotCaseDatabase.
    TStoreResult answer;
    TStoreValue<int> id;
    // The checks run in order (both tables, the type tag, then primaryId), and the first that
    // fails skips the rest. `id` is assigned only when the first three pass.
    if (!TableExists("case_data").value || !TableExists("case_extra").value ||
        !IsDatabaseType(kDatabaseType).value || !(id = ReadLastId()).Done()) {
        answer = TStoreResult::Refused(TCommandError::NotCaseDatabase, StoreText(TStoreText::SqlNotDatabase));
    } else {
        lastId_ = id.value;
        // A check that cannot run leaves the file as untrusted as a damaged one.
        if (quickCheck && !CheckIntegrity().Done()) answer = damaged();
    }
    // Damage in any table, met on the way, is damage, not another format.
    if (damaged_) answer = damaged();
    Release(own);
    return answer;
}

// Any returned row means the table exists, since the select always yields one column. SQLITE_DONE,
// meaning no row, is not a failure.
TStoreValue<bool> MRecordBase::TableExists(const std::string& table) {
    bool own;
    if (!Acquire(own)) return FailedValue<bool>();
    TStoreValue<bool> found;
    sqlite3_stmt* st = Prepare("select name from sqlite_master where type='table' and name=?;");
    if (st) {
        CStatementUse use(st);
        BindText(st, 1, table);
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            found.value = sqlite3_column_count(st) > 0;
        } else if (rc != SQLITE_DONE) {
            SetSqliteError();
            found.result = Failure();
        }
    } else {
        found.result = Failure();
    }
    Release(own);
    return found;
}

// Exec records no error of its own, so a failure is answered with the fixed CreateCaseTable text.
bool MRecordBase::CreateCaseTable() {
    bool own;
    bool ok = Acquire(own) && Exec(CreateCaseTableSql().c_str());
    Release(own);
    if (!ok) SetError(StoreText(TStoreText::CreateCaseTable), TCommandError::Database);
    return ok;
}

bool MRecordBase::CreateExtraTable() {
    bool own;
    if (!Acquire(own) || !Exec(("create table case_extra(" + ExtraColumnList() + ");").c_str())) {
        Release(own);
        SetError(StoreText(TStoreText::CreateExtraTable), TCommandError::Database);
        return false;
    }
    // case_extra gets its single row here: platform id, format version, lastId_ (0 on a fresh
    // open), the default categories through JoinList, and the type tag that IsDatabaseType
    // compares.
    std::vector<std::string> defaults(kDefaultCategories, kDefaultCategories + kDefaultCategoryCount);
    const std::string sql = "insert into case_extra(" + ExtraColumnList() + ") values (?, ?, ?, ?, ?);";
    bool ok = false;
    if (sqlite3_stmt* st = Prepare(sql.c_str())) {
        CStatementUse use(st);
        sqlite3_bind_int(st, 1, kPlatformId);
        sqlite3_bind_int(st, 2, kFormatVersion);
        sqlite3_bind_int(st, 3, lastId_);
        BindText(st, 4, JoinList(defaults));
        BindText(st, 5, kDatabaseType);
        ok = sqlite3_step(st) == SQLITE_DONE;
    }
    Release(own);
    if (!ok) SetError(StoreText(TStoreText::FillExtraTable), TCommandError::Database);
    return ok;
}

// Reads only the first row of case_extra. An empty table is answered without a failure and without
// a match.
TStoreValue<bool> MRecordBase::IsDatabaseType(const std::string& tag) {
    bool own;
    if (!Acquire(own)) return FailedValue<bool>();
    TStoreValue<bool> is;
    if (sqlite3_stmt* st = Prepare("select baseType from case_extra;")) {
        CStatementUse use(st);
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            is.value = ColumnText(st, 0) == tag;
        } else if (rc != SQLITE_DONE) {
            SetSqliteError();
            is.result = Failure();
        }
    } else {
        is.result = Failure();
    }
    Release(own);
    return is;
}

// primaryId is read as text and parsed. A value that is no integer, is negative or exceeds
// INT32_MAX, such as "-1" or "3000000000", fails just like a missing row. Only an SQL failure
// keeps SQLite's own text.
TStoreValue<int> MRecordBase::ReadLastId() {
    bool own;
    if (!Acquire(own)) return FailedValue<int>();
    int id = -1;
    bool sqlFailed = false;
    if (sqlite3_stmt* st = Prepare("select primaryId from case_extra")) {
        CStatementUse use(st);
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            const std::optional<long long> v = ParseInteger(ColumnText(st, 0));
            if (v && *v >= 0 && *v <= INT32_MAX) id = static_cast<int>(*v);
        } else if (rc != SQLITE_DONE) {
            SetSqliteError();
            sqlFailed = true;
        }
    } else {
        sqlFailed = true;
    }
    Release(own);
    if (id >= 0) return {id, {}};
    if (!sqlFailed) SetError(StoreText(TStoreText::ReadPrimaryId), TCommandError::Database);
    return FailedValue<int>();
}

TStoreValue<long long> MRecordBase::HighestId() {
    bool own;
    if (!Acquire(own)) return FailedValue<long long>();
    TStoreValue<long long> id;
    // The key is the row id: its maximum is found in the table's b-tree
    // without a scan.
    if (sqlite3_stmt* st = Prepare("select max(id) from case_data;")) {
        CStatementUse use(st);
        if (sqlite3_step(st) == SQLITE_ROW) {
            // max(id) is NULL on an empty table, which reads as 0. The result is clamped to 0
            // through INT32_MAX, so a row id of 5000000000 answers 2147483647.
            id.value = std::min<long long>(std::max<long long>(sqlite3_column_int64(st, 0), 0), INT32_MAX);
        } else {
            SetSqliteError();
            id.result = Failure();
        }
    } else {
        id.result = Failure();
    }
    Release(own);
    return id;
}

// lastId_ is set first because RecordLastId writes that member. On failure the previous value is
// restored so the member and the file agree. A batch that SQLite already rolled back refuses the
// write.
TStoreResult MRecordBase::WriteLastId(int id) {
    if (!WriteAllowed()) return Failure();
    bool own;
    bool ok = false;
    if (!BatchLost() && Acquire(own)) {
        const int before = lastId_;
        lastId_ = id;
        ok = RecordLastId();
        if (!ok) {
            SetSqliteError();
            lastId_ = before;
        }
        Release(own);
    }
    return ok ? TStoreResult{} : Failure();
}

TStoreValue<int> MRecordBase::CountCases() {
    bool own;
    if (!Acquire(own)) return FailedValue<int>();
    TStoreValue<int> n;
    if (sqlite3_stmt* st = Prepare("select count(*) from case_data;")) {
        CStatementUse use(st);
        if (sqlite3_step(st) == SQLITE_ROW) {
            n.value = sqlite3_column_int(st, 0);
        } else {
            SetSqliteError();
            n.result = Failure();
        }
    } else {
        n.result = Failure();
    }
    Release(own);
    return n;
}

TStoreValue<MRecordBase::TForeignColumns> MRecordBase::ForeignColumns() {
    bool own;
    if (!Acquire(own)) return FailedValue<TForeignColumns>();
    TStoreValue<TForeignColumns> found;
    sqlite3_stmt* st = nullptr;
    // Prepared directly rather than cached, never stepped, and finalized below: only the column
    // names are read. `count++ == 0` keeps the name of the first foreign column.
    if (sqlite3_prepare_v2(db_, "select * from case_data;", -1, &st, nullptr) == SQLITE_OK) {
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            const char* name = sqlite3_column_name(st, c);
            if (CaseColumnOf(name)) continue;
            if (found.value.count++ == 0) found.value.first = name;
        }
    } else {
        SetSqliteError();
        found.result = Failure();
    }
    sqlite3_finalize(st);
    Release(own);
    return found;
}

// Only the first row of quick_check is read: "ok" means sound, and any other text counts as a
// report of damage.
TStoreResult MRecordBase::CheckIntegrity() {
    bool own;
    if (!Acquire(own)) {
        if (damaged_) SetError(StoreText(TStoreText::Damaged), TCommandError::Damaged);
        return Failure();
    }
    bool sound = false, damaged = false;
    // Every table and index: the metadata row's page is checked as well as
    // the cases'.
    if (sqlite3_stmt* st = Prepare("pragma quick_check;")) {
        CStatementUse use(st);
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            sound = ColumnText(st, 0) == "ok";
            damaged = !sound;
        } else {
            SetSqliteError();
            // When the check cannot run, only corruption or not-a-database marks damage. A busy or
            // I/O failure leaves the file's state unknown and is answered as the SQLite failure.
            const int code = sqlite3_errcode(db_);
            damaged = code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
        }
    } else {
        damaged = sqlite3_errcode(db_) == SQLITE_CORRUPT || sqlite3_errcode(db_) == SQLITE_NOTADB;
    }
    Release(own);
    if (sound) return {};
    if (damaged) {
        damaged_ = true;
        SetError(StoreText(TStoreText::Damaged), TCommandError::Damaged);
    }
    return Failure();
}

// Each refusal records the Damaged failure again, so the caller's Failure() answers it.
bool MRecordBase::WriteAllowed() {
    if (damaged_) SetError(StoreText(TStoreText::Damaged), TCommandError::Damaged);
    return !damaged_;
}

// Opens the target read-write, creating it if needed; a backup step of -1 copies every page at
// once. On any failure, including the sync, the target's files are removed.
TStoreResult MRecordBase::CopyDatabaseTo(const std::string& file) {
    bool own;
    if (!Acquire(own)) return Failure();
    sqlite3* target = nullptr;
    bool ok = sqlite3_open_v2(file.c_str(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
              SQLITE_OK;
    if (ok) {
        // The whole file in one step: one read transaction on the source.
        sqlite3_backup* b = sqlite3_backup_init(target, "main", db_, "main");
        ok = b && sqlite3_backup_step(b, -1) == SQLITE_DONE;
        if (sqlite3_backup_finish(b) != SQLITE_OK) ok = false;
        if (!ok) {
            const int code = sqlite3_errcode(target);
            // Damage is read from either connection, so a corrupt source answers Damaged instead
            // of a file-copy failure.
            if (code == SQLITE_CORRUPT || sqlite3_errcode(db_) == SQLITE_CORRUPT) damaged_ = true;
        }
    }
    sqlite3_close(target);
    Release(own);
    // The copy counts as done only once SyncPath succeeds on the target.
    if (ok) ok = SyncPath(file);
    if (ok) return {};
    RemoveDatabaseFiles(file);
    if (damaged_) return TStoreResult::Failed(TCommandError::Damaged, StoreText(TStoreText::Damaged));
    return TStoreResult::Failed(TCommandError::Files, StoreText(TStoreText::BackupCopyDatabase));
}

}  // namespace qd
