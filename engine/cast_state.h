// SPDX-License-Identifier: GPL-3.0-or-later
// Everything one cast decides, kept by the engine until the next cast.
//
// Holds:    the cast settings and the cast state that the chart, the
//   judgement section and the topic readings read (moments as UTC+8 clock
//   records, Julian days UT+8, cycle, branch and phase numbers of ganzhi.h).
// Source:   filled by CQuadrellemp::Cast (quadrellemp.h).
#pragma once

#include <cstdint>
#include <string>

#include "base/script.h"
#include "calendar/datetime.h"
#include "engine/cast.h"
#include "engine/cast_settings.h"
#include "engine/request.h"
#include "engine/strength.h"

namespace qd {

struct TCastState {
    TCastRequest request{};   // copy of the last request
    TPositions positions;     // 人元 stem, 贵神 cycle, 将神 cycle, 地分 branch
    uint8_t usePosition = 0;  // 0 人元, 1 贵神, 2 将神, 3 地分
    uint8_t prosperous = 0;   // phase number that is 旺
    uint8_t general = 0;      // month general, branch number
    TRederived rederived;     // 人元再遁, 神干再遁, 将干再遁
    TDateTime castMoment;     // civil moment after the time-basis correction
    TDateTime lunar;          // lunar year, month, day; hour and minute copied
    int16_t pillars[4] = {};  // year, month, day, hour cycle numbers
    TDateTime clockMoment;    // civil moment before the correction (Beijing time)
    double clockJd = 0;
    double zhongQiJd = 0;  // 中气 of the clock moment's solar month
    double jieJd = 0;      // the 节 that opened it
    double nextJieJd = 0;  // the next 节
    int16_t lunarMonthLength = 0;
    TPositionRecords records{};  // filled by the judgement section
    TCastSettings settings;
    // The clock the request's moment was given in (empty zone: UTC+8).
    TCastClock clock;
    // The script of the chart's fixed texts; a setting of the program, not
    // of set.ini nor of the request, which stays as the user entered it.
    TScript script = TScript::Simplified;
    // The request's place as the chart prints it, in the script (the
    // request keeps it as stored); empty: the chart converts it itself.
    std::string place;
};

}  // namespace qd
