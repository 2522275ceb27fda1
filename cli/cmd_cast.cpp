// SPDX-License-Identifier: GPL-3.0-or-later
// qdl cast: one cast (cast_one.cpp) or, with --batch, one a line of
// standard input (cast_batch.cpp).
#include <iostream>
#include <string>

#include "cli/cast_batch.h"
#include "cli/cast_one.h"
#include "cli/command.h"

namespace qd::cli {

int RunCast(const Args& args) {
    TCastMode mode;
    if (const std::optional<int> exit = CastModeOf(args, mode)) return *exit;
    if (mode.batch) {
        if (!mode.textOrJson) return BadInput("--batch writes the text or json format");
        return RunCastBatch(args, mode.json);
    }
    TCastEngine cast;
    std::string out;
    const int status = CastWith(args, cast, out);
    std::cout << out;
    return status;
}

}  // namespace qd::cli
