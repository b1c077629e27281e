// The heliocentric correction is asked for every CCD row, every predicted
// minimum (three times while it is inverted) and every minimum of a season.
#include "astro/juldat.h"

#include <benchmark/benchmark.h>

// Moments of one night, a minute apart: what a table or a night's
// predictions ask for.
static void BM_HeliocentricCorrectionOneNight(benchmark::State &state) {
  double jd = 2453444.3;
  for (auto _ : state) {
    benchmark::DoNotOptimize(HeliocentricCorrection(1.396, 65.72, jd));
    jd += 1.0 / 1440.0;
    if (jd > 2453444.7)
      jd = 2453444.3;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HeliocentricCorrectionOneNight);

// A new day every time: the minima of a season list, one per night.
static void BM_HeliocentricCorrectionEveryDayAnew(benchmark::State &state) {
  double jd = 2453444.4;
  for (auto _ : state) {
    benchmark::DoNotOptimize(HeliocentricCorrection(1.396, 65.72, jd));
    jd += 7.3;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HeliocentricCorrectionEveryDayAnew);
