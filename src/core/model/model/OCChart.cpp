/*
 * Draws a star's O−C diagram through a chart canvas and finds the minima that lie under a pixel.
 * LayoutOCChart scales the panels from the points' O−C values and error bars and, when a fit
 * exists and the picture is tall enough, splits off a lower panel for the residuals. PaintOCChart
 * and OCChartHits both place points through such a layout, so a hit test should use the layout the
 * picture was painted with. OCMinutes, OCAcross and OCResidualMinutes are the shared conversions:
 * days times 1440 give minutes, and a point whose O−C is not finite is skipped by layout, painting
 * and hit testing alike.
 */
#include "model/OCChart.h"

#include "platform/ChartCanvas.h"
#include "util/Numbers.h"

#include <algorithm>
#include <cmath>

namespace {

// Half the size of a symbol in pixels; HitRadius is the click distance in pixels, compared squared
// in OCChartHits.
constexpr int SymbolRadius = 4;
constexpr int HitRadius = 7;

// A step of 1, 2 or 5 times a power of ten that cuts span into about count parts.
double NiceStep(double span, int count) {
  // Dividing by at least 1 keeps a count of 0 from dividing by zero. Example: span 37, count 8
  // gives raw 4.625, power 1; factors 1 and 2 are too small, so the step is 5.
  const double raw = span / std::max(count, 1);
  // The largest power of ten not above raw; the factor 10 takes raw values between 5 and 10 times
  // it.
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (const double factor : {1.0, 2.0, 5.0, 10.0})
    if (raw <= factor * power)
      return factor * power;
  return 10.0 * power;
}

std::string AxisNumber(double value, double step) {
  // Decimals enough to show the step: 0.2 gives ceil(0.699) = 1, 0.05 gives 2. The 1e-9 keeps an
  // exact power such as 0.1 from rounding up to one decimal too many.
  const int decimals = step >= 1.0 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
  const std::string text = FormatFloat(value, decimals);
  // A grid value a hair below zero, printed with no decimals, would read "-0".
  return text == "-0" ? "0" : text;
}

// The shape tells the source and a hollow shape a secondary; CCD primaries are filled by DrawPoint
// and never reach this function.
void DrawSymbol(IChartCanvas &canvas, int x, int y, const TOCPoint &p) {
  const int r = SymbolRadius;
  const bool filled = !p.Secondary;
  switch (p.Source) {
  case TOCSource::Visual:
    canvas.Ellipse(x - r, y - r, x + r + 1, y + r + 1);
    if (filled) {
      // A disc: the ring filled by lines across it.
      for (int dy = -r + 1; dy < r; ++dy) {
        // The half-width of the disc's row dy, one pixel inside the ring. For r = 4: dy 0 gives 3,
        // dy ±3 gives lround(sqrt(7)) − 1 = 2.
        const int dx = static_cast<int>(std::lround(std::sqrt(double(r * r - dy * dy)))) - 1;
        if (dx >= 0)
          canvas.Line(x - dx, y + dy, x + dx + 1, y + dy);
      }
    }
    break;
  case TOCSource::CCD:
    // Primaries are filled squares (drawn by the caller in their colour).
    canvas.Line(x - r, y - r, x + r, y - r);
    canvas.Line(x + r, y - r, x + r, y + r);
    canvas.Line(x + r, y + r, x - r, y + r);
    canvas.Line(x - r, y + r, x - r, y - r);
    break;
  case TOCSource::Literature:
    // A triangle; a bar across it for a secondary.
    canvas.Line(x - r, y + r, x, y - r - 1);
    canvas.Line(x, y - r - 1, x + r, y + r);
    canvas.Line(x + r, y + r, x - r, y + r);
    if (!filled)
      canvas.Line(x - r / 2, y + 1, x + r / 2 + 1, y + 1);
    break;
  }
}

// Exclusion wins over the source, and the source over primary or secondary.
std::uint32_t ColorOf(const TOCPoint &p) {
  if (p.Excluded)
    return OCExcludedColor;
  if (p.Source == TOCSource::Literature)
    return OCLiteratureColor;
  return p.Secondary ? OCSecondaryColor : OCPrimaryColor;
}

} // namespace

int TOCChartLayout::X(double epoch) const {
  // Linear from EpochFrom at Left to EpochTo at Right; LayoutOCChart keeps the two apart by at
  // least 10.
  return Left + static_cast<int>(std::lround((epoch - EpochFrom) / (EpochTo - EpochFrom) * (Right - Left)));
}

int TOCChartLayout::Y(double ocMinutes) const {
  const double y = Bottom - (ocMinutes - OCFrom) / (OCTo - OCFrom) * (Bottom - Top);
  // The clamp keeps lround within int for values far outside the range, such as the fit curve's
  // ends.
  return static_cast<int>(std::lround(std::clamp(y, -1e6, 1e6)));
}

int TOCChartLayout::YResidual(double minutes) const {
  // A point left out of the fit may lie far off; it stays on the panel's edge.
  const double y = ResidualBottom -
                   (minutes - ResidualFrom) / (ResidualTo - ResidualFrom) * (ResidualBottom - ResidualTop);
  // Unlike Y, this clamps to the panel itself, not to a wide bound.
  return static_cast<int>(std::lround(std::clamp(y, double(ResidualTop), double(ResidualBottom))));
}

double OCMinutes(const TOCChartData &data, const TOCPoint &point) {
  // Observed minus computed from M0 + Period × Epoch, days times 1440; a minimum 0.01 d late gives
  // 14.4.
  return (point.Time - (data.M0 + data.Period * point.Epoch)) * 1440.0;
}

double OCAcross(const TOCChartData &data, const TOCPoint &point) {
  // Subtracting 2400000 keeps the numbers on the axis short.
  return data.ByDate ? point.Time - 2400000.0 : point.Epoch;
}

std::optional<double> OCResidualMinutes(const TOCChartData &data, const TOCPoint &point) {
  if (!data.Fit)
    return std::nullopt;
  const double r = (point.Time - data.Fit->Computed(point.Epoch)) * 1440.0;
  // A fit that gives a non-finite moment counts as no residual.
  return std::isfinite(r) ? std::optional<double>(r) : std::nullopt;
}

// Room for a label as wide as "-00000" on the left, two text lines at the top for the title and
// the axis name, two at the bottom for the axis numbers and name; the plot is never narrower or
// lower than 10 pixels.
TOCChartLayout LayoutOCChart(IChartCanvas &canvas, const TOCChartData &data) {
  TOCChartLayout l;
  const int digit = canvas.TextHeight("0");
  l.Left = canvas.TextWidth("-00000") + 14;
  l.Top = digit * 2 + 10;
  l.Right = std::max(l.Left + 10, canvas.Width() - 14);
  l.Bottom = std::max(l.Top + 10, canvas.Height() - 2 * digit - 14);
  bool any = false;
  double eMin = 0, eMax = 0, oMin = 0, oMax = 0;
  // The ranges cover each finite point together with its error bar.
  for (const TOCPoint &p : data.Points) {
    const double oc = OCMinutes(data, p);
    const double bar = p.Sigma * 1440.0;
    if (!std::isfinite(oc))
      continue;
    const double across = OCAcross(data, p);
    if (!any) {
      eMin = eMax = across;
      oMin = oc - bar;
      oMax = oc + bar;
      any = true;
    }
    eMin = std::min(eMin, across);
    eMax = std::max(eMax, across);
    oMin = std::min(oMin, oc - bar);
    oMax = std::max(oMax, oc + bar);
  }
  // With nothing to draw the axes still get a range.
  if (!any) {
    eMin = 0;
    eMax = 100;
    oMin = -5;
    oMax = 5;
  }
  // Some room around the points; never less than a minute up and down.
  const double eSpan = std::max(eMax - eMin, 10.0);
  l.EpochFrom = eMin - eSpan * 0.05;
  l.EpochTo = eMax + eSpan * 0.05;
  const double middle = (oMin + oMax) / 2;
  const double oSpan = std::max(oMax - oMin, 2.0) * 1.15;
  l.OCFrom = middle - oSpan / 2;
  l.OCTo = middle + oSpan / 2;

  // The residuals get the lower part, scaled to the minima in the fit (one
  // left out for lying far off would flatten the rest), symmetric about
  // the fit and never less than a minute up and down.
  if (data.Fit) {
    // Starting at 1 is the floor of a minute; excluded minima do not widen the panel.
    double reach = 1.0;
    for (const TOCPoint &p : data.Points)
      if (const auto r = OCResidualMinutes(data, p); r && !p.Excluded)
        reach = std::max(reach, std::fabs(*r) + p.Sigma * 1440.0);
    const int height = l.Bottom - l.Top;
    const int gap = digit + 10;
    // Thirty per cent of the height, at least 40 pixels; with height 400 and a gap of 24 the
    // diagram keeps 256 ≥ 60, so the panel is made. Otherwise the residual fields stay 0 and
    // HasResiduals is false.
    const int panel = std::max(40, height * 3 / 10);
    // A picture too small for two panels shows the diagram alone.
    if (height - panel - gap >= 60) {
      l.ResidualBottom = l.Bottom;
      l.ResidualTop = l.Bottom - panel;
      l.Bottom = l.ResidualTop - gap;
      l.ResidualTo = reach * 1.15;
      l.ResidualFrom = -l.ResidualTo;
    }
  }
  return l;
}

namespace {

// Leaves the pen black for the text that follows.
void DrawFrame(IChartCanvas &canvas, int left, int top, int right, int bottom) {
  canvas.SetPenColor(clBlack);
  canvas.Line(left, top, left, bottom);
  canvas.Line(left, bottom, right, bottom);
  canvas.Line(right, bottom, right, top);
  canvas.Line(right, top, left, top);
}

// Horizontal grid lines with their minutes at the left edge; the zero line
// in zeroColor.
template <typename TToY>
void DrawMinutesGrid(IChartCanvas &canvas, const TOCChartLayout &l, double from, double to, int count,
                     std::uint32_t zeroColor, TToY toY) {
  const int digit = canvas.TextHeight("0");
  const double step = NiceStep(to - from, count);
  // Starts at the first multiple of step not below from; the 1e-9 keeps the top line despite the
  // sum's rounding, and the test against step / 2 finds a zero line that the sum left slightly off
  // zero.
  for (double v = std::ceil(from / step) * step; v <= to + 1e-9; v += step) {
    const int y = toY(v);
    canvas.SetPenColor(std::fabs(v) < step / 2 ? zeroColor : 0xE0E0E0);
    canvas.Line(l.Left, y, l.Right, y);
    const std::string label = AxisNumber(v, step);
    canvas.PaintText(l.Left - 5 - canvas.TextWidth(label), y - digit / 2, label);
  }
}

// A minimum's symbol at (x, y) with its error bar from y1 to y2.
void DrawPoint(IChartCanvas &canvas, const TOCPoint &p, int x, int y, int y1, int y2) {
  // The pen keeps the symbol's colour for the bar, its 5-pixel caps and the symbol; y1 belongs to
  // O−C + bar, the upper end.
  const std::uint32_t color = ColorOf(p);
  canvas.SetPenColor(color);
  if (p.Sigma > 0) {
    canvas.Line(x, y1, x, y2 + 1);
    canvas.Line(x - 2, y1, x + 3, y1);
    canvas.Line(x - 2, y2, x + 3, y2);
  }
  if (p.Source == TOCSource::CCD && !p.Secondary)
    canvas.FillRect(x - SymbolRadius, y - SymbolRadius, x + SymbolRadius + 1, y + SymbolRadius + 1, color);
  else
    DrawSymbol(canvas, x, y, p);
  // An excluded point gets a cross, a point the robust fit weighted down gets a ring in the fit's
  // colour, never both.
  if (p.Excluded) {
    canvas.Line(x - SymbolRadius - 2, y - SymbolRadius - 2, x + SymbolRadius + 3, y + SymbolRadius + 3);
    canvas.Line(x + SymbolRadius + 2, y - SymbolRadius - 2, x - SymbolRadius - 3, y + SymbolRadius + 3);
  } else if (p.RobustWeight < 1.0) {
    const int r = SymbolRadius + 3;
    canvas.SetPenColor(OCFitColor);
    canvas.Ellipse(x - r, y - r, x + r + 1, y + r + 1);
  }
}

} // namespace

void PaintOCChart(IChartCanvas &canvas, const TOCChartData &data) {
  // The layout is made anew for each painting, from the canvas's current size.
  const TOCChartLayout l = LayoutOCChart(canvas, data);
  canvas.FillRect(0, 0, canvas.Width(), canvas.Height(), clWhite);
  const int digit = canvas.TextHeight("0");
  // The axis across is shared: its numbers go under the lowest panel.
  const int axisBottom = l.HasResiduals() ? l.ResidualBottom : l.Bottom;

  // Grid and axes.
  canvas.SetPenStyle(TPenStyle::Solid);
  DrawMinutesGrid(canvas, l, l.OCFrom, l.OCTo, 6, 0x808080, [&l](double v) { return l.Y(v); });
  // The vertical lines run through both panels; their numbers go under the lower one.
  const double xStep = NiceStep(l.EpochTo - l.EpochFrom, 8);
  for (double v = std::ceil(l.EpochFrom / xStep) * xStep; v <= l.EpochTo + 1e-9; v += xStep) {
    const int x = l.X(v);
    canvas.SetPenColor(0xE0E0E0);
    canvas.Line(x, l.Top, x, l.Bottom);
    if (l.HasResiduals())
      canvas.Line(x, l.ResidualTop, x, l.ResidualBottom);
    const std::string label = AxisNumber(v, xStep);
    canvas.PaintText(x - canvas.TextWidth(label) / 2, axisBottom + 4, label);
  }
  DrawFrame(canvas, l.Left, l.Top, l.Right, l.Bottom);
  canvas.PaintText(l.Left, 4, data.Title);
  const std::string yTitle = "O−C (min)";
  canvas.PaintText(l.Left, 4 + digit + 2, yTitle);
  const std::string xTitle = data.ByDate ? "HJD − 2400000" : "epocha";
  canvas.PaintText(l.Right - canvas.TextWidth(xTitle), axisBottom + 6 + digit, xTitle);
  // The note is drawn only where it fits left of the axis name with 20 pixels to spare.
  if (!data.Note.empty() && canvas.TextWidth(data.Note) < l.Right - l.Left - canvas.TextWidth(xTitle) - 20)
    canvas.PaintText(l.Left, axisBottom + 6 + digit, data.Note);

  // The residuals' panel: the fit is its zero line.
  if (l.HasResiduals()) {
    DrawMinutesGrid(canvas, l, l.ResidualFrom, l.ResidualTo, 3, OCFitColor,
                    [&l](double v) { return l.YResidual(v); });
    DrawFrame(canvas, l.Left, l.ResidualTop, l.Right, l.ResidualBottom);
    canvas.PaintText(l.Left, l.ResidualTop - digit - 3, "odchylky od proložení (min)");
  }

  // The fitted ephemeris, against the elements the diagram counts from.
  if (data.Fit) {
    canvas.SetPenColor(OCFitColor);
    // The fit is sampled about every 4 pixels, at least 2 segments. By date, the value across is
    // turned back into a fractional epoch (HJD − M0) / Period, and the curve is clamped into the
    // O−C panel.
    const int steps = std::max(2, (l.Right - l.Left) / 4);
    int px = 0;
    int py = 0;
    for (int i = 0; i <= steps; ++i) {
      const double across = l.EpochFrom + (l.EpochTo - l.EpochFrom) * i / steps;
      const double e = data.ByDate ? (across + 2400000.0 - data.M0) / data.Period : across;
      const double oc = (data.Fit->Computed(e) - (data.M0 + data.Period * e)) * 1440.0;
      const int x = l.X(across);
      const int y = std::clamp(l.Y(oc), l.Top, l.Bottom);
      if (i > 0)
        canvas.Line(px, py, x, y);
      px = x;
      py = y;
    }
  }

  // Excluded points first, so that the others stay on top of them.
  canvas.SetBrushClear();
  for (const bool excludedPass : {true, false})
    for (const TOCPoint &p : data.Points) {
      if (p.Excluded != excludedPass)
        continue;
      const double oc = OCMinutes(data, p);
      if (!std::isfinite(oc))
        continue;
      const double bar = p.Sigma * 1440.0;
      const int x = l.X(OCAcross(data, p));
      DrawPoint(canvas, p, x, l.Y(oc), l.Y(oc + bar), l.Y(oc - bar));
      // A residual uses the same x as its minimum, in the lower panel.
      if (const auto r = OCResidualMinutes(data, p); r && l.HasResiduals())
        DrawPoint(canvas, p, x, l.YResidual(*r), l.YResidual(*r + bar), l.YResidual(*r - bar));
    }
}

// Squares of distances are taken in long long so that far pixels cannot overflow. A point counts
// by the nearer of its two drawn places, and the stable sort keeps minima at one distance in the
// order of data.Points, whose indices are returned.
std::vector<int> OCChartHits(const TOCChartLayout &layout, const TOCChartData &data, int x, int y) {
  std::vector<std::pair<long long, int>> near;
  const auto distance = [x, y](int px, int py) {
    const long long dx = px - x;
    const long long dy = py - y;
    return dx * dx + dy * dy;
  };
  for (size_t i = 0; i < data.Points.size(); ++i) {
    const TOCPoint &p = data.Points[i];
    const double oc = OCMinutes(data, p);
    if (!std::isfinite(oc))
      continue;
    const int px = layout.X(OCAcross(data, p));
    long long d = distance(px, layout.Y(oc));
    if (const auto r = OCResidualMinutes(data, p); r && layout.HasResiduals())
      d = std::min(d, distance(px, layout.YResidual(*r)));
    if (d <= static_cast<long long>(HitRadius) * HitRadius)
      near.emplace_back(d, static_cast<int>(i));
  }
  std::stable_sort(near.begin(), near.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
  std::vector<int> hits;
  for (const auto &[d, i] : near)
    hits.push_back(i);
  return hits;
}
