// SPDX-License-Identifier: GPL-3.0-or-later

#include "calendar/places_search.h"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

#include "base/encoding.h"
#include "base/fold.h"
#include "base/inifile.h"
#include "base/pinyin.h"
#include "calendar/places_abroad.h"

namespace qd {

namespace {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), AsciiLower);
    return out;
}

std::string_view Trim(std::string_view s) {
    const size_t begin = s.find_first_not_of(" \t");
    if (begin == std::string_view::npos) return {};
    return s.substr(begin, s.find_last_not_of(" \t") - begin + 1);
}

// The text as pinyin initials: its ASCII letters lowercased and blanks
// dropped; empty when it holds anything else.
std::string InitialsText(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == ' ' || c == '\t') continue;
        const char l = AsciiLower(c);
        if (l < 'a' || l > 'z') return {};
        out += l;
    }
    return out;
}

// The initials of a name, character by character, as the case tree
// computes them (D J Y S for 都江堰市), lowercased, each with the initial of
// its reading in place names where that differs; characters without a
// reading are left out.
std::vector<std::string> InitialsOf(const ImCode& im, const std::string& name) {
    std::vector<std::string> out;
    for (size_t at = 0; at < name.size();) {
        const size_t begin = at;
        NextCodePoint(name, at);
        const std::string ch = name.substr(begin, at - begin);
        std::string letters;
        for (char c : im.ConvertUtf8(ch, 0)) {
            if (c != ' ') letters += AsciiLower(c);
        }
        if (letters.size() != 1) continue;
        for (const TPlaceReading& r : kPlaceReadings) {
            if (ch == r.character && letters.find(r.initial) == std::string::npos) letters += r.initial;
        }
        out.push_back(std::move(letters));
    }
    return out;
}

std::optional<TPlaceMatch> MatchIn(std::string_view hay, std::string_view needle) {
    if (needle.empty()) return std::nullopt;
    if (hay == needle) return TPlaceMatch::Exact;
    if (hay.substr(0, needle.size()) == needle) return TPlaceMatch::Prefix;
    if (hay.find(needle) != std::string_view::npos) return TPlaceMatch::Part;
    return std::nullopt;
}

// Where `letters` stands in a name's initials, if anywhere.
std::optional<TPlaceMatch> InitialsMatch(const std::vector<std::string>& initials, std::string_view letters) {
    auto at = [&](size_t from) {
        for (size_t i = 0; i < letters.size(); ++i) {
            if (initials[from + i].find(letters[i]) == std::string::npos) return false;
        }
        return true;
    };
    if (letters.empty() || letters.size() > initials.size()) return std::nullopt;
    if (at(0)) return letters.size() == initials.size() ? TPlaceMatch::Exact : TPlaceMatch::Prefix;
    for (size_t from = 1; from + letters.size() <= initials.size(); ++from) {
        if (at(from)) return TPlaceMatch::Part;
    }
    return std::nullopt;
}

// The names of the cities abroad in the search's order, each with the
// name its initials come from (empty for none), of the country named
// `only` (any where empty): visit(province, city, name, spelled) answers
// true to stop, and so does this.
template <class Visit>
bool ForEachAbroadName(const CAbroadPlaces& abroad, std::string_view only, Visit&& visit) {
    // Cities with a Chinese name (those a time zone is named after) come
    // first among equal matches: London finds 伦敦 before London, Ontario.
    const std::vector<TAbroadCountry>& countries = abroad.Countries();
    for (const bool named : {true, false}) {
        for (size_t country = 0; country < countries.size(); ++country) {
            const TAbroadCountry& c = countries[country];
            if (!only.empty() && c.chinese != only) continue;
            const int province = kFirstAbroadProvince + int(country);
            for (size_t city = 0; city < c.cities.size(); ++city) {
                const TAbroadCity& x = c.cities[city];
                if (x.chinese.empty() == named) continue;
                // Latin names are found by their letters; only a Chinese name
                // has initials of its own.
                if (named) {
                    if (visit(province, int(city), x.chinese, x.chinese)) return true;
                    // Taiwan's own name for a city (雪梨 for 悉尼) finds it too.
                    std::string tw = FoldToSimplified(x.tw);
                    if (tw != x.chinese && visit(province, int(city), tw, tw)) return true;
                }
                if (visit(province, int(city), Lower(x.name), std::string())) return true;
                if (!x.ascii.empty() && visit(province, int(city), Lower(x.ascii), std::string()))
                    return true;
            }
        }
    }
    return false;
}

// The user's own places under a country, after its shipped cities in its
// list, under the country named `only` (any where empty): visit(province,
// city, place, name folded to Simplified) answers true to stop, and so
// does this.
template <class Visit>
bool ForEachOwnAbroadPlace(const CIniFile& file, const CAbroadPlaces& abroad, std::string_view only,
                           Visit&& visit) {
    const std::vector<TAbroadCountry>& countries = abroad.Countries();
    std::vector<TPlace> places;
    for (size_t country = 0; country < countries.size(); ++country) {
        const TAbroadCountry& c = countries[country];
        if (!only.empty() && c.chinese != only) continue;
        ReadProvincePlaces(file, c.chinese, places);
        for (size_t k = 0; k < places.size(); ++k) {
            if (visit(kFirstAbroadProvince + int(country), int(c.cities.size() + k), places[k],
                      FoldToSimplified(places[k].name)))
                return true;
        }
    }
    return false;
}

// The zones the user named for the places of one section, read at once:
// ReadPlaceZone for every place of a province without a lookup of the
// file's index per place. Names compare as the places file compares keys.
class CSectionZones {
public:
    CSectionZones(const CIniFile& file, std::string_view section)
        : zones_(file.Entries(ZoneSection(section))) {}
    std::string Of(std::string_view place) const {
        for (const auto& [name, zone] : zones_)
            if (Lower(name) == Lower(Trim(place))) return zone;
        return {};
    }

private:
    std::vector<std::pair<std::string, std::string>> zones_;
};

size_t CodePoints(std::string_view s) {
    size_t n = 0;
    for (size_t at = 0; at < s.size(); ++n) NextCodePoint(s, at);
    return n;
}

}  // namespace

CPlaceIndex::CPlaceIndex(const CIniFile& file, const CAbroadPlaces* abroad) {
    std::vector<TPlace> places;
    for (int province = 0; province < kProvinceCount - 1; ++province) {
        ReadProvincePlaces(file, kProvinces[province], places);
        const CSectionZones zones(file, kProvinces[province]);
        for (size_t city = 0; city < places.size(); ++city) {
            // Folded, so that a name typed or kept in Traditional characters
            // (騰衝, a user's own 臺中) compares with the other script's.
            const std::string folded = FoldToSimplified(places[city].name);
            // A user's own place may name its zone; the others are their province's.
            TEntry e{{province, int(city), places[city], TPlaceMatch::Part, kProvinces[province],
                      zones.Of(places[city].name)},
                     Lower(folded),
                     folded,
                     {}};
            entries_.push_back(std::move(e));
        }
        for (const TProvinceSeat& s : kProvinceSeats) {
            if (std::string_view(s.province) != kProvinces[province]) continue;
            const auto seat =
                std::find_if(places.begin(), places.end(), [&](const TPlace& p) { return p.name == s.seat; });
            if (seat == places.end()) continue;
            TEntry e{
                {province, int(seat - places.begin()), *seat, TPlaceMatch::Part, kProvinces[province], {}},
                s.name,
                s.name,
                {}};
            entries_.push_back(std::move(e));
        }
    }
    if (!abroad) return;
    size_t cities = 0;
    for (const TAbroadCountry& c : abroad->Countries()) cities += c.cities.size();
    entries_.reserve(entries_.size() + 3 * cities);  // a name, its ASCII form or Chinese names
    ForEachAbroadName(*abroad, {}, [&](int province, int city, std::string name, std::string spelled) {
        const TAbroadCountry& c = *abroad->Country(province);
        const TAbroadCity& x = c.cities[city];
        entries_.push_back(
            {{province, city, {x.Label(), x.longitude, x.latitude}, TPlaceMatch::Part, c.chinese, x.zone},
             std::move(name),
             std::move(spelled),
             {}});
        return false;
    });
    ForEachOwnAbroadPlace(
        file, *abroad, {}, [&](int province, int city, const TPlace& place, const std::string& folded) {
            entries_.push_back({{province, city, place, TPlaceMatch::Part, abroad->Country(province)->chinese,
                                 OwnPlaceZone(*abroad, file, province, place)},
                                Lower(folded),
                                folded,
                                {}});
            return false;
        });
}

void CPlaceIndex::MakeInitials() const {
    std::call_once(initialsOnce_, [this] {
        const ImCode im;
        // Made once, before any reader sees them (call_once orders it).
        for (const TEntry& e : entries_) {
            if (!e.spelled.empty()) e.initials = InitialsOf(im, e.spelled);
        }
    });
}

bool CPlaceIndex::FindExact(std::string_view text, std::string_view section, TPlaceHit& out) const {
    const std::string needle = Lower(FoldToSimplified(Trim(text)));
    if (needle.empty()) return false;
    const std::string initials = InitialsText(needle);
    if (!initials.empty()) MakeInitials();
    for (const TEntry& e : entries_) {
        if (!section.empty() && e.hit.section != section) continue;
        if (e.name != needle &&
            (initials.empty() || InitialsMatch(e.initials, initials) != TPlaceMatch::Exact))
            continue;
        out = e.hit;
        out.match = TPlaceMatch::Exact;
        return true;
    }
    return false;
}

bool MayBeInitials(std::string_view text) { return !InitialsText(FoldToSimplified(Trim(text))).empty(); }

bool FindExactInFile(const CIniFile& file, std::string_view text, std::string_view section, TPlaceHit& out) {
    const std::string needle = Lower(FoldToSimplified(Trim(text)));
    if (needle.empty() || !InitialsText(needle).empty()) return false;
    std::vector<TPlace> places;
    for (int province = 0; province < kProvinceCount - 1; ++province) {
        if (!section.empty() && section != kProvinces[province]) continue;
        // The index lists a province's places in file order, then its seats.
        // Only the first place of a name can be the hit: another of the same
        // name comes after it, and so after any broken value before it.
        const std::vector<std::string> keys = file.Keys(kProvinces[province]);
        size_t city = keys.size();
        for (size_t k = 0; k < keys.size() && city == keys.size(); ++k)
            if (Lower(FoldToSimplified(keys[k])) == needle) city = k;
        const char* seat = nullptr;
        for (const TProvinceSeat& s : kProvinceSeats)
            if (s.province == std::string_view(kProvinces[province]) && s.name == needle) seat = s.seat;
        if (city == keys.size() && !seat) continue;
        // The values only now: a broken one ends the province's list.
        ReadProvincePlaces(file, kProvinces[province], places);
        if (city < places.size()) {
            out = {province,
                   int(city),
                   places[city],
                   TPlaceMatch::Exact,
                   kProvinces[province],
                   CSectionZones(file, kProvinces[province]).Of(places[city].name)};
            return true;
        }
        if (!seat) continue;
        const auto at =
            std::find_if(places.begin(), places.end(), [&](const TPlace& p) { return p.name == seat; });
        if (at == places.end()) continue;
        out = {province, int(at - places.begin()), *at, TPlaceMatch::Exact, kProvinces[province], {}};
        return true;
    }
    return false;
}

bool FindExactAbroad(const CIniFile& file, const CAbroadPlaces& abroad, std::string_view text,
                     std::string_view section, TPlaceHit& out) {
    const std::string needle = Lower(FoldToSimplified(Trim(text)));
    if (needle.empty()) return false;
    const std::string initials = InitialsText(needle);
    std::optional<ImCode> im;
    // A name's initials are no more than its characters: only names long
    // enough need theirs.
    auto byInitials = [&](const std::string& spelled) {
        if (initials.empty() || spelled.empty() || CodePoints(spelled) < initials.size()) return false;
        if (!im) im.emplace();
        return InitialsMatch(InitialsOf(*im, spelled), initials) == TPlaceMatch::Exact;
    };
    auto inSection = [&](int province) {
        return section.empty() || abroad.Country(province)->chinese == section;
    };
    const bool shipped = ForEachAbroadName(
        abroad, section, [&](int province, int city, const std::string& name, const std::string& spelled) {
            if (!inSection(province) || (name != needle && !byInitials(spelled))) return false;
            const TAbroadCountry& c = *abroad.Country(province);
            const TAbroadCity& x = c.cities[city];
            out = {province,           city,      {x.Label(), x.longitude, x.latitude},
                   TPlaceMatch::Exact, c.chinese, x.zone};
            return true;
        });
    if (shipped) return true;
    return ForEachOwnAbroadPlace(
        file, abroad, section, [&](int province, int city, const TPlace& place, const std::string& folded) {
            if (!inSection(province) || (Lower(folded) != needle && !byInitials(folded))) return false;
            out = {province,
                   city,
                   place,
                   TPlaceMatch::Exact,
                   abroad.Country(province)->chinese,
                   OwnPlaceZone(abroad, file, province, place)};
            return true;
        });
}

std::vector<TPlaceHit> CPlaceIndex::Find(std::string_view text) const {
    std::vector<TPlaceHit> hits;
    // UTF-8 is searched byte for byte: no character's bytes occur inside
    // another's. Latin letters compare without case.
    const std::string needle = Lower(FoldToSimplified(Trim(text)));
    if (needle.empty()) return hits;
    const std::string initials = InitialsText(needle);
    if (!initials.empty()) MakeInitials();
    for (const TEntry& e : entries_) {
        std::optional<TPlaceMatch> match = MatchIn(e.name, needle);
        if (!initials.empty()) {
            const std::optional<TPlaceMatch> byInitials = InitialsMatch(e.initials, initials);
            if (byInitials && (!match || *byInitials < *match)) match = byInitials;
        }
        if (!match) continue;
        hits.push_back(e.hit);
        hits.back().match = *match;
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const TPlaceHit& a, const TPlaceHit& b) { return a.match < b.match; });
    // A seat found by its own name and by its province's (东城区 for
    // 城区 and 北京市 for 市) is listed once, at its best match.
    std::set<std::pair<int, int>> seen;
    std::vector<TPlaceHit> once;
    for (const TPlaceHit& h : hits) {
        if (seen.insert({h.province, h.city}).second) once.push_back(h);
    }
    return once;
}

std::vector<TPlaceHit> FindPlaces(const CIniFile& file, std::string_view text) {
    return CPlaceIndex(file).Find(text);
}

std::string PlaceHitLabel(const TPlaceHit& hit) { return hit.section + " · " + hit.place.name; }

}  // namespace qd
