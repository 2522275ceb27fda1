// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cast_place.h"

#include <map>
#include <optional>
#include <string_view>

#include "base/fold.h"
#include "base/inifile.h"
#include "base/os.h"
#include "base/safe_file.h"
#include "calendar/place_zone.h"
#include "calendar/places.h"
#include "calendar/places_abroad.h"
#include "calendar/places_search.h"

namespace qd::cli {

namespace {

// The bytes of the places file as read, to tell whether it changed; a
// file that cannot be read so (a link) counts as changed every time.
std::optional<std::string> Contents(const std::string& path) {
    std::string data;
    if (!os::ReadRegularFile(path, data, size_t{64} << 20)) return std::nullopt;
    return data;
}

// The size of a file, -1 for a missing one.
long long SizeOf(const std::string& path) {
    os::TEntryKind kind;
    long long size = -1;
    return os::StatEntry(path, kind, size) ? size : -1;
}

// The places of one application folder. Reading the places file costs
// milliseconds, indexing it for the search tens of them (several times that
// in the page's first cast), the table abroad more: a process that casts
// many charts reads them once, and again only when a file changed (the user
// added a place of their own). The first name is looked up in the file
// itself, the first chart of a page needing no index; the index is made
// for the next name, or for one in Latin letters, which may be initials.
struct TPlaceCache {
    std::string placesPath;
    std::optional<std::string> placesData;
    std::unique_ptr<CIniFile> file;
    std::unique_ptr<CPlaceIndex> china;
    // What China's places gave each name (nullopt: none), as the page asks
    // again for the chart it shows (JSON, then the view, then an image).
    std::map<std::string, std::optional<TNamedPlace>> inChina;
    // Made at the first name China's places do not have; the table is the
    // program's own (never the user's), replaced only whole.
    std::string abroadPath;
    long long abroadSize = -1;
    std::shared_ptr<const CAbroadPlaces> abroad;
    // The names found abroad, as a page casting one chart again asks for
    // them: a scan of the table costs milliseconds there.
    std::map<std::string, TNamedPlace> foundAbroad;
    // Whether the last lookup needed the table abroad and found no file.
    bool lackedAbroad = false;
};

TPlaceCache& Cache() {
    static TPlaceCache cache;
    return cache;
}

// The places file, read again where it changed.
const CIniFile& ChinaFile(const std::string& home) {
    TPlaceCache& c = Cache();
    const std::string path = WithSlash(home) + kPlacesFile;
    std::optional<std::string> data = Contents(path);
    if (!c.file || path != c.placesPath || !data || data != c.placesData) {
        c = TPlaceCache{};
        c.placesPath = path;
        c.placesData = std::move(data);
        c.file = std::make_unique<CIniFile>(path);
    }
    return *c.file;
}

// The index of the file ChinaFile read last.
const CPlaceIndex& ChinaIndex() {
    TPlaceCache& c = Cache();
    if (!c.china) c.china = std::make_unique<CPlaceIndex>(*c.file);
    return *c.china;
}

// The table abroad, after ChinaFile; null where the folder has none.
// Its names are scanned, not indexed: a cast names its place in full.
const CAbroadPlaces* Abroad(const std::string& home) {
    TPlaceCache& c = Cache();
    const std::string path = WithSlash(home) + kAbroadFile;
    const long long size = SizeOf(path);
    if (size < 0) return nullptr;
    if (!c.abroad || path != c.abroadPath || size != c.abroadSize) {
        c.abroadPath = path;
        c.abroadSize = size;
        c.abroad = std::make_shared<const CAbroadPlaces>(path);
        c.foundAbroad.clear();
    }
    return c.abroad.get();
}

// A place found exactly by `find(name, section, hit)`, or after a section
// name at the start of `name` (in either script) when `section` is given.
template <class Find>
bool Found(Find&& find, const std::string& name, std::string_view section, TNamedPlace& out) {
    TPlaceHit h;
    if (section.empty()) {
        if (!find(std::string_view(name), section, h)) return false;
    } else {
        const std::string folded = FoldToSimplified(name);
        if (folded.size() <= section.size() || folded.compare(0, section.size(), section) != 0) return false;
        if (!find(std::string_view(folded).substr(section.size()), section, h)) return false;
    }
    out.longitude = h.place.longitude;
    out.latitude = h.place.latitude;
    out.zone = h.zone.empty() ? PlaceZone(h.section) : h.zone;
    return true;
}

}  // namespace

bool FindNamedPlace(const std::string& home, const std::string& name, TNamedPlace& out) {
    out = TNamedPlace{};
    Cache().lackedAbroad = false;
    // The search lists China's places before those abroad among equal
    // matches, so the table abroad is needed only for a name China's places
    // do not have.
    const CIniFile& china = ChinaFile(home);
    TPlaceCache& c = Cache();
    const auto memo = c.inChina.find(name);
    if (memo != c.inChina.end()) {
        if (memo->second) {
            out = *memo->second;
            return true;
        }
    } else {
        const bool scan = c.inChina.empty() && !c.china;
        const auto inChina = [&](std::string_view text, std::string_view section, TPlaceHit& h) {
            return scan && !MayBeInitials(text) ? FindExactInFile(china, text, section, h)
                                                : ChinaIndex().FindExact(text, section, h);
        };
        bool found = Found(inChina, name, {}, out);
        for (int p = 0; !found && p < kUnknownProvince; ++p) found = Found(inChina, name, kProvinces[p], out);
        if (c.inChina.size() >= 256) c.inChina.clear();  // a long session's names
        c.inChina.emplace(name, found ? std::optional<TNamedPlace>(out) : std::nullopt);
        if (found) return true;
    }
    const CAbroadPlaces* abroad = Abroad(home);
    c.lackedAbroad = !abroad;
    if (!abroad) return false;
    if (const auto known = c.foundAbroad.find(name); known != c.foundAbroad.end()) {
        out = known->second;
        return true;
    }
    out.abroad = c.abroad;
    const CIniFile& file = *c.file;
    const auto abroadOnly = [&](std::string_view text, std::string_view section, TPlaceHit& h) {
        return FindExactAbroad(file, *abroad, text, section, h);
    };
    bool found = Found(abroadOnly, name, {}, out);
    for (size_t k = 0; !found && k < abroad->Countries().size(); ++k)
        found = Found(abroadOnly, name, abroad->Countries()[k].chinese, out);
    if (!found) return false;
    if (c.foundAbroad.size() >= 256) c.foundAbroad.clear();  // a long session's names
    c.foundAbroad.emplace(name, out);
    return true;
}

bool NamedPlaceLackedAbroad() { return Cache().lackedAbroad; }

}  // namespace qd::cli
