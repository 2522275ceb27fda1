// SPDX-License-Identifier: GPL-3.0-or-later
// The characters a script never writes, from the fixture
// tests/fixtures/simplified_only.txt (tools/opencc/gen_fold.py): for the
// scans of charts and output in Traditional (and in Simplified) script.
#pragma once

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "base/encoding.h"

namespace qd::test {

// "tw", "hk" or "simplified" → its characters; empty when the fixture is
// missing, which the callers assert against.
inline const std::set<uint32_t>& ForbiddenIn(const std::string& script) {
    static const auto sets = [] {
        std::map<std::string, std::set<uint32_t>> m;
        std::ifstream in(std::string(QD_FIXTURES) + "/simplified_only.txt");
        std::string line;
        while (std::getline(in, line)) {
            const size_t tab = line.find('\t');
            if (line.empty() || line[0] == '#' || tab == std::string::npos) continue;
            std::set<uint32_t>& chars = m[line.substr(0, tab)];
            for (size_t i = tab + 1; i < line.size();) chars.insert(NextCodePoint(line, i));
        }
        return m;
    }();
    static const std::set<uint32_t> none;
    const auto it = sets.find(script);
    return it == sets.end() ? none : it->second;
}

// The characters of `text` that `script` never writes, in order, or "".
inline std::string Strays(std::string_view text, const std::string& script) {
    const std::set<uint32_t>& set = ForbiddenIn(script);
    std::string found;
    for (size_t i = 0; i < text.size();) {
        const uint32_t c = NextCodePoint(text, i);
        if (set.count(c)) AppendUtf8(found, c);
    }
    return found;
}

}  // namespace qd::test
