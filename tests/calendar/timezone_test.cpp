// SPDX-License-Identifier: GPL-3.0-or-later
// Clock time in a zone to the UTC+8 clock: the mainland's summer time of
// 1986–1991, Hong Kong 1970, Taipei 1975, a southern-hemisphere zone, a
// half-hour offset, the spring gap and the autumn overlap; the zone of a
// place; the lines of the text database one zone needs.
#include "calendar/timezone.h"

#include <gtest/gtest.h>

#include "calendar/place_zone.h"
#include "calendar/zone_rules_text.h"

namespace qd {
namespace {

struct TCase {
    const char* zone;
    TDateTime local;
    bool second;
    TZoneResult result;
    TDateTime utc8;
    int offset;
    bool summer;
    bool ambiguous;
};

#ifdef QD_TEST_ZONE_RULES
// The page's module carries its rules in its own files; its tests read the
// same text from the build folder.
[[maybe_unused]] const bool kRulesRead =
    ReadZoneRulesFrom(QD_TEST_ZONE_RULES, testing::TempDir() + "zones-in-use");
#endif

TEST(Timezone, ClockTimeToUtc8) {
    if (!ZoneRulesAvailable()) GTEST_SKIP() << "this build reads no zone rules";
    constexpr auto kOk = TZoneResult::kOk;
    constexpr auto kGap = TZoneResult::kSkipped;
    const TCase cases[] = {
        // Mainland: clocks forward at 02:00 to 03:00 in April (May in 1986),
        // back at 02:00 to 01:00 in September.
        {"Asia/Shanghai", {1986, 5, 4, 1, 59}, false, kOk, {1986, 5, 4, 1, 59}, 480, false, false},
        {"Asia/Shanghai", {1986, 5, 4, 2, 30}, false, kGap, {}, 0, false, false},
        {"Asia/Shanghai", {1986, 5, 4, 3, 0}, false, kOk, {1986, 5, 4, 2, 0}, 540, true, false},
        {"Asia/Shanghai", {1986, 9, 14, 1, 30}, false, kOk, {1986, 9, 14, 0, 30}, 540, true, true},
        {"Asia/Shanghai", {1986, 9, 14, 1, 30}, true, kOk, {1986, 9, 14, 1, 30}, 480, false, true},
        {"Asia/Shanghai", {1987, 4, 12, 2, 0}, false, kGap, {}, 0, false, false},
        {"Asia/Shanghai", {1987, 9, 13, 0, 59}, false, kOk, {1987, 9, 12, 23, 59}, 540, true, false},
        {"Asia/Shanghai", {1988, 7, 1, 11, 30}, false, kOk, {1988, 7, 1, 10, 30}, 540, true, false},
        {"Asia/Shanghai", {1988, 4, 16, 12, 0}, false, kOk, {1988, 4, 16, 12, 0}, 480, false, false},
        {"Asia/Shanghai", {1989, 4, 16, 2, 59}, false, kGap, {}, 0, false, false},
        {"Asia/Shanghai", {1989, 9, 17, 2, 0}, false, kOk, {1989, 9, 17, 2, 0}, 480, false, false},
        {"Asia/Shanghai", {1990, 4, 15, 3, 0}, false, kOk, {1990, 4, 15, 2, 0}, 540, true, false},
        {"Asia/Shanghai", {1990, 9, 16, 1, 0}, false, kOk, {1990, 9, 16, 0, 0}, 540, true, true},
        {"Asia/Shanghai", {1991, 4, 14, 2, 30}, false, kGap, {}, 0, false, false},
        {"Asia/Shanghai", {1991, 9, 15, 2, 0}, false, kOk, {1991, 9, 15, 2, 0}, 480, false, false},
        {"Asia/Shanghai", {1992, 7, 1, 12, 0}, false, kOk, {1992, 7, 1, 12, 0}, 480, false, false},
        // Hong Kong 1970: 03:30 to 04:30 on 19 April, back on 18 October.
        {"Asia/Hong_Kong", {1970, 6, 1, 12, 0}, false, kOk, {1970, 6, 1, 11, 0}, 540, true, false},
        {"Asia/Hong_Kong", {1970, 4, 19, 4, 0}, false, kGap, {}, 0, false, false},
        {"Asia/Hong_Kong", {1970, 12, 1, 12, 0}, false, kOk, {1970, 12, 1, 12, 0}, 480, false, false},
        // Taipei 1975: midnight to 01:00 on 1 April.
        {"Asia/Taipei", {1975, 6, 1, 12, 0}, false, kOk, {1975, 6, 1, 11, 0}, 540, true, false},
        {"Asia/Taipei", {1975, 4, 1, 0, 30}, false, kGap, {}, 0, false, false},
        // Sydney: summer in January, the gap in October, the overlap in April.
        {"Australia/Sydney", {2024, 1, 15, 10, 0}, false, kOk, {2024, 1, 15, 7, 0}, 660, true, false},
        {"Australia/Sydney", {2024, 7, 15, 10, 0}, false, kOk, {2024, 7, 15, 8, 0}, 600, false, false},
        {"Australia/Sydney", {2024, 10, 6, 2, 30}, false, kGap, {}, 0, false, false},
        {"Australia/Sydney", {2024, 4, 7, 2, 30}, false, kOk, {2024, 4, 6, 23, 30}, 660, true, true},
        {"Australia/Sydney", {2024, 4, 7, 2, 30}, true, kOk, {2024, 4, 7, 0, 30}, 600, false, true},
        // Half an hour, and a day over the date line of the clock.
        {"Asia/Kolkata", {2024, 1, 1, 0, 0}, false, kOk, {2024, 1, 1, 2, 30}, 330, false, false},
        {"America/Vancouver", {2024, 6, 15, 10, 30}, false, kOk, {2024, 6, 16, 1, 30}, -420, true, false},
        // A zone again after others, and by an alias (the page reads the
        // rules zone by zone as they are used).
        {"Asia/Shanghai", {1988, 7, 1, 11, 30}, false, kOk, {1988, 7, 1, 10, 30}, 540, true, false},
        {"PRC", {1986, 5, 4, 3, 0}, false, kOk, {1986, 5, 4, 2, 0}, 540, true, false},
        {"Nowhere/Town", {2024, 6, 15, 10, 30}, false, TZoneResult::kUnknownZone, {}, 0, false, false},
    };
    for (const TCase& c : cases) {
        const std::string where = std::string(c.zone) + " " + std::to_string(c.local.year) + "-" +
                                  std::to_string(c.local.month) + "-" + std::to_string(c.local.day) + " " +
                                  std::to_string(c.local.hour) + ":" + std::to_string(c.local.minute);
        TZoneTime at;
        ASSERT_EQ(LocalToUtc8(c.zone, c.local, c.second, at), c.result) << where;
        if (c.result != kOk) continue;
        EXPECT_EQ(at.utc8, c.utc8) << where;
        EXPECT_EQ(at.offsetMinutes, c.offset) << where;
        EXPECT_EQ(at.summer, c.summer) << where;
        EXPECT_EQ(at.ambiguous, c.ambiguous) << where;
    }
}

TEST(Timezone, RefusalSaysWhy) {
    if (!ZoneRulesAvailable()) GTEST_SKIP() << "this build reads no zone rules";
    const TDateTime local{1991, 4, 14, 2, 30};
    TZoneTime at;
    const TZoneResult r = LocalToUtc8("Asia/Shanghai", local, false, at);
    ASSERT_EQ(r, TZoneResult::kSkipped);
    EXPECT_EQ(ZoneRefusalText(r, "Asia/Shanghai", local, at),
              "1991年4月14日2时30分在当地不存在：时钟2时0分拨快到3时0分（夏令时开始或改时区）");
    EXPECT_EQ(UtcOffsetText(-420), "UTC−7");
    EXPECT_EQ(UtcOffsetText(330), "UTC+5:30");
    EXPECT_EQ(UtcOffsetText(-570), "UTC−9:30");
}

// The Windows program and the page carry their own copy of the rules; one
// older than the Linux build's would cast some moments differently.
TEST(Timezone, CarriedRulesAreTheBuildMachinesRelease) {
    if (!ZoneRulesAvailable()) GTEST_SKIP() << "this build reads no zone rules";
    const std::string version = ZoneRulesVersion();
    if (version.empty()) GTEST_SKIP() << "the system's zone files name no release";
#ifdef QD_HOST_ZONE_RULES
    EXPECT_EQ(version, QD_HOST_ZONE_RULES);
#else
    GTEST_SKIP() << "the build machine's release is unknown";
#endif
}

TEST(PlaceZone, ByProvinceOrItsOwn) {
    EXPECT_EQ(PlaceZone("北京市东城区"), "Asia/Shanghai");
    EXPECT_EQ(PlaceZone("香港"), "Asia/Hong_Kong");
    EXPECT_EQ(PlaceZone("澳门"), "Asia/Macau");
    EXPECT_EQ(PlaceZone("台湾省台北市"), "Asia/Taipei");
    EXPECT_EQ(PlaceZone("未知地"), "Asia/Shanghai");
    EXPECT_EQ(PlaceZone("温哥华", "America/Vancouver"), "America/Vancouver");
    EXPECT_EQ(ZoneClockName("Asia/Taipei"), "台北时间");
    EXPECT_EQ(ZoneClockName("Europe/London"), "");
}

// A zone's lines: its zone with the continuation lines, the rules they name
// (not a fixed amount, not another zone's rule), the links leading to it;
// each once, however often asked for.
TEST(ZoneRulesText, AZoneTakesItsOwnLinesOnce) {
    const CZoneRulesText text(
        "# a comment\n"
        "Rule\tShang\t1940\tonly\t-\tJun\t1\t0:00\t1:00\tD\n"
        "Rule\tOther\t1990\tonly\t-\tMay\t4\t2:00\t1:00\tD\n"
        "Zone\tAsia/Shanghai\t8:05:43\t-\tLMT\t1901\n"
        "\t\t\t8:00\tShang\tC%sT\t1949 May 28\n"
        "\t\t\t8:00\tPRC\tC%sT\n"
        "Zone\tAsia/Kolkata\t5:53:28\t-\tLMT\t1854 Jun 28\n"
        "\t\t\t5:30\t1:00\t+0630\t1942 May 15\n"
        "\t\t\t5:30\t-\tIST\n"
        "Rule\tPRC\t1986\tonly\t-\tMay\t4\t2:00\t1:00\tD\n"
        "Link\tAsia/Shanghai\tPRC\n"
        "Link\tPRC\tAsia/Chongqing\n");
    EXPECT_TRUE(text.Knows("Asia/Chongqing"));
    EXPECT_FALSE(text.Knows("Mars/Olympus"));
    EXPECT_EQ(text.Names(),
              (std::vector<std::string>{"Asia/Chongqing", "Asia/Kolkata", "Asia/Shanghai", "PRC"}));

    CZoneRulesText::TTaken taken;
    std::string lines;
    ASSERT_TRUE(text.AddLinesOf("Asia/Chongqing", taken, lines));
    EXPECT_EQ(lines,
              "Link\tPRC\tAsia/Chongqing\n"
              "Link\tAsia/Shanghai\tPRC\n"
              "Zone\tAsia/Shanghai\t8:05:43\t-\tLMT\t1901\n"
              "\t\t\t8:00\tShang\tC%sT\t1949 May 28\n"
              "\t\t\t8:00\tPRC\tC%sT\n"
              "Rule\tShang\t1940\tonly\t-\tJun\t1\t0:00\t1:00\tD\n"
              "Rule\tPRC\t1986\tonly\t-\tMay\t4\t2:00\t1:00\tD\n");
    const std::string before = lines;
    EXPECT_TRUE(text.AddLinesOf("PRC", taken, lines));
    EXPECT_TRUE(text.AddLinesOf("Asia/Shanghai", taken, lines));
    EXPECT_EQ(lines, before);
    ASSERT_TRUE(text.AddLinesOf("Asia/Kolkata", taken, lines));
    EXPECT_EQ(lines.substr(before.size()),
              "Zone\tAsia/Kolkata\t5:53:28\t-\tLMT\t1854 Jun 28\n"
              "\t\t\t5:30\t1:00\t+0630\t1942 May 15\n"
              "\t\t\t5:30\t-\tIST\n");
    EXPECT_FALSE(text.AddLinesOf("Mars/Olympus", taken, lines));
}

}  // namespace
}  // namespace qd
