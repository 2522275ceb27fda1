// SPDX-License-Identifier: GPL-3.0-or-later
// qdl in Traditional script: --script and the locale for every command that
// prints fixed Chinese texts, and the chart as SVG.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "base/script_table.h"
#include "engine/direct.h"
#include "engine/ganzhi.h"
#include "qdl_db_fixture.h"
#include "run_qdl.h"
#include "tests/simplified_only.h"

namespace {

using qd::test::QdlResult;
using qd::test::RunQdl;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The locale variables qdl reads, set for one scope and restored after.
class Locale {
public:
    Locale(const char* lcAll, const char* lang) {
        for (const char* name : kNames) {
            const char* v = std::getenv(name);
            saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
        }
        Set("LC_ALL", lcAll);
        Set("LC_MESSAGES", nullptr);
        Set("LANG", lang);
    }
    ~Locale() {
        for (size_t i = 0; i < 3; ++i) Set(kNames[i], saved_[i] ? saved_[i]->c_str() : nullptr);
    }

private:
    static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    static void Set(const char* name, const char* value) {
#ifdef _WIN32
        _putenv_s(name, value ? value : "");  // "" removes the variable
#else
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
#endif
    }
    std::vector<std::optional<std::string>> saved_;
};

std::string Home() {
    static const std::string home = [] {
        const auto dir = std::filesystem::path(testing::TempDir()) / "qdl_script_home";
        std::filesystem::create_directories(dir / "dat");
        return dir.string();
    }();
    return home;
}

const std::string kCast = "cast --home " + Home() + " --date 2004-01-26 --time 15:30 --earth 7";

TEST(QdlScript, OptionAndLocaleChooseTheScript) {
    const Locale neutral(nullptr, "C.UTF-8");
    const QdlResult plain = RunQdl(kCast);
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_TRUE(Has(plain.out, "\n贵神：丙寅（青龙）　用　木 + 休  驿马 \n")) << plain.out;
    EXPECT_EQ(RunQdl(kCast + " --script simplified").out, plain.out);

    const QdlResult tw = RunQdl(kCast + " --script tw");
    EXPECT_EQ(tw.status, 0) << tw.err;
    EXPECT_EQ(tw.out.rfind("求測人:某人。事宜:要問的事情。\n預測地:未知地\n", 0), 0u) << tw.out;
    EXPECT_TRUE(Has(tw.out, "\n貴神：丙寅（青龍）　用　木 + 休  驛馬 \n")) << tw.out;
    EXPECT_TRUE(Has(tw.out, "，神干再遁:庚，將干再遁:甲\n")) << tw.out;
    // Before the command, with "=", and the last one wins.
    EXPECT_EQ(RunQdl("--script=tw " + kCast).out, tw.out);
    EXPECT_EQ(RunQdl(kCast + " --script hk --script tw").out, tw.out);

    struct {
        const char* lcAll;
        const char* lang;
        const char* expect;  // a line of the chart
    } locales[] = {
        {nullptr, "zh_TW.UTF-8", "貴神：丙寅（青龍）"}, {nullptr, "zh_HK.UTF-8", "貴神：丙寅（青龍）"},
        {nullptr, "zh_MO", "貴神：丙寅（青龍）"},       {nullptr, "zh_CN.UTF-8", "贵神：丙寅（青龙）"},
        {"C", "zh_TW.UTF-8", "贵神：丙寅（青龙）"},     {"zh_TW.UTF-8", "C", "貴神：丙寅（青龍）"},
    };
    for (const auto& l : locales) {
        const Locale scoped(l.lcAll, l.lang);
        EXPECT_TRUE(Has(RunQdl(kCast).out, l.expect)) << (l.lcAll ? l.lcAll : "-") << " " << l.lang;
    }
    // The option outweighs the locale.
    const Locale taiwan(nullptr, "zh_TW.UTF-8");
    EXPECT_EQ(RunQdl(kCast + " --script simplified").out, plain.out);

    const QdlResult bad = RunQdl(kCast + " --script big5");
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_TRUE(Has(bad.err, "--script")) << bad.err;
    EXPECT_EQ(RunQdl("era 1600 --script").status, 2);
    // The refusal and the help name every script of the table, and each
    // locale the table gives a Traditional form.
    const std::string help = RunQdl("--help").out;
    for (const qd::TScriptInfo& s : qd::kScripts) {
        EXPECT_TRUE(Has(bad.err, std::string(s.key))) << bad.err;
        EXPECT_TRUE(Has(help, "|" + std::string(s.key)) || Has(help, "--script " + std::string(s.key) + "|"))
            << help;
    }
    EXPECT_TRUE(Has(help, "usage: qdl [--script simplified|tw|hk] COMMAND")) << help;
    EXPECT_TRUE(Has(help, "zh_TW Traditional (Taiwan), zh_HK and zh_MO Traditional (Hong Kong).")) << help;
}

TEST(QdlScript, EveryPrintingCommandFollows) {
    const Locale neutral(nullptr, "C.UTF-8");
    struct {
        const char* args;
        const char* out;
    } cases[] = {
        {"era 1600 --script tw", "[明] 明神宗 朱翊鈞 萬曆28年\n"},
        {"era 1600", "[明] 明神宗 朱翊钧 万历28年\n"},
        {"pillars 2024-02-10 12:00 --script hk", "甲辰 丙寅 甲辰 庚午\n"},
        {"daycycle 2024-02-10 --script tw", "41 甲辰\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(RunQdl(c.args).out, c.out) << c.args;

    const QdlResult terms = RunQdl("terms 2024 --script tw");
    EXPECT_TRUE(Has(terms.out, "\n4 驚蟄 2024-03-05 ")) << terms.out;
    EXPECT_TRUE(Has(terms.out, "\n7 穀雨 2024-04-19 ")) << terms.out;

    // Refusals and notices are fixed texts too.
    const QdlResult solar = RunQdl("solar 2024 2 1 --leap --script tw");  // 2024 has no leap month
    EXPECT_EQ(solar.status, 1);
    EXPECT_EQ(solar.err, "不存在這個農曆日期，無法轉換到公曆！\n");
    const QdlResult refused = RunQdl(kCast + " --date 2001-02-29 --script hk");
    EXPECT_EQ(refused.err, "qdl: 不存在這個日期\n");
    // The spring gap: the clocks went from 2:00 to 3:00 that night.
    if (RunQdl("zone Asia/Shanghai 2000-01-01 00:00").status == 0) {
        const std::string gap =
            "cast --home " + Home() + " --zone Asia/Shanghai --date 1991-04-14 --time 02:30";
        EXPECT_EQ(RunQdl(gap + " --script hk").err,
                  "qdl: 1991年4月14日2時30分在當地不存在：時鐘2時0分撥快到3時0分（夏令時開始或改時區）\n");
        EXPECT_EQ(qd::test::Strays(RunQdl(gap + " --script tw").err, "tw"), "");
    }
    const QdlResult cleaned = RunQdl(kCast + " --name '張*三' --script tw");
    EXPECT_TRUE(Has(cleaned.err, "姓名中包含")) << cleaned.err;
    EXPECT_TRUE(Has(cleaned.err, "已經處理為合適的文字！")) << cleaned.err;  // Taiwan phrasing
    EXPECT_TRUE(Has(cleaned.out, "求測人:張三。")) << cleaned.out;

    // JSON values are the script's names too.
    const QdlResult json = RunQdl(kCast + " --format json --script tw");
    EXPECT_TRUE(Has(json.out, "\"name\": \"青龍\"")) << json.out;
    EXPECT_TRUE(Has(json.out, "\"position\": \"將神\"")) << json.out;
}

TEST(QdlScript, PlacesAndCaseListsFollow) {
    const Locale neutral(nullptr, "C.UTF-8");
    const std::string shipped = " --home " QD_SOURCE_DIR "/data";
    const QdlResult provinces = RunQdl("places --script tw" + shipped);
    EXPECT_TRUE(Has(provinces.out, "\n臺灣省\n")) << provinces.out;
    EXPECT_FALSE(Has(provinces.out, "台湾省")) << provinces.out;
    // A province named as the list names it, in either script.
    for (const char* province : {"臺灣省", "台湾省"}) {
        const QdlResult cities = RunQdl(std::string("places ") + province + " --script tw" + shipped);
        EXPECT_EQ(cities.status, 0) << province;
        EXPECT_TRUE(Has(cities.out, "屏東縣 120.6667 22.5333\n")) << cities.out;
    }
    const QdlResult found = RunQdl("places --find 屏東 --script hk" + shipped);
    EXPECT_TRUE(Has(found.out, "台灣省 屏東縣 ")) << found.out;

    // The case list's calendar marks; the name as typed.
    const auto home = qd::test::db::HomeWithCases("qdl_script_db", 1);
    {
        qd::TCaseStore s;
        ASSERT_EQ(Records(s).OpenDatabase((home / "dat" / "Quadrelle.db").string(), home.string()).status,
                  qd::TCommandStatus::Done);
        qd::TRecordData r = qd::MakeRecordData();
        r.request.filled = 1;
        qd::WriteGbkField(r.request.name, "农夫");
        r.request.lunar = r.request.leap = 1;
        r.request.year = 2020;
        r.request.month = 4;
        r.request.day = 10;
        ASSERT_GT(Records(s).AddCase(r).value, 0);
        // A direct cast has no date: its day and hour, as the tree shows it.
        qd::TRecordData d = qd::MakeRecordData();
        d.request.filled = 1;
        qd::WriteGbkField(d.request.name, "直排");
        qd::WriteGbkField(d.request.question, "问事");
        d.request.direct = 1;
        d.request.directDay = static_cast<uint8_t>(qd::DirectDayItem(qd::CycleNumber("丙寅")));
        d.request.directHour = static_cast<uint8_t>(qd::BranchNumber("午"));
        ASSERT_GT(Records(s).AddCase(d).value, 0);
    }
    const QdlResult direct = RunQdl(qd::test::db::Db(home) + "list");
    EXPECT_TRUE(Has(direct.out, " 直排     日时 丙寅日 午时 问事\n")) << direct.out;
    EXPECT_TRUE(
        Has(RunQdl(qd::test::db::Db(home) + "list --script tw").out, " 直排     日時 丙寅日 午時 问事\n"));
    EXPECT_TRUE(Has(RunQdl(qd::test::db::Db(home) + "search 直排").out, " 直排     日时 丙寅日 午时 问事\n"));
    const QdlResult list = RunQdl(qd::test::db::Db(home) + "list --script tw");
    EXPECT_TRUE(Has(list.out, "农夫     農閏2020-04-10 ")) << list.out;
    EXPECT_TRUE(Has(list.out, "例0      公2006-03-07 ")) << list.out;
    EXPECT_TRUE(Has(RunQdl(qd::test::db::Db(home) + "list").out, "农夫     农闰2020-04-10 "));
    const QdlResult hits = RunQdl(qd::test::db::Db(home) + "search 农夫 --script hk");
    EXPECT_TRUE(Has(hits.out, "农夫     農閏2020-04-10 ")) << hits.out;
}

// A city abroad, typed alone or as the window stores it (country and city),
// is named in the script's forms of the table; the JSON changes only in
// the chart's text.
TEST(QdlScript, ACityAbroadInTheScript) {
    const Locale neutral(nullptr, "C.UTF-8");
    const std::string cast = "cast --home " QD_SOURCE_DIR "/data --date 2024-06-15 --time 10:30 --place ";
    const QdlResult tw = RunQdl(cast + "悉尼 --script tw");
    ASSERT_EQ(tw.status, 0) << tw.err;
    EXPECT_TRUE(Has(tw.out, "\n預測地:雪梨\n")) << tw.out;
    EXPECT_TRUE(Has(RunQdl(cast + "澳大利亚悉尼 --script tw").out, "\n預測地:澳洲雪梨")) << tw.out;
    EXPECT_TRUE(Has(RunQdl(cast + "澳大利亚悉尼 --script hk").out, "\n預測地:澳洲悉尼"));
    EXPECT_TRUE(Has(RunQdl(cast + "悉尼").out, "\n预测地:悉尼"));

    const QdlResult json = RunQdl(cast + "悉尼 --script tw --format json");
    const QdlResult typed = RunQdl(cast + "雪梨 --script tw --format json");
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_TRUE(Has(json.out, "預測地:雪梨")) << json.out;
    EXPECT_EQ(json.out, typed.out);
}

TEST(QdlScript, TraditionalCastWithReadingKeepsNoSimplifiedCharacter) {
    const Locale neutral(nullptr, "C.UTF-8");
    ASSERT_GT(qd::test::ForbiddenIn("tw").size(), 2000u);
    for (const char* topic : {"wealth", "marriage", "illness", "job", "lottery"}) {
        for (const char* moment : {"--date 2004-01-26 --time 15:30", "--date 1987-06-18 --time 23:40 --lunar",
                                   "--direct 甲辰,申,子,午"}) {
            const QdlResult r =
                RunQdl("cast --home " + Home() + " " + moment + " --name 張三 --question 問事 --topic " +
                       topic + " --idate 1 --script tw");
            ASSERT_EQ(r.status, 0) << r.err;
            ASSERT_EQ(qd::test::Strays(r.out, "tw"), "") << moment << " " << topic << ":\n" << r.out;
        }
    }
}

// The SVG through an XML parser: its text lines and run colours.
std::optional<std::string> SvgLines(const std::string& svg) {
    const std::string file = testing::TempDir() + "qdl_chart.svg";
    std::ofstream(file, std::ios::binary) << svg;
    const std::string cmd =
        "python3 " + std::string(QD_SOURCE_DIR) + "/tests/cli/svg_text_lines.py < " + file;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return std::nullopt;
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int status = pclose(p);
    std::filesystem::remove(file);
    if (status != 0) return std::nullopt;
    return out;
}

std::string TrimEnd(std::string s) {
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
}

TEST(QdlScript, SvgIsValidAndShowsTheTextOfTheTextFormat) {
    if (std::system("python3 -c 'import xml.etree.ElementTree' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 with xml.etree is needed to parse the SVG";
    const Locale neutral(nullptr, "C.UTF-8");
    for (const std::string extra :
         {"", " --script tw --topic marriage", " --direct 甲辰,申,子,午 --script hk",
          " --name '<&>' --question '\"x\"'"}) {
        const QdlResult text = RunQdl(kCast + extra);
        const QdlResult svg = RunQdl(kCast + extra + " --format svg");
        ASSERT_EQ(svg.status, 0) << svg.err;
        const std::optional<std::string> parsed = SvgLines(svg.out);
        ASSERT_TRUE(parsed) << extra << "\n" << svg.out;
        // The lines of the text format (up to the empty lines that end
        // both), then the chart's colours: black, red (pillars, labels),
        // green (judgements), blue (positions).
        const size_t split = parsed->rfind("\n--\n");
        ASSERT_NE(split, std::string::npos);
        EXPECT_TRUE(TrimEnd(parsed->substr(0, split)) == TrimEnd(text.out)) << extra;
        EXPECT_EQ(parsed->substr(split), "\n--\n#000000 #0000ff #008000 #ff0000\n") << extra;
    }
}

}  // namespace
