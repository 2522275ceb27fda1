// SPDX-License-Identifier: GPL-3.0-or-later
// qdl places: the provinces of the places file, the cities of one with the
// coordinates a cast would use, or the places of every province that a
// text finds (the window's place search); the cities abroad of the shipped
// table dat/abroad.txt with their time zones, by country or by the search.
#include <cstdio>
#include <iostream>

#include "base/fold.h"
#include "base/inifile.h"
#include "base/os.h"
#include "base/place_names.h"
#include "base/safe_file.h"
#include "calendar/places.h"
#include "calendar/places_abroad.h"
#include "calendar/places_search.h"
#include "cli/command.h"

namespace qd::cli {

namespace {

constexpr const char* kUsage = "usage: qdl places [--home DIR] [PROVINCE | COUNTRY | --find TEXT]";

// The main window's last province entry: one city at 120°, 30°, whatever the
// file holds.
constexpr int kUnknownPlace = kProvinceCount - 1;

void PrintPlace(const TPlace& p) {
    char coordinates[64];
    std::snprintf(coordinates, sizeof coordinates, " %.4f %.4f\n", p.longitude, p.latitude);
    std::cout << PlaceName(p.name, OutputScript()) << coordinates;
}

bool OpenPlaces(const std::string& home, CIniFile& file) {
    if (file.Open(WithSlash(home) + kPlacesFile)) return true;
    std::cerr << os::DisplayPath(file.ErrorText()) << '\n';
    return false;
}

// A city abroad: as PrintPlace, then its time zone.
void PrintAbroad(const TPlace& p, const std::string& zone) {
    char coordinates[64];
    std::snprintf(coordinates, sizeof coordinates, " %.4f %.4f ", p.longitude, p.latitude);
    std::cout << p.name << coordinates << zone << '\n';
}

// The shipped cities abroad; a table that is missing offers none, one
// that cannot be read is said on standard error.
CAbroadPlaces OpenAbroad(const std::string& home) {
    const std::string path = WithSlash(home) + kAbroadFile;
    if (!PathExists(path)) return {};
    CAbroadPlaces abroad(path);
    if (!abroad.Error().empty()) std::cerr << "qdl: " << os::DisplayPath(abroad.Error()) << '\n';
    return abroad;
}

// One line per hit, best first: province or country, place, longitude,
// latitude, and for a city abroad its time zone.
int PrintFoundPlaces(const std::string& home, const std::string& text) {
    CIniFile file;
    if (!OpenPlaces(home, file)) return kRefused;
    const CAbroadPlaces abroad = OpenAbroad(home);
    const std::vector<TPlaceHit> hits = CPlaceIndex(file, &abroad).Find(text);
    if (hits.empty()) {
        std::cerr << "qdl: no place matches '" << text << "'\n";
        return kRefused;
    }
    for (const TPlaceHit& h : hits) {
        std::cout << PlaceName(h.section, OutputScript()) << ' ';
        if (h.zone.empty())
            PrintPlace(h.place);
        else
            PrintAbroad(h.place, h.zone);
    }
    return kOk;
}

}  // namespace

int RunPlaces(const Args& args) {
    std::string home;
    std::string province;
    bool hasProvince = false;
    std::string find;
    bool hasFind = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::cout << kUsage << '\n';
            return kOk;
        }
        if (a == "--home") {
            if (i + 1 >= args.size()) return BadInput("missing value for --home");
            home = args[++i];
        } else if (a.rfind("--home=", 0) == 0) {
            home = a.substr(7);
        } else if (a == "--find" && !hasFind) {
            if (i + 1 >= args.size()) return BadInput("missing value for --find");
            find = args[++i];
            hasFind = true;
        } else if (a.rfind("--find=", 0) == 0 && !hasFind) {
            find = a.substr(7);
            hasFind = true;
        } else if (a.rfind("--", 0) == 0 || hasProvince) {
            return BadInput(kUsage);
        } else {
            province = a;
            hasProvince = true;
        }
    }
    if (hasFind && hasProvince) return BadInput(kUsage);
    if (hasFind && find.find_first_not_of(" \t") == std::string::npos)
        return BadInput("empty text for --find");
    if (home.empty()) {
        home = ExecutableFolder();
    } else if (!IsFolder(home)) {
        return BadInput("no folder '" + home + "'");
    }

    if (hasFind) return PrintFoundPlaces(home, find);
    if (!hasProvince) {
        for (int i = 0; i < kUnknownPlace; ++i) std::cout << PlaceName(kProvinces[i], OutputScript()) << '\n';
        return kOk;
    }
    int index = ProvinceIndex(province);
    // A province as the output names it (臺灣省) is the file's 台湾省.
    for (int i = 0; i < kProvinceCount && index < 0; ++i)
        if (FoldToSimplified(province) == FoldToSimplified(kProvinces[i])) {
            index = i;
            province = kProvinces[i];
        }
    if (index < 0) {
        const CAbroadPlaces abroad = OpenAbroad(home);
        if (const TAbroadCountry* c = abroad.CountryNamed(province)) {
            for (const TAbroadCity& x : c->cities) PrintAbroad({x.Label(), x.longitude, x.latitude}, x.zone);
            return kOk;
        }
        return BadInput("unknown province '" + province + "' (qdl places lists them)");
    }
    if (index == kUnknownPlace) {
        PrintPlace(TPlace{Fixed(kProvinces[kUnknownPlace])});
        return kOk;
    }

    CIniFile file;
    if (!OpenPlaces(home, file)) return kRefused;
    std::vector<TPlace> places;
    std::string bad;
    const bool whole = ReadProvincePlaces(file, province, places, &bad);
    for (const TPlace& p : places) PrintPlace(p);
    if (!whole) {
        // The window's conversion error for the same value.
        std::cerr << "'" << bad << Fixed("' 不是有效的整数值\n");
        return kRefused;
    }
    return kOk;
}

}  // namespace qd::cli
