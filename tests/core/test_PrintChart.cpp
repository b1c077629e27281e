#include "FakeSurface.h"
#include "FakeUi.h"
#include "PrintTree.h"

#include "astro/juldat.h"
#include "model/ChartGeometry.h"
#include "print/PrintEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

// The chart frame of the protocol is 17000 x 13000: time runs from x 1300
// to 16200, brightness from y 800 (brightest) to 11800 (faintest); time
// labels stand at y 12050, brightness labels end at x 1100. Text is measured
// at 96 ppi: a 10-point line is 397 units, a 12-point line 476.

namespace {

constexpr std::int32_t W = 17000;
constexpr std::int32_t H = 13000;

struct TChartFixture {
  explicit TChartFixture(TProtocolKind kind, TDateTime evening = EncodeDate(2005, 3, 14))
      : Form(kind, evening) {}

  // Prints the protocol and reads back the chart frame of its last page.
  TPrintTree Print() {
    Form.Formular().Print(Engine);
    const TPrintTree page(BodyColumn(Engine, Engine.PageCount() - 1));
    for (const auto &f : page.Frames)
      if (f.Rect.Width() == W && f.Rect.Height() == H)
        return TPrintTree(*f.Box);
    ADD_FAILURE() << "no chart frame";
    return page;
  }

  TFormFixture Form;
  TFakeSurface Measure{96};
  TPrintEngine Engine{Measure};
};

std::vector<std::string> TimeLabels(const TPrintTree &chart) {
  return chart.TextsWhere([](const TPlacedText &t) { return t.Rect.Top == H - 950; });
}

std::vector<std::string> ValueLabels(const TPrintTree &chart) {
  return chart.TextsWhere([](const TPlacedText &t) { return t.Rect.Right == 1100 && !t.Font.Bold; });
}

// x of every time tick: 200 long, 35 wide, crossing the axis.
std::vector<std::int32_t> TimeTicks(const TPrintTree &chart) {
  std::vector<std::int32_t> xs;
  for (const auto &l : chart.Lines)
    if (l.Width == 35 && l.Rect.Top == H - 1300 && l.Rect.Bottom == H - 1100 && l.Rect.Left == l.Rect.Right)
      xs.push_back(l.Rect.Left);
  return xs;
}

double NightJD(int hour, int minute) {
  const TDateTime date = EncodeDate(2005, 3, 14) + (hour < 12 ? 1 : 0);
  return DateTimeToJD(date + EncodeTime(hour, minute));
}

} // namespace

TEST(PrintChart, ThreeHoursOfVisualEstimatesGetHalfHourTicks) {
  TChartFixture c(TProtocolKind::Visual);
  c.Form.SetColumn(1, {"20:00", "21:00", "22:00", "23:00"});
  c.Form.SetColumn(2, {"a1v1b", "a1v1b", "a1v1b", "a1v1b"});
  c.Form.SetColumn(3, {"2,0", "5,0", "6,5", "3,0"});
  c.Form.Form.Doc.MinimumJD = NightJD(21, 45);
  const TPrintTree chart = c.Print();
  // Steps of 1 to 15 minutes would give 180, 90, 36, 18 or 12 intervals.
  // 23:00 as a JD lies a hair above 23:00 in binary, so the range is
  // rounded out to the next half hour.
  const std::vector<std::string> expected = {"20:00", "20:30", "21:00", "21:30",
                                             "22:00", "22:30", "23:00", "23:30"};
  EXPECT_EQ(TimeLabels(chart), expected);
  const std::vector<std::int32_t> ticks = TimeTicks(chart);
  ASSERT_EQ(ticks.size(), 8u);
  EXPECT_EQ(ticks.front(), 1300);
  EXPECT_EQ(ticks.back(), W - 800);
  // Labels are centred under their ticks.
  const TPlacedText *first = chart.Find("20:00");
  EXPECT_EQ(first->Rect.Left, 1300 - c.Engine.TextWidth("20:00") / 2);
  // A span of 4.5 steps: steps of 0.5, labels with one decimal.
  EXPECT_EQ(ValueLabels(chart).front(), "2,0");
  EXPECT_EQ(ValueLabels(chart).back(), "6,5");
  // The titles of the axes.
  const TPlacedText *timeTitle = chart.Find("Čas [UT]");
  ASSERT_NE(timeTitle, nullptr);
  EXPECT_EQ(timeTitle->Rect.Right, W);
  EXPECT_EQ(timeTitle->Rect.Top, H - 397);
  EXPECT_TRUE(timeTitle->Font.Bold);
  const TPlacedText *valueTitle = chart.Find("odh.st.");
  ASSERT_NE(valueTitle, nullptr);
  EXPECT_EQ(valueTitle->Rect.Left, 0);
  EXPECT_EQ(valueTitle->Rect.Top, 0);
  EXPECT_EQ(valueTitle->Font.Size, 10);
  // The minimum line from 500 below the top down to the time axis.
  bool minimumLine = false;
  for (const auto &l : chart.Lines)
    minimumLine |=
        l.Width == 15 && l.Rect.Top == 500 && l.Rect.Bottom == H - 1200 && l.Rect.Left == 1300 + 14900 / 2;
  // (21:45 is the middle of 20:00 .. 23:30.)
  EXPECT_TRUE(minimumLine);
}

TEST(PrintChart, CCDTicksInHundredthsAndMagnitudesInTenths) {
  TChartFixture c(TProtocolKind::CCD, EncodeDate(2005, 3, 15));
  c.Form.SetColumn(1, {"2453445.305", "2453445.36", "2453445.415"});
  c.Form.SetColumn(2, {"2.43", "3.17", "2,8:"});
  c.Form.Form.Doc.MinimumJD = 2453445.36;
  const TPrintTree chart = c.Print();
  const std::vector<std::string> times = {"53445,30", "53445,32", "53445,34", "53445,36",
                                          "53445,38", "53445,40", "53445,42"};
  EXPECT_EQ(TimeLabels(chart), times);
  const std::vector<std::string> values = {"2,4", "2,5", "2,6", "2,7", "2,8", "2,9", "3,0", "3,1", "3,2"};
  EXPECT_EQ(ValueLabels(chart), values);
  // Value labels are centred on their ticks, right-aligned 200 left of the axis.
  const TPlacedText *top = chart.Find("2,4");
  EXPECT_EQ(top->Rect.Top, 800 - 397 / 2);
  // The axis titles: "JD [UT]" and a delta before "mag", 12 points bold.
  const TPlacedText *timeTitle = chart.Find("JD [UT]");
  ASSERT_NE(timeTitle, nullptr);
  EXPECT_EQ(timeTitle->Rect.Top, H - 476);
  EXPECT_EQ(timeTitle->Font.Size, 12);
  const TPlacedText *delta = chart.Find("D");
  const TPlacedText *mag = chart.Find("mag");
  ASSERT_TRUE(delta && mag);
  EXPECT_EQ(delta->Font.Name, "Symbol");
  EXPECT_EQ(delta->Font.Size, 12);
  EXPECT_TRUE(delta->Font.Bold);
  EXPECT_EQ(delta->Rect.Left, 0);
  EXPECT_EQ(mag->Font.Name, "Arial CE");
  EXPECT_EQ(mag->Rect.Left, delta->Rect.Right);
}

TEST(PrintChart, TimeLabelTooCloseToTheRightEdgeIsLeftOutWithItsTick) {
  // Dates far in the future make labels of eleven characters (2143 units):
  // the last tick at x 16200 is closer than half of that to the edge.
  TChartFixture c(TProtocolKind::CCD);
  c.Form.SetColumn(1, {"12399999.96", "12400000.04"});
  c.Form.SetColumn(2, {"0.5", "0.6"});
  c.Form.Form.Doc.MinimumJD = 12400000.0;
  const TPrintTree chart = c.Print();
  const std::vector<std::string> expected = {"9999999,94",  "9999999,96",  "9999999,98",
                                             "10000000,00", "10000000,02", "10000000,04"};
  EXPECT_EQ(TimeLabels(chart), expected);
  EXPECT_EQ(TimeTicks(chart).size(), 6u);
  EXPECT_EQ(TimeTicks(chart).front(), 1300);
}

TEST(PrintChart, SymbolsOfTheFourMarks) {
  // Four rows at the same moment and value: every symbol is centred on the
  // plain point's circle. (Visual estimates: a CCD protocol leaves its
  // limits out.)
  TChartFixture c(TProtocolKind::Visual);
  c.Form.SetColumn(1, {"22:00", "22:00", "22:00", "22:00"});
  c.Form.SetColumn(3, {"5,0", "<5,0", ">5,0", "5,0:"});
  c.Form.Form.Doc.MinimumJD = 2453444.45;
  const TPrintTree chart = c.Print();
  ASSERT_EQ(chart.Ellipses.size(), 1u);
  const TPlacedEllipse &circle = chart.Ellipses[0];
  EXPECT_EQ(circle.Rect.Width(), 150);
  EXPECT_EQ(circle.Rect.Height(), 150);
  EXPECT_TRUE(circle.Brush.Solid);
  EXPECT_EQ(circle.Brush.Color, ColorBlack);
  const std::int32_t x = circle.Rect.Left + 75;
  const std::int32_t y = circle.Rect.Top + 75;
  std::multiset<std::tuple<int, int, int, int>> strokes;
  for (const auto &l : chart.Lines)
    if (l.Width == 25) {
      strokes.insert({l.Rect.Left - x, l.Rect.Top - y, l.Rect.Right - x, l.Rect.Bottom - y});
      EXPECT_EQ(l.Pen.Color, ColorBlack);
    }
  const std::multiset<std::tuple<int, int, int, int>> expected = {
      {-75, -75, 0, 75},  {0, 75, 75, -75},   // V
      {-75, 75, 0, -75},  {0, -75, 75, 75},   // inverted V
      {-75, 75, 75, -75}, {75, 75, -75, -75}, // cross
  };
  EXPECT_EQ(strokes, expected);

  // The same values in a CCD protocol: its limits are no measurements and
  // only the circle and the cross are printed.
  TChartFixture ccd(TProtocolKind::CCD);
  ccd.Form.SetColumn(1, {"2453444.40", "2453444.40", "2453444.40", "2453444.40"});
  ccd.Form.SetColumn(2, {"0,5", "<0,5", ">0,5", "0,5:"});
  ccd.Form.Form.Doc.MinimumJD = 2453444.45;
  const TPrintTree printed = ccd.Print();
  EXPECT_EQ(printed.Ellipses.size(), 1u);
  int symbolStrokes = 0;
  for (const auto &l : printed.Lines)
    symbolStrokes += l.Width == 25;
  EXPECT_EQ(symbolStrokes, 2);
}

TEST(PrintChart, PrintingLeavesTheMomentAlone) {
  for (const TProtocolKind kind : {TProtocolKind::Visual, TProtocolKind::CCD}) {
    TChartFixture c(kind);
    c.Form.Form.Doc.MinimumJD = 53444.4167;
    c.Print();
    EXPECT_EQ(c.Form.Form.Doc.MinimumJD, 53444.4167);
    EXPECT_FALSE(c.Form.Form.Modified());
  }
}

TEST(PrintChart, EmptyTableShowsAxesAndTheMinimumOnly) {
  TChartFixture c(TProtocolKind::CCD);
  const TPrintTree chart = c.Print();
  // Two hours around midnight in steps of 0.02 d; 0.3 mag around 0.
  EXPECT_EQ(TimeLabels(chart).front(), "53444,44");
  EXPECT_EQ(TimeLabels(chart).back(), "53444,56");
  EXPECT_EQ(ValueLabels(chart).front(), "-0,15");
  EXPECT_EQ(ValueLabels(chart).back(), "0,15");
  EXPECT_TRUE(chart.Ellipses.empty());
  int axes = 0;
  for (const auto &l : chart.Lines)
    axes += l.Width == 35 && ((l.Rect.Left == 1300 && l.Rect.Top == 0 && l.Rect.Bottom == H - 1200) ||
                              (l.Rect.Top == H - 1200 && l.Rect.Left == 1300 && l.Rect.Right == W));
  EXPECT_EQ(axes, 2);
}

TEST(PrintChart, FarAwayRowsPrintWithFewTicks) {
  struct Case {
    TProtocolKind Kind;
    std::vector<std::string> Times;
    std::vector<std::string> Values;
  } cases[] = {
      {TProtocolKind::CCD, {"2453444.41", "0"}, {"0.5", "0.6"}},
      {TProtocolKind::CCD, {"2453444.41", "2453444.42"}, {"0.5", "1e300"}},
      {TProtocolKind::CCD, {"1.7e308", "-1.7e308"}, {"-1e300", "1e300"}},
      {TProtocolKind::Visual, {"21:00", "22:00"}, {"1000000000", "-1000000000"}},
  };
  for (const auto &k : cases) {
    TChartFixture c(k.Kind);
    c.Form.SetColumn(1, k.Times);
    c.Form.SetColumn(2, k.Values);
    c.Form.SetColumn(3, k.Values);
    const TPrintTree chart = c.Print();
    EXPECT_LE(TimeTicks(chart).size(), 12u) << k.Values.back();
    EXPECT_LE(ValueLabels(chart).size(), 14u) << k.Values.back();
    EXPECT_EQ(chart.Ellipses.size(), 2u) << k.Values.back();
  }
}
