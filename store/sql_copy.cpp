// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/sql_copy.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "store/case_copy.h"
#include "store/case_format.h"
#include "store/case_rows.h"
#include "store/command_support.h"
#include "store/comment_names.h"
#include "store/record_base.h"
#include "store/store_tables.h"

namespace qd {

namespace {

// The columns whose test costs more than a look among the last texts
// passed, and whose texts many rows share (the date's kind, a place, its
// coordinates, a question asked often, the settings). Names, dates and
// place codes are tested each time: quick to test, and seldom the same
// for long.
constexpr bool Remembered(size_t column) {
    switch (column) {
        case kColDateStyle:
        case kColAddrName:
        case kColAddrNum:
        case kColEvent:
        case kColKeStyle:
        case kColOtherKe: return true;
        default: return false;
    }
}

// The last few texts the quick test passed in one column, the one last
// met looked at first.
class CPassedTexts {
public:
    bool Holds(std::string_view text) {
        if (texts_[met_] == text) return true;
        for (size_t k = 0; k < texts_.size(); ++k) {
            if (k != met_ && texts_[k] == text) {
                met_ = k;
                return true;
            }
        }
        return false;
    }
    void Add(std::string_view text) {
        met_ = next_;
        texts_[next_].assign(text);
        next_ = (next_ + 1) % texts_.size();
    }

private:
    std::array<std::string, 4> texts_;
    size_t next_ = 0, met_ = 0;
};

// How a copy inside SQLite ended.
enum class TSqlCopy {
    kDone,      // every wanted row copied and committed
    kNotPlain,  // some row needs the row reader (nothing was written)
    kFailed,    // a read or write failed
};

// What the row test of one copy needs and collects.
struct TPlainTest {
    TCaseCopy* copy = nullptr;
    std::vector<std::string> seenBefore;
    long long low = 0, span = 1;
    int notPlain = 0;  // wanted rows the reader would change
    int shown = -1;
    TRecordData r;
    // The texts the quick test passed lately, by column.
    std::array<CPassedTexts, kCaseColumnCount> passed;
};

// The quick test, column by column (ColumnReadsBack); true when every
// column comes back as it is stored. False when unsure: ReadsBackAsStored
// then reads the row whole. The category of a row that passes is
// `category`.
bool PassesColumnByColumn(TPlainTest& test, sqlite3_value** argv, std::string_view& category) {
    for (size_t k = 1; k < kCaseColumnCount; ++k) {
        const auto column = static_cast<TCaseColumn>(k);
        sqlite3_value* v = argv[k];
        const int type = sqlite3_value_type(v);
        if (type == SQLITE_INTEGER) {
            if (!ColumnReadsBack(column, static_cast<long long>(sqlite3_value_int64(v)))) return false;
            continue;
        }
        if (type != SQLITE_TEXT) return false;
        // The bytes as they are: sqlite3_value_text would copy every text
        // not zero-terminated in place to terminate it. The store and a
        // copy's source are UTF-8 (no other is attached).
        const void* bytes = sqlite3_value_blob(v);
        const std::string_view text(static_cast<const char*>(bytes),
                                    static_cast<size_t>(sqlite3_value_bytes(v)));
        if (column == kColClassName) category = text;
        if (!Remembered(k)) {
            if (!ColumnReadsBack(column, text) || (column == kColRemarkFile && !IsOwnCommentName(text)))
                return false;
            continue;
        }
        // An empty text is tested each time: the empty places hold it.
        CPassedTexts& passed = test.passed[k];
        if (!text.empty() && passed.Holds(text)) continue;
        if (!ColumnReadsBack(column, text)) return false;
        passed.Add(text);
    }
    return true;
}

// True when the row's values are exactly those the row reader would write
// for it: then copying them as they are gives the same database.
bool ReadsBackAsStored(TRecordData& r, int argc, sqlite3_value** argv) {
    int types[kCaseColumnCount];
    // The types first: reading an integer as text changes its type.
    for (int k = 0; k < argc; ++k) types[k] = sqlite3_value_type(argv[k]);
    TCaseRowView texts;
    for (int k = 0; k < argc; ++k) {
        const unsigned char* t = sqlite3_value_text(argv[k]);
        texts[k] = t ? std::string_view(reinterpret_cast<const char*>(t), sqlite3_value_bytes(argv[k]))
                     : std::string_view();
    }
    // The comment (1–3 KB) reads back as it is when it is a text that is
    // not empty: checked here, so that it is not copied twice per row.
    const size_t comment = kColRemarkText;
    if (types[comment] != SQLITE_TEXT || texts[comment].empty()) return false;
    texts[comment] = "-";
    RecordFromRow(texts, r);
    if (!IsOwnCommentName(r.commentFile)) return false;
    const TCaseValues values = RecordToValues(r, 0);
    for (int k = 1; k < argc; ++k) {
        if (k == static_cast<int>(comment)) continue;
        if (values[k].isInteger
                ? types[k] != SQLITE_INTEGER || sqlite3_value_int64(argv[k]) != values[k].integer
                : types[k] != SQLITE_TEXT || texts[k] != values[k].text)
            return false;
    }
    return true;
}

// qd_plain(<every column>): 1 for a row to copy as it is, 0 for a row the
// copy does not want or that needs the reader (counted).
void PlainRow(sqlite3_context* context, int argc, sqlite3_value** argv) {
    auto& test = *static_cast<TPlainTest*>(sqlite3_user_data(context));
    TCaseCopy& copy = *test.copy;
    std::string_view category;
    bool plain = argc == static_cast<int>(kCaseColumnCount) && PassesColumnByColumn(test, argv, category);
    if (!plain && argc == static_cast<int>(kCaseColumnCount)) {
        plain = ReadsBackAsStored(test.r, argc, argv);
        category = test.r.category;
    }
    const bool wanted =
        !copy.only || std::find(copy.only->begin(), copy.only->end(), category) != copy.only->end();
    if (wanted && !plain) ++test.notPlain;
    // A category met before (as it is written) needs no text made for it.
    if (wanted && plain && std::find(copy.seen.begin(), copy.seen.end(), category) == copy.seen.end())
        AppendUnique(copy.seen, std::string(category));
    if (copy.options) {
        const long long id = sqlite3_value_int64(argv[0]);
        const int percent = static_cast<int>(std::clamp((id - test.low + 1) * 100 / test.span, 0LL, 99LL));
        if (percent % 10 == 0 && percent != test.shown) {
            test.shown = percent;
            command::Progress(*copy.options, copy.progressText, percent);
        }
    }
    sqlite3_result_int(context, wanted && plain ? 1 : 0);
}

// Registers (or with `test` null, removes) the copy's function, for
// top-level statements only, never from a schema's code.
bool RegisterFunctions(sqlite3* db, TPlainTest* test) {
    const int flags = SQLITE_UTF8 | SQLITE_DIRECTONLY;
    return sqlite3_create_function_v2(db, "qd_plain", static_cast<int>(kCaseColumnCount), flags, test,
                                      test ? PlainRow : nullptr, nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace

// A friend of MRecordBase: runs on the store's connection.
class CSqlCopy {
public:
    // Runs on the target's connection, which writes, with the source
    // attached: a store opened for reading only can still be copied, and
    // nothing of the source's schema runs on a read.
    static TSqlCopy Run(MRecordBase& source, MRecordBase& store, TCaseCopy& copy, int& added) {
        added = 0;
        if (store.InBatch() || source.InBatch()) return TSqlCopy::kNotPlain;
        bool own;
        if (!store.Acquire(own)) return TSqlCopy::kFailed;
        const TSqlCopy end = Copy(source.DatabasePath(), source.GetLastId(), store, copy, added);
        store.Release(own);
        return end;
    }
    static TStoreValue<int> Answer(MRecordBase& source, MRecordBase& target, TCaseCopy& copy) {
        TStoreValue<int> added;
        switch (Run(source, target, copy, added.value)) {
            case TSqlCopy::kDone: return added;
            case TSqlCopy::kNotPlain:
                added.result = TStoreResult::Refused(TCommandError::NotPlain, "");
                break;
            case TSqlCopy::kFailed: added.result = target.Failure(); break;
        }
        added.value = 0;
        return added;
    }

private:
    // One value of a statement with bound ids, or -1 on an error.
    static long long Ask(MRecordBase& store, const char* sql, long long a = 0, long long b = 0) {
        sqlite3_stmt* st = nullptr;
        long long answer = -1;
        if (sqlite3_prepare_v2(store.db_, sql, -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_int64(st, 1, a);
            sqlite3_bind_int64(st, 2, b);
            const int rc = sqlite3_step(st);
            if (rc == SQLITE_ROW) answer = sqlite3_column_int64(st, 0);
            if (rc == SQLITE_DONE) answer = 0;
        }
        if (answer < 0) store.SetSqliteError();
        sqlite3_finalize(st);
        return answer;
    }

    // 1 when case_data is a table of the store's columns in their order,
    // keyed by its row id under the name id (no row has a NULL id), with no
    // row outside low..high.
    static int PlainLayout(MRecordBase& store, long long low, long long high) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(store.db_, "select * from qd_source.case_data;", -1, &st, nullptr) !=
            SQLITE_OK) {
            store.SetSqliteError();
            return -1;
        }
        bool same = sqlite3_column_count(st) == static_cast<int>(kCaseColumnCount);
        for (int k = 0; same && k < static_cast<int>(kCaseColumnCount); ++k)
            same = std::string_view(sqlite3_column_name(st, k)) == kCaseColumns[k].name;
        sqlite3_finalize(st);
        if (!same) return 0;
        // Each a seek on the key, not a scan; texts sort above every number.
        const long long table = Ask(
            store, ("select count(*) from qd_source.sqlite_schema where type='table' and name='case_data' "
                    "and " +
                    IdIsRowIdSql("qd_source") + ";")
                       .c_str());
        const long long below =
            Ask(store, "select count(*) from (select 1 from qd_source.case_data where id<?1 limit 1);", low);
        const long long above =
            Ask(store, "select count(*) from (select 1 from qd_source.case_data where id>?2 limit 1);", low,
                high);
        if (table < 0 || below < 0 || above < 0) return -1;
        return table == 1 && below == 0 && above == 0 ? 1 : 0;
    }

    static TSqlCopy Copy(const std::string& file, long long high, MRecordBase& store, TCaseCopy& copy,
                         int& added) {
        const long long low = copy.lowestId;
        TPlainTest test;
        test.copy = &copy;
        test.seenBefore = copy.seen;
        test.low = low;
        test.span = std::max(1LL, high - low + 1);
        if (!RegisterFunctions(store.db_, &test)) {
            store.SetSqliteError();
            RegisterFunctions(store.db_, nullptr);
            return TSqlCopy::kFailed;
        }
        std::string columns;
        for (size_t k = 1; k < kCaseColumnCount; ++k)
            columns += std::string(k > 1 ? ", \"" : "\"") + kCaseColumns[k].name + "\"";
        // The id left out, SQLite numbers the rows of the empty table 1, 2 …
        // in the order the select gives them, as the plain statement does:
        // an id given per row would cost a search of the key per row.
        const std::string insert = "insert into main.case_data(" + columns + ") select " + columns +
                                   " from qd_source.case_data where id between ?1 and ?2 and qd_plain(id, " +
                                   columns + ") order by id;";
        TSqlCopy end = TSqlCopy::kFailed;
        sqlite3_stmt* attach = nullptr;
        if (sqlite3_prepare_v2(store.db_, "attach database ?1 as qd_source;", -1, &attach, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(attach, 1, file.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(attach) == SQLITE_DONE) {
                const int layout = PlainLayout(store, low, high);
                end = layout < 0    ? TSqlCopy::kFailed
                      : layout == 0 ? TSqlCopy::kNotPlain
                                    : Insert(store, insert, low, high, test, added);
                if (!store.Exec("detach database qd_source;") && end == TSqlCopy::kDone) {
                    store.SetSqliteError();
                    end = TSqlCopy::kFailed;
                }
            } else {
                // SQLite attaches no database of another text encoding
                // (UTF-16) to a UTF-8 one: the row reader copies it.
                end = TSqlCopy::kNotPlain;
            }
        } else {
            store.SetSqliteError();
        }
        sqlite3_finalize(attach);
        RegisterFunctions(store.db_, nullptr);
        return end;
    }

    // The insert-select in one transaction, rolled back unless every
    // wanted row was plain.
    static TSqlCopy Insert(MRecordBase& store, const std::string& sql, long long low, long long high,
                           TPlainTest& test, int& added) {
        // The default page cache: the new pages it lets go of before the
        // commit need no journal, while a cache that held the whole copy
        // would fault in fresh memory for every page.
        if (!store.Exec("begin;")) {
            store.SetSqliteError();
            return TSqlCopy::kFailed;
        }
        sqlite3_stmt* st = nullptr;
        bool ok = sqlite3_prepare_v2(store.db_, sql.c_str(), -1, &st, nullptr) == SQLITE_OK;
        if (ok) {
            sqlite3_bind_int64(st, 1, low);
            sqlite3_bind_int64(st, 2, high);
            ok = sqlite3_step(st) == SQLITE_DONE;
            added = sqlite3_changes(store.db_);
        }
        if (!ok) store.SetSqliteError();
        sqlite3_finalize(st);
        // Numbered 1 … added only when the table was empty: else the reader
        // copies.
        const long long last = ok ? Ask(store, "select coalesce(max(id), 0) from main.case_data;") : -1;
        ok = ok && last >= 0;
        const bool plain = test.notPlain == 0 && last == added;
        if (ok && plain && store.Exec("commit;")) return TSqlCopy::kDone;
        if (ok && plain) store.SetSqliteError();
        store.Exec("rollback;");
        added = 0;
        test.copy->seen = test.seenBefore;
        return ok && !plain ? TSqlCopy::kNotPlain : TSqlCopy::kFailed;
    }
};

TStoreValue<int> CopyPlainRows(MRecordBase& source, MRecordBase& target, TCaseCopy& copy) {
    return CSqlCopy::Answer(source, target, copy);
}

}  // namespace qd
