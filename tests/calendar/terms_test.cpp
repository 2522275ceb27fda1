// SPDX-License-Identifier: GPL-3.0-or-later
// Solar terms to the second: every instant of 1900-2200 against the
// astrometric oracle of tests/fixtures/term_instants.txt (ERFA, see the
// fixture README), the printed minutes, and the year and month pillars
// turning together at every 立春.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "calendar/ephemeris.h"
#include "calendar/yidate.h"

namespace qd {
namespace {

// Oracle instants (TT Julian days) by (year, term index).
std::map<std::pair<int, int>, double> OracleInstants() {
    std::map<std::pair<int, int>, double> oracle;
    std::ifstream in(std::string(QD_FIXTURES) + "/term_instants.txt");
    EXPECT_TRUE(in);
    int year, k;
    double jd;
    while (in >> year >> k >> jd) oracle[{year, k}] = jd;
    return oracle;
}

std::string TermName(int year, int index) { return std::to_string(year) + " " + kSolarTermNames[index]; }

// The calendar's terms of 1900-2200 by year, solved once for the tests here
// (7224 solutions take a third of a second).
const std::map<int, std::vector<TSolarTermEntry>>& OurTerms() {
    static const std::map<int, std::vector<TSolarTermEntry>> terms = [] {
        std::map<int, std::vector<TSolarTermEntry>> byYear;
        MYiDateEx cal;
        for (int year = 1900; year <= 2200; ++year) byYear[year] = cal.SolarTermsOfYear(year);
        return byYear;
    }();
    return terms;
}

TEST(TermInstants, EveryTerm1900To2200WithinOneSecondOfTheOracle) {
    const auto oracle = OracleInstants();
    ASSERT_EQ(oracle.size(), 7224u);
    double sum = 0, sumSquares = 0, worst = 0;
    std::string worstTerm;
    int n = 0;
    for (const auto& [year, terms] : OurTerms()) {
        ASSERT_EQ(terms.size(), 24u) << year;
        for (const TSolarTermEntry& e : terms) {
            const double error = (e.ttJd - oracle.at({year, e.index})) * 86400;
            EXPECT_LE(std::fabs(error), 1.0) << TermName(year, e.index);
            // The civil instant is the TT one less Delta T, 8 hours east.
            EXPECT_NEAR(e.jd, e.ttJd + 1.0 / 3 - eph::DeltaTDays(e.ttJd - kJ2000), 1e-9);
            sum += error;
            sumSquares += error * error;
            if (std::fabs(error) > worst) {
                worst = std::fabs(error);
                worstTerm = TermName(year, e.index);
            }
            ++n;
        }
    }
    const double rms = std::sqrt(sumSquares / n);
    // 0.15 s rms today (VSOP87 against DE405); a lost term or a wrong
    // constant shows here long before any instant passes a second.
    EXPECT_LE(rms, 0.25);
    std::printf("  %d terms: mean %+.3f s, rms %.3f s, worst %.3f s (%s)\n", n, sum / n, rms, worst,
                worstTerm.c_str());
}

// Where the oracle's instant lies within our error of a half minute, the two
// round to different minutes: with 0.15 s rms, 12 of the 3612 中气 fall that
// close, and no ephemeris short of the oracle's own can decide them. Each is
// printed with the oracle's seconds and ours (UTC+8, the calendar's Delta T).
const std::set<std::string> kZhongQiOnTheHalfMinute = {
    "1952 夏至", "1954 谷雨", "1972 大暑", "2011 夏至", "2046 秋分", "2077 处暑",
    "2080 冬至", "2092 大暑", "2105 霜降", "2120 秋分", "2126 谷雨", "2199 冬至",
};

// Seconds of jd after the start of its minute.
double SecondsInMinute(double jd) { return std::fmod(jd * 86400 + 43200, 60); }

TEST(TermInstants, PrintedMinuteOfEveryZhongQiIsTheOraclesRoundedMinute) {
    const auto oracle = OracleInstants();
    std::set<std::string> differing;
    for (const auto& [year, terms] : OurTerms()) {
        for (const TSolarTermEntry& e : terms) {
            if (e.index % 2 == 0) continue;  // the 节
            const double tt = oracle.at({year, e.index});
            const double civil = tt + 1.0 / 3 - eph::DeltaTDays(tt - kJ2000);
            if (NearestMinute(civil) == e.when) continue;
            differing.insert(TermName(year, e.index));
            // Only an instant on the half minute may round the other way.
            EXPECT_NEAR(SecondsInMinute(civil), 30, 0.6) << TermName(year, e.index);
            const TMoment o = MomentOfJulianDay(civil);
            std::printf("  on the half minute: %s %02d:%02d, oracle %.2f s, ours %.2f s\n",
                        TermName(year, e.index).c_str(), o.hour, o.minute, SecondsInMinute(civil),
                        SecondsInMinute(e.jd));
        }
    }
    EXPECT_EQ(differing, kZhongQiOnTheHalfMinute);
}

// A moment belongs to the new year and to the 寅 month from the printed
// minute of 立春 on, to the old year and its 丑 month before it; a year is
// never paired with a month of another year. Every minute within an hour
// of each 立春 of 1900-2200.
TEST(TermInstants, YearAndMonthPillarsTurnTogetherAtEveryLichun) {
    MYiDateEx cal;
    for (int year = 1900; year <= 2200; ++year) {
        const TDateTime lichun = cal.SolarTermInstant(year, 2, MonthTerm::Jie);
        const double start = cal.JulianDayOfRecord(lichun);
        const int16_t oldYear = static_cast<int16_t>((year + 6896) % 60);
        const int16_t newYear = static_cast<int16_t>((oldYear + 1) % 60);
        const TPillars after = cal.Pillars(lichun);
        ASSERT_EQ(after.year, newYear) << year;
        ASSERT_EQ(after.month % 12, 3) << year;                                  // 寅
        const int16_t oldMonth = static_cast<int16_t>((after.month + 59) % 60);  // the 丑 before it
        for (int m = -60; m <= 60; ++m) {
            const TDateTime r = cal.RecordOfJulianDay(start + m / 1440.0);
            const TPillars p = cal.Pillars(r);
            if (m < 0) {
                EXPECT_EQ(p.year, oldYear) << year << " " << m;
                EXPECT_EQ(p.month, oldMonth) << year << " " << m;
            } else {
                EXPECT_EQ(p.year, newYear) << year << " " << m;
                EXPECT_EQ(p.month, after.month) << year << " " << m;
            }
        }
    }
}

TEST(TermInstants, ACalendarKeepsTheInstantsItSolved) {
    // More years than the cache holds, asked round and round: every answer
    // is what a fresh calendar solves.
    MYiDateEx kept;
    for (int pass = 0; pass < 2; ++pass)
        for (int year : {1901, 1950, 2004, 2025, 2150, 2200})
            for (int a : {-105, -45, 0, 165, 285}) {
                MYiDateEx fresh;
                ASSERT_EQ(kept.SolarTermJulianDay(year, a), fresh.SolarTermJulianDay(year, a))
                    << year << " " << a;
            }
}

}  // namespace
}  // namespace qd
