// SPDX-License-Identifier: GPL-3.0-or-later
// Prints every zone's UTC offset and summer-time flag from 1850 to 2037, one
// line per change, for tests/tools/check_zone_rules.sh to compare the text
// database the Windows program and the page carry with the zone files the
// Linux build reads. Spans that differ only in abbreviation are joined.
// Built with QD_DUMP_BY_ZONE, it reads the text database as the page does:
// date/tz is handed one zone after another with only its own lines
// (calendar/zone_rules_text.h), read again as each joins.
//   zone_rules_dump                      (QD_DUMP_BY_ZONE: TZDATA WORKDIR)
#include <algorithm>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <date/tz.h>

#if QD_DUMP_BY_ZONE
#include "calendar/zone_rules_text.h"

namespace {

std::string gFolder;
std::unique_ptr<qd::CZoneRulesText> gText;
qd::CZoneRulesText::TTaken gTaken;
std::string gLines;

// Hands `name` to date/tz with the zones before it, as the page does.
void Use(const std::string& name) {
    if (!gText->AddLinesOf(name, gTaken, gLines)) return;
    std::ofstream(gFolder + "/africa", std::ios::binary | std::ios::trunc) << gLines;
    std::ofstream(gFolder + "/version", std::ios::binary | std::ios::trunc) << "split\n";
    static bool read = false;
    if (!read) {
        date::set_install(gFolder);
        date::get_tzdb();
        read = true;
    } else {
        date::reload_tzdb();
    }
}

}  // namespace
#endif

int main([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
#if QD_DUMP_BY_ZONE
    if (argc != 3) return 2;
    std::stringstream whole;
    whole << std::ifstream(std::string(argv[1]) + "/africa").rdbuf();
    gText = std::make_unique<qd::CZoneRulesText>(whole.str());
    gFolder = argv[2];
    std::vector<std::string> names = gText->Names();
#else
    const auto& db = date::get_tzdb();
    std::vector<std::string> names;
    for (const auto& zone : db.zones) names.push_back(zone.name());
#if !USE_OS_TZDB
    for (const auto& link : db.links) names.push_back(link.name());
#endif
    std::sort(names.begin(), names.end());
#endif
    // Neither a place's zone: the text database's placeholder, the zone
    // files' alias of the machine's own zone.
    std::erase_if(names, [](const std::string& n) { return n == "Factory" || n == "localtime"; });

    const date::sys_seconds start = date::sys_days{date::year{1850} / 1 / 1};
    // The zone files read here stop extending their rules at 2037.
    const date::sys_seconds end = date::sys_days{date::year{2037} / 1 / 1};
    for (const auto& name : names) {
        const date::time_zone* zone = nullptr;
        try {
#if QD_DUMP_BY_ZONE
            Use(name);
#endif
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
