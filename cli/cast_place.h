// SPDX-License-Identifier: GPL-3.0-or-later
// The place qdl cast --place names: its coordinates and zone, from the
// places file of the application folder or the shipped cities abroad.
#pragma once

#include <memory>
#include <string>

namespace qd {
class CAbroadPlaces;
}

namespace qd::cli {

struct TNamedPlace {
    double longitude = 0, latitude = 0;
    std::string zone;  // the place's IANA zone, or its province's; empty for none
    // The table of cities abroad when the name was looked up there (also
    // when it was not found there).
    std::shared_ptr<const CAbroadPlaces> abroad;
};

// The place of that exact name that the place search offers first, as
// choosing it in the window would; the form a case keeps and a chart prints,
// its province or country run together with it (福建省晋江市, 加拿大温哥华),
// names the place of that section. False for a name no place has.
// The places file (with its index, made only for a name in Latin letters,
// which may be initials) and the table abroad (read only for a name China's
// places do not have) are kept for the next lookup of the process while
// neither file changes: the page and qdl cast --batch cast many charts in
// one process.
bool FindNamedPlace(const std::string& home, const std::string& name, TNamedPlace& out);

// Whether the last FindNamedPlace of the process needed the table abroad
// and the application folder had none. The page casts before its table
// has arrived, and again once it is there only when this says so.
bool NamedPlaceLackedAbroad();

}  // namespace qd::cli
