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
    const std::string minguo = MinguoYear(year, script);
    if (!minguo.empty() && text.find(Localized("民国", script)) == std::string::npos)
        text += (text.empty() ? "" : "；") + minguo;
    return text;
}

std::string MinguoYear(int32_t year, TScript script) {
    if (script != TScript::Taiwan || year < 1912) return {};
    return std::string(Localized("民国", script)) +
           (year == 1912 ? std::string(Localized("元", script)) : std::to_string(year - 1911)) +
           Localized("年", script);
}

}  // namespace qd
