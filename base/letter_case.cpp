// SPDX-License-Identifier: GPL-3.0-or-later

#include "base/letter_case.h"

#include <algorithm>
#include <vector>

#include "base/encoding.h"
#include "base/letter_case_table.h"

namespace qd {

namespace {

using letter_case_tables::kCasePairCount;
using letter_case_tables::kCasePairs;
using letter_case_tables::TCasePair;

// Every code point another folds to, sorted.
const std::vector<char32_t>& FoldTargets() {
    static const std::vector<char32_t> targets = [] {
        std::vector<char32_t> t;
        for (size_t i = 0; i < kCasePairCount; ++i) t.push_back(kCasePairs[i].folded);
        std::sort(t.begin(), t.end());
        t.erase(std::unique(t.begin(), t.end()), t.end());
        return t;
    }();
    return targets;
}

}  // namespace

char32_t FoldLetterCase(char32_t c) {
    if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
    const TCasePair* end = kCasePairs + kCasePairCount;
    const TCasePair* it =
        std::lower_bound(kCasePairs, end, c, [](const TCasePair& p, char32_t v) { return p.from < v; });
    return it != end && it->from == c ? it->folded : c;
}

std::string FoldLetterCase(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        const unsigned char b = static_cast<unsigned char>(utf8[i]);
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
    if (FoldLetterCase(c) != c) return true;
    const std::vector<char32_t>& t = FoldTargets();
    return std::binary_search(t.begin(), t.end(), c);
}

}  // namespace qd
