// SPDX-License-Identifier: GPL-3.0-or-later
// The columns of `case_data`, once: their order, names and declared types.
// The create, insert and update statements, the row reader and writer
// (case_format.cpp), the readers by range (case_rows.cpp) and the copies
// inside SQLite (sql_copy.cpp, case_copy.cpp) all take the columns from
// this table; the static_asserts below fail when the enum and the table
// fall out of step. A new column is one entry here and one line each in
// RecordToValues and RecordFromRow, with a step of kMigrationSteps
// (case_migration.h) that adds it to older stores, and a case in
// ColumnReadsBack (case_format.cpp) for the copies' quick test: without
// it every row of a copy is read whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace qd {

// Columns of case_data by position.
enum TCaseColumn : unsigned {
    kColId,
    kColName,
    kColSex,
    kColClassName,
    kColDateY,
    kColDateNum,
    kColDateStyle,
    kColAddrInd,
    kColAddrName,
    kColAddrNum,
    kColRemarkFile,
    kColTag1,
    kColTag2,
    kColEvent,
    kColKeStyle,
    kColOtherKe,
    kColMasterDate,
    kColRemarkText,
    kColCount
};

struct TColumnDef {
    TCaseColumn column;
    const char* name;
    const char* type;  // declared type, as the create statement writes it
};

// `case_data` in creation and insert order.
// clang-format off
inline constexpr TColumnDef kCaseColumns[] = {
    {kColId,         "id",         "integer primary key"},
    {kColName,       "name",       "char(20)"},
    {kColSex,        "sex",        "integer"},
    {kColClassName,  "className",  "char(20)"},
    {kColDateY,      "dateY",      "integer"},
    {kColDateNum,    "dateNum",    "char(30)"},
    {kColDateStyle,  "dateStyle",  "char(5)"},
    {kColAddrInd,    "addrInd",    "char(30)"},
    {kColAddrName,   "addrName",   "varchar(150)"},
    {kColAddrNum,    "addrNum",    "char(40)"},
    {kColRemarkFile, "remarkFile", "char(50)"},
    {kColTag1,       "tag1",       "varchar(100)"},
    {kColTag2,       "tag2",       "varchar(100)"},
    {kColEvent,      "event",      "varchar(150)"},
    {kColKeStyle,    "keStyle",    "varchar(15)"},
    {kColOtherKe,    "otherKe",    "varchar(30)"},
    {kColMasterDate, "masterDate", "varchar(30)"},
    {kColRemarkText, "remarkText", "text"},
};
// clang-format on

inline constexpr size_t kCaseColumnCount = std::size(kCaseColumns);

// A set of columns to read, one bit per column.
using TColumnSet = uint32_t;
constexpr TColumnSet ColumnBit(TCaseColumn c) { return TColumnSet{1} << c; }
constexpr TColumnSet kAllColumns = (TColumnSet{1} << kColCount) - 1;

namespace case_column_check {

constexpr char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

constexpr bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

constexpr bool InEnumOrder() {
    for (size_t i = 0; i < kCaseColumnCount; ++i)
        if (kCaseColumns[i].column != i) return false;
    return true;
}

// SQL ignores the letter case of names: no two may fold together.
constexpr bool NamesDistinct() {
    for (size_t i = 0; i < kCaseColumnCount; ++i)
        for (size_t j = 0; j < i; ++j)
            if (SameName(kCaseColumns[i].name, kCaseColumns[j].name)) return false;
    return true;
}

}  // namespace case_column_check

static_assert(kCaseColumnCount == kColCount, "every TCaseColumn has its entry in kCaseColumns");
static_assert(case_column_check::InEnumOrder(), "kCaseColumns lists the columns in the order of TCaseColumn");
static_assert(case_column_check::NamesDistinct(), "two columns of case_data with one name");
static_assert(kColCount <= sizeof(TColumnSet) * 8, "TColumnSet has a bit for every column");
static_assert(std::string_view(kCaseColumns[kColId].type) == "integer primary key",
              "the id comes first and numbers the rows");

}  // namespace qd
