// SPDX-License-Identifier: GPL-3.0-or-later
// What the files of MRecordBase share inside the store: reading and binding
// the values of a statement.
#pragma once

#include <sqlite3.h>

#include <string>

namespace qd {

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

inline std::string ColumnText(sqlite3_stmt* st, int i) {
    const unsigned char* t = sqlite3_column_text(st, i);
    if (!t) return {};
    return std::string(reinterpret_cast<const char*>(t), sqlite3_column_bytes(st, i));
}

inline void BindText(sqlite3_stmt* st, int i, const std::string& s) {
    sqlite3_bind_text(st, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

}  // namespace qd
