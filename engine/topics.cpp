// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/topics.h"

#include "base/localize.h"
#include "engine/ganzhi.h"
#include "engine/topic_texts.h"

namespace qd {

namespace {

using namespace topic_tables;

// 0 strong (旺相), 1 resting (休囚), 2 dead (死).
int StrengthGroup(int strength) { return strength <= 1 ? 0 : strength <= 3 ? 1 : 2; }

const TPositionRecord& Use(const TCastState& s) { return s.records[s.usePosition % 4]; }

TPhaseRelation Relation(const TCastState& s, int x, int y) {
    return PhaseRelation(s.records[x].phase, s.records[y].phase);
}

// One of the two overcomes the other.
bool AtOdds(TPhaseRelation relation) { return relation == kOvercomeBy || relation == kOvercomes; }

void AddDigits(bool (&set)[10], const uint8_t* digits) {
    for (; *digits != 0xFF; ++digits) set[*digits] = true;
}

}  // namespace

std::string WealthReading(const TCastState& s) {
    const TPositionRecord& cai = s.records[kPosJiangShen];
    std::string t = Localized(kWealthHead, s.script);
    t += Localized(kWealthStrength[StrengthGroup(cai.strength)], s.script);
    if (cai.isVoid) t += Localized(kWealthVoid, s.script);
    t += Localized(kWealthYang[cai.yang ? 1 : 0], s.script);
    t += Localized(kWealthPhase[cai.phase % kPhaseCount], s.script);
    if (Relation(s, kPosJiangShen, kPosGuiShen) == kOvercomes ||
        Relation(s, kPosRenYuan, kPosJiangShen) == kGenerates) {
        t += Localized(kWealthAbroad, s.script);
    }
    t += Localized(kWealthWithRenYuan[AtOdds(Relation(s, kPosJiangShen, kPosRenYuan)) ? 0 : 1], s.script);
    t += Localized(kWealthWithDiFen[AtOdds(Relation(s, kPosJiangShen, kPosDiFen)) ? 0 : 1], s.script);
    return t;
}

std::string MarriageReading(const TCastState& s) {
    std::string t = Localized(kMarriageHead, s.script);
    t += Localized(kMarriageStrength[StrengthGroup(Use(s).strength)], s.script);
    if (Use(s).isVoid) t += Localized(kMarriageVoid, s.script);
    t += Localized(kMarriageCouple[AtOdds(Relation(s, kPosJiangShen, kPosGuiShen)) ? 0 : 1], s.script);
    return t;
}

std::string IllnessReading(const TCastState& s) {
    std::string t = Localized(kIllnessHead, s.script);
    t += Localized(kIllnessStrength[StrengthGroup(Use(s).strength)], s.script);
    if (Use(s).isVoid) t += Localized(kIllnessVoid, s.script);
    t += Localized(kIllnessPhase[Use(s).phase % kPhaseCount], s.script);
    t += Localized(kIllnessPhaseTail, s.script);
    // 干 overcoming or generating 方 spends its own strength.
    const TPhaseRelation d = Relation(s, kPosRenYuan, kPosDiFen);
    t += Localized(kIllnessCure[d == kOvercomes || d == kGenerates ? 0 : 1], s.script);
    return t;
}

std::string JobReading(const TCastState& s) {
    std::string t = Localized(kJobHead, s.script);
    t += Localized(kJobStrength[StrengthGroup(Use(s).strength)], s.script);
    if (Use(s).isVoid) t += Localized(kJobVoid, s.script);
    t += Localized(kJobPhase[Use(s).phase % kPhaseCount], s.script);
    return t;
}

std::string LotteryReading(const TCastState& s) {
    const TPositions& p = s.positions;
    // Stem and branch each position offers: -1 where it has none.
    const int stems[4] = {StemOf(p.renYuan), StemOf(p.guiShen), StemOf(p.jiangShen), -1};
    const int branches[4] = {-1, BranchOf(p.guiShen), BranchOf(p.jiangShen), BranchOf(p.diFen)};

    int count[10] = {};
    for (int i = 0; i < 4; ++i) {
        bool set[10] = {};
        if (stems[i] >= 0) set[kStemDigit[stems[i]]] = true;
        if (branches[i] >= 0) set[kBranchDigit[branches[i]]] = true;
        const int phase = s.records[i].phase % kPhaseCount;
        AddDigits(set, kPhaseDigitsFirst[phase]);
        AddDigits(set, kPhaseDigitsSecond[phase]);
        for (int d = 0; d < 10; ++d) count[d] += set[d] ? 1 : 0;
    }

    const bool odd = Use(s).yang != 0;
    const bool big = Use(s).strength <= 1;
    std::string t = Localized(kLotteryHead, s.script);
    t += Localized(odd ? "为单数，" : "为双数，", s.script);
    t += Localized(big ? "为大数" : "为小数", s.script);
    t += Localized("。\r\n\r\n2：尾数：", s.script);

    // Three passes, each taking the most frequent digit of the asked
    // parity; 0 only starts each scan as the candidate to beat.
    bool printed = false;
    for (int pass = 0; pass < 3; ++pass) {
        int best = 0;
        for (int d = 1; d <= 9; ++d) {
            if (count[d] != 0 && IsYang(d) == odd && count[d] > count[best]) best = d;
        }
        if (count[best] > 0 && IsYang(best) == odd) {
            t += std::to_string(best) + "、";
            count[best] = 0;
            printed = true;
        }
    }
    if (printed) {
        t.resize(t.size() - std::string_view("、").size());
        t += Localized("。(按可能性大小排列)", s.script);
    }
    return t;
}

std::string TopicReading(const TCastState& s, int topic) {
    return topic >= 0 && topic < kTopicCount ? kTopics[topic].read(s) : std::string();
}

const char* TopicTitle(int topic) { return topic >= 0 && topic < kTopicCount ? kTopics[topic].title : ""; }

std::optional<int> TopicOfKey(std::string_view key) {
    for (const TTopicEntry& t : kTopics)
        if (key == t.key) return t.topic;
    return std::nullopt;
}

}  // namespace qd
