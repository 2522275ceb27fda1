// SPDX-License-Identifier: GPL-3.0-or-later
// Look-up in the generated tables of fixed texts and place names: rows
// sorted by their Simplified form as unsigned bytes, which is how
// std::string_view compares.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace qd {

// The row whose `simplified` is `key`, or nullptr.
template <class TRow>
const TRow* FindBySimplified(const TRow* rows, std::size_t count, std::string_view key) {
    const TRow* end = rows + count;
    const TRow* it = std::lower_bound(
        rows, end, key, [](const TRow& e, std::string_view k) { return std::string_view(e.simplified) < k; });
    return it != end && std::string_view(it->simplified) == key ? it : nullptr;
}

}  // namespace qd
