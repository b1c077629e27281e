// Geometry of the light curve: PaintChart of a CCD protocol onto a canvas
// that only counts what it is asked to draw.
#include "../tests/core/FakeUi.h"

#include "platform/ChartCanvas.h"
#include "util/Numbers.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

namespace {

class TCountingCanvas final : public IChartCanvas {
public:
  int Width() const override { return 800; }
  int Height() const override { return 500; }
  void FillRect(int, int, int, int, std::uint32_t) override { ++Calls; }
  void SetPenColor(std::uint32_t) override { ++Calls; }
  void SetPenStyle(TPenStyle) override { ++Calls; }
  void SetBrushClear() override { ++Calls; }
  void Line(int, int, int, int) override { ++Calls; }
  void Ellipse(int, int, int, int) override { ++Calls; }
  void PaintText(int, int, const std::string &) override { ++Calls; }
  int TextWidth(const std::string &text) override { return 6 * static_cast<int>(text.size()); }
  int TextHeight(const std::string &) override { return 13; }

  long long Calls = 0;
};

// n measurements over six hours of one night, a dip in the middle.
void FillCCD(TFormFixture &f, int n) {
  std::vector<std::string> times, values;
  times.reserve(static_cast<size_t>(n));
  values.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double x = static_cast<double>(i) / n;
    times.push_back(FormatFloat(2453444.30 + 0.25 * x, 5));
    values.push_back(FormatFloat(0.5 + 0.8 * std::exp(-40 * (x - 0.5) * (x - 0.5)), 3));
  }
  f.SetColumn(1, times);
  f.SetColumn(2, values);
  f.Form.Doc.MinimumJD = 2453444.425;
}

} // namespace

static void BM_PaintChartCCD(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  TFormFixture f(TProtocolKind::CCD);
  FillCCD(f, n);
  TCountingCanvas canvas;
  for (auto _ : state)
    f.Form.GraphPaint(canvas);
  benchmark::DoNotOptimize(canvas.Calls);
  state.counters["per_row"] =
      benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PaintChartCCD)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
