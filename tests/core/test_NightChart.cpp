#include "FakeCanvas.h"

#include "astro/juldat.h"
#include "model/NightChart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

namespace {

const TSite Brno{"Brno", 49.2, 16.5833, 300.0};

// The night of 14 March 2005 at Brno: the Sun sets at about 16:50 UT, the
// Moon (a four-day crescent) sets before midnight; RZ Cas is circumpolar.
struct TNight {
  TNightSky Sky = TNightSky::ForEvening(Brno, DateTimeToJD(EncodeDate(2005, 3, 14)));
  TNightChartStar RZCas{"RZ Cas", 2.8125, 69.678, {{2453444.4255, false}}};
  TNightChartStar Algol{"bet Per", 3.1361, 40.9556, {}};
};

} // namespace

TEST(NightChart, TwilightShadesTheSkyAndTheNightIsWhite) {
  TNight n;
  TFakeCanvas canvas(800, 400);
  PaintNightChart(canvas, n.Sky, {}, {});
  const TNightChartLayout l = LayoutNightChart(canvas, n.Sky);
  // From an hour before sunset to an hour after sunrise, in whole hours.
  EXPECT_NEAR((l.From + 0.5) * 24.0, std::round((l.From + 0.5) * 24.0), 1e-9);
  const double sunset = n.Sky.DarkSpans(0.0).front().Begin;
  EXPECT_LE(l.From, sunset - 1.0 / 24);
  EXPECT_GT(l.From, sunset - 2.0 / 24);

  // The sky fills run from left to right without gaps, in the order day,
  // civil, nautical, astronomical, night and back again.
  std::vector<TFakeCanvas::TFill> sky;
  for (const auto &f : canvas.Fills)
    if (f.Top == l.Top && f.Bottom == l.Bottom)
      sky.push_back(f);
  ASSERT_EQ(sky.size(), 9u);
  EXPECT_EQ(sky.front().Left, l.Left);
  EXPECT_EQ(sky.back().Right, l.Right);
  for (size_t i = 1; i < sky.size(); ++i)
    EXPECT_EQ(sky[i].Left, sky[i - 1].Right);
  const std::uint32_t *c = NightChartSkyColors;
  const std::vector<std::uint32_t> expected = {c[0], c[1], c[2], c[3], c[4], c[3], c[2], c[1], c[0]};
  for (size_t i = 0; i < sky.size(); ++i)
    EXPECT_EQ(sky[i].Color, expected[i]) << i;
  // The white night ends where the Sun rises above -18 degrees.
  const auto dark = n.Sky.DarkSpans(-18.0).front();
  EXPECT_LE(std::abs(sky[4].Left - l.X(dark.Begin)), 1);
  EXPECT_LE(std::abs(sky[4].Right - l.X(dark.End)), 1);
  EXPECT_TRUE(canvas.FindPainted("UT"));
  EXPECT_TRUE(canvas.FindPainted("90°"));
  EXPECT_TRUE(canvas.FindPainted("18"));
}

TEST(NightChart, StarsAreCurvesWithTheirMinimaCircledAndTheMoonDashed) {
  TNight n;
  TFakeCanvas canvas(800, 400);
  TNightChartOptions options;
  options.WindowHours = 1.0;
  PaintNightChart(canvas, n.Sky, {n.RZCas, n.Algol}, options);
  const TNightChartLayout l = LayoutNightChart(canvas, n.Sky);

  // The minimum of RZ Cas: a circle in its colour on its curve.
  const double jd = n.RZCas.Minima[0].JD;
  const THorizontal at = n.Sky.Horizontal(n.Sky.StarDirection(n.RZCas.RAHours, n.RZCas.DecDegrees), jd);
  ASSERT_EQ(canvas.Ellipses.size(), 1u);
  const auto &e = canvas.Ellipses[0];
  EXPECT_EQ(e.Color, NightChartStarColors[0]);
  EXPECT_TRUE(e.Hollow);
  EXPECT_LE(std::abs((e.Left + e.Right) / 2 - l.X(jd)), 1);
  EXPECT_LE(std::abs((e.Top + e.Bottom) / 2 - l.Y(at.Altitude)), 1);
  EXPECT_TRUE(canvas.FindPainted("RZ Cas p"));
  // The other star has no minimum tonight: it is named, in its own colour.
  EXPECT_TRUE(canvas.FindPainted("bet Per"));
  std::set<std::uint32_t> solidColors;
  size_t moonDashes = 0;
  for (const auto &line : canvas.Lines) {
    if (line.Style == TPenStyle::Solid)
      solidColors.insert(line.Color);
    else if (line.Color == NightChartMoonColor)
      ++moonDashes;
    // Nothing is drawn outside the canvas.
    for (const int x : {line.X1, line.X2})
      EXPECT_TRUE(x >= 0 && x <= canvas.W) << x;
    for (const int y : {line.Y1, line.Y2})
      EXPECT_TRUE(y >= 0 && y <= canvas.H) << y;
  }
  EXPECT_TRUE(solidColors.contains(NightChartStarColors[0]));
  EXPECT_TRUE(solidColors.contains(NightChartStarColors[1]));
  // The crescent is up in the evening: its curve is dashed and named.
  EXPECT_GT(moonDashes, 10u);
  bool moonNamed = false;
  for (const auto &t : canvas.Texts)
    moonNamed = moonNamed || t.Text.starts_with("Měsíc ");
  EXPECT_TRUE(moonNamed);
}

TEST(NightChart, AnyCanvasAndANightWithoutDarkness) {
  const TSite north{"Tromsø", 69.65, 18.96, 0.0};
  const TNightSky summer = TNightSky::ForEvening(north, DateTimeToJD(EncodeDate(2010, 6, 21)));
  for (const auto &[w, h] : {std::pair{800, 400}, std::pair{30, 20}, std::pair{0, 0}}) {
    TFakeCanvas canvas(w, h);
    PaintNightChart(canvas, summer, {{"X", 12.0, 80.0, {{summer.Start() + 0.5, true}}}}, {});
    // The Sun never sets: the whole span is shown, all of it day.
    const TNightChartLayout l = LayoutNightChart(canvas, summer);
    EXPECT_DOUBLE_EQ(l.From, summer.Start());
    EXPECT_DOUBLE_EQ(l.To, summer.End());
    for (const auto &f : canvas.Fills)
      EXPECT_TRUE(f.Color == clWhite || f.Color == NightChartSkyColors[0]);
  }
}

TEST(NightChart, LabelsOfMinimaAtOneMomentDoNotCoverEachOther) {
  TNight n;
  TFakeCanvas canvas(800, 400);
  std::vector<TNightChartStar> stars;
  for (const char *name : {"AA Aaa", "BB Bbb", "CC Ccc", "DD Ddd"})
    stars.push_back({name, 2.8125, 69.678, {{2453444.4255, false}}});
  PaintNightChart(canvas, n.Sky, stars, {});
  std::vector<const TFakeCanvas::TText *> labels;
  for (const auto &t : canvas.Texts)
    if (t.Text.ends_with(" p"))
      labels.push_back(&t);
  ASSERT_EQ(labels.size(), 4u);
  for (size_t i = 0; i < labels.size(); ++i)
    for (size_t j = i + 1; j < labels.size(); ++j) {
      const bool apart = std::abs(labels[i]->Y - labels[j]->Y) >= TFakeCanvas::LineHeight ||
                         std::abs(labels[i]->X - labels[j]->X) >= TFakeCanvas::Measure(labels[i]->Text);
      EXPECT_TRUE(apart) << labels[i]->Text << " and " << labels[j]->Text;
    }
}

// An eclipse is the stretch of the star's curve it lasts, drawn thick and
// closed by long ticks; one reaching out of the picture is cut at its edge.
TEST(NightChart, EclipsesAreThickStretchesOfTheCurve) {
  TNight n;
  const double jd = n.RZCas.Minima[0].JD;
  TFakeCanvas probe(800, 400);
  const TNightChartLayout l = LayoutNightChart(probe, n.Sky);
  const struct {
    double Begin, End;
    bool BeginTick, EndTick;
  } cases[] = {
      {jd - 0.08, jd + 0.08, true, true},
      {l.From - 0.1, jd + 0.05, false, true}, // began before the picture
      {NAN, NAN, false, false},               // duration unknown
  };
  for (const auto &c : cases) {
    TNightChartStar star = n.RZCas;
    star.Minima[0].Begin = c.Begin;
    star.Minima[0].End = c.End;
    TFakeCanvas canvas(800, 400);
    PaintNightChart(canvas, n.Sky, {star}, {});
    const std::uint32_t color = NightChartStarColors[0];
    // The pieces of the star's curve over a pixel column.
    const auto thickness = [&](int x) {
      int pieces = 0;
      for (const auto &line : canvas.Lines)
        pieces += line.Color == color && line.Style == TPenStyle::Solid && std::min(line.X1, line.X2) <= x &&
                          x < std::max(line.X1, line.X2)
                      ? 1
                      : 0;
      return pieces;
    };
    const auto ticked = [&](double t) {
      return std::any_of(canvas.Lines.begin(), canvas.Lines.end(), [&](const auto &line) {
        return line.Color == color && line.X1 == l.X(t) && line.X2 == l.X(t) && line.Y2 - line.Y1 == 15;
      });
    };
    const bool known = !std::isnan(c.Begin);
    EXPECT_EQ(thickness(l.X(jd + 0.03)), known ? 3 : 1) << c.Begin;
    EXPECT_EQ(thickness(l.X(jd + 0.12)), 1) << c.Begin;
    EXPECT_EQ(known && ticked(c.Begin), c.BeginTick);
    EXPECT_EQ(known && ticked(c.End), c.EndTick);
    for (const auto &line : canvas.Lines)
      EXPECT_TRUE(line.X1 >= 0 && line.X2 <= canvas.W && line.Y1 >= 0 && line.Y2 <= canvas.H);
  }
}
