// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cast_json.h"

#include <cstdio>

#include "calendar/timezone.h"
#include "cli/command.h"
#include "engine/ganzhi.h"
#include "engine/spirits.h"
#include "engine/topics.h"

namespace qd::cli {

namespace {

std::string JsonBool(bool b) { return b ? "true" : "false"; }

// The number is `cycle` passed through Mod by 60, while the name is taken from `cycle` as given.
std::string JsonCycle(int cycle) {
    return "{\"number\": " + std::to_string(Mod(cycle, 60)) +
           ", \"name\": " + JsonString(FixedCycleName(cycle)) + "}";
}

std::string JsonMoment(const TDateTime& r) { return JsonString(FormatDateTime(r)); }

// Turns a comma-separated list into a JSON array of strings and drops empty pieces. For example,
// "a,,b," gives ["a", "b"], and an empty string gives [].
std::string JsonSpirits(const std::string& spirits) {
    std::string out = "[";
    size_t start = 0;
    bool first = true;
    while (start < spirits.size()) {
        size_t comma = spirits.find(',', start);
        // With no comma left, the last piece runs to the end of the string.
        if (comma == std::string::npos) comma = spirits.size();
        if (comma > start) {
            if (!first) out += ", ";
            out += JsonString(spirits.substr(start, comma - start));
            first = false;
        }
        // After the last piece `comma` equals the size, so `start` goes one past it and the loop
        // ends.
        start = comma + 1;
    }
    return out + "]";
}

}  // namespace

// Builds the JSON text by plain concatenation from the engine's state after a cast, so it must be
// called after a successful Cast. Every member line ends in ",\n" except the closing "texts"
// object.
std::string JsonResult(const CQuadrellemp& engine, const std::string& resultText,
                       const std::string& topicText, int topic) {
    const TCastState& s = engine.State();
    // A direct cast has no year or month pillar and no spirits, so those are written as null and
    // [] below.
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
    // The voids are derived from the day pillar alone, so a direct cast still has them.
    const TDayVoids v = DayVoids(s.pillars[2]);
    j += "  \"voids\": {\"branches\": [" + JsonString(Fixed(BranchName(v.first))) + ", " +
         JsonString(Fixed(BranchName(v.second))) + "], \"decade\": " + JsonString(FixedCycleName(v.head)) +
         ", \"fourVoids\": " + JsonString(Fixed(v.label)) + "},\n";
    j += "  \"prosperous\": " + JsonString(Fixed(PhaseName(s.prosperous))) + ",\n";
    j += "  \"positions\": [\n";
    // The four positions appear in index order. Only 贵神 and 将神 carry a name; the others keep the
    // literal null, which is written unquoted.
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
        // For a direct cast, the empty string turns into an empty spirits array.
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
    // A topic of -1 leaves out both "topicTitle" and "topic", so the "texts" object then holds
    // only "result".
    if (topic >= 0) {
        j += ", \"topicTitle\": " + JsonString(Fixed(TopicTitle(topic))) +
             ", \"topic\": " + JsonString(topicText);
    }
    // Closes the "texts" object and then the outer object. The output ends with a newline.
    j += "}\n}\n";
    return j;
}

}  // namespace qd::cli
