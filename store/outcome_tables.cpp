// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/outcome_tables.h"

namespace qd {

namespace {

// clang-format off
constexpr TOutcomeNames kNames[kOutcomeCount] = {
    {"",         "",     "",         ""},
    {"应验",     "应验", "應驗",     "應驗"},
    {"部分应验", "部分", "部分應驗", "部分"},
    {"未应验",   "未应", "未應驗",   "未應"},
    {"待验",     "待验", "待驗",     "待驗"},
};

// Simplified keywords: a question is folded to Simplified before it is
// compared.
constexpr const char* kWealth[] = {"财", "钱", "投资", "生意", "股", "买卖", "收入", "债", nullptr};
// Every keyword list ends with nullptr, as TTopicAsked's keywords require; kNothing holds only
// that end, so its topic matches no question and is reached only as kTopicOther.
constexpr const char* kMarriage[] = {"婚", "姻", "恋", "感情", "对象", "复合", "相亲", nullptr};
constexpr const char* kIllness[] = {"病", "健康", "医", "手术", "身体", nullptr};
constexpr const char* kJob[] = {"工作", "职", "官", "升", "考", "事业", "录取", "面试", nullptr};
constexpr const char* kLottery[] = {"彩", nullptr};
constexpr const char* kNothing[] = {nullptr};
// clang-format on

}  // namespace

// An outcome outside 0 to kOutcomeCount-1 answers the empty names of the first row instead of
// reading past the table.
const TOutcomeNames& OutcomeNames(TOutcome o) {
    const int k = static_cast<int>(o);
    return kNames[k >= 0 && k < kOutcomeCount ? k : 0];
}

// The order decides ties: the first topic with a keyword in the question wins, so a question
// holding both 财 and 婚 counts as 求财. 其他 must stay last to be kTopicOther.
const TTopicAsked kTopicsAsked[kTopicAskedCount] = {
    {"求财", kWealth}, {"婚恋", kMarriage}, {"疾病", kIllness},
    {"工作", kJob},    {"彩票", kLottery},  {"其他", kNothing},
};

const char* const kUsePositionNames[4] = {"人元", "贵神", "将神", "地分"};
const char* const kMonthGeneralRuleNames[2] = {"按中气起", "按节入起"};
const char* const kNobleRuleNames[2] = {"甲戊庚牛羊", "甲羊戊庚牛"};
const char* const kStatsCountTitles[6] = {"案例", "应验", "部分应验", "未应验", "待验", "命中率"};

}  // namespace qd
