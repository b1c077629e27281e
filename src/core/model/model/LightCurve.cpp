#include "model/LightCurve.h"

#include "model/Document.h"
#include "model/MinimumSuggestion.h"
#include "platform/ChartCanvas.h"
#include "util/Numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// The symbol of a mark, about 6 pixels across, centred on (x, y).
void DrawSymbol(IChartCanvas &canvas, TMagnitudeMark mark, int x, int y) {
  switch (mark) {
  case mmNone:
    canvas.Ellipse(x - 3, y - 3, x + 3, y + 3);
    break;
  case mmFainter: // a V
    canvas.Line(x - 2, y - 2, x, y + 3);
    canvas.Line(x, y + 3, x + 3, y - 3);
    break;
  case mmBrighter: // an inverted V
    canvas.Line(x - 2, y + 2, x, y - 3);
    canvas.Line(x, y - 3, x + 3, y + 3);
    break;
  case mmUncertain: // a cross
    canvas.Line(x - 2, y - 2, x + 3, y + 3);
    canvas.Line(x + 2, y - 2, x - 3, y + 3);
    break;
  default:
    break;
  }
}

} // namespace

void PaintLightCurve(TFormular &formular, const TDocument &doc, const TMinimumSuggestion &suggestion,
                     IChartCanvas &canvas, const TLightCurveKind &kind) {
  const TChartData data = CollectChartPoints(formular, doc, kind.RangeNeedsCells, kind.DrawsLimits);
  const double minimum = doc.MinimumJD;

  // The time range takes every point and its mirror, so it is symmetric
  // about the minimum. A mirror beyond the doubles leaves its row out.
  double tmin = minimum;
  double tmax = minimum;
  double vmin = data.FirstValue;
  double vmax = data.FirstValue;
  for (const TChartPoint &p : data.Points) {
    const double mirror = 2 * minimum - p.Time;
    if (!p.Counts || !std::isfinite(mirror))
      continue;
    tmin = std::min({tmin, p.Time, mirror});
    tmax = std::max({tmax, p.Time, mirror});
    vmin = std::min(vmin, p.Value);
    vmax = std::max(vmax, p.Value);
  }
  const TChartAxis time = MakeChartAxis(tmin, tmax, kind.MinTimeSpan, kind.TimeSteps, kind.MaxTimeIntervals);
  const TChartAxis value = MakeChartAxis(vmin, vmax, kind.MinValueSpan, ValueSteps, 10);

  const int W = canvas.Width();
  const int H = canvas.Height();
  const double tspan = time.Max - time.Min;
  const double vspan = value.Max - value.Min;
  const double ky = vspan > 0 ? (H - 48) / vspan : 0.0;
  auto yOf = [&](double v) { return ClampCoordinate(24 + ky * (v - value.Min)); };

  // The value axis stands 32 pixels from the left edge, or further right
  // when a label ("-0,40" in a large font) would not fit before it: labels
  // end 8 pixels before the axis.
  struct TValueLabel {
    int Y;
    std::string Text;
    int Width;
  };
  std::vector<TValueLabel> valueLabels;
  int left = 32;
  ForEachTick(value, [&](double tick) {
    const int y = yOf(tick);
    if (y < 16 || y > H - 24)
      return;
    const std::string label = FormatFloat(tick, value.Decimals);
    valueLabels.push_back({y, label, canvas.TextWidth(label)});
    left = std::max(left, valueLabels.back().Width + 8);
  });
  const double kx = tspan > 0 ? (W - kind.TimeScaleRightInset - left) / tspan : 0.0;
  auto xOf = [&](double t) { return ClampCoordinate(left + kx * (t - time.Min)); };

  canvas.FillRect(0, 0, W, H, clWhite);
  canvas.SetPenColor(clBlack);
  canvas.Line(left, H - 24, left, 16);
  canvas.Line(left, H - 24, W - 16, H - 24);

  // A time label that would run into the one before it (a narrow chart) is
  // left out; its tick stays.
  int labelsEnd = std::numeric_limits<int>::min();
  ForEachTick(time, [&](double tick) {
    const int x = xOf(tick);
    if (x < left || x > W - 16)
      return;
    canvas.Line(x, H - 20, x, H - 24);
    const std::string label =
        kind.ClockLabels ? ChartTimeLabel(tick) : ChartReducedJDLabel(tick, time.Decimals);
    const int width = canvas.TextWidth(label);
    const int labelLeft = x - width / 2;
    if (labelLeft < labelsEnd + 4)
      return;
    canvas.PaintText(labelLeft, H - 16, label);
    labelsEnd = labelLeft + width;
  });

  const int halfDigit = canvas.TextHeight("0") / 2;
  for (const TValueLabel &label : valueLabels) {
    canvas.Line(left - 4, label.Y, left, label.Y);
    canvas.PaintText(left - 8 - label.Width, label.Y - halfDigit, label.Text);
  }

  // The minimum assistant's proposal, while it is shown: a dashed line at
  // each moment found, beneath the observer's own minimum line.
  if (suggestion.Shown) {
    const struct {
      TMinimumMethod Method;
      std::uint32_t Color;
    } proposals[] = {{TMinimumMethod::Mirror, clMirrorProposal},
                     {TMinimumMethod::KweeVanWoerden, clKweeVanWoerdenProposal},
                     {TMinimumMethod::ModelFit, clModelFitProposal}};
    canvas.SetPenStyle(TPenStyle::Dash);
    for (const auto &proposal : proposals) {
      const TMinimumTiming &timing = suggestion.Timing(proposal.Method);
      if (!timing.Ok())
        continue;
      const int x = xOf(timing.T);
      canvas.SetPenColor(proposal.Color);
      canvas.Line(x, H - kind.MinimumLineBottomInset, x, 16);
    }
    canvas.SetPenStyle(TPenStyle::Solid);
    canvas.SetPenColor(clBlack);
  }

  const int xm = xOf(minimum);
  canvas.Line(xm, H - kind.MinimumLineBottomInset, xm, 16);
  const std::string caption = "min. " + ChartTimeLabel(minimum) + " UT";
  canvas.PaintText(xm - canvas.TextWidth(caption) / 2, 4, caption);

  canvas.SetBrushClear();
  for (const TChartPoint &p : data.Points) {
    const double mirror = 2 * minimum - p.Time;
    if (!std::isfinite(mirror))
      continue;
    const int y = yOf(p.Value);
    canvas.SetPenColor(clBlack);
    DrawSymbol(canvas, p.Mark, xOf(p.Time), y);
    canvas.SetPenColor(clRed);
    DrawSymbol(canvas, p.Mark, xOf(mirror), y);
  }
}
