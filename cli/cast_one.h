// SPDX-License-Identifier: GPL-3.0-or-later
// One qdl cast: its options read into a request and cast through an engine
// kept for the next cast. qdl cast, its batch and the web page use it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cli/cast_json.h"
#include "cli/command.h"
#include "engine/cast_state.h"
#include "engine/quadrellemp.h"

namespace qd::cli {

// The engine of an application folder with the settings its set.ini gave,
// made at the first cast and kept for the next ones.
struct TCastEngine {
    std::string home;
    std::unique_ptr<CQuadrellemp> engine;
    TCastSettings settings;
};

// One qdl cast: `args` read as the command's options, the request cast
// through `cast`, its output appended to `out`; messages go to standard
// error. Answers the exit status.
int CastWith(const Args& args, TCastEngine& cast, std::string& out);
// The request qdl cast makes of `args` (its options), as CastWith would
// cast it; answers kOk or the exit status of the refusal (the web page
// keeps a cast as a case through it).
int CastRequestOf(const Args& args, TCastRequest& request);

// How qdl cast was asked to run.
struct TCastMode {
    bool batch = false;       // --batch
    bool json = false;        // --format json
    bool textOrJson = false;  // the formats a batch writes
};
// Reads the options for the mode; the exit status when qdl cast ends here
// (its help printed, or options refused), else nothing.
std::optional<int> CastModeOf(const Args& args, TCastMode& mode);

}  // namespace qd::cli
