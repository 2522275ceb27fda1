// SPDX-License-Identifier: GPL-3.0-or-later
// One search over every place of every province of the places file.
//
// Computes: the places whose name holds a part (都江, 漠河) or whose pinyin
//   initials start with the letters typed (djy), as the window's place box
//   and `qdl places --find` offer them.
// Given:    the places file, a query in either script or Latin letters.
// Returned: the hits with province, name and coordinates, best first.
#pragma once

#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/places.h"

namespace qd {

class CAbroadPlaces;
class CIniFile;

// Characters whose reading in place names has another initial than the one
// the pinyin table keeps (长 is Zhang there, Chang in 长沙; 厦门 is Xiamen):
// both initials find the place.
struct TPlaceReading {
    const char* character;  // UTF-8
    char initial;           // lowercase
};
extern const std::span<const TPlaceReading> kPlaceReadings;

// A province-level name that stands for one place of its section: the
// municipalities and special regions by their own names (北京 is 东城区,
// 香港 is 中西区), 台湾 by its capital. A user's file without the seat's
// key offers nothing for the name.
struct TProvinceSeat {
    const char* province;  // as in kProvinces
    const char* name;      // the name typed, UTF-8 Simplified (Traditional folds to it)
    const char* seat;      // the key of the place in the province's section
};
extern const std::span<const TProvinceSeat> kProvinceSeats;

// How a place matched the text, best first.
enum class TPlaceMatch { Exact, Prefix, Part };

struct TPlaceHit {
    int province = -1;  // index in kProvinces (never 未知地), or of a country abroad (CAbroadPlaces)
    int city = -1;      // index in the province's city list, as ReadProvincePlaces gives it, or the country's
    TPlace place;       // name and the coordinates a cast uses
    TPlaceMatch match = TPlaceMatch::Part;
    std::string section;  // the province's name, or the country's Chinese name
    std::string zone;     // the IANA zone of a place abroad or the one a user's own place names; else empty
};

// Every place of every province of a places file, read once, for a search
// as the user types. A province whose section holds a value that is not
// D:M*d:m offers the cities before it, as the window lists them.
class CPlaceIndex {
public:
    // With `abroad`, its cities are found too (by the Chinese name in either
    // script and its initials, by GeoNames' name and its ASCII form), after
    // China's places of the same match, and then the user's own places
    // under a country.
    explicit CPlaceIndex(const CIniFile& file, const CAbroadPlaces* abroad = nullptr);

    // The places whose name equals, starts with or contains `text`, or
    // whose pinyin initials do (`text` of ASCII letters; case and blanks
    // are ignored): exact matches first, then prefixes, then the rest, each
    // in province and file order. Both scripts compare alike (騰衝 finds
    // 腾冲市). A province-level name finds its seat (北京, bj: 北京市 ·
    // 东城区), once, at its best match. Blanks around `text` are dropped;
    // an empty text finds nothing.
    std::vector<TPlaceHit> Find(std::string_view text) const;

    // The first place Find(text) lists as an exact match within `section`
    // (a province's or country's name; empty for any), without ranking the
    // other places: what a cast naming its place uses. False where none.
    bool FindExact(std::string_view text, std::string_view section, TPlaceHit& out) const;

private:
    struct TEntry {
        TPlaceHit hit;
        std::string name;     // folded to Simplified, ASCII letters lowercased
        std::string spelled;  // the name whose initials it has (folded, not lowercased); empty for none
        // The initials each character may have: "d" "j" "y" "s" for 都江堰市.
        // Made at the first query in Latin letters: a name typed in full
        // never needs them, and they cost most of the index.
        mutable std::vector<std::string> initials;
    };
    void MakeInitials() const;

    std::vector<TEntry> entries_;
    mutable std::once_flag initialsOnce_;
};

// Whether `text` may name a place by its pinyin initials (Latin letters
// alone), which only the index knows.
bool MayBeInitials(std::string_view text);

// CPlaceIndex(file).FindExact(text, section, out) for a text that cannot be
// initials (!MayBeInitials(text); false for one), without building the
// index: a cast naming its place reads the places of one province, not
// every place of the file with its folded name.
bool FindExactInFile(const CIniFile& file, std::string_view text, std::string_view section, TPlaceHit& out);

// CPlaceIndex(file, &abroad).FindExact(text, section, out) among the
// cities abroad and the user's own places under a country alone, without
// building the index: for a name China's places do not have.
bool FindExactAbroad(const CIniFile& file, const CAbroadPlaces& abroad, std::string_view text,
                     std::string_view section, TPlaceHit& out);

// The same for one search: CPlaceIndex(file).Find(text).
std::vector<TPlaceHit> FindPlaces(const CIniFile& file, std::string_view text);

// "四川省 · 都江堰市", "加拿大 · 温哥华": the hit as a list shows it.
std::string PlaceHitLabel(const TPlaceHit& hit);

}  // namespace qd
