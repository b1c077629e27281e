/*
 * Tests the small helpers: TextToBool and BoolToText, the index-based QuickSort, the
 * decimal-separator converters, StripBlanks and the Czech plural forms. QuickSort sorts only
 * through the caller's compare and swap callbacks. TSortProbe logs every compare and swap, so the
 * tests check how often and in which order QuickSort calls back, not only the sorted result.
 */
#include "util/Numbers.h"
#include "util/Utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

TEST(Utils, TextToBoolReadsTheEightWordsAndNothingElse) {
  // Case is ignored for ano, a, ne, n, true, t, false and f. Any other text, including one with a
  // leading blank or YES, returns the fallback.
  struct Case {
    const char *Text;
    bool Fallback;
    bool Expected;
  } cases[] = {{"ano", false, true},  {"a", false, true},     {"Ne", true, false},   {"N", true, false},
               {"TRUE", false, true}, {"false", true, false}, {"t", false, true},    {"F", true, false},
               {" A", false, false},  {"YES", true, true},    {"YES", false, false}, {"", true, true},
               {"", false, false}};
  for (const auto &c : cases)
    EXPECT_EQ(TextToBool(c.Text, c.Fallback), c.Expected) << '"' << c.Text << '"';
  EXPECT_EQ(BoolToText(true), "A");
  EXPECT_EQ(BoolToText(false), "N");
  EXPECT_EQ(IfThenInt(true, 1, 2), 1);
  EXPECT_EQ(IfThenInt(false, 1, 2), 2);
}

namespace {

// Sort takes inclusive indices into Items, and at() throws on any index QuickSort might pass
// outside the vector.
struct TSortProbe {
  std::vector<int> Items;
  std::vector<std::pair<int, int>> Swaps;
  int Compares = 0;

  void Sort(int L, int R) {
    QuickSort(
        L, R,
        [this](int a, int b) {
          ++Compares;
          return Items.at(a) < Items.at(b);
        },
        [this](int a, int b) {
          Swaps.emplace_back(a, b);
          std::swap(Items.at(a), Items.at(b));
        });
  }
};

} // namespace

TEST(Utils, QuickSortCallsNothingOnEmptyOrSingleRanges) {
  TSortProbe probe;
  probe.Items = {1, 2, 3, 4, 5, 6, 7};
  // A single item (5,5) and an inverted range (6,5) must return without calling either callback.
  probe.Sort(5, 5);
  probe.Sort(6, 5);
  EXPECT_EQ(probe.Compares, 0);
  EXPECT_TRUE(probe.Swaps.empty());
}

TEST(Utils, QuickSortOfSortedDistinctItemsNeverSwaps) {
  TSortProbe probe;
  probe.Items = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  probe.Sort(0, 8);
  EXPECT_TRUE(probe.Swaps.empty());
}

TEST(Utils, QuickSortOfEqualItemsSwapsMirroredPairs) {
  TSortProbe probe;
  probe.Items = {5, 5, 5, 5, 5};
  probe.Sort(0, 4);
  // First partition swaps (0,4) and (1,3); the middle meets itself. Then the
  // two sub-ranges [0,1] and [3,4] each swap their ends once.
  const std::vector<std::pair<int, int>> expected = {{0, 4}, {1, 3}, {0, 1}, {3, 4}};
  EXPECT_EQ(probe.Swaps, expected);
}

TEST(Utils, QuickSortSortsAndKeepsThePivotByIndex) {
  TSortProbe probe;
  probe.Items = {9, 3, 7, 1, 8, 2, 2, 6, 0, 5, 4};
  probe.Sort(0, 10);
  EXPECT_TRUE(std::is_sorted(probe.Items.begin(), probe.Items.end()));
  // A large reversed range neither recurses without bound nor misses items.
  TSortProbe big;
  for (int i = 0; i < 20000; ++i)
    big.Items.push_back(20000 - i);
  big.Sort(0, 19999);
  EXPECT_TRUE(std::is_sorted(big.Items.begin(), big.Items.end()));
}

TEST(Utils, QuickSortStaysWithinNLogNForEveryOrder) {
  // Two sorted runs one after the other (a file of two interleaved series,
  // such as the frames of two filters listed filter by filter) once made the
  // middle pivot split off one item per partition: n^2 / 4 comparisons and a
  // recursion n / 2 deep.
  constexpr int n = 20000;
  // Two interleaved runs give 0, 2, 4, … and then 1, 3, 5, …, while the scrambled case steps by
  // 7919 modulo n.
  struct Case {
    const char *Name;
    std::function<int(int)> Item;
  } cases[] = {
      {"two interleaved runs", [](int i) { return i < n / 2 ? 2 * i : 2 * (i - n / 2) + 1; }},
      {"rising then falling", [](int i) { return i < n / 2 ? i : n - i; }},
      {"falling then rising", [](int i) { return i < n / 2 ? n - i : i; }},
      {"reversed", [](int i) { return n - i; }},
      {"all equal", [](int) { return 7; }},
      {"scrambled", [](int i) { return static_cast<int>((i * 7919LL) % n); }},
  };
  // log2n is floor(log2 n): 20000 halves 14 times before reaching 1, so each case may spend up to
  // 10 × 20000 × 14 = 2 800 000 compares.
  int log2n = 0;
  for (int m = n; m > 1; m >>= 1)
    ++log2n;
  for (const Case &c : cases) {
    TSortProbe probe;
    for (int i = 0; i < n; ++i)
      probe.Items.push_back(c.Item(i));
    // std::sort gives the expected order, so the probe must match it as well as staying inside the
    // compare bound.
    std::vector<int> expected = probe.Items;
    std::sort(expected.begin(), expected.end());
    probe.Sort(0, n - 1);
    EXPECT_EQ(probe.Items, expected) << c.Name;
    EXPECT_LE(probe.Compares, 10LL * n * log2n) << c.Name;
  }
}

TEST(Utils, DecimalNormalisersAndStripBlanks) {
  // ToLocalDecimal turns every point into the separator in force, and ToPointDecimal turns every
  // comma into a point. Neither checks that the text is a number.
  TDecimalSeparatorScope comma(',');
  EXPECT_EQ(ToLocalDecimal("2452123.4567"), "2452123,4567");
  EXPECT_EQ(ToLocalDecimal("12.3.4"), "12,3,4");
  EXPECT_EQ(ToLocalDecimal("12,5"), "12,5");
  EXPECT_EQ(ToPointDecimal("-1,25"), "-1.25");
  EXPECT_EQ(ToPointDecimal("1,2,3,"), "1.2.3.");
  EXPECT_EQ(ToPointDecimal("abc"), "abc");
  {
    // Under a point separator, ToLocalDecimal turns commas into points instead.
    TDecimalSeparatorScope point('.');
    EXPECT_EQ(ToLocalDecimal("1,5"), "1.5");
  }
  EXPECT_EQ(StripBlanks("RZ Cas"), "RZCas");
  EXPECT_EQ(StripBlanks("  V 1234\tCyg "), "V1234Cyg");
  // Blanks, tabs and accented letters alike are dropped, so "ščř" leaves nothing.
  EXPECT_EQ(StripBlanks("ščř"), "");
}

TEST(Utils, CzechCountsAgreeWithTheirNumber) {
  // Here the second form goes only to 2 to 4 and the first only to 1, so 0, 11, 21 and 22 take the
  // third. Negative counts pick by magnitude, so −1 and −3 behave as 1 and 3.
  struct Case {
    long long Count;
    const char *Text;
  } cases[] = {{0, "0 poklesů"},
               {1, "1 pokles"},
               {2, "2 poklesy"},
               {4, "4 poklesy"},
               {5, "5 poklesů"},
               {10, "10 poklesů"},
               {11, "11 poklesů"},
               {12, "12 poklesů"},
               {21, "21 poklesů"},
               {22, "22 poklesů"},
               {-1, "-1 pokles"},
               {-3, "-3 poklesy"},
               {1000000000000LL, "1000000000000 poklesů"}};
  for (const auto &c : cases)
    EXPECT_EQ(CzechCount(c.Count, "pokles", "poklesy", "poklesů"), c.Text) << c.Count;
  // The extremes of the type have no size to overflow.
  EXPECT_STREQ(CzechPlural(std::numeric_limits<long long>::min(), "a", "b", "c"), "c");
}
