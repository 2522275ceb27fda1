// SPDX-License-Identifier: GPL-3.0-or-later
// The settings that change a chart, declared once.
//
// Computes: the dat/set.ini keys, defaults and ranges of the cast settings,
//   the settings dialog's labels and choices, the qdl cast options, and the
//   short text a saved case keeps them in with the clock time and zone it
//   was cast at ("v1 idate=1 yj=1 gui=0 wang=0 tz=… local=…").
// Given:    settings records, a kept text of a case row (tag1).
// Returned: the table rows, setting values in their ranges, the kept text
//   (at most 100 bytes) or false for a text that is none (older cases).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/datetime.h"

namespace qd {

// The cast settings of dat/set.ini, section "set".
struct TCastSettings {
    uint8_t idate = 0;      // 0 北京时间, 1 真太阳时, 2 地方时
    int32_t leftpos = 0;    // first-line indent of the chart paragraphs
    uint8_t iYueJiang = 1;  // 0 按中气起, otherwise 按节入起
    uint8_t iGui = 0;       // 0 甲戊庚牛羊, 1 甲羊戊庚牛
    uint8_t iWang = 0;      // 1 四时节气, otherwise 多寡、生克

    bool operator==(const TCastSettings&) const = default;
};

enum class TCastSetting { kTimeBasis, kLeftPos, kMonthGeneral, kNoble, kStrength };

// One setting. `choices` name the values low..high in order (a number
// setting has none); a view setting shapes the text only and is not kept
// with a case.
struct TCastSettingInfo {
    TCastSetting which;
    const char* iniKey;  // key of section "set" in dat/set.ini
    int defaultValue;
    int low, high;
    const char* label;  // the settings dialog's label (a fixed text)
    const char* choices[3];
    const char* cliOption;  // qdl cast option, "--" included
    const char* caseKey;    // key in a case's settings text; null for a view setting
    // The settings dialog's message for a number out of range (number
    // settings only).
    const char* rangeText;
};

// Every setting, in the key order of dat/set.ini.
const std::vector<TCastSettingInfo>& CastSettingTable();
const TCastSettingInfo& CastSettingInfo(TCastSetting which);

int SettingValue(const TCastSettings& s, TCastSetting which);
void SetSettingValue(TCastSettings& s, TCastSetting which, int value);

// The clock a moment was given in: an IANA zone and the clock time there.
// An empty zone is the calendar's own clock (UTC+8, 北京时间), as every
// case saved before zones were known.
struct TCastClock {
    std::string zone;
    TDateTime local{};        // the clock time in the zone, as entered
    bool second = false;      // the second of an ambiguous (repeated) clock time
    int offsetMinutes = 480;  // UTC offset that applied
    bool summer = false;      // summer time applied
    bool ambiguous = false;   // the clock time happened twice there

    bool operator==(const TCastClock&) const = default;
};

// How a case was cast: the settings that change a chart and the clock.
struct TCaseSettings {
    TCastSettings settings;  // leftpos is not kept and stays at its default
    TCastClock clock;
    bool hasClock = false;  // the text named a zone and its clock time
};

// "v1 idate=1 yj=1 gui=0 wang=0 tz=Asia/Shanghai local=1988-07-01T11:30",
// with " fold=2" for the second of a repeated clock time; at most 100
// bytes for every IANA name.
std::string FormatCaseSettings(const TCaseSettings& s);
// False for a text that is no such text (every case saved before: one
// blank), or that holds an unknown version or a value out of range; `out`
// is then left as it was.
bool ParseCaseSettings(std::string_view text, TCaseSettings& out);

// True when the settings differ in something a case keeps.
bool ChartSettingsDiffer(const TCastSettings& a, const TCastSettings& b);

}  // namespace qd
