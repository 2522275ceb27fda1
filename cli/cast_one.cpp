// SPDX-License-Identifier: GPL-3.0-or-later
// One qdl cast as the input panel would make it, printed as the result
// view shows it (text, HTML, JSON or SVG).
#include "cli/cast_one.h"

#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include "base/encoding.h"
#include "base/richtext_html.h"
#include "base/richtext_plain.h"
#include "calendar/timezone.h"
#include "calendar/yidate.h"
#include "cli/cast_json.h"
#include "cli/cast_options.h"
#include "cli/cast_svg.h"
#include "cli/command.h"
#include "engine/cast_check.h"
#include "engine/cast_settings.h"
#include "engine/quadrellemp.h"
#include "engine/topics.h"

namespace qd::cli {

namespace {

// Name and question are cleaned, and the date checked, as the input panel
// does it (CheckCastInput); the notes go to standard error. Answers kOk or
// the exit status of the refusal.
int MakeRequest(TOptions& o, TCastRequest& r) {
    r = TCastRequest{};
    TCastInput input;
    input.name = o.name;
    input.question = o.question;
    // A direct cast takes no date.
    input.year = o.direct ? kFirstCastYear : o.moment.year;
    input.lunar = o.lunar;
    input.leap = o.leap && !o.direct;
    const TCastInputCheck check = CheckCastInput(input);
    for (const std::string& note : check.notes) std::cerr << Fixed(note) << '\n';
    if (check.Refused()) {
        std::cerr << Fixed(check.errorText) << '\n';
        return kRefused;
    }
    o.name = input.name;
    o.question = input.question;
    r.filled = 1;
    WriteGbkField(r.name, o.name);
    WriteGbkField(r.question, o.question);
    WriteGbkField(r.place, o.place);
    r.year = o.moment.year;
    r.month = o.moment.month;
    r.day = o.moment.day;
    r.hour = o.moment.hour;
    r.minute = o.moment.minute;
    r.lunar = o.lunar ? 1 : 0;
    r.leap = o.leap ? 1 : 0;
    r.noble = static_cast<uint8_t>(o.noble);
    r.earth = static_cast<uint8_t>(o.earth % 12);
    r.longitude = static_cast<float>(o.longitude);
    r.latitude = static_cast<float>(o.latitude);
    r.general = static_cast<uint8_t>(o.general);
    if (o.direct) {
        r.direct = 1;
        r.directDay = static_cast<uint8_t>(o.directDay);
        r.directHour = static_cast<uint8_t>(o.directHour);
        r.directGeneral = static_cast<uint8_t>(o.directGeneral);
        r.directEarth = static_cast<uint8_t>(o.directEarth);
    }
    return kOk;
}

void ApplyOverrides(const TOptions& o, const TCastSettings& read, CQuadrellemp& engine) {
    TCastSettings s = read;
    for (size_t k = 0; k < o.settings.size(); ++k)
        if (o.settings[k] >= 0)
            SetSettingValue(s, CastSettingTable()[k].which, static_cast<int>(o.settings[k]));
    engine.OverrideSettings(&s);
}

std::string UnixLines(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The reading of a topic (none for -1) in the view's default attributes
// after an empty line, for the formats that show the view's colours.
void AddTopicBlock(CPlainTextSink& view, const TCastState& state, int topic) {
    if (topic < 0) return;
    view.SetDefaultAttributes();
    view.AddBlock("");
    view.AddBlock(TopicReading(state, topic));
}

}  // namespace

int CastWith(const Args& args, TCastEngine& cast, std::string& text) {
    TOptions o;
    // The panel's defaults are the program's texts; what the options give is
    // the user's and stays as typed.
    o.name = Fixed(o.name);
    o.question = Fixed(o.question);
    o.place = Fixed(o.place);
    if (const int status = ParseOptions(args, o); status != kOk) return status < 0 ? kOk : status;
    TCastRequest request;
    if (const int status = MakeRequest(o, request); status != kOk) return status;
    // Clock time in a zone: the request takes the same instant on the UTC+8
    // clock; a lunar date there is first its civil date.
    TCastClock clock;
    // Without zone rules a place's zone is no reason to refuse: the moment
    // stays on the UTC+8 clock, as before zones were known.
    if (!o.zoneGiven && !o.zone.empty() && !ZoneRulesAvailable()) o.zone.clear();
    if (!o.zone.empty() && !o.direct) {
        TDateTime local = o.moment;
        if (o.lunar) {
            MYiDateEx calendar;
            std::string message;
            TDateTime solar;
            if (!calendar.SolarOfLunar(local, o.leap, solar, message)) {
                std::cerr << Fixed(message) << '\n';
                return kRefused;
            }
            local = TDateTime{solar.year, solar.month, solar.day, o.moment.hour, o.moment.minute};
            request.lunar = 0;
            request.leap = 0;
        }
        TZoneTime at;
        const TZoneResult zoned = LocalToUtc8(o.zone, local, o.later, at);
        if (zoned != TZoneResult::kOk)
            return BadInput(ZoneRefusalText(zoned, o.zone, local, at, OutputScript()));
        request.year = at.utc8.year;
        request.month = at.utc8.month;
        request.day = at.utc8.day;
        request.hour = at.utc8.hour;
        request.minute = at.utc8.minute;
        clock = TCastClock{o.zone, local, at.second, at.offsetMinutes, at.summer, at.ambiguous};
    }

    // One engine per application folder, its set.ini read once.
    if (!cast.engine || cast.home != o.home) {
        cast.engine = std::make_unique<CQuadrellemp>();
        cast.engine->SetApplicationFolder(o.home);
        cast.engine->SetScript(OutputScript());
        cast.settings = cast.engine->ReadSettings();
        cast.home = o.home;
    }
    CQuadrellemp& engine = *cast.engine;
    ApplyOverrides(o, cast.settings, engine);
    CPlainTextSink plain;
    CHtmlTextSink html;
    if (o.format == TFormat::Html)
        engine.BindResultView(&html);
    else
        engine.BindResultView(&plain);
    engine.SetAbroadPlaces(o.abroad.get());
    const bool done = engine.Cast(request, &clock);
    engine.SetAbroadPlaces(nullptr);
    engine.BindResultView(nullptr);
    if (!done) {
        std::cerr << engine.ErrorText() << '\n';
        return kRefused;
    }
    const std::string topicText =
        o.topic >= 0 ? UnixLines(TopicReading(engine.State(), o.topic)) : std::string();

    switch (o.format) {
        case TFormat::Text: {
            // The view's text has no break after its last line.
            std::string out = plain.Text() + "\n";
            if (o.topic >= 0) out += "\n" + topicText;
            text += out;
            break;
        }
        case TFormat::Html: {
            AddTopicBlock(html, engine.State(), o.topic);
            text += html.Document(Fixed("澜川霁岚术"));
            break;
        }
        case TFormat::Svg: {
            AddTopicBlock(plain, engine.State(), o.topic);
            text += CastSvg(plain);
            break;
        }
        case TFormat::Json: {
            text += JsonResult(engine, plain.Text(), topicText, o.topic);
            break;
        }
    }
    return kOk;
}

int CastRequestOf(const Args& args, TCastRequest& request) {
    TOptions o;
    o.name = Fixed(o.name);
    o.question = Fixed(o.question);
    o.place = Fixed(o.place);
    if (const int status = ParseOptions(args, o); status != kOk) return status < 0 ? kBadInput : status;
    return MakeRequest(o, request);
}

std::optional<int> CastModeOf(const Args& args, TCastMode& mode) {
    TOptions o;
    if (const int status = ParseOptions(args, o); status != kOk) return status < 0 ? kOk : status;
    mode.batch = o.batch;
    mode.json = o.format == TFormat::Json;
    mode.textOrJson = mode.json || o.format == TFormat::Text;
    return std::nullopt;
}

}  // namespace qd::cli
