// SPDX-License-Identifier: GPL-3.0-or-later
// qdl cast run as a process: the result text, refusals, bad options, the
// cleaning messages, the other formats and the batch of requests.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run_qdl.h"

namespace {

using Result = qd::test::QdlResult;

// An application folder of the test's own, so no set.ini of the build
// folder leaks in.
std::string Home() {
    static const std::string home = [] {
        const auto dir = std::filesystem::path(testing::TempDir()) / "qdl_cast_home";
        std::filesystem::create_directories(dir / "dat");
        return dir.string();
    }();
    return home;
}

Result RunCast(const std::string& args) { return qd::test::RunQdl("cast --home " + Home() + " " + args); }

// qdl cast --batch with `requests` on standard input.
Result RunBatch(const std::string& args, const std::string& requests) {
    // ctest runs each test as a process of its own, all sharing TempDir():
    // the test's name keeps their files apart.
    static int files = 0;
    const std::string in = testing::TempDir() + "qdl_batch_" +
                           testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                           std::to_string(files++) + ".txt";
    std::ofstream(in) << requests;
    const Result r = qd::test::RunQdl("cast --home " + Home() + " --batch " + args, in);
    std::remove(in.c_str());
    return r;
}

// Lines of a text, without their breaks.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

constexpr const char* kWorked = "--date 2004-01-26 --time 15:30 --earth 7";

TEST(QdlCast, PrintsTheResultView) {
    const Result r = RunCast(kWorked);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(
        r.out.rfind(
            "求测人:某人。事宜:要问的事情。\n预测地:未知地\n起课公历：2004年1月26日15时30分(北京时间)。\n",
            0),
        0u)
        << r.out;
    EXPECT_TRUE(Has(r.out, "\n干支:癸未年  乙丑月  甲辰日  壬申时\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "\n贵神：丙寅（青龙）　用　木 + 休  ")) << r.out;
    EXPECT_TRUE(Has(r.out, "※1、怪合身课")) << r.out;
    EXPECT_EQ(r.out.find('\r'), std::string::npos);
    ASSERT_FALSE(r.out.empty());
    EXPECT_EQ(r.out.back(), '\n');

    // Settings options override the folder's set.ini.
    const Result local = RunCast(std::string(kWorked) + " --idate 2 --longitude 105");
    EXPECT_TRUE(Has(local.out, "预测地:未知地(经度:105.0,纬度:30.0)\n")) << local.out;
    EXPECT_TRUE(Has(local.out, "起课公历：2004年1月26日14时30分(地方时)。\n")) << local.out;
}

TEST(QdlCast, RefusalsAndBadOptions) {
    // A day that does not exist is bad input, as in every other command.
    const Result refused = RunCast("--date 2001-02-29 --time 12:00");
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "qdl: 不存在这个日期\n");
    EXPECT_EQ(RunCast("--date 2200-12-31 --time 23:00").err,
              "23时起属于次日的子时，次日已超出1900 - 2200年的范围\n");
    EXPECT_EQ(RunCast("--bogus").err, "qdl: unknown option '--bogus' (see qdl cast --help)\n");
    EXPECT_EQ(RunCast("--date 1899-06-01").err, "年份在1900 - 2200之间\n");
    // A leap month is one of the lunar calendar, as the panel says.
    const Result leap = RunCast("--date 2023-03-01 --leap");
    EXPECT_EQ(leap.status, 1);
    EXPECT_EQ(leap.out, "");
    EXPECT_EQ(leap.err, "公历没有闰月，请选择农历或者取消农历闰月！\n");
    EXPECT_EQ(RunCast("--date 2023-02-01 --lunar --leap").status, 0);

    for (const char* args : {"--earth 13", "--earth", "--noble 3", "--general 13", "--date 2004-13-01",
                             "--time 24:00", "--format xml", "--topic love", "--direct 甲丑,申,子,午",
                             "--direct 甲辰,申,子", "--idate 3", "--longitude east", "--whatever 1"}) {
        const Result r = RunCast(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(r.out, "") << args;
        EXPECT_FALSE(r.err.empty()) << args;
    }
}

// Clock time where it happened: a mainland summer-time hour, Vancouver,
// the spring gap; without a zone the UTC+8 clock as ever.
TEST(QdlCast, ClockTimeInAZone) {
    if (qd::test::RunQdl("zone Asia/Shanghai 2000-01-01 00:00").status != 0)
        GTEST_SKIP() << "this qdl reads no zone rules";
    const Result summer = RunCast("--date 1988-07-01 --time 11:30 --place 北京市东城区");
    ASSERT_EQ(summer.status, 0) << summer.err;
    EXPECT_NE(summer.out.find("起课公历：1988年7月1日11时30分(北京时间 夏令时)。"), std::string::npos)
        << summer.out;
    EXPECT_NE(summer.out.find("乙巳时"), std::string::npos) << summer.out;

    const Result vancouver = RunCast(
        "--zone America/Vancouver --date 2024-06-15 --time 10:30 --longitude -123.12 --latitude 49.28 --format json");
    ASSERT_EQ(vancouver.status, 0) << vancouver.err;
    const Result same =
        RunCast("--date 2024-06-16 --time 01:30 --longitude -123.12 --latitude 49.28 --format json");
    const auto pillars = [](const std::string& json) {
        const size_t at = json.find("\"pillars\"");
        return json.substr(at, json.find('\n', at) - at);
    };
    EXPECT_EQ(pillars(vancouver.out), pillars(same.out));
    EXPECT_NE(vancouver.out.find(
                  "\"zone\": {\"name\": \"America/Vancouver\", \"localMoment\": \"2024-06-15 10:30\", "
                  "\"utcOffset\": \"UTC−7\", \"summerTime\": true"),
              std::string::npos)
        << vancouver.out;
    EXPECT_EQ(same.out.find("\"zone\""), std::string::npos);

    const Result gap = RunCast("--zone Asia/Shanghai --date 1991-04-14 --time 02:30");
    EXPECT_EQ(gap.status, 2);
    EXPECT_EQ(gap.out, "");
    EXPECT_NE(gap.err.find("在当地不存在"), std::string::npos) << gap.err;
    EXPECT_EQ(RunCast("--zone Mars/Olympus").status, 2);

    const Result zone = qd::test::RunQdl("zone 北京市东城区 1988-07-01 11:30");
    EXPECT_EQ(zone.out, "zone Asia/Shanghai\noffset UTC+9\nsummer yes\nutc8 1988-07-01 10:30\n");
}

TEST(QdlCast, CleansNameAndQuestion) {
    const Result r = RunCast(std::string(kWorked) + " --name 'a b' --question ''");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(Has(r.out, "求测人:ab。事宜:甲\n")) << r.out;
    EXPECT_TRUE(Has(r.err, "姓名中包含：\"、*、<、>、?、\\、/、|、'、：等字符。已经处理为合适的文本！\n"))
        << r.err;
    EXPECT_TRUE(Has(r.err, "占问事宜中包含：")) << r.err;
}

TEST(QdlCast, DirectTopicAndOtherFormats) {
    const Result direct = RunCast("--direct 甲辰,申,子,午 --topic lottery");
    EXPECT_EQ(direct.status, 0) << direct.err;
    EXPECT_TRUE(Has(direct.out, "预测地:未知地\n干支:　  甲辰日  壬申时\n")) << direct.out;
    EXPECT_TRUE(Has(direct.out, "\n\n★彩票号码预测")) << direct.out;
    EXPECT_TRUE(Has(direct.out, "尾数：9、7、3。(按可能性大小排列)")) << direct.out;

    const Result json = RunCast(std::string(kWorked) + " --format json");
    EXPECT_EQ(json.status, 0);
    EXPECT_TRUE(Has(json.out, "\"usePosition\": \"贵神\"")) << json.out;
    EXPECT_TRUE(Has(json.out, "\"day\": {\"number\": 41, \"name\": \"甲辰\"}")) << json.out;
    EXPECT_TRUE(Has(json.out, "\"monthGeneral\": {\"branch\": \"子\", \"name\": \"神后\"}")) << json.out;
    EXPECT_TRUE(Has(json.out, "\"value\": \"丙寅\", \"name\": \"青龙\", \"phase\": \"木\"")) << json.out;

    const Result html = RunCast(std::string(kWorked) + " --format html");
    EXPECT_EQ(html.status, 0);
    EXPECT_TRUE(Has(html.out, "font-weight:bold")) << html.out;
    EXPECT_TRUE(Has(html.out, "霁岚术课式")) << html.out;
}

TEST(QdlCast, BatchAnswersEachRequestInJsonLines) {
    // The command line's options hold for every request; each request is
    // answered on one line, a failed one with its status and reason.
    const Result r = RunBatch("--earth 7 --format json",
                              "--date 2004-01-26 --time 15:30\r\n"
                              "# a note\n"
                              "   \n"
                              "--date 2001-02-29 --time 12:00\n"
                              "--earth 13\n"
                              "--date 2004-01-26 --time 15:30 --name '张 三' --topic lottery\n"
                              "--time 15:30 --home /tmp\n"
                              "--name 'open\n");
    EXPECT_EQ(r.status, 2);
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 6u) << r.out;

    // The first is qdl cast's own JSON on one line, its line number first.
    std::string single = RunCast(std::string(kWorked) + " --format json").out, joined;
    for (size_t i = 0; i < single.size(); ++i) {
        if (single[i] != '\n') {
            joined += single[i];
            continue;
        }
        while (i + 1 < single.size() && single[i + 1] == ' ') ++i;
    }
    EXPECT_EQ(lines[0], "{\"line\": 1, " + joined.substr(1)) << lines[0];

    EXPECT_EQ(lines[1], "{\"line\": 4, \"status\": 2, \"error\": \"不存在这个日期\"}");
    EXPECT_EQ(lines[2], "{\"line\": 5, \"status\": 2, \"error\": \"bad value for --earth: '13'\"}");
    EXPECT_EQ(lines[3].rfind("{\"line\": 6, \"direct\": false,", 0), 0u) << lines[3];
    EXPECT_TRUE(Has(lines[3], "求测人:张三。")) << lines[3];
    EXPECT_TRUE(Has(lines[3], "\"topicTitle\": \"彩票预测\"")) << lines[3];
    EXPECT_TRUE(Has(lines[4], "{\"line\": 7, \"status\": 2, \"error\": \"--home belongs to the command line"))
        << lines[4];
    EXPECT_EQ(lines[5], "{\"line\": 8, \"status\": 2, \"error\": \"a quote is not closed\"}");
    EXPECT_TRUE(Has(r.err, "qdl: line 4: 不存在这个日期\n")) << r.err;
    EXPECT_TRUE(Has(r.err, "qdl: line 6: 姓名中包含：")) << r.err;
}

TEST(QdlCast, BatchWritesTextChartsApart) {
    // Every request's chart, a failed one's empty, ends with a form feed line.
    const Result r = RunBatch(
        "", std::string(kWorked) + "\n--date 1899-06-01\n" + kWorked + " --idate 2 --longitude 105\n");
    EXPECT_EQ(r.status, 1);
    const std::string local = RunCast(std::string(kWorked) + " --idate 2 --longitude 105").out;
    EXPECT_EQ(r.out, RunCast(kWorked).out + "\f\n\f\n" + local + "\f\n");
    EXPECT_EQ(r.err, "qdl: line 2: 年份在1900 - 2200之间\n");

    // HTML documents do not follow one another; no request is read.
    const Result html = RunBatch("--format html", std::string(kWorked) + "\n");
    EXPECT_EQ(html.status, 2);
    EXPECT_EQ(html.out, "");
}

}  // namespace

namespace {

// A place named without coordinates casts on the coordinates of the place
// the search finds by that exact name in the shipped places (the counties
// once missing, a city abroad), also in the form a case keeps and a link
// carries, its province or country in front (it fell back to 120°, 30°);
// one no place has keeps 120°.
TEST(QdlCast, APlaceNamedCastsOnItsCoordinates) {
    const std::string home = "cast --home " QD_SOURCE_DIR "/data --date 2024-03-01 --time 12:00 --idate 2 ";
    const struct {
        const char* place;
        const char* found;
    } cases[] = {{"仙游县", "仙游县"},       {"墨竹工卡县", "墨竹工卡县"}, {"噶尔县", "噶尔县"},
                 {"温哥华", "温哥华"},       {"福建省晋江市", "晋江市"},   {"福建省晉江市", "晋江市"},
                 {"北京市东城区", "东城区"}, {"加拿大温哥华", "温哥华"}};
    for (const auto& [place, find] : cases) {
        const Result found =
            qd::test::RunQdl(std::string("places --home " QD_SOURCE_DIR "/data --find ") + find);
        std::istringstream line(found.out);
        std::string section, name;
        double lon = 0, lat = 0;
        line >> section >> name >> lon >> lat;
        ASSERT_EQ(name, find) << found.out;
        char position[80];
        std::snprintf(position, sizeof position, " --longitude %.4f --latitude %.4f", lon, lat);
        const Result named = qd::test::RunQdl(home + "--place " + place);
        EXPECT_EQ(named.status, 0) << named.err;
        EXPECT_EQ(named.out, qd::test::RunQdl(home + "--place " + place + position).out) << place;
        EXPECT_NE(named.out, qd::test::RunQdl(home + "--place " + place + " --longitude 120").out) << place;
    }
    const Result unknown = qd::test::RunQdl(home + "--place 火星");
    EXPECT_EQ(unknown.out, qd::test::RunQdl(home + "--place 火星 --longitude 120 --latitude 30").out);
}

}  // namespace
