// SPDX-License-Identifier: GPL-3.0-or-later

#include "calendar/places_abroad.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "base/fold.h"
#include "base/localize.h"
#include "base/os.h"
#include "base/place_names.h"
#include "calendar/place_zone.h"

namespace qd {

namespace {

// Up to kMaxFields fields of a line split at its tabs; the count says how
// many the line has (more than kMaxFields counts as kMaxFields + 1).
constexpr size_t kMaxFields = 8;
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
bool ToInt(std::string_view s, long* out) {
    const char* end = s.data() + s.size();
    const auto r = std::from_chars(s.data(), end, *out);
    return !s.empty() && r.ec == std::errc() && r.ptr == end;
}

// Thousandths of a degree as the cast uses them. n / 1000 is the double
// nearest the decimal (a correctly rounded quotient of exact numbers),
// which is what reading the decimal itself gives.
float Degrees(long thousandths) { return float(double(thousandths) / 1000.0); }

}  // namespace

CAbroadPlaces::CAbroadPlaces(const std::string& path) {
    std::ifstream in(os::U8Path(path), std::ios::binary);
    if (!in) {
        error_ = "无法读取文件: " + path;
        return;
    }
    // Read whole and split in place: the desktop's table has some 25 000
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
    int number = 0;
    auto fail = [&] {
        countries_.clear();
        error_ = path + ": 第" + std::to_string(number) + "行格式不对";
    };
    // The country being read: its zones, its city count, its first city's
    // coordinates (the others' are written as differences from them).
    std::vector<std::string> zones;
    long count = 0, firstLongitude = 0, firstLatitude = 0;
    const auto whole = [&] { return countries_.empty() || long(countries_.back().cities.size()) == count; };
    const std::string_view all(text);
    for (size_t begin = 0; begin < all.size();) {
        const size_t newline = all.find('\n', begin);
        std::string_view line =
            all.substr(begin, newline == std::string_view::npos ? std::string_view::npos : newline - begin);
        begin = newline == std::string_view::npos ? all.size() : newline + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == '#') continue;
        const TFields fields = Fields(line);
        const std::string_view* f = fields.at;
        if (f[0] == "C") {
            if (fields.count != 7 || !whole() || !ToInt(f[5], &count) || count < 0 || f[6].empty()) {
                fail();
                return;
            }
            zones.clear();
            for (size_t at = 0; at <= f[6].size();) {
                const size_t blank = std::min(f[6].find(' ', at), f[6].size());
                zones.emplace_back(f[6].substr(at, blank - at));
                if (zones.back().empty()) {
                    fail();
                    return;
                }
                at = blank + 1;
            }
            TAbroadCountry c{std::string(f[1]), std::string(f[2]), std::string(f[3]), std::string(f[4]), {}};
            if (c.tw.empty()) c.tw = c.chinese;
            if (c.hk.empty()) c.hk = c.tw;
            c.cities.reserve(size_t(count));
            countries_.push_back(std::move(c));
            continue;
        }
        TAbroadCity c;
        long longitude = 0, latitude = 0, zone = 0;
        if (countries_.empty() || fields.count != 8 || f[3].empty() || !ToInt(f[5], &longitude) ||
            !ToInt(f[6], &latitude) || (!f[7].empty() && !ToInt(f[7], &zone)) || zone < 0 ||
            zone >= long(zones.size())) {
            fail();
            return;
        }
        std::vector<TAbroadCity>& cities = countries_.back().cities;
        if (cities.empty()) {
            firstLongitude = longitude;
            firstLatitude = latitude;
        } else {
            longitude += firstLongitude;
            latitude += firstLatitude;
        }
        c.longitude = Degrees(longitude);
        c.latitude = Degrees(latitude);
        c.chinese = f[0];
        c.tw = f[1].empty() ? c.chinese : std::string(f[1]);
        c.hk = f[2].empty() ? c.tw : std::string(f[2]);
        c.name = f[3];
        c.ascii = f[4];
        c.zone = zones[size_t(zone)];
        cities.push_back(std::move(c));
    }
    // A table cut short loses its last country's cities.
    if (!whole()) fail();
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
