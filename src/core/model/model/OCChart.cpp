#include "model/OCChart.h"

#include "platform/ChartCanvas.h"
#include "util/Numbers.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int SymbolRadius = 4;
constexpr int HitRadius = 7;

// A step of 1, 2 or 5 times a power of ten that cuts span into about count parts.
double NiceStep(double span, int count) {
  const double raw = span / std::max(count, 1);
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (const double factor : {1.0, 2.0, 5.0, 10.0})
    if (raw <= factor * power)
      return factor * power;
  return 10.0 * power;
}

std::string AxisNumber(double value, double step) {
  const int decimals = step >= 1.0 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
  const std::string text = FormatFloat(value, decimals);
  return text == "-0" ? "0" : text;
}

void DrawSymbol(IChartCanvas &canvas, int x, int y, const TOCPoint &p) {
  const int r = SymbolRadius;
  const bool filled = !p.Secondary;
  switch (p.Source) {
  case TOCSource::Visual:
    canvas.Ellipse(x - r, y - r, x + r + 1, y + r + 1);
    if (filled) {
      // A disc: the ring filled by lines across it.
      for (int dy = -r + 1; dy < r; ++dy) {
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

std::uint32_t ColorOf(const TOCPoint &p) {
  if (p.Excluded)
    return OCExcludedColor;
  if (p.Source == TOCSource::Literature)
    return OCLiteratureColor;
  return p.Secondary ? OCSecondaryColor : OCPrimaryColor;
}

} // namespace

int TOCChartLayout::X(double epoch) const {
  return Left + static_cast<int>(std::lround((epoch - EpochFrom) / (EpochTo - EpochFrom) * (Right - Left)));
}

int TOCChartLayout::Y(double ocMinutes) const {
  const double y = Bottom - (ocMinutes - OCFrom) / (OCTo - OCFrom) * (Bottom - Top);
  return static_cast<int>(std::lround(std::clamp(y, -1e6, 1e6)));
}

double OCMinutes(const TOCChartData &data, const TOCPoint &point) {
  return (point.Time - (data.M0 + data.Period * point.Epoch)) * 1440.0;
}

double OCAcross(const TOCChartData &data, const TOCPoint &point) {
  return data.ByDate ? point.Time - 2400000.0 : point.Epoch;
}

TOCChartLayout LayoutOCChart(IChartCanvas &canvas, const TOCChartData &data) {
  TOCChartLayout l;
  const int digit = canvas.TextHeight("0");
  l.Left = canvas.TextWidth("-00000") + 14;
  l.Top = digit * 2 + 10;
  l.Right = std::max(l.Left + 10, canvas.Width() - 14);
  l.Bottom = std::max(l.Top + 10, canvas.Height() - 2 * digit - 14);
  bool any = false;
  double eMin = 0, eMax = 0, oMin = 0, oMax = 0;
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
  return l;
}

void PaintOCChart(IChartCanvas &canvas, const TOCChartData &data) {
  const TOCChartLayout l = LayoutOCChart(canvas, data);
  canvas.FillRect(0, 0, canvas.Width(), canvas.Height(), clWhite);
  const int digit = canvas.TextHeight("0");

  // Grid and axes.
  canvas.SetPenStyle(TPenStyle::Solid);
  const double yStep = NiceStep(l.OCTo - l.OCFrom, 6);
  for (double v = std::ceil(l.OCFrom / yStep) * yStep; v <= l.OCTo + 1e-9; v += yStep) {
    const int y = l.Y(v);
    canvas.SetPenColor(std::fabs(v) < yStep / 2 ? 0x808080 : 0xE0E0E0);
    canvas.Line(l.Left, y, l.Right, y);
    const std::string label = AxisNumber(v, yStep);
    canvas.PaintText(l.Left - 5 - canvas.TextWidth(label), y - digit / 2, label);
  }
  const double xStep = NiceStep(l.EpochTo - l.EpochFrom, 8);
  for (double v = std::ceil(l.EpochFrom / xStep) * xStep; v <= l.EpochTo + 1e-9; v += xStep) {
    const int x = l.X(v);
    canvas.SetPenColor(0xE0E0E0);
    canvas.Line(x, l.Top, x, l.Bottom);
    const std::string label = AxisNumber(v, xStep);
    canvas.PaintText(x - canvas.TextWidth(label) / 2, l.Bottom + 4, label);
  }
  canvas.SetPenColor(clBlack);
  canvas.Line(l.Left, l.Top, l.Left, l.Bottom);
  canvas.Line(l.Left, l.Bottom, l.Right, l.Bottom);
  canvas.Line(l.Right, l.Bottom, l.Right, l.Top);
  canvas.Line(l.Right, l.Top, l.Left, l.Top);
  canvas.PaintText(l.Left, 4, data.Title);
  const std::string yTitle = "O−C (min)";
  canvas.PaintText(l.Left, 4 + digit + 2, yTitle);
  const std::string xTitle = data.ByDate ? "HJD − 2400000" : "epocha";
  canvas.PaintText(l.Right - canvas.TextWidth(xTitle), l.Bottom + 6 + digit, xTitle);
  if (!data.Note.empty() && canvas.TextWidth(data.Note) < l.Right - l.Left - canvas.TextWidth(xTitle) - 20)
    canvas.PaintText(l.Left, l.Bottom + 6 + digit, data.Note);

  // The fitted ephemeris, against the elements the diagram counts from.
  if (data.Fit) {
    canvas.SetPenColor(OCFitColor);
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
      const int x = l.X(OCAcross(data, p));
      const int y = l.Y(oc);
      const std::uint32_t color = ColorOf(p);
      canvas.SetPenColor(color);
      if (p.Sigma > 0) {
        const int y1 = l.Y(oc + p.Sigma * 1440.0);
        const int y2 = l.Y(oc - p.Sigma * 1440.0);
        canvas.Line(x, y1, x, y2 + 1);
        canvas.Line(x - 2, y1, x + 3, y1);
        canvas.Line(x - 2, y2, x + 3, y2);
      }
      if (p.Source == TOCSource::CCD && !p.Secondary)
        canvas.FillRect(x - SymbolRadius, y - SymbolRadius, x + SymbolRadius + 1, y + SymbolRadius + 1,
                        color);
      else
        DrawSymbol(canvas, x, y, p);
      if (p.Excluded) {
        canvas.Line(x - SymbolRadius - 2, y - SymbolRadius - 2, x + SymbolRadius + 3, y + SymbolRadius + 3);
        canvas.Line(x + SymbolRadius + 2, y - SymbolRadius - 2, x - SymbolRadius - 3, y + SymbolRadius + 3);
      }
    }
}

int OCChartHit(const TOCChartLayout &layout, const TOCChartData &data, int x, int y) {
  int best = -1;
  long long bestDistance = static_cast<long long>(HitRadius) * HitRadius + 1;
  for (size_t i = 0; i < data.Points.size(); ++i) {
    const double oc = OCMinutes(data, data.Points[i]);
    if (!std::isfinite(oc))
      continue;
    const long long dx = layout.X(OCAcross(data, data.Points[i])) - x;
    const long long dy = layout.Y(oc) - y;
    const long long d = dx * dx + dy * dy;
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}
