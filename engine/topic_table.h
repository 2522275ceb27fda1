// SPDX-License-Identifier: GPL-3.0-or-later
// The topics a cast can be read for, one entry each.
//
// Holds:    per topic its key (qdl cast --topic, the web page, the JSON
//   output), the text of the panel's button and of the reading window's
//   title (Simplified: the layer that shows them localizes them), and the
//   function that reads the topic from a finished cast. Everything that
//   lists the topics (their number, the buttons, qdl's option and help,
//   TopicReading) follows from this table; a new topic is one entry here,
//   its reading function (topics.cpp) and its sentences (topic_texts.cpp).
// Source:   the method's five topics; the keys are qdl's since its start.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/cast_state.h"

namespace qd {

enum TTopic { kTopicWealth = 0, kTopicMarriage, kTopicIllness, kTopicJob, kTopicLottery };

std::string WealthReading(const TCastState& s);
std::string MarriageReading(const TCastState& s);
std::string IllnessReading(const TCastState& s);
std::string JobReading(const TCastState& s);
std::string LotteryReading(const TCastState& s);

struct TTopicEntry {
    TTopic topic;
    const char* key;     // ASCII, as qdl takes it
    const char* button;  // the panel's button
    const char* title;   // the reading window's title
    std::string (*read)(const TCastState&);
};

// clang-format off
inline constexpr TTopicEntry kTopics[] = {
    {kTopicWealth,   "wealth",   "财运", "财运预测", WealthReading},
    {kTopicMarriage, "marriage", "婚姻", "婚姻预测", MarriageReading},
    {kTopicIllness,  "illness",  "疾病", "疾病预测", IllnessReading},
    {kTopicJob,      "job",      "求职", "求职预测", JobReading},
    {kTopicLottery,  "lottery",  "彩票", "彩票预测", LotteryReading},
};
// clang-format on

inline constexpr int kTopicCount = static_cast<int>(std::size(kTopics));

namespace topic_check {

constexpr bool EntriesInOrder() {
    for (int i = 0; i < kTopicCount; ++i)
        if (kTopics[i].topic != i || !kTopics[i].read) return false;
    return true;
}

constexpr bool KeysDistinct() {
    for (int i = 0; i < kTopicCount; ++i) {
        const std::string_view key = kTopics[i].key;
        if (key.empty()) return false;
        for (int j = 0; j < i; ++j)
            if (key == kTopics[j].key) return false;
    }
    return true;
}

}  // namespace topic_check

static_assert(topic_check::EntriesInOrder(), "kTopics lists every TTopic once, in the enum's order");
static_assert(kTopics[kTopicCount - 1].topic == kTopicLottery, "a TTopic without its entry in kTopics");
static_assert(topic_check::KeysDistinct(), "every topic has a key of its own");

}  // namespace qd
