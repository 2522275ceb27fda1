// SPDX-License-Identifier: GPL-3.0-or-later

#include "calendar/places_abroad.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "base/encoding.h"
#include "base/fold.h"
#include "base/localize.h"
#include "base/os.h"
#include "base/place_names.h"
#include "calendar/place_zone.h"

namespace qd {

namespace {

// Up to kMaxFields fields of a line split at its tabs; the count says how
// many the line has (more than kMaxFields counts as kMaxFields + 1).
constexpr size_t kMaxFields = 7;
struct TFields {
    std::string_view at[kMaxFields];
    size_t count = 0;
};

TFields Fields(std::string_view line) {
    TFields out;
    for (size_t begin = 0;;) {
        const size_t tab = line.find('\t', begin);
        if (out.count == kMaxFields) {
            ++out.count;
            return out;
        }
        out.at[out.count++] =
            line.substr(begin, tab == std::string_view::npos ? std::string_view::npos : tab - begin);
        if (tab == std::string_view::npos) return out;
        begin = tab + 1;
    }
}

// A whole number of the table: an optional minus and digits.
bool ToInt(std::string_view s, long long* out) {
    const char* end = s.data() + s.size();
    const auto r = std::from_chars(s.data(), end, *out);
    return !s.empty() && r.ec == std::errc() && r.ptr == end;
}

// Thousandths of a degree as the cast uses them. n / 1000 is the double
// nearest the decimal (a correctly rounded quotient of exact numbers),
// which is what reading the decimal itself gives.
float Degrees(long long thousandths) { return float(double(thousandths) / 1000.0); }

// No coordinate comes near this many thousandths of a degree; the bound
// keeps the sums of a damaged table's differences from overflowing.
constexpr long long kMaxThousandths = 1000000000;

// The cities' columns after the countries, in the table's order (as
// tools/places/gen_abroad.js writes them): each a block of its head line
// and then one line a city, every country's cities in turn.
enum TColumn : size_t { kChinese, kTaiwan, kHongKong, kName, kAscii, kZone, kLongitude, kLatitude, kColumns };
constexpr std::string_view kColumnHeads[kColumns] = {"@chinese", "@taiwan", "@hongkong",  "@name",
                                                     "@ascii",   "@zone",   "@longitude", "@latitude"};

// A coordinate of a city from its line, in thousandths of a degree: the
// country's first city's as it is, the others' less the one's before.
// False for a malformed one.
bool Coordinate(std::string_view s, bool first, long long& at) {
    long long v = 0;
    if (!ToInt(s, &v) || v < -kMaxThousandths || v > kMaxThousandths) return false;
    at = first ? v : at + v;
    return at >= -kMaxThousandths && at <= kMaxThousandths;
}

// The line ends of a stretch of the table, counted eight bytes at a time
// (a plain loop costs a tenth of the reading).
size_t LineEnds(std::string_view s) {
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full, kNewlines = 0x0A0A0A0A0A0A0A0Aull;
    size_t n = 0, i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        uint64_t x;
        std::memcpy(&x, s.data() + i, 8);
        x ^= kNewlines;  // a zero byte where a line end was
        // The high bit of each zero byte alone, then their sum in the top byte.
        const uint64_t zero = ~(((x & kLow7) + kLow7) | x | kLow7);
        n += size_t(((zero >> 7) * 0x0101010101010101ull) >> 56);
    }
    for (; i < s.size(); ++i) n += s[i] == '\n';
    return n;
}

// The ASCII spellings of the letters beyond ASCII that the table's names
// hold (its "L" line: letter=spelling, tab-separated), sorted by letter.
using TSpellings = std::vector<std::pair<std::string_view, std::string_view>>;

// The spellings of an "L" line's fields; false for a malformed one: a
// field not one letter beyond ASCII, '=' and printable ASCII, or the
// letters out of their order (the bytes') or twice.
bool ReadSpellings(std::string_view fields, TSpellings& out) {
    for (size_t begin = 0; begin <= fields.size();) {
        const size_t tab = std::min(fields.find('\t', begin), fields.size());
        const std::string_view field = fields.substr(begin, tab - begin);
        begin = tab + 1;
        const size_t eq = field.find('=');
        if (eq == std::string_view::npos || eq == 0 || eq + 1 == field.size()) return false;
        const std::string_view letter = field.substr(0, eq), spelling = field.substr(eq + 1);
        size_t at = 0;
        if (static_cast<unsigned char>(letter[0]) < 0x80 || NextCodePoint(letter, at) == 0xFFFD ||
            at != letter.size() || (!out.empty() && out.back().first >= letter))
            return false;
        for (const char c : spelling)
            if (c <= ' ' || c > '~') return false;
        out.emplace_back(letter, spelling);
    }
    return true;
}

// A city's ASCII name as the table keeps it, empty when it is the name:
// the name with its letters spelt, where the column leaves it out.
std::string AsciiName(std::string_view written, std::string_view name, const TSpellings& spellings) {
    if (!written.empty()) return written == name ? std::string() : std::string(written);
    // Most names are ASCII: nothing to spell (the desktop's table reads some 24 000).
    if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return {};
    std::string out;
    bool changed = false;
    for (size_t at = 0; at < name.size();) {
        const size_t begin = at;
        if (static_cast<unsigned char>(name[at]) < 0x80) {
            out += name[at++];
            continue;
        }
        NextCodePoint(name, at);
        const std::string_view letter = name.substr(begin, at - begin);
        const auto it = std::lower_bound(spellings.begin(), spellings.end(), letter,
                                         [](const auto& e, std::string_view k) { return e.first < k; });
        if (it != spellings.end() && it->first == letter) {
            out += it->second;
            changed = true;
        } else {
            out += letter;
        }
    }
    return changed ? out : std::string();
}

// A place in the table: the next line's offset and number (from 1).
struct TCursor {
    size_t at = 0;
    int number = 1;
};

// The line at a cursor without its line end, the cursor moved past it;
// false at the end of the text.
inline bool NextLine(std::string_view all, TCursor& cursor, std::string_view& line) {
    if (cursor.at >= all.size()) return false;
    const size_t newline = all.find('\n', cursor.at);
    const size_t end = newline == std::string_view::npos ? all.size() : newline;
    line = all.substr(cursor.at, end - cursor.at);
    cursor.at = end + 1;
    ++cursor.number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return true;
}

}  // namespace

CAbroadPlaces::CAbroadPlaces(const std::string& path) {
    std::ifstream in(os::U8Path(path), std::ios::binary);
    if (!in) {
        error_ = "无法读取文件: " + path;
        return;
    }
    // Read whole and split in place: the desktop's table has some 200 000
    // lines, and a line at a time cost as much as the rest of the cast.
    std::string text;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size > 0) {
        text.resize(size_t(size));
        in.read(text.data(), size);
        text.resize(size_t(in.gcount()));
    }
    const std::string_view all(text);
    TCursor cursor;
    // Names the line just read, or the one given.
    auto fail = [&](int number = 0) {
        countries_.clear();
        error_ = path + ": 第" + std::to_string(number ? number : cursor.number - 1) + "行格式不对";
    };

    // The countries, with comments and blank lines among them, up to the
    // first column's head: checked here, and made with their cities below,
    // each just before its own, so that a table read again reuses the heap
    // the one before left (made all first, glibc gave the heap back and
    // took it again at every read, some 40 % slower).
    struct TCountryLine {
        TFields fields;
        size_t count;
    };
    std::vector<TCountryLine> countryLines;
    TSpellings spellings;
    bool spelt = false;
    size_t cities = 0;
    std::string_view line;
    for (;;) {
        if (!NextLine(all, cursor, line)) {
            // No column: a table without countries, or one cut short.
            if (!countryLines.empty()) fail();
            return;
        }
        if (line.empty() || line[0] == '#') continue;
        if (line == kColumnHeads[0]) break;
        if (line.substr(0, 2) == "L\t") {
            if (spelt || !ReadSpellings(line.substr(2), spellings)) {
                fail();
                return;
            }
            spelt = true;
            continue;
        }
        const TFields fields = Fields(line);
        const std::string_view* f = fields.at;
        long long count = 0;
        // Every city takes a line of each column: a count beyond what the
        // file can hold is a damaged one, not one to make room for. The
        // zones are blank-separated names, none empty.
        if (f[0] != "C" || fields.count != 7 || !ToInt(f[5], &count) || count < 0 ||
            (unsigned long long)count > all.size() / kColumns - cities || f[6].empty() ||
            f[6].front() == ' ' || f[6].back() == ' ' || f[6].find("  ") != std::string_view::npos) {
            fail();
            return;
        }
        cities += size_t(count);
        countryLines.push_back({fields, size_t(count)});
    }
    // Where each column starts: after the first, at its head, found by
    // search (no value starts with @) and preceded by a line for every city
    // of the column before it; a short or missing column, or counts that
    // do not add up, put a head out of place.
    TCursor columns[kColumns];
    columns[0] = cursor;
    for (size_t k = 1; k < kColumns; ++k) {
        const TCursor& before = columns[k - 1];
        const std::string_view head = kColumnHeads[k];
        size_t at = before.at;
        // The head as a line of its own.
        for (;; ++at) {
            at = all.find(head, at);
            if (at == std::string_view::npos) break;
            const std::string_view after = all.substr(at + head.size(), 2);
            if (all[at - 1] == '\n' &&
                (after.empty() || after[0] == '\n' || after == "\r\n" || after == "\r"))
                break;
        }
        const size_t end = std::min(at, all.size());
        const size_t lines = LineEnds(all.substr(before.at, end - before.at));
        // The error names the first line out of place: where the head
        // belongs, or the head where a city's line belongs, or the last.
        if (at == std::string_view::npos || lines != cities) {
            int number = before.number + int(std::min(lines, cities));
            if (at == std::string_view::npos)
                number = std::min(number, before.number + int(lines) - (all.back() == '\n'));
            fail(number);
            return;
        }
        columns[k] = {at, before.number + int(lines)};
        NextLine(all, columns[k], line);  // past the head
    }
    // The cities a line of every column at a time: one pass over them
    // rather than one for each column.
    std::vector<std::string> zones;  // the country's
    for (const TCountryLine& country : countryLines) {
        const std::string_view* f = country.fields.at;
        TAbroadCountry& c = countries_.emplace_back();
        c.code = f[1];
        c.chinese = f[2];
        c.tw = f[3].empty() ? c.chinese : std::string(f[3]);
        c.hk = f[4].empty() ? c.tw : std::string(f[4]);
        zones.clear();
        for (size_t at = 0; at <= f[6].size();) {
            const size_t blank = std::min(f[6].find(' ', at), f[6].size());
            zones.emplace_back(f[6].substr(at, blank - at));
            at = blank + 1;
        }
        c.cities.reserve(country.count);
        long long longitude = 0, latitude = 0;
        for (size_t j = 0; j < country.count; ++j) {
            std::string_view v[kColumns];  // the city's line of each column
            for (size_t k = 0; k < kColumns; ++k)
                if (!NextLine(all, columns[k], v[k])) {  // the last column cut short
                    fail(columns[k].number - 1);
                    return;
                }
            // The first malformed value names its line.
            long long zone = 0;
            TColumn wrong = kColumns;
            if (v[kName].empty())
                wrong = kName;
            else if ((!v[kZone].empty() && !ToInt(v[kZone], &zone)) || zone < 0 ||
                     zone >= (long long)zones.size())
                wrong = kZone;
            else if (!Coordinate(v[kLongitude], j == 0, longitude))
                wrong = kLongitude;
            else if (!Coordinate(v[kLatitude], j == 0, latitude))
                wrong = kLatitude;
            if (wrong != kColumns) {
                fail(columns[wrong].number - 1);
                return;
            }
            TAbroadCity& x = c.cities.emplace_back();
            x.longitude = Degrees(longitude);
            x.latitude = Degrees(latitude);
            x.chinese = v[kChinese];
            x.tw = v[kTaiwan].empty() ? x.chinese : std::string(v[kTaiwan]);
            x.hk = v[kHongKong].empty() ? x.tw : std::string(v[kHongKong]);
            x.name = v[kName];
            x.ascii = AsciiName(v[kAscii], x.name, spellings);
            x.zone = zones[size_t(zone)];
        }
    }
    // Nothing after the last column but blank lines.
    for (TCursor& last = columns[kColumns - 1]; NextLine(all, last, line);)
        if (!line.empty()) {
            fail(last.number - 1);
            return;
        }
}

const TAbroadCountry* CAbroadPlaces::Country(int province) const {
    const int i = province - kFirstAbroadProvince;
    return i >= 0 && i < int(countries_.size()) ? &countries_[i] : nullptr;
}

const TAbroadCountry* CAbroadPlaces::CountryNamed(std::string_view name) const {
    const std::string folded = FoldToSimplified(name);
    for (const TAbroadCountry& c : countries_) {
        if (c.code == name || c.chinese == folded || c.tw == name || c.hk == name) return &c;
    }
    return nullptr;
}

std::string CAbroadPlaces::ZoneOf(int province, int city) const {
    const TAbroadCountry* c = Country(province);
    if (!c || city < 0 || city >= int(c->cities.size())) return {};
    return c->cities[city].zone;
}

std::string CAbroadPlaces::ZoneOf(std::string_view country, std::string_view city) const {
    const TAbroadCountry* c = CountryNamed(country);
    if (!c) return {};
    const std::string folded = FoldToSimplified(city);
    for (const TAbroadCity& x : c->cities) {
        if (x.chinese == folded || x.tw == city || x.hk == city || x.name == city || x.ascii == city)
            return x.zone;
    }
    return {};
}

bool ReadCountryPlaces(const CAbroadPlaces& abroad, const CIniFile& file, int province,
                       std::vector<TPlace>& places, std::string* badValue) {
    places.clear();
    const TAbroadCountry* c = abroad.Country(province);
    if (!c) return false;
    std::vector<TPlace> own;
    const bool whole = ReadProvincePlaces(file, c->chinese, own, badValue);
    for (const TAbroadCity& x : c->cities) places.push_back({x.Label(), x.longitude, x.latitude});
    places.insert(places.end(), own.begin(), own.end());
    return whole;
}

std::string OwnPlaceZone(const CAbroadPlaces& abroad, const CIniFile& file, int province,
                         const TPlace& place) {
    const TAbroadCountry* country = abroad.Country(province);
    if (!country) {
        if (province < 0 || province >= kUnknownProvince) return kCalendarZone;
        return PlaceZone(kProvinces[province], ReadPlaceZone(file, kProvinces[province], place.name));
    }
    std::string zone = ReadPlaceZone(file, country->chinese, place.name);
    if (!zone.empty()) return zone;
    // Nearest on a plane whose east-west degrees shrink with the latitude:
    // enough to tell the cities of one country apart.
    const double shrink = std::cos(double(place.latitude) * 3.14159265358979323846 / 180.0);
    double best = HUGE_VAL;
    for (const TAbroadCity& x : country->cities) {
        double dx = std::fabs(double(x.longitude) - double(place.longitude));
        if (dx > 180) dx = 360 - dx;
        dx *= shrink;
        const double dy = double(x.latitude) - double(place.latitude);
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            zone = x.zone;
        }
    }
    return zone.empty() ? std::string(kCalendarZone) : zone;
}

std::string PlaceText(const CAbroadPlaces& abroad, std::string_view place, TScript script) {
    if (script == TScript::Simplified) return std::string(place);
    std::string shown = PlaceText(place, script);
    if (shown != place) return shown;
    const auto cityForm = [&](const TAbroadCountry& c, std::string_view name) -> const std::string* {
        for (const TAbroadCity& x : c.cities)
            if (!x.chinese.empty() && (x.chinese == name || x.tw == name || x.hk == name))
                return &x.Label(script);
        return nullptr;
    };
    // The longest country name that starts it: 几内亚比绍, not 几内亚.
    const TAbroadCountry* country = nullptr;
    size_t length = 0;
    for (const TAbroadCountry& c : abroad.Countries())
        for (const std::string* form : {&c.chinese, &c.tw, &c.hk})
            if (form->size() > length && place.substr(0, form->size()) == *form) {
                country = &c;
                length = form->size();
            }
    if (country) {
        const std::string_view rest = place.substr(length);
        const std::string* city = cityForm(*country, rest);
        return country->Name(script) + (city ? *city : std::string(rest));
    }
    for (const TAbroadCountry& c : abroad.Countries())
        if (const std::string* city = cityForm(c, place)) return *city;
    return shown;
}

std::string CoordinateLabel(float longitude, float latitude, TScript script) {
    auto part = [script](float v, const char* positive, const char* negative) {
        const long minutes = std::lround(std::fabs(double(v)) * 60);
        char buf[48];
        std::snprintf(buf, sizeof buf, "%s%ld°%ld′",
                      Localized(v < 0 && minutes > 0 ? negative : positive, script), minutes / 60,
                      minutes % 60);
        return std::string(buf);
    };
    return part(longitude, "东经", "西经") + " " + part(latitude, "北纬", "南纬");
}

}  // namespace qd
