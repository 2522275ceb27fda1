// SPDX-License-Identifier: GPL-3.0-or-later
// qdl: the calendar and the divination engine from the command line.
#include <cstdio>
#include <iostream>

#include "base/os.h"
#include "cli/command.h"

namespace qd::cli {

const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"jd", "jd YYYY-MM-DD HH:MM", "Julian day of the minute (taken at its second 1)", RunJd},
        {"date", "date JD", "civil date and time of a Julian day, rounded to the minute", RunDate},
        {"daycycle", "daycycle YYYY-MM-DD", "sexagenary number and name of the civil day", RunDayCycle},
        {"cast", "cast [OPTIONS]", "one cast: the chart and its judgements (qdl cast --help)", RunCast},
        {"lunar", "lunar FROM [TO]", "lunar date of each civil day: date Y M D leap length", RunLunar},
        {"solar", "solar Y M D [--leap]", "civil date of a lunar date", RunSolar},
        {"terms", "terms YEAR [--seconds]",
         "solar terms of a year: index name date time (UTC+8); --seconds: to the second, and TT Julian day",
         RunTerms},
        {"deltat", "deltat YEAR",
         "Delta T (TT - UT) the calendar uses for a (fractional) year, and its source", RunDeltaT},
        {"zone", "zone NAME|PLACE YYYY-MM-DD HH:MM",
         "UTC offset and summer time of a clock time in an IANA zone or at a place, and its UTC+8 moment",
         RunZone},
        {"pillars", "pillars YYYY-MM-DD HH:MM", "year, month, day and hour pillars of a moment", RunPillars},
        {"era", "era YEAR", "era names in force in an astronomical year", RunEra},
        {"places", "places [--home DIR] [PROVINCE]",
         "the provinces, or the places of one: name longitude latitude; --find TEXT searches all", RunPlaces},
        {"db", "db --home DIR COMMAND",
         "case store of DIR: info list check search export import compact backup restore", RunDb},
    };
    return commands;
}

namespace {
void PrintHelp() {
    std::cout << "usage: qdl [--script " << ScriptChoices("|", "|")
              << "] COMMAND [ARGS] | --help | --version\n"
              << "Years are astronomical (year 0 exists) and may be negative: -0100-03-01.\n"
                 "Chinese texts come in the --script given (anywhere on the line), else in the\n"
                 "locale's: "
              << ScriptLocalesHelp() << ".\n\ncommands:\n";
    for (const Command& c : Commands()) {
        char line[160];
        std::snprintf(line, sizeof line, "  %-34s %s\n", c.usage, c.summary);
        std::cout << line;
    }
}
}  // namespace

int RunQdl(Args all) {
    std::string error;
    if (!TakeScriptOption(all, error)) return BadInput(error);
    if (all.empty()) return BadInput("missing command (see qdl --help)");
    const std::string name = all[0];
    if (name == "--help" || name == "-h" || name == "help") {
        PrintHelp();
        return kOk;
    }
    if (name == "--version" || name == "-V") {
        std::cout << "qdl " QD_VERSION "\n";
        return kOk;
    }
    const Args args(all.begin() + 1, all.end());
    for (const Command& c : Commands()) {
        if (name == c.name) return c.run(args);
    }
    if (name.rfind('-', 0) == 0) return BadInput("unknown option '" + name + "' (see qdl --help)");
    return BadInput("unknown command '" + name + "' (see qdl --help)");
}

}  // namespace qd::cli

int main(int argc, char** argv) {
    qd::os::SetUpConsole();
    return qd::cli::RunQdl(qd::os::Utf8Arguments(argc, argv));
}
