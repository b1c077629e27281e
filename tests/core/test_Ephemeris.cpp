#include "analysis/Ephemeris.h"
#include "util/Numbers.h"

#include <gtest/gtest.h>

#include <limits>

TEST(Ephemeris, EpochIsTheNearestWholeOrHalfPeriod) {
  const TDecimalSeparatorScope comma(',');
  struct Case {
    double HJD;
    double M0;
    double Period;
    double Epoch;
    double Computed;
    const char *EpochText;
  } cases[] = {
      // 1444.4772 / 1.5 = 962.985: a primary minimum, 0.0228 d early.
      {2453444.4772, 2452000.0, 1.5, 963, 2453444.5, "963"},
      // 962.487: half a period later than epoch 962, a secondary minimum.
      {2453443.7300, 2452000.0, 1.5, 962.5, 2453443.75, "962,5"},
      // Up to a quarter of a period either way stays with the whole epoch ...
      {2450010.24, 2450000.0, 1.0, 10, 2450010.0, "10"},
      {2450010.76, 2450000.0, 1.0, 11, 2450011.0, "11"},
      // ... beyond it the half is nearer.
      {2450010.26, 2450000.0, 1.0, 10.5, 2450010.5, "10,5"},
      {2450010.74, 2450000.0, 1.0, 10.5, 2450010.5, "10,5"},
      // Before the reference minimum the epochs are negative.
      {2449990.2, 2450000.0, 1.0, -10, 2449990.0, "-10"},
      {2449990.4, 2450000.0, 1.0, -9.5, 2449990.5, "-9,5"},
      // The reference minimum itself.
      {2450000.01, 2450000.0, 1.0, 0, 2450000.0, "0"},
      {2449999.99, 2450000.0, 1.0, 0, 2450000.0, "0"},
  };
  for (const auto &c : cases) {
    const auto result = CompareWithEphemeris(c.HJD, c.M0, c.Period);
    ASSERT_TRUE(result) << c.HJD;
    EXPECT_EQ(result->Epoch, c.Epoch) << c.HJD;
    EXPECT_NEAR(result->Computed, c.Computed, 1e-9) << c.HJD;
    EXPECT_NEAR(result->OC, c.HJD - c.Computed, 1e-9) << c.HJD;
    EXPECT_EQ(EpochText(result->Epoch), c.EpochText) << c.HJD;
  }
}

TEST(Ephemeris, NothingWithoutAPositivePeriodAndReferenceMinimum) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double HJD, M0, Period;
  } cases[] = {{2453444.5, 2452000.0, 0.0},   {2453444.5, 2452000.0, -1.5}, {2453444.5, 0.0, 1.5},
               {2453444.5, -5.0, 1.5},        {2453444.5, nan, 1.5},        {2453444.5, 2452000.0, nan},
               {nan, 2452000.0, 1.5},         {inf, 2452000.0, 1.5},        {2453444.5, 2452000.0, inf},
               {2453444.5, 2452000.0, 1e-320}};
  for (const auto &c : cases)
    EXPECT_FALSE(CompareWithEphemeris(c.HJD, c.M0, c.Period)) << c.HJD << " " << c.M0 << " " << c.Period;
}
