// SPDX-License-Identifier: GPL-3.0-or-later

#include "base/script.h"

#include <string>
#include <vector>

namespace qd {

namespace {

constexpr struct {
    TScript script;
    const char* name;
} kScriptNames[] = {
    {TScript::Simplified, "simplified"},
    {TScript::Taiwan, "tw"},
    {TScript::HongKong, "hk"},
};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

}  // namespace

std::optional<TScript> ScriptFromName(std::string_view name) {
    for (const auto& n : kScriptNames) {
        if (name == n.name) return n.script;
    }
    return std::nullopt;
}

const char* ScriptName(TScript script) {
    for (const auto& n : kScriptNames) {
        if (n.script == script) return n.name;
    }
    return kScriptNames[0].name;
}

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
    if (parts[0] != "zh") return TScript::Simplified;
    // A script subtag says it outright; the region picks the Traditional form.
    bool hans = false, hant = false, hongKong = false, taiwan = false;
    for (size_t i = 1; i < parts.size(); ++i) {
        hans = hans || parts[i] == "hans";
        hant = hant || parts[i] == "hant";
        taiwan = taiwan || parts[i] == "tw";
        hongKong = hongKong || parts[i] == "hk" || parts[i] == "mo";
    }
    if (hans) return TScript::Simplified;
    if (hongKong) return TScript::HongKong;
    return taiwan || hant ? TScript::Taiwan : TScript::Simplified;
}

}  // namespace qd
