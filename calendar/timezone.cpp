// SPDX-License-Identifier: GPL-3.0-or-later

#include "calendar/timezone.h"

#include <cstdio>
#include <cstdlib>

#if QD_ZONE_RULES
#include <date/tz.h>

#include <chrono>
#include <exception>
#endif
#if QD_ZONE_TEXT_DB
#include "base/os.h"
#endif
#if QD_ZONE_RULES_BY_ZONE
#include <filesystem>
#include <fstream>
#include <memory>

#include "calendar/zone_rules_text.h"
#endif
#include "base/localize.h"

namespace qd {

namespace {

template <typename... Args>
std::string Format(const char* format, Args... args) {
    char buf[160];
    std::snprintf(buf, sizeof buf, format, args...);
    return buf;
}

#if QD_ZONE_RULES

#if QD_ZONE_RULES_BY_ZONE

// The page reads the text database, and date/tz parses all of it, every
// zone and rule, at its first use: a few hundred milliseconds in the
// browser before the first chart with a zone. Here date/tz is given only
// the zones used so far (with their rules and links), written to a folder
// of their own and read again whenever a zone joins; a zone's lines are
// the very lines of the whole database, so its answers are the same.
struct TZonesInUse {
    std::unique_ptr<CZoneRulesText> database;  // null: none could be read
    std::string version;
    std::string folder;  // what date/tz reads
    CZoneRulesText::TTaken taken;
    std::string lines;
    bool read = false;  // date/tz has read the folder once
};

// The rules read from `rules` (the carried text database), the zones in use
// written to `scratch`.
TZonesInUse ReadZones(const std::string& rules, const std::string& scratch) {
    TZonesInUse z;
    std::string text, version;
    if (!os::ReadRegularFile(rules + "/africa", text, 16u << 20) || text.empty()) return z;
    if (os::ReadRegularFile(rules + "/version", version, 256))
        z.version = version.substr(0, version.find_first_of(" \t\r\n"));
    // date/tz refuses a folder without a release.
    if (z.version.empty()) z.version = "unknown";
    z.database = std::make_unique<CZoneRulesText>(std::move(text));
    z.folder = scratch;
    return z;
}

TZonesInUse& ZonesInUse() {
    static TZonesInUse zones =
        ReadZones(os::ShippedDataFolder() + "tzdata", os::ShippedDataFolder() + "tzdata-in-use");
    return zones;
}

bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(os::U8Path(path), std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out.flush());
}

// Hands `name`'s zone to date/tz unless it has it; false for a name the
// database lacks or a folder that cannot be written.
bool UseZone(std::string_view name) {
    TZonesInUse& z = ZonesInUse();
    if (!z.database) return false;
    const size_t before = z.lines.size();
    if (!z.database->AddLinesOf(name, z.taken, z.lines)) return false;
    if (z.read && z.lines.size() == before) return true;
    std::error_code ignored;
    std::filesystem::create_directories(os::U8Path(z.folder), ignored);
    if (!WriteText(z.folder + "/africa", z.lines) || !WriteText(z.folder + "/version", z.version + "\n"))
        return false;
    try {
        if (!z.read) {
            date::set_install(z.folder);
            z.read = true;
            date::get_tzdb();
        } else {
            date::reload_tzdb();
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool DatabaseReadable() { return ZonesInUse().database != nullptr; }

const date::time_zone* Zone(std::string_view name) {
    if (name.empty() || !UseZone(name)) return nullptr;
    try {
        return date::locate_zone(name);
    } catch (const std::exception&) {
        return nullptr;
    }
}

#else

// Whether the zone database can be read, tried once. A program whose
// database is missing (the Windows program without its tzdata/ folder)
// casts on the UTC+8 clock as a build without rules does.
bool DatabaseReadable() {
    static const bool readable = [] {
#if QD_ZONE_TEXT_DB
        // This build reads the IANA text database shipped in tzdata/ beside
        // the program; the library's default is the user's download folder.
        date::set_install(os::ShippedDataFolder() + "tzdata");
#endif
        try {
            return !date::get_tzdb().zones.empty();
        } catch (const std::exception&) {
            return false;
        }
    }();
    return readable;
}

// The zone, or null; the library throws for an unknown name or a database it
// cannot read, and nothing is thrown beyond this file.
const date::time_zone* Zone(std::string_view name) {
    if (name.empty() || !DatabaseReadable()) return nullptr;
    try {
        return date::locate_zone(name);
    } catch (const std::exception&) {
        return nullptr;
    }
}

#endif

date::local_seconds LocalSeconds(const TDateTime& t) {
    return date::local_days{date::year{t.year} / t.month / t.day} + std::chrono::hours{t.hour} +
           std::chrono::minutes{t.minute};
}

TDateTime Civil(date::local_seconds s) {
    const auto day = date::floor<date::days>(s);
    const date::year_month_day ymd{day};
    const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(s - day).count();
    return TDateTime{static_cast<int16_t>(static_cast<int>(ymd.year())),
                     static_cast<int16_t>(static_cast<unsigned>(ymd.month())),
                     static_cast<int16_t>(static_cast<unsigned>(ymd.day())),
                     static_cast<int16_t>(minutes / 60), static_cast<int16_t>(minutes % 60)};
}

#endif

}  // namespace

bool ReadZoneRulesFrom(const std::string& rules, const std::string& scratch) {
#if QD_ZONE_RULES_BY_ZONE
    TZonesInUse& z = ZonesInUse();
    const bool read = z.read;
    z = ReadZones(rules, scratch);
    // date/tz keeps what it read: the next zone has it read the new folder.
    z.read = read;
    if (read) date::set_install(scratch);
    return z.database != nullptr;
#else
    (void)rules;
    (void)scratch;
    return false;
#endif
}

bool ZoneRulesAvailable() {
#if QD_ZONE_RULES
    return DatabaseReadable();
#else
    return false;
#endif
}

bool ZoneExists(std::string_view zone) {
#if QD_ZONE_RULES_BY_ZONE
    return DatabaseReadable() && ZonesInUse().database->Knows(zone);
#elif QD_ZONE_RULES
    return Zone(zone) != nullptr;
#else
    (void)zone;
    return false;
#endif
}

std::string ZoneRulesVersion() {
#if QD_ZONE_RULES
    if (!DatabaseReadable()) return {};
#if QD_ZONE_RULES_BY_ZONE
    const std::string& version = ZonesInUse().version;
#else
    const std::string& version = date::get_tzdb().version;
#endif
    return version == "unknown" ? std::string{} : version;
#else
    return {};
#endif
}

TZoneResult LocalToUtc8(std::string_view zone, const TDateTime& local, bool second, TZoneTime& out) {
#if QD_ZONE_RULES
    out = TZoneTime{};
    if (!DatabaseReadable()) return TZoneResult::kNoDatabase;
    const date::time_zone* tz = Zone(zone);
    if (!tz) return TZoneResult::kUnknownZone;
    const date::local_seconds ls = LocalSeconds(local);
    date::local_info info;
    try {
        info = tz->get_info(ls);
    } catch (const std::exception&) {
        return TZoneResult::kUnknownZone;
    }
    if (info.result == date::local_info::nonexistent) {
        // Clocks went from first's offset to second's at second.begin.
        const auto from = info.second.begin + info.first.offset;
        const auto to = info.second.begin + info.second.offset;
        out.gapFrom = Civil(date::local_seconds{from.time_since_epoch()});
        out.gapTo = Civil(date::local_seconds{to.time_since_epoch()});
        return TZoneResult::kSkipped;
    }
    out.ambiguous = info.result == date::local_info::ambiguous;
    out.second = out.ambiguous && second;
    const date::sys_info& applied = out.second ? info.second : info.first;
    // Seconds of a local mean time offset are dropped with the minute.
    const auto utc8 = ls - applied.offset + std::chrono::hours{8};
    out.utc8 = Civil(date::floor<std::chrono::minutes>(utc8));
    out.offsetMinutes = static_cast<int>(date::floor<std::chrono::minutes>(applied.offset).count());
    out.summer = applied.save != std::chrono::minutes{0};
    return TZoneResult::kOk;
#else
    (void)zone;
    (void)local;
    (void)second;
    out = TZoneTime{};
    return TZoneResult::kNoDatabase;
#endif
}

std::string ZoneRefusalText(TZoneResult result, std::string_view zone, const TDateTime& local,
                            const TZoneTime& answer, TScript script) {
    const auto t = [script](const char* text) { return Localized(text, script); };
    switch (result) {
        case TZoneResult::kOk: return {};
        case TZoneResult::kUnknownZone: return t("没有这个时区：") + std::string(zone);
        case TZoneResult::kNoDatabase: return t("本程序没有时区数据，只能按北京时间起课");
        case TZoneResult::kSkipped:
            // The clocks went forward over it: 1991-04-14 02:30 in Asia/Shanghai.
            // Each piece is converted whole: run together with the numbers,
            // the window could not tell the pieces apart.
            return Format(t("%d年%d月%d日%d时%d分"), local.year, local.month, local.day, local.hour,
                          local.minute) +
                   t("在当地不存在：时钟") +
                   Format(t("%d时%d分拨快到%d时%d分"), answer.gapFrom.hour, answer.gapFrom.minute,
                          answer.gapTo.hour, answer.gapTo.minute) +
                   t("（夏令时开始或改时区）");
    }
    return {};
}

std::string UtcOffsetText(int offsetMinutes) {
    const int a = std::abs(offsetMinutes);
    std::string text = offsetMinutes < 0 ? "UTC−" : "UTC+";
    text += std::to_string(a / 60);
    if (a % 60 != 0) {
        char buf[8];
        std::snprintf(buf, sizeof buf, ":%02d", a % 60);
        text += buf;
    }
    return text;
}

}  // namespace qd
