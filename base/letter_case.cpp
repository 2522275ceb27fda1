// SPDX-License-Identifier: GPL-3.0-or-later

#include "base/letter_case.h"

#include <algorithm>
#include <vector>

#include "base/encoding.h"
#include "base/letter_case_table.h"
#include "base/packed_table.h"

namespace qd {

namespace letter_case_tables {

// Unpacked on the first call only and kept for the program's life; FoldLetterCase's lower_bound
// needs these pairs sorted by `from`.
const std::vector<TCasePair>& CasePairs() {
    static const std::vector<TCasePair> pairs =
        packed::UnpackPairs<TCasePair>(kCasePairData, kCasePairDataSize);
    return pairs;
}

}  // namespace letter_case_tables

namespace {

using letter_case_tables::CasePairs;
using letter_case_tables::TCasePair;

// Every code point another folds to, sorted.
const std::vector<char32_t>& FoldTargets() {
    // Several code points can fold to one target, so the list is sorted and deduplicated once,
    // which lets HasLetterCase binary-search it.
    static const std::vector<char32_t> targets = [] {
        std::vector<char32_t> t;
        for (const TCasePair& p : CasePairs()) t.push_back(p.folded);
        std::sort(t.begin(), t.end());
        t.erase(std::unique(t.begin(), t.end()), t.end());
        return t;
    }();
    return targets;
}

}  // namespace

char32_t FoldLetterCase(char32_t c) {
    // ASCII skips the table: 'A' (0x41) plus 32 gives 'a' (0x61).
    if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
    const std::vector<TCasePair>& pairs = CasePairs();
    const auto end = pairs.end();
    const auto it =
        std::lower_bound(pairs.begin(), end, c, [](const TCasePair& p, char32_t v) { return p.from < v; });
    return it != end && it->from == c ? it->folded : c;
}

std::string FoldLetterCase(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        const unsigned char b = static_cast<unsigned char>(utf8[i]);
        // ASCII bytes are folded in place without decoding, one byte per character.
        if (b < 0x80) {
            out += b >= 'A' && b <= 'Z' ? static_cast<char>(b + 32) : static_cast<char>(b);
            ++i;
            continue;
        }
        const size_t start = i;
        const uint32_t cp = NextCodePoint(utf8, i);
        const char32_t folded = FoldLetterCase(char32_t(cp));
        if (folded == cp)
            out.append(utf8.substr(start, i - start));  // unchanged, or not valid UTF-8
        else
            AppendUtf8(out, folded);
    }
    return out;
}

bool HasLetterCase(char32_t c) {
    // A letter that already is folded maps to itself, so only the list of fold targets shows that
    // it has a case.
    if (FoldLetterCase(c) != c) return true;
    const std::vector<char32_t>& t = FoldTargets();
    return std::binary_search(t.begin(), t.end(), c);
}

}  // namespace qd
