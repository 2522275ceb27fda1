// SPDX-License-Identifier: GPL-3.0-or-later
// The chart text: header variants, the lunar line, the pillar and void
// lines, the padded position lines, colours, and the emphasis of the labels.
#include <string>

#include <gtest/gtest.h>

#include "base/encoding.h"
#include "base/richtext_plain.h"
#include "engine/chart.h"
#include "engine/ganzhi.h"
#include "engine/strength.h"

namespace qd {
namespace {

// The worked cast as the engine leaves it: day 甲辰, hour 壬申, general 子,
// earth 午; 人元 庚, 贵神 丙寅, 将神 甲戌, 地分 午.
TCastState WorkedState() {
    TCastState s;
    WriteGbkField(s.request.name, "某人");
    WriteGbkField(s.request.question, "要问的事情。");
    WriteGbkField(s.request.place, "北京北京");
    s.request.longitude = 116.4f;
    s.request.latitude = 39.9f;
    // The cast moment starts equal to the clock moment, so the first header shows only the clock
    // line; the header test later moves it to 15:02 to make the two moments differ.
    s.clockMoment = TDateTime{2004, 1, 26, 15, 30};
    s.castMoment = s.clockMoment;
    s.lunar = TDateTime{2004, 1, 5, 15, 30};
    s.lunarMonthLength = 29;
    s.pillars[0] = 20;
    s.pillars[1] = 2;
    s.pillars[2] = 41;
    s.pillars[3] = 9;
    s.general = 1;
    s.positions = TPositions{7, 3, 11, 7};
    s.prosperous = kPhaseFire;
    s.usePosition = kPosGuiShen;
    return s;
}

TEST(Chart, HeaderByTimeBasis) {
    TCastState s = WorkedState();
    const std::string lunar = "起课农历：二○○四年 正月 初五日 申时（小月）";
    // With settings.idate left at zero, the header has no coordinates and a single Gregorian line
    // taken from clockMoment, followed by the lunar line without a line break at the end.
    EXPECT_EQ(HeaderText(s),
              "求测人:某人。事宜:要问的事情。\r\n预测地:北京北京\r\n"
              "起课公历：2004年1月26日15时30分(北京时间)。\r\n" +
                  lunar);

    // With idate 1, the place line gains longitude and latitude, and a second Gregorian line shows
    // castMoment (15:02) as 真太阳时, while the first line keeps clockMoment (15:30).
    s.settings.idate = 1;
    s.castMoment = TDateTime{2004, 1, 26, 15, 2};
    EXPECT_EQ(HeaderText(s),
              "求测人:某人。事宜:要问的事情。\r\n预测地:北京北京(经度:116.4,纬度:39.9)\r\n"
              "起课公历：2004年1月26日15时30分(北京时间)。\r\n"
              "起课公历：2004年1月26日15时2分(真太阳时)。\r\n" +
                  lunar);

    // With idate 2, only the label of the second moment changes, to 地方时, so finding that tail is
    // enough to check it.
    s.settings.idate = 2;
    EXPECT_TRUE(HeaderText(s).find("15时2分(地方时)。\r\n起课农历") != std::string::npos) << HeaderText(s);

    // A direct request drops every date line, and the header then ends at the place name with no
    // trailing CRLF.
    s.request.direct = 1;
    EXPECT_EQ(HeaderText(s), "求测人:某人。事宜:要问的事情。\r\n预测地:北京北京");
}

// The clock a moment was entered in, as its people name it, with summer
// time; Taiwan's 民國 year beside the Gregorian.
TEST(Chart, ClockNamesAndMinguoYear) {
    TCastClock c;
    c.zone = "Asia/Shanghai";
    c.summer = true;
    EXPECT_EQ(ClockLabel(c), "北京时间 夏令时");
    c.zone = "Asia/Hong_Kong";
    c.summer = false;
    EXPECT_EQ(ClockLabel(c, TScript::HongKong), "香港時間");
    c.zone = "Asia/Macau";
    EXPECT_EQ(ClockLabel(c, TScript::Taiwan), "澳門時間");
    c.zone = "Asia/Taipei";
    EXPECT_EQ(ClockLabel(c, TScript::Taiwan), "臺北時間");
    c.zone = "America/Vancouver";
    c.offsetMinutes = -420;
    c.summer = true;
    // An offset of −420 minutes prints as UTC−7. The minus shown is not the ASCII hyphen, and the
    // Taiwan script switches both words to traditional characters.
    EXPECT_EQ(ClockLabel(c, TScript::Taiwan), "當地時間 UTC−7 夏令時");
    c.ambiguous = true;
    // When ambiguous and second are both set, a note is added that the later of the two repeated
    // moments is meant; without a script argument the label is simplified.
    c.second = true;
    EXPECT_EQ(ClockLabel(c), "当地时间 UTC−7 夏令时，重复时刻的后一次");

    const TDateTime t{2025, 3, 13, 9, 5};
    // The 民國 year is the Gregorian year less 1911, so 2025 gives 114.
    EXPECT_EQ(GregorianLine(t, "臺北時間", TScript::Taiwan),
              "起課公曆：2025年(民國114年)3月13日9時5分(臺北時間)。\r\n");
    EXPECT_EQ(GregorianLine(t, "北京时间"), "起课公历：2025年3月13日9时5分(北京时间)。\r\n");
    // In 1911 the 民國 count has not begun, so no 民國 year is written even in the Taiwan script.
    EXPECT_EQ(GregorianLine({1911, 3, 13, 9, 5}, "北京時間", TScript::Taiwan).find("民國"),
              std::string::npos);
}

TEST(Chart, LunarLineForms) {
    struct Case {
        TDateTime lunar;
        bool leap;
        int length;
        const char* line;
    } cases[] = {
        {{2004, 1, 1, 12, 0}, false, 30, "起课农历：二○○四年 正月 初一日 午时（大月）"},
        {{2004, 1, 10, 0, 0}, true, 29, "起课农历：二○○四年 闰正月 初十日 子时（小月）"},
        {{2004, 5, 11, 23, 10}, true, 30, "起课农历：二○○四年 闰五月 十一日 子时（大月）"},
        {{1900, 11, 20, 1, 0}, false, 29, "起课农历：一九○○年 十一月 二十日 丑时（小月）"},
        {{2200, 12, 21, 2, 59}, false, 30, "起课农历：二二○○年 十二月 廿一日 丑时（大月）"},
        {{2010, 10, 30, 22, 0}, false, 30, "起课农历：二○一○年 十月 三十日 亥时（大月）"},
    };
    // The year is spelled digit by digit with ○ for zero, and a leap month gets 闰. Day 20 is 二十
    // but day 21 is 廿一. The hour follows its branch, so 23:10 is already 子时 and 2:59 is 丑时. A
    // length of 30 prints 大月 and 29 prints 小月.
    for (const Case& c : cases) {
        EXPECT_EQ(LunarLine(c.lunar, c.leap, c.length), c.line);
    }
}

TEST(Chart, PillarAndVoidLines) {
    TCastState s = WorkedState();
    // Pillar numbers count from 1 in the sixty-cycle: 20, 2, 41 and 9 give 癸未, 乙丑, 甲辰 and 壬申.
    EXPECT_EQ(PillarLine(s), "干支:癸未年  乙丑月  甲辰日  壬申时");
    EXPECT_EQ(GeneralVoidLine(s), "月将:子  日空(寅-卯、甲辰旬)  四大空亡(无)\r\n");
    s.request.direct = 1;
    // A direct request replaces the year and month pillars with a single full-width blank.
    EXPECT_EQ(PillarLine(s), "干支:　  甲辰日  壬申时");
    s.pillars[2] = 1;  // 甲子
    s.general = 0;
    // General 0 names 亥. The day 甲子 lies in the 甲子 decade, so 戌 and 亥 are void, and this day also
    // yields the 水 great void.
    EXPECT_EQ(GeneralVoidLine(s), "月将:亥  日空(戌-亥、甲子旬)  四大空亡(水)\r\n");
}

TEST(Chart, LabelsArePaddedWithFullWidthBlanks) {
    // Twelve full-width cells: the text after a label starts at one place in
    // every face, whatever its ASCII widths.
    EXPECT_EQ(PadToGbkBytes("人元：庚", 24), "人元：庚　　　　　　　　");
    EXPECT_EQ(PadToGbkBytes("贵神：丙寅（青龙）　用", 24), "贵神：丙寅（青龙）　用　");
    // The pad length is counted in GBK bytes. "地分：午 用" takes 11 bytes, so 13 remain, filled by six
    // full-width blanks and one ASCII blank.
    EXPECT_EQ(PadToGbkBytes("地分：午 用", 24),
              "地分：午 用　　　　　　 ");  // an odd remainder: one ASCII blank
    EXPECT_EQ(PadToGbkBytes("将神：甲戌（河魁）　用1", 24), "将神：甲戌（河魁）　用1 ");
    // At exactly 24 bytes nothing is added; the 23-byte text above gets one ASCII blank.
    EXPECT_EQ(PadToGbkBytes("将神：甲戌（河魁）　用12", 24), "将神：甲戌（河魁）　用12");

    TCastState s = WorkedState();
    s.request.direct = 1;  // no spirits
    // With usePosition at 贵神, only that label carries 用. Each line then gives element, sign and
    // phase, two blanks and a doubled CRLF.
    EXPECT_EQ(PositionLines(s),
              "人元：庚　　　　　　　　金 + 死  \r\n\r\n"
              "贵神：丙寅（青龙）　用　木 + 休  \r\n\r\n"
              "将神：甲戌（河魁）　　　土 + 相  \r\n\r\n"
              "地分：午　　　　　　　　火 + 旺  \r\n\r\n");
    s.usePosition = kPosDiFen;
    // PositionLabel appends a full-width blank and 用 only to the position in use.
    EXPECT_EQ(PositionLabel(s, kPosDiFen), "地分：午　用");
    EXPECT_EQ(PositionLabel(s, kPosGuiShen), "贵神：丙寅（青龙）");
}

TEST(Chart, ColoursAndWeights) {
    TCastState s = WorkedState();
    s.settings.leftpos = 12;
    CPlainTextSink view;
    view.AddBlock("the previous chart");
    // WriteChart clears the view first, which is why the earlier block must vanish. It also sets
    // the indent from settings.leftpos and aligns the text left.
    WriteChart(s, view);
    const std::string text = view.Text();
    EXPECT_EQ(text.find("the previous chart"), std::string::npos);
    EXPECT_EQ(view.FirstLineIndent(), 12);
    EXPECT_EQ(view.Alignment(), TAlign::Left);

    auto at = [&](const char* part) {
        const int p = view.Find(part, 0, -1);
        EXPECT_GE(p, 0) << part;
        return view.FormatAt(p);
    };
    EXPECT_EQ(at("求测人"), (TCharFormat{kBlack, false}));
    EXPECT_EQ(at("起课农历"), (TCharFormat{kBlack, false}));
    EXPECT_EQ(at("干支:"), (TCharFormat{kRed, true}));
    EXPECT_EQ(at("月将:"), (TCharFormat{kRed, true}));
    EXPECT_EQ(at("霁岚术课式"), (TCharFormat{kBlue, true}));
    EXPECT_EQ(at("地分：午"), (TCharFormat{kBlue, true}));
    // The sink ends lines with \n, and without a direct request the last line keeps its spirits.
    const std::string tail = "地分：午　　　　　　　　火 + 旺  病符,丧车 \n\n";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST(Chart, EmphasisSearchesFromForty) {
    TCastState s = WorkedState();
    s.request.direct = 1;
    // The name lies before position 40 and keeps its colour.
    WriteGbkField(s.request.name, "人元贵神");
    CPlainTextSink view;
    WriteChart(s, view);
    // Searching from kEmphasisStart paints each two-character label and its colon red and bold,
    // and the value after the colon blue. The name before that point stays black. The selection is
    // reset to nothing and focus is requested once.
    EmphasiseLabels(view);
    EXPECT_EQ(view.ColorAt(4), kBlack);
    for (const char* label : {"人元：", "贵神：", "将神：", "地分："}) {
        const int p = view.Find(label, kEmphasisStart, -1);
        ASSERT_GE(p, kEmphasisStart) << label;
        EXPECT_EQ(view.ColorAt(p), kRed) << label;
        EXPECT_EQ(view.ColorAt(p + 2), kRed) << label;
        EXPECT_EQ(view.ColorAt(p + 3), kBlue) << label;
        EXPECT_TRUE(view.BoldAt(p)) << label;
    }
    EXPECT_EQ(view.SelectionStart(), 0);
    EXPECT_EQ(view.SelectionLength(), 0);
    EXPECT_EQ(view.FocusRequests(), 1);

    // A question reaching past 40 takes the colour from the labels it names.
    const std::string filler(40, 'x');
    WriteGbkField(s.request.question, filler + "人元贵神");
    CPlainTextSink second;
    WriteChart(s, second);
    EmphasiseLabels(second);
    // The first match at or after 40 is the one coloured. When the question names 人元 and 贵神 first,
    // the question text turns red and those labels stay blue, while 将神, absent from the question,
    // still reddens its own label.
    const int inQuestion = second.Find("人元贵神", kEmphasisStart, -1);
    ASSERT_GE(inQuestion, kEmphasisStart);
    EXPECT_EQ(second.ColorAt(inQuestion), kRed);
    EXPECT_EQ(second.ColorAt(inQuestion + 2), kRed);
    const int renYuanLabel = second.Find("人元：", 0, -1);
    const int guiShenLabel = second.Find("贵神：", 0, -1);
    EXPECT_EQ(second.ColorAt(renYuanLabel), kBlue);
    EXPECT_EQ(second.ColorAt(guiShenLabel), kBlue);
    EXPECT_EQ(second.ColorAt(second.Find("将神：", 0, -1)), kRed);
}

}  // namespace
}  // namespace qd
