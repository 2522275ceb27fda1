// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cast_options.h"

#include <cstdio>
#include <ctime>
#include <iostream>
#include <string_view>

#include "base/os.h"
#include "calendar/julian.h"
#include "calendar/place_zone.h"
#include "calendar/places.h"
#include "calendar/places_abroad.h"
#include "calendar/timezone.h"
#include "cli/cast_place.h"
#include "engine/cast_settings.h"
#include "engine/direct.h"
#include "engine/ganzhi.h"
#include "engine/topics.h"

namespace qd::cli {

TOptions::TOptions() : settings(CastSettingTable().size(), -1) {}

namespace {

// The topics' keys as kTopics lists them.
std::string Usage() {
    std::string topics;
    for (const TTopicEntry& t : kTopics) topics += (topics.empty() ? "" : "|") + std::string(t.key);
    return "usage: qdl cast [--date YYYY-MM-DD] [--time HH:MM] [--lunar] [--leap] [--noble 0|1|2]\n"
           "  [--earth 1..12] [--general 0..12] [--name TEXT] [--question TEXT] [--place TEXT]\n"
           "  [--longitude DEG] [--latitude DEG] [--zone IANA-NAME] [--idate 0|1|2] [--yuejiang 0|1] [--gui 0|1]\n"
           "  [--fold 1|2] [--wang 0|1] [--leftpos N] [--home DIR] [--direct DAY,HOUR,GENERAL,EARTH]\n"
           "  [--topic " +
           topics +
           "] [--format text|html|json|svg]\n"
           "  [--script simplified|tw|hk]\n"
           "  [--batch]  one request per line of standard input, its options over these";
}

// YYYY-MM-DD with 1 to 4 year digits; whether the day exists is the
// engine's to say (it refuses with its own text).
bool ParseCastDate(const std::string& s, TDateTime& r) {
    int y, m, d;
    char tail;
    if (std::sscanf(s.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3) return false;
    if (s.find_first_not_of("0123456789-") != std::string::npos || s[0] == '-') return false;
    if (m < 1 || m > 12 || d < 1 || d > 31) return false;
    r.year = static_cast<int16_t>(y);
    r.month = static_cast<int16_t>(m);
    r.day = static_cast<int16_t>(d);
    return true;
}

// The row of CastSettingTable whose qdl option this is, or -1.
int SettingOption(const std::string& opt) {
    const auto& table = CastSettingTable();
    for (size_t k = 0; k < table.size(); ++k)
        if (opt == table[k].cliOption) return static_cast<int>(k);
    return -1;
}

// Options that take a value, beside the settings of CastSettingTable.
bool TakesValue(const std::string& opt) {
    static const char* const kValued[] = {
        "--date", "--time",      "--noble",    "--earth",  "--general", "--name",   "--question", "--place",
        "--home", "--longitude", "--latitude", "--direct", "--topic",   "--format", "--zone",     "--fold"};
    for (const char* v : kValued)
        if (opt == v) return true;
    return SettingOption(opt) >= 0;
}

int BranchOrGeneral(const std::string& name) {
    const int b = BranchNumber(name);
    if (b >= 0) return b;
    for (int g = 0; g < 12; ++g) {
        if (name == GeneralName(g)) return g;
    }
    return -1;
}

// "甲辰,申,子,午": day, hour branch, month general (branch or general name)
// and earth branch.
bool ParseDirect(const std::string& s, TOptions& o) {
    std::string parts[4];
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const size_t comma = s.find(',', start);
        if ((i < 3) != (comma != std::string::npos)) return false;
        parts[i] = s.substr(start, i < 3 ? comma - start : std::string::npos);
        start = comma + 1;
    }
    const int day = CycleNumber(parts[0]);
    const int hour = BranchNumber(parts[1]);
    const int general = BranchOrGeneral(parts[2]);
    const int earth = BranchNumber(parts[3]);
    if (day < 0 || hour < 0 || general < 0 || earth < 0) return false;
    o.direct = true;
    o.directDay = DirectDayItem(day);
    o.directHour = hour;
    o.directGeneral = DirectGeneralItem(general);
    o.directEarth = earth;
    return true;
}

}  // namespace

int ParseOptions(const Args& args, TOptions& o) {
    const std::tm local = os::LocalNow();
    o.moment = TDateTime{static_cast<int16_t>(local.tm_year + 1900), static_cast<int16_t>(local.tm_mon + 1),
                         static_cast<int16_t>(local.tm_mday), static_cast<int16_t>(local.tm_hour),
                         static_cast<int16_t>(local.tm_min)};

    for (size_t i = 0; i < args.size(); ++i) {
        std::string opt = args[i];
        std::string value;
        bool hasValue = false;
        if (const size_t eq = opt.find('='); opt.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = opt.substr(eq + 1);
            opt = opt.substr(0, eq);
            hasValue = true;
        }
        if (opt == "--lunar" || opt == "--leap") {
            if (hasValue) return BadInput(opt + " takes no value");
            (opt == "--lunar" ? o.lunar : o.leap) = true;
            continue;
        }
        if (opt == "--batch") {
            if (hasValue) return BadInput("--batch takes no value");
            o.batch = true;
            continue;
        }
        if (opt == "--help" || opt == "-h") {
            std::cout << Usage() << '\n';
            return -1;
        }
        if (!TakesValue(opt)) return BadInput("unknown option '" + opt + "' (see qdl cast --help)");
        if (!hasValue) {
            if (i + 1 >= args.size()) return BadInput("missing value for " + opt + " (see qdl cast --help)");
            value = args[++i];
        }
        auto intIn = [&](long lo, long hi, long& out) {
            const auto v = ParseInt(value, lo, hi);
            if (v) out = *v;
            return v.has_value();
        };
        bool ok = true;
        if (opt == "--date") {
            ok = ParseCastDate(value, o.moment);
        } else if (opt == "--time") {
            ok = ParseTime(value, o.moment);
        } else if (opt == "--noble") {
            ok = intIn(0, 2, o.noble);
        } else if (opt == "--earth") {
            ok = intIn(1, 12, o.earth);
        } else if (opt == "--general") {
            ok = intIn(0, 12, o.general);
        } else if (opt == "--name") {
            o.name = value;
        } else if (opt == "--question") {
            o.question = value;
        } else if (opt == "--place") {
            o.place = value;
            o.hasPlace = true;
        } else if (opt == "--longitude" || opt == "--latitude") {
            const auto v = ParseDouble(value);
            const double limit = opt == "--longitude" ? 180 : 90;
            ok = v && *v >= -limit && *v <= limit;
            if (ok) (opt == "--longitude" ? o.longitude : o.latitude) = *v;
            o.hasPosition = o.hasPosition || ok;
        } else if (const int k = SettingOption(opt); k >= 0) {
            const TCastSettingInfo& setting = CastSettingTable()[static_cast<size_t>(k)];
            ok = intIn(setting.low, setting.high, o.settings[static_cast<size_t>(k)]);
        } else if (opt == "--zone") {
            o.zone = value;
            o.zoneGiven = true;
            ok = ZoneExists(value);
            if (!ok && !ZoneRulesAvailable()) {
                return BadInput(ZoneRefusalText(TZoneResult::kNoDatabase, value, {}, {}, OutputScript()));
            }
        } else if (opt == "--fold") {
            ok = value == "1" || value == "2";
            o.later = value == "2";
        } else if (opt == "--home") {
            o.home = value;
            ok = !value.empty();
        } else if (opt == "--direct") {
            ok = ParseDirect(value, o);
        } else if (opt == "--topic") {
            const std::optional<int> topic = TopicOfKey(value);
            ok = topic.has_value();
            if (ok) o.topic = *topic;
        } else if (opt == "--format") {
            ok = value == "text" || value == "html" || value == "json" || value == "svg";
            o.format = value == "html"   ? TFormat::Html
                       : value == "json" ? TFormat::Json
                       : value == "svg"  ? TFormat::Svg
                                         : TFormat::Text;
        } else {
            return BadInput("unknown option '" + opt + "' (see qdl cast --help)");
        }
        if (!ok) return BadInput("bad value for " + opt + ": '" + value + "'");
    }
    if (o.home.empty()) o.home = ExecutableFolder();
    // A date that does not exist is bad input, as every other command has it.
    if (!o.lunar && !IsValidDate(o.moment)) return BadInput(Fixed("不存在这个日期"));
    // A shipped place (one of a province of the list) implies its zone.
    if (!o.zoneGiven) {
        const std::string_view place = o.place;
        for (int k = 0; k + 1 < kProvinceCount; ++k)
            if (place.substr(0, std::string_view(kProvinces[k]).size()) == kProvinces[k])
                o.zone = PlaceZone(place);
    }
    // A place of the places file or a city abroad named exactly gives its
    // coordinates unless they were given, and a city abroad its zone.
    if (o.hasPlace) {
        TNamedPlace found;
        const bool known = FindNamedPlace(o.home, o.place, found);
        o.abroad = found.abroad;
        if (known && !o.hasPosition) {
            o.longitude = found.longitude;
            o.latitude = found.latitude;
        }
        if (known && !o.zoneGiven) o.zone = found.zone;
    }
    return kOk;
}

}  // namespace qd::cli
