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
#include <unordered_set>
#include <vector>

#include "base/inifile.h"
#include "base/os.h"
#include "base/packed_table.h"
#include "base/place_names_table.h"
#include "calendar/places.h"
#include "web/place_tables.h"

namespace qd::place_name_tables {

namespace {

// The names of the places file in the generator's order
// (tools/opencc/gen_places.py name_forms): the sections, which are the
// provinces, then the keys of every section in file order, each once.
std::vector<std::string> FileNames(const CIniFile& file, size_t& provinces) {
    std::vector<std::string> names = file.Sections();
    provinces = names.size();
    std::unordered_set<std::string> seen(names.begin(), names.end());
    for (size_t s = 0; s < provinces; ++s)
        for (std::string& key : file.Keys(names[s]))
            if (!key.empty() && seen.insert(key).second) names.push_back(std::move(key));
    return names;
}

bool MadeFrom(const std::vector<std::string>& names) {
    if (names.size() != kWebPlaceNameCount) return false;
    std::string joined;
    for (const std::string& n : names) joined.append(n).push_back('\0');
    return packed::Fnv1a64(joined) == kWebPlaceNameHash;
}

}  // namespace

const std::vector<TPlaceNameForms>& PlaceNames() {
    // The forms, each ended by a NUL; the rows look into it.
    static std::string text;
    static const std::vector<TPlaceNameForms> rows = [] {
        std::vector<TPlaceNameForms> out;
        const CIniFile file(os::ShippedDataFolder() + kPlacesFile);
        size_t provinces = 0;
        const std::vector<std::string> names = FileNames(file, provinces);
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
