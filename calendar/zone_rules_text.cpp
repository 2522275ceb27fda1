// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/zone_rules_text.h"

#include <algorithm>

namespace qd {

namespace {

// The blank-separated fields of a line, up to `count`.
std::vector<std::string_view> Fields(std::string_view line, size_t count) {
    std::vector<std::string_view> out;
    size_t at = 0;
    while (out.size() < count) {
        at = line.find_first_not_of(" \t", at);
        if (at == std::string_view::npos) break;
        size_t end = line.find_first_of(" \t", at);
        if (end == std::string_view::npos) end = line.size();
        out.push_back(line.substr(at, end - at));
        at = end;
    }
    return out;
}

// A zone line's RULES field: "-", an amount of time (1:00) or a rule's name
// (tzdata.zi names rules "_" and "NB" too). As date/tz, a field the rules
// name is taken for a rule, anything else for an amount.
bool MayNameRule(std::string_view field) { return !field.empty() && field != "-"; }

}  // namespace

CZoneRulesText::CZoneRulesText(std::string text) : text_(std::move(text)) {
    TZone* zone = nullptr;  // the zone whose continuation lines may follow
    size_t at = 0;
    while (at < text_.size()) {
        size_t end = text_.find('\n', at);
        if (end == std::string::npos) end = text_.size();
        const std::string_view line(text_.data() + at, end - at);
        const std::pair<size_t, size_t> span{at, end - at + 1};
        at = end + 1;
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '\t' || line[0] == ' ') {
            // date/tz takes a continuation line only after a zone line.
            if (!zone) continue;
            zone->lines.push_back(span);
            const auto f = Fields(line, 2);
            if (f.size() == 2 && MayNameRule(f[1])) zone->rules.emplace_back(f[1]);
            continue;
        }
        zone = nullptr;
        const auto f = Fields(line, 4);
        if (f.size() >= 4 && f[0] == "Zone") {
            zone = &zones_[std::string(f[1])];
            zone->lines.push_back(span);
            if (MayNameRule(f[3])) zone->rules.emplace_back(f[3]);
        } else if (f.size() >= 2 && f[0] == "Rule") {
            rules_[std::string(f[1])].push_back(span);
        } else if (f.size() >= 3 && f[0] == "Link") {
            links_[std::string(f[2])] = TLink{std::string(f[1]), span};
        }
    }
}

bool CZoneRulesText::Knows(std::string_view name) const {
    return zones_.find(name) != zones_.end() || links_.find(name) != links_.end();
}

std::vector<std::string> CZoneRulesText::Names() const {
    std::vector<std::string> names;
    for (const auto& z : zones_) names.push_back(z.first);
    for (const auto& l : links_) names.push_back(l.first);
    std::sort(names.begin(), names.end());
    return names;
}

void CZoneRulesText::Append(const TLines& lines, std::string& out) const {
    for (const auto& [offset, length] : lines) {
        out.append(text_, offset, length);
        if (out.back() != '\n') out += '\n';
    }
}

bool CZoneRulesText::AddLinesOf(std::string_view name, TTaken& taken, std::string& out) const {
    // A link may lead to another link; a loop the database should never
    // have ends after as many steps as it has links.
    for (size_t step = 0; step <= links_.size(); ++step) {
        if (const auto link = links_.find(name); link != links_.end()) {
            if (taken.insert("L " + link->first).second) Append({link->second.line}, out);
            name = link->second.target;
            continue;
        }
        const auto zone = zones_.find(name);
        if (zone == zones_.end()) return false;
        if (taken.insert("Z " + zone->first).second) {
            Append(zone->second.lines, out);
            for (const std::string& rule : zone->second.rules) {
                const auto r = rules_.find(rule);
                if (r != rules_.end() && taken.insert("R " + rule).second) Append(r->second, out);
            }
        }
        return true;
    }
    return false;
}

}  // namespace qd
