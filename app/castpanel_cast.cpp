// SPDX-License-Identifier: GPL-3.0-or-later
// The cast panel's casting: the request read from the panel and checked by
// the engine, the place's clock time turned into the UTC+8 moment the chart
// is cast for, and the steps by a day or a double hour.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>

#include "app/castpanel.h"
#include "app/castsession.h"
#include "app/coretexts.h"
#include "app/dialogs.h"
#include "app/messages.h"
#include "app/placepicker.h"
#include "app/translations.h"
#include "app/widgets.h"
#include "base/encoding.h"
#include "calendar/julian.h"
#include "calendar/place_zone.h"
#include "calendar/timezone.h"
#include "engine/cast_check.h"

namespace qd {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

}  // namespace

// ---------------------------------------------------------------- casting

void TCastPanel::BtnPaiClick() {
    session_.record.request.direct = 0;
    ReadPanelAndCast();
}

void TCastPanel::ReadPanelAndCast() {
    QWidget* const w = window();
    session_.shown = false;
    // A date typed and not yet taken is taken now, or the cast refused.
    if (EdtDate->isModified() && !ApplyTypedDate()) {
        ShowBox(w, tr("不存在这个日期：%1").arg(EdtDate->text().trimmed()), tr("日期错误"),
                TMsgIcon::Warning);
        EdtDate->setFocus();
        return;
    }
    // The engine cleans the name and the question and checks the date, as
    // for qdl; the panel shows what it found.
    TCastInput input;
    input.name = S(EdtName->text());
    input.question = S(EdtEvent->text());
    // Text the field had to cut on input was too long as well.
    input.nameCut = NameLimit->TakeCut();
    input.questionCut = EventLimit->TakeCut();
    bool ok = false;
    input.year = EdtYear->text().trimmed().toInt(&ok);
    if (!ok) input.year = 0;
    input.lunar = RdoNong->isChecked();
    input.leap = ChkRun->isChecked();
    const TCastInputCheck check = CheckCastInput(input);
    for (const std::string& note : check.notes) Notice(w, CoreText(note));
    if (check.nameCleaned) EdtName->setText(Q(input.name));
    if (check.questionCleaned) EdtEvent->setText(Q(input.question));
    switch (check.error) {
        case TCastInputError::None: break;
        case TCastInputError::YearOutOfRange:
            // The panel's own wording of the range, as it always read.
            ShowBox(w, tr("年份最大范围1900 - 2200"), tr("年份错误"), TMsgIcon::Warning);
            EdtYear->setFocus();
            return;
        case TCastInputError::LeapOnGregorian:
            ShowBox(w, CoreText(check.errorText), tr("日期错误"), TMsgIcon::Warning);
            return;
    }
    const int year = input.year;
    const std::string& name = input.name;
    const std::string& question = input.question;
    TCastRequest& r = session_.record.request;
    r.year = int16_t(year);
    UpYear->SetPosition(year - 1900);
    r.month = int16_t(CboM->currentIndex() + 1);
    r.day = int16_t(CboD->currentIndex() + 1);
    r.hour = int16_t(CboH->currentIndex());
    r.minute = int16_t(CboMinute->currentIndex());
    r.lunar = RdoNong->isChecked() ? 1 : 0;
    r.leap = ChkRun->isChecked() ? 1 : 0;
    r.noble = uint8_t(std::max(0, CboGuiShen->currentIndex()));
    r.general = uint8_t(std::max(0, CboSelJiang->currentIndex()));

    const int n = CboDiFen->currentText().trimmed().toInt(&ok);
    const int e = (ok && n > 0) ? n - 1 : std::max(0, CboDiFen->currentIndex());
    r.earth = uint8_t((e + 1) % 12);

    // A place typed that names none is refused: casting for the place
    // chosen before would move the moment by many minutes unseen.
    if (!Place->SettlePlace(true)) return;
    r.province = int16_t(Place->Province());
    r.city = int16_t(Place->City());
    // A province without cities has no selection: the request takes the
    // default place, 120° east and 30° north.
    r.longitude = Place->Longitude(r.city);
    r.latitude = Place->Latitude(r.city);

    WriteGbkField(r.name, name);
    WriteGbkField(r.question, question);
    r.filled = 1;
    // The place is stored as the places file names it, whatever the script.
    WriteGbkField(r.place, Place->PlaceText());

    TCastClock clock;
    if (!ClockOfPlace(r, Place->Zone(r.city), clock)) return;
    if (CastRecord(session_, w, clock.zone.empty() ? nullptr : &clock)) emit castSucceeded();
}

bool TCastPanel::ClockOfPlace(TCastRequest& r, const std::string& zone, TCastClock& clock) {
    QWidget* const w = window();
    if (!session_.engine || r.direct != 0) return true;
    MYiDateEx& calendar = session_.engine->Calendar();
    // The panel's moment is clock time at the place; a lunar date there is
    // first its civil date.
    TDateTime local{r.year, r.month, r.day, r.hour, r.minute};
    if (r.lunar) {
        TDateTime solar;
        std::string message;
        // The engine refuses a lunar date that does not exist in its own words.
        if (!calendar.SolarOfLunar(local, r.leap != 0, solar, message)) return true;
        local = TDateTime{solar.year, solar.month, solar.day, r.hour, r.minute};
    } else if (!IsValidDate(local)) {
        return true;  // refused by the engine
    }
    TZoneTime at;
    TZoneResult result = LocalToUtc8(zone, local, false, at);
    if (result == TZoneResult::kOk && at.ambiguous &&
        !AskYes(w, tr("这个时刻在当地出现了两次（时钟拨回）。取前一次吗？\n选“否”取后一次。"), tr("提示"),
                TMsgIcon::Warning))
        result = LocalToUtc8(zone, local, true, at);
    // Without zone rules a place of China's clocks stays on the UTC+8 clock,
    // as it always was; a place abroad, or a zone its own place names that
    // does not exist, would be cast hours off unseen and is refused.
    const bool refused = result == TZoneResult::kSkipped || result == TZoneResult::kUnknownZone ||
                         (result == TZoneResult::kNoDatabase && ZoneClockName(zone).empty());
    if (refused) {
        // Built in the script piece by piece: the numbers run into the pieces.
        ShowBox(w, QString::fromStdString(ZoneRefusalText(result, zone, local, at, CurrentScript())),
                result == TZoneResult::kSkipped ? tr("日期错误") : tr("时区错误"), TMsgIcon::Warning);
        return false;
    }
    if (result != TZoneResult::kOk) return true;
    if (!(at.utc8 == local)) {
        if (r.lunar) {
            // Kept as the UTC+8 lunar date, as every reader of the row casts it.
            TDateTime lunar;
            const bool leap = calendar.LunarOfSolar(at.utc8, lunar);
            r.year = lunar.year;
            r.month = lunar.month;
            r.day = lunar.day;
            r.leap = leap ? 1 : 0;
        } else {
            r.year = at.utc8.year;
            r.month = at.utc8.month;
            r.day = at.utc8.day;
        }
        r.hour = at.utc8.hour;
        r.minute = at.utc8.minute;
    }
    clock = TCastClock{zone, local, at.second, at.offsetMinutes, at.summer, at.ambiguous};
    return true;
}

void TCastPanel::StepAndCast(TStep step) {
    if (!session_.shown || !session_.engine) {
        ShowBox(window(), tr("请先排一个正确的盘！"), tr("先排盘"), TMsgIcon::Information);
        return;
    }
    double jd = 0;
    session_.engine->ClockMoment(&jd);
    // The panel shows clock time at the place: steps go on from it.
    const TCastClock& clock = session_.engine->State().clock;
    if (!clock.zone.empty()) jd = session_.engine->Calendar().JulianDayOfRecord(clock.local);
    const bool back = step == TStep::PreviousDay || step == TStep::PreviousDoubleHour;
    const bool byDay = step == TStep::PreviousDay || step == TStep::NextDay;
    jd += (back ? -1.0 : 1.0) / (byDay ? 1.0 : 12.0);
    // Five seconds on, so that rounding back to the minute keeps the minute.
    jd += 0.00005787037037037037;
    const TDateTime t = session_.engine->RecordOfJulianDay(jd);
    SetPanelMoment(t.year, t.month, t.day, t.hour, t.minute);
    RdoNong->setChecked(false);
    BtnPaiClick();
}

void TCastPanel::SbtoOtherClick() {
    TFrmOtherQi dlg(session_.record.request, window());
    if (dlg.exec() != QDialog::Accepted) return;
    CboSelJiang->setCurrentIndex(0);
    ReadPanelAndCast();
}

}  // namespace qd
