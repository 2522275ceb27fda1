// SPDX-License-Identifier: GPL-3.0-or-later
// CQuadrellemp: the divination engine.
//
// Computes: one cast: the calendar facts of the request's moment (civil and
//   lunar date, solar time, pillars, month general), the four positions,
//   their strength and use position, and the whole chart with its judgement
//   section written into the bound view.
// Given:    a TCastRequest (UTC+8 clock time or a lunar date, 1900..2200,
//   longitude in degrees east), the cast settings of dat/set.ini or those
//   set by OverrideSettings, the script of the texts, and the caller's
//   table of cities abroad for the place's name in that script.
// Returned: true with State() filled and the view written; false with
//   ErrorText() saying why (in the script), the view keeping its chart.
#pragma once

#include <string>
#include <vector>

#include "base/richtext.h"
#include "calendar/yidate.h"
#include "engine/cast_state.h"
#include "engine/request.h"

namespace qd {

class CAbroadPlaces;

// A key of dat/set.ini whose value could not be used: text that is no
// whole number, or a number outside the key's range (CastSettingTable). The
// key's default was used.
struct TSettingsProblem {
    std::string key;
    std::string value;  // as the file has it (UTF-8)

    bool operator==(const TSettingsProblem&) const = default;
};

class CQuadrellemp {
public:
    CQuadrellemp();
    virtual ~CQuadrellemp();

    // The application folder (with its trailing separator) whose dat/set.ini
    // is read at every cast.
    void SetApplicationFolder(const std::string& folder);
    void BindResultView(IRichTextSink* view);

    // False when the moment is refused; ErrorText() says why and the view
    // keeps its previous chart. The request holds the moment on the UTC+8
    // clock; `clock`, when given with a zone, is the clock time and zone it
    // was entered in, which the chart names.
    bool Cast(const TCastRequest& request, const TCastClock* clock = nullptr);
    const std::string& ErrorText() const { return error_; }

    // The clock moment of the last cast and its Julian day.
    TDateTime ClockMoment(double* clockJd = nullptr) const;
    TDateTime RecordOfJulianDay(double jd) const { return calendar_.RecordOfJulianDay(jd); }

    // Results of the last successful cast (read by the topic readings). A
    // refused cast has already replaced the request copy, the settings and
    // possibly the moments, so nothing should read them before the next
    // successful cast.
    const TCastState& State() const { return state_; }
    MYiDateEx& Calendar() { return calendar_; }

    // The script the chart, the judgement section and the error texts are
    // written in from the next cast on (Simplified until set).
    void SetScript(TScript script) { script_ = script; }
    TScript Script() const { return script_; }
    // The cities abroad whose script forms the chart's place takes (the
    // caller's table, which must outlive the casts; nullptr: none).
    void SetAbroadPlaces(const CAbroadPlaces* abroad) { abroad_ = abroad; }

    // Settings that replace those of dat/set.ini for every following cast
    // (used by qdl's options); nullptr returns to the file.
    void OverrideSettings(const TCastSettings* settings);

    // How the last cast was cast, as a case keeps it (FormatCaseSettings).
    std::string CaseSettingsText() const;

    // The unusable keys of dat/set.ini that the last cast found, in key
    // order; empty when every key present was usable (or the settings are
    // overridden). The window tells the user once, not at every cast.
    const std::vector<TSettingsProblem>& SettingsProblems() const { return settingsProblems_; }

    // Internal steps of Cast, public for tests. `problems`, when given,
    // receives the unusable keys.
    TCastSettings ReadSettings(std::vector<TSettingsProblem>* problems = nullptr) const;
    bool ComputeCalendarFacts();

private:
    // Pillars, solar month and month general of an ordinary cast.
    void ComputePillars();

    MYiDateEx calendar_;
    IRichTextSink* view_ = nullptr;
    std::string header_;
    std::string error_;
    TCastState state_;
    std::string folder_;
    bool overridden_ = false;
    std::vector<TSettingsProblem> settingsProblems_;
    TCastSettings override_;
    TScript script_ = TScript::Simplified;
    const CAbroadPlaces* abroad_ = nullptr;
};

}  // namespace qd
