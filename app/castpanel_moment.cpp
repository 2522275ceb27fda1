// SPDX-License-Identifier: GPL-3.0-or-later
// The cast panel's moment: its date and time lists (the days a month has,
// Gregorian or lunar), the typed date and its shown text, and the moment set
// from elsewhere (now, the calendar window, a step) or read back.

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QRadioButton>

#include "app/castpanel.h"
#include "app/castsession.h"
#include "app/coretexts.h"
#include "app/placepicker.h"
#include "app/widgets.h"
#include "calendar/julian.h"
#include "engine/ganzhi.h"

namespace qd {

namespace {

// Hour item h shows the branch of hour h; odd hours begin the next branch.
int BranchOfHour(int h) { return ((h + 1) / 2 + 1) % 12; }

}  // namespace

// ---------------------------------------------------------------- lists and typed date

void TCastPanel::FillLists() {
    // The items' texts come from RetranslateLists; the counts are fixed.
    const std::pair<QComboBox*, int> lists[] = {{CboM, 12},       {CboD, 31},      {CboH, 24},
                                                {CboMinute, 60},  {CboGuiShen, 3}, {CboDiFen, 12},
                                                {CboSelJiang, 13}};
    for (const auto& [box, count] : lists) {
        box->clear();
        for (int i = 0; i < count; ++i) box->addItem(QString());
    }
    RetranslateLists();
    FitDayList();
    Place->FillProvinces();
}

int TCastPanel::DaysInPanelMonth() const {
    bool ok = false;
    const int year = EdtYear->text().trimmed().toInt(&ok);
    const int month = CboM->currentIndex() + 1;
    if (!ok || month < 1) return 31;
    if (!RdoNong->isChecked()) {
        for (int d = 31; d > 28; --d)
            if (IsValidDate(TDateTime{int16_t(year), int16_t(month), int16_t(d), 0, 0})) return d;
        return 28;
    }
    // A lunar month has 29 or 30 days, as the year's layout has it.
    if (!session_.engine || year < 1900 || year > 2200) return 30;
    TDateTime solar;
    std::string message;
    return session_.engine->Calendar().SolarOfLunar(TDateTime{int16_t(year), int16_t(month), 30, 0, 0},
                                                    ChkRun->isChecked(), solar, message)
               ? 30
               : 29;
}

void TCastPanel::FitDayList() {
    if (CboD->count() == 0) return;
    const int days = DaysInPanelMonth();
    const int chosen = CboD->currentIndex();
    while (CboD->count() > days) CboD->removeItem(CboD->count() - 1);
    for (int d = CboD->count() + 1; d <= days; ++d) CboD->addItem(tr("%1日").arg(d));
    if (chosen >= days) CboD->setCurrentIndex(days - 1);
}

bool TCastPanel::TypedDateWorks(TTypedDate* out) const {
    TTypedDate d;
    if (!ParseTypedDate(EdtDate->text().toStdString(), d) || d.year < 1900 || d.year > 2200) return false;
    if (!d.lunar) {
        if (!IsValidDate(TDateTime{int16_t(d.year), int16_t(d.month), int16_t(d.day), 0, 0})) return false;
    } else if (session_.engine) {
        TDateTime solar;
        std::string message;
        if (!session_.engine->Calendar().SolarOfLunar(
                TDateTime{int16_t(d.year), int16_t(d.month), int16_t(d.day), 0, 0}, d.leap, solar, message))
            return false;
    }
    if (out) *out = d;
    return true;
}

void TCastPanel::MarkTypedDate(bool good) {
    EdtDate->setStyleSheet(good || EdtDate->text().trimmed().isEmpty() ? QString()
                                                                       : QStringLiteral("color: red;"));
    EdtDate->setToolTip(good ? QString() : tr("不存在这个日期"));
}

bool TCastPanel::ApplyTypedDate() {
    TTypedDate d;
    if (!TypedDateWorks(&d)) {
        MarkTypedDate(false);
        return false;
    }
    showingDate_ = true;
    (d.lunar ? RdoNong : RdoGong)->setChecked(true);
    ChkRun->setChecked(d.leap);
    UpYear->SetPosition(d.year - 1900);
    EdtYear->setText(QString::number(d.year));
    CboM->setCurrentIndex(d.month - 1);
    FitDayList();
    CboD->setCurrentIndex(d.day - 1);
    showingDate_ = false;
    ShowDateText();
    return true;
}

void TCastPanel::ShowDateText() {
    if (showingDate_ || !EdtDate || CboD->count() == 0) return;
    const TDateTime m = Moment();
    const QString date = RdoNong->isChecked() ? tr("农历%1年%2%3月%4日")
                                                    .arg(m.year)
                                                    .arg(ChkRun->isChecked() ? tr("闰") : QString())
                                                    .arg(m.month)
                                                    .arg(m.day)
                                              : QStringLiteral("%1-%2-%3")
                                                    .arg(m.year, 4, 10, QChar('0'))
                                                    .arg(m.month, 2, 10, QChar('0'))
                                                    .arg(m.day, 2, 10, QChar('0'));
    EdtDate->setText(date);
    MarkTypedDate(true);
}

void TCastPanel::RetranslateLists() {
    // Each item keeps its place, so that a change of script keeps what is chosen.
    auto set = [](QComboBox* box, int i, const QString& text) {
        if (i < box->count()) box->setItemText(i, text);
    };
    for (int m = 1; m <= 12; ++m) set(CboM, m - 1, tr("%1月").arg(m));
    for (int d = 1; d <= 31; ++d) set(CboD, d - 1, tr("%1日").arg(d));
    for (int h = 0; h < 24; ++h) set(CboH, h, tr("%1时").arg(h) + CoreText(BranchName(BranchOfHour(h))));
    for (int m = 0; m < 60; ++m) set(CboMinute, m, tr("%1分").arg(m));
    const QString nobles[3] = {tr("按卯酉时分"), tr("起白天贵神"), tr("起夜晚贵神")};
    for (int i = 0; i < 3; ++i) set(CboGuiShen, i, nobles[i]);
    for (int i = 0; i < 12; ++i) {
        const int b = (i + 1) % 12;
        set(CboDiFen, i, CoreText(BranchName(b)) + QStringLiteral("、") + CoreText(AnimalName(b)));
    }
    set(CboSelJiang, 0, tr("月将"));
    for (int i = 0; i < 12; ++i) set(CboSelJiang, i + 1, tr("%1将").arg(CoreText(BranchName((i + 1) % 12))));
}

// ---------------------------------------------------------------- moment

void TCastPanel::UpYearClick() { EdtYear->setText(QString::number(UpYear->Position() + 1900)); }

void TCastPanel::SetPanelMoment(int year, int month, int day, int hour, int minute) {
    // The calendar and the month first: they decide the days listed.
    RdoGong->setChecked(true);
    ChkRun->setChecked(false);
    EdtYear->setText(QString::number(year));
    UpYear->SetPosition(year - 1900);
    CboM->setCurrentIndex(month - 1);
    FitDayList();
    CboD->setCurrentIndex(day - 1);
    CboH->setCurrentIndex(hour);
    CboMinute->setCurrentIndex(minute);
}

void TCastPanel::SbtoNowClick() {
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    RdoGong->setChecked(true);
    ChkRun->setChecked(false);
    UpYear->SetPosition(d.year() > 2200 ? 300 : d.year() - 1900);
    EdtYear->setText(QString::number(UpYear->Position() + 1900));
    CboM->setCurrentIndex(d.month() - 1);
    FitDayList();
    CboD->setCurrentIndex(d.day() - 1);
    CboH->setCurrentIndex(t.hour());
    CboMinute->setCurrentIndex(t.minute());
}

void TCastPanel::CastCalendarMoment(const QString& yearText, int monthItem, int dayItem, int hour,
                                    int minute) {
    // The calendar first: it decides the days listed.
    RdoGong->setChecked(true);
    ChkRun->setChecked(false);
    EdtYear->setText(yearText);
    // The spinner follows the year even when the cast refuses it, so that
    // its next step goes on from the year shown (as near as it can).
    bool ok = false;
    const int year = yearText.trimmed().toInt(&ok);
    if (ok) UpYear->SetPosition(year - 1900);
    CboM->setCurrentIndex(monthItem);
    FitDayList();
    CboD->setCurrentIndex(dayItem);
    CboH->setCurrentIndex(hour);
    CboMinute->setCurrentIndex(minute);
    RdoGong->setChecked(true);
    RdoNong->setChecked(false);
    ChkRun->setChecked(false);
    BtnPaiClick();
}

TDateTime TCastPanel::Moment() const {
    bool ok = false;
    int year = EdtYear->text().trimmed().toInt(&ok);
    if (!ok) year = 0;
    if (year <= 0) --year;
    return TDateTime{int16_t(year), int16_t(CboM->currentIndex() + 1), int16_t(CboD->currentIndex() + 1),
                     int16_t(CboH->currentIndex()), int16_t(CboMinute->currentIndex())};
}

}  // namespace qd
