// SPDX-License-Identifier: GPL-3.0-or-later
// MRecordBase: the rows of case_data one by one, the categories, and the
// comment files the rows name.

#include <sqlite3.h>

#include <algorithm>
#include <unordered_set>

#include "store/case_format.h"
#include "store/case_rows.h"
#include "store/comment_names.h"
#include "store/record_base.h"
#include "store/record_sql.h"
#include "store/store_tables.h"

namespace qd {

namespace {

// Binds without a copy: `v` must outlive the statement's next reset.
void BindValue(sqlite3_stmt* st, int i, const TColumnValue& v) {
    if (v.isInteger)
        sqlite3_bind_int64(st, i, v.integer);
    else
        sqlite3_bind_text(st, i, v.text.data(), static_cast<int>(v.text.size()), SQLITE_STATIC);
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

TStoreResult CaseGone() {
    return TStoreResult::Refused(TCommandError::CaseGone, StoreText(TStoreText::CaseGone));
}

}  // namespace

bool MRecordBase::AddCaseOn(TRecordData& r) {
    if (!WriteAllowed()) return false;
    // Ids are never reused: past the largest a case cannot be numbered.
    if (lastId_ >= INT32_MAX) {
        SetError(StoreText(TStoreText::IdsExhausted), TCommandError::IdsExhausted);
        return false;
    }
    r.id = lastId_ + 1;
    if (!InsertRow(r)) return false;
    lastId_ = r.id;
    idPending_ = true;
    return true;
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

TStoreResult MRecordBase::InsertCaseInBatch(const TRecordData& r) {
    if (!WriteAllowed() || !InsertRow(r)) return Failure();
    if (r.id > lastId_) {
        lastId_ = r.id;
        idPending_ = true;
    }
    return {};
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

TStoreResult MRecordBase::SetCaseCategoryInBatch(int id, const std::string& category) {
    if (!WriteAllowed()) return Failure();
    bool ok = false;
    if (db_ && !BatchLost()) {
        if (sqlite3_stmt* st = Prepare("update case_data set className=? where id=?;")) {
            CStatementUse use(st);
            BindText(st, 1, category);
            sqlite3_bind_int(st, 2, id);
            ok = sqlite3_step(st) == SQLITE_DONE;
        }
    }
    if (ok) return {};
    return TStoreResult::Failed(TCommandError::Database, StoreText(TStoreText::UpdateCase));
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
        const std::optional<TCaseColumn> k = CaseColumnOf(sqlite3_column_name(st, c));
        if (k && !taken[*k]) {
            row[*k] = ColumnText(st, c);
            taken[*k] = true;
        }
    }
    RecordFromRow(row, r);
    return GiveSafeCommentName(appFolder_, r);
}

TStoreValue<MRecordBase::TCaseRead> MRecordBase::ReadCaseOn(int id) {
    if (!db_) return FailedValue<TCaseRead>();
    sqlite3_stmt* st = Prepare("select * from case_data where id=?;");
    if (!st) return FailedValue<TCaseRead>();
    CStatementUse use(st);
    sqlite3_bind_int(st, 1, id);
    const int rc = sqlite3_step(st);
    TStoreValue<TCaseRead> read;
    if (rc == SQLITE_DONE) {
        read.result = CaseGone();
    } else if (rc != SQLITE_ROW) {
        SetSqliteError();
        read.result = Failure();
    } else {
        read.value.nameGiven = ReadCurrentRow(st, read.value.record);
    }
    return read;
}

TStoreValue<int> MRecordBase::AddCase(TRecordData& r) {
    if (InBatch()) return AddCaseInBatch(r);
    const auto failed = [this] {
        return failure_.error == TCommandError::None
                   ? TStoreValue<int>{0, TStoreResult::Failed(TCommandError::Database,
                                                              StoreText(TStoreText::SaveCase))}
                   : FailedValue<int>();
    };
    // Its own transaction: the row and primaryId are stored together.
    failure_ = {};
    if (!BeginBatch().Done()) {
        AbortBatch();
        return failed();
    }
    if (!AddCaseOn(r)) {
        AbortBatch();
        return FailedValue<int>();
    }
    switch (FinishBatch()) {
        case TBatchEnd::kCommitted: return {r.id, {}};
        case TBatchEnd::kIdNotRecorded: break;  // its text is set
        case TBatchEnd::kNotCommitted: return failed();
    }
    return FailedValue<int>();
}

TStoreValue<int> MRecordBase::AddCaseInBatch(TRecordData& r) {
    if (!AddCaseOn(r)) return FailedValue<int>();
    return {r.id, {}};
}

TStoreResult MRecordBase::UpdateCase(int id, const TRecordData& r) {
    bool own;
    if (!Acquire(own))
        return TStoreResult::Failed(TCommandError::Database, StoreText(TStoreText::UpdateCase));
    const bool ok = UpdateCaseOn(id, r);
    Release(own);
    return ok ? TStoreResult{} : Failure();
}

TStoreResult MRecordBase::UpdateCaseInBatch(int id, const TRecordData& r) {
    return UpdateCaseOn(id, r) ? TStoreResult{} : Failure();
}

TStoreResult MRecordBase::DeleteCase(int id) {
    bool own;
    if (!Acquire(own))
        return TStoreResult::Failed(TCommandError::Database, StoreText(TStoreText::DeleteCase));
    const bool ok = DeleteCaseOn(id);
    Release(own);
    return ok ? TStoreResult{} : Failure();
}

TStoreResult MRecordBase::DeleteCaseInBatch(int id) { return DeleteCaseOn(id) ? TStoreResult{} : Failure(); }

TStoreValue<MRecordBase::TCaseRead> MRecordBase::ReadCaseChecked(int id) {
    bool own;
    if (!Acquire(own)) return FailedValue<TCaseRead>();
    TStoreValue<TCaseRead> read = ReadCaseOn(id);
    Release(own);
    return read;
}

TStoreValue<TRecordData> MRecordBase::ReadCase(int id) {
    TStoreValue<TCaseRead> read = ReadCaseChecked(id);
    return {std::move(read.value.record), std::move(read.result)};
}

TStoreValue<TRecordData> MRecordBase::ReadCaseInBatch(int id) {
    TStoreValue<TCaseRead> read = ReadCaseOn(id);
    return {std::move(read.value.record), std::move(read.result)};
}

TStoreValue<int> MRecordBase::CountCommentUsers(const std::string& base) {
    // Compared folded as the disk folds, not by SQL's "nocase" (ASCII only).
    const std::string folded = FoldName(base);
    TStoreValue<int> n;
    n.result = ReadCommentNames(std::string(CaselessPrefix(base)), [&](std::string_view name) {
        if (FoldName(name) == folded) ++n.value;
    });
    if (!n.Done()) n.value = 0;
    return n;
}

TStoreResult MRecordBase::ReadCommentNames(const std::string& prefix,
                                           const std::function<void(std::string_view)>& each) {
    bool own;
    if (!Acquire(own)) return Failure();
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
    return ok ? TStoreResult{} : Failure();
}

TStoreValue<std::vector<std::string>> MRecordBase::GetCategories() {
    bool own;
    if (!Acquire(own)) return FailedValue<std::vector<std::string>>();
    TStoreValue<std::vector<std::string>> list;
    bool ok = false;
    if (sqlite3_stmt* st = Prepare("select className from case_extra;")) {
        CStatementUse use(st);
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            list.value = SplitList(ColumnText(st, 0));
            ok = true;
        } else if (rc != SQLITE_DONE) {
            SetSqliteError();
        } else {
            // A metadata table without its row: no categories to read.
            SetError(StoreText(TStoreText::SqlNotDatabase), TCommandError::Database);
        }
    }
    Release(own);
    if (!ok) list.result = Failure();
    return list;
}

TStoreResult MRecordBase::SetCategories(const std::vector<std::string>& list) {
    if (!WriteAllowed()) return Failure();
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
    if (ok) return {};
    return TStoreResult::Failed(TCommandError::Database, StoreText(TStoreText::SetCategories));
}

TStoreResult MRecordBase::RebuildCommentFiles() {
    const TStoreValue<int> last = ReadLastId();
    if (!last.Done()) return last.result;
    lastId_ = std::max(lastId_, last.value);
    const CCommentFolder comments = Comments();
    CCommentNames names;
    if (!readOnly_) {
        if (TStoreResult loaded = names.Load(*this); !loaded.Done()) return loaded;
    }
    if (TStoreResult begun = BeginBatch(); !begun.Done()) {
        AbortBatch();
        return begun;
    }
    TStoreResult written;
    TRecordData r;
    // A name two rows share (an earlier edition's restore gave every
    // nameless row " ") belongs to the first; the others get their own.
    std::unordered_set<std::string> owned;
    const TStoreResult read = ForEachCaseRow(*this, EveryCase(), kAllColumns, [&](const CCaseRow& row) {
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
            path = CommentFilePath(*this, r.commentFile);
        }
        if (!comments.HasContent(path) && !comments.WriteComment(path, std::string(row.Comment())).Done())
            written = TStoreResult::Failed(TCommandError::CommentFile, StoreText(TStoreText::CommentWrite));
        return true;
    });
    const TStoreResult committed = EndBatch();
    if (!read.Done()) return read;
    if (!committed.Done()) return committed;
    return written;
}

}  // namespace qd
