// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/record_base.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <unordered_set>

#include "base/encoding.h"
#include "base/safe_file.h"
#include "base/textclean.h"
#include "store/case_format.h"
#include "store/case_rows.h"
#include "store/comment_folder.h"
#include "store/comment_names.h"
#include "store/store_tables.h"
#include "store/work_files.h"

namespace qd {

namespace {

// Resets a cached statement when the operation using it ends, so that no
// read stays active across a commit.
struct CStatementUse {
    sqlite3_stmt* st;
    explicit CStatementUse(sqlite3_stmt* s) : st(s) {}
    ~CStatementUse() {
        if (st) {
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
        }
    }
};

std::string ColumnText(sqlite3_stmt* st, int i) {
    const unsigned char* t = sqlite3_column_text(st, i);
    if (!t) return {};
    return std::string(reinterpret_cast<const char*>(t), sqlite3_column_bytes(st, i));
}

void BindText(sqlite3_stmt* st, int i, const std::string& s) {
    sqlite3_bind_text(st, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

// Binds without a copy: `v` must outlive the statement's next reset.
void BindValue(sqlite3_stmt* st, int i, const TColumnValue& v) {
    if (v.isInteger)
        sqlite3_bind_int64(st, i, v.integer);
    else
        sqlite3_bind_text(st, i, v.text.data(), static_cast<int>(v.text.size()), SQLITE_STATIC);
}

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

std::string ExtraColumnList() {
    std::string s;
    for (size_t i = 0; i < kExtraColumnCount; ++i) {
        if (i) s += ',';
        s += kExtraColumns[i];
    }
    return s;
}

std::string InsertCaseSql() {
    std::string sql = "insert into case_data values (";
    for (size_t i = 0; i < kCaseColumnCount; ++i) sql += i ? ", ?" : "?";
    return sql + ");";
}

std::string UpdateCaseSql() {
    std::string sql = "update case_data set ";
    for (size_t i = 1; i < kCaseColumnCount; ++i) {
        if (i > 1) sql += ", ";
        sql += kCaseColumns[i].name;
        sql += "=?";
    }
    return sql + " where id=?;";
}

const std::string& InsertSql() {
    static const std::string s = InsertCaseSql();
    return s;
}
const std::string& UpdateSql() {
    static const std::string s = UpdateCaseSql();
    return s;
}

}  // namespace

MRecordBase::MRecordBase() = default;

MRecordBase::~MRecordBase() {
    while (batchDepth_ > 0) EndBatch();
    Close();
}

bool MRecordBase::Open() {
    if (db_) return true;
    sqlite3* db = nullptr;
    // No mutex per call: an instance is used by one thread at a time (the
    // background loading reads through an instance of its own).
    const int flags =
        (readOnly_ ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(path_.c_str(), &db, flags, nullptr);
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

void MRecordBase::Close() {
    for (auto& [sql, st] : statements_) sqlite3_finalize(st);
    statements_.clear();
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    inTransaction_ = false;
    idPending_ = false;
}

void MRecordBase::CloseFile() {
    if (batchDepth_ == 0) Close();
}

void MRecordBase::Locate(const std::string& path, const std::string& appFolder) {
    while (batchDepth_ > 0) EndBatch();
    Close();
    path_ = path;
    appFolder_ = WithSlash(appFolder.empty() ? std::string(".") : appFolder);
    damaged_ = false;
    lastId_ = 0;
}

bool MRecordBase::Acquire(bool& own) {
    own = db_ == nullptr;
    return Open();
}

void MRecordBase::Release(bool own) {
    if (own && batchDepth_ == 0) Close();
}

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

bool MRecordBase::Exec(const char* sql) {
    char* err = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
    sqlite3_free(err);
    return rc == SQLITE_OK;
}

bool MRecordBase::BatchLost() const { return inTransaction_ && db_ && sqlite3_get_autocommit(db_) != 0; }

void MRecordBase::SetSqliteError() {
    const int code = db_ ? (sqlite3_extended_errcode(db_) & 0xff) : SQLITE_CANTOPEN;
    TStoreText text = TStoreText::SqlOther;
    switch (code) {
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
    SetError(text == TStoreText::SqlOther ? FillText(text, {std::to_string(code)}) : StoreText(text),
             TCommandError::Database);
}

TOpenResult MRecordBase::OpenDatabase(const std::string& path, const std::string& appFolder) {
    while (batchDepth_ > 0) EndBatch();
    Close();
    path_ = path;
    appFolder_ = WithSlash(appFolder.empty() ? std::string(".") : appFolder);
    readOnly_ = false;
    foreign_ = false;
    damaged_ = false;
    lastId_ = 0;

    if (PathExists(path_)) {
        if (!TableExists("case_data") && !damaged_) CreateCaseTable();
        if (!damaged_ && !TableExists("case_extra") && !damaged_) CreateExtraTable();
    } else {
        if (!Open()) {
            SetError(StoreText(TStoreText::CreateOrOpen), TCommandError::Database);
            return TOpenResult::Failed;
        }
        Close();
        if (!CreateCaseTable() || !CreateExtraTable()) return TOpenResult::Failed;
    }
    if (damaged_) return TOpenResult::Damaged;
    const int id = ReadLastId();
    if (id == -1) return damaged_ ? TOpenResult::Damaged : TOpenResult::Failed;
    lastId_ = id;
    return TOpenResult::Opened;
}

TDatabaseCheck MRecordBase::OpenExisting(const std::string& path, const std::string& appFolder,
                                         bool quickCheck, TFileOrigin origin) {
    while (batchDepth_ > 0) EndBatch();
    Close();
    path_ = path;
    appFolder_ = WithSlash(appFolder.empty() ? std::string(".") : appFolder);
    readOnly_ = true;
    foreign_ = origin == TFileOrigin::Foreign;
    damaged_ = false;
    lastId_ = 0;
    if (!PathExists(path_) || IsFolder(path_)) {
        SetError(StoreText(TStoreText::SqlCantOpen), TCommandError::Database);
        return TDatabaseCheck::Unopenable;
    }
    bool own;
    if (!Acquire(own)) return TDatabaseCheck::Unopenable;
    // A file that is no database fails on its first read.
    if (!Prepare("select count(*) from sqlite_master;")) {
        Release(own);
        return damaged_ ? TDatabaseCheck::Damaged : TDatabaseCheck::Unopenable;
    }
    TDatabaseCheck answer = TDatabaseCheck::Usable;
    if (!TableExists("case_data") || !TableExists("case_extra") || !IsDatabaseType(kDatabaseType)) {
        answer = TDatabaseCheck::NotCaseDatabase;
    } else if (const int id = ReadLastId(); id < 0) {
        answer = TDatabaseCheck::NotCaseDatabase;
    } else {
        lastId_ = id;
        if (quickCheck && QuickCheck() != 1) answer = TDatabaseCheck::Damaged;
    }
    // Damage in any table, met on the way, is damage, not another format.
    if (damaged_) answer = TDatabaseCheck::Damaged;
    Release(own);
    return answer;
}

bool MRecordBase::TableExists(const std::string& table) {
    bool own;
    if (!Acquire(own)) return false;
    bool found = false;
    sqlite3_stmt* st = Prepare("select name from sqlite_master where type='table' and name=?;");
    if (st) {
        CStatementUse use(st);
        BindText(st, 1, table);
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW)
            found = sqlite3_column_count(st) > 0;
        else if (rc != SQLITE_DONE)
            SetSqliteError();
    }
    Release(own);
    return found;
}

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

int MRecordBase::ReadLastId() {
    bool own;
    if (!Acquire(own)) return -1;
    int id = -1;
    bool sqlFailed = false;
    if (sqlite3_stmt* st = Prepare("select primaryId from case_extra")) {
        CStatementUse use(st);
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            long long v;
            if (ParseInteger(ColumnText(st, 0), v) && v >= 0 && v <= INT32_MAX) id = static_cast<int>(v);
        } else if (rc != SQLITE_DONE) {
            SetSqliteError();
            sqlFailed = true;
        }
    } else {
        sqlFailed = true;
    }
    Release(own);
    if (id == -1 && !sqlFailed) SetError(StoreText(TStoreText::ReadPrimaryId), TCommandError::Database);
    return id;
}

long long MRecordBase::HighestId() {
    bool own;
    if (!Acquire(own)) return -1;
    long long id = -1;
    // The key is the row id: its maximum is found in the table's b-tree
    // without a scan.
    if (sqlite3_stmt* st = Prepare("select max(id) from case_data;")) {
        CStatementUse use(st);
        if (sqlite3_step(st) == SQLITE_ROW)
            id = std::min<long long>(std::max<long long>(sqlite3_column_int64(st, 0), 0), INT32_MAX);
        else
            SetSqliteError();
    }
    Release(own);
    return id;
}

bool MRecordBase::WriteLastId(int id) {
    if (!WriteAllowed()) return false;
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
    return ok;
}

int MRecordBase::CountCases() {
    bool own;
    if (!Acquire(own)) return -1;
    int n = -1;
    if (sqlite3_stmt* st = Prepare("select count(*) from case_data;")) {
        CStatementUse use(st);
        if (sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int(st, 0);
        else
            SetSqliteError();
    }
    Release(own);
    return n;
}

int MRecordBase::ForeignColumns(std::string& first) {
    bool own;
    if (!Acquire(own)) return -1;
    int n = -1;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "select * from case_data;", -1, &st, nullptr) == SQLITE_OK) {
        n = 0;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            const char* name = sqlite3_column_name(st, c);
            if (CaseColumnIndex(name) >= 0) continue;
            if (n++ == 0) first = name;
        }
    } else {
        SetSqliteError();
    }
    sqlite3_finalize(st);
    Release(own);
    return n;
}

int MRecordBase::QuickCheck() {
    bool own;
    if (!Acquire(own)) return damaged_ ? 0 : -1;
    int answer = -1;
    // Every table and index: the metadata row's page is checked as well as
    // the cases'.
    if (sqlite3_stmt* st = Prepare("pragma quick_check;")) {
        CStatementUse use(st);
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            answer = ColumnText(st, 0) == "ok" ? 1 : 0;
        } else {
            SetSqliteError();
            const int code = sqlite3_errcode(db_);
            if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) answer = 0;
        }
    } else if (sqlite3_errcode(db_) == SQLITE_CORRUPT || sqlite3_errcode(db_) == SQLITE_NOTADB) {
        answer = 0;
    }
    Release(own);
    if (answer == 0) {
        damaged_ = true;
        SetError(StoreText(TStoreText::Damaged), TCommandError::Damaged);
    }
    return answer;
}

bool MRecordBase::CheckIntegrity() { return QuickCheck() == 1; }

bool MRecordBase::WriteAllowed() {
    if (damaged_) SetError(StoreText(TStoreText::Damaged), TCommandError::Damaged);
    return !damaged_;
}

int MRecordBase::AddCaseOn(TRecordData& r) {
    if (!WriteAllowed()) return -1;
    // Ids are never reused: past the largest a case cannot be numbered.
    if (lastId_ >= INT32_MAX) {
        SetError(StoreText(TStoreText::IdsExhausted), TCommandError::IdsExhausted);
        return -1;
    }
    r.id = lastId_ + 1;
    if (!InsertRow(r)) return -1;
    lastId_ = r.id;
    idPending_ = true;
    return r.id;
}

bool MRecordBase::InsertRow(const TRecordData& r) {
    bool inserted = false;
    if (db_ && !BatchLost()) {
        if (sqlite3_stmt* st = Prepare(InsertSql().c_str())) {
            const TCaseValues values = RecordToValues(r, r.id);
            CStatementUse use(st);
            for (size_t i = 0; i < kCaseColumnCount; ++i) BindValue(st, static_cast<int>(i + 1), values[i]);
            inserted = sqlite3_step(st) == SQLITE_DONE;
        }
    }
    if (!inserted) SetError(StoreText(TStoreText::SaveCase), TCommandError::Database);
    return inserted;
}

bool MRecordBase::InsertCaseInBatch(const TRecordData& r) {
    if (!WriteAllowed() || !InsertRow(r)) return false;
    if (r.id > lastId_) {
        lastId_ = r.id;
        idPending_ = true;
    }
    return true;
}

bool MRecordBase::UpdateCaseOn(int id, const TRecordData& r) {
    if (!WriteAllowed()) return false;
    bool ok = false;
    if (db_ && !BatchLost()) {
        if (sqlite3_stmt* st = Prepare(UpdateSql().c_str())) {
            const TCaseValues values = RecordToValues(r, id);
            CStatementUse use(st);
            for (size_t i = 1; i < kCaseColumnCount; ++i) BindValue(st, static_cast<int>(i), values[i]);
            sqlite3_bind_int(st, static_cast<int>(kCaseColumnCount), id);
            ok = sqlite3_step(st) == SQLITE_DONE;
        }
    }
    if (!ok) SetError(StoreText(TStoreText::UpdateCase), TCommandError::Database);
    return ok;
}

bool MRecordBase::SetCaseCategoryInBatch(int id, const std::string& category) {
    if (!WriteAllowed()) return false;
    bool ok = false;
    if (db_ && !BatchLost()) {
        if (sqlite3_stmt* st = Prepare("update case_data set className=? where id=?;")) {
            CStatementUse use(st);
            BindText(st, 1, category);
            sqlite3_bind_int(st, 2, id);
            ok = sqlite3_step(st) == SQLITE_DONE;
        }
    }
    if (!ok) SetError(StoreText(TStoreText::UpdateCase), TCommandError::Database);
    return ok;
}

bool MRecordBase::DeleteCaseOn(int id) {
    if (!WriteAllowed()) return false;
    bool ok = false;
    if (db_ && !BatchLost()) {
        if (sqlite3_stmt* st = Prepare("delete from case_data where id = ?;")) {
            CStatementUse use(st);
            sqlite3_bind_int(st, 1, id);
            ok = sqlite3_step(st) == SQLITE_DONE;
        }
    }
    if (!ok) SetError(StoreText(TStoreText::DeleteCase), TCommandError::Database);
    return ok;
}

bool MRecordBase::ReadCurrentRow(sqlite3_stmt* st, TRecordData& r) const {
    TCaseRow row;
    bool taken[kCaseColumnCount] = {};
    const int n = sqlite3_column_count(st);
    for (int c = 0; c < n; ++c) {
        const int k = CaseColumnIndex(sqlite3_column_name(st, c));
        if (k >= 0 && !taken[k]) {
            row[k] = ColumnText(st, c);
            taken[k] = true;
        }
    }
    RecordFromRow(row, r);
    return GiveSafeCommentName(r);
}

bool MRecordBase::GiveSafeCommentName(TRecordData& r) const {
    if (IsOwnCommentName(r.commentFile)) return false;
    // Cheap, for every read: a name no file has. A command that stores the
    // name makes it unique among the rows as well.
    const std::string stem = CommentNameStemOf(r);
    std::string base = stem;
    for (int k = 0; PathExists(CommentFilePath(base)); ++k) base = stem + "_" + std::to_string(k);
    r.commentFile = base;
    return true;
}

int MRecordBase::ReadCaseOn(int id, TRecordData& r, bool* nameGiven) {
    if (!db_) return -1;
    sqlite3_stmt* st = Prepare("select * from case_data where id=?;");
    if (!st) return -1;
    CStatementUse use(st);
    sqlite3_bind_int(st, 1, id);
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_DONE) return 0;
    if (rc != SQLITE_ROW) {
        SetSqliteError();
        return -1;
    }
    const bool given = ReadCurrentRow(st, r);
    if (nameGiven) *nameGiven = given;
    return 1;
}

int MRecordBase::AddCase(TRecordData& r) {
    if (InBatch()) return AddCaseOn(r);
    // Its own transaction: the row and primaryId are stored together.
    if (!BeginBatch()) {
        AbortBatch();
        if (lastErrorKind_ == TCommandError::None) SetError(StoreText(TStoreText::SaveCase));
        return -1;
    }
    const int id = AddCaseOn(r);
    if (id < 0) {
        AbortBatch();
        return -1;
    }
    switch (FinishBatch()) {
        case TBatchEnd::kCommitted: return id;
        case TBatchEnd::kIdNotRecorded: break;  // its text is set
        case TBatchEnd::kNotCommitted:
            if (lastErrorKind_ == TCommandError::None) SetError(StoreText(TStoreText::SaveCase));
            break;
    }
    return -1;
}

int MRecordBase::AddCaseInBatch(TRecordData& r) { return AddCaseOn(r); }

bool MRecordBase::UpdateCase(int id, const TRecordData& r) {
    bool own;
    if (!Acquire(own)) {
        SetError(StoreText(TStoreText::UpdateCase), TCommandError::Database);
        return false;
    }
    const bool ok = UpdateCaseOn(id, r);
    Release(own);
    return ok;
}

bool MRecordBase::UpdateCaseInBatch(int id, const TRecordData& r) { return UpdateCaseOn(id, r); }

bool MRecordBase::DeleteCase(int id) {
    bool own;
    if (!Acquire(own)) {
        SetError(StoreText(TStoreText::DeleteCase), TCommandError::Database);
        return false;
    }
    const bool ok = DeleteCaseOn(id);
    Release(own);
    return ok;
}

bool MRecordBase::DeleteCaseInBatch(int id) { return DeleteCaseOn(id); }

int MRecordBase::ReadCaseChecked(int id, TRecordData& r, bool* nameGiven) {
    bool own;
    if (!Acquire(own)) return -1;
    const int answer = ReadCaseOn(id, r, nameGiven);
    Release(own);
    return answer;
}

bool MRecordBase::ReadCase(int id, TRecordData& r) { return ReadCaseChecked(id, r) == 1; }

bool MRecordBase::ReadCaseInBatch(int id, TRecordData& r) { return ReadCaseOn(id, r, nullptr) == 1; }

int MRecordBase::CountCommentUsers(const std::string& base) {
    // Compared folded as the disk folds, not by SQL's "nocase" (ASCII only).
    const std::string folded = FoldName(base);
    int n = 0;
    if (!ReadCommentNames(std::string(CaselessPrefix(base)), [&](std::string_view name) {
            if (FoldName(name) == folded) ++n;
        }))
        return -1;
    return n;
}

bool MRecordBase::ReadCommentNames(const std::string& prefix,
                                   const std::function<void(std::string_view)>& each) {
    bool own;
    if (!Acquire(own)) return false;
    // LIKE ignores the letter case of ASCII letters, as the names are
    // compared; '%' and '_' of the prefix are taken literally.
    std::string pattern;
    for (char c : prefix) {
        if (c == '%' || c == '_' || c == '\\') pattern += '\\';
        pattern += c;
    }
    pattern += '%';
    bool ok = false;
    if (sqlite3_stmt* st = Prepare("select remarkFile from case_data where remarkFile like ? escape '\\';")) {
        CStatementUse use(st);
        BindText(st, 1, pattern);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            if (t) each(std::string_view(reinterpret_cast<const char*>(t), sqlite3_column_bytes(st, 0)));
        }
        ok = rc == SQLITE_DONE;
        if (!ok) SetSqliteError();
    }
    Release(own);
    return ok;
}

bool MRecordBase::BeginBatch() {
    if (++batchDepth_ > 1) return db_ != nullptr;
    batchStartId_ = lastId_;
    if (!Open()) return false;
    if (!Exec("begin;")) {
        SetSqliteError();
        return false;
    }
    inTransaction_ = true;
    return true;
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

bool MRecordBase::EndBatch() { return FinishBatch() == TBatchEnd::kCommitted; }

MRecordBase::TBatchEnd MRecordBase::FinishBatch() {
    if (batchDepth_ == 0) return TBatchEnd::kCommitted;
    if (--batchDepth_ > 0) return TBatchEnd::kCommitted;
    if (!db_) {
        lastId_ = batchStartId_;
        return TBatchEnd::kNotCommitted;
    }
    TBatchEnd end = TBatchEnd::kCommitted;
    if (BatchLost()) {
        end = TBatchEnd::kNotCommitted;  // the last error is that of the write that failed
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

bool MRecordBase::GetCategories(std::vector<std::string>& list) {
    bool own;
    if (!Acquire(own)) return false;
    bool ok = false;
    if (sqlite3_stmt* st = Prepare("select className from case_extra;")) {
        CStatementUse use(st);
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            list = SplitList(ColumnText(st, 0));
            ok = true;
        } else if (rc != SQLITE_DONE) {
            SetSqliteError();
        }
    }
    Release(own);
    return ok;
}

bool MRecordBase::SetCategories(const std::vector<std::string>& list) {
    if (!WriteAllowed()) return false;
    bool own;
    bool ok = false;
    if (!BatchLost() && Acquire(own)) {
        if (sqlite3_stmt* st = Prepare("update case_extra set className=?;")) {
            CStatementUse use(st);
            BindText(st, 1, JoinList(list));
            ok = sqlite3_step(st) == SQLITE_DONE;
        }
        Release(own);
    }
    if (!ok) SetError(StoreText(TStoreText::SetCategories), TCommandError::Database);
    return ok;
}

bool MRecordBase::IsDatabaseType(const std::string& tag) {
    bool own;
    if (!Acquire(own)) return false;
    bool ok = false;
    if (sqlite3_stmt* st = Prepare("select baseType from case_extra;")) {
        CStatementUse use(st);
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW)
            ok = ColumnText(st, 0) == tag;
        else if (rc != SQLITE_DONE)
            SetSqliteError();
    }
    Release(own);
    return ok;
}

bool MRecordBase::CleanText(std::string& text, size_t maxChars) { return qd::CleanText(text, maxChars); }

std::string MRecordBase::CommentFolder() const { return CommentFolderOf(appFolder_); }

std::string MRecordBase::CommentFilePath(const std::string& base) const { return Comments().FileOf(base); }

std::string MRecordBase::MakeCommentFileName(const TRecordData& r, std::string& base) {
    CCommentNames names;
    names.Load(*this, CommentNameStemOf(r));
    base = names.NewName(r);
    return CommentFilePath(base);
}

bool MRecordBase::RebuildCommentFiles() {
    const int last = ReadLastId();
    if (last == -1) return false;
    lastId_ = std::max(lastId_, last);
    const CCommentFolder comments = Comments();
    CCommentNames names;
    if (!readOnly_ && !names.Load(*this)) return false;
    if (!BeginBatch()) {
        AbortBatch();
        return false;
    }
    bool written = true;
    TRecordData r;
    // A name two rows share (an earlier edition's restore gave every
    // nameless row " ") belongs to the first; the others get their own.
    std::unordered_set<std::string> owned;
    const TReadEnd read = ForEachCaseRow(*this, EveryCase(), kAllColumns, [&](const CCaseRow& row) {
        const std::string stored(row.CommentFile());
        std::string path = IsOwnCommentName(stored) ? comments.FileOf(stored) : std::string();
        if (!path.empty() && !owned.insert(FoldName(stored)).second) path.clear();
        if (path.empty()) {
            if (readOnly_) return true;
            // The new name goes into the row, or every later read would make
            // yet another one.
            row.ToRecord(r);
            r.commentFile = names.NewName(r);
            if (!UpdateCaseOn(r.id, r)) return true;
            owned.insert(FoldName(r.commentFile));
            path = CommentFilePath(r.commentFile);
        }
        if (!comments.HasContent(path) && !comments.WriteComment(path, std::string(row.Comment()))) {
            written = false;
            SetError(StoreText(TStoreText::CommentWrite), TCommandError::CommentFile);
        }
        return true;
    });
    const bool committed = EndBatch();
    return read == TReadEnd::kComplete && committed && written;
}

bool MRecordBase::CopyDatabaseTo(const std::string& file) {
    bool own;
    if (!Acquire(own)) return false;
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
            if (code == SQLITE_CORRUPT || sqlite3_errcode(db_) == SQLITE_CORRUPT) damaged_ = true;
        }
    }
    sqlite3_close(target);
    Release(own);
    if (ok) ok = SyncPath(file);
    if (!ok) {
        RemoveDatabaseFiles(file);
        if (damaged_)
            SetError(StoreText(TStoreText::Damaged), TCommandError::Damaged);
        else
            SetError(StoreText(TStoreText::BackupCopyDatabase), TCommandError::Files);
    }
    return ok;
}

}  // namespace qd
