// SPDX-License-Identifier: GPL-3.0-or-later
// qdl zone: a clock time in a zone or at a shipped place, its UTC offset,
// whether summer time applied, and the same instant on the UTC+8 clock.
#include <iostream>
#include <string>

#include "calendar/place_zone.h"
#include "calendar/places.h"
#include "calendar/timezone.h"
#include "cli/command.h"

namespace qd::cli {

int RunZone(const Args& args) {
    if (args.size() != 3) return BadInput("usage: qdl zone NAME|PLACE YYYY-MM-DD HH:MM");
    std::string zone = args[0];
    if (!ZoneExists(zone)) {
        // A place of the provinces list, Simplified as the places file has it.
        bool place = false;
        for (int k = 0; k + 1 < kProvinceCount; ++k) place = place || zone.rfind(kProvinces[k], 0) == 0;
        if (!place) {
            const TZoneResult why =
                ZoneRulesAvailable() ? TZoneResult::kUnknownZone : TZoneResult::kNoDatabase;
            return BadInput(Fixed(ZoneRefusalText(why, zone, {}, {})));
        }
        zone = PlaceZone(zone);
    }
    auto local = ParseDate(args[1]);
    if (!local || !ParseTime(args[2], *local)) return BadInput("bad date or time (YYYY-MM-DD HH:MM)");
    TZoneTime at;
    const TZoneResult r = LocalToUtc8(zone, *local, false, at);
    if (r != TZoneResult::kOk) return BadInput(Fixed(ZoneRefusalText(r, zone, *local, at)));
    std::cout << "zone " << zone << '\n'
              << "offset " << UtcOffsetText(at.offsetMinutes) << '\n'
              << "summer " << (at.summer ? "yes" : "no") << '\n';
    if (at.ambiguous) {
        TZoneTime later;
        LocalToUtc8(zone, *local, true, later);
        std::cout << "repeated " << UtcOffsetText(later.offsetMinutes) << ' ' << FormatDateTime(later.utc8)
                  << '\n';
    }
    std::cout << "utc8 " << FormatDateTime(at.utc8) << '\n';
    return kOk;
}

}  // namespace qd::cli
