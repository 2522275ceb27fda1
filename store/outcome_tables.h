// SPDX-License-Identifier: GPL-3.0-or-later
// The fixed texts of outcomes and of their statistics: outcome names, the
// topics a question asks about with their keywords, the fields the cases
// are grouped by and the names of their values.
#pragma once

#include <cstddef>

#include "store/outcome.h"

namespace qd {

struct TOutcomeNames {
    const char* name;  // stored and shown
    const char* shortName;
    const char* traditional;
    const char* traditionalShort;
};
const TOutcomeNames& OutcomeNames(TOutcome o);

// A topic a question asks about, found by its keywords (the first topic
// with a keyword in the question wins); kTopicOther when none matches.
struct TTopicAsked {
    const char* label;
    const char* const* keywords;  // ends with nullptr
};
constexpr int kTopicAskedCount = 6;
constexpr int kTopicOther = kTopicAskedCount - 1;
extern const TTopicAsked kTopicsAsked[kTopicAskedCount];

// Names of the values of the grouping fields (the strengths and phases are
// the engine's, engine/ganzhi.h).
extern const char* const kUsePositionNames[4];  // 人元 贵神 将神 地分
extern const char* const kMonthGeneralRuleNames[2];
extern const char* const kNobleRuleNames[2];

// Column titles of a statistics table after the grouping fields.
extern const char* const kStatsCountTitles[6];  // 案例 应验 部分应验 未应验 待验 命中率

}  // namespace qd
