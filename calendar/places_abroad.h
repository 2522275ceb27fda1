// SPDX-License-Identifier: GPL-3.0-or-later
// The cities of the world outside China as the program ships them.
//
// Computes: the countries and their cities read from dat/abroad.txt, the
//   IANA time zone of a shipped place abroad, a country's list of shipped
//   cities followed by the user's own, and the coordinate labels with
//   东经/西经 and 北纬/南纬.
// Given:    the application folder's abroad table, a province index (a
//   country is kProvinceCount + its index here, which never changes:
//   countries are only ever added at the end, so stored cases keep their
//   place) or a country name, a city name, the script of the labels.
// Returned: records with longitude in degrees east (negative west) and
//   latitude in degrees north (negative south), zone names as the IANA
//   database spells them; empty when the table or the place is missing.
// References: GeoNames cities of 15 000 people and more (CC BY 4.0), names
//   from CLDR (data/NOTICE).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/script.h"
#include "calendar/places.h"

namespace qd {

// The table, relative to the application folder.
constexpr const char* kAbroadFile = "dat/abroad.txt";

// The province index of the first country.
constexpr int kFirstAbroadProvince = kProvinceCount;

struct TAbroadCity {
    std::string chinese;  // Chinese name (Simplified), empty when no source gives one
    std::string tw,
        hk;  // its Taiwan and Hong Kong forms (each the one before it where the table leaves it empty)
    std::string name;     // GeoNames' name (the local spelling: Kraków, São Paulo)
    std::string ascii;    // the same in ASCII (Krakow), empty when the same
    float longitude = 0;  // east positive: west longitudes are negative
    float latitude = 0;   // north positive
    std::string zone;     // IANA time zone (America/Vancouver)

    // The name a list shows: the Chinese one where there is one.
    const std::string& Label() const { return chinese.empty() ? name : chinese; }
    // The same in a script.
    const std::string& Label(TScript script) const {
        if (chinese.empty()) return name;
        return script == TScript::Taiwan ? tw : script == TScript::HongKong ? hk : chinese;
    }
};

struct TAbroadCountry {
    std::string code;     // ISO 3166 (CA)
    std::string chinese;  // 加拿大
    std::string tw, hk;   // its Taiwan and Hong Kong forms
    const std::string& Name(TScript script) const {
        return script == TScript::Taiwan ? tw : script == TScript::HongKong ? hk : chinese;
    }
    std::vector<TAbroadCity> cities;  // in the table's order: a city's index is its place in the list
};

class CAbroadPlaces {
public:
    CAbroadPlaces() = default;
    // Reads the table; a missing or unreadable file gives no country and
    // the reason in Error(); a malformed line, or a column not holding a
    // line for every city, fails the whole table.
    explicit CAbroadPlaces(const std::string& path);

    const std::vector<TAbroadCountry>& Countries() const { return countries_; }
    const std::string& Error() const { return error_; }

    // The country of a province index (kFirstAbroadProvince + i), nullptr
    // for China's provinces and indices beyond the table.
    const TAbroadCountry* Country(int province) const;
    // The country by its Chinese name in either script or its code, nullptr
    // when none.
    const TAbroadCountry* CountryNamed(std::string_view name) const;

    // The zone of a shipped place abroad: the country (province index, or
    // name as CountryNamed takes it) and the city by its index or any of
    // its names; empty when it is no shipped place abroad.
    std::string ZoneOf(int province, int city) const;
    std::string ZoneOf(std::string_view country, std::string_view city) const;

private:
    std::vector<TAbroadCountry> countries_;
    std::string error_;
};

// The cities the main window lists for a country (province index
// kFirstAbroadProvince + i): the shipped ones in the table's order, then the
// user's own places of the file's section named after the country's Chinese
// name, as ReadProvincePlaces reads them. False for an index that is no
// country, or as ReadProvincePlaces for the user's section.
bool ReadCountryPlaces(const CAbroadPlaces& abroad, const CIniFile& file, int province,
                       std::vector<TPlace>& places, std::string* badValue = nullptr);

// The zone of a place of the window's lists that is no shipped city abroad
// (a province's place, or the user's own under a province or a country):
// the zone the user named for it (ReadPlaceZone), else its province's
// (PlaceZone), or abroad that of the country's shipped city nearest to it,
// whose clock it most likely keeps. `province` as ReadCountryPlaces takes
// it, or an index of kProvinces.
std::string OwnPlaceZone(const CAbroadPlaces& abroad, const CIniFile& file, int province,
                         const TPlace& place);

// The place of a case as stored, in `script`, as PlaceText of
// base/place_names.h gives it, and also a shipped city abroad: stored as its
// country and Chinese name run together ("澳大利亚悉尼", as the window
// writes it) or by its name alone ("悉尼", as typed with qdl --place), it
// reads in the script's forms of the table (澳洲雪梨, 雪梨); a place of the
// user's own after a country keeps its name and takes the country's form.
std::string PlaceText(const CAbroadPlaces& abroad, std::string_view place, TScript script);

// "东经120°0′ 北纬30°0′", "西经123°7′ 南纬33°52′": a position as the
// program shows it, east and north or west and south, degrees and whole
// minutes, in the script given.
std::string CoordinateLabel(float longitude, float latitude, TScript script = TScript::Simplified);

}  // namespace qd
