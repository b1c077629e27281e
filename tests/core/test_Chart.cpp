#include "FakeCanvas.h"
#include "FakeUi.h"

#include "astro/juldat.h"
#include "model/ChartGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

// All cases observe on the evening of 14 March 2005 and paint on a 640 x 400
// canvas whose characters are 6 pixels wide.

namespace {

// The JD of a UT time of the night that begins on 14 March 2005.
double NightJD(int hour, int minute) {
  const TDateTime date = EncodeDate(2005, 3, 14) + (hour < 12 ? 1 : 0);
  return DateTimeToJD(date + EncodeTime(hour, minute));
}

// Time labels stand with their top 16 pixels above the bottom edge.
std::vector<std::string> TimeLabels(const TFakeCanvas &c) {
  return c.TextsAt(c.H - 16);
}

// Value labels end 8 pixels before the value axis, at x = 24 when they fit
// there.
std::vector<std::string> ValueLabels(const TFakeCanvas &c, int end = 24) {
  std::vector<std::string> out;
  for (const auto &t : c.Texts)
    if (t.X + TFakeCanvas::Measure(t.Text) == end)
      out.push_back(t.Text);
  return out;
}

std::vector<TFakeCanvas::TLine> LinesNear(const TFakeCanvas &c, int x, int y) {
  std::vector<TFakeCanvas::TLine> out;
  for (const auto &l : c.Lines)
    if (std::abs(l.X1 - x) <= 3 && std::abs(l.X2 - x) <= 3 && std::abs(l.Y1 - y) <= 3 &&
        std::abs(l.Y2 - y) <= 3)
      out.push_back(l);
  return out;
}

TFakeCanvas Paint(TFormFixture &f) {
  TFakeCanvas canvas;
  f.Form.GraphPaint(canvas);
  return canvas;
}

// Everything a canvas was given, one line per call, to compare two charts.
std::vector<std::string> Drawn(const TFakeCanvas &c) {
  std::vector<std::string> out;
  const auto join = [](std::initializer_list<long long> values) {
    std::string text;
    for (const long long v : values)
      text += std::to_string(v) + " ";
    return text;
  };
  for (const auto &l : c.Lines)
    out.push_back("line " + join({l.X1, l.Y1, l.X2, l.Y2, l.Color, static_cast<int>(l.Style)}));
  for (const auto &e : c.Ellipses)
    out.push_back("ellipse " + join({e.Left, e.Top, e.Right, e.Bottom, e.Color, e.Hollow}));
  for (const auto &t : c.Texts)
    out.push_back("text " + join({t.X, t.Y}) + t.Text);
  return out;
}

} // namespace

TEST(Chart, EmptyProtocolDrawsTheSmallestAxesAroundTheMinimum) {
  struct Case {
    TProtocolKind Kind;
    std::vector<std::string> Times;
    std::vector<std::string> Values;
    int Axis;
    int MinimumX;
    int MinimumLineBottom;
  } cases[] = {
      // 3 h around midnight in 30-minute steps; the value axis -4..4 around
      // the 0 that stands for row 1's missing value.
      {TProtocolKind::Visual,
       {"22:30", "23:00", "23:30", "00:00", "00:30", "01:00", "01:30"},
       {"-4", "-3", "-2", "-1", "0", "1", "2", "3", "4"},
       32,
       324,
       384},
      // 2 h rounded outward to 0.02 d; 0.3 mag in steps of 0.05. "-0,15" is
      // 30 pixels wide, so the axis moves right to keep it whole.
      {TProtocolKind::CCD,
       {"53444,44", "53444,46", "53444,48", "53444,50", "53444,52", "53444,54", "53444,56"},
       {"-0,15", "-0,10", "-0,05", "0,00", "0,05", "0,10", "0,15"},
       38,
       323,
       376},
  };
  for (const auto &c : cases) {
    TFormFixture f(c.Kind);
    const TFakeCanvas canvas = Paint(f);
    ASSERT_EQ(canvas.Fills.size(), 1u);
    EXPECT_EQ(canvas.Fills[0].Right, 640);
    EXPECT_EQ(canvas.Fills[0].Bottom, 400);
    EXPECT_EQ(canvas.Fills[0].Color, clWhite);
    EXPECT_EQ(TimeLabels(canvas), c.Times);
    EXPECT_EQ(ValueLabels(canvas, c.Axis - 8), c.Values);
    for (const auto &t : canvas.Texts)
      EXPECT_GE(t.X, 0) << t.Text;
    bool axis = false;
    for (const auto &l : canvas.Lines)
      axis |= l.X1 == c.Axis && l.X2 == c.Axis && l.Y1 == 376 && l.Y2 == 16;
    EXPECT_TRUE(axis);
    // The minimum line and its label centred on it.
    const auto *caption = canvas.FindPainted("min. 00:00 UT");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->Y, 4);
    EXPECT_EQ(caption->X, c.MinimumX - 39);
    bool minimumLine = false;
    for (const auto &l : canvas.Lines)
      minimumLine |= l.X1 == c.MinimumX && l.X2 == c.MinimumX && l.Y1 == c.MinimumLineBottom && l.Y2 == 16;
    EXPECT_TRUE(minimumLine);
    EXPECT_TRUE(canvas.Ellipses.empty());
  }
}

TEST(Chart, TimeLabelsThatWouldOverlapAreLeftOutOfANarrowChart) {
  for (const int width : {640, 300, 200}) {
    TFormFixture f(TProtocolKind::CCD);
    TFakeCanvas canvas(width, 400);
    f.Form.GraphPaint(canvas);
    std::vector<TFakeCanvas::TText> labels;
    for (const auto &t : canvas.Texts)
      if (t.Y == 400 - 16)
        labels.push_back(t);
    ASSERT_FALSE(labels.empty()) << width;
    EXPECT_EQ(labels.front().Text, "53444,44") << width;
    for (size_t i = 1; i < labels.size(); ++i)
      EXPECT_GE(labels[i].X, labels[i - 1].X + TFakeCanvas::Measure(labels[i - 1].Text) + 4) << width;
    // Every tick stays.
    int ticks = 0;
    for (const auto &l : canvas.Lines)
      ticks += l.Y1 == 400 - 20 && l.Y2 == 400 - 24;
    EXPECT_EQ(ticks, 7) << width;
    EXPECT_EQ(labels.size(), width == 640 ? 7u : width == 300 ? 4u : 3u) << width;
  }
}

TEST(Chart, VisualNightChoosesHalfHoursAndMirrorsAboutTheMinimum) {
  TFormFixture f(TProtocolKind::Visual);
  f.SetColumn(1, {"20:25", "21:40", "22:05", "23:30"});
  f.SetColumn(2, {"a1v1b", "a1v1b", "a1v1b", "a1v1b"});
  f.SetColumn(3, {"2,0", "5,0", "6,5", "3,0"});
  f.Form.Doc.MinimumJD = NightJD(22, 5);
  const TFakeCanvas canvas = Paint(f);
  // 20:25 .. 23:45 (the mirror of 20:25) is 200 minutes: 15-minute steps
  // would make 14 intervals, 30-minute ones make 7, rounded out to 20:00-00:00.
  const std::vector<std::string> expected = {"20:00", "20:30", "21:00", "21:30", "22:00",
                                             "22:30", "23:00", "23:30", "00:00"};
  EXPECT_EQ(TimeLabels(canvas), expected);
  EXPECT_EQ(canvas.FindPainted("20:00")->X, 32 - 15);
  EXPECT_EQ(canvas.FindPainted("00:00")->X, 640 - 24 - 15);
  ASSERT_NE(canvas.FindPainted("min. 22:05 UT"), nullptr);
  // A value span of 4.5 steps is widened to 8: one step per interval.
  EXPECT_EQ(ValueLabels(canvas).front(), "0");
  EXPECT_EQ(ValueLabels(canvas).back(), "9");
  // Every point twice: black at its time, red at its mirror.
  ASSERT_EQ(canvas.Ellipses.size(), 8u);
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(canvas.Ellipses[i].Color, i % 2 == 0 ? clBlack : clRed);
    EXPECT_TRUE(canvas.Ellipses[i].Hollow);
  }
  // The point at the minimum and its mirror coincide.
  EXPECT_EQ(canvas.Ellipses[4].Left, canvas.Ellipses[5].Left);
}

TEST(Chart, CCDTenthOfADayChoosesTwoHundredthsWithTwoDecimals) {
  TFormFixture f(TProtocolKind::CCD);
  f.SetColumn(1, {"2453444.405", "53444,42", "2453444.45"});
  f.SetColumn(2, {"0.512", "0,9", "1.112"});
  f.Form.Doc.MinimumJD = 2453444.45;
  const TFakeCanvas canvas = Paint(f);
  // 0.405 .. 0.495 (the mirror of the first row): nine intervals of 0.01
  // are more than 8; rounded outward to 0.40 .. 0.50.
  const std::vector<std::string> expected = {"53444,40", "53444,42", "53444,44",
                                             "53444,46", "53444,48", "53444,50"};
  EXPECT_EQ(TimeLabels(canvas), expected);
  // A span of 0.6 mag: 0.05 would give 12 intervals.
  EXPECT_EQ(ValueLabels(canvas).front(), "0,5");
  EXPECT_EQ(ValueLabels(canvas).back(), "1,2");
}

TEST(Chart, StepsFollowTheTablesAndGoOnByPowersOfTenBeyondThem) {
  struct Case {
    double Min, Max, MinSpan;
    std::span<const TAxisStep> Table;
    int MaxIntervals;
    double AxisMin, AxisMax, Step;
    int Decimals;
  } cases[] = {
      {0, 0, 8, ValueSteps, 10, -4, 4, 1, 0},
      {1.0, 3.6, 0.3, ValueSteps, 10, 1.0, 4.0, 0.5, 1},     // 0.2 would give 13 intervals
      {3.0, 11.0, 8, ValueSteps, 10, 3, 11, 1, 0},           // 8 steps
      {2.43, 3.17, 0.3, ValueSteps, 10, 2.4, 3.2, 0.1, 1},   // 0.05 would give 15
      {0.0, 0.01, 0.3, ValueSteps, 10, -0.15, 0.2, 0.05, 2}, // widened first
      {0, 100, 0.3, ValueSteps, 10, 0, 100, 10, 0},          // the largest step
      {0, 101, 0.3, ValueSteps, 10, 0, 120, 20, 0},          // beyond the table
      {0, 2.5, 1.0 / 12, CCDTimeSteps, 8, 0, 2.5, 0.5, 1},
      {0, 9, 1.0 / 12, CCDTimeSteps, 8, 0, 10, 2, 0},
      {0, 2453444.5, 1.0 / 12, CCDTimeSteps, 8, 0, 2500000, 500000, 0},
      {0, 8, 0.125, VisualTimeSteps, 10, 0, 8, 1, 0},
      {0, 15, 0.125, VisualTimeSteps, 10, 0, 16, 2, 0},
  };
  for (const auto &c : cases) {
    const TChartAxis a = MakeChartAxis(c.Min, c.Max, c.MinSpan, c.Table, c.MaxIntervals);
    EXPECT_NEAR(a.Step, c.Step, 1e-12) << c.Min << ".." << c.Max;
    EXPECT_NEAR(a.Min, c.AxisMin, 1e-9) << c.Min << ".." << c.Max;
    EXPECT_NEAR(a.Max, c.AxisMax, 1e-9) << c.Min << ".." << c.Max;
    EXPECT_EQ(a.Decimals, c.Decimals) << c.Min << ".." << c.Max;
  }
}

TEST(Chart, AnyRangeGetsABoundedNumberOfTicks) {
  constexpr double big = std::numeric_limits<double>::max();
  struct Case {
    double Min, Max;
  } cases[] = {
      {0, 1e300},
      {-big, big},             // the span itself overflows
      {1e17, 1e17 + 0.01},     // a step lost in the magnitude of the range
      {2453444.5, 2453444.5},  // nothing but the minimum
      {-2346556.0, 2453444.5}, // a reduced minimum mirrored against full dates
  };
  for (const auto &c : cases) {
    for (const auto &table : {ValueSteps, CCDTimeSteps, VisualTimeSteps}) {
      const TChartAxis a = MakeChartAxis(c.Min, c.Max, 0.3, table, 8);
      int ticks = 0;
      ForEachTick(a, [&](double) { ++ticks; });
      EXPECT_LE(ticks, 8 + 3) << c.Min << ".." << c.Max;
      EXPECT_TRUE(std::isfinite(a.Min) && std::isfinite(a.Max) && std::isfinite(a.Step));
    }
  }
}

TEST(Chart, DraggingMovesAQuarterMinutePerPixel) {
  TFormFixture f(TProtocolKind::CCD);
  // Coordinates of a star, so that the heliocentric moment follows too; the
  // protocol counts as saved with them.
  f.Form.RA.SetText("024854.5");
  f.Form.DEC.SetText("+694017");
  f.Form.MarkSaved();
  const double start = f.Form.Doc.MinimumJD;

  // Without a pressed left button nothing moves.
  f.Form.Minimum.GraphMouseMove(200, 10);
  f.Form.Minimum.GraphMouseDown(TMouseButton::Right, 100, 50);
  f.Form.Minimum.GraphMouseMove(200, 10);
  EXPECT_EQ(f.Form.Doc.MinimumJD, start);
  EXPECT_EQ(f.Form.Minimum.Dragging, 0);
  EXPECT_TRUE(f.Ui.DragCursor.empty());
  EXPECT_EQ(f.Ui.Repaints, 0);

  f.Form.Minimum.GraphMouseDown(TMouseButton::Left, 100, 50);
  EXPECT_EQ(f.Form.Minimum.Dragging, 1);
  EXPECT_EQ(f.Ui.DragCursor, std::vector<bool>{true});
  f.Form.Minimum.GraphMouseMove(140, 80);
  EXPECT_NEAR(f.Form.Doc.MinimumJD, start + 10.0 / 1440, 1e-9);
  EXPECT_EQ(f.Form.MinDT.Text(), "15. 3. 2005 00:10 ");
  EXPECT_FALSE(f.Form.MinJDhel.Text().empty());
  EXPECT_EQ(f.Ui.Repaints, 1);
  // A right button released meanwhile does not end the drag.
  f.Form.Minimum.GraphMouseUp(TMouseButton::Right, 140, 80);
  f.Form.Minimum.GraphMouseMove(100, 0);
  EXPECT_EQ(f.Form.Doc.MinimumJD, start);
  EXPECT_EQ(f.Ui.Repaints, 2);

  f.Form.Minimum.GraphMouseUp(TMouseButton::Left, 100, 0);
  EXPECT_EQ(f.Form.Minimum.Dragging, 0);
  EXPECT_EQ(f.Ui.DragCursor, (std::vector<bool>{true, false}));
  f.Form.Minimum.GraphMouseMove(300, 0);
  EXPECT_EQ(f.Form.Doc.MinimumJD, start);
  EXPECT_FALSE(f.Form.Modified());
}

TEST(Chart, EachMarkHasItsSymbolInBlackAndRed) {
  // One point at JD 2453444.42 with the minimum at .45: the axis runs
  // 0.40 .. 0.50 over 576 pixels and 0.30 .. 0.65 mag over 352 (0.35 is
  // a hair below 7 steps of 0.05 in binary), so the point lies at x 147,
  // its mirror at x 493, both at y 225. A limit of a CCD protocol is no
  // measurement and is not drawn (the visual chart draws its limits, below).
  using L = TFakeCanvas::TLine;
  struct Case {
    const char *Value;
    bool Circle;
    std::vector<std::vector<int>> Strokes; // relative to the point
  } cases[] = {
      {"0,5", true, {}},
      {"<0,5", false, {}},
      {">0,5", false, {}},
      {"0,5:", false, {{-2, -2, 3, 3}, {2, -2, -3, 3}}},
  };
  for (const auto &c : cases) {
    TFormFixture f(TProtocolKind::CCD);
    f.SetColumn(1, {"2453444.42"});
    f.SetColumn(2, {c.Value});
    f.Form.Doc.MinimumJD = 2453444.45;
    const TFakeCanvas canvas = Paint(f);
    const struct {
      int X;
      std::uint32_t Color;
    } copies[] = {{147, clBlack}, {493, clRed}};
    if (c.Circle) {
      ASSERT_EQ(canvas.Ellipses.size(), 2u);
      for (size_t i = 0; i < 2; ++i) {
        const auto &e = canvas.Ellipses[i];
        EXPECT_EQ((std::vector<int>{e.Left, e.Top, e.Right, e.Bottom}),
                  (std::vector<int>{copies[i].X - 3, 222, copies[i].X + 3, 228}));
        EXPECT_EQ(e.Color, copies[i].Color);
        EXPECT_TRUE(e.Hollow);
      }
      continue;
    }
    EXPECT_TRUE(canvas.Ellipses.empty()) << c.Value;
    for (const auto &copy : copies) {
      std::vector<std::vector<int>> strokes;
      for (const L &l : LinesNear(canvas, copy.X, 225)) {
        EXPECT_EQ(l.Color, copy.Color) << c.Value;
        strokes.push_back({l.X1 - copy.X, l.Y1 - 225, l.X2 - copy.X, l.Y2 - 225});
      }
      EXPECT_EQ(strokes, c.Strokes) << c.Value << " at " << copy.X;
    }
  }
}

TEST(Chart, VisualLimitsAreDrawnAsSuchAndCCDLimitsLeftOut) {
  // Visual: a plain estimate and the two limits at one moment and value;
  // each limit's symbol is centred on the plain point's circle.
  TFormFixture v(TProtocolKind::Visual);
  v.SetColumn(1, {"22:00", "22:00", "22:00"});
  v.SetColumn(3, {"5,0", "<5,0", ">5,0"});
  v.Form.Doc.MinimumJD = 2453444.45;
  const TFakeCanvas visual = Paint(v);
  ASSERT_EQ(visual.Ellipses.size(), 2u);
  const auto &circle = visual.Ellipses[0];
  const int x = (circle.Left + circle.Right) / 2;
  const int y = (circle.Top + circle.Bottom) / 2;
  std::multiset<std::vector<int>> strokes;
  for (const TFakeCanvas::TLine &l : LinesNear(visual, x, y))
    strokes.insert({l.X1 - x, l.Y1 - y, l.X2 - x, l.Y2 - y});
  EXPECT_EQ(strokes, (std::multiset<std::vector<int>>{{-2, -2, 0, 3},
                                                      {0, 3, 3, -3}, // V
                                                      {-2, 2, 0, -3},
                                                      {0, -3, 3, 3}}));

  // CCD: fainter-than values of a report far below the measurements move
  // neither the value axis nor anything else; row 1 being a limit does not
  // start the range at its value.
  TFormFixture with(TProtocolKind::CCD);
  with.SetColumn(1, {"2453444.40", "2453444.42", "2453444.43", "2453444.44"});
  with.SetColumn(2, {"<9,5", "0,5", "<9,0", "0,6"});
  with.Form.Doc.MinimumJD = 2453444.45;
  TFormFixture without(TProtocolKind::CCD);
  without.SetColumn(1, {"2453444.42", "2453444.44"});
  without.SetColumn(2, {"0,5", "0,6"});
  without.Form.Doc.MinimumJD = 2453444.45;
  EXPECT_EQ(Drawn(Paint(with)), Drawn(Paint(without)));
}

TEST(Chart, AReducedMinimumIsMovedOntoTheNightWhenSetAndPaintingOnlyReads) {
  for (const TProtocolKind kind : {TProtocolKind::CCD, TProtocolKind::Visual}) {
    TFormFixture f(kind);
    f.Form.SetMinimum(53444.4167, TMinimumOrigin::Observer);
    EXPECT_NEAR(f.Form.Doc.MinimumJD, 2453444.4167, 1e-9);
    EXPECT_TRUE(f.Form.Modified());
    f.Form.MarkSaved();
    // Whatever the document holds, a paint neither changes nor marks it.
    f.Form.Doc.MinimumJD = 53444.4167;
    Paint(f);
    EXPECT_EQ(f.Form.Doc.MinimumJD, 53444.4167);
    EXPECT_FALSE(f.Form.Modified());
  }
}

TEST(Chart, FarAwayRowsDrawAtOnceWithFewTicks) {
  struct Case {
    TProtocolKind Kind;
    std::vector<std::string> Times;
    std::vector<std::string> Values;
    double Minimum;
  } cases[] = {
      {TProtocolKind::CCD, {"2453444.41", "0"}, {"0.5", "0.6"}, 2453444.45},
      {TProtocolKind::CCD, {"2453444.41", "2453444.42"}, {"0.5", "1e300"}, 2453444.45},
      {TProtocolKind::CCD, {"2453444.41", "1.7e308", "-1.7e308"}, {"0.5", "-1e300", "1e300"}, 2453444.45},
      {TProtocolKind::CCD, {"1e17", "100000000000000000.5"}, {"0.5", "0.6"}, 1e17},
      {TProtocolKind::CCD, {"2453444.41"}, {"0.5"}, 1e308}, // every mirror overflows
      {TProtocolKind::Visual, {"21:00", "22:00"}, {"1000000000", "-1000000000"}, 2453444.45},
      {TProtocolKind::Visual, {"21:00", "22:00"}, {"2", "3"}, 53444.45}, // reduced minimum
  };
  for (const auto &c : cases) {
    TFormFixture f(c.Kind);
    f.SetColumn(1, c.Times);
    f.SetColumn(2, c.Values);
    f.SetColumn(3, c.Values);
    f.Form.Doc.MinimumJD = c.Minimum;
    const TFakeCanvas canvas = Paint(f);
    EXPECT_LE(TimeLabels(canvas).size(), 14u) << c.Times.back();
    EXPECT_LE(ValueLabels(canvas).size(), 14u) << c.Times.back();
    for (const auto &l : canvas.Lines)
      EXPECT_TRUE(std::abs(l.X1) <= CoordinateLimit + 3 && std::abs(l.Y2) <= CoordinateLimit + 3);
  }
}

TEST(Chart, NothingIsPaintedWithoutAProtocol) {
  TFormFixture f(TProtocolKind::Visual);
  f.Form.SetFormular(nullptr);
  const TFakeCanvas canvas = Paint(f);
  EXPECT_TRUE(canvas.Fills.empty());
  EXPECT_TRUE(canvas.Lines.empty());
}

TEST(Chart, AProposalOfTheMinimumIsDrawnDashedOnlyWhileItIsShown) {
  TFormFixture f(TProtocolKind::CCD);
  f.SetColumn(1, {"2453444.42", "2453444.44", "2453444.46"});
  f.SetColumn(2, {"0,5", "0,9", "0,6"});
  f.Form.Doc.MinimumJD = 2453444.45;
  const TFakeCanvas plain = Paint(f);

  // A proposal whose mirror moment is the minimum itself, 10 minutes
  // before a Kwee-van Woerden one (the model fit refused); then one whose
  // second method refused too.
  TMinimumSuggestion &s = f.Form.Suggestion;
  s.Shown = true;
  s.Result.Mirror.T = 2453444.45;
  s.Result.KweeVanWoerden.T = 2453444.45 + 10.0 / 1440;
  s.Result.ModelFit.Error = MinimumNoDip;
  const TFakeCanvas both = Paint(f);
  s.Result.ModelFit.Error.clear();
  s.Result.ModelFit.T = 2453444.45 - 5.0 / 1440;
  const TFakeCanvas three = Paint(f);
  s.Result.ModelFit.Error = MinimumNoDip;
  s.Result.KweeVanWoerden.Error = MinimumNoDip;
  const TFakeCanvas one = Paint(f);
  f.Form.DropSuggestion();
  const TFakeCanvas dropped = Paint(f);

  const auto dashed = [](const TFakeCanvas &c) {
    std::vector<TFakeCanvas::TLine> out;
    for (const auto &l : c.Lines)
      if (l.Style == TPenStyle::Dash)
        out.push_back(l);
    return out;
  };
  const auto solid = [](const TFakeCanvas &c) {
    std::vector<std::vector<int>> out;
    for (const auto &l : c.Lines)
      if (l.Style == TPenStyle::Solid)
        out.push_back({l.X1, l.Y1, l.X2, l.Y2, static_cast<int>(l.Color)});
    return out;
  };
  EXPECT_TRUE(dashed(plain).empty());
  EXPECT_TRUE(dashed(dropped).empty());
  // The rest of the chart is drawn as without a proposal.
  for (const TFakeCanvas *c : {&both, &three, &one, &dropped}) {
    EXPECT_EQ(solid(*c), solid(plain));
    EXPECT_EQ(c->Ellipses.size(), plain.Ellipses.size());
    EXPECT_EQ(c->TextsAt(4), plain.TextsAt(4));
  }

  // The minimum line: solid, black, from y = H - 24 up to 16.
  int minimumX = -1;
  for (const auto &l : plain.Lines)
    if (l.X1 == l.X2 && l.Y1 == plain.H - 24 && l.Y2 == 16 && l.X1 > 32)
      minimumX = l.X1;
  ASSERT_GT(minimumX, 0);
  const std::vector<TFakeCanvas::TLine> lines = dashed(both);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].X1, minimumX);
  EXPECT_EQ(lines[0].Color, clMirrorProposal);
  EXPECT_EQ(lines[1].Color, clKweeVanWoerdenProposal);
  // 10 minutes later, on the scale of the points: row 3 (its black circle)
  // stands 0.01 d after the minimum.
  const int pixelsPerHundredth = plain.Ellipses[4].Left + 3 - minimumX;
  EXPECT_NEAR(lines[1].X1 - lines[0].X1, pixelsPerHundredth * (10.0 / 1440) / 0.01, 1);
  for (const auto &l : lines) {
    EXPECT_EQ(l.X1, l.X2);
    EXPECT_EQ(l.Y1, both.H - 24);
    EXPECT_EQ(l.Y2, 16);
  }
  // The model fit's line in its own colour, 5 minutes before the minimum.
  const std::vector<TFakeCanvas::TLine> all = dashed(three);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[2].Color, clModelFitProposal);
  EXPECT_NEAR(all[2].X1 - minimumX, -pixelsPerHundredth * (5.0 / 1440) / 0.01, 1);
  ASSERT_EQ(dashed(one).size(), 1u);
  EXPECT_EQ(dashed(one)[0].Color, clMirrorProposal);
}
