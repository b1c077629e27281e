#!/usr/bin/env python3
"""Writes night_plan.csv: reference values for the tests of the night plan.

Run with Debian's python3 and python3-astropy (not needed for building or
testing; the CSV beside this script is what the tests read):

    /usr/bin/python3 tests/data/night_plan_generate.py > tests/data/night_plan.csv

Two kinds of lines:

twilight: for a site and the night that begins on an evening (from the
  local mean noon of that date to the next), the moments at which the Sun's
  geometric altitude crosses -6, -12 and -18 degrees going down in the
  evening and up in the morning (JD, UTC), found to a second by bisection;
  "-" where it does not cross that night.
airmass: for a site, a moment and a star (ICRS), the star's geometric
  altitude and sec z of its zenith distance (astropy's AltAz secz).

Altitudes are geometric: AltAz with pressure 0, so no refraction. Astropy's
built-in ephemeris is used and nothing is downloaded, as in
night_sky_generate.py.
"""

import sys
import warnings

import numpy as np
from astropy import units as u
from astropy.coordinates import AltAz, EarthLocation, SkyCoord, get_sun, solar_system_ephemeris
from astropy.time import Time
from astropy.utils import iers

iers.conf.auto_download = False
iers.conf.auto_max_age = None
iers.conf.iers_degraded_accuracy = "ignore"
warnings.simplefilter("ignore")
solar_system_ephemeris.set("builtin")

# (name, latitude, longitude east, height in metres)
SITES = [
    ("Brno", 49.2, 16.5833, 300.0),
    ("Canberra", -35.3, 149.1, 600.0),
    ("Quito", -0.2, -78.5, 2850.0),
    ("Tromso", 69.65, 18.96, 0.0),
]

# Evenings (the night begins on them).
EVENINGS = ["2005-03-14", "2012-06-20", "2019-09-23", "2024-12-21", "2031-05-01"]

LIMITS = [-6.0, -12.0, -18.0]

# (UTC moment, RA in hours, Dec in degrees): stars from the zenith down to
# the horizon at the sites above.
STARS = [
    ("2005-03-15T00:30:00", 1.1952, 69.6),
    ("2005-03-14T20:00:00", 8.0, 10.0),
    ("2012-06-21T01:00:00", 18.6156, 38.7837),
    ("2012-06-20T22:00:00", 14.2610, 19.1825),
    ("2019-09-24T02:00:00", 22.9608, -29.6222),
    ("2019-09-23T23:00:00", 5.9195, 7.4071),
    ("2024-12-22T03:00:00", 10.1395, 11.9672),
    ("2024-12-21T19:00:00", 20.6905, 45.2803),
    ("2031-05-02T01:30:00", 16.4901, -26.4320),
    ("2031-05-01T21:00:00", 12.4433, -63.0991),
]


def sun_altitude(location, jd):
    t = Time(jd, format="jd", scale="utc")
    frame = AltAz(obstime=t, location=location, pressure=0 * u.hPa)
    return get_sun(t).transform_to(frame).alt.deg


def crossing(location, a, b, limit):
    """The moment in [a, b] at which the Sun's altitude crosses limit."""
    fa = sun_altitude(location, a) - limit
    for _ in range(40):
        m = (a + b) / 2.0
        fm = sun_altitude(location, m) - limit
        if (fm < 0) == (fa < 0):
            a, fa = m, fm
        else:
            b = m
        if b - a < 0.5 / 86400.0:
            break
    return (a + b) / 2.0


def main() -> None:
    out = sys.stdout
    out.write("# written by night_plan_generate.py with astropy\n")
    out.write("# twilight,site,latitude,longitude,height,evening,limit,evening_jd,morning_jd\n")
    out.write("# airmass,site,latitude,longitude,height,jd_utc,ra_hours,dec_degrees,altitude,secz\n")
    for name, lat, lon, height in SITES:
        location = EarthLocation.from_geodetic(lon * u.deg, lat * u.deg, height * u.m)
        for evening in EVENINGS:
            jd0 = Time(evening + "T00:00:00", format="isot", scale="utc").jd
            start = jd0 + 0.5 - lon / 360.0
            step = 10.0 / 1440.0
            grid = start + np.arange(0, int(1.0 / step) + 1) * step
            t = Time(grid, format="jd", scale="utc")
            frame = AltAz(obstime=t, location=location, pressure=0 * u.hPa)
            alt = get_sun(t).transform_to(frame).alt.deg
            for limit in LIMITS:
                down = "-"
                up = "-"
                for i in range(1, len(grid)):
                    if alt[i - 1] >= limit > alt[i] and down == "-":
                        down = "%.6f" % crossing(location, grid[i - 1], grid[i], limit)
                    if alt[i - 1] < limit <= alt[i]:
                        up = "%.6f" % crossing(location, grid[i - 1], grid[i], limit)
                out.write(f"twilight,{name},{lat:.4f},{lon:.4f},{height:.1f},{evening},{limit:.1f},{down},{up}\n")
        for iso, ra, dec in STARS:
            t = Time(iso, format="isot", scale="utc")
            frame = AltAz(obstime=t, location=location, pressure=0 * u.hPa)
            star = SkyCoord(ra * 15.0 * u.deg, dec * u.deg, frame="icrs").transform_to(frame)
            secz = float(star.secz) if star.alt.deg > 0 else float("nan")
            out.write(f"airmass,{name},{lat:.4f},{lon:.4f},{height:.1f},{t.jd1 + t.jd2:.8f},{ra:.4f},{dec:.4f},"
                      f"{star.alt.deg:.5f},{secz:.6f}\n")


if __name__ == "__main__":
    main()
