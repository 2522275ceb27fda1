// SPDX-License-Identifier: GPL-3.0-or-later

#include <cstdio>
#include <iostream>

#include "calendar/julian.h"
#include "cli/command.h"

namespace qd::cli {

int RunDayCycle(const Args& args) {
    if (args.size() != 1) return BadInput("usage: qdl daycycle YYYY-MM-DD");
    auto r = ParseDate(args[0]);
    if (!r) return BadInput("not a valid date: '" + args[0] + "'");
    const int cycle = DayCycle(*r);
    std::cout << cycle << ' ' << FixedCycleName(cycle) << '\n';
    return kOk;
}

}  // namespace qd::cli
