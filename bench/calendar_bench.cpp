// SPDX-License-Identifier: GPL-3.0-or-later
// The lunar calendar: one conversion, a month of the calendar window, and
// the same with a fresh layout for every day (the cost without the kept
// layout); the solar terms of a year, solved afresh and kept, and a month of
// the window after a change of year (its terms, 31 days, the pillars).
#include <benchmark/benchmark.h>

#include "calendar/yidate.h"

namespace {

using qd::MYiDateEx;
using qd::TDateTime;

void BM_LunarOfSolarOneDay(benchmark::State& state) {
    MYiDateEx cal;
    TDateTime r{2024, 6, 15, 12, 0}, l;
    int day = 0;
    for (auto _ : state) {
        // Alternate years so the kept layout cannot answer.
        r.year = static_cast<int16_t>(1950 + (day++ % 100));
        int length;
        benchmark::DoNotOptimize(cal.LunarOfSolar(r, l, length));
    }
}
BENCHMARK(BM_LunarOfSolarOneDay);

void BM_CalendarWindowMonth(benchmark::State& state) {
    int month = 0;
    for (auto _ : state) {
        MYiDateEx cal;  // the window's conversions start cold
        TDateTime r{static_cast<int16_t>(1900 + month / 12 % 300), static_cast<int16_t>(month % 12 + 1), 1,
                    12, 0};
        ++month;
        for (int i = 0; i < 31; ++i) {
            TDateTime l;
            int length;
            benchmark::DoNotOptimize(cal.LunarOfSolar(r, l, length));
            cal.NextDay(r);
        }
    }
}
BENCHMARK(BM_CalendarWindowMonth)->Unit(benchmark::kMillisecond);

void BM_CalendarWindowMonthNoKeptLayout(benchmark::State& state) {
    int month = 0;
    for (auto _ : state) {
        TDateTime r{static_cast<int16_t>(1900 + month / 12 % 300), static_cast<int16_t>(month % 12 + 1), 1,
                    12, 0};
        ++month;
        for (int i = 0; i < 31; ++i) {
            MYiDateEx cal;
            TDateTime l;
            int length;
            benchmark::DoNotOptimize(cal.LunarOfSolar(r, l, length));
            cal.NextDay(r);
        }
    }
}
BENCHMARK(BM_CalendarWindowMonthNoKeptLayout)->Unit(benchmark::kMillisecond);

// A year's 24 terms from a calendar that has solved none of them: 25 to 27
// solutions of the solar longitude to the second.
void BM_SolarTermsOfYearSolved(benchmark::State& state) {
    int year = 0;
    for (auto _ : state) {
        MYiDateEx cal;
        benchmark::DoNotOptimize(cal.SolarTermsOfYear(1900 + year++ % 300));
    }
}
BENCHMARK(BM_SolarTermsOfYearSolved)->Unit(benchmark::kMicrosecond);

// The same year asked again: the calendar keeps the instants it solved.
void BM_SolarTermsOfYearKept(benchmark::State& state) {
    MYiDateEx cal;
    for (auto _ : state) benchmark::DoNotOptimize(cal.SolarTermsOfYear(2024));
}
BENCHMARK(BM_SolarTermsOfYearKept)->Unit(benchmark::kMicrosecond);

// What the window computes when the shown year changes, from a cold
// calendar: the year's terms, the lunar date of every day of the month, and
// the pillars and 立春 of the selected day.
void BM_CalendarWindowMonthNewYear(benchmark::State& state) {
    int month = 0;
    for (auto _ : state) {
        MYiDateEx cal;
        const int16_t year = static_cast<int16_t>(1900 + month / 12 % 300);
        TDateTime r{year, static_cast<int16_t>(month % 12 + 1), 1, 12, 0};
        ++month;
        benchmark::DoNotOptimize(cal.SolarTermsOfYear(year));
        for (int i = 0; i < 31; ++i) {
            TDateTime l;
            int length;
            benchmark::DoNotOptimize(cal.LunarOfSolar(r, l, length));
            cal.NextDay(r);
        }
        benchmark::DoNotOptimize(cal.Pillars(r));
        benchmark::DoNotOptimize(cal.SolarTermInstant(year, 2, qd::MonthTerm::Jie));
    }
}
BENCHMARK(BM_CalendarWindowMonthNewYear)->Unit(benchmark::kMillisecond);

}  // namespace
