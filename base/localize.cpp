// SPDX-License-Identifier: GPL-3.0-or-later

#include "base/localize.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/localize_table.h"
#include "base/packed_table.h"

namespace qd {

namespace {

using localize_tables::kLocalizedTextCount;
using localize_tables::kLocalizedTextForms;
using localize_tables::kLocalizedTextHashes;

// A row's two forms as the table writes them, and as they read once made
// from the Simplified text that first looked the row up (a form the same as
// the one before it stays empty and answers that one).
struct TRow {
    std::string_view taiwanWritten, hongKongWritten;
    std::once_flag made;
    bool fits = false;
    std::string taiwan, hongKong;
};

std::vector<TRow>& Rows() {
    static std::vector<TRow> rows = [] {
        std::vector<TRow> out(kLocalizedTextCount);
        const char* at = kLocalizedTextForms;
        for (TRow& row : out) {
            row.taiwanWritten = at;
            at += row.taiwanWritten.size() + 1;
        }
        for (TRow& row : out) {
            row.hongKongWritten = at;
            at += row.hongKongWritten.size() + 1;
        }
        return out;
    }();
    return rows;
}

// The row of `text` with its forms made, or null for a text the table does
// not hold (one every script writes alike, or the user's).
const TRow* Find(std::string_view text) {
    const uint64_t* end = kLocalizedTextHashes + kLocalizedTextCount;
    const uint64_t* at = std::lower_bound(kLocalizedTextHashes, end, packed::TextHash(text));
    if (at == end || *at != packed::TextHash(text)) return nullptr;
    TRow& row = Rows()[size_t(at - kLocalizedTextHashes)];
    std::call_once(row.made, [&] {
        // A text of another count of characters than the row's is no fixed
        // text that happens to share its hash; the generator made sure no
        // two fixed texts share one.
        row.fits = row.taiwanWritten.empty() || packed::AppendAgainst(row.taiwan, text, row.taiwanWritten);
        const std::string_view taiwan = row.taiwanWritten.empty() ? text : std::string_view(row.taiwan);
        if (row.fits && !row.hongKongWritten.empty())
            row.fits = packed::AppendAgainst(row.hongKong, taiwan, row.hongKongWritten);
    });
    return row.fits ? &row : nullptr;
}

// The form of `text` in a Traditional script, from its row.
std::string_view FormOf(const TRow& row, std::string_view text, TScript script) {
    const std::string_view taiwan = row.taiwanWritten.empty() ? text : std::string_view(row.taiwan);
    if (script == TScript::Taiwan || row.hongKongWritten.empty()) return taiwan;
    return row.hongKong;
}

}  // namespace

std::string_view Localized(std::string_view text, TScript script) {
    if (script == TScript::Simplified) return text;
    const TRow* row = Find(text);
    return row ? FormOf(*row, text, script) : text;
}

const char* Localized(const char* text, TScript script) {
    if (script == TScript::Simplified || text == nullptr) return text;
    const std::string_view whole(text);
    const TRow* row = Find(whole);
    // Every form the row makes is a std::string, zero-terminated; one the
    // same as the text is the text itself.
    return row ? FormOf(*row, whole, script).data() : text;
}

}  // namespace qd
