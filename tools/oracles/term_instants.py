#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes tests/fixtures/term_instants.txt: every solar term of 1900..2200,

    YYYY K JD

civil year, term index (0 小寒 ... 23 冬至) and the instant in TT as a Julian
day with 9 decimals (86 microseconds), solved to 1e-12 rad of longitude.

The oracle is an astrometric computation with ERFA (Debian's python3-erfa),
the IAU's reference library, used only here as a test oracle:
  - the Earth's heliocentric and barycentric position and velocity from
    eraEpv00 (a fit to JPL DE405, 1900-2100; used to 2200 as is);
  - the Sun seen from the Earth a light time earlier (the Sun's own motion
    about the barycentre during it), then annual aberration with the
    Earth's barycentric velocity, relativistic (eraAb);
  - to the mean ecliptic and equinox of date, IAU 2006 precession with the
    frame bias (eraEqec06), plus the nutation in longitude IAU 2006/2000A
    (eraNut06a): the apparent longitude, true equinox of date.
Term K lies at apparent longitude 285 + 15 K degrees (mod 360).

    python3 tools/oracles/term_instants.py [OUTPUT]
"""
import os
import sys

import erfa
import numpy as np

C_AU_PER_DAY = erfa.DAYSEC * erfa.CMPS / erfa.DAU
TROPICAL_YEAR = 365.2422


def apparent_longitude(tt):
    """Apparent geocentric ecliptic longitude of the Sun (radians), TT JDs."""
    d1 = np.full_like(tt, erfa.DJ00)
    d2 = tt - erfa.DJ00
    pvh, pvb = erfa.epv00(d1, d2)
    earth = pvh['p']
    sun_velocity = pvb['v'] - pvh['v']
    p = -earth
    for _ in range(2):  # light time, converged to far below a microsecond
        tau = np.linalg.norm(p, axis=-1) / C_AU_PER_DAY
        p = -earth - tau[:, None] * sun_velocity
    u = p / np.linalg.norm(p, axis=-1)[:, None]
    v = pvb['v'] / C_AU_PER_DAY
    bm1 = np.sqrt(1 - np.sum(v * v, axis=-1))
    ra, dec = erfa.c2s(erfa.ab(u, v, np.linalg.norm(earth, axis=-1), bm1))
    lon, _ = erfa.eqec06(d1, d2, ra, dec)
    dpsi, _ = erfa.nut06a(d1, d2)
    return lon + dpsi


def offset(tt, target):
    return np.remainder(apparent_longitude(tt) - target + np.pi, 2 * np.pi) - np.pi


def solve(years, ks):
    target = np.radians((285 + 15 * ks) % 360)
    # 小寒 of 1900 was on January 6; step by the mean term length.
    tt = 2415025.25 + (years - 1900) * TROPICAL_YEAR + ks * TROPICAL_YEAR / 24
    h = 1e-3
    for _ in range(12):  # secant steps; the last ones move nothing
        f = offset(tt, target)
        g = offset(tt + h, target)
        tt = tt - f * h / (g - f)
        h = 1e-5
    return tt, offset(tt, target)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tests', 'fixtures', 'term_instants.txt')
    years = np.repeat(np.arange(1900, 2201), 24).astype(float)
    ks = np.tile(np.arange(24), 301).astype(float)
    with np.errstate(all='ignore'), erfa_quiet():
        tt, residual = solve(years, ks)
    worst = float(np.max(np.abs(residual)))
    if worst > 1e-11:
        sys.exit(f'term_instants: not converged, {worst} rad left')
    order = np.diff(tt)
    if np.any(order <= 0):
        sys.exit('term_instants: terms out of order')
    with open(out, 'w') as f:
        for y, k, t in zip(years, ks, tt):
            f.write('%d %d %.9f\n' % (y, k, t))
    print(f'# wrote {len(tt)} rows to {out}; largest longitude residual {worst:.1e} rad')


class erfa_quiet:
    """eraEpv00 warns for every date after 2100; the warning is known."""

    def __enter__(self):
        import warnings
        self.w = warnings.catch_warnings()
        self.w.__enter__()
        warnings.simplefilter('ignore', erfa.ErfaWarning)

    def __exit__(self, *exc):
        return self.w.__exit__(*exc)


if __name__ == '__main__':
    main()
