// SPDX-License-Identifier: GPL-3.0-or-later
// The web module's rows of the shipped place names, in place of base/'s
// (base/place_names_rows.cpp and its table, which the linker then leaves
// out: web/CMakeLists.txt). The module carries the shipped places file, so
// the Simplified forms come from there and only the Taiwan and Hong Kong
// forms from web/place_tables.cpp. The forms are used only with the file
// they were made from: with any other (a name more, one renamed) there are
// no rows, and every name is shown as the file has it rather than with
// another name's forms.
#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/encoding.h"
#include "base/os.h"
#include "base/packed_table.h"
#include "base/place_names_table.h"
#include "base/safe_file.h"
#include "calendar/places.h"
#include "web/place_tables.h"

namespace qd::place_name_tables {

namespace {

std::string_view Trimmed(std::string_view s) {
    const size_t begin = s.find_first_not_of(" \t\r");
    if (begin == std::string_view::npos) return {};
    return s.substr(begin, s.find_last_not_of(" \t\r") + 1 - begin);
}

// The names of the places file read as the generator reads them
// (tools/opencc/gen_places.py shipped_names, name_forms): the sections,
// which are the provinces, then every key not listed yet, in file order.
std::vector<std::string> FileNames(const std::string& path, size_t& provinces) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) return {};
    const std::string text = GbkToUtf8(bytes);
    std::vector<std::string> names;
    std::vector<std::string_view> keys;
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = Trimmed(std::string_view(text).substr(at, end - at));
        at = end + 1;
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']')
            names.emplace_back(line.substr(1, line.size() - 2));
        else if (const size_t equals = line.find('='); equals != std::string_view::npos)
            if (const std::string_view key = Trimmed(line.substr(0, equals)); !key.empty())
                keys.push_back(key);
    }
    provinces = names.size();
    std::unordered_set<std::string> seen(names.begin(), names.end());
    for (const std::string_view key : keys)
        if (seen.emplace(key).second) names.emplace_back(key);
    return names;
}

bool MadeFrom(const std::vector<std::string>& names) {
    if (names.size() != kWebPlaceNameCount) return false;
    std::string joined;
    for (const std::string& n : names) joined.append(n).push_back('\0');
    return packed::TextHash(joined) == kWebPlaceNameHash;
}

}  // namespace

const std::vector<TPlaceNameForms>& PlaceNames() {
    // The forms, each ended by a NUL; the rows look into it.
    static std::string text;
    static const std::vector<TPlaceNameForms> rows = [] {
        std::vector<TPlaceNameForms> out;
        size_t provinces = 0;
        const std::vector<std::string> names = FileNames(os::ShippedDataFolder() + kPlacesFile, provinces);
        if (!MadeFrom(names)) return out;
        const std::vector<packed::TFormOffsets> offsets =
            packed::UnpackTraditionalForms(kWebPlaceNameForms, names, text);
        const auto form = [](uint32_t at) { return std::string_view(text.c_str() + at); };
        out.reserve(offsets.size());
        for (size_t i = 0; i < offsets.size(); ++i)
            out.push_back({form(offsets[i][0]), form(offsets[i][1]), form(offsets[i][2]), i < provinces});
        // Looked up by the Simplified form (FindBySimplified).
        std::sort(out.begin(), out.end(), [](const TPlaceNameForms& a, const TPlaceNameForms& b) {
            return a.simplified < b.simplified;
        });
        return out;
    }();
    return rows;
}

}  // namespace qd::place_name_tables
