// SPDX-License-Identifier: GPL-3.0-or-later
// The judgement section (断语).
//
// Computes: the section written after the four position lines: the
//   re-derived stems, the lesson of the sixty-four, the relations of the
//   positions with the pillars, the combination and composition texts; and
//   the position records the topic readings read.
// Given:    the TCastState of a cast (positions, pillars, prosperous phase,
//   script); for the lesson, the general, day cycle, hour and earth branches.
// Returned: UTF-8 texts in the cast's script; state.records filled.
// References: the method's sentence tables (judgement_texts.cpp).
#pragma once

#include <string>
#include <string_view>

#include "base/richtext.h"
#include "base/script.h"
#include "engine/cast_state.h"

namespace qd {

// Adds the judgement section to the view and fills state.records.
void WriteJudgement(TCastState& state, IRichTextSink& view);

// The body of the section after the re-derived stems (everything added as
// the last block). Reads state.records, so fill them first.
std::string JudgementBody(const TCastState& state);

// Text of the sentence table: keys 1..64 and the lessons 101..164 (raw,
// "title#example#meaning"); "" for a key without a text. Simplified: pass it
// through Localized for another script.
const char* JudgementText(int key);

// Row 1..64 of the first lesson whose keys match, or 0.
int LessonRow(int general, int dayCycle, int hourBranch, int earth);
// The lesson as the section prints it, "title。meaning（example）", or "".
std::string LessonText(int general, int dayCycle, int hourBranch, int earth,
                       TScript script = TScript::Simplified);
// Rearranges a raw lesson text into title + "。" + meaning + "（example）";
// without a usable "#" the whole text is the title, without a second one
// the bracketed example is left out.
std::string FormatLesson(std::string_view raw);

// Relations of position 1..3 with the pillar branches: two-branch relations
// pillar by pillar, then three-branch figures by pairs of pillars; a final
// "," becomes "。". A direct cast knows only its day and hour pillars.
std::string PillarRelations(const TCastState& state, int position);

// The combination texts whose condition holds, in table order.
std::string CombinationTexts(const TPositions& p, TScript script = TScript::Simplified);

// The phase-composition text ("※" … "\r\n"), or "" when the composition has
// none.
std::string CompositionText(const TPositions& p, TScript script = TScript::Simplified);

}  // namespace qd
