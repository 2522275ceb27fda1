// SPDX-License-Identifier: GPL-3.0-or-later
// The five topic readings (财运, 婚姻, 疾病, 工作, 彩票).
//
// Computes: a reading per topic, assembled from fixed sentences by the
//   position records, the use position and the relations of the last cast.
// Given:    the TCastState of a finished cast (records filled by the
//   judgement section) and a topic 0..4 (TTopic).
// Returned: the reading in the cast's script; the topic's window title in
//   Simplified (localize it for another script).
// References: the method's sentence tables (topic_texts.cpp).
#pragma once

#include <string>

#include "engine/cast_state.h"

namespace qd {

enum TTopic { kTopicWealth = 0, kTopicMarriage, kTopicIllness, kTopicJob, kTopicLottery };

std::string WealthReading(const TCastState& s);
std::string MarriageReading(const TCastState& s);
std::string IllnessReading(const TCastState& s);
std::string JobReading(const TCastState& s);
std::string LotteryReading(const TCastState& s);

// The reading of a topic 0..4, in the script of the cast state, and its
// window title ("财运预测" ..., Simplified: localize it for another script).
std::string TopicReading(const TCastState& s, int topic);
const char* TopicTitle(int topic);

}  // namespace qd
