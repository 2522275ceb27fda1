// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/cast_check.h"

#include <string_view>

#include "base/textclean.h"

namespace qd {

// Notes pushed by CheckCastInput when the cleaning changed a text or the field had already cut it.
const char* const kNameCleanedText =
    "姓名中包含：\"、*、<、>、?、\\、/、|、'、：等字符。已经处理为合适的文本！";
const char* const kQuestionCleanedText =
    "占问事宜中包含：\"、*、<、>、?、\\、/、|、'、：等字符。已经处理为合适的文本！";

namespace {

// Blanks at either end, as the panel's fields trim them.
std::string Trimmed(std::string_view s) {
    // Only ASCII space, tab, CR and LF count as blanks; full-width blanks are kept.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return std::string(s);
}

}  // namespace

const char* CastInputErrorText(TCastInputError error) {
    switch (error) {
        case TCastInputError::YearOutOfRange: return "年份在1900 - 2200之间";
        case TCastInputError::LeapOnGregorian: return "公历没有闰月，请选择农历或者取消农历闰月！";
        case TCastInputError::None: break;
    }
    // Returned for None and for any value outside the enumerators.
    return "";
}

// Each text is trimmed before CleanText sees it, so blanks at either end never trigger a note by
// themselves.
TCastInputCheck CheckCastInput(TCastInput& input) {
    TCastInputCheck out;
    input.name = Trimmed(input.name);
    // A note is due also when CleanText left the text unchanged but the field had already cut it.
    out.nameCleaned = CleanText(input.name, kCastNameChars) || input.nameCut;
    if (out.nameCleaned) out.notes.push_back(kNameCleanedText);
    input.question = Trimmed(input.question);
    out.questionCleaned = CleanText(input.question, kCastQuestionChars) || input.questionCut;
    if (out.questionCleaned) out.notes.push_back(kQuestionCleanedText);
    // The year bounds are inclusive, so 1900 and 2200 pass. A bad year takes precedence, so only
    // one refusal is ever reported.
    if (input.year < kFirstCastYear || input.year > kLastCastYear)
        out.error = TCastInputError::YearOutOfRange;
    else if (input.leap && !input.lunar)
        out.error = TCastInputError::LeapOnGregorian;
    out.errorText = CastInputErrorText(out.error);
    return out;
}

}  // namespace qd
