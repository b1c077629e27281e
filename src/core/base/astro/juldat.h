#pragma once

#include "util/DateTime.h"

#include <string>

// Julian Dates in UT. A value below 2 000 000 is a reduced JD (JD - 2 400 000).
constexpr double ReducedJDLimit = 2000000.0;
constexpr double ReducedJDOffset = 2400000.0;
// JD of TDateTime 0 (30 December 1899 00:00 UT).
constexpr double DateTimeJDOffset = 2415018.5;
// Fixed obliquity of the ecliptic, 23 deg 26 min 00 s.
constexpr double Obliquity = 0.40898882138400455;
// Light time across one astronomical unit, in days.
constexpr double AULightTimeDays = 0.00577552;

TDateTime JDToDateTime(double jd);
double DateTimeToJD(TDateTime t);
double ArcSin(double x);
void EquatorialToEcliptic(double raHours, double decDegrees, double &lambda, double &beta);
void SunPosition(double jd, double &radius, double &longitude);
// Days to add to a geocentric moment jd (UT, full or reduced) to give the
// heliocentric one, for a star at raHours, decDegrees (J2000). The Earth's
// place comes from ERFA, so the correction agrees with other programs to a
// few milliseconds over centuries.
double HeliocentricCorrection(double raHours, double decDegrees, double jd);
// "14./15. 03. 2005" for the evening of 14 March 2005.
std::string NightDateText(TDateTime evening);
