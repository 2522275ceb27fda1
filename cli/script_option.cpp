// SPDX-License-Identifier: GPL-3.0-or-later
// The script of qdl's fixed texts: --script on the command line, else the
// locale, else Simplified.
#include "base/localize.h"
#include "base/os.h"
#include "base/script_table.h"
#include "cli/command.h"
#include "engine/ganzhi.h"

namespace qd::cli {

namespace {

// One process, one run: set once by main before the command runs.
TScript gScript = TScript::Simplified;

// The locale that speaks for the user's messages.
TScript ScriptOfEnvironment() {
    // An empty locale falls back to Simplified; any other locale is mapped by ScriptOfLocale.
    const std::string locale = os::UserLocale();
    return locale.empty() ? TScript::Simplified : ScriptOfLocale(locale);
}

}  // namespace

// Gives Simplified until TakeScriptOption has run, since gScript is only assigned there.
TScript OutputScript() { return gScript; }

// Joins every script key in table order, with `last` before the final key and `between` before the
// others; for three scripts A, B, C with ", " and " or " it gives "A, B or C".
std::string ScriptChoices(std::string_view between, std::string_view last) {
    std::string out;
    for (size_t i = 0; i < kScriptCount; ++i) {
        if (i > 0) out += i + 1 == kScriptCount ? last : between;
        out += kScripts[i].key;
    }
    return out;
}

std::string ScriptLocalesHelp() {
    // The first script is the default and needs no region.
    std::string out;
    // Each region is shifted by the lowercase-to-uppercase distance and given a "zh_" prefix, so a
    // regions text "xx yy" becomes "zh_XX and zh_YY", followed by the script's English name;
    // scripts are separated by ", " and a script with no regions is skipped.
    for (size_t i = 1; i < kScriptCount; ++i) {
        std::string_view regions = kScripts[i].regions;
        std::string names;
        while (!regions.empty()) {
            const size_t end = regions.find(' ');
            std::string region(regions.substr(0, end));
            for (char& c : region) c = char(c - 'a' + 'A');
            if (!names.empty()) names += " and ";
            names += "zh_" + region;
            // Without a further blank, the last region has been taken and the loop ends.
            regions = end == std::string_view::npos ? std::string_view() : regions.substr(end + 1);
        }
        if (names.empty()) continue;
        if (!out.empty()) out += ", ";
        out += names + " " + std::string(kScripts[i].english);
    }
    return out;
}

// Depends on gScript, so texts fixed before TakeScriptOption has run come out in Simplified.
std::string Fixed(std::string_view text) { return std::string(Localized(text, gScript)); }

std::string FixedCycleName(int cycle) {
    // Stem and branch are localized separately and joined, stem first.
    return Fixed(StemName(StemOf(cycle))) + Fixed(BranchName(BranchOf(cycle)));
}

// Removes every --script option from args, whether given as two items or as "--script=value". When
// it appears more than once, the last value wins. On a missing or unknown value it sets `error`,
// returns false and leaves gScript unchanged.
bool TakeScriptOption(Args& args, std::string& error) {
    std::optional<TScript> chosen;
    for (size_t i = 0; i < args.size();) {
        std::string value;
        size_t taken = 0;
        if (args[i] == "--script") {
            if (i + 1 >= args.size()) {
                error = "missing value for --script";
                return false;
            }
            value = args[i + 1];
            taken = 2;
        } else if (args[i].rfind("--script=", 0) == 0) {
            // Skips the nine characters of "--script=", so "--script=" alone passes an empty value
            // to ScriptFromName.
            value = args[i].substr(9);
            taken = 1;
        } else {
            ++i;
            continue;
        }
        chosen = ScriptFromName(value);
        if (!chosen) {
            error = "bad value for --script: '" + value + "' (" + ScriptChoices(", ", " or ") + ")";
            return false;
        }
        // Removes the one or two items that were consumed and leaves i unchanged, so the argument
        // that shifts into place is examined next.
        args.erase(args.begin() + long(i), args.begin() + long(i + taken));
    }
    // The locale is consulted only when no --script was given.
    gScript = chosen ? *chosen : ScriptOfEnvironment();
    return true;
}

}  // namespace qd::cli
