// SPDX-License-Identifier: GPL-3.0-or-later
// A date as a user types it.
//
// Computes: the year, month, day and calendar of a typed date: 2025-03-13,
//   2025/3/13, 2025 3 13, 2025年3月13日, or a lunar one with 农历 before it
//   and 闰 before a leap month (农历2025年闰6月1日).
// Given:    the text as typed (UTF-8).
// Returned: TTypedDate, or false for a text that is no date of these forms
//   (whether the date exists is the calendar's question).
#pragma once

#include <string_view>

namespace qd {

struct TTypedDate {
    int year = 0, month = 0, day = 0;
    bool lunar = false;  // 农历 (農曆) was typed, or 闰 (閏)
    bool leap = false;
};

// False for anything but three numbers in that order with those marks
// between them; whether the day exists is the caller's to check.
bool ParseTypedDate(std::string_view text, TTypedDate& out);

}  // namespace qd
