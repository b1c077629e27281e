#!/usr/bin/env python3
"""Writes bjd_tdb.csv: reference BJD_TDB values for the barycentric time test.

Run with Debian's python3 and python3-astropy (not needed for building or
testing; the CSV beside this script is what the test reads):

    /usr/bin/python3 tests/data/bjd_tdb_generate.py > tests/data/bjd_tdb.csv

The observer sits at the Earth's centre. Astropy's built-in ephemeris is used
so that nothing is downloaded; IERS tables are not fetched either (the
geocentric TDB - TT term does not depend on UT1).
"""

import sys

from astropy import units as u
from astropy.coordinates import EarthLocation, SkyCoord
from astropy.time import Time
from astropy.utils import iers

iers.conf.auto_download = False

GEOCENTRE = EarthLocation.from_geocentric(0.0, 0.0, 0.0, unit=u.m)

# (UTC calendar moment, RA in hours, Dec in degrees, what the row covers)
ROWS = [
    ("1990-01-15T03:12:00", 0.0, 0.0, "vernal equinox point, on the ecliptic"),
    ("1992-06-30T23:59:00", 6.0, 23.4392911, "on the ecliptic, summer solstice point"),
    ("1995-09-01T12:00:00", 18.0, 66.5607089, "north ecliptic pole"),
    ("1998-12-31T23:59:59", 6.0, -66.5607089, "south ecliptic pole, just before a leap second"),
    ("2000-01-01T12:00:00", 12.0, 0.0, "J2000.0, autumnal equinox point"),
    ("2003-04-20T21:30:00", 18.0, -23.4392911, "on the ecliptic, winter solstice point"),
    ("2005-03-14T22:57:39", 13.5, -5.5, "a star near the ecliptic"),
    ("2009-01-01T00:00:30", 2.5303, 89.2641, "near the north celestial pole, after a leap second"),
    ("2012-08-15T01:45:00", 19.8463, 8.8683, "a star in Aquila"),
    ("2017-01-01T00:00:00", 5.2423, -8.2016, "a star in Orion, right after a leap second"),
    ("2021-11-05T18:20:00", 3.1361, 40.9556, "a star in Perseus"),
    ("2024-05-31T02:10:00", 22.0, -40.0, "a southern star"),
    ("2030-12-31T20:00:00", 9.0, 60.0, "a date beyond the leap-second table"),
]


def main() -> None:
    out = sys.stdout
    out.write("# jd_utc,ra_hours,dec_degrees,bjd_tdb,note (written by bjd_tdb_generate.py with astropy)\n")
    for iso, ra, dec, note in ROWS:
        t = Time(iso, format="isot", scale="utc", location=GEOCENTRE)
        star = SkyCoord(ra * 15.0 * u.deg, dec * u.deg, frame="icrs")
        ltt = t.light_travel_time(star, kind="barycentric", ephemeris="builtin")
        bjd = t.tdb + ltt
        out.write(f"{t.jd1 + t.jd2:.10f},{ra:.7f},{dec:.7f},{bjd.jd1 + bjd.jd2:.10f},{note}\n")


if __name__ == "__main__":
    main()
