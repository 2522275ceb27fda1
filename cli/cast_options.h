// SPDX-License-Identifier: GPL-3.0-or-later
// qdl cast's options: read, checked and completed as the input panel would
// complete them (a named place's coordinates and zone).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "calendar/datetime.h"
#include "cli/command.h"

namespace qd {
class CAbroadPlaces;
}

namespace qd::cli {

enum class TFormat { Text, Html, Json, Svg };

struct TOptions {
    TDateTime moment;
    bool lunar = false, leap = false;
    long noble = 0, earth = 1, general = 0;
    std::string name = "某人", question = "要问的事情。", place = "未知地";
    double longitude = 120, latitude = 30;
    bool hasPlace = false, hasPosition = false;
    // Settings given as options, by row of CastSettingTable; -1 where none.
    std::vector<long> settings;
    std::string home;
    // The zone the date and time are clock time in: --zone, else the zone of
    // a shipped --place; none keeps them on the UTC+8 clock.
    std::string zone;
    bool zoneGiven = false;
    bool later = false;  // --fold 2: the later of a clock time that happened twice
    bool direct = false;
    int directDay = 0, directHour = 0, directGeneral = 0, directEarth = 0;
    int topic = -1;
    TFormat format = TFormat::Text;
    // The table of cities abroad when the place was looked up there: the
    // chart names a city abroad in the script's forms.
    std::shared_ptr<const CAbroadPlaces> abroad;
    bool batch = false;

    TOptions();
};

// Reads `args` into `o`. Answers kOk, -1 when the help was printed, or the
// exit status of a refusal (its message printed).
int ParseOptions(const Args& args, TOptions& o);

}  // namespace qd::cli
