// SPDX-License-Identifier: GPL-3.0-or-later

#include "base/localize.h"

#include <cstring>
#include <vector>

#include "base/localize_table.h"
#include "base/sorted_table.h"

namespace qd {

namespace {

using localize_tables::kLocalizedTextForms;
using localize_tables::kLocalizedTextFormsSize;

struct TLocalizedText {
    const char* simplified;
    const char* taiwan;
    const char* hongKong;
};

// The table's forms as rows, gathered once at the first look-up.
const std::vector<TLocalizedText>& LocalizedTexts() {
    static const std::vector<TLocalizedText> rows = [] {
        std::vector<TLocalizedText> out;
        const char* at = kLocalizedTextForms;
        const char* end = kLocalizedTextForms + kLocalizedTextFormsSize;
        const auto next = [&at]() {
            const char* form = at;
            at += std::strlen(at) + 1;
            return form;
        };
        while (at < end) {
            TLocalizedText row{};
            row.simplified = next();
            row.taiwan = next();
            row.hongKong = next();
            if (*row.taiwan == '\0') row.taiwan = row.simplified;
            if (*row.hongKong == '\0') row.hongKong = row.taiwan;
            out.push_back(row);
        }
        return out;
    }();
    return rows;
}

const TLocalizedText* Find(std::string_view text) {
    const std::vector<TLocalizedText>& rows = LocalizedTexts();
    return FindBySimplified(rows.data(), rows.size(), text);
}

const char* FormOf(const TLocalizedText& e, TScript script) {
    return script == TScript::Taiwan ? e.taiwan : e.hongKong;
}

}  // namespace

std::string_view Localized(std::string_view text, TScript script) {
    if (script == TScript::Simplified) return text;
    const TLocalizedText* e = Find(text);
    return e ? std::string_view(FormOf(*e, script)) : text;
}

const char* Localized(const char* text, TScript script) {
    if (script == TScript::Simplified || text == nullptr) return text;
    const TLocalizedText* e = Find(text);
    return e ? FormOf(*e, script) : text;
}

}  // namespace qd
