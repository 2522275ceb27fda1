// SPDX-License-Identifier: GPL-3.0-or-later

#include "calendar/eras.h"

#include <cstring>
#include <vector>

#include "base/localize.h"
#include "calendar/era_table.h"

namespace qd {

std::span<const TEraRecord> EraTable() {
    using namespace era_tables;
    static const std::vector<TEraRecord> records = [] {
        std::vector<TEraRecord> out;
        out.reserve(kEraRecordCount);
        const char* at = kEraTexts;
        const auto next = [&at] {
            const char* text = at;
            at += std::strlen(at) + 1;
            return text;
        };
        for (size_t i = 0; i < kEraRecordCount; ++i) {
            TEraRecord r{kEraStarts[i], kEraYears[i], kEraOffsets[i], nullptr, nullptr, nullptr, nullptr};
            r.dynasty = next();
            r.title = next();
            r.personalName = next();
            r.era = next();
            out.push_back(r);
        }
        return out;
    }();
    return records;
}

std::string_view EraText(std::string_view text, TScript script) {
    using namespace era_tables;
    static const CLocalizedTable forms(kEraFormHashes, kEraForms, kEraFormCount);
    const std::string_view own = forms.Find(text, script);
    return own.data() != text.data() ? own : Localized(text, script);
}

std::string EraNames(std::span<const TEraRecord> table, int32_t year, TScript script) {
    std::string text;
    for (const TEraRecord& r : table) {
        // Widened: the last record runs far past the 16-bit range.
        if (year < r.start || year >= int32_t(r.start) + r.years) continue;
        if (!text.empty()) text += "；";
        text += "[";
        text += EraText(r.dynasty, script);
        text += "] ";
        text += EraText(r.title, script);
        text += " ";
        text += EraText(r.personalName, script);
        text += " ";
        text += EraText(r.era, script);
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
