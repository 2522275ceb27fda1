// SPDX-License-Identifier: GPL-3.0-or-later
// Sun and Moon ephemeris.
//
// Computes: the apparent geocentric longitude of the Sun and the Moon, with
//   nutation, aberration and Delta T, and the solvers that find the instants
//   of solar terms and new moons.
// Given:    T in Julian centuries of dynamical time (TT) since J2000, or a
//   Julian day; target angles in radians.
// Returned: angles in radians; instants as Julian days (TT, or UT+8 where
//   the name says so). Stateless.
// References: VSOP87D (Bretagnon & Francou 1988), ELP/MPP02 (Chapront &
//   Francou 2003), nutation IAU 2000B (McCarthy & Luzum 2003), Delta T after
//   Morrison & Stephenson (2004) and Espenak & Meeus (2006), Meeus,
//   Astronomical Algorithms (1998); full list in ephemeris.cpp.
#pragma once

#include <numbers>

namespace qd::eph {

constexpr double kPi = std::numbers::pi;
constexpr double kPi2 = 2 * kPi;
constexpr double kRad = 648000.0 / kPi;  // arcseconds per radian
constexpr double kZone = 8.0 / 24.0;     // civil time is UTC+8

double DeltaT(double year);   // seconds
double DeltaTDays(double d);  // days, d = days since J2000
// Where DeltaT(year) comes from, for `qdl deltat`.
enum class DeltaTSource { Reconstructed, Measured, Extrapolated };
DeltaTSource DeltaTSourceOf(double year);

// coord 0 L, 1 B (radians), 2 R (AU); n terms of the main series, n < 0 all.
double EarthSeries(int coord, double T, int n);
// Terms of power series `power` (0..5) of coord that EarthSeries sums for n.
int EarthSeriesTermCount(int coord, int power, int n);
// coord 0 longitude, 1 latitude (radians), 2 distance (km).
double MoonSeries(int coord, double T, int n);

double NutationLongitude(double T);
double MeanObliquity(double T);
double SunAberration(double T);
double MoonAberration();
// Light time from the Sun to the Earth at T, in Julian centuries.
double SunLightTime(double T);
double ApparentSunLongitude(double T, int n);
double MoonSunElongation(double T, int nMoon, int nSun);
double EarthSpeed(double T);
double MoonSpeed(double T);

// T at which the apparent solar longitude, or the elongation, equals W
// (W counts whole turns from the epoch).
double SunLongitudeTime(double W);
double ElongationTime(double W);
double SunLongitudeTimeFast(double W);
double ElongationTimeFast(double W);

// Calendar instants in days since J2000, civil time UTC+8, not rounded.
double SolarTermLow(double W);
double NewMoonLow(double W);
double SolarTermHigh(double W);
double NewMoonHigh(double W);

// Apparent minus mean solar time, in days.
double EquationOfTime(double T);

double NormAngle(double x);        // [0, 2pi)
double NormAngleSigned(double x);  // (-pi, pi]
void EclipticToEquatorial(double lon, double lat, double eps, double& ra, double& dec);

}  // namespace qd::eph
