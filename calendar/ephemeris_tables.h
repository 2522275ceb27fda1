// SPDX-License-Identifier: GPL-3.0-or-later
// Coefficient tables behind the ephemeris (ephemeris.cpp).
//
// Holds:    the VSOP87D and ELP/MPP02 series, the IAU 2000B nutation terms and
//   the Delta T table.
// Source:   the series are generated, packed, into ephemeris_tables.cpp by
//   tools/ephemeris/gen_ephemeris.js from the data files of the npm package
//   astronomia 4.3.0 (MIT licence; see data/NOTICE); Delta T
//   (deltat_table.cpp) and nutation (nutation_table.cpp) are published tables
//   written in by hand, each file naming its source.
#pragma once

#include <cstdint>

namespace qd::eph {

// Earth, truncated VSOP87D (Bretagnon & Francou 1988, Astron. Astrophys.
// 202, 309): heliocentric longitude L and latitude B (radians) and radius R
// (AU), mean ecliptic and equinox of date. [0] amplitude scale 1e10; [1..19]
// start offsets of the power series t^0..t^5 of L ([1..7]), B ([7..13]) and
// R ([13..19]), each list sharing its last entry with the next; then
// (A, phi, omega) triples for A*cos(phi + omega*tau): A in units of 1e-10 rad
// or AU, phi in radians, omega in radians per Julian millennium, tau in
// Julian millennia (TT) from J2000. Terms in the published order, largest
// first.
inline constexpr int kEarthSeriesSize = 4778;

// Moon, truncated ELP/MPP02 in its fit to DE405 (Chapront & Francou 2003,
// Astron. Astrophys. 404, 735): coordinates geocentric longitude, latitude
// (arcseconds; the longitude without the mean longitude W1 and precession,
// which MoonSeries adds) and distance (km), each with powers T^0..T^3, the
// twelve series one after another. Terms (A, phi, omega, c2, c3, c4) for
// A*cos(phi + omega*T + c2*T^2/1e4 + c3*T^3/1e8 + c4*T^4/1e8), phi in
// radians, T in Julian centuries (TT) from J2000, by decreasing amplitude.
inline constexpr int kMoonSeriesSize = 7050;

// Both series as evaluated, unpacked from kSeriesPacked.
struct TSeriesTables {
    double earth[kEarthSeriesSize];
    double moon[kMoonSeriesSize];
    // Start (in doubles of moon) and length of each [coordinate][power].
    int moonStart[3][4];
    int moonLength[3][4];
    // False when the packed bytes did not unpack to the sizes above.
    bool intact;
};

// The series, unpacked on the first call (ephemeris_decode.cpp); any thread.
const TSeriesTables& SeriesTables();

// Unpacks `size` bytes packed as kSeriesPacked into `out`; false when they
// end early, run over or name what is not there (out is then partly
// filled).
bool UnpackSeries(const unsigned char* bytes, int size, TSeriesTables& out);

// The series packed losslessly by the generator (its header says how).
extern const unsigned char kSeriesPacked[];
extern const int kSeriesPackedSize;

// Delta T before the measured values, in seconds: rows (start year, a0, a1,
// a2, a3) of cubics in t1 = 10 (y - start) / (next start - start), then the
// year the measured values begin. Sources in deltat_table.cpp.
inline constexpr int kDeltaTHistoricSize = 66;
extern const double kDeltaTHistoric[kDeltaTHistoricSize];

// Measured Delta T at the start of each year from kDeltaTFirstYear, in units
// of 0.01 s.
inline constexpr int kDeltaTFirstYear = 1900;
inline constexpr int kDeltaTMeasuredSize = 127;  // 1900 .. 2026
inline constexpr int kDeltaTLastYear = kDeltaTFirstYear + kDeltaTMeasuredSize - 1;
extern const int16_t kDeltaTMeasured[kDeltaTMeasuredSize];

// Extrapolation after the measured values, a piece from each first year on:
// c0 + c1 t + c2 t^2 + cu u^2 seconds, t = y - origin, u = (y - 1820) / 100.
struct TDeltaTPiece {
    double firstYear, c0, c1, c2, origin, cu;
};
inline constexpr int kDeltaTFutureSize = 3;
extern const TDeltaTPiece kDeltaTFuture[kDeltaTFutureSize];
// The year by which the extrapolation has fully joined its model.
inline constexpr double kDeltaTJoinEnd = 2050;

// Nutation IAU 2000B: 77 luni-solar terms. Multipliers of the Delaunay
// arguments l, l', F, D, Omega; longitude (sin, t*sin, cos) and obliquity
// (cos, t*cos, sin) coefficients in 0.1 microarcseconds. Source in
// nutation_table.cpp.
struct TNutationTerm {
    int8_t arg[5];
    int32_t psiSin, psiSinT, psiCos, epsCos, epsCosT, epsSin;
};
inline constexpr int kNutationTerms = 77;
extern const TNutationTerm kNutation2000B[kNutationTerms];

}  // namespace qd::eph
