// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/outcome.h"

#include <sqlite3.h>

#include "store/outcome_tables.h"
#include "store/record_base.h"
#include "store/store_texts.h"

namespace qd {

namespace {

// A NULL column yields "". The length comes from sqlite3_column_bytes, read after
// sqlite3_column_text, so the string holds exactly the column's bytes.
std::string ColumnText(sqlite3_stmt* st, int i) {
    const unsigned char* t = sqlite3_column_text(st, i);
    return t ? std::string(reinterpret_cast<const char*>(t), sqlite3_column_bytes(st, i)) : std::string();
}

// SQLITE_TRANSIENT makes SQLite take its own copy, so `s` may be destroyed before the statement is
// stepped.
void BindText(sqlite3_stmt* st, int i, const std::string& s) {
    sqlite3_bind_text(st, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

// Resets a cached statement when its use ends.
struct CReset {
    sqlite3_stmt* st;
    // Runs on every return path of the caller. It leaves the cached statement from Prepare reset
    // and unbound for its next user; a null statement is left alone.
    ~CReset() {
        if (st) {
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
        }
    }
};

// "if not exists" lets Ensure run any number of times. An outcome of '' is allowed: a row may hold
// only a last-change stamp.
constexpr const char* kCreateSql =
    "create table if not exists case_outcome(caseId integer primary key, outcome text not null, "
    "settledOn text not null default '', note text not null default '', changedAt text not null default '');";

// `m` must be 1 to 12. The Gregorian leap rule applies: 2000 is a leap year, 1900 is not.
int DaysInMonth(int y, int m) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kDays[m - 1];
}

// A case with no outcome: every field keeps its default except the id.
TCaseOutcome NoOutcome(int caseId) {
    TCaseOutcome o;
    o.caseId = caseId;
    return o;
}

// Text that names no outcome reads as None.
TOutcome OutcomeOfColumn(sqlite3_stmt* st, int i) {
    return OutcomeFromText(ColumnText(st, i)).value_or(TOutcome::None);
}

// The column order 0 to 4 must match every select list that feeds this function.
void ReadRow(sqlite3_stmt* st, TCaseOutcome& out) {
    out.caseId = sqlite3_column_int(st, 0);
    out.outcome = OutcomeOfColumn(st, 1);
    out.settledOn = ColumnText(st, 2);
    out.note = ColumnText(st, 3);
    out.changedAt = ColumnText(st, 4);
}

}  // namespace

const char* OutcomeName(TOutcome o) { return OutcomeNames(o).name; }
const char* OutcomeShortName(TOutcome o) { return OutcomeNames(o).shortName; }

// Index 0 is skipped, so only indices 1 and above can be returned. Each outcome is matched against
// four spellings, and the first outcome in index order wins.
std::optional<TOutcome> OutcomeFromText(std::string_view text) {
    for (int k = 1; k < kOutcomeCount; ++k) {
        const TOutcomeNames& n = OutcomeNames(static_cast<TOutcome>(k));
        if (text == n.name || text == n.shortName || text == n.traditional || text == n.traditionalShort)
            return static_cast<TOutcome>(k);
    }
    return std::nullopt;
}

// The year must be 1900 to 2200 and the day valid for its month. For example, "1999-02-29" reads
// 1999, 2 and 29; 1999 is not a leap year, so the limit is 28 and the result is false.
bool IsOutcomeDate(std::string_view t) {
    if (t.size() != 10 || t[4] != '-' || t[7] != '-') return false;
    int v[3] = {};
    const size_t from[3] = {0, 5, 8}, len[3] = {4, 2, 2};
    for (int k = 0; k < 3; ++k) {
        for (size_t i = from[k]; i < from[k] + len[k]; ++i) {
            if (t[i] < '0' || t[i] > '9') return false;
            v[k] = v[k] * 10 + (t[i] - '0');
        }
    }
    return v[0] >= 1900 && v[0] <= 2200 && v[1] >= 1 && v[1] <= 12 && v[2] >= 1 &&
           v[2] <= DaysInMonth(v[0], v[1]);
}

// Hour, minute and second sit at offsets 11, 14 and 17 (11 + 3k), each two digits. A leap second
// such as ":60" fails the seconds < 60 test.
bool IsChangeStamp(std::string_view t) {
    // YYYY-MM-DDTHH:MM:SSZ
    if (t.size() != 20 || t[10] != 'T' || t[13] != ':' || t[16] != ':' || t[19] != 'Z') return false;
    if (!IsOutcomeDate(t.substr(0, 10))) return false;
    int v[3] = {};
    for (int k = 0; k < 3; ++k) {
        const char a = t[11 + 3 * k], b = t[12 + 3 * k];
        if (a < '0' || a > '9' || b < '0' || b > '9') return false;
        v[k] = (a - '0') * 10 + (b - '0');
    }
    return v[0] < 24 && v[1] < 60 && v[2] < 60;
}

// On failure the store's recorded failure is returned, so the caller sees the error set by
// SetSqliteError.
TStoreResult COutcomeTable::Answer(const MRecordBase& store, bool ok) {
    return ok ? TStoreResult{} : store.Failure();
}

TStoreValue<bool> COutcomeTable::Exists(MRecordBase& store) { return store.TableExists("case_outcome"); }

// SQLITE_DONE means no such case: it is answered false and is not an error. Any other step code
// reads as a failure.
TStoreValue<bool> COutcomeTable::CaseExists(MRecordBase& store, int caseId) {
    bool own;
    // Every path past a successful Acquire reaches Release with the same flag.
    if (!store.Acquire(own)) return store.FailedValue<bool>();
    TStoreValue<bool> answer;
    bool ok = false;
    if (sqlite3_stmt* st = store.Prepare("select 1 from case_data where id=?;")) {
        CReset use{st};
        sqlite3_bind_int(st, 1, caseId);
        const int rc = sqlite3_step(st);
        ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
        answer.value = rc == SQLITE_ROW;
        if (!ok) store.SetSqliteError();
    }
    if (!ok) answer = store.FailedValue<bool>();
    store.Release(own);
    return answer;
}

// The table is not created when writes are refused or when BatchLost holds.
TStoreResult COutcomeTable::Ensure(MRecordBase& store) {
    if (!store.WriteAllowed()) return store.Failure();
    bool own;
    bool ok = !store.BatchLost() && store.Acquire(own);
    if (ok) {
        ok = store.Exec(kCreateSql);
        if (!ok) store.SetSqliteError();
        store.Release(own);
    }
    return Answer(store, ok);
}

// With no outcome table, every case reads as having no outcome, unless the existence check itself
// failed on a damaged store.
TStoreValue<TCaseOutcome> COutcomeTable::Read(MRecordBase& store, int caseId) {
    if (!Exists(store).value) {
        if (store.IsDamaged()) return store.FailedValue<TCaseOutcome>();
        return {NoOutcome(caseId), {}};
    }
    return ReadOn(store, caseId);
}

// Assumes the table exists. Read and COutcomeCarry check that before calling.
TStoreValue<TCaseOutcome> COutcomeTable::ReadOn(MRecordBase& store, int caseId) {
    bool own;
    if (!store.Acquire(own)) return store.FailedValue<TCaseOutcome>();
    TStoreValue<TCaseOutcome> answer;
    bool ok = false;
    if (sqlite3_stmt* st = store.Prepare(
            "select caseId, outcome, settledOn, note, changedAt from case_outcome where caseId=?;")) {
        CReset use{st};
        sqlite3_bind_int(st, 1, caseId);
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            // A row without an outcome still tells the last change.
            ReadRow(st, answer.value);
            // A None row may still hold stray date or note text; they are dropped so that only its
            // stamp shows.
            if (answer.value.outcome == TOutcome::None)
                answer.value.settledOn.clear(), answer.value.note.clear();
            ok = true;
        } else if (rc == SQLITE_DONE) {
            answer.value = NoOutcome(caseId);
            ok = true;
        } else {
            store.SetSqliteError();
        }
    }
    if (!ok) answer = store.FailedValue<TCaseOutcome>();
    store.Release(own);
    return answer;
}

// An empty outcome with no stamp deletes the row. An empty outcome with a stamp but also a date or
// note is stored as a bare row carrying only the stamp.
TStoreResult COutcomeTable::Write(MRecordBase& store, const TCaseOutcome& e) {
    if (e.outcome == TOutcome::None && e.changedAt.empty()) return Remove(store, e.caseId);
    TStoreResult made = Ensure(store);
    if (!made.Done()) return made;
    if (e.outcome == TOutcome::None && (!e.settledOn.empty() || !e.note.empty())) {
        TCaseOutcome bare = NoOutcome(e.caseId);
        bare.changedAt = e.changedAt;
        return WriteOn(store, bare);
    }
    return WriteOn(store, e);
}

// An upsert: a new row gets an empty outcome and the stamp. An existing row keeps its outcome,
// date and note, and only changedAt is replaced.
TStoreResult COutcomeTable::Touch(MRecordBase& store, int caseId, const std::string& changedAt) {
    TStoreResult made = Ensure(store);
    if (!made.Done()) return made;
    bool own;
    if (!store.Acquire(own)) return store.Failure();
    bool ok = false;
    if (sqlite3_stmt* st =
            store.Prepare("insert into case_outcome(caseId, outcome, changedAt) values (?, '', ?) "
                          "on conflict(caseId) do update set changedAt=excluded.changedAt;")) {
        CReset use{st};
        sqlite3_bind_int(st, 1, caseId);
        BindText(st, 2, changedAt);
        ok = sqlite3_step(st) == SQLITE_DONE;
        if (!ok) store.SetSqliteError();
    }
    store.Release(own);
    return Answer(store, ok);
}

// "insert or replace" overwrites the whole row, so every field of `e` replaces the stored one. It
// assumes the table exists, which Ensure provides.
TStoreResult COutcomeTable::WriteOn(MRecordBase& store, const TCaseOutcome& e) {
    bool own;
    if (!store.Acquire(own)) return store.Failure();
    bool ok = false;
    if (sqlite3_stmt* st =
            store.Prepare("insert or replace into case_outcome(caseId, outcome, settledOn, note, changedAt) "
                          "values (?, ?, ?, ?, ?);")) {
        CReset use{st};
        sqlite3_bind_int(st, 1, e.caseId);
        BindText(st, 2, OutcomeName(e.outcome));
        BindText(st, 3, e.settledOn);
        BindText(st, 4, e.note);
        BindText(st, 5, e.changedAt);
        ok = sqlite3_step(st) == SQLITE_DONE;
        if (!ok) store.SetSqliteError();
    }
    store.Release(own);
    return Answer(store, ok);
}

// With no table there is nothing to delete: success unless the store is damaged.
TStoreResult COutcomeTable::Remove(MRecordBase& store, int caseId) {
    if (!Exists(store).value) return Answer(store, !store.IsDamaged());
    if (!store.WriteAllowed()) return store.Failure();
    bool own;
    if (!store.Acquire(own)) return store.Failure();
    bool ok = false;
    if (sqlite3_stmt* st = store.Prepare("delete from case_outcome where caseId=?;")) {
        CReset use{st};
        sqlite3_bind_int(st, 1, caseId);
        ok = sqlite3_step(st) == SQLITE_DONE;
        if (!ok) store.SetSqliteError();
    }
    store.Release(own);
    return Answer(store, ok);
}

TStoreResult COutcomeTable::ForEach(MRecordBase& store,
                                    const std::function<bool(const TCaseOutcome&)>& visit) {
    if (!Exists(store).value) return Answer(store, !store.IsDamaged());
    bool own;
    if (!store.Acquire(own)) return store.Failure();
    bool ok = false;
    sqlite3_stmt* st = nullptr;
    // A statement of its own: a visitor may read single outcomes meanwhile.
    if (sqlite3_prepare_v2(
            store.db_,
            "select caseId, outcome, settledOn, note, changedAt from case_outcome order by caseId;", -1, &st,
            nullptr) == SQLITE_OK) {
        TCaseOutcome row;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            ReadRow(st, row);
            // A visitor returning false stops the walk early, and that still counts as success.
            if (!visit(row)) {
                rc = SQLITE_DONE;
                break;
            }
        }
        ok = rc == SQLITE_DONE;
    }
    if (!ok) store.SetSqliteError();
    sqlite3_finalize(st);
    store.Release(own);
    return Answer(store, ok);
}

// Counts every row, the rows whose case is gone (orphans) and the rows breaking the layout rules.
// A missing table gives all counts at zero.
TStoreValue<TOutcomeCheck> COutcomeTable::Check(MRecordBase& store) {
    TStoreValue<TOutcomeCheck> answer;
    TOutcomeCheck& out = answer.value;
    if (!Exists(store).value) {
        if (store.IsDamaged()) return store.FailedValue<TOutcomeCheck>();
        return answer;
    }
    bool own;
    if (!store.Acquire(own)) return store.FailedValue<TOutcomeCheck>();
    bool ok = false;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(store.db_,
                           "select o.caseId, o.outcome, o.settledOn, o.note, o.changedAt, "
                           "exists(select 1 from case_data d where d.id=o.caseId) from case_outcome o;",
                           -1, &st, nullptr) == SQLITE_OK) {
        TCaseOutcome row;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            ReadRow(st, row);
            ++out.rows;
            if (sqlite3_column_int(st, 5) == 0) ++out.orphans;
            // A row without an outcome holds a last change and nothing else.
            const bool known = row.outcome != TOutcome::None || sqlite3_column_bytes(st, 1) == 0;
            const bool bare = row.outcome == TOutcome::None;
            const bool dateOk = row.settledOn.empty() || IsOutcomeDate(row.settledOn);
            // A bare row must carry a valid stamp. A row with an outcome may have none, but any
            // stamp it has must be valid.
            const bool stampOk = row.changedAt.empty() ? !bare : IsChangeStamp(row.changedAt);
            const bool bareOk = !bare || (row.settledOn.empty() && row.note.empty());
            if (!known || !dateOk || !stampOk || !bareOk) ++out.invalid;
        }
        ok = rc == SQLITE_DONE;
    }
    if (!ok) store.SetSqliteError();
    sqlite3_finalize(st);
    store.Release(own);
    if (!ok) return store.FailedValue<TOutcomeCheck>();
    return answer;
}

// Adds the changedAt column to a table of the earlier layout. The name check ignores case, as
// SQLite column names do.
TStoreResult COutcomeTable::Upgrade(MRecordBase& store) {
    if (!Exists(store).value) return Answer(store, !store.IsDamaged());
    bool own;
    if (!store.Acquire(own)) return store.Failure();
    bool has = false, ok = false;
    if (sqlite3_stmt* st = store.Prepare(
            "select count(*) from pragma_table_info('case_outcome') where lower(name)='changedat';")) {
        CReset use{st};
        ok = sqlite3_step(st) == SQLITE_ROW;
        has = ok && sqlite3_column_int(st, 0) > 0;
    }
    // Only the alter needs write permission, so a store already up to date passes this step even
    // when writes are refused.
    if (ok && !has) {
        ok = store.WriteAllowed() &&
             store.Exec("alter table case_outcome add column changedAt text not null default '';");
    }
    if (!ok) store.SetSqliteError();
    store.Release(own);
    return Answer(store, ok);
}

TStoreResult COutcomeTable::RemoveOrphans(MRecordBase& store) {
    if (!Exists(store).value) return Answer(store, !store.IsDamaged());
    if (!store.WriteAllowed()) return store.Failure();
    bool own;
    if (!store.Acquire(own)) return store.Failure();
    const bool ok = store.Exec("delete from case_outcome where caseId not in (select id from case_data);");
    if (!ok) store.SetSqliteError();
    store.Release(own);
    return Answer(store, ok);
}

// Copies the source's outcomes of cases with id >= low, numbering their caseIds by rank among
// those cases. For example, source ids 5, 8 and 12 with low 5 become 1, 2 and 3.
TStoreResult COutcomeTable::CopyByRank(MRecordBase& source, MRecordBase& target, long long low,
                                       const std::vector<std::string>* only) {
    if (!Exists(source).value) return Answer(source, !source.IsDamaged());
    // Neither store may be inside a batch when this runs.
    if (source.InBatch() || target.InBatch()) return target.Failure();
    TStoreResult made = Ensure(target);
    if (!made.Done()) return made;
    bool own;
    if (!target.Acquire(own)) return target.Failure();
    std::string wanted;
    if (only) {
        wanted = " and className in (";
        // One placeholder per class name, bound from ?2 on. An empty list becomes "in (null)",
        // which matches no row, so nothing is copied.
        for (size_t k = 0; k < only->size(); ++k) wanted += k ? ",?" : "?";
        wanted += only->empty() ? "null)" : ")";
    }
    // Ids only: the numbering runs over two integers a row.
    const std::string sql =
        "insert into main.case_outcome(caseId, outcome, settledOn, note, changedAt) "
        "select r.n, o.outcome, o.settledOn, o.note, o.changedAt from "
        "(select id, row_number() over (order by id) as n from qd_outcomes.case_data where id>=?1" +
        wanted + ") r join qd_outcomes.case_outcome o on o.caseId=r.id;";
    bool ok = false;
    // The source file is attached to the target's connection, so the insert runs as one statement
    // across both databases.
    sqlite3_stmt* attach = nullptr;
    if (sqlite3_prepare_v2(target.db_, "attach database ?1 as qd_outcomes;", -1, &attach, nullptr) ==
        SQLITE_OK) {
        BindText(attach, 1, source.DatabasePath());
        if (sqlite3_step(attach) == SQLITE_DONE) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(target.db_, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
                sqlite3_bind_int64(st, 1, low);
                if (only)
                    for (size_t k = 0; k < only->size(); ++k)
                        BindText(st, static_cast<int>(k + 2), (*only)[k]);
                ok = sqlite3_step(st) == SQLITE_DONE;
            }
            if (!ok) target.SetSqliteError();
            sqlite3_finalize(st);
            // Detach runs whenever attach succeeded. Its failure turns a success into a failure
            // but never hides an earlier error.
            if (!target.Exec("detach database qd_outcomes;") && ok) {
                target.SetSqliteError();
                ok = false;
            }
        } else {
            target.SetSqliteError();
        }
    } else {
        target.SetSqliteError();
    }
    sqlite3_finalize(attach);
    target.Release(own);
    return Answer(target, ok);
}

// Carrying stays inactive, and every Carry does nothing, when the source has no outcome table or
// no rows. Only when rows exist is the target's table created.
TStoreResult COutcomeCarry::Begin(MRecordBase& source, MRecordBase& target) {
    source_ = &source;
    target_ = &target;
    active_ = false;
    if (!COutcomeTable::Exists(source).value) return COutcomeTable::Answer(source, !source.IsDamaged());
    bool own;
    if (!source.Acquire(own)) return source.Failure();
    bool any = false, ok = false;
    if (sqlite3_stmt* st = source.Prepare("select exists(select 1 from case_outcome);")) {
        CReset use{st};
        ok = sqlite3_step(st) == SQLITE_ROW;
        any = ok && sqlite3_column_int(st, 0) != 0;
        if (!ok) source.SetSqliteError();
    }
    source.Release(own);
    if (!ok) return source.Failure();
    if (!any) return {};
    active_ = true;
    return COutcomeTable::Ensure(target);
}

// Begin must have run first. A source case with no row reads as an empty outcome with no stamp and
// is skipped, so nothing is written for it.
TStoreResult COutcomeCarry::Carry(int sourceId, int newId) {
    if (!active_) return {};
    TStoreValue<TCaseOutcome> read = COutcomeTable::ReadOn(*source_, sourceId);
    if (!read.Done()) return read.result;
    TCaseOutcome& e = read.value;
    // A row without an outcome carries the case's last change.
    if (e.outcome == TOutcome::None && e.changedAt.empty()) return {};
    e.caseId = newId;
    return COutcomeTable::WriteOn(*target_, e);
}

}  // namespace qd
