// SPDX-License-Identifier: GPL-3.0-or-later
// The chart text of a cast.
//
// Computes: the header (person, question, place, the moment in both
//   calendars, the coordinates when a solar time is used), the pillar line,
//   the month general with the voids, and the four position lines with their
//   colour and weight; afterwards the emphasis of the four position labels.
// Given:    the TCastState of a finished cast (its script decides the fixed
//   texts, base/localize.h; name and question are printed as entered, the
//   place as the cast named it in the script, TCastState::place)
//   and the rich-text sink to write into.
// Returned: texts with "\r\n" line ends, or the sink filled. Widths are GBK
//   bytes (kPositionLabelWidth).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/richtext.h"
#include "base/script.h"
#include "calendar/datetime.h"
#include "engine/cast_state.h"

namespace qd {

// Label parts of the position lines are padded to this many GBK bytes:
// twelve full-width cells, one more than the longest label
// ("贵神：丙寅（青龙）　用").
constexpr size_t kPositionLabelWidth = 24;
// The label search skips the header, where name and question stand.
constexpr int kEmphasisStart = 40;

// How the chart names the clock a moment was entered in: "北京时间",
// "香港时间", "澳门时间", "台北时间", else "当地时间 UTC−7"; with " 夏令时"
// when summer time applied, and which of a repeated clock time was taken.
std::string ClockLabel(const TCastClock& clock, TScript script = TScript::Simplified);
// "起课公历：%d年%d月%d日%d时%d分(<basis>)。\r\n"; `basis` is printed as
// given, so localize it first.
std::string GregorianLine(const TDateTime& r, std::string_view basis, TScript script = TScript::Simplified);
// "起课农历：二○○四年 五月 初十日 子时（大月）", without a line break.
std::string LunarLine(const TDateTime& lunar, bool leap, int monthLength,
                      TScript script = TScript::Simplified);
// The header block: name, question and place; for an ordinary cast also the
// coordinates (when a solar time is used), the Gregorian lines and the lunar
// line. No final line break (the view adds one).
std::string HeaderText(const TCastState& s);
// "干支:甲申年  庚午月  甲辰日  壬申时"; a direct cast has no year and month.
std::string PillarLine(const TCastState& s);
// "月将:子  日空(寅-卯、甲午旬)  四大空亡(水)\r\n"
std::string GeneralVoidLine(const TCastState& s);
// "贵神：丙寅（青龙）　用" and the like, unpadded. Every character of a label
// is a full-width one, its parentheses and blanks included: the position
// text after it then starts at the same place in every face, whatever
// width the face gives the ASCII signs.
std::string PositionLabel(const TCastState& s, int position);
// Appends full-width blanks (U+3000, two GBK bytes) until the text is
// `width` GBK bytes long, and one ASCII blank for an odd remainder; never
// cuts.
std::string PadToGbkBytes(std::string text, size_t width);
// The four position lines, each followed by an empty line.
std::string PositionLines(const TCastState& s);

// Clears the view and writes the chart up to the position lines.
void WriteChart(const TCastState& s, IRichTextSink& view);
// Colours the first "人元", "贵神", "将神", "地分" (in `script`) found from
// kEmphasisStart on (each search continuing from the previous find), then
// puts the caret at the top.
void EmphasiseLabels(IRichTextSink& view, TScript script = TScript::Simplified);

}  // namespace qd
