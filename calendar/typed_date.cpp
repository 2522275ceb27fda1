// SPDX-License-Identifier: GPL-3.0-or-later

#include "calendar/typed_date.h"

namespace qd {

namespace {

bool Take(std::string_view& text, std::string_view word) {
    if (text.substr(0, word.size()) != word) return false;
    text.remove_prefix(word.size());
    return true;
}

}  // namespace

bool ParseTypedDate(std::string_view text, TTypedDate& out) {
    TTypedDate d;
    int numbers[3] = {};
    int count = 0;
    bool inNumber = false;
    if (Take(text, "农历") || Take(text, "農曆"))
        d.lunar = true;
    else
        Take(text, "公历") || Take(text, "公曆");
    while (!text.empty()) {
        const char c = text.front();
        if (c >= '0' && c <= '9') {
            if (!inNumber) {
                if (count == 3) return false;
                ++count;
                inNumber = true;
            }
            int& n = numbers[count - 1];
            if (n > 9999) return false;
            n = n * 10 + (c - '0');
            text.remove_prefix(1);
            continue;
        }
        inNumber = false;
        if (c == '-' || c == '/' || c == '.' || c == ' ') {
            text.remove_prefix(1);
        } else if (Take(text, "闰") || Take(text, "閏")) {
            // Only before the month.
            if (count != 1 || d.leap) return false;
            d.leap = d.lunar = true;
        } else if (!(Take(text, "年") || Take(text, "月") || Take(text, "日") || Take(text, "号") ||
                     Take(text, "號") || Take(text, "　"))) {
            return false;
        }
    }
    if (count != 3) return false;
    d.year = numbers[0];
    d.month = numbers[1];
    d.day = numbers[2];
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31) return false;
    out = d;
    return true;
}

}  // namespace qd
