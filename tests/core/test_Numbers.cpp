/*
 * Checks the locale-sensitive number helpers against fixed tables of input and expected output:
 * float formatting and parsing under a chosen decimal separator, integer parsing, rounding,
 * saturating conversion and zero padding.
 */
#include "util/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// 2.35 and 0.4305 land on opposite sides of their halves in binary, so they give "2,4" and
// "0,430"; 1.005 is stored just below the half and gives "1,00".
TEST(Numbers, FormatFloatRoundsTheExactExpansionHalfAwayFromZero) {
  TDecimalSeparatorScope comma(',');
  struct Case {
    double Value;
    int Decimals;
    const char *Expected;
  } cases[] = {{2.25, 1, "2,3"},        {-0.05, 1, "-0,1"},    {0.05, 1, "0,1"},
               {2.35, 1, "2,4"},        {1.0 / 3, 3, "0,333"}, {2453444.4567, 4, "2453444,4567"},
               {-0.0019, 4, "-0,0019"}, {9.96, 1, "10,0"},     {-0.04, 1, "0,0"},
               {0.0, 1, "0,0"},         {5.0, 0, "5"},         {2.5, 0, "3"},
               {-2.5, 0, "-3"},         {0.4305, 3, "0,430"},  {1e20, 1, "100000000000000000000,0"},
               {0.125, 2, "0,13"},      {1.005, 2, "1,00"}};
  for (const auto &c : cases)
    EXPECT_EQ(FormatFloat(c.Value, c.Decimals), c.Expected) << c.Value;
  EXPECT_EQ(FormatFloat(std::numeric_limits<double>::quiet_NaN(), 2), "NAN");
  // Opened while the comma scope is still alive, this scope decides the separator for what
  // follows.
  TDecimalSeparatorScope point('.');
  EXPECT_EQ(FormatFloat(2.25, 1), "2.3");
}

TEST(Numbers, TryStrToFloatAcceptsOnlyTheSeparatorInForce) {
  // Only spaces are trimmed: a leading tab fails, as do "1e999" (overflow), "inf" and "nan".
  TDecimalSeparatorScope comma(',');
  struct Case {
    const char *Text;
    bool Ok;
    double Value;
  } cases[] = {{"1,5", true, 1.5},    {" 1,5 ", true, 1.5}, {"-0,512", true, -0.512}, {"+2", true, 2.0},
               {"1,5e3", true, 1500}, {",5", true, 0.5},    {"5,", true, 5.0},        {"1.5", false, 0},
               {"", false, 0},        {"abc", false, 0},    {"1,2,3", false, 0},      {"1e", false, 0},
               {"inf", false, 0},     {"nan", false, 0},    {"1e999", false, 0},      {"\t1", false, 0},
               {"1 2", false, 0},     {"-", false, 0}};
  for (const auto &c : cases) {
    // The sentinel -7 shows that a failed parse leaves the output untouched.
    double value = -7;
    EXPECT_EQ(TryStrToFloat(c.Text, value), c.Ok) << c.Text;
    if (c.Ok) {
      EXPECT_DOUBLE_EQ(value, c.Value) << c.Text;
    } else {
      EXPECT_EQ(value, -7) << c.Text;
    }
  }
  EXPECT_EQ(StrToFloatDef("x", -1), -1);
}

TEST(Numbers, IntegersRoundingAndPadding) {
  struct Case {
    const char *Text;
    bool Ok;
    int Value;
  } cases[] = {{"12", true, 12},  {" 12\t", true, 12}, {"-3", true, -3},
               {"+3", true, 3},   {"", false, 0},      {"1.5", false, 0},
               {"+-3", false, 0}, {"--3", false, 0},   {"99999999999", false, 0},
               {"0x10", false, 0}};
  for (const auto &c : cases) {
    int value = -7;
    EXPECT_EQ(TryStrToInt(c.Text, value), c.Ok) << c.Text;
    if (c.Ok) {
      EXPECT_EQ(value, c.Value) << c.Text;
    }
  }
  EXPECT_EQ(StrToIntDef("x", 5), 5);

  // Ties go to the even neighbour, so 2.5 and -2.5 both give ±2, while NaN gives 0.
  EXPECT_EQ(RoundHalfEven(0.5), 0);
  EXPECT_EQ(RoundHalfEven(1.5), 2);
  EXPECT_EQ(RoundHalfEven(2.5), 2);
  EXPECT_EQ(RoundHalfEven(-2.5), -2);
  EXPECT_EQ(RoundHalfEven(-2.6), -3);
  EXPECT_EQ(RoundHalfEven(std::nan("")), 0);
  // Out-of-range values clamp to the int32 limit.
  EXPECT_EQ(RoundToInt32(1e300), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(FormatIntPadded(5, 2), "05");
  // The sign goes before the zeros, and a wider number is never cut.
  EXPECT_EQ(FormatIntPadded(-5, 3), "-005");
  EXPECT_EQ(FormatIntPadded(2005, 2), "2005");
  EXPECT_DOUBLE_EQ(Frac(-1.25), -0.25);
  EXPECT_DOUBLE_EQ(Trunc(-1.75), -1.0);
}
