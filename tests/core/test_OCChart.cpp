#include "model/OCChart.h"

#include "FakeCanvas.h"

#include <gtest/gtest.h>

namespace {

TOCChartData Diagram(bool byDate) {
  TOCChartData data;
  data.Title = "RZ Cas";
  data.M0 = 2450000.0;
  data.Period = 1.0;
  data.ByDate = byDate;
  // O - C of +2, -1, +3 minutes; the middle one a CCD secondary with an error bar.
  data.Points = {{100, 2450100.0 + 2 / 1440.0, 0.0, false, TOCSource::Visual, false, ""},
                 {250.5, 2450250.5 - 1 / 1440.0, 0.0005, true, TOCSource::CCD, false, ""},
                 {400, 2450400.0 + 3 / 1440.0, 0.0, false, TOCSource::Literature, true, "IBVS 5555"}};
  data.Fit = FitEphemeris(
      {{100, data.Points[0].Time, 0}, {250.5, data.Points[1].Time, 0}, {400, data.Points[2].Time, 0}}, false);
  return data;
}

} // namespace

TEST(OCChart, PlacesEveryPointWhereAClickFindsIt) {
  for (const bool byDate : {false, true}) {
    SCOPED_TRACE(byDate ? "by date" : "by epoch");
    TFakeCanvas canvas(800, 500);
    const TOCChartData data = Diagram(byDate);
    PaintOCChart(canvas, data);
    const TOCChartLayout l = LayoutOCChart(canvas, data);
    // Every point, its error bar and the minutes all fit inside the frame.
    EXPECT_LT(l.OCFrom, -1.0 - 0.0005 * 1440);
    EXPECT_GT(l.OCTo, 3.0);
    EXPECT_LE(l.EpochFrom, byDate ? 50100.0 : 100.0);
    EXPECT_GE(l.EpochTo, byDate ? 50400.0 : 400.0);
    for (size_t i = 0; i < data.Points.size(); ++i) {
      const int x = l.X(OCAcross(data, data.Points[i]));
      const int y = l.Y(OCMinutes(data, data.Points[i]));
      EXPECT_GT(x, l.Left);
      EXPECT_LT(x, l.Right);
      EXPECT_EQ(OCChartHits(l, data, x + 2, y - 2), std::vector<int>{static_cast<int>(i)});
    }
    EXPECT_TRUE(OCChartHits(l, data, l.Left + 1, l.Top + 1).empty());
    EXPECT_NE(canvas.FindPainted(byDate ? "HJD − 2400000" : "epocha"), nullptr);
    // The fitted line is drawn in its colour; the excluded point is crossed in grey.
    int fitLines = 0;
    int greyLines = 0;
    for (const auto &line : canvas.Lines) {
      fitLines += line.Color == OCFitColor;
      greyLines += line.Color == OCExcludedColor;
    }
    EXPECT_GT(fitLines, 10);
    EXPECT_GE(greyLines, 2);
  }
}

TEST(OCChart, FindsEveryMinimumOnOneSpot) {
  TOCChartData data = Diagram(false);
  // A CCD timing of the visual night at epoch 100, the same moment.
  data.Points.push_back({100, data.Points[0].Time, 0.0, false, TOCSource::CCD, false, ""});
  TFakeCanvas canvas(800, 500);
  const TOCChartLayout l = LayoutOCChart(canvas, data);
  const int x = l.X(100);
  const int y = l.Y(OCMinutes(data, data.Points[0]));
  EXPECT_EQ(OCChartHits(l, data, x, y), (std::vector<int>{0, 3}));
  EXPECT_EQ(OCChartHits(l, data, x + 3, y + 3), (std::vector<int>{0, 3}));
  // Also where both lie among the residuals.
  const int yr = l.YResidual(*OCResidualMinutes(data, data.Points[0]));
  EXPECT_EQ(OCChartHits(l, data, x, yr), (std::vector<int>{0, 3}));
  EXPECT_EQ(OCChartHits(l, data, l.X(250.5), l.Y(OCMinutes(data, data.Points[1]))), std::vector<int>{1});
  EXPECT_TRUE(OCChartHits(l, data, x + 20, y).empty());
}

TEST(OCChart, DrawsTheResidualsUnderTheDiagramOnTheSameAxis) {
  TOCChartData data = Diagram(false);
  // The point left out lies two hours off: it must not squash the others.
  data.Points[2].Time += 120 / 1440.0;
  data.Points[0].RobustWeight = 0.4;
  TFakeCanvas canvas(800, 500);
  PaintOCChart(canvas, data);
  const TOCChartLayout l = LayoutOCChart(canvas, data);
  ASSERT_TRUE(l.HasResiduals());
  EXPECT_LT(l.Bottom, l.ResidualTop);
  EXPECT_LT(l.ResidualBottom, canvas.H - TFakeCanvas::LineHeight);
  EXPECT_LT(l.ResidualTo, 10.0);
  EXPECT_EQ(l.YResidual(*OCResidualMinutes(data, data.Points[2])), l.ResidualTop);
  for (size_t i = 0; i < 2; ++i) {
    const int yr = l.YResidual(*OCResidualMinutes(data, data.Points[i]));
    EXPECT_GT(yr, l.ResidualTop);
    EXPECT_LT(yr, l.ResidualBottom);
  }
  // The epochs are numbered once, under the residuals.
  const TFakeCanvas::TText *epoch = canvas.FindPainted("epocha");
  ASSERT_NE(epoch, nullptr);
  EXPECT_GT(epoch->Y, l.ResidualBottom);
  EXPECT_NE(canvas.FindPainted("odchylky od proložení (min)"), nullptr);
  // The down-weighted minimum is ringed in both panels.
  int rings = 0;
  for (const auto &e : canvas.Ellipses)
    rings += e.Color == OCFitColor;
  EXPECT_EQ(rings, 2);

  // Without a fit, or in a picture too small for two panels, the diagram
  // stands alone.
  TOCChartData unfitted = data;
  unfitted.Fit.reset();
  EXPECT_FALSE(LayoutOCChart(canvas, unfitted).HasResiduals());
  TFakeCanvas tiny(300, 140);
  EXPECT_FALSE(LayoutOCChart(tiny, data).HasResiduals());
  PaintOCChart(tiny, data);
}
