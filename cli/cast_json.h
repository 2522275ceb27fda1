// SPDX-License-Identifier: GPL-3.0-or-later
// A cast as qdl cast --format json prints it.
#pragma once

#include <string>
#include <string_view>

#include "base/json_text.h"
#include "engine/quadrellemp.h"

namespace qd::cli {

using qd::JsonString;

// The cast `engine` holds: `resultText` the view's plain text, `topicText`
// the reading of `topic` (none for -1).
std::string JsonResult(const CQuadrellemp& engine, const std::string& resultText,
                       const std::string& topicText, int topic);

}  // namespace qd::cli
