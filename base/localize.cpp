// SPDX-License-Identifier: GPL-3.0-or-later

#include "base/localize.h"

#include <string>
#include <vector>

#include "base/localize_table.h"
#include "base/packed_table.h"
#include "base/sorted_table.h"

namespace qd {

namespace localize_tables {

const std::vector<TLocalizedText>& LocalizedTexts() {
    // The forms, each ended by a NUL; the rows point into it.
    static std::string text;
    static const std::vector<TLocalizedText> rows = [] {
        const std::vector<packed::TFormOffsets> offsets =
            packed::UnpackForms(kLocalizedTextForms, kLocalizedTextCount, text);
        std::vector<TLocalizedText> out;
        out.reserve(offsets.size());
        for (const packed::TFormOffsets& o : offsets)
            out.push_back({text.c_str() + o[0], text.c_str() + o[1], text.c_str() + o[2]});
        return out;
    }();
    return rows;
}

}  // namespace localize_tables

namespace {

using localize_tables::LocalizedTexts;
using localize_tables::TLocalizedText;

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
