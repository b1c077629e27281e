#!/usr/bin/env python3
"""Writes hjd.csv: reference heliocentric light times for the test of the
heliocentric correction.

Run with Debian's python3 and python3-astropy (not needed for building or
testing; the CSV beside this script is what the test reads):

    /usr/bin/python3 tests/data/hjd_generate.py > tests/data/hjd.csv

Two hundred moments between 1950 and 2050, each with a star placed at random
on the sky (uniform over the sphere, ICRS). The observer sits at the Earth's
centre; the light time is astropy's heliocentric one, to be added to the
moment to give the heliocentric JD. Astropy's built-in ephemeris is used and
nothing is downloaded. The seed is fixed, so the table can be made again.
"""

import sys
import warnings

import numpy as np
from astropy import units as u
from astropy.coordinates import EarthLocation, SkyCoord
from astropy.time import Time
from astropy.utils import iers

iers.conf.auto_download = False
# Years before 1960 lie outside the leap-second table; astropy warns and
# takes TAI - UTC as zero, which moves the Earth by milliseconds of light time.
warnings.simplefilter("ignore")

GEOCENTRE = EarthLocation.from_geocentric(0.0, 0.0, 0.0, unit=u.m)
COUNT = 200


def main() -> None:
    rng = np.random.default_rng(20261213)
    first = Time("1950-01-01T00:00:00", scale="utc").jd
    last = Time("2050-12-31T23:59:59", scale="utc").jd
    jd = np.round(rng.uniform(first, last, COUNT), 6)
    ra = np.round(rng.uniform(0.0, 24.0, COUNT), 7)
    dec = np.round(np.degrees(np.arcsin(rng.uniform(-1.0, 1.0, COUNT))), 7)
    t = Time(jd, format="jd", scale="utc", location=GEOCENTRE)
    stars = SkyCoord(ra * 15.0 * u.deg, dec * u.deg, frame="icrs")
    ltt = t.light_travel_time(stars, kind="heliocentric", ephemeris="builtin").to_value(u.day)
    out = sys.stdout
    out.write("# jd_utc,ra_hours,dec_degrees,light_time_days (written by hjd_generate.py with astropy)\n")
    for row in zip(jd, ra, dec, ltt):
        out.write(f"{row[0]:.6f},{row[1]:.7f},{row[2]:.7f},{row[3]:.12f}\n")


if __name__ == "__main__":
    main()
