// SPDX-License-Identifier: GPL-3.0-or-later
// One qdl cast as the input panel would make it, printed as the result
// view shows it (text, HTML, JSON or SVG).
#include <cstdio>
#include <ctime>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/encoding.h"
#include "base/fold.h"
#include "base/inifile.h"
#include "base/os.h"
#include "base/richtext_html.h"
#include "base/richtext_plain.h"
#include "base/safe_file.h"
#include "calendar/julian.h"
#include "calendar/place_zone.h"
#include "calendar/places.h"
#include "calendar/places_abroad.h"
#include "calendar/places_search.h"
#include "calendar/timezone.h"
#include "calendar/yidate.h"
#include "cli/cast_one.h"
#include "cli/cast_svg.h"
#include "cli/command.h"
#include "engine/cast_check.h"
#include "engine/cast_settings.h"
#include "engine/chart.h"
#include "engine/direct.h"
#include "engine/ganzhi.h"
#include "engine/quadrellemp.h"
#include "engine/spirits.h"
#include "engine/topics.h"

namespace qd::cli {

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

enum class TFormat { Text, Html, Json, Svg };

struct TOptions {
    TDateTime moment;
    bool lunar = false, leap = false;
    long noble = 0, earth = 1, general = 0;
    std::string name = "某人", question = "要问的事情。", place = "未知地";
    double longitude = 120, latitude = 30;
    bool hasPlace = false, hasPosition = false;
    // Settings given as options, by row of CastSettingTable; -1 where none.
    std::vector<long> settings = std::vector<long>(CastSettingTable().size(), -1);
    std::string home;
    // The zone the date and time are clock time in: --zone, else the zone of
    // a shipped --place; none keeps them on the UTC+8 clock.
    std::string zone;
    bool zoneGiven = false;
    bool later = false;  // --fold 2: the later of a clock time that happened twice
    bool direct = false;
    int directDay = 0, directHour = 0, directGeneral = 0, directEarth = 0;
    int topic = -1;
    TFormat format = TFormat::Text;
    // The table of cities abroad when the place was looked up there: the
    // chart names a city abroad in the script's forms.
    std::shared_ptr<const CAbroadPlaces> abroad;
    bool batch = false;
};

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

// Answers kOk or the status to exit with.
// A place named without coordinates takes those of the place of that exact
// name in the places file (or among the shipped cities abroad) that the
// place search offers first, as choosing it in the window would. The form a
// case keeps and a chart prints, its province or country run together with
// it (福建省晋江市, 加拿大温哥华), names the place of that section. A name no
// place has keeps 120°, 30°.
// The search lists China's places before those abroad among equal matches,
// so the table abroad (tens of milliseconds to read, more in the page) is
// read only for a name China's places do not have.
bool PlaceFromIndex(const CPlaceIndex& index, std::string_view name, std::string_view section, TOptions& o) {
    for (const TPlaceHit& h : index.Find(name)) {
        if (h.match != TPlaceMatch::Exact) break;
        if (!section.empty() && h.section != section) continue;
        if (!o.hasPosition) {
            o.longitude = h.place.longitude;
            o.latitude = h.place.latitude;
        }
        if (!o.zoneGiven) o.zone = h.zone.empty() ? PlaceZone(h.section) : h.zone;
        return true;
    }
    return false;
}

// The place after a section name at the start of `place` (in either script).
bool PlaceInSection(const CPlaceIndex& index, const std::string& place, std::string_view section,
                    TOptions& o) {
    const std::string folded = FoldToSimplified(place);
    if (section.empty() || folded.size() <= section.size() || folded.compare(0, section.size(), section) != 0)
        return false;
    return PlaceFromIndex(index, std::string_view(folded).substr(section.size()), section, o);
}

void PlaceFromFile(TOptions& o) {
    const CIniFile file(WithSlash(o.home) + kPlacesFile);
    {
        const CPlaceIndex china(file);
        if (PlaceFromIndex(china, o.place, {}, o)) return;
        for (int p = 0; p < kUnknownProvince; ++p)
            if (PlaceInSection(china, o.place, kProvinces[p], o)) return;
    }
    const std::string abroadPath = WithSlash(o.home) + kAbroadFile;
    if (!PathExists(abroadPath)) return;
    auto abroad = std::make_shared<const CAbroadPlaces>(abroadPath);
    o.abroad = abroad;
    const CPlaceIndex all(file, abroad.get());
    if (PlaceFromIndex(all, o.place, {}, o)) return;
    for (const TAbroadCountry& c : abroad->Countries())
        if (PlaceInSection(all, o.place, c.chinese, o)) return;
}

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
    if (o.hasPlace) PlaceFromFile(o);
    return kOk;
}

// Name and question are cleaned, and the date checked, as the input panel
// does it (CheckCastInput); the notes go to standard error. Answers kOk or
// the exit status of the refusal.
int MakeRequest(TOptions& o, TCastRequest& r) {
    r = TCastRequest{};
    TCastInput input;
    input.name = o.name;
    input.question = o.question;
    // A direct cast takes no date.
    input.year = o.direct ? kFirstCastYear : o.moment.year;
    input.lunar = o.lunar;
    input.leap = o.leap && !o.direct;
    const TCastInputCheck check = CheckCastInput(input);
    for (const std::string& note : check.notes) std::cerr << Fixed(note) << '\n';
    if (check.Refused()) {
        std::cerr << Fixed(check.errorText) << '\n';
        return kRefused;
    }
    o.name = input.name;
    o.question = input.question;
    r.filled = 1;
    WriteGbkField(r.name, o.name);
    WriteGbkField(r.question, o.question);
    WriteGbkField(r.place, o.place);
    r.year = o.moment.year;
    r.month = o.moment.month;
    r.day = o.moment.day;
    r.hour = o.moment.hour;
    r.minute = o.moment.minute;
    r.lunar = o.lunar ? 1 : 0;
    r.leap = o.leap ? 1 : 0;
    r.noble = static_cast<uint8_t>(o.noble);
    r.earth = static_cast<uint8_t>(o.earth % 12);
    r.longitude = static_cast<float>(o.longitude);
    r.latitude = static_cast<float>(o.latitude);
    r.general = static_cast<uint8_t>(o.general);
    if (o.direct) {
        r.direct = 1;
        r.directDay = static_cast<uint8_t>(o.directDay);
        r.directHour = static_cast<uint8_t>(o.directHour);
        r.directGeneral = static_cast<uint8_t>(o.directGeneral);
        r.directEarth = static_cast<uint8_t>(o.directEarth);
    }
    return kOk;
}

void ApplyOverrides(const TOptions& o, const TCastSettings& read, CQuadrellemp& engine) {
    TCastSettings s = read;
    for (size_t k = 0; k < o.settings.size(); ++k)
        if (o.settings[k] >= 0)
            SetSettingValue(s, CastSettingTable()[k].which, static_cast<int>(o.settings[k]));
    engine.OverrideSettings(&s);
}

std::string UnixLines(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The reading of a topic (none for -1) in the view's default attributes
// after an empty line, for the formats that show the view's colours.
void AddTopicBlock(CPlainTextSink& view, const TCastState& state, int topic) {
    if (topic < 0) return;
    view.SetDefaultAttributes();
    view.AddBlock("");
    view.AddBlock(TopicReading(state, topic));
}

// --- JSON -----------------------------------------------------------------

}  // namespace

std::string JsonString(std::string_view s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

namespace {

std::string JsonBool(bool b) { return b ? "true" : "false"; }

std::string JsonCycle(int cycle) {
    return "{\"number\": " + std::to_string(Mod(cycle, 60)) +
           ", \"name\": " + JsonString(FixedCycleName(cycle)) + "}";
}

std::string JsonMoment(const TDateTime& r) { return JsonString(FormatDateTime(r)); }

std::string JsonSpirits(const std::string& spirits) {
    std::string out = "[";
    size_t start = 0;
    bool first = true;
    while (start < spirits.size()) {
        size_t comma = spirits.find(',', start);
        if (comma == std::string::npos) comma = spirits.size();
        if (comma > start) {
            if (!first) out += ", ";
            out += JsonString(spirits.substr(start, comma - start));
            first = false;
        }
        start = comma + 1;
    }
    return out + "]";
}

std::string JsonResult(const CQuadrellemp& engine, const std::string& resultText,
                       const std::string& topicText, int topic) {
    const TCastState& s = engine.State();
    const bool direct = s.request.direct != 0;
    const TPositions& p = s.positions;
    std::string j = "{\n";
    j += "  \"direct\": " + JsonBool(direct) + ",\n";
    j += "  \"clockMoment\": " + JsonMoment(s.clockMoment) + ",\n";
    j += "  \"castMoment\": " + JsonMoment(s.castMoment) + ",\n";
    // Only a cast given in a zone has one: the output of a cast on the UTC+8
    // clock stays as it was.
    if (!s.clock.zone.empty()) {
        j += "  \"zone\": {\"name\": " + JsonString(s.clock.zone) +
             ", \"localMoment\": " + JsonMoment(s.clock.local) +
             ", \"utcOffset\": " + JsonString(UtcOffsetText(s.clock.offsetMinutes)) +
             ", \"summerTime\": " + JsonBool(s.clock.summer) +
             ", \"repeated\": " + JsonBool(s.clock.ambiguous) + "},\n";
    }
    j += "  \"pillars\": {\"year\": " + (direct ? std::string("null") : JsonCycle(s.pillars[0])) +
         ", \"month\": " + (direct ? std::string("null") : JsonCycle(s.pillars[1])) +
         ", \"day\": " + JsonCycle(s.pillars[2]) + ", \"hour\": " + JsonCycle(s.pillars[3]) + "},\n";
    j += "  \"lunar\": {\"year\": " + std::to_string(s.lunar.year) +
         ", \"month\": " + std::to_string(s.lunar.month) + ", \"day\": " + std::to_string(s.lunar.day) +
         ", \"leap\": " + JsonBool(s.request.leap != 0) +
         ", \"monthLength\": " + std::to_string(s.lunarMonthLength) + "},\n";
    j += "  \"monthGeneral\": {\"branch\": " + JsonString(Fixed(BranchName(s.general))) +
         ", \"name\": " + JsonString(Fixed(GeneralName(s.general))) + "},\n";
    const TDayVoids v = DayVoids(s.pillars[2]);
    j += "  \"voids\": {\"branches\": [" + JsonString(Fixed(BranchName(v.first))) + ", " +
         JsonString(Fixed(BranchName(v.second))) + "], \"decade\": " + JsonString(FixedCycleName(v.head)) +
         ", \"fourVoids\": " + JsonString(Fixed(v.label)) + "},\n";
    j += "  \"prosperous\": " + JsonString(Fixed(PhaseName(s.prosperous))) + ",\n";
    j += "  \"positions\": [\n";
    for (int i = 0; i < 4; ++i) {
        const TPositionRecord& r = s.records[i];
        std::string value, name = "null";
        switch (i) {
            case kPosRenYuan: value = Fixed(StemName(p.renYuan)); break;
            case kPosGuiShen:
                value = FixedCycleName(p.guiShen);
                name = JsonString(Fixed(GodName(GodOfBranch(BranchOf(p.guiShen)))));
                break;
            case kPosJiangShen:
                value = FixedCycleName(p.jiangShen);
                name = JsonString(Fixed(GeneralName(BranchOf(p.jiangShen))));
                break;
            default: value = Fixed(BranchName(p.diFen)); break;
        }
        const std::string spirits =
            direct ? std::string() : SpiritsOf(i, p, TPillarSpan(s.pillars), OutputScript());
        j += "    {\"position\": " + JsonString(Fixed(PositionName(i))) +
             ", \"value\": " + JsonString(value) + ", \"name\": " + name +
             ", \"phase\": " + JsonString(Fixed(PhaseName(r.phase))) +
             ", \"yang\": " + JsonBool(r.yang != 0) +
             ", \"strength\": " + JsonString(Fixed(StrengthName(r.strength))) +
             ", \"spirits\": " + JsonSpirits(spirits) + ", \"void\": " + JsonBool(r.isVoid != 0) +
             ", \"use\": " + JsonBool(s.usePosition == i) + "}" + (i < 3 ? "," : "") + "\n";
    }
    j += "  ],\n";
    j += "  \"usePosition\": " + JsonString(Fixed(PositionName(s.usePosition))) + ",\n";
    j += "  \"texts\": {\"result\": " + JsonString(resultText);
    if (topic >= 0) {
        j += ", \"topicTitle\": " + JsonString(Fixed(TopicTitle(topic))) +
             ", \"topic\": " + JsonString(topicText);
    }
    j += "}\n}\n";
    return j;
}

}  // namespace

int CastWith(const Args& args, TCastEngine& cast, std::string& text) {
    TOptions o;
    // The panel's defaults are the program's texts; what the options give is
    // the user's and stays as typed.
    o.name = Fixed(o.name);
    o.question = Fixed(o.question);
    o.place = Fixed(o.place);
    if (const int status = ParseOptions(args, o); status != kOk) return status < 0 ? kOk : status;
    TCastRequest request;
    if (const int status = MakeRequest(o, request); status != kOk) return status;
    // Clock time in a zone: the request takes the same instant on the UTC+8
    // clock; a lunar date there is first its civil date.
    TCastClock clock;
    // Without zone rules a place's zone is no reason to refuse: the moment
    // stays on the UTC+8 clock, as before zones were known.
    if (!o.zoneGiven && !o.zone.empty() && !ZoneRulesAvailable()) o.zone.clear();
    if (!o.zone.empty() && !o.direct) {
        TDateTime local = o.moment;
        if (o.lunar) {
            MYiDateEx calendar;
            std::string message;
            TDateTime solar;
            if (!calendar.SolarOfLunar(local, o.leap, solar, message)) {
                std::cerr << Fixed(message) << '\n';
                return kRefused;
            }
            local = TDateTime{solar.year, solar.month, solar.day, o.moment.hour, o.moment.minute};
            request.lunar = 0;
            request.leap = 0;
        }
        TZoneTime at;
        const TZoneResult zoned = LocalToUtc8(o.zone, local, o.later, at);
        if (zoned != TZoneResult::kOk)
            return BadInput(ZoneRefusalText(zoned, o.zone, local, at, OutputScript()));
        request.year = at.utc8.year;
        request.month = at.utc8.month;
        request.day = at.utc8.day;
        request.hour = at.utc8.hour;
        request.minute = at.utc8.minute;
        clock = TCastClock{o.zone, local, at.second, at.offsetMinutes, at.summer, at.ambiguous};
    }

    // One engine per application folder, its set.ini read once.
    if (!cast.engine || cast.home != o.home) {
        cast.engine = std::make_unique<CQuadrellemp>();
        cast.engine->SetApplicationFolder(o.home);
        cast.engine->SetScript(OutputScript());
        cast.settings = cast.engine->ReadSettings();
        cast.home = o.home;
    }
    CQuadrellemp& engine = *cast.engine;
    ApplyOverrides(o, cast.settings, engine);
    CPlainTextSink plain;
    CHtmlTextSink html;
    if (o.format == TFormat::Html)
        engine.BindResultView(&html);
    else
        engine.BindResultView(&plain);
    engine.SetAbroadPlaces(o.abroad.get());
    const bool done = engine.Cast(request, &clock);
    engine.SetAbroadPlaces(nullptr);
    engine.BindResultView(nullptr);
    if (!done) {
        std::cerr << engine.ErrorText() << '\n';
        return kRefused;
    }
    const std::string topicText =
        o.topic >= 0 ? UnixLines(TopicReading(engine.State(), o.topic)) : std::string();

    switch (o.format) {
        case TFormat::Text: {
            // The view's text has no break after its last line.
            std::string out = plain.Text() + "\n";
            if (o.topic >= 0) out += "\n" + topicText;
            text += out;
            break;
        }
        case TFormat::Html: {
            AddTopicBlock(html, engine.State(), o.topic);
            text += html.Document(Fixed("澜川霁岚术"));
            break;
        }
        case TFormat::Svg: {
            AddTopicBlock(plain, engine.State(), o.topic);
            text += CastSvg(plain);
            break;
        }
        case TFormat::Json: {
            text += JsonResult(engine, plain.Text(), topicText, o.topic);
            break;
        }
    }
    return kOk;
}

int CastRequestOf(const Args& args, TCastRequest& request) {
    TOptions o;
    o.name = Fixed(o.name);
    o.question = Fixed(o.question);
    o.place = Fixed(o.place);
    if (const int status = ParseOptions(args, o); status != kOk) return status < 0 ? kBadInput : status;
    return MakeRequest(o, request);
}

std::optional<int> CastModeOf(const Args& args, TCastMode& mode) {
    TOptions o;
    if (const int status = ParseOptions(args, o); status != kOk) return status < 0 ? kOk : status;
    mode.batch = o.batch;
    mode.json = o.format == TFormat::Json;
    mode.textOrJson = mode.json || o.format == TFormat::Text;
    return std::nullopt;
}

}  // namespace qd::cli
