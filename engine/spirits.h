// SPDX-License-Identifier: GPL-3.0-or-later
// Spirits (神煞) and voids (旬空).
//
// Computes: the spirits standing on each position from the year, month and
//   day pillars, the position text of a chart line, and the two void branches
//   of the day's decade with its 四大空亡 label.
// Given:    TPositions, the four pillars as cycle numbers 0..59 (year, month,
//   day, hour), the prosperous phase 0..4, the script of the texts.
// Returned: UTF-8 texts in the script asked for; branch and cycle numbers.
// References: the method's spirit tables (spirits_tables.cpp).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/script.h"
#include "engine/cast.h"

namespace qd {

// Pillars as the engine keeps them: year, month, day, hour cycle numbers.
using TPillarSpan = std::span<const int16_t, 4>;

// Names of the spirits on position 0..3, in table order, each followed by
// ","; empty when none. Reads the year, month and day pillars. The names,
// like the texts below, are in `script`.
std::string SpiritsOf(int position, const TPositions& p, TPillarSpan pillars,
                      TScript script = TScript::Simplified);

// Chart text of a position: phase, " + " or " - ", strength word, two
// blanks, the spirits with the final comma turned into a blank, "\r\n".
std::string PositionText(int position, const TPositions& p, int prosperous, TPillarSpan pillars,
                         TScript script = TScript::Simplified);
// The same for a direct cast, which has no month and so no spirits.
std::string DirectPositionText(int position, const TPositions& p, int prosperous,
                               TScript script = TScript::Simplified);

struct TDayVoids {
    uint8_t first = 0;  // void branches
    uint8_t second = 0;
    uint8_t head = 0;        // cycle number that opens the decade (甲子, 甲戌, …)
    const char* label = "";  // 四大空亡: "(水)", "(金)" or "(无)"
};

TDayVoids DayVoids(int dayCycle);
bool IsVoid(int branch, int dayCycle);

}  // namespace qd
