// SPDX-License-Identifier: GPL-3.0-or-later
// The IANA time zone of a place, and the name its people give their clock.
#pragma once

#include <string>
#include <string_view>

namespace qd {

constexpr const char* kCalendarZone = "Asia/Shanghai";

// The zone of a place: the zone the place names itself when it names one,
// else by its province (香港 Asia/Hong_Kong, 澳门 Asia/Macau, 台湾省
// Asia/Taipei, every other province, 未知地 and a place of no known
// province Asia/Shanghai). `place` is a province name of kProvinces or a
// stored place text that begins with one ("北京市东城区").
std::string PlaceZone(std::string_view place, std::string_view explicitZone = {});

// How the chart names the clock of a zone: "北京时间", "香港时间",
// "澳门时间", "台北时间"; empty for any other zone (the chart then gives
// its UTC offset).
std::string_view ZoneClockName(std::string_view zone);

}  // namespace qd
