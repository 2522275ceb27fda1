// SPDX-License-Identifier: GPL-3.0-or-later
// The chart in Traditional script: the terms of the method in their right
// characters, and no character of the other script left in charts, readings
// and messages of a spread of casts, while what the user typed stays as typed.
#include <algorithm>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "base/encoding.h"
#include "base/localize.h"
#include "calendar/eras.h"
#include "calendar/yidate.h"
#include "cast_fixture.h"
#include "engine/chart.h"
#include "engine/direct.h"
#include "engine/ganzhi.h"
#include "engine/judgement.h"
#include "engine/topics.h"
#include "tests/simplified_only.h"

namespace qd {
namespace {

using testing_support::AppFolder;
using testing_support::Caster;
using testing_support::PanelRequest;

// The characters of `text` that `script` must not show, or "".
std::string Strays(std::string_view text, TScript script) { return test::Strays(text, ScriptName(script)); }

TEST(Script, FixtureIsThere) {
    for (const char* name : {"tw", "hk", "simplified"})
        EXPECT_GT(test::ForbiddenIn(name).size(), 2000u) << name << ": tests/fixtures/simplified_only.txt";
    EXPECT_EQ(Strays("贵神", TScript::Taiwan), "贵");
    EXPECT_EQ(Strays("貴神", TScript::Simplified), "貴");
}

std::string Tw(const char* text) { return Localized(text, TScript::Taiwan); }
std::string Hk(const char* text) { return Localized(text, TScript::HongKong); }

TEST(Script, TermsOfTheMethodComeOutRight) {
    for (int i = 0; i < 4; ++i) {
        const char* positions[4] = {"人元", "貴神", "將神", "地分"};
        EXPECT_EQ(Tw(PositionName(i)), positions[i]);
        EXPECT_EQ(Hk(PositionName(i)), positions[i]);
    }
    const char* gods[12] = {"貴人", "騰蛇", "朱雀", "六合", "勾陳", "青龍",
                            "天空", "白虎", "太常", "玄武", "太陰", "天后"};
    // By branch 亥 子 丑 …: 神后 keeps the queen's 后, 太冲 is 太衝.
    const char* generals[12] = {"登明", "神后", "大吉", "功曹", "太衝", "天罡",
                                "太乙", "勝光", "小吉", "傳送", "從魁", "河魁"};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(Tw(GodName(i)), gods[i]);
        EXPECT_EQ(Hk(GodName(i)), gods[i]);
        EXPECT_EQ(Tw(GeneralName(i)), generals[i]);
        EXPECT_EQ(Hk(GeneralName(i)), generals[i]);
    }
    // Stems, branches (丑 never 醜), phases and strengths are the same
    // characters in every script.
    for (int i = 0; i < 12; ++i) {
        EXPECT_STREQ(Localized(BranchName(i), TScript::Taiwan), BranchName(i));
        if (i < 10) EXPECT_STREQ(Localized(StemName(i), TScript::HongKong), StemName(i));
        if (i < 5) {
            EXPECT_STREQ(Localized(PhaseName(i), TScript::Taiwan), PhaseName(i));
            EXPECT_STREQ(Localized(StrengthName(i), TScript::Taiwan), StrengthName(i));
        }
    }
    const char* terms[24] = {"小寒", "大寒", "立春", "雨水", "驚蟄", "春分", "清明", "穀雨",
                             "立夏", "小滿", "芒種", "夏至", "小暑", "大暑", "立秋", "處暑",
                             "白露", "秋分", "寒露", "霜降", "立冬", "小雪", "大雪", "冬至"};
    for (int i = 0; i < 24; ++i) EXPECT_EQ(Tw(kSolarTermNames[i]), terms[i]);
    EXPECT_EQ(Tw(LunarMonthName(12)), "臘月");
    EXPECT_EQ(Tw(LunarMonthName(11)), "冬月");

    struct {
        const char* simplified;
        const char* traditional;
    } words[] = {
        {"干支:", "干支:"},
        {" 闰", " 閏"},
        {"起课农历：", "起課農曆："},
        {"起课公历：%d年%d月%d日%d时%d分(", "起課公曆：%d年%d月%d日%d時%d分("},
        {"，神干再遁:", "，神干再遁:"},
        {"，将干再遁:", "，將干再遁:"},
        {"吊客,", "弔客,"},
        {"驿马,", "驛馬,"},
        {"%s%s%s、%s相冲,", "%s%s%s、%s相沖,"},
    };
    for (const auto& w : words) {
        EXPECT_EQ(Tw(w.simplified), w.traditional) << w.simplified;
        EXPECT_EQ(Hk(w.simplified), w.traditional) << w.simplified;
    }
    // Era names: 历 of an era is 曆, 咸 and 周 are never 鹹 and 週, 复 of
    // 天复 is 復.
    struct {
        int year;
        const char* names;
    } eras[] = {
        {1600, "[明] 明神宗 朱翊鈞 萬曆28年"}, {1000, "[北宋] 宋真宗 趙恆 咸平3年"},
        {-439, "[東周] 周考王 姬嵬 考王1年"},  {904, "[唐] 唐昭宗 李曄 天復4年；[唐] 唐昭宗 李曄 天佑1年"},
        {-88, "[西漢] 漢武帝 劉徹 征和4年"},
    };
    for (const auto& e : eras) {
        EXPECT_EQ(obb_class().EraNames(e.year, TScript::Taiwan), e.names);
        EXPECT_EQ(EraNames(EraTable(), e.year, TScript::HongKong), e.names);
    }
    EXPECT_EQ(EraNames(EraTable(), 1600), "[明] 明神宗 朱翊钧 万历28年");
}

// Traditional user texts for the Traditional scans, Simplified ones for the
// Simplified scan, so that any stray character is the program's.
TCastRequest RandomRequest(std::mt19937& rng, TScript script) {
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    TCastRequest r =
        PanelRequest(pick(1900, 2200), pick(1, 12), pick(1, 28), pick(0, 23), pick(0, 59), pick(1, 12));
    const bool simplified = script == TScript::Simplified;
    WriteGbkField(r.name, simplified ? "张三" : "張三");
    WriteGbkField(r.question, simplified ? "问财运" : "問財運");
    WriteGbkField(r.place, simplified ? "台湾台北" : "臺灣臺北");
    r.noble = uint8_t(pick(0, 2));
    r.general = uint8_t(pick(0, 1) ? 0 : pick(1, 12));
    if (pick(0, 4) == 0) r.lunar = 1;
    if (pick(0, 9) == 0) {
        r.direct = 1;
        r.directDay = uint8_t(DirectDayItem(pick(0, 59)));
        r.directHour = uint8_t(pick(0, 11));
        r.directGeneral = uint8_t(pick(0, 11));
        r.directEarth = uint8_t(pick(0, 11));
    }
    return r;
}

TEST(Script, ChartsOfRandomCastsHoldNoCharacterOfTheOtherScript) {
    const AppFolder app("script_scan");
    for (TScript script : {TScript::Taiwan, TScript::HongKong, TScript::Simplified}) {
        std::mt19937 rng(20040126);
        Caster c(app);
        c.engine.SetScript(script);
        int cast = 0;
        for (int i = 0; i < 150; ++i) {
            TCastSettings s;
            s.idate = uint8_t(rng() % 3);
            s.iYueJiang = uint8_t(rng() % 2);
            s.iGui = uint8_t(rng() % 2);
            s.iWang = uint8_t(rng() % 2);
            c.engine.OverrideSettings(&s);
            const TCastRequest r = RandomRequest(rng, script);
            if (!c.engine.Cast(r)) {
                EXPECT_EQ(Strays(c.engine.ErrorText(), script), "") << c.engine.ErrorText();
                continue;
            }
            ++cast;
            std::string all = c.view.Text();
            for (int t = 0; t < 5; ++t) all += TopicReading(c.engine.State(), t);
            ASSERT_EQ(Strays(all, script), "") << ScriptName(script) << " cast " << i << ":\n" << all;
        }
        EXPECT_GT(cast, 120) << ScriptName(script);
    }
}

TEST(Script, EverySentenceAndDirectListItemInTraditional) {
    // Lessons and sentences are rare in random casts: each of the table.
    for (int key = 1; key <= 164; ++key) {
        for (TScript s : {TScript::Taiwan, TScript::HongKong}) {
            const char* text = Localized(JudgementText(key), s);
            EXPECT_EQ(Strays(text, s), "") << text;
        }
    }
    EXPECT_EQ(LessonText(BranchNumber("子"), CycleNumber("甲辰"), BranchNumber("申"), BranchNumber("午"),
                         TScript::Taiwan),
              "1、怪合身課  陰害卦。三合全，本位克身。此課怪動，主災病憂疑、傷身、破財。"
              "（十二月，甲辰日，申時，午位）");
    for (int i = 0; i < kDirectDayItemCount; ++i) {
        const std::string items =
            DirectGeneralItemText(i % 12, TScript::Taiwan) + DirectDayItemText(i, TScript::Taiwan) +
            DirectHourItemText(i % 12, TScript::Taiwan) + DirectEarthItemText(i % 12, TScript::HongKong);
        EXPECT_EQ(Strays(items, TScript::Taiwan), "") << items;
    }
    EXPECT_EQ(DirectGeneralItemText(1, TScript::Taiwan), "戌 二月將河魁");
    EXPECT_EQ(DirectEarthItemText(4, TScript::HongKong), "辰、龍");
}

TEST(Script, TraditionalChartKeepsUserTextColumnsAndEmphasis) {
    const AppFolder app("script_chart");
    Caster simplified(app), traditional(app);
    traditional.engine.SetScript(TScript::Taiwan);
    TCastRequest r = PanelRequest(2004, 1, 26, 15, 30, 7);
    WriteGbkField(r.name, "张三");  // typed in Simplified: stays so
    ASSERT_TRUE(simplified.engine.Cast(r));
    ASSERT_TRUE(traditional.engine.Cast(r));
    const std::string s = simplified.view.Text(), t = traditional.view.Text();
    EXPECT_EQ(t.rfind("求測人:张三。事宜:要问的事情。\n預測地:未知地\n", 0), 0u) << t;
    EXPECT_NE(t.find("\n貴神：丙寅（青龍）　用　木 + 休  驛馬 \n"), std::string::npos) << t;
    EXPECT_NE(t.find("\n人元：庚　　　　　　　　金 + 死"), std::string::npos) << t;  // padded to 24 GBK bytes

    // The same lines in the same colours, and the labels red from position 40.
    EXPECT_EQ(std::count(s.begin(), s.end(), '\n'), std::count(t.begin(), t.end(), '\n'));
    EXPECT_EQ(simplified.view.Runs().size(), traditional.view.Runs().size());
    for (const char* label : {"人元：", "貴神：", "將神：", "地分："}) {
        const int p = traditional.view.Find(label, kEmphasisStart, -1);
        ASSERT_GE(p, 0) << label;
        EXPECT_EQ(traditional.view.ColorAt(p), kRed) << label;
        EXPECT_EQ(traditional.view.ColorAt(p + 2), kRed) << label;
    }

    // A refused moment says why in the script.
    r.year = 1800;
    EXPECT_FALSE(traditional.engine.Cast(r));
    EXPECT_EQ(traditional.engine.ErrorText(), "年份在1900 - 2200之間");
}

}  // namespace
}  // namespace qd
