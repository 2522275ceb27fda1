// SPDX-License-Identifier: GPL-3.0-or-later
// The IANA time zone of a place, and the name its people give their clock.
//
// Computes: the zone of a place (by the zone it names, else by its province:
//   香港, 澳门, 台湾省 their own, every other province Asia/Shanghai) and the
//   name of a zone's clock (北京时间, 香港时间, 澳门时间, 台北时间).
// Given:    a province name or a stored place text beginning with one, an
//   optional explicit zone; a zone name.
// Returned: an IANA zone name; the clock's name, empty for other zones.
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
