// SPDX-License-Identifier: GPL-3.0-or-later
// Clock time where a moment happened.
//
// Computes: a clock time in an IANA time zone turned into the calendar's own
//   clock (UTC+8) by the zone's rules, summer time included; whether a zone
//   exists; the refusal of a clock time that never happened there (the
//   spring gap) and the choice of one that happened twice (the autumn
//   overlap).
// Given:    an IANA zone name (Asia/Shanghai), a civil record of the clock
//   time there, whether the second of a repeated time is meant.
// Returned: TZoneResult; the UTC+8 record, the UTC offset in minutes, and
//   whether summer time applied or the time was ambiguous. Where the build
//   has no zone database, or cannot read it (the Windows program without
//   its tzdata/ folder), every zone is refused (ZoneRulesAvailable).
// References: the IANA time zone database, read by Howard Hinnant's date/tz
//   library.
#pragma once

#include <string>
#include <string_view>

#include "base/script.h"

#include "calendar/datetime.h"

namespace qd {

enum class TZoneResult {
    kOk,
    kUnknownZone,  // the database names no such zone
    kSkipped,      // the clock time never happened there (clocks went forward)
    kNoDatabase,   // this build knows no zone rules, or cannot read them
};

struct TZoneTime {
    TDateTime utc8{};         // the same instant on the UTC+8 clock, to the minute
    int offsetMinutes = 480;  // UTC offset that applied, minutes east
    bool summer = false;      // summer (daylight-saving) time applied
    bool ambiguous = false;   // the clock time happened twice there
    bool second = false;      // the later of the two was taken
    // For kSkipped: the clock time at which the clocks were put forward, and
    // the one they were put to.
    TDateTime gapFrom{}, gapTo{};
};

// Whether this build reads zone rules and finds them (the Windows program
// reads them from tzdata/ beside it).
bool ZoneRulesAvailable();
bool ZoneExists(std::string_view zone);
// The page's build reads the carried text database (tzdata/ in its files)
// zone by zone, writing the zones in use to a folder of their own: this
// has it read `rules` and write to `scratch` instead, for its tests under
// Node.js, which see the machine's files. False where the build reads its
// rules otherwise, or `rules` holds none.
bool ReadZoneRulesFrom(const std::string& rules, const std::string& scratch);
// The release of the rules read ("2026f"), or "" where none are read or
// the zone files do not name it.
std::string ZoneRulesVersion();

// `local` is a civil clock time in `zone`. Of a clock time that happened
// twice (clocks went back) the first is taken unless `second` is set.
TZoneResult LocalToUtc8(std::string_view zone, const TDateTime& local, bool second, TZoneTime& out);

// The refusal as a text for the user, its fixed pieces in `script` (the
// numbers and the zone's name as they are).
std::string ZoneRefusalText(TZoneResult result, std::string_view zone, const TDateTime& local,
                            const TZoneTime& answer, TScript script = TScript::Simplified);

// "UTC+8", "UTC−7", "UTC+5:30" (with the minus sign U+2212).
std::string UtcOffsetText(int offsetMinutes);

}  // namespace qd
