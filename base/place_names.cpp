// SPDX-License-Identifier: GPL-3.0-or-later

#include "base/place_names.h"

#include <string>
#include <vector>

#include "base/localize.h"
#include "base/place_names_table.h"
#include "base/place_names_taiwan.h"
#include "base/sorted_table.h"

namespace qd {

namespace {

using place_name_tables::kTaiwanPlaceCount;
using place_name_tables::kTaiwanPlaces;
using place_name_tables::kTaiwanProvince;
using place_name_tables::PlaceNames;
using place_name_tables::TPlaceNameForms;
using place_name_tables::TTaiwanPlace;

const TPlaceNameForms* Find(std::string_view name) {
    const std::vector<TPlaceNameForms>& rows = PlaceNames();
    return FindBySimplified(rows.data(), rows.size(), name);
}

std::string_view FormOf(const TPlaceNameForms& e, TScript script) {
    switch (script) {
        case TScript::Taiwan: return e.taiwan;
        case TScript::HongKong: return e.hongKong;
        case TScript::Simplified: break;
    }
    return e.simplified;
}

const TTaiwanPlace* TaiwanPlace(std::string_view place) {
    for (size_t i = 0; i < kTaiwanPlaceCount; ++i)
        if (place == kTaiwanPlaces[i].place) return &kTaiwanPlaces[i];
    return nullptr;
}

}  // namespace

std::string_view PlaceName(std::string_view name, TScript script) {
    const TPlaceNameForms* e = script == TScript::Simplified ? nullptr : Find(name);
    return e ? FormOf(*e, script) : name;
}

bool IsShippedPlaceName(std::string_view name) { return Find(name) != nullptr; }

std::string PlaceText(std::string_view place, TScript script) {
    if (script == TScript::Simplified) return std::string(place);
    // 未知地 is the window's entry for no place, one of the fixed texts.
    const std::string_view fixed = Localized(place, script);
    if (fixed.data() != place.data()) return std::string(fixed);
    for (const TPlaceNameForms& p : PlaceNames()) {
        const std::string_view province = p.simplified;
        if (!p.province || place.substr(0, province.size()) != province) continue;
        if (province == kTaiwanProvince)
            if (const TTaiwanPlace* t = TaiwanPlace(place.substr(province.size())))
                return std::string(PlaceName(t->county, script)) + std::string(PlaceName(t->place, script));
        return std::string(FormOf(p, script)) + std::string(PlaceName(place.substr(province.size()), script));
    }
    return std::string(place);
}

}  // namespace qd
