// SPDX-License-Identifier: GPL-3.0-or-later
// Prints every zone's UTC offset and summer-time flag from 1850 to 2037, one
// line per change, for tests/tools/check_zone_rules.sh to compare the text
// database the Windows program and the page carry with the zone files the
// Linux build reads. Spans that differ only in abbreviation are joined.
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include <date/tz.h>

int main() {
    const auto& db = date::get_tzdb();
    std::vector<std::string> names;
    for (const auto& zone : db.zones) names.push_back(zone.name());
#if !USE_OS_TZDB
    for (const auto& link : db.links) names.push_back(link.name());
#endif
    std::sort(names.begin(), names.end());
    // Neither a place's zone: the text database's placeholder, the zone
    // files' alias of the machine's own zone.
    std::erase_if(names, [](const std::string& n) { return n == "Factory" || n == "localtime"; });

    const date::sys_seconds start = date::sys_days{date::year{1850} / 1 / 1};
    // The zone files read here stop extending their rules at 2037.
    const date::sys_seconds end = date::sys_days{date::year{2037} / 1 / 1};
    for (const auto& name : names) {
        const date::time_zone* zone = nullptr;
        try {
            zone = date::locate_zone(name);
        } catch (const std::exception&) {
            std::cout << name << " missing\n";
            continue;
        }
        std::cout << name << '\n';
        long long lastOffset = -1;
        int lastSummer = -1;
        for (auto t = start; t < end;) {
            const auto info = zone->get_info(t);
            const int summer = info.save != std::chrono::minutes{0};
            if (info.offset.count() != lastOffset || summer != lastSummer)
                std::cout << ' ' << info.begin.time_since_epoch().count() << ' ' << info.offset.count() << ' '
                          << summer << '\n';
            lastOffset = info.offset.count();
            lastSummer = summer;
            if (info.end <= t) break;
            t = info.end;
        }
    }
    return 0;
}
