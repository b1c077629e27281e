// Layout of the printed protocol: Print of a CCD protocol on an engine that
// measures text with the deterministic fake surface of the tests.
#include "../tests/core/FakeSurface.h"
#include "../tests/core/FakeUi.h"

#include "print/PrintEngine.h"
#include "util/Numbers.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Counts every box below box at any depth, but not box itself. Each child adds one, and a child
// that is itself a TParentBox adds its own descendants.
std::int64_t CountBoxes(const TParentBox &box) {
  std::int64_t n = 0;
  for (const auto &child : box.Children) {
    ++n;
    if (const auto *parent = dynamic_cast<const TParentBox *>(child.get()))
      n += CountBoxes(*parent);
  }
  return n;
}

// Fills n rows, with x running from 0 to (n-1)/n. For n=1000 the times go from 2453444.30 to about
// 2453444.55 at five decimals, and rows 0, 7, 14 and so on carry the note "mraky".
void FillCCD(TFormFixture &f, int n) {
  std::vector<std::string> times, values, phases, notes;
  for (int i = 0; i < n; ++i) {
    const double x = static_cast<double>(i) / n;
    times.push_back(FormatFloat(2453444.30 + 0.25 * x, 5));
    values.push_back(FormatFloat(0.5 + 0.3 * x, 3));
    phases.push_back(FormatFloat(x, 3));
    notes.push_back(i % 7 == 0 ? "mraky" : "");
  }
  f.SetColumn(1, times);
  f.SetColumn(2, values);
  f.SetColumn(3, phases);
  f.SetColumn(4, notes);
  // 2453444.425 lies inside that span of times.
  f.Form.Doc.MinimumJD = 2453444.425;
}

} // namespace

static void BM_PrintProtocolCCD(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  TFormFixture f(TProtocolKind::CCD);
  FillCCD(f, n);
  TFakeSurface measure(96);
  TPrintEngine engine(measure);
  for (auto _ : state)
    f.Formular().Print(engine);
  // Boxes are counted once, after timing, from the pages of the last Print call.
  std::int64_t boxes = 0;
  for (const auto &page : engine.Pages)
    boxes += CountBoxes(*page);
  state.counters["pages"] = static_cast<double>(engine.PageCount());
  state.counters["boxes_per_row"] = static_cast<double>(boxes) / n;
  // Setting n per iteration as an inverted rate reports time per row.
  state.counters["per_row"] =
      benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PrintProtocolCCD)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
