/*
 * Tests the Julian-date routines: conversion between Julian dates and day counts,
 * equatorial-to-ecliptic conversion, the Sun's place and the heliocentric light-time correction,
 * and the night-date text. The light-time test also reads reference rows from a CSV file.
 */
#include "astro/juldat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <locale>
#include <numbers>
#include <sstream>
#include <string>

namespace {
constexpr double Deg = std::numbers::pi / 180.0;
}

TEST(juldat, JulianDatesAndTheReducedBoundary) {
  // A date-time is JD − 2415018.5, and an input below 2000000 counts as reduced and gets 2400000
  // added first: 1999999.9 gives 4399999.9 − 2415018.5 = 1984981.4, while 2000000.0 stays full and
  // gives −415018.5.
  EXPECT_DOUBLE_EQ(JDToDateTime(2453444.5), 38426.0);
  EXPECT_DOUBLE_EQ(JDToDateTime(53444.5), 38426.0);
  EXPECT_DOUBLE_EQ(DateTimeToJD(38426.0), 2453444.5);
  EXPECT_NEAR(JDToDateTime(1999999.9), 1984981.4, 1e-6);
  EXPECT_DOUBLE_EQ(JDToDateTime(2000000.0), -415018.5);
  EXPECT_DOUBLE_EQ(JDToDateTime(0.0), -15018.5);
}

TEST(juldat, EclipticCoordinatesAtTheLimits) {
  const double eps = 23.0 + 26.0 / 60.0;
  // At either celestial pole the right ascension plays no part, so every hour must give the same
  // ecliptic point. The cosine test accepts a longitude off by any whole turn.
  for (double ra : {0.0, 3.0, 6.0, 13.5, 23.9}) {
    double lambda = 0, beta = 0;
    EquatorialToEcliptic(ra, 90.0, lambda, beta);
    EXPECT_NEAR(beta / Deg, 90.0 - eps, 1e-9) << ra;
    EXPECT_NEAR(std::cos(lambda - 90 * Deg), 1.0, 1e-9) << ra;
    EquatorialToEcliptic(ra, -90.0, lambda, beta);
    EXPECT_NEAR(beta / Deg, -(90.0 - eps), 1e-9) << ra;
    EXPECT_NEAR(std::cos(lambda - 270 * Deg), 1.0, 1e-9) << ra;
  }
  double lambda = 0, beta = 0;
  EquatorialToEcliptic(6.0, 20.0, lambda, beta);
  EXPECT_NEAR(lambda / Deg, 90.0, 1e-9);
  EXPECT_NEAR(beta / Deg, 20.0 - eps, 1e-9);
  EquatorialToEcliptic(18.0, 20.0, lambda, beta);
  EXPECT_NEAR(std::cos(lambda - 270 * Deg), 1.0, 1e-9);
  EXPECT_NEAR(beta / Deg, 20.0 + eps, 1e-9);
  double l2 = 0, b2 = 0;
  EquatorialToEcliptic(-6.0, 20.0, l2, b2); // brought into range first
  EXPECT_NEAR(std::cos(l2 - lambda), 1.0, 1e-9);
  EquatorialToEcliptic(30.0, 20.0, l2, b2);
  EquatorialToEcliptic(6.0, 20.0, lambda, beta);
  EXPECT_NEAR(std::cos(l2 - lambda), 1.0, 1e-9);
}

TEST(juldat, SunAndHeliocentricCorrection) {
  double radius = 0, longitude = 0;
  // Checks the Sun's distance in astronomical units and its longitude, taken modulo 360°, at JD
  // 2451545.0.
  SunPosition(2451545.0, radius, longitude);
  EXPECT_NEAR(radius, 0.98327, 5e-6);
  EXPECT_NEAR(std::fmod(longitude / Deg, 360.0), 280.377, 5e-4);

  // The Earth's place and the star's direction refer to one equinox.
  EXPECT_NEAR(HeliocentricCorrection(18.0, 30.0, 2453600.4), 0.0019980, 5e-8);
  // The correction also accepts a reduced date.
  EXPECT_DOUBLE_EQ(HeliocentricCorrection(18.0, 30.0, 53600.4),
                   HeliocentricCorrection(18.0, 30.0, 2453600.4));
  // Stars 12 hours apart on the equator get equal and opposite corrections, in days.
  EXPECT_NEAR(HeliocentricCorrection(0.0, 0.0, 2451545.0), -0.0010230, 5e-8);
  EXPECT_NEAR(HeliocentricCorrection(12.0, 0.0, 2451545.0), 0.0010230, 5e-8);
  EXPECT_TRUE(std::isfinite(HeliocentricCorrection(1e300, 1e300, 2451545.0)));
}

// Two hundred moments 1950-2050 with stars anywhere on the sky, against the
// heliocentric light time of an independent implementation
// (tests/data/hjd_generate.py). A star's J2000 place taken against the
// Sun's place of date would miss by seconds after a few decades.
TEST(juldat, HeliocentricCorrectionAgreesWithIndependentReference) {
  std::ifstream in(KALVORNA_TEST_DATA "/hjd.csv");
  ASSERT_TRUE(in) << "hjd.csv";
  std::string line;
  int rows = 0;
  double worst = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#')
      continue;
    std::istringstream fields(line);
    // The classic locale keeps the decimal point fixed whatever the user's locale.
    fields.imbue(std::locale::classic());
    double jd = 0, ra = 0, dec = 0, lightTime = 0;
    char comma = 0;
    fields >> jd >> comma >> ra >> comma >> dec >> comma >> lightTime;
    ASSERT_FALSE(fields.fail()) << line;
    // The difference in days times 86400 gives seconds, so each row must agree within a tenth of a
    // second.
    const double error = std::abs(HeliocentricCorrection(ra, dec, jd) - lightTime) * 86400.0;
    EXPECT_LT(error, 0.1) << line;
    worst = std::max(worst, error);
    ++rows;
  }
  EXPECT_EQ(rows, 200);
  RecordProperty("WorstSeconds", std::to_string(worst));
}

TEST(juldat, NightDateTextAcrossMonthAndYearEnds) {
  // The text names the evening's day and the next day, with the next day's month and year, so 31
  // December 2004 reads as 31./01. 01. 2005.
  EXPECT_EQ(NightDateText(EncodeDate(2005, 3, 14)), "14./15. 03. 2005");
  EXPECT_EQ(NightDateText(EncodeDate(2005, 1, 31)), "31./01. 02. 2005");
  EXPECT_EQ(NightDateText(EncodeDate(2004, 12, 31)), "31./01. 01. 2005");
}
