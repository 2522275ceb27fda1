// SPDX-License-Identifier: GPL-3.0-or-later
// The one check of what a user asks to cast, before a request is made of
// it: the input panel, qdl cast and the web page run it alike.
//
// Computes: the cleaned name and question, and whether the date may be
//   cast at all.
// Given:    the name and the question as typed (UTF-8; `nameCut` and
//   `questionCut` when the field already cut text that was too long), the
//   year, and whether the date is lunar and its month the leap month.
// Returned: the name trimmed and cleaned (CleanText: an empty name becomes
//   "甲", the marks " * < > ? \ / | : ' and blanks go, at most 10
//   characters) and the question likewise (at most 100), each with a note
//   when it changed; then a refusal: a year outside 1900..2200, or a leap
//   month on a Gregorian date. Texts in Simplified (localize them to show).
// References: the input panel's rules, which qdl follows.
#pragma once

#include <string>
#include <vector>

namespace qd {

inline constexpr int kFirstCastYear = 1900;
inline constexpr int kLastCastYear = 2200;
inline constexpr size_t kCastNameChars = 10;
inline constexpr size_t kCastQuestionChars = 100;

struct TCastInput {
    std::string name;
    std::string question;
    bool nameCut = false;  // the field cut a longer text on input
    bool questionCut = false;
    int year = 0;
    bool lunar = false;
    bool leap = false;
};

enum class TCastInputError {
    None,
    YearOutOfRange,   // 年份在1900 - 2200之间
    LeapOnGregorian,  // 公历没有闰月，请选择农历或者取消农历闰月！
};

struct TCastInputCheck {
    bool nameCleaned = false;      // note kNameCleanedText
    bool questionCleaned = false;  // note kQuestionCleanedText
    TCastInputError error = TCastInputError::None;
    // The notes to show, in order (the name's first), and the refusal.
    std::vector<std::string> notes;
    std::string errorText;

    bool Refused() const { return error != TCastInputError::None; }
};

extern const char* const kNameCleanedText;
extern const char* const kQuestionCleanedText;

// Cleans `input.name` and `input.question` in place and checks the date.
// The cleaning happens even when the date is refused, as the panel shows
// the cleaned texts either way.
TCastInputCheck CheckCastInput(TCastInput& input);

// The refusal's text (Simplified), "" for None.
const char* CastInputErrorText(TCastInputError error);

}  // namespace qd
