// SPDX-License-Identifier: GPL-3.0-or-later
// The commands of qdl, one per file, and the argument parsing they share.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/script.h"
#include "calendar/datetime.h"

namespace qd::cli {

using Args = std::vector<std::string>;

// Exit statuses: 0 done, 1 the command's own refusal, 2 bad input.
constexpr int kOk = 0;
constexpr int kRefused = 1;
constexpr int kBadInput = 2;

struct Command {
    const char* name;
    const char* usage;
    const char* summary;
    int (*run)(const Args& args);
};

// Every command, in the order --help lists them.
const std::vector<Command>& Commands();

// qdl with its arguments (after the program name): the script option, then
// the command they name. Answers the exit status. The web page runs its
// commands through it too.
int RunQdl(Args all);

// Prints "qdl: <message>" on stderr and answers kBadInput.
int BadInput(const std::string& message);

// YYYY-MM-DD with an astronomical year that may be negative; checks that the
// day exists in the civil calendar.
std::optional<TDateTime> ParseDate(const std::string& text);
// HH:MM, 00:00 to 23:59; fills hour and minute of r.
bool ParseTime(const std::string& text, TDateTime& r);
// A whole number within [lo, hi].
std::optional<long> ParseInt(const std::string& text, long lo, long hi);
// A finite decimal number.
std::optional<double> ParseDouble(const std::string& text);

// The folder of the running qdl, with a trailing '/': the application
// folder when no --home is given.
std::string ExecutableFolder();

// The script of the fixed Chinese texts qdl prints (script_option.cpp):
// TakeScriptOption takes every "--script NAME" and "--script=NAME" out of
// the arguments and sets it; without one the locale decides (LC_ALL,
// LC_MESSAGES, LANG: zh_TW is Taiwan, zh_HK and zh_MO Hong Kong). False with
// `error` set for a bad name. Fixed(text) is the fixed text in that script.
bool TakeScriptOption(Args& args, std::string& error);
TScript OutputScript();
// The --script values from base/script_table.h: "simplified|tw|hk" with
// ("|", "|"); and for the help, the locales that choose each Traditional
// form: "zh_TW Traditional (Taiwan), zh_HK and zh_MO Traditional (Hong Kong)".
std::string ScriptChoices(std::string_view between, std::string_view last);
std::string ScriptLocalesHelp();
std::string Fixed(std::string_view text);
// CycleName (engine/ganzhi.h) in the script: "甲子".
std::string FixedCycleName(int cycle);

std::string FormatDate(const TDateTime& r);      // YYYY-MM-DD
std::string FormatDateTime(const TDateTime& r);  // YYYY-MM-DD HH:MM

int RunJd(const Args& args);
int RunDate(const Args& args);
int RunDayCycle(const Args& args);
int RunDb(const Args& args);
int RunCast(const Args& args);
int RunLunar(const Args& args);
int RunSolar(const Args& args);
int RunTerms(const Args& args);
int RunDeltaT(const Args& args);
int RunPillars(const Args& args);
int RunEra(const Args& args);
int RunPlaces(const Args& args);
int RunZone(const Args& args);

}  // namespace qd::cli
