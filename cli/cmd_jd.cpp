// SPDX-License-Identifier: GPL-3.0-or-later

#include <cstdio>
#include <iostream>

#include "calendar/julian.h"
#include "cli/command.h"

namespace qd::cli {

int RunJd(const Args& args) {
    if (args.size() != 2) return BadInput("usage: qdl jd YYYY-MM-DD HH:MM");
    auto r = ParseDate(args[0]);
    if (!r) return BadInput("not a valid date: '" + args[0] + "'");
    if (!ParseTime(args[1], *r)) return BadInput("not a valid time: '" + args[1] + "'");
    char text[64];
    std::snprintf(text, sizeof text, "%.6f\n", JulianDayOfRecord(*r));
    std::cout << text;
    return kOk;
}

}  // namespace qd::cli
