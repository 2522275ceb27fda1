// SPDX-License-Identifier: GPL-3.0-or-later

#include "base/localize.h"

#include "base/localize_table.h"
#include "base/sorted_table.h"

namespace qd {

namespace {

using localize_tables::kLocalizedTextCount;
using localize_tables::kLocalizedTexts;
using localize_tables::TLocalizedText;

const TLocalizedText* Find(std::string_view text) {
    return FindBySimplified(kLocalizedTexts, kLocalizedTextCount, text);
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
