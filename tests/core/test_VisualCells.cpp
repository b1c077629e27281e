/*
 * Tests two readers of visual-observation cells. ReadTimeCellText sorts a time cell into missing,
 * minutes only, hour and minute, or unreadable, and reports the hour and minute it found.
 * EstimateReadable decides whether an estimate text can be read.
 */
#include "model/VisualCells.h"

#include <gtest/gtest.h>

namespace {

constexpr TTimeCellForm None = TTimeCellForm::Missing;
constexpr TTimeCellForm Minutes = TTimeCellForm::MinutesOnly;
constexpr TTimeCellForm Full = TTimeCellForm::HourAndMinute;
constexpr TTimeCellForm Bad = TTimeCellForm::Unreadable;

} // namespace

TEST(VisualCells, TimeCellsReadTheObserversForms) {
  // One or two digits are minutes, while three or four digits put the minutes in the last two, so
  // 152 is 1:52. A colon, blank, point or comma may part hour and minute, and later seconds or
  // digits are ignored. Ranges are not checked, so 25:70 reads as given.
  struct Case {
    const char *Text;
    TTimeCellForm Form;
    int Hour, Minute;
  } cases[] = {
      {"", None, 0, 0},
      {"55", Minutes, 0, 55},
      {"5", Minutes, 0, 5},
      {":07", Minutes, 0, 7},
      {" 5", Minutes, 0, 5},
      {"21 ", Minutes, 0, 21},
      {"2152", Full, 21, 52},
      {"152", Full, 1, 52},
      {"21:52", Full, 21, 52},
      {"21 52", Full, 21, 52},
      {"21.52", Full, 21, 52},
      {"21,52", Full, 21, 52},
      {"21:52:30", Full, 21, 52},
      {"21 52:30", Full, 21, 52},
      {"21:52 30", Full, 21, 52},
      {" 21:50 ", Full, 21, 50},
      {"21  52", Full, 21, 52},
      {"21 : 52", Full, 21, 52},
      {"21:5", Full, 21, 5},
      {"21:523", Full, 21, 52},
      {"25:70", Full, 25, 70},
      {"-3:10", Full, -3, 10},
      {"\t21:50\r", Full, 21, 50},
      {"abc", Bad, 0, 0},
      {"??", Bad, 0, 0},
      {"2l:30", Bad, 0, 0},
      {"21:", Bad, 0, 0},
      {":", Bad, 0, 0},
      {"-", Bad, 0, 0},
      {"21:-5", Bad, 0, 0},
      {"99999999999:30", Bad, 0, 0},
      {"ř5", Bad, 0, 0},
      {"21h52", Bad, 0, 0},
  };
  for (const auto &c : cases) {
    const TTimeCellText t = ReadTimeCellText(c.Text);
    EXPECT_EQ(t.Form, c.Form) << '"' << c.Text << '"';
    EXPECT_EQ(t.Hour, c.Hour) << '"' << c.Text << '"';
    EXPECT_EQ(t.Minute, c.Minute) << '"' << c.Text << '"';
  }
}

// Without the variable "v" an estimate says nothing of it ("a3b", "b",
// "a2q").
TEST(VisualCells, EstimatesNeedStarsAroundTheVariable) {
  // Besides v between two stars, v with one star ("v2b", "a3v", "va") reads, and so does a bare
  // limit on a star ("<b", ">a"). A doubled v, a number with no star beyond it, and a limit on a
  // number do not read.
  struct Case {
    const char *Text;
    bool Readable;
  } cases[] = {
      {"a2v3b", true}, {"a 2 v 3 b:", true}, {"a12v345c", true}, {"<b", true},    {">a", true},
      {"v2b", true},   {"a3v", true},        {"a=v", true},      {"va", true},    {"a3b", false},
      {"a", false},    {"A4vB", true},       {"a-2v3b", true},   {"", false},     {"?", false},
      {"?:", false},   {"v", false},         {"<", false},       {"<ab", false},  {"2l:30", false},
      {"abc", false},  {"a2vv3b", false},    {"a2v3", false},    {"2v3b", false}, {"<5", false},
      {"b", false},    {"a2q", false},       {"a2q:", false},    {"A3B", false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(EstimateReadable(c.Text), c.Readable) << '"' << c.Text << '"';
}
