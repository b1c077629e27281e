#include "analysis/Barycentric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct TReference {
  double JDUtc;
  double RAHours;
  double DecDegrees;
  double BJDTDB;
  std::string Note;
};

// Reference values written by an independent implementation
// (tests/data/bjd_tdb_generate.py); the numbers use the decimal point.
std::vector<TReference> ReadReferences() {
  std::vector<TReference> rows;
  std::ifstream in(KALVORNA_TEST_DATA "/bjd_tdb.csv");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#')
      continue;
    std::istringstream fields(line);
    fields.imbue(std::locale::classic());
    TReference row;
    char comma = 0;
    fields >> row.JDUtc >> comma >> row.RAHours >> comma >> row.DecDegrees >> comma >> row.BJDTDB >> comma;
    std::getline(fields, row.Note);
    if (fields.fail())
      ADD_FAILURE() << "unreadable line: " << line;
    else
      rows.push_back(row);
  }
  return rows;
}

} // namespace

TEST(Barycentric, AgreesWithIndependentReferenceWithinATenthOfASecond) {
  const std::vector<TReference> rows = ReadReferences();
  ASSERT_GE(rows.size(), 12u);
  constexpr double tolerance = 0.1 / 86400.0;
  for (const TReference &row : rows) {
    const auto result = BarycentricTime(row.JDUtc, row.RAHours, row.DecDegrees);
    ASSERT_TRUE(result) << row.Note;
    EXPECT_NEAR(result->BJDTDB, row.BJDTDB, tolerance) << row.Note;
    // The parts add up, and the light time alone agrees with the full path.
    EXPECT_DOUBLE_EQ(result->BJDTDB, result->JDTDB + result->LightTime) << row.Note;
    EXPECT_NEAR(BarycentricLightTime(result->JDTDB, row.RAHours, row.DecDegrees), result->LightTime, 1e-12)
        << row.Note;
  }
}

TEST(Barycentric, ReducedJulianDateGivesTheSameMoment) {
  const auto full = BarycentricTime(2453444.45670139, 13.5, -5.5);
  const auto reduced = BarycentricTime(53444.45670139, 13.5, -5.5);
  ASSERT_TRUE(full && reduced);
  EXPECT_NEAR(reduced->BJDTDB, full->BJDTDB, 1e-9);
}

TEST(Barycentric, TimeScaleStepsAndLightTimeBounds) {
  // TT - UTC was 32.184 s + 32 leap seconds in 2005, 69.184 s from 2017 on;
  // TDB - TT stays within 2 ms of it.
  struct Case {
    double JDUtc;
    double TTMinusUTCSeconds;
  } cases[] = {{2453444.5, 64.184}, {2457754.5, 69.184}, {2457753.4, 68.184}};
  for (const Case &c : cases) {
    const auto result = BarycentricTime(c.JDUtc, 0.0, 90.0);
    ASSERT_TRUE(result);
    EXPECT_NEAR((result->JDTDB - c.JDUtc) * 86400.0, c.TTMinusUTCSeconds, 0.002) << c.JDUtc;
  }
  // Opposite directions get opposite light times, never more than the light
  // time across the Earth's largest distance from the barycentre (1.03 au).
  for (double jd = 2447892.5; jd < 2462867.5; jd += 97.3) {
    const auto toward = BarycentricTime(jd, 7.0, 20.0);
    const auto away = BarycentricTime(jd, 19.0, -20.0);
    ASSERT_TRUE(toward && away);
    EXPECT_NEAR(toward->LightTime, -away->LightTime, 1e-12);
    EXPECT_LT(std::fabs(toward->LightTime), 1.03 * 499.0 / 86400.0);
  }
}

TEST(Barycentric, RefusesWhatCannotBeAMoment) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_FALSE(BarycentricTime(nan, 0, 0));
  EXPECT_FALSE(BarycentricTime(inf, 0, 0));
  EXPECT_FALSE(BarycentricTime(2453444.5, nan, 0));
  EXPECT_FALSE(BarycentricTime(2453444.5, 0, -inf));
  // Before 4800 BC the time-scale tables give up.
  EXPECT_FALSE(BarycentricTime(-1e7, 0, 0));
  EXPECT_TRUE(std::isnan(BarycentricLightTime(nan, 0, 0)));
}

TEST(Barycentric, NearbyMomentsShareTheEarthWithoutASeam) {
  // The Earth is taken from points three hours apart and carried to the
  // moments between; the light time must run on smoothly across them.
  // Over quarter-hour steps its second difference is ten microseconds of
  // the yearly motion; a point reused without the Earth's motion would
  // leave a seam of a second.
  for (const double start : {2453444.3, 2459000.71, 2448000.05}) {
    std::vector<double> light;
    for (int i = 0; i < 200; ++i) {
      const auto t = BarycentricTime(start + i / 96.0, 2.81, 69.6);
      ASSERT_TRUE(t);
      light.push_back(t->LightTime);
    }
    for (size_t i = 1; i + 1 < light.size(); ++i)
      EXPECT_LT(std::fabs(light[i + 1] - 2 * light[i] + light[i - 1]) * 86400.0, 1e-4) << start << " " << i;
  }
}
