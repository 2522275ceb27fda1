// SPDX-License-Identifier: GPL-3.0-or-later
// qdl cast --batch: many casts in one process, one request per line of
// standard input, all through one engine.
#pragma once

#include "cli/cast_one.h"
#include "cli/command.h"

namespace qd::cli {

// Reads requests from standard input until its end: each line holds options
// of qdl cast (words split at blanks, '...' and "..." keep blanks), read
// after the command line's `args`, which hold --batch and the format. Each
// request's chart goes out as the text format followed by a line of one
// form feed, or as one line of JSON that begins with its line number;
// blank lines and lines beginning with # are passed over. Answers the
// highest exit status of the requests.
int RunCastBatch(const Args& args, bool json);

}  // namespace qd::cli
