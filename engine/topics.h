// SPDX-License-Identifier: GPL-3.0-or-later
// The topic readings (财运, 婚姻, 疾病, 工作, 彩票; their list is kTopics).
//
// Computes: a reading per topic, assembled from fixed sentences by the
//   position records, the use position and the relations of the last cast.
// Given:    the TCastState of a finished cast (records filled by the
//   judgement section) and a topic 0..kTopicCount-1 (TTopic).
// Returned: the reading in the cast's script; the topic's window title in
//   Simplified (localize it for another script).
// References: the method's sentence tables (topic_texts.cpp).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/cast_state.h"
#include "engine/topic_table.h"

namespace qd {

// The reading of a topic 0..kTopicCount-1 (empty for another number), in
// the script of the cast state, and its window title ("财运预测" ...,
// Simplified: localize it for another script).
std::string TopicReading(const TCastState& s, int topic);
const char* TopicTitle(int topic);
// The topic of a key of kTopics ("wealth" …), or nothing.
std::optional<int> TopicOfKey(std::string_view key);

}  // namespace qd
