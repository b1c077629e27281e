// Number texts are formatted and parsed for every cell of every row.
#include "util/Numbers.h"

#include <benchmark/benchmark.h>

#include <string>

static void BM_FormatFloat4(benchmark::State &state) {
  TDecimalSeparatorScope comma(',');
  double v = 2453444.41234;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FormatFloat(v, 4));
    v += 1e-5;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatFloat4);

static void BM_TryStrToFloat(benchmark::State &state) {
  TDecimalSeparatorScope comma(',');
  const std::string text = "53444,41234";
  double v = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(TryStrToFloat(text, v));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TryStrToFloat);
