// SPDX-License-Identifier: GPL-3.0-or-later
// The IANA text database split by zone, so that a program which reads the
// database as text (the web page) parses only the rules of the zones it
// uses rather than all of them at the first zone.
//
// Computes: which lines of the database date/tz needs to know one zone: its
//   Zone line with the continuation lines below it, every Rule line of the
//   rules those lines name, and the Link lines that lead from an alias to
//   it.
// Given:    the text database in the long spelling date/tz reads
//   (scripts/zone-rules-from-zi.py writes it).
// Returned: those lines as text, each piece once per CZoneRulesText::TTaken.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qd {

class CZoneRulesText {
public:
    explicit CZoneRulesText(std::string text);

    // Whether the database has a zone or link of this name.
    bool Knows(std::string_view name) const;
    // Every zone and link name, sorted.
    std::vector<std::string> Names() const;

    // The pieces of the database already handed out ("Z name", "R name",
    // "L name"): a zone, rule or link is never handed out twice.
    using TTaken = std::set<std::string, std::less<>>;
    // Appends to `out` the lines `name` needs that `taken` lacks, and marks
    // them taken. False for a name the database lacks.
    bool AddLinesOf(std::string_view name, TTaken& taken, std::string& out) const;

private:
    using TLines = std::vector<std::pair<size_t, size_t>>;  // offset and length in text_
    struct TZone {
        TLines lines;
        std::vector<std::string> rules;  // the RULES fields of its lines that may name a rule
    };
    struct TLink {
        std::string target;
        std::pair<size_t, size_t> line;
    };
    void Append(const TLines& lines, std::string& out) const;

    std::string text_;
    std::map<std::string, TZone, std::less<>> zones_;
    std::map<std::string, TLines, std::less<>> rules_;
    std::map<std::string, TLink, std::less<>> links_;
};

}  // namespace qd
