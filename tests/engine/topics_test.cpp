// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/topics.h"

#include <gtest/gtest.h>

#include <string>

#include "base/richtext_plain.h"
#include "engine/cast.h"
#include "engine/ganzhi.h"
#include "engine/judgement.h"
#include "engine/strength.h"
#include "tests/engine/state_fixture.h"

namespace qd {
namespace {

// A cast by day, hour, general and earth, with its records filled by the
// judgement section as the engine does.
TCastState Cast(const char* day, const char* hour, const char* general, const char* earth) {
    TCastState s = testing_support::MakeCastState("甲子", "丙寅", day, hour, general, earth);
    CPlainTextSink view;
    // The text written to the plain sink is thrown away; the call is needed because it fills
    // s.records, and every reading tested below reads those records rather than the pillars.
    WriteJudgement(s, view);
    return s;
}

// 人元 庚 金 死, 贵神 丙寅 木 休 (void on 甲辰), 将神 甲戌 土 相, 地分 午 火 旺;
// all yang, use 贵神.
TCastState WorkedCast() { return Cast("甲辰", "申", "子", "午"); }

// The expected texts trace the worked records: 将神 土 相 gives the 旺相 and 属土 wealth sentences, 土
// generated by 火 地分 and generating 金 人元 gives both 相生助 lines, 贵神 木 休 and void gives 休囚 and 逢空 in
// marriage, illness and job, and 木 overcoming 土 makes the couple 相克害.
TEST(Topics, WorkedCastReadings) {
    const TCastState s = WorkedCast();
    EXPECT_EQ(WealthReading(s),
              "★预测财运，当看将神并配合用爻以定财运好坏。\r\n\r\n"
              "○:财爻旺相，求财易得，公私可求，财多。\r\n\r\n"
              "○:财爻属阳，多为正财，为正当劳动、幸勤劳动所得之财或与男人有关。\r\n\r\n"
              "○:财爻属土，钱财多与矿产、房地产、土产、农畜牧业、建筑等较固定行业有关。\r\n\r\n"
              "○:将神和人元相生助，经营求财得天时之利，出外有贵人相助。\r\n\r\n"
              "○:将神和地分相生助，经营求财得地利之助，市场环境有利，或路途方便。\r\n\r\n");
    EXPECT_EQ(MarriageReading(s),
              "★预测婚姻，当看将神和贵神并配合用爻以定婚姻成败。\r\n\r\n"
              "○:用爻休囚，正常婚姻，或为明媒正娶，好事有时也会多磨。\r\n\r\n"
              "○:用爻逢空，多为虚假婚姻，婚事难成。\r\n\r\n"
              "○:将神和贵神相克害，夫妻不合感情差，一方对另一方无所助益，或夫妻分居两地。\r\n\r\n");
    EXPECT_EQ(IllnessReading(s),
              "★预测疾病，当看用爻以察病情。\r\n\r\n"
              "○:用爻休囚，一般疾病，稍待时日需花费钱财，运过就好。\r\n\r\n"
              "○:用爻逢空，小病逢冲日可愈，大病恐会加重。\r\n\r\n"
              "○:用爻属木，多为胆、肝、头、四肢、关节、筋脉、眼睛、神经等部位的病。\r\n\r\n"
              "○:干得方之助，疾病一次性治愈，或有良医救治。\r\n\r\n");
    EXPECT_EQ(JobReading(s),
              "★预测求职，当看用爻以察能否找到称心职业。\r\n\r\n"
              "○:用爻休囚，虽然不是很理想，但是通过努力，也能找到一份谋生的职业。\r\n\r\n"
              "○:用爻逢空，求职难成，或为自己能力不够。\r\n\r\n"
              "○:用爻属木，多为与木有关之行业，比如：园艺、种值、林业、木材、家俱、纺织、纸业、文教、"
              "学术、宗教、医疗、公务等。\r\n\r\n");
    // The lottery text ends on the last digit with the ranking note and no trailing blank lines,
    // unlike the other readings.
    EXPECT_EQ(LotteryReading(s),
              "★彩票号码预测：当详察四位五行、太玄数等组合\r\n\r\n1：为单数，为小数。\r\n\r\n"
              "2：尾数：9、7、3。(按可能性大小排列)");
}

// Plain substring search, so the expected fragments below are prefixes of whole sentences and must
// match byte for byte.
bool Has(const std::string& text, const char* sentence) { return text.find(sentence) != std::string::npos; }

TEST(Topics, WealthSentencesFollowTheWealthPosition) {
    // clang-format off
    struct Case {
        const char* what;
        // Phases are numbered 0 水, 1 木, 2 火, 3 土, 4 金, the order of the organ and trade tables
        // below.
        int jiang, gui, ren, di;  // phases
        uint8_t strength, yang, isVoid;
        const char* expected[3];
        // One sentence that must not appear, guarding against a branch firing alongside the
        // expected one.
        const char* absent;
    } cases[] = {
        {"void adds to the strength sentence", 3, 1, 4, 2, kStrengthSi, 0, 1,
         {"○:财爻死，", "○:财逢空亡，", "○:财爻属阴，"}, "○:财爻旺相"},
        {"将 金 克 神 木: earned abroad", 4, 1, 4, 2, kStrengthQiu, 1, 0,
         {"○:财爻休囚，", "○:将克神或人元生将，", "○:财爻属金，"}, "○:财逢空亡"},
        {"人元 金 生 将 水: earned abroad; 水 克 火 地分", 0, 0, 4, 2, kStrengthXiu, 1, 0,
         {"○:将克神或人元生将，", "○:将神和地分相克害，", "○:财爻属水，"}, "○:将神和人元相克害"},
        {"将 木 克 干 土", 1, 1, 3, 1, kStrengthWang, 1, 0,
         {"○:将神和人元相克害，", "○:将神和地分相生助，", "○:财爻属木，"}, "○:将克神或人元生将"},
        {"将 火", 2, 2, 2, 4, kStrengthXiang, 1, 0,
         {"○:财爻属火，", "○:将神和地分相克害，", "○:财爻旺相，"}, "○:将克神或人元生将"},
    };
    // clang-format on
    for (const Case& c : cases) {
        TCastState s = WorkedCast();
        // The braces fill the 将神 record in field order strength, phase, yang, isVoid, so each case
        // replaces the wealth position whole while the other three keep only their phase changed.
        s.records[kPosJiangShen] = {c.strength, static_cast<uint8_t>(c.jiang), c.yang, c.isVoid};
        s.records[kPosGuiShen].phase = static_cast<uint8_t>(c.gui);
        s.records[kPosRenYuan].phase = static_cast<uint8_t>(c.ren);
        s.records[kPosDiFen].phase = static_cast<uint8_t>(c.di);
        const std::string t = WealthReading(s);
        for (const char* e : c.expected) EXPECT_TRUE(Has(t, e)) << c.what << ": " << e;
        EXPECT_FALSE(Has(t, c.absent)) << c.what;
    }
}

// Strengths run 0 旺, 1 相, 2 休, 3 囚, 4 死; the readings fold them into three groups, so strength 3
// lands in group 1 and gives the 休囚 sentence.
TEST(Topics, UseSentencesByStrengthGroup) {
    const char* const marriage[] = {"○:用爻旺相，婚姻", "○:用爻休囚，正常", "○:用爻死，婚姻"};
    const char* const illness[] = {"○:用爻旺相，平安", "○:用爻休囚，一般", "○:用爻死，疾病"};
    const char* const job[] = {"○:用爻旺相，求职", "○:用爻休囚，虽然", "○:用爻死，求职"};
    for (int strength = 0; strength < 5; ++strength) {
        TCastState s = WorkedCast();
        s.records[kPosGuiShen].strength = static_cast<uint8_t>(strength);
        // Void is cleared because the worked 贵神 is void, and a void 用爻 adds a 逢空 sentence that the
        // last check rules out.
        s.records[kPosGuiShen].isVoid = 0;
        const int group = strength <= 1 ? 0 : strength <= 3 ? 1 : 2;
        EXPECT_TRUE(Has(MarriageReading(s), marriage[group])) << strength;
        EXPECT_TRUE(Has(IllnessReading(s), illness[group])) << strength;
        EXPECT_TRUE(Has(JobReading(s), job[group])) << strength;
        EXPECT_FALSE(Has(IllnessReading(s), "逢空")) << strength;
    }
}

TEST(Topics, IllnessAndJobByPhaseAndRelation) {
    // Indexed by the 贵神 phase; the 金 trade is matched as "金有关" only, which covers the sentence
    // without depending on what precedes it.
    const char* const organs[] = {"肾、膀胱", "胆、肝", "小肠、心脏", "胃、脾", "大肠、肺"};
    const char* const trades[] = {"与水有关", "与木有关", "与火有关", "与土有关", "金有关"};
    for (int phase = 0; phase < 5; ++phase) {
        TCastState s = WorkedCast();
        s.records[kPosGuiShen].phase = static_cast<uint8_t>(phase);
        EXPECT_TRUE(Has(IllnessReading(s), organs[phase])) << phase;
        EXPECT_TRUE(Has(IllnessReading(s), "等部位的病。\r\n\r\n")) << phase;
        EXPECT_TRUE(Has(JobReading(s), trades[phase])) << phase;
    }
    // 干 overcoming (3) or generating (4) 方 spends it; otherwise 方 helps.
    const int relations[][3] = {{4, 1, 1}, {4, 0, 1}, {4, 4, 0}, {4, 2, 0}, {4, 3, 0}};
    // With 人元 金, 方 木 is overcome and 方 水 is generated, so both drain; 金, 火 and 土 leave the help
    // sentence, and exactly one of the two sentences must appear.
    for (const auto& r : relations) {
        TCastState s = WorkedCast();
        s.records[kPosRenYuan].phase = static_cast<uint8_t>(r[0]);
        s.records[kPosDiFen].phase = static_cast<uint8_t>(r[1]);
        const bool drained = r[2] == 1;
        EXPECT_EQ(Has(IllnessReading(s), "○:方泄干之气"), drained) << r[1];
        EXPECT_EQ(Has(IllnessReading(s), "○:干得方之助"), !drained) << r[1];
    }
}

TEST(Topics, MarriageCouple) {
    TCastState s = WorkedCast();
    // Only the 将神 phase changes; 贵神 stays 木 from the worked cast, so the relation flips from
    // generated to overcome.
    s.records[kPosJiangShen].phase = kPhaseFire;  // 木 贵神 generates it
    EXPECT_TRUE(Has(MarriageReading(s), "○:将神和贵神相生助"));
    s.records[kPosJiangShen].phase = kPhaseMetal;  // overcomes 木
    EXPECT_TRUE(Has(MarriageReading(s), "○:将神和贵神相克害"));
}

TEST(Topics, LotteryOddDigitsBeatenByZeroPrintNone) {
    // Day 癸亥, hour 亥, general 亥, earth 未: 人元 己, 贵神 丙辰, 将神 己未,
    // 地分 未, all 土; the single yang 贵神 asks odd digits, but 0, 1, 5
    // and 7 all count 4, so no odd digit beats 0.
    const TCastState s = Cast("癸亥", "亥", "亥", "未");
    // These asserts check that the hand-picked pillars really produce the positions the expected
    // lottery text is traced from.
    ASSERT_EQ(CycleName(s.positions.guiShen), "丙辰");
    ASSERT_EQ(CycleName(s.positions.jiangShen), "己未");
    // When no digit qualifies, the line stops after its label and the ranking note is left out.
    EXPECT_EQ(LotteryReading(s),
              "★彩票号码预测：当详察四位五行、太玄数等组合\r\n\r\n1：为单数，为大数。\r\n\r\n"
              "2：尾数：");
}

TEST(Topics, LotteryEvenDigitsMayStartWithZero) {
    // Day 丙寅, hour 亥, general 亥, earth 丑: 己, 乙未, 己丑, 丑, all yin
    // 土; 0 counts 4 and is printed first, then 8 (3); no third digit.
    const TCastState s = Cast("丙寅", "亥", "亥", "丑");
    ASSERT_EQ(CycleName(s.positions.guiShen), "乙未");
    ASSERT_EQ(CycleName(s.positions.jiangShen), "己丑");
    // The first line switches to 双数 because every position is yin, and 大数 follows the phase
    // counts, not the parity.
    EXPECT_EQ(LotteryReading(s),
              "★彩票号码预测：当详察四位五行、太玄数等组合\r\n\r\n1：为双数，为大数。\r\n\r\n"
              "2：尾数：0、8。(按可能性大小排列)");
}

TEST(Topics, TopicDispatchAndTitles) {
    const TCastState s = WorkedCast();
    EXPECT_EQ(TopicReading(s, kTopicWealth), WealthReading(s));
    EXPECT_EQ(TopicReading(s, kTopicMarriage), MarriageReading(s));
    EXPECT_EQ(TopicReading(s, kTopicIllness), IllnessReading(s));
    EXPECT_EQ(TopicReading(s, kTopicJob), JobReading(s));
    EXPECT_EQ(TopicReading(s, kTopicLottery), LotteryReading(s));
    // Dispatch and titles are by index; kTopicCount and -1, one past each end, give empty text
    // rather than failing.
    EXPECT_EQ(TopicReading(s, kTopicCount), "");
    EXPECT_STREQ(TopicTitle(kTopicWealth), "财运预测");
    EXPECT_STREQ(TopicTitle(kTopicMarriage), "婚姻预测");
    EXPECT_STREQ(TopicTitle(kTopicIllness), "疾病预测");
    EXPECT_STREQ(TopicTitle(kTopicJob), "求职预测");
    EXPECT_STREQ(TopicTitle(kTopicLottery), "彩票预测");
    EXPECT_STREQ(TopicTitle(-1), "");
}

// qdl's --topic takes the table's keys; an unknown key is none.
TEST(Topics, KeysFindTheirTopics) {
    // Every key in the table maps back to its own index; a capitalised name and the empty string
    // find no topic.
    for (int t = 0; t < kTopicCount; ++t) EXPECT_EQ(TopicOfKey(kTopics[t].key), t) << kTopics[t].key;
    EXPECT_EQ(TopicOfKey("Wealth"), std::nullopt);
    EXPECT_EQ(TopicOfKey(""), std::nullopt);
}

}  // namespace
}  // namespace qd
