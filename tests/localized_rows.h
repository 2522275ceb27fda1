// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of the generated tables of fixed texts with their three forms,
// from the fixture tests/fixtures/localized_texts.txt (tools/opencc/
// gen_texts.py --fixture): the tables themselves keep no Simplified form.
#pragma once

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace qd::test {

struct TLocalizedRow {
    std::string simplified, taiwan, hongKong;
};

// The rows of the table `table` ("core" or "eras"); empty when the fixture
// is missing, which the callers assert against.
inline std::vector<TLocalizedRow> LocalizedRows(std::string_view table) {
    const auto unescaped = [](std::string_view field) {
        std::string out;
        for (size_t i = 0; i < field.size(); ++i) {
            if (field[i] != '\\' || i + 1 == field.size()) {
                out += field[i];
                continue;
            }
            const char c = field[++i];
            out += c == 't' ? '\t' : c == 'r' ? '\r' : c == 'n' ? '\n' : c;
        }
        return out;
    };
    std::vector<TLocalizedRow> rows;
    std::ifstream in(std::string(QD_FIXTURES) + "/localized_texts.txt", std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string_view> fields;
        for (size_t from = 0;;) {
            const size_t tab = line.find('\t', from);
            fields.push_back(std::string_view(line).substr(from, tab - from));
            if (tab == std::string::npos) break;
            from = tab + 1;
        }
        if (line.empty() || line[0] == '#' || fields.size() != 4 || fields[0] != table) continue;
        rows.push_back({unescaped(fields[1]), unescaped(fields[2]), unescaped(fields[3])});
    }
    return rows;
}

}  // namespace qd::test
