// SPDX-License-Identifier: GPL-3.0-or-later
// Solar terms, pillars and solar time of MYiDateEx.
#include <cmath>

#include "calendar/ephemeris.h"
#include "calendar/yidate.h"

namespace qd {

namespace {
int Mod(int a, int n) { return ((a % n) + n) % n; }

// TT Julian day at which the apparent solar longitude is a degrees past the
// March equinox of `year`. One extra turn: the angle counts from the March
// equinox of 1999, so the January and February terms of a year land in it.
double SolveTermTt(int year, double a) {
    return 36525 * eph::SunLongitudeTime(2 * eph::kPi * ((year - 2000) + a / 360 + 1)) + kJ2000;
}

// Branch number (1 子 ... 0 亥) of the solar month opened by the 节 at angle
// a: 285° (小寒) gives 丑, 315° (立春) 寅.
int BranchOfJieAngle(int a) {
    while (a < 0) a += 360;
    return Mod((a + 75) % 360 / 30 + 2, 12);
}
}  // namespace

double MYiDateEx::TermTt(int year, int a) const {
    const int slot = (a - kFirstCachedAngle) / 15;
    if ((a - kFirstCachedAngle) % 15 != 0 || slot < 0 || slot >= kCachedAngles) return SolveTermTt(year, a);
    TermYear* entry = nullptr;
    for (TermYear& t : termYears_)
        if (t.used && t.year == year) entry = &t;
    if (!entry) {
        entry = &termYears_[nextTermYear_];
        nextTermYear_ = (nextTermYear_ + 1) % static_cast<int>(termYears_.size());
        *entry = TermYear{year, true, {}};
    }
    double& tt = entry->tt[slot];
    if (tt == 0) tt = SolveTermTt(year, a);
    return tt;
}

double MYiDateEx::SolarTermTtJulianDay(int year, double a) const {
    const int whole = static_cast<int>(a);
    return whole == a ? TermTt(year, whole) : SolveTermTt(year, a);
}

double MYiDateEx::SolarTermJulianDay(int year, double a) const {
    const double tt = SolarTermTtJulianDay(year, a);
    return tt + 1.0 / 3 - eph::DeltaTDays(tt - kJ2000);
}

double MYiDateEx::TermStart(int year, int a) const { return NearestMinuteStart(SolarTermJulianDay(year, a)); }

TDateTime MYiDateEx::SolarTermInstant(int year, int month, MonthTerm term) const {
    const int k = 2 * month - 2 + (term == MonthTerm::Jie ? 0 : 1);
    return NearestMinute(SolarTermJulianDay(year, 15.0 * k - 75));
}

int MYiDateEx::SolarMonthAngle(const TDateTime& r, TSolarMonth* out) const {
    const double j = qd::JulianDayOfRecord(r);
    int a = 30 * r.month - 105;
    // A record stands at second 1 of its minute and a term counts from the
    // start of its printed minute: j >= start exactly when the record's
    // minute is the printed one or later.
    for (;;) {
        if (j < TermStart(r.year, a)) {
            a -= 30;
        } else if (j >= TermStart(r.year, a + 30)) {
            a += 30;
        } else {
            break;
        }
    }
    if (out) {
        out->jieJd = SolarTermJulianDay(r.year, a);
        out->zhongQiJd = SolarTermJulianDay(r.year, a + 15);
        out->nextJieJd = SolarTermJulianDay(r.year, a + 30);
        out->jie = NearestMinute(out->jieJd);
        out->zhongQi = NearestMinute(out->zhongQiJd);
        out->nextJie = NearestMinute(out->nextJieJd);
    }
    return a;
}

int MYiDateEx::SolarMonthOf(const TDateTime& r, TSolarMonth* out) const {
    return BranchOfJieAngle(SolarMonthAngle(r, out));
}

std::vector<TSolarTermEntry> MYiDateEx::SolarTermsOfYear(int year) const {
    std::vector<TSolarTermEntry> list;
    auto entry = [this, year](int a) {
        TSolarTermEntry e;
        e.ttJd = SolarTermTtJulianDay(year, a);
        e.jd = SolarTermJulianDay(year, a);
        e.when = NearestMinute(e.jd);
        int k = (a + 36000) % 360 - 285;
        if (k < 0) k += 360;
        e.index = static_cast<int16_t>((k / 15) % 24);
        return e;
    };
    int a = -60;
    TDateTime r;
    do {
        a -= 15;
        r = entry(a).when;
    } while (r.year == year && r.year > -4714);
    for (;;) {
        a += 15;
        const TSolarTermEntry e = entry(a);
        if (e.when.year != year || e.when.year > 9999) break;
        list.push_back(e);
    }
    return list;
}

double MYiDateEx::EquationOfTimeSeconds(const TDateTime& r) const {
    double x = JulianDay(r.year, r.month, r.day + (r.hour + r.minute / 60.0) / 24) - kJ2000 - 1.0 / 3;
    x += eph::DeltaTDays(x);
    return 86400 * eph::EquationOfTime(x / 36525);
}

double MYiDateEx::ApplySolarTime(float longitude, TDateTime& r, SolarTimeKind kind) const {
    const double j = qd::JulianDayOfRecord(r);
    const double e = kind == SolarTimeKind::TrueSolarTime ? std::trunc(EquationOfTimeSeconds(r)) : 0;
    // The clock keeps the time of the 120° meridian: 4 minutes a degree.
    // The longitude stays a 32-bit float, as the request record stores it.
    const double c = std::floor((120 - static_cast<double>(longitude)) * 4 * 60);
    r = qd::RecordOfJulianDay(j + (e - c) / 86400);
    return e;
}

TPillars MYiDateEx::Pillars(const TDateTime& r) const {
    TPillars p;

    // Year and month from one comparison, so they turn at the same minute:
    // the year changes at 立春 (a = -45 in r's year; before it r lies in the
    // 子 or 丑 month of the year before).
    const int a = SolarMonthAngle(r, nullptr);
    p.year = static_cast<int16_t>(Mod(r.year + 6896 + (a >= -45 ? 1 : 0), 60));
    const int b = BranchOfJieAngle(a);
    const int d = b > 2 ? b - 3 : b + 9;  // 寅 month 0 ... 丑 month 11
    int s = p.year % 10;
    if (s == 0) s = 10;
    const int f = (2 * (s <= 5 ? s : s - 5) + 1) % 10;
    p.month = qd::CycleFromStemBranch(static_cast<int16_t>((f + d) % 10), static_cast<int16_t>((d + 3) % 12));
    p.month = static_cast<int16_t>(p.month % 60);

    // The day changes at 23:00, the start of the 子 hour.
    int day = qd::DayCycle(r);
    if (r.hour == 23) day = (day + 1) % 60;
    p.day = static_cast<int16_t>(day);

    int h = r.hour;
    if (h % 2 == 1) h = (h + 1) % 24;
    int t = day % 10;
    if (t == 0) t = 5;
    const int stem = (h / 2 + 2 * t - 1) % 10;
    const int branch = (h / 2 + 1) % 12;
    p.hour = static_cast<int16_t>(
        qd::CycleFromStemBranch(static_cast<int16_t>(stem), static_cast<int16_t>(branch)) % 60);
    return p;
}

}  // namespace qd
