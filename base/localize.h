// SPDX-License-Identifier: GPL-3.0-or-later
// The program's fixed texts in the chosen script. The texts stay Simplified
// in the sources; tools/opencc/gen_texts.py writes their Taiwan and Hong
// Kong forms into a table (localize_table.cpp), so nothing is converted at
// run time. A caller passes each fixed text through Localized before it is
// shown, and a text assembled from pieces piece by piece; what the user
// typed (names, questions, places, categories, comments) passes unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "base/script.h"

namespace qd {

// A generated table of fixed texts that Taiwan or Hong Kong writes
// differently (tools/opencc/gen_texts.py): per text the hash of its
// Simplified form, sorted, and its two forms written against it. The core's
// table is behind Localized; a subsystem keeps one of its own for texts only
// it shows (the era names), so that a program without them carries none.
class CLocalizedTable {
public:
    CLocalizedTable(const uint64_t* hashes, const char* forms, size_t count);
    ~CLocalizedTable();
    CLocalizedTable(const CLocalizedTable&) = delete;
    CLocalizedTable& operator=(const CLocalizedTable&) = delete;

    // The form of `text` in `script`, or `text` itself when the table does
    // not hold it; as Localized below.
    std::string_view Find(std::string_view text, TScript script) const;
    const char* Find(const char* text, TScript script) const;

private:
    struct TRows;
    const uint64_t* hashes_;
    size_t count_;
    std::unique_ptr<TRows> rows_;
};

// The form of `text` in `script`: the table's entry when the text is one of
// the program's fixed texts that the script writes differently, otherwise
// `text` itself (Simplified, user input, numbers). The answer points into the
// table or into `text`, so it lives as long as both.
std::string_view Localized(std::string_view text, TScript script);
// The same for a zero-terminated text; the answer is zero-terminated too (a
// format string stays a format string).
const char* Localized(const char* text, TScript script);

}  // namespace qd
