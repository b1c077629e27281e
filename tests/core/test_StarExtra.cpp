/*
 * Tests the side-file readers for variable stars. ReadSideMagnitude sorts one magnitude field into
 * a magnitude, a limit after < or >, an amplitude in parentheses, empty, or unreadable. It takes a
 * trailing colon as uncertainty and a trailing mark such as V, R, * or ? as System. ReadSideLine
 * splits a tab-separated line into the star's name and a TStarExtra, and returns false for
 * comment, empty and nameless lines.
 */
#include "catalog/StarExtra.h"
#include "util/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using TKind = TSideMagnitude::TKind;

// Every form the General Catalogue of Variable Stars writes a magnitude in,
// whatever the decimal separator in force.
TEST(StarExtra, MagnitudesInEveryForm) {
  // A comma separator is in force, yet "12,1" is unreadable, because this reader takes the
  // decimals of the file with a point.
  const TDecimalSeparatorScope comma(',');
  const struct {
    const char *Text;
    TKind Kind;
    double Value;
    bool Uncertain;
    const char *System;
  } cases[] = {
      {"12.1", TKind::Magnitude, 12.1, false, ""},
      {" 13.8: ", TKind::Magnitude, 13.8, true, ""},
      {"16", TKind::Magnitude, 16.0, false, ""},
      {"<14", TKind::Limit, 0.0, false, ""},
      {"<16.5:", TKind::Limit, 0.0, true, ""},
      {">9.2", TKind::Limit, 0.0, false, ""},
      {"(0.6)", TKind::Amplitude, 0.6, false, ""},
      {"(0.25):", TKind::Amplitude, 0.25, true, ""},
      {"(0.2) R", TKind::Amplitude, 0.2, false, "R"},
      {"(0.25): *", TKind::Amplitude, 0.25, true, "*"},
      {"13 V", TKind::Magnitude, 13.0, false, "V"},
      {"14.8 ?", TKind::Magnitude, 14.8, false, "?"},
      {"", TKind::None, 0.0, false, ""},
      {"12,1", TKind::Unreadable, 0.0, false, ""}, // the file writes points
      {"12..3", TKind::Unreadable, 0.0, false, ""},
      {"bright", TKind::Unreadable, 0.0, false, ""},
      {"(-0.2)", TKind::Unreadable, 0.0, false, ""},
      {"<", TKind::Unreadable, 0.0, false, ""},
      {"()", TKind::Unreadable, 0.0, false, ""},
      {"nan", TKind::Unreadable, 0.0, false, ""},
  };
  for (const auto &c : cases) {
    const TSideMagnitude m = ReadSideMagnitude(c.Text);
    EXPECT_EQ(m.Kind, c.Kind) << c.Text;
    if (c.Kind == TKind::Magnitude || c.Kind == TKind::Amplitude) {
      EXPECT_DOUBLE_EQ(m.Value, c.Value) << c.Text;
    }
    EXPECT_EQ(m.Uncertain, c.Uncertain) << c.Text;
    EXPECT_EQ(m.System, c.System) << c.Text;
  }
  EXPECT_EQ(ReadSideMagnitude(" (0.2) R ").Text, "(0.2) R");
}

TEST(StarExtra, LinesOfTheSideFile) {
  std::string name = "unchanged";
  TStarExtra extra;
  for (const char *skipped : {"# name\ttype", "", "\r", "\tEA\t10.5", "  \tEA"})
    EXPECT_FALSE(ReadSideLine(skipped, name, extra)) << skipped;

  // The fields run name, type, maximum, two minima, system, duration and spectrum, and the
  // trailing CR is left off the spectrum. Each depth is a minimum less the maximum: 7.72 − 6.18 =
  // 1.54 and 6.26 − 6.18 = 0.08.
  ASSERT_TRUE(ReadSideLine("RZ Cas\tEA/SD\t6.18\t7.72\t6.26\tV\t17\tA2.8V\r", name, extra));
  EXPECT_EQ(name, "RZ Cas");
  EXPECT_EQ(extra.Type, "EA/SD");
  EXPECT_EQ(extra.System, "V");
  EXPECT_EQ(extra.Spectrum, "A2.8V");
  EXPECT_EQ(extra.DurationText, "17");
  EXPECT_DOUBLE_EQ(*extra.Duration, 17.0);
  EXPECT_DOUBLE_EQ(*extra.MaxMagnitude(), 6.18);
  EXPECT_NEAR(*extra.Depth(0), 1.54, 1e-12);
  EXPECT_NEAR(*extra.Depth(1), 0.08, 1e-12);
  EXPECT_FALSE(extra.Depth(2));

  // A line cut short: what it lacks stays unknown.
  ASSERT_TRUE(ReadSideLine("SY And\tEA\t10.7", name, extra));
  // The same TStarExtra is reused, so anything the short line lacks must be cleared rather than
  // kept from RZ Cas.
  EXPECT_DOUBLE_EQ(*extra.MaxMagnitude(), 10.7);
  EXPECT_FALSE(extra.Depth(0));
  EXPECT_FALSE(extra.Duration);
  EXPECT_EQ(extra.Spectrum, "");

  // D must be a share of the period: "12:" is, 0 and 140 are not.
  const struct {
    const char *D;
    bool Known;
  } durations[] = {{"12:", true}, {"100", true}, {"0", false}, {"140", false}, {"x", false}, {"", false}};
  for (const auto &d : durations) {
    // The line is still accepted when D is rejected; only Duration stays empty. So 0 and values
    // over 100 are refused, while 100 itself passes.
    ASSERT_TRUE(ReadSideLine(std::string("X\tEA\t\t\t\tV\t") + d.D, name, extra));
    EXPECT_EQ(extra.Duration.has_value(), d.Known) << d.D;
  }
}
