// SPDX-License-Identifier: GPL-3.0-or-later

#include "calendar/place_zone.h"

namespace qd {

namespace {

struct TZoneOfProvince {
    const char* province;  // as kProvinces names it
    const char* zone;
    const char* clockName;
};

// The provinces whose clock is not Beijing's; Asia/Shanghai names Beijing
// time for the others.
constexpr TZoneOfProvince kZones[] = {
    {"香港", "Asia/Hong_Kong", "香港时间"},
    {"澳门", "Asia/Macau", "澳门时间"},
    {"台湾省", "Asia/Taipei", "台北时间"},
};

}  // namespace

std::string PlaceZone(std::string_view place, std::string_view explicitZone) {
    if (!explicitZone.empty()) return std::string(explicitZone);
    for (const TZoneOfProvince& z : kZones)
        if (place.substr(0, std::string_view(z.province).size()) == z.province) return z.zone;
    return kCalendarZone;
}

std::string_view ZoneClockName(std::string_view zone) {
    if (zone == kCalendarZone) return "北京时间";
    for (const TZoneOfProvince& z : kZones)
        if (zone == z.zone) return z.clockName;
    return {};
}

}  // namespace qd
