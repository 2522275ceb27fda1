// SPDX-License-Identifier: GPL-3.0-or-later
// Delta T = TT - UT1, read by DeltaT in ephemeris.cpp: a reconstruction
// before 1900, measured values 1900-2026, and the extrapolation after them.
#include "calendar/ephemeris_tables.h"

namespace qd::eph {

// Before 1900, in seconds. Rows (start year, a0, a1, a2, a3):
// Delta T = a0 + a1 t1 + a2 t1^2 + a3 t1^3 with t1 = 10 * (y - start) /
// (next start - start), so a0 is the value at the start year; the last
// entry is the year where the measured values take over.
//
// Sources: the knots follow the historical Delta T of Morrison & Stephenson
// (2004, J. Hist. Astron. 35, 327) within 5 s from -400 to 1600 (11 s at
// -500), and the values of the Astronomical Almanac within 1.5 s from 1650
// to 1900. The row of 1600 is the 1600-1700 polynomial of Espenak & Meeus
// (2006, NASA/TP-2006-214141), 120 - 0.9808 t - 0.01532 t^2 + t^3/7129 with
// t = y - 1600, rewritten in t1.
// clang-format off
const double kDeltaTHistoric[kDeltaTHistoricSize] = {
    -4000, 108371.7, -13036.80, 392.000, 0.0000,
    -500,  17201.0,  -627.82,   16.170,  -0.3413,
    -150,  12200.6,  -346.41,   5.403,   -0.1593,
    150,   9113.8,   -328.13,   -1.647,  0.0377,
    500,   5707.5,   -391.41,   0.915,   0.3145,
    900,   2203.4,   -283.45,   13.034,  -0.1778,
    1300,  490.1,    -57.35,    2.085,   -0.0072,
    1600,  120.0,    -9.81,     -1.532,  0.1403,
    1700,  10.2,     -0.91,     0.510,   -0.0370,
    1800,  13.4,     -0.72,     0.202,   -0.0193,
    1830,  7.8,      -1.81,     0.416,   -0.0247,
    1860,  8.3,      -0.13,     -0.406,  0.0292,
    1880,  -5.4,     0.32,      -0.183,  0.0173,
    1900,
};
// clang-format on

// Delta T at the start of each year from kDeltaTFirstYear, in 0.01 s.
//
// Sources: 1900-2018, The Astronomical Almanac for the Year 2020, Table
// "Delta T" (pp. K8-K9): the values before 1955 come from lunar occultations
// and assume the tidal acceleration of the Moon ndot = -26"/cy^2; from 1955
// on, atomic time. 2019-2026, the measured Delta T on January 1 published by
// the U.S. Naval Observatory for the IERS Rapid Service/Prediction Centre
// (deltat.data: 69.2202, 69.3612, 69.3594, 69.2945, 69.2039, 69.1752,
// 69.1377, 69.1099 s), rounded like the rest. The two agree where they
// overlap (2015-2018) to 0.01 s.
// clang-format off
const int16_t kDeltaTMeasured[kDeltaTMeasuredSize] = {
    // 1900-1939
    -272, -154,   -2,  124,  264,  386,  537,  614,  775,  913,
    1046, 1153, 1336, 1465, 1601, 1720, 1824, 1906, 2025, 2095,
    2116, 2225, 2241, 2303, 2349, 2362, 2386, 2449, 2434, 2408,
    2402, 2400, 2387, 2395, 2386, 2393, 2373, 2392, 2396, 2402,
    // 1940-1979
    2433, 2483, 2530, 2570, 2624, 2677, 2728, 2778, 2825, 2871,
    2915, 2957, 2997, 3036, 3072, 3107, 3135, 3168, 3218, 3268,
    3315, 3359, 3400, 3447, 3503, 3573, 3654, 3743, 3829, 3920,
    4018, 4117, 4223, 4337, 4449, 4548, 4646, 4752, 4853, 4959,
    // 1980-2019
    5054, 5138, 5217, 5296, 5379, 5434, 5487, 5532, 5582, 5630,
    5686, 5757, 5831, 5912, 5998, 6078, 6163, 6230, 6297, 6347,
    6383, 6409, 6430, 6447, 6457, 6469, 6485, 6515, 6546, 6578,
    6607, 6632, 6660, 6691, 6728, 6764, 6810, 6859, 6897, 6922,
    // 2020-2026
    6936, 6936, 6929, 6920, 6918, 6914, 6911,
};
// clang-format on

// After the measured values: Espenak & Meeus (2006, Five Millennium Canon
// of Solar Eclipses, NASA/TP-2006-214141, section 2.6), in seconds,
//   2005-2050  62.92 + 0.32217 t + 0.005589 t^2,      t = y - 2000
//   2050-2150  -20 + 32 u^2 - 0.5628 (2150 - y),      u = (y - 1820) / 100
//   from 2150  -20 + 32 u^2
// Rows (first year, c0, c1, c2, origin, cu):
// Delta T = c0 + c1 t + c2 t^2 + cu u^2 with t = y - origin.
// The extrapolation joins the last measured value by a difference that
// fades linearly to nothing by kDeltaTJoinEnd (DeltaT in ephemeris.cpp).
// clang-format off
const TDeltaTPiece kDeltaTFuture[kDeltaTFutureSize] = {
    {2005, 62.92,  0.32217, 0.005589, 2000, 0},
    {2050, -20.0,  0.5628,  0,        2150, 32},
    {2150, -20.0,  0,       0,        2150, 32},
};
// clang-format on

}  // namespace qd::eph
