// SPDX-License-Identifier: GPL-3.0-or-later

#include "base/script.h"

#include <string>
#include <vector>

#include "base/script_table.h"

namespace qd {

namespace {

// ASCII letters only; other bytes, UTF-8 ones included, pass unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Matches whole words of a space-separated list: "hk mo" holds "mo" but not "m".
bool ListHas(std::string_view list, std::string_view word) {
    while (!list.empty()) {
        const size_t end = list.find(' ');
        if (list.substr(0, end) == word) return true;
        if (end == std::string_view::npos) break;
        list.remove_prefix(end + 1);
    }
    return false;
}

}  // namespace

// Exact, case-sensitive match against each entry's key; an unknown name gives nullopt.
std::optional<TScript> ScriptFromName(std::string_view name) {
    for (const TScriptInfo& s : kScripts) {
        if (name == s.key) return s.script;
    }
    return std::nullopt;
}

const char* ScriptName(TScript script) { return ScriptInfo(script).key.data(); }

TScript ScriptOfLocale(std::string_view locale) {
    // Language, script and region parts; the encoding and modifier go.
    const size_t end = locale.find_first_of(".@");
    if (end != std::string_view::npos) locale = locale.substr(0, end);
    std::vector<std::string> parts(1);
    for (char c : locale) {
        if (c == '_' || c == '-')
            parts.emplace_back();
        else
            parts.back() += Lower(c);
    }
    // Any locale other than Chinese, an empty one included, gets the table's first script.
    if (parts[0] != "zh") return kScripts[0].script;
    // A script subtag narrows the choice ("zh_Hans_HK" stays Simplified);
    // the region picks among what is left.
    std::string_view subtag;
    // The first part equal to any entry's subtag fixes the subtag.
    for (size_t i = 1; i < parts.size() && subtag.empty(); ++i)
        for (const TScriptInfo& s : kScripts)
            if (parts[i] == s.subtag) subtag = s.subtag;
    const TScriptInfo* first = nullptr;
    for (const TScriptInfo& s : kScripts) {
        if (!subtag.empty() && s.subtag != subtag) continue;
        if (!first) first = &s;
        // The first allowed entry whose region list holds any part wins. Otherwise the first
        // allowed entry is returned.
        for (size_t i = 1; i < parts.size(); ++i)
            if (ListHas(s.regions, parts[i])) return s.script;
    }
    return first ? first->script : kScripts[0].script;
}

}  // namespace qd
