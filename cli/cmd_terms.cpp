// SPDX-License-Identifier: GPL-3.0-or-later

#include <cstdio>
#include <iostream>

#include "calendar/julian.h"
#include "calendar/yidate.h"
#include "cli/command.h"

namespace qd::cli {

int RunTerms(const Args& args) {
    const bool seconds = args.size() == 2 && args[1] == "--seconds";
    if (args.size() != 1 && !seconds) return BadInput("usage: qdl terms YEAR [--seconds]");
    auto year = ParseInt(args[0], -4712, 9999);
    if (!year) return BadInput("not a year: '" + args[0] + "'");
    MYiDateEx cal;
    for (const TSolarTermEntry& e : cal.SolarTermsOfYear(static_cast<int>(*year))) {
        if (!seconds) {
            std::cout << e.index << ' ' << Fixed(kSolarTermNames[e.index]) << ' ' << FormatDateTime(e.when)
                      << '\n';
            continue;
        }
        // To the second in civil time, and in TT, where it can be checked
        // against any ephemeris without our Delta T.
        const TMoment m = NearestSecond(e.jd);
        char when[64];
        std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d:%02d %.9f", m.year, m.month, m.day, m.hour,
                      m.minute, m.second, e.ttJd);
        std::cout << e.index << ' ' << Fixed(kSolarTermNames[e.index]) << ' ' << when << '\n';
    }
    return kOk;
}

}  // namespace qd::cli
