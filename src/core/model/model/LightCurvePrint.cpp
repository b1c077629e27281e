#include "model/LightCurve.h"

#include "model/Document.h"
#include "print/PrintEngine.h"
#include "util/Numbers.h"

#include <algorithm>

namespace {

// Printed symbols are 150 units across, drawn with lines 25 wide.
constexpr std::int32_t SymbolHalf = 75;
constexpr std::int32_t SymbolLine = 25;
constexpr std::int32_t AxisLine = 35;
constexpr std::int32_t MinimumLine = 15;

void LineFromTo(TPrintEngine &engine, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  engine.SetPosition(0, x1, y1);
  engine.LineRel(x2 - x1, y2 - y1, SymbolLine);
}

void PrintSymbol(TPrintEngine &engine, TMagnitudeMark mark, std::int32_t x, std::int32_t y) {
  const std::int32_t h = SymbolHalf;
  switch (mark) {
  case mmNone:
    engine.SetPosition(0, x, y);
    engine.Ellipse(2 * h, 2 * h, true);
    break;
  case mmFainter: // a V
    LineFromTo(engine, x - h, y - h, x, y + h);
    LineFromTo(engine, x, y + h, x + h, y - h);
    break;
  case mmBrighter: // an inverted V
    LineFromTo(engine, x - h, y + h, x, y - h);
    LineFromTo(engine, x, y - h, x + h, y + h);
    break;
  case mmUncertain: // a cross
    LineFromTo(engine, x - h, y + h, x + h, y - h);
    LineFromTo(engine, x + h, y + h, x - h, y - h);
    break;
  default:
    break;
  }
}

void SetFont(TPrintEngine &engine, const char *name, double size, bool bold) {
  engine.Font.Name = name;
  engine.Font.Size = size;
  engine.Font.Bold = bold;
}

} // namespace

void PrintLightCurve(TFormular &formular, TDocument &doc, TPrintEngine &engine, const TLightCurveKind &kind) {
  const double minimum = doc.MinimumJD;

  const TChartData data = CollectChartPoints(formular, doc, false, kind.DrawsLimits);
  double tmin = minimum;
  double tmax = minimum;
  double vmin = data.FirstValue;
  double vmax = data.FirstValue;
  for (const TChartPoint &p : data.Points) {
    tmin = std::min(tmin, p.Time);
    tmax = std::max(tmax, p.Time);
    vmin = std::min(vmin, p.Value);
    vmax = std::max(vmax, p.Value);
  }
  const TChartAxis time = MakeChartAxis(tmin, tmax, 1.0 / 12, kind.TimeSteps, 8);
  const TChartAxis value = MakeChartAxis(vmin, vmax, 0.3, ValueSteps, 10);

  const std::int32_t W = engine.BoxWidth();
  const std::int32_t H = engine.BoxHeight();
  const double tspan = time.Max - time.Min;
  const double vspan = value.Max - value.Min;
  const double ax = tspan > 0 ? (W - 2100.0) / tspan : 0.0;
  const double bx = 1300 - ax * time.Min;
  const double ay = vspan > 0 ? (H - 2000.0) / vspan : 0.0;
  const double by = 800 - ay * value.Min;
  auto xOf = [&](double t) { return ClampCoordinate(ax * t + bx); };
  auto yOf = [&](double v) { return ClampCoordinate(ay * v + by); };

  engine.SetPosition(0, 1300, 0);
  engine.VLine(H - 1200, AxisLine);
  engine.SetPosition(0, 1300, H - 1200);
  engine.HLine(W - 1300, AxisLine);

  // The time axis title stands one line above the frame's bottom right corner.
  SetFont(engine, "Arial CE", kind.ClockLabels ? 10 : 12, true);
  engine.SetPosition(8, 0, -engine.LineHeight());
  engine.SetAlignment(AlignRight);
  engine.WriteText(kind.ClockLabels ? "Čas [UT]" : "JD [UT]");
  engine.SetAlignment(AlignLeft);

  SetFont(engine, "Arial CE", 10, false);
  ForEachTick(time, [&](double t) {
    const std::int32_t x = xOf(t);
    const std::string label = kind.ClockLabels ? ChartTimeLabel(t) : ChartReducedJDLabel(t, time.Decimals);
    const std::int32_t w = engine.TextWidth(label);
    // A label that would reach past the frame's right edge is left out,
    // tick and all.
    if (x < 1300 || x > W - w / 2)
      return;
    engine.SetPosition(0, x, H - 1300);
    engine.VLine(200, AxisLine);
    engine.SetPosition(0, x - w / 2, H - 950);
    engine.WriteText(label);
  });

  engine.Font.Bold = true;
  engine.SetPosition(0, 0, 0);
  engine.SetAlignment(AlignLeft);
  if (kind.ClockLabels) {
    engine.Font.Size = 10;
    engine.WriteText("odh.st.");
  } else {
    // A capital delta: the letter D in the typeface Symbol.
    engine.Font.Size = 12;
    engine.Font.Name = "Symbol";
    engine.WriteText("D");
    engine.Font.Name = "Arial CE";
    engine.WriteText("mag");
  }

  SetFont(engine, "Arial CE", 10, false);
  ForEachTick(value, [&](double v) {
    const std::int32_t y = yOf(v);
    const std::string label = FormatFloat(v, value.Decimals);
    const std::int32_t w = engine.TextWidth(label);
    if (y < 500 || y > H - 1200)
      return;
    engine.SetPosition(0, 1200, y);
    engine.HLine(200, AxisLine);
    engine.SetPosition(0, 1100 - w, y - engine.LineHeight() / 2);
    engine.WriteText(label);
  });

  engine.Pen.Color = ColorBlack;
  engine.Brush.Color = ColorBlack;

  engine.SetPosition(0, xOf(minimum), 500);
  engine.VLine(H - 1700, MinimumLine);

  for (const TChartPoint &p : data.Points)
    PrintSymbol(engine, p.Mark, xOf(p.Time), yOf(p.Value));
}
