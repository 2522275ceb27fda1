// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/outcome_stats.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <unordered_map>

#include "base/encoding.h"
#include "base/fold.h"
#include "base/json_text.h"
#include "base/localize.h"
#include "engine/cast_settings.h"
#include "engine/ganzhi.h"
#include "engine/quadrellemp.h"
#include "store/case_rows.h"
#include "store/command_support.h"
#include "store/outcome_tables.h"
#include "store/record_base.h"
#include "store/store_records.h"

namespace qd {

namespace {

// clang-format off
constexpr TStatFieldInfo kFields[kStatFieldCount] = {
    {TStatField::Category,         "category", "类别"},
    {TStatField::Topic,            "topic",    "所问"},
    {TStatField::Position,         "position", "用爻"},
    {TStatField::Strength,         "strength", "用爻旺衰"},
    {TStatField::Phase,            "phase",    "旺行"},
    {TStatField::MonthGeneralRule, "yuejiang", "月将"},
    {TStatField::NobleRule,        "gui",      "贵人"},
    {TStatField::Year,             "year",     "年"},
    {TStatField::Month,            "month",    "月"},
};
// clang-format on

// What a cast needs of a request, without its texts: a million of these
// fit where a million requests would not.
struct TStatCase {
    // The request's date and time as stored; `lunar` and `leap` below tell how to read them.
    int16_t year, month, day, hour, minute;
    uint8_t lunar, leap, noble, earth, general;
    uint8_t direct, directDay, directHour, directGeneral, directEarth;
    float longitude, latitude;
    // The case's TOutcome as its number, used directly as an index into the counts.
    uint8_t outcome;
    // An index into kTopicsAsked, kTopicOther when no keyword matched.
    uint8_t topic;
    // The settings the case is cast with, as chosen by CastSettingsOfCase.
    TCastSettings settings;
    // Categories the store lists come first, in its order, then those met only in cases.
    int32_t category;  // index into the categories met
};

// Copies only the cast fields; outcome, topic, settings and category stay zero for the caller to
// fill.
TStatCase CompactCase(const TRecordData& r) {
    const TCastRequest& q = r.request;
    TStatCase c{};
    c.year = q.year, c.month = q.month, c.day = q.day, c.hour = q.hour, c.minute = q.minute;
    c.lunar = q.lunar, c.leap = q.leap, c.noble = q.noble, c.earth = q.earth, c.general = q.general;
    c.direct = q.direct, c.directDay = q.directDay, c.directHour = q.directHour;
    c.directGeneral = q.directGeneral, c.directEarth = q.directEarth;
    c.longitude = q.longitude, c.latitude = q.latitude;
    return c;
}

// Writes the same fields back into a request that is reused across cases. Fields not listed keep
// what the request held before, and `filled` is set.
void RequestOf(const TStatCase& c, TCastRequest& q) {
    q.filled = 1;
    q.year = c.year, q.month = c.month, q.day = c.day, q.hour = c.hour, q.minute = c.minute;
    q.lunar = c.lunar, q.leap = c.leap, q.noble = c.noble, q.earth = c.earth, q.general = c.general;
    q.direct = c.direct, q.directDay = c.directDay, q.directHour = c.directHour;
    q.directGeneral = c.directGeneral, q.directEarth = c.directEarth;
    q.longitude = c.longitude, q.latitude = c.latitude;
}

// Folds the question to Simplified into the reused `scratch`, then returns the first topic, in
// table order, that has any keyword occurring as a substring. When keywords of two topics both
// occur, the earlier topic wins.
int TopicOf(std::string_view question, std::string& scratch) {
    FoldToSimplified(question, scratch);
    for (int t = 0; t < kTopicOther; ++t) {
        for (const char* const* k = kTopicsAsked[t].keywords; *k; ++k)
            if (scratch.find(*k) != std::string::npos) return t;
    }
    return kTopicOther;
}

// Compares only the five fields a case's settings can differ in; when they are equal, the loop
// skips re-applying the settings.
bool SameSettings(const TCastSettings& a, const TCastSettings& b) {
    return a.idate == b.idate && a.leftpos == b.leftpos && a.iYueJiang == b.iYueJiang && a.iGui == b.iGui &&
           a.iWang == b.iWang;
}

// The value of a field for one cast case.
int FieldValue(TStatField f, const TStatCase& c, const TCastState& s) {
    // Each value is a small integer that serves as a map key; ValueText turns it back into text.
    switch (f) {
        case TStatField::Category: return c.category;
        case TStatField::Topic: return c.topic;
        case TStatField::Position: return s.usePosition;
        // The use position is masked to 0–3 to stay inside `records`.
        case TStatField::Strength: return s.records[s.usePosition & 3].strength;
        case TStatField::Phase: return s.prosperous;
        // Each rule is reduced to 0 or 1, whatever nonzero value is set.
        case TStatField::MonthGeneralRule: return s.settings.iYueJiang != 0 ? 1 : 0;
        case TStatField::NobleRule: return s.settings.iGui != 0 ? 1 : 0;
        case TStatField::Year: return s.clockMoment.year;
        case TStatField::Month: return s.clockMoment.month;
    }
    return 0;
}

// Clamps or masks each value into its name table; a category index outside the list gives "".
std::string ValueText(TStatField f, int v, const std::vector<std::string>& categories) {
    switch (f) {
        case TStatField::Category:
            return v >= 0 && v < static_cast<int>(categories.size()) ? categories[v] : std::string();
        case TStatField::Topic: return kTopicsAsked[std::clamp(v, 0, kTopicOther)].label;
        case TStatField::Position: return kUsePositionNames[v & 3];
        case TStatField::Strength: return kStrengthNames[std::clamp(v, 0, 4)];
        case TStatField::Phase: return PhaseName(v);
        case TStatField::MonthGeneralRule: return kMonthGeneralRuleNames[v & 1];
        case TStatField::NobleRule: return kNobleRuleNames[v & 1];
        case TStatField::Year:
        case TStatField::Month: return std::to_string(v);
    }
    return {};
}

// Three decimals, or empty when no case is settled: 6 fulfilled, 2 partial and 2 unfulfilled give
// (6 + 1) / 10, which prints "0.700".
std::string RateText(const TStatCounts& c) {
    const std::optional<double> r = c.Rate();
    if (!r) return {};
    char text[16];
    std::snprintf(text, sizeof text, "%.3f", *r);
    return text;
}

// Quotes a field only when it holds a comma, a quote, CR or LF, and doubles inner quotes: a"b
// becomes "a""b".
std::string CsvField(const std::string& s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// Columns a fixed-width font gives the text: two for a wide character.
size_t DisplayWidth(std::string_view s) {
    // Every code point from U+1100 up counts as two columns: "应验" is 4 columns, "ab" is 2.
    size_t w = 0;
    for (size_t i = 0; i < s.size();) {
        const uint32_t cp = NextCodePoint(s, i);
        w += cp >= 0x1100 ? 2 : 1;
    }
    return w;
}

}  // namespace

const TStatFieldInfo& StatFieldInfo(TStatField f) { return kFields[static_cast<int>(f)]; }

// Accepts the English key or the Simplified title, matched exactly: "year" and "年" both give Year.
std::optional<TStatField> StatFieldFromKey(std::string_view key) {
    for (const TStatFieldInfo& i : kFields) {
        if (key == i.key || key == i.title) return i.field;
    }
    return std::nullopt;
}

// 待验 is not settled, and None is left out.
int TStatCounts::Settled() const {
    return Of(TOutcome::Fulfilled) + Of(TOutcome::Partial) + Of(TOutcome::Unfulfilled);
}
int TStatCounts::Cases() const { return Settled() + Of(TOutcome::Pending); }
// A partial outcome counts half: rate = (fulfilled + 0.5 × partial) / settled. There is no rate
// when nothing is settled, and pending cases never lower it.
std::optional<double> TStatCounts::Rate() const {
    const int settled = Settled();
    if (settled == 0) return std::nullopt;
    return (Of(TOutcome::Fulfilled) + 0.5 * Of(TOutcome::Partial)) / settled;
}
// Adds all five slots, None included.
void TStatCounts::Add(const TStatCounts& o) {
    for (int k = 0; k < kOutcomeCount; ++k) count[k] += o.count[k];
}

// A case whose saved settings cannot be parsed is cast with the current ones. leftpos is always
// taken from the current settings.
TCastSettings CastSettingsOfCase(const TRecordData& r, const TCastSettings& current) {
    // A case keeps how it was cast; one saved before that is cast as today.
    TCaseSettings kept;
    if (!ParseCaseSettings(r.castSettings, kept)) return current;
    TCastSettings s = kept.settings;
    s.leftpos = current.leftpos;
    return s;
}

namespace command {

// Reads the outcome rows, then the cases that have one, and compacts each case to a TStatCase. It
// sorts them by year and month, casts each, and counts its outcome under the values of up to two
// fields. Rows follow the numeric order of those values.
TCommandResult ComputeOutcomeStats(TCaseStore& handle, const TStatsRequest& request, TStatTable& out,
                                   const TCommandOptions& options) {
    MRecordBase& store = Records(handle);
    out = TStatTable{};
    out.by = request.by;
    // Fields beyond the second are dropped, since a group key holds two values.
    if (out.by.size() > 2) out.by.resize(2);
    // The outcomes first: a case without one is neither read nor cast.
    std::vector<std::pair<int, uint8_t>> outcomes;
    // ForEach visits rows in case id order, so `outcomes` ends up sorted by id, which the
    // lower_bound below needs.
    if (const TStoreResult read =
            COutcomeTable::ForEach(store,
                                   [&](const TCaseOutcome& o) {
                                       if (o.outcome != TOutcome::None)
                                           outcomes.emplace_back(o.caseId, static_cast<uint8_t>(o.outcome));
                                       return true;
                                   });
        !read.Done())
        return FailedFrom(read, TCommandError::Database);
    std::vector<std::string> categories = store.GetCategories().value;
    std::unordered_map<std::string, int> categoryIndex;
    // The store's categories get indices 0, 1 … in list order, so their groups come first in the
    // map.
    for (size_t k = 0; k < categories.size(); ++k) categoryIndex.emplace(categories[k], static_cast<int>(k));

    CQuadrellemp engine;
    engine.SetApplicationFolder(store.AppFolder());
    const TCastSettings current = engine.ReadSettings();

    std::vector<TStatCase> cases;
    cases.reserve(outcomes.size());
    if (!outcomes.empty()) {
        TRecordData r;
        std::string scratch;
        // Every column but the comment, which a cast does not need; the
        // file name keeps the reader from looking for a fresh one.
        const TColumnSet columns = kAllColumns & ~ColumnBit(kColRemarkText);
        // Every case is read once; those without an outcome, including rows holding only a last
        // change, are skipped by the lookup.
        const TStoreResult read = ForEachCaseRow(store, EveryCase(), columns, [&](const CCaseRow& row) {
            const auto it =
                std::lower_bound(outcomes.begin(), outcomes.end(), std::make_pair(row.Id(), uint8_t{0}));
            if (it == outcomes.end() || it->first != row.Id()) return true;
            row.ToRecord(r);
            TStatCase c = CompactCase(r);
            c.outcome = it->second;
            c.topic = static_cast<uint8_t>(TopicOf(row.Question(), scratch));
            c.settings = CastSettingsOfCase(r, current);
            // A category not in the store's list gets the next index the first time it is met and
            // keeps it. With two store categories, "X" gets index 2.
            const auto [at, added] = categoryIndex.emplace(r.category, static_cast<int>(categories.size()));
            if (added) categories.push_back(r.category);
            c.category = at->second;
            cases.push_back(c);
            return true;
        });
        if (read.status == TCommandStatus::Failed) return FailedFrom(read, TCommandError::Database);
    }
    // By moment: the calendar keeps the solar terms of its last few years,
    // so cases of one year cast together solve each year once.
    std::sort(cases.begin(), cases.end(), [](const TStatCase& a, const TStatCase& b) {
        return a.year != b.year ? a.year < b.year : a.month < b.month;
    });

    std::map<std::pair<int, int>, TStatCounts> groups;
    TCastRequest q{};
    TCastSettings inUse = current;
    // The engine casts with `inUse` from here on; it is re-applied only when a case's settings
    // differ.
    engine.OverrideSettings(&inUse);
    int shown = -1;
    for (size_t k = 0; k < cases.size(); ++k) {
        const TStatCase& c = cases[k];
        // Checked every 4096 cases, starting before the first one; stopping answers NothingToDo.
        if (request.stopped && k % 4096 == 0 && request.stopped())
            return Refused(TCommandError::NothingToDo, "");
        // Progress is reported at 0, 10, 20 … percent, each once: with 250 cases, k = 25 gives 10.
        const int percent = static_cast<int>(k * 100 / cases.size());
        if (percent % 10 == 0 && percent != shown) {
            shown = percent;
            Progress(options, TStoreText::StatsProgress, percent);
        }
        if (!SameSettings(c.settings, inUse)) {
            inUse = c.settings;
            engine.OverrideSettings(&inUse);
        }
        RequestOf(c, q);
        // A case the engine cannot cast is counted in `uncast` and left out of every group and of
        // the total.
        if (!engine.Cast(q)) {
            ++out.uncast;
            continue;
        }
        const TCastState& s = engine.State();
        std::pair<int, int> key{0, 0};
        if (!out.by.empty()) key.first = FieldValue(out.by[0], c, s);
        if (out.by.size() > 1) key.second = FieldValue(out.by[1], c, s);
        // Without fields, every case falls under key {0, 0}; that group is dropped below and only
        // the total is shown.
        ++groups[key].count[c.outcome];
        ++out.total.count[c.outcome];
    }

    // Rows by the fields' order: categories as the store lists them, then
    // those only the cases name, as met; the rest by their numbers.
    std::vector<std::pair<std::pair<int, int>, TStatCounts>> sorted(groups.begin(), groups.end());
    // Without a field the total is the one row.
    if (out.by.empty()) sorted.clear();
    for (auto& [key, counts] : sorted) {
        TStatRow row;
        if (!out.by.empty()) row.keys.push_back(ValueText(out.by[0], key.first, categories));
        if (out.by.size() > 1) row.keys.push_back(ValueText(out.by[1], key.second, categories));
        row.counts = counts;
        out.rows.push_back(std::move(row));
    }
    Progress(options, TStoreText::StatsProgress, 100);
    std::string note;
    if (out.uncast > 0) note = FillText(TStoreText::StatsUncast, {std::to_string(out.uncast)});
    // The count is the number of cast cases (settled and pending); uncast ones are excluded.
    return Done(out.total.Cases(), note);
}

}  // namespace command

// Only a Simplified table turned into another script has its keys converted. Category keys stay as
// the user named them, and the titles follow `script` through StatsTitles.
TStatTable InScript(const TStatTable& t, TScript script) {
    TStatTable out = t;
    out.script = script;
    if (t.script != TScript::Simplified || script == TScript::Simplified) return out;
    for (TStatRow& row : out.rows) {
        for (size_t k = 0; k < row.keys.size() && k < t.by.size(); ++k) {
            // What the user named stays as named.
            if (t.by[k] != TStatField::Category) row.keys[k] = std::string(Localized(row.keys[k], script));
        }
    }
    return out;
}

// The field titles, then the count titles, all in the table's script.
std::vector<std::string> StatsTitles(const TStatTable& t) {
    std::vector<std::string> titles;
    for (TStatField f : t.by) titles.emplace_back(Localized(StatFieldInfo(f).title, t.script));
    for (const char* c : kStatsCountTitles) titles.emplace_back(Localized(c, t.script));
    return titles;
}

// The cells go in the order keys, cases, 应验, 部分应验, 未应验, 待验, rate; the rate is empty when nothing
// is settled.
std::vector<std::string> StatsCells(const TStatRow& row) {
    std::vector<std::string> cells = row.keys;
    cells.push_back(std::to_string(row.counts.Cases()));
    for (TOutcome o : {TOutcome::Fulfilled, TOutcome::Partial, TOutcome::Unfulfilled, TOutcome::Pending})
        cells.push_back(std::to_string(row.counts.Of(o)));
    cells.push_back(RateText(row.counts));
    return cells;
}

// One empty key per field, the first holding "合计"; without fields the total row has only its
// counts.
TStatRow StatsTotalRow(const TStatTable& t) {
    TStatRow total;
    total.keys.assign(t.by.size(), std::string());
    if (!total.keys.empty()) total.keys[0] = Localized("合计", t.script);
    total.counts = t.total;
    return total;
}

// The title line, one line per row, then the total, each ending in a newline.
std::string StatsCsv(const TStatTable& t) {
    std::string out;
    auto line = [&](const std::vector<std::string>& cells) {
        for (size_t k = 0; k < cells.size(); ++k) {
            if (k) out += ',';
            out += CsvField(cells[k]);
        }
        out += '\n';
    };
    line(StatsTitles(t));
    for (const TStatRow& row : t.rows) line(StatsCells(row));
    line(StatsCells(StatsTotalRow(t)));
    return out;
}

// Lays all lines out in columns. Each column is as wide as its widest cell in display columns,
// with two spaces between columns, and trailing spaces are cut.
std::string StatsText(const TStatTable& t) {
    std::vector<std::vector<std::string>> lines;
    lines.push_back(StatsTitles(t));
    for (const TStatRow& row : t.rows) lines.push_back(StatsCells(row));
    lines.push_back(StatsCells(StatsTotalRow(t)));
    for (auto& cells : lines)
        if (cells.back().empty()) cells.back() = "-";
    std::vector<size_t> width(lines[0].size(), 0);
    for (const auto& cells : lines)
        for (size_t k = 0; k < cells.size(); ++k) width[k] = std::max(width[k], DisplayWidth(cells[k]));
    std::string out;
    const size_t keys = t.by.size();
    for (const auto& cells : lines) {
        std::string text;
        for (size_t k = 0; k < cells.size(); ++k) {
            // A 4-column-wide column holding "12" gets two spaces of padding, placed after a key
            // and before a number.
            const std::string pad(width[k] - DisplayWidth(cells[k]), ' ');
            if (k) text += "  ";
            // Keys to the left, numbers to the right.
            text += k < keys ? cells[k] + pad : pad + cells[k];
        }
        while (!text.empty() && text.back() == ' ') text.pop_back();
        out += text + '\n';
    }
    return out;
}

// Builds one object holding the fields' keys, a row object per group, the total and the uncast
// count. Each row object maps every field key to its text, followed by the counts, e.g.
// {"by":["year"],"rows":[{"year":"2024","cases":3,…}],…}. A missing rate is written as null.
std::string StatsJson(const TStatTable& t) {
    auto counts = [](const TStatCounts& c) {
        std::string s = "\"cases\":" + std::to_string(c.Cases());
        s += ",\"fulfilled\":" + std::to_string(c.Of(TOutcome::Fulfilled));
        s += ",\"partial\":" + std::to_string(c.Of(TOutcome::Partial));
        s += ",\"unfulfilled\":" + std::to_string(c.Of(TOutcome::Unfulfilled));
        s += ",\"pending\":" + std::to_string(c.Of(TOutcome::Pending));
        const std::string rate = RateText(c);
        s += ",\"rate\":" + (rate.empty() ? std::string("null") : rate);
        return s;
    };
    std::string out = "{\"by\":[";
    for (size_t k = 0; k < t.by.size(); ++k) out += (k ? "," : "") + JsonString(StatFieldInfo(t.by[k]).key);
    out += "],\"rows\":[";
    for (size_t r = 0; r < t.rows.size(); ++r) {
        out += r ? ",{" : "{";
        for (size_t k = 0; k < t.by.size(); ++k)
            out += JsonString(StatFieldInfo(t.by[k]).key) + ":" + JsonString(t.rows[r].keys[k]) + ",";
        out += counts(t.rows[r].counts) + "}";
    }
    out += "],\"total\":{" + counts(t.total) + "},\"uncast\":" + std::to_string(t.uncast) + "}\n";
    return out;
}

}  // namespace qd
