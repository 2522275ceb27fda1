// SPDX-License-Identifier: GPL-3.0-or-later
// Text as a JSON string: the one escaping the chart's and the statistics'
// JSON share, so both read the same in any JSON parser.
#pragma once

#include <string>
#include <string_view>

namespace qd {

// A JSON string of UTF-8 text, quotes included: quote, backslash and the
// control characters escaped, everything else as it stands.
std::string JsonString(std::string_view s);

}  // namespace qd
