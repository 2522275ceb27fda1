// SPDX-License-Identifier: GPL-3.0-or-later
// The county or city that each shipped place of 台湾省 lies in, as people
// there write a place: 屏東縣恆春鎮, 臺北市內湖區, never 臺灣省… . Internal to
// base/: callers use PlaceText of base/place_names.h.
#pragma once

#include <cstddef>

namespace qd::place_name_tables {

// The province section these places are in.
extern const char* const kTaiwanProvince;

struct TTaiwanPlace {
    const char* place;   // as the places file names it (Simplified)
    const char* county;  // the county or city it lies in; empty for one itself
};
// Sorted by the bytes (unsigned) of `place`, each name once.
extern const TTaiwanPlace kTaiwanPlaces[];
extern const size_t kTaiwanPlaceCount;

}  // namespace qd::place_name_tables
