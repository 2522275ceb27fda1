// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/store_tables.h"

namespace qd {

// Unequal lengths fail at once. Only 'A'..'Z' are folded, by adding 32 (65 'A' becomes 97 'a'), so
// "PrimaryId" matches "primaryid". Bytes at or above 0x80, as in UTF-8 names, must match exactly.
bool SameSqlName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
        const char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] + 32) : b[i];
        if (x != y) return false;
    }
    return true;
}

// The scan runs in the order of kCaseColumns and the first match wins. A name that matches none
// gives nullopt.
std::optional<TCaseColumn> CaseColumnOf(std::string_view name) {
    for (const TColumnDef& c : kCaseColumns) {
        if (SameSqlName(name, c.name)) return c.column;
    }
    return std::nullopt;
}

std::string IdIsRowIdSql(std::string_view schema) {
    const std::string s = "'case_data', '" + std::string(schema) + "'";
    // A primary key that is no alias has an index of its own.
    return "(select count(*) from pragma_table_info(" + s +
           ") where pk>0)=1 and (select count(*) from "
           "pragma_table_info(" +
           s +
           ") where lower(name)='id' and pk=1 and upper(type)='INTEGER')=1 and "
           "(select count(*) from pragma_index_list(" +
           s + ") where origin='pk')=0";
}

// These five names are in the same order as the header lists them for case_extra.
const char* const kExtraColumns[kExtraColumnCount] = {
    "PlatformId", "verCode", "primaryId", "className", "baseType",
};

// There are eight entries, matching kDefaultCategoryCount. The last one is the same text as
// kDefaultCategory.
const char* const kDefaultCategories[kDefaultCategoryCount] = {
    "开业", "进宅", "结婚", "阳宅风水", "阴宅", "求财", "催丁", "临时保存",
};

}  // namespace qd
