// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/cast_settings.h"

#include <charconv>
#include <cstdio>

namespace qd {

namespace {

// The tag every case settings text must open with. ParseCaseSettings rejects any other first word.
constexpr const char* kVersion = "v1";

// In the order the original program writes the keys to dat/set.ini.
const std::vector<TCastSettingInfo> kTable = {
    {TCastSetting::kLeftPos,
     "leftpos",
     0,
     0,
     500,
     "文本左边距离",
     {},
     "--leftpos",
     nullptr,
     "文本左边距离在0-500之间"},
    {TCastSetting::kTimeBasis,
     "idate",
     0,
     0,
     2,
     "使用时间",
     {"北京时间", "真太阳时", "地方时"},
     "--idate",
     "idate",
     nullptr},
    {TCastSetting::kMonthGeneral,
     "iYueJiang",
     1,
     0,
     1,
     "月将起法",
     {"按中气起", "按节入起"},
     "--yuejiang",
     "yj",
     nullptr},
    {TCastSetting::kNoble, "iGui", 0, 0, 1, "贵人", {"甲戊庚牛羊", "甲羊戊庚牛"}, "--gui", "gui", nullptr},
    {TCastSetting::kStrength,
     "iWang",
     0,
     0,
     1,
     "旺衰定法",
     {"多寡、生克", "四时节气"},
     "--wang",
     "wang",
     nullptr},
};

// The whole text must be a decimal integer; trailing characters, an empty text or an overflow give
// false.
bool Number(std::string_view text, int& out) {
    if (text.empty()) return false;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// YYYY-MM-DDTHH:MM with a four-digit year.
bool ParseLocal(std::string_view t, TDateTime& out) {
    // The separators sit at fixed offsets, so every field must be zero-padded, as in
    // "1988-07-01T11:30".
    if (t.size() != 16 || t[4] != '-' || t[7] != '-' || t[10] != 'T' || t[13] != ':') return false;
    int y, mo, d, h, mi;
    if (!Number(t.substr(0, 4), y) || !Number(t.substr(5, 2), mo) || !Number(t.substr(8, 2), d) ||
        !Number(t.substr(11, 2), h) || !Number(t.substr(14, 2), mi))
        return false;
    // Each field is checked only against its own bounds: month 1..12, day up to 31, hour up to 23,
    // minute up to 59.
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59) return false;
    out = TDateTime{static_cast<int16_t>(y), static_cast<int16_t>(mo), static_cast<int16_t>(d),
                    static_cast<int16_t>(h), static_cast<int16_t>(mi)};
    return true;
}

// An IANA name: letters, digits and "/_+-".
bool ZoneName(std::string_view t) {
    // At most 40 characters, which keeps a formatted text with any accepted zone short.
    if (t.empty() || t.size() > 40) return false;
    for (char c : t) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                        c == '/' || c == '_' || c == '+' || c == '-';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

const std::vector<TCastSettingInfo>& CastSettingTable() { return kTable; }

// An enumerator with no table row falls back to the first row (leftpos).
const TCastSettingInfo& CastSettingInfo(TCastSetting which) {
    for (const TCastSettingInfo& i : kTable)
        if (i.which == which) return i;
    return kTable.front();
}

// The switch maps each enumerator to its field; any other value reads as 0.
int SettingValue(const TCastSettings& s, TCastSetting which) {
    switch (which) {
        case TCastSetting::kTimeBasis: return s.idate;
        case TCastSetting::kLeftPos: return s.leftpos;
        case TCastSetting::kMonthGeneral: return s.iYueJiang;
        case TCastSetting::kNoble: return s.iGui;
        case TCastSetting::kStrength: return s.iWang;
    }
    return 0;
}

// Values are stored without a range check, and narrowed to uint8_t for every field except leftpos.
void SetSettingValue(TCastSettings& s, TCastSetting which, int value) {
    switch (which) {
        case TCastSetting::kTimeBasis: s.idate = static_cast<uint8_t>(value); break;
        case TCastSetting::kLeftPos: s.leftpos = value; break;
        case TCastSetting::kMonthGeneral: s.iYueJiang = static_cast<uint8_t>(value); break;
        case TCastSetting::kNoble: s.iGui = static_cast<uint8_t>(value); break;
        case TCastSetting::kStrength: s.iWang = static_cast<uint8_t>(value); break;
    }
}

// Keys follow the table order and skip rows with a null caseKey, so the default settings give "v1
// idate=0 yj=1 gui=0 wang=0".
std::string FormatCaseSettings(const TCaseSettings& s) {
    std::string out = kVersion;
    for (const TCastSettingInfo& i : kTable) {
        if (!i.caseKey) continue;
        out += std::string(" ") + i.caseKey + "=" + std::to_string(SettingValue(s.settings, i.which));
    }
    // A clock whose zone is empty or not a valid name is left out entirely, so the text then reads
    // back with hasClock false.
    if (s.hasClock && ZoneName(s.clock.zone)) {
        char local[40];
        const TDateTime& l = s.clock.local;
        std::snprintf(local, sizeof local, "%04d-%02d-%02dT%02d:%02d", l.year, l.month, l.day, l.hour,
                      l.minute);
        out += " tz=" + s.clock.zone + " local=" + local;
        // Only the second of a repeated time is marked, since a missing fold reads back as the
        // first.
        if (s.clock.second) out += " fold=2";
    }
    return out;
}

// Works on a fresh TCaseSettings and copies it to `out` only on success, so any failure leaves
// `out` untouched.
bool ParseCaseSettings(std::string_view text, TCaseSettings& out) {
    TCaseSettings s;
    bool version = false, zone = false, local = false;
    unsigned keys = 0;
    while (!text.empty()) {
        const size_t blank = text.find(' ');
        const std::string_view item = text.substr(0, blank);
        text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
        // Runs of blanks produce empty items, which are skipped.
        if (item.empty()) continue;
        if (!version) {
            if (item != kVersion) return false;
            version = true;
            continue;
        }
        const size_t eq = item.find('=');
        // Every item after the version must be key=value; a bare word rejects the whole text.
        if (eq == std::string_view::npos) return false;
        const std::string_view key = item.substr(0, eq), value = item.substr(eq + 1);
        bool known = false;
        for (size_t k = 0; k < kTable.size(); ++k) {
            const TCastSettingInfo& i = kTable[k];
            if (!i.caseKey || key != i.caseKey) continue;
            int v;
            if (!Number(value, v) || v < i.low || v > i.high) return false;
            SetSettingValue(s.settings, i.which, v);
            // Each table row owns bit k of `keys`. A repeated key sets the same bit again, and its
            // last value wins.
            keys |= 1u << k;
            known = true;
        }
        if (known) continue;
        if (key == "tz") {
            if (!ZoneName(value)) return false;
            s.clock.zone = std::string(value);
            zone = true;
        } else if (key == "local") {
            if (!ParseLocal(value, s.clock.local)) return false;
            local = true;
        } else if (key == "fold") {
            // "fold" is accepted even without tz and local; only the values 1 and 2 pass.
            if (value != "1" && value != "2") return false;
            s.clock.second = value == "2";
        }
        // Other keys belong to a later writer and are passed over.
    }
    // With the current table, rows 1 to 4 carry a caseKey, so `wanted` is 0b11110 (30) and all
    // four keys must be present.
    unsigned wanted = 0;
    for (size_t k = 0; k < kTable.size(); ++k)
        if (kTable[k].caseKey) wanted |= 1u << k;
    // tz and local must come together; one without the other rejects the text.
    if (!version || keys != wanted || zone != local) return false;
    s.hasClock = zone;
    out = s;
    return true;
}

// Compares only the settings a case keeps, so a different leftpos alone never counts as a
// difference.
bool ChartSettingsDiffer(const TCastSettings& a, const TCastSettings& b) {
    for (const TCastSettingInfo& i : kTable)
        if (i.caseKey && SettingValue(a, i.which) != SettingValue(b, i.which)) return true;
    return false;
}

}  // namespace qd
