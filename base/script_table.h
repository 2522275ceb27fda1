// SPDX-License-Identifier: GPL-3.0-or-later
// The scripts of the program's fixed texts, one entry each, in the order of
// TScript. Whatever lists the scripts follows from this table: qdl's
// --script and its help, the window's [view] script= line, the settings
// dialog's choices, the locale names each one answers, the window's
// translation files, the web page's fragment key.
#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>

#include "base/script.h"

namespace qd {

struct TScriptInfo {
    TScript script;
    // qdl's --script value, the window's [view] script= value and the web
    // page's `script=` in its fragment.
    std::string_view key;
    // The locale it is written for: the suffix of its translation files
    // (app/i18n/quadrelle_zh_TW.ts, qt_extra_zh_TW.ts); with '-' for '_',
    // the language tag of the web page.
    std::string_view locale;
    // Qt's own catalogue of dialog texts it takes (Qt ships one Traditional
    // translation, Taiwan's).
    std::string_view qtCatalogue;
    // Its name in its own characters, so that a reader of either finds
    // theirs in the settings dialog (UTF-8).
    const char* title;
    // In qdl's help: "Traditional (Taiwan)".
    std::string_view english;
    // A locale name asks for it by its script subtag ("zh_Hant"; the first
    // entry with the subtag when no region says more) or by a region, among
    // the entries with the name's subtag ("zh_Hant_MO", "zh_MO"); a region
    // of none of them leaves the first. Regions are lower case, separated by
    // spaces.
    std::string_view subtag;
    std::string_view regions;
};

// The first entry is the default: the source texts' script, and what any
// locale that is not Chinese gets.
inline constexpr TScriptInfo kScripts[] = {
    {TScript::Simplified, "simplified", "zh_CN", "zh_CN", "简体", "Simplified", "hans", ""},
    {TScript::Taiwan, "tw", "zh_TW", "zh_TW", "繁體（台灣）", "Traditional (Taiwan)", "hant", "tw"},
    {TScript::HongKong, "hk", "zh_HK", "zh_TW", "繁體（香港）", "Traditional (Hong Kong)", "hant", "hk mo"},
};
inline constexpr size_t kScriptCount = std::size(kScripts);

constexpr bool ScriptsInOrder() {
    for (size_t i = 0; i < kScriptCount; ++i)
        if (kScripts[i].script != static_cast<TScript>(i)) return false;
    return true;
}
constexpr bool ScriptKeysDistinct() {
    for (size_t i = 0; i < kScriptCount; ++i)
        for (size_t j = i + 1; j < kScriptCount; ++j)
            if (kScripts[i].key == kScripts[j].key || kScripts[i].locale == kScripts[j].locale) return false;
    return true;
}
static_assert(ScriptsInOrder(), "kScripts: one entry per TScript, in its order");
static_assert(kScripts[kScriptCount - 1].script == TScript::kLast, "kScripts: an entry for the last TScript");
static_assert(ScriptKeysDistinct(), "kScripts: each key and locale once");
static_assert(kScripts[0].script == TScript::Simplified, "kScripts: the source texts' script first");

constexpr const TScriptInfo& ScriptInfo(TScript script) { return kScripts[static_cast<size_t>(script)]; }

}  // namespace qd
