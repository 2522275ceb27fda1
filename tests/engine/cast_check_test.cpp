// SPDX-License-Identifier: GPL-3.0-or-later
// The check of what a user asks to cast: cleaning with its notes, the year
// range and the leap month of a Gregorian date.
#include "engine/cast_check.h"

#include <gtest/gtest.h>

namespace qd {
namespace {

TEST(CastCheck, CleansNameAndQuestionWithTheirNotes) {
    const struct {
        const char *name, *question;
        bool nameCut, questionCut;
        const char *cleanName, *cleanQuestion;
        std::vector<std::string> notes;
    } cases[] = {
        {"张三", "问财运", false, false, "张三", "问财运", {}},
        {"  张三 ", " 问财运 ", false, false, "张三", "问财运", {}},
        {"张*三", "问:财运", false, false, "张三", "问财运", {kNameCleanedText, kQuestionCleanedText}},
        {"", "问", false, false, "甲", "问", {kNameCleanedText}},
        {"一二三四五六七八九十百", "问", false, false, "一二三四五六七八九十", "问", {kNameCleanedText}},
        // The field cut the text already: the note is due all the same.
        {"张三", "问财运", false, true, "张三", "问财运", {kQuestionCleanedText}},
    };
    for (const auto& c : cases) {
        TCastInput in;
        in.name = c.name;
        in.question = c.question;
        in.nameCut = c.nameCut;
        in.questionCut = c.questionCut;
        in.year = 2000;
        const TCastInputCheck check = CheckCastInput(in);
        EXPECT_EQ(in.name, c.cleanName) << c.name;
        EXPECT_EQ(in.question, c.cleanQuestion) << c.question;
        EXPECT_EQ(check.notes, c.notes) << c.name;
        EXPECT_FALSE(check.Refused());
    }
}

TEST(CastCheck, YearRangeAndLeapMonth) {
    const struct {
        int year;
        bool lunar, leap;
        TCastInputError error;
    } cases[] = {
        {1900, false, false, TCastInputError::None},
        {2200, true, true, TCastInputError::None},
        {1899, false, false, TCastInputError::YearOutOfRange},
        {2201, true, false, TCastInputError::YearOutOfRange},
        {0, false, false, TCastInputError::YearOutOfRange},
        {2000, false, true, TCastInputError::LeapOnGregorian},
        // The year is said first when both are wrong.
        {2201, false, true, TCastInputError::YearOutOfRange},
    };
    for (const auto& c : cases) {
        TCastInput in;
        in.name = "甲*";
        in.year = c.year;
        in.lunar = c.lunar;
        in.leap = c.leap;
        const TCastInputCheck check = CheckCastInput(in);
        EXPECT_EQ(check.error, c.error) << c.year;
        EXPECT_EQ(check.errorText, CastInputErrorText(c.error));
        // A refused date still gives the cleaned texts.
        EXPECT_EQ(in.name, "甲");
    }
    EXPECT_STREQ(CastInputErrorText(TCastInputError::YearOutOfRange), "年份在1900 - 2200之间");
    EXPECT_STREQ(CastInputErrorText(TCastInputError::LeapOnGregorian),
                 "公历没有闰月，请选择农历或者取消农历闰月！");
}

}  // namespace
}  // namespace qd
