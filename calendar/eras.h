// SPDX-License-Identifier: GPL-3.0-or-later
// Historical era names (年号).
//
// Computes: the dynasty, ruler and era in force in a year, for every
//   parallel dynasty, down to the present civil era.
// Given:    an astronomical year.
// Returned: the eras in force with the year of each, UTF-8.
// References: the era table (era_table.cpp, from tools/eras/eras.tsv).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/script.h"
namespace qd {

// One reign period. `offset` is the number of the era's first year minus one
// (an era continued from a predecessor starts above 1). Texts are UTF-8 and
// may be empty.
struct TEraRecord {
    int16_t start;  // astronomical year
    int16_t years;
    int16_t offset;
    const char* dynasty;
    const char* title;
    const char* personalName;
    const char* era;
};

// The compiled-in table, in order of start year (era_table.cpp, generated).
std::span<const TEraRecord> EraTable();

// All records of `table` in force in astronomical year `year`, each as
// "[dynasty] title name era<n>年", joined by "；"; empty when none. The names
// come in `script` (base/localize.h). In Taiwan's script a year from 1912 on
// whose records name no 民国 year gets it after them ("；民國114年").
std::string EraNames(std::span<const TEraRecord> table, int32_t year, TScript script = TScript::Simplified);

// A text of the era table (a dynasty, title, personal name or era) in
// `script`: the era names' own forms (era_forms_table.cpp), then the core's.
std::string_view EraText(std::string_view text, TScript script);

// "民國114年" ("民國元年" for 1912) in Taiwan's script from 1912 on, where
// years are counted so beside the Gregorian; empty otherwise.
std::string MinguoYear(int32_t year, TScript script);

// Lookup over the compiled-in table; holds no state.
class obb_class {
public:
    std::string EraNames(int32_t year, TScript script = TScript::Simplified) const {
        return qd::EraNames(EraTable(), year, script);
    }
};

}  // namespace qd
