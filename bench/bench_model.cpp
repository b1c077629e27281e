// The table work of a night: the CCD import with the sort by time and the
// recalculation that follow it, and the visual recalculation that runs after
// every edited cell.
#include "BenchSupport.h"

#include "form/MainForm.h"
#include "io/ImportTable.h"
#include "io/Konfig.h"
#include "model/Formular.h"
#include "util/FileIO.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// What the import command does after its dialog: the import (which sorts
// its rows by time) and the recalculation. The second argument is the order
// of the file's lines (TImportOrder).
void BM_ImportSortRecalculateCCD(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  const auto order = static_cast<TImportOrder>(state.range(1));
  const TBenchDir dir;
  const std::string path = dir.PathOf("import.txt");
  WriteFileAtomic(path, MakeImportFile(n, order));
  TFormFixture f(TProtocolKind::CCD);
  f.Form.Min.SetText("2452000,3872");
  f.Form.PER.SetText("1,1952499");
  for (auto _ : state) {
    f.Formular().ImportFile(path);
    f.Formular().RecalculateAll();
  }
  if (f.Form.Grid.RowCount() != n + 2)
    state.SkipWithError("not every line was imported");
  SetPerRow(state, n);
}
BENCHMARK(BM_ImportSortRecalculateCCD)
    ->Args({1000, 0})
    ->Args({100000, 0})
    ->Args({1000, 1})
    ->Args({100000, 1})
    ->Args({1000, 2})
    ->Args({100000, 2})
    ->Unit(benchmark::kMillisecond);

// The sort alone, over a table in random order.
void BM_SortGridByTimeCCD(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  const TBenchDir dir;
  const std::string path = dir.PathOf("import.txt");
  WriteFileAtomic(path, MakeImportFile(n, TImportOrder::Shuffled));
  TFormFixture f(TProtocolKind::CCD);
  for (auto _ : state) {
    state.PauseTiming();
    f.Formular().ImportFile(path);
    state.ResumeTiming();
    f.Form.SortGridByTime();
  }
  SetPerRow(state, n);
}
BENCHMARK(BM_SortGridByTimeCCD)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A visual night: times in the observer's short forms (a full time every
// twelfth row, minutes alone between), estimates against six comparison
// stars.
void FillVisual(TFormFixture &f, int n) {
  static const char *const estimates[] = {"a2v3b", "b1v2c", "c2v1d", "a3v",
                                          "v2b",   "d1v2e", "e1v1f", "b2v2c:"};
  std::vector<std::string> times, values;
  int minute = 0;
  int hour = 20;
  for (int i = 0; i < n; ++i) {
    minute += 1 + (i % 3 == 0);
    if (minute >= 60) {
      minute -= 60;
      hour = (hour + 1) % 24;
    }
    times.push_back(i % 12 == 0 ? FormatIntPadded(hour, 2) + ":" + FormatIntPadded(minute, 2)
                                : FormatIntPadded(minute, 2));
    values.push_back(estimates[i % 8]);
  }
  f.SetColumn(1, times);
  f.SetColumn(2, values);
}

void BM_RecalculateAllVisual(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  TFormFixture f(TProtocolKind::Visual);
  FillVisual(f, n);
  for (auto _ : state)
    f.Formular().RecalculateAll();
  if (f.Form.Pocet.Text() != FormatInt(n))
    state.SkipWithError("not every estimate was counted");
  SetPerRow(state, n);
}
BENCHMARK(BM_RecalculateAllVisual)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace
