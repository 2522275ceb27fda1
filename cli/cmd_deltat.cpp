// SPDX-License-Identifier: GPL-3.0-or-later

#include <cstdio>
#include <iostream>

#include "calendar/ephemeris.h"
#include "cli/command.h"

namespace qd::cli {

namespace {
const char* SourceName(eph::DeltaTSource s) {
    switch (s) {
        case eph::DeltaTSource::Reconstructed: return "reconstructed";
        case eph::DeltaTSource::Measured: return "measured";
        case eph::DeltaTSource::Extrapolated: return "extrapolated";
    }
    return "";
}
}  // namespace

int RunDeltaT(const Args& args) {
    if (args.size() != 1) return BadInput("usage: qdl deltat YEAR");
    auto year = ParseDouble(args[0]);
    if (!year || *year < -4712 || *year > 10000) return BadInput("not a year: '" + args[0] + "'");
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", eph::DeltaT(*year));
    std::cout << args[0] << ' ' << seconds << " s " << SourceName(eph::DeltaTSourceOf(*year)) << '\n';
    return kOk;
}

}  // namespace qd::cli
