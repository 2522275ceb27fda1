// SPDX-License-Identifier: GPL-3.0-or-later

#include "calendar/places_search.h"

#include <algorithm>
#include <optional>

#include "base/inifile.h"
#include "base/pinyin.h"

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

// The initials of a name as the case tree computes them ("D J Y S " for
// 都江堰市), lowercased and without the blanks.
std::string InitialsOf(const ImCode& im, const std::string& name) {
    std::string out;
    for (char c : im.ConvertUtf8(name, 0)) {
        if (c != ' ') out += AsciiLower(c);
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

}  // namespace

CPlaceIndex::CPlaceIndex(const CIniFile& file) {
    const ImCode im;
    std::vector<TPlace> places;
    for (int province = 0; province < kProvinceCount - 1; ++province) {
        ReadProvincePlaces(file, kProvinces[province], places);
        for (size_t city = 0; city < places.size(); ++city) {
            TEntry e{{province, int(city), places[city]},
                     Lower(places[city].name),
                     InitialsOf(im, places[city].name)};
            entries_.push_back(std::move(e));
        }
    }
}

std::vector<TPlaceHit> CPlaceIndex::Find(std::string_view text) const {
    std::vector<TPlaceHit> hits;
    // UTF-8 is searched byte for byte: no character's bytes occur inside
    // another's. Latin letters compare without case.
    const std::string needle = Lower(Trim(text));
    if (needle.empty()) return hits;
    const std::string initials = InitialsText(needle);
    for (const TEntry& e : entries_) {
        std::optional<TPlaceMatch> match = MatchIn(e.name, needle);
        if (!initials.empty()) {
            const std::optional<TPlaceMatch> byInitials = MatchIn(e.initials, initials);
            if (byInitials && (!match || *byInitials < *match)) match = byInitials;
        }
        if (!match) continue;
        hits.push_back(e.hit);
        hits.back().match = *match;
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const TPlaceHit& a, const TPlaceHit& b) { return a.match < b.match; });
    return hits;
}

std::vector<TPlaceHit> FindPlaces(const CIniFile& file, std::string_view text) {
    return CPlaceIndex(file).Find(text);
}

std::string PlaceHitLabel(const TPlaceHit& hit) {
    return std::string(kProvinces[hit.province]) + " · " + hit.place.name;
}

}  // namespace qd
