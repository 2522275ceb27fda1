// SPDX-License-Identifier: GPL-3.0-or-later
// qdl cast --batch: many casts in one process, one request per line of
// standard input, all through one engine.
#pragma once

#include <memory>
#include <string>
#include <string_view>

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

// One qdl cast (cmd_cast.cpp): `args` read as the command's options, the
// request cast through `cast`, its output appended to `out`; messages go to
// standard error. Answers the exit status.
int CastWith(const Args& args, TCastEngine& cast, std::string& out);
// The request qdl cast makes of `args` (its options), as CastWith would
// cast it; answers kOk or the exit status of the refusal (the web page
// keeps a cast as a case through it).
int CastRequestOf(const Args& args, TCastRequest& request);
// A JSON string of UTF-8 text, quotes included (cmd_cast.cpp).
std::string JsonString(std::string_view s);

// Reads requests from standard input until its end: each line holds options
// of qdl cast (words split at blanks, '...' and "..." keep blanks), read
// after the command line's `args`, which hold --batch and the format. Each
// request's chart goes out as the text format followed by a line of one
// form feed, or as one line of JSON that begins with its line number;
// blank lines and lines beginning with # are passed over. Answers the
// highest exit status of the requests.
int RunCastBatch(const Args& args, bool json);

}  // namespace qd::cli
