// SPDX-License-Identifier: GPL-3.0-or-later
// How often the judgements came true: the cases with an outcome counted by
// one grouping field or two crossed, each case cast again to find what its
// chart said (use position, its strength, the prosperous phase). The window
// and qdl both compute and print the tables here.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/script.h"
#include "engine/cast_state.h"
#include "store/command_result.h"
#include "store/outcome.h"
#include "store/record_data.h"

namespace qd {

class TCaseStore;

enum class TStatField {
    Category,          // the case's category
    Topic,             // what the question asks about (store/outcome_tables.cpp)
    Position,          // the use position: 人元 贵神 将神 地分
    Strength,          // the use position's strength: 旺 相 休 囚 死
    Phase,             // the prosperous phase
    MonthGeneralRule,  // iYueJiang of the cast settings
    NobleRule,         // iGui of the cast settings
    Year,              // civil year of the case's moment
    Month,             // civil month 1–12 of the case's moment
};
constexpr int kStatFieldCount = 9;

struct TStatFieldInfo {
    TStatField field;
    const char* key;    // as qdl takes it: category, topic, position …
    const char* title;  // column title: 类别, 所问 …
};
const TStatFieldInfo& StatFieldInfo(TStatField f);
// The field qdl names by its key or its title; none for any other text.
std::optional<TStatField> StatFieldFromKey(std::string_view key);

struct TStatCounts {
    int count[kOutcomeCount] = {};  // by TOutcome (None stays 0)

    int Of(TOutcome o) const { return count[static_cast<int>(o)]; }
    int Settled() const;  // 应验 + 部分应验 + 未应验
    int Cases() const;    // settled and 待验
    // (应验 + ½ 部分应验) / settled; none when nothing is settled.
    std::optional<double> Rate() const;
    void Add(const TStatCounts& other);
};

struct TStatRow {
    std::vector<std::string> keys;  // one text per grouping field
    TStatCounts counts;
};

struct TStatTable {
    std::vector<TStatField> by;  // zero, one or two fields
    std::vector<TStatRow> rows;  // in the order of the fields' values
    TStatCounts total;
    int uncast = 0;  // cases with an outcome whose moment the engine refused
    // The script of the titles, the value names and "合计" (InScript);
    // categories stay as stored.
    TScript script = TScript::Simplified;
};

// The table with its fixed texts in `script`: the value names of every
// field but the category (outcome and topic names, 人元 …, 旺相休囚死, the
// phases, the rules), and through `script` the titles and "合计".
TStatTable InScript(const TStatTable& t, TScript script);

// The cast settings a case is cast with again: those it was cast with, kept
// in its row; those of set.ini for a case saved before cases kept them.
TCastSettings CastSettingsOfCase(const TRecordData& r, const TCastSettings& current);

struct TStatsRequest {
    std::vector<TStatField> by;
    // Asked now and then; true ends the computation (Refused, NothingToDo).
    std::function<bool()> stopped;
};

namespace command {

// Counts the cases that have an outcome, each cast once more through one
// engine with no view (the settings of the application folder's
// dat/set.ini, CastSettingsOfCase). Reads only: any store, also one opened
// for reading. Done with count = cases counted, text a note on cases that
// could not be cast or outcome rows passed over (or "").
TCommandResult ComputeOutcomeStats(TCaseStore& handle, const TStatsRequest& request, TStatTable& out,
                                   const TCommandOptions& options = {});

}  // namespace command

// The table for reading (columns padded for a fixed-width font), as CSV
// (comma-separated, a title line, the total last) and as JSON. Rates are
// fractions with three decimals; "" (or null) where nothing is settled.
std::string StatsText(const TStatTable& t);
std::string StatsCsv(const TStatTable& t);
std::string StatsJson(const TStatTable& t);
// The title line's texts: the fields' titles, then the count columns.
std::vector<std::string> StatsTitles(const TStatTable& t);
// One row's cells as the CSV writes them (keys, counts, rate).
std::vector<std::string> StatsCells(const TStatRow& row);
// The total row as the CSV writes it ("合计" under the first field).
TStatRow StatsTotalRow(const TStatTable& t);

}  // namespace qd
