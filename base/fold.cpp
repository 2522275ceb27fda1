// SPDX-License-Identifier: GPL-3.0-or-later

#include "base/fold.h"

#include <algorithm>
#include <bitset>

#include "base/encoding.h"
#include "base/fold_table.h"
#include "base/packed_table.h"

namespace qd {

namespace fold_tables {

const std::vector<TFoldPair>& FoldPairs() {
    static const std::vector<TFoldPair> pairs =
        packed::UnpackPairs<TFoldPair>(kFoldPairData, kFoldPairDataSize);
    return pairs;
}

}  // namespace fold_tables

namespace {

using fold_tables::FoldPairs;
using fold_tables::TFoldPair;

// Which code points of the BMP the table folds, one bit each (8 KiB): most
// characters of a search are Simplified and need no table search.
const std::bitset<0x10000>& FoldedInBmp() {
    static const std::bitset<0x10000> bits = [] {
        std::bitset<0x10000> b;
        for (const TFoldPair& p : FoldPairs())
            if (p.traditional < 0x10000) b.set(p.traditional);
        return b;
    }();
    return bits;
}

}  // namespace

char32_t FoldToSimplified(char32_t c) {
    // Everything the table folds lies at U+3400 or above.
    if (c < 0x3400) return c;
    if (c < 0x10000 && !FoldedInBmp()[c]) return c;
    const std::vector<TFoldPair>& pairs = FoldPairs();
    const auto end = pairs.end();
    const auto it = std::lower_bound(pairs.begin(), end, c,
                                     [](const TFoldPair& p, char32_t v) { return p.traditional < v; });
    return it != end && it->traditional == c ? it->simplified : c;
}

std::string FoldToSimplified(std::string_view utf8) {
    std::string out;
    FoldToSimplified(utf8, out);
    return out;
}

void FoldToSimplified(std::string_view utf8, std::string& out) {
    out.clear();
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        const size_t start = i;
        const uint32_t cp = NextCodePoint(utf8, i);
        const char32_t folded = FoldToSimplified(char32_t(cp));
        if (folded == cp) {
            // Unchanged, or not valid UTF-8: the original bytes.
            out.append(utf8.substr(start, i - start));
        } else {
            AppendUtf8(out, folded);
        }
    }
}

std::u32string TraditionalFormsOf(char32_t c) {
    std::u32string forms;
    for (const TFoldPair& p : FoldPairs())
        if (p.simplified == c && p.traditional != c) forms += p.traditional;
    return forms;
}

}  // namespace qd
