// Predicted minima: one night of the shipped catalogue and of a catalogue of
// 50 000 stars, the catalogue read into numbers, the whole night plan from
// the files (catalogue and side file) with the observer's limits, and a
// season of one star.
#include "analysis/Prediction.h"
#include "astro/juldat.h"
#include "catalog/Katalog.h"
#include "util/DateTime.h"
#include "util/Numbers.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

const TSite Brno{"Brno", 49.2, 16.5833, 300.0};

std::vector<TKatEntry> ShippedRecords() {
  const TDecimalSeparatorScope comma(',');
  TKatalog catalog({KALVORNA_CATALOG_DATA},
                   (std::filesystem::temp_directory_path() / "kalvorna-bench-none").string());
  catalog.LoadFiles();
  return catalog.Records();
}

// The shipped stars again and again under new names, each moved to a random
// place in the sky and given a random phase, so that no two are alike.
std::vector<TKatEntry> SyntheticRecords(size_t count) {
  const std::vector<TKatEntry> shipped = ShippedRecords();
  std::mt19937 random(19);
  std::uniform_real_distribution<double> hours(0.0, 24.0);
  std::uniform_real_distribution<double> sine(-1.0, 1.0);
  std::uniform_real_distribution<double> phase(0.0, 1.0);
  const TDecimalSeparatorScope comma(',');
  std::vector<TKatEntry> records;
  records.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    TKatEntry entry = shipped[i % shipped.size()];
    std::string name;
    name.reserve(16);
    name.push_back('V');
    name.append(FormatInt(static_cast<long long>(i)));
    name.append(" Syn");
    entry.Name.swap(name);
    const double ra = hours(random);
    const double dec = std::asin(sine(random)) * 180.0 / 3.141592653589793;
    const int h = static_cast<int>(ra);
    const int m = static_cast<int>((ra - h) * 60);
    const double s = ((ra - h) * 60 - m) * 60;
    std::string raText = FormatIntPadded(h, 2);
    raText += FormatIntPadded(m, 2);
    raText += FormatIntPadded(static_cast<int>(s), 2);
    raText += ",0";
    entry.Record.RA = raText;
    const double a = std::abs(dec);
    const int dd = static_cast<int>(a);
    const int dm = static_cast<int>((a - dd) * 60);
    const int ds = static_cast<int>(((a - dd) * 60 - dm) * 60);
    std::string decText(1, dec < 0 ? '-' : '+');
    decText += FormatIntPadded(dd, 2);
    decText += FormatIntPadded(dm, 2);
    decText += FormatIntPadded(ds, 2);
    entry.Record.DEC = decText;
    double m0 = 0;
    double per = 0;
    if (TryStrToFloat(entry.Record.M0, m0) && TryStrToFloat(entry.Record.PER, per))
      entry.Record.M0 = FormatFloat(m0 + phase(random) * per, 5);
    records.push_back(std::move(entry));
  }
  return records;
}

std::vector<TKatEntry> Records(size_t count) {
  return count == 0 ? ShippedRecords() : SyntheticRecords(count);
}

// One night: the sky of the site (Sun, Moon, rotation) and every star of
// the catalogue, as the window computes it when a night is chosen.
void BM_PredictNight(benchmark::State &state) {
  const std::vector<TKatEntry> records = Records(static_cast<size_t>(state.range(0)));
  const TPredictionCatalog catalog(records);
  const TPredictionOptions options;
  size_t found = 0;
  for (auto _ : state) {
    const auto minima = PredictNight(catalog, Brno, EncodeDate(2005, 3, 14), options);
    found = minima.size();
    benchmark::DoNotOptimize(minima.data());
  }
  state.counters["stars"] = static_cast<double>(catalog.Stars().size());
  state.counters["minima"] = static_cast<double>(found);
}
// 0: the shipped catalogue.
BENCHMARK(BM_PredictNight)->Arg(0)->Arg(50000)->Unit(benchmark::kMillisecond);

// The same with the catalogue's texts read into numbers first, as the
// window does once after (re)loading the catalogue files.
void BM_PrepareAndPredictNight(benchmark::State &state) {
  const std::vector<TKatEntry> records = Records(static_cast<size_t>(state.range(0)));
  const TDecimalSeparatorScope comma(',');
  for (auto _ : state) {
    const TPredictionCatalog catalog(records);
    const auto minima = PredictNight(catalog, Brno, EncodeDate(2005, 3, 14), {});
    benchmark::DoNotOptimize(minima.data());
  }
}
BENCHMARK(BM_PrepareAndPredictNight)->Arg(0)->Arg(50000)->Unit(benchmark::kMillisecond);

// The night plan from nothing: the shipped catalogue and its side file read
// from disk, the stars read into numbers, and one night with limits of
// brightness (12 mag), depth (0.3 mag) and whole eclipses, as the window's
// first Compute does; arg 1: without the limits.
void BM_PlanNightFromFiles(benchmark::State &state) {
  const TDecimalSeparatorScope comma(',');
  TPredictionOptions options;
  if (state.range(0) == 0) {
    options.MaxMagnitude = 12.0;
    options.MinDepth = 0.3;
    options.WholeEclipse = true;
  }
  size_t found = 0;
  size_t extra = 0;
  for (auto _ : state) {
    TKatalog katalog({KALVORNA_CATALOG_DATA},
                     (std::filesystem::temp_directory_path() / "kalvorna-bench-none").string());
    katalog.LoadFiles();
    const TPredictionCatalog catalog(katalog.Records());
    const auto minima = PredictNight(catalog, Brno, EncodeDate(2005, 3, 14), options);
    found = minima.size();
    extra = catalog.WithExtra();
    benchmark::DoNotOptimize(minima.data());
  }
  state.counters["with side data"] = static_cast<double>(extra);
  state.counters["minima"] = static_cast<double>(found);
}
BENCHMARK(BM_PlanNightFromFiles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Sixty nights of one star: the season list of the window.
void BM_PredictSeason(benchmark::State &state) {
  const std::vector<TKatEntry> records = ShippedRecords();
  const TPredictionCatalog catalog(records);
  const size_t star = catalog.Find("RZ Cas");
  for (auto _ : state) {
    const auto minima =
        PredictSeason(catalog, star, Brno, EncodeDate(2005, 3, 1), EncodeDate(2005, 3, 1) + 59, {});
    benchmark::DoNotOptimize(minima.data());
  }
}
BENCHMARK(BM_PredictSeason)->Unit(benchmark::kMillisecond);

} // namespace
