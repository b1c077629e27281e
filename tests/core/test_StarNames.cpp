/*
 * Checks StarNameKey, which uppercases a typed name, turns tabs and runs of blanks into one blank,
 * and joins a lone V to its number with the leading zeros dropped. So V0441 And and V441 And share
 * a key, while NSV and VV names keep their zeros. SameStarName compares two names by that key.
 */
#include "util/StarNames.h"

#include <gtest/gtest.h>

TEST(StarNames, NamesAsObserversTypeThem) {
  const struct {
    const char *Typed;
    const char *Key;
  } cases[] = {
      {"V0441 And", "V441 AND"},
      {"V441 And", "V441 AND"},
      {"v441 and", "V441 AND"},
      {" V 441  And ", "V441 AND"},
      {"V00441\tAnd", "V441 AND"},
      {"V1234 Cyg", "V1234 CYG"},
      {"V0000 Tst", "V0 TST"},
      {"V0", "V0"},
      {"V Cas", "V CAS"},
      {"V", "V"},
      {"RZ Cas", "RZ CAS"},
      {"NSV 01234", "NSV 01234"},
      {"VV0441 Tst", "VV0441 TST"},
      {"V0441", "V441"},
      {"", ""},
      {"Ž 05 Cas", "Ž 05 CAS"}, // accented letters stay as they are
  };
  for (const auto &c : cases)
    EXPECT_EQ(StarNameKey(c.Typed), c.Key) << c.Typed;
  EXPECT_TRUE(SameStarName("V441 And", "V0441 And"));
  EXPECT_FALSE(SameStarName("V441 And", "V4410 And"));
  EXPECT_FALSE(SameStarName("V441 And", "V441 Cen"));
}
