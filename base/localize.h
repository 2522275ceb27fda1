// SPDX-License-Identifier: GPL-3.0-or-later
// The program's fixed texts in the chosen script. The texts stay Simplified
// in the sources; tools/opencc/gen_texts.py writes their Taiwan and Hong
// Kong forms into a table (localize_table.cpp), so nothing is converted at
// run time. A caller passes each fixed text through Localized before it is
// shown, and a text assembled from pieces piece by piece; what the user
// typed (names, questions, places, categories, comments) passes unchanged.
#pragma once

#include <string_view>

#include "base/script.h"

namespace qd {

// The form of `text` in `script`: the table's entry when the text is one of
// the program's fixed texts that the script writes differently, otherwise
// `text` itself (Simplified, user input, numbers). The answer points into the
// table or into `text`, so it lives as long as both.
std::string_view Localized(std::string_view text, TScript script);
// The same for a zero-terminated text; the answer is zero-terminated too (a
// format string stays a format string).
const char* Localized(const char* text, TScript script);

}  // namespace qd
