// SPDX-License-Identifier: GPL-3.0-or-later

#include "calendar/eras.h"

#include "base/localize.h"

namespace qd {

std::string EraNames(std::span<const TEraRecord> table, int32_t year, TScript script) {
    std::string text;
    for (const TEraRecord& r : table) {
        // Widened: the last record runs far past the 16-bit range.
        if (year < r.start || year >= int32_t(r.start) + r.years) continue;
        if (!text.empty()) text += "；";
        text += "[";
        text += Localized(r.dynasty, script);
        text += "] ";
        text += Localized(r.title, script);
        text += " ";
        text += Localized(r.personalName, script);
        text += " ";
        text += Localized(r.era, script);
        text += std::to_string(year - r.start + r.offset + 1);
        text += Localized("年", script);
    }
    return text;
}

}  // namespace qd
