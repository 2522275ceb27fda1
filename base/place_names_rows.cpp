// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of the shipped place names, from base/place_names_table.cpp.
// A file of its own: the web module links its own PlaceNames
// (web/place_names_web.cpp), which takes the Simplified forms from the
// places file it carries, and the linker then leaves this file and the
// table out.
#include <string>
#include <vector>

#include "base/packed_table.h"
#include "base/place_names_table.h"

namespace qd::place_name_tables {

const std::vector<TPlaceNameForms>& PlaceNames() {
    // The forms, each ended by a NUL; the rows look into it.
    static std::string text;
    static const std::vector<TPlaceNameForms> rows = [] {
        const std::vector<packed::TFormOffsets> offsets =
            packed::UnpackForms(kPlaceNameForms, kPlaceNameCount, text);
        const auto form = [](uint32_t at) { return std::string_view(text.c_str() + at); };
        std::vector<TPlaceNameForms> out;
        out.reserve(offsets.size());
        for (size_t i = 0; i < offsets.size(); ++i)
            out.push_back(
                {form(offsets[i][0]), form(offsets[i][1]), form(offsets[i][2]), kPlaceNameKinds[i] == 'P'});
        return out;
    }();
    return rows;
}

}  // namespace qd::place_name_tables
