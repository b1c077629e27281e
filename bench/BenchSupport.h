#pragma once

// Nights of the sizes the benchmarks measure, built in a main window over
// the scripted desktop of the tests, and a scratch directory for their files.

#include "../tests/core/FakeUi.h"

#include "util/Numbers.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

// A directory for the files of one benchmark, removed afterwards.
class TBenchDir {
public:
  TBenchDir() {
    std::random_device device;
    Dir = std::filesystem::temp_directory_path() / ("kalvorna-bench-" + std::to_string(device()));
    std::filesystem::create_directories(Dir);
  }
  ~TBenchDir() {
    std::error_code ec;
    std::filesystem::remove_all(Dir, ec);
  }
  TBenchDir(const TBenchDir &) = delete;
  TBenchDir &operator=(const TBenchDir &) = delete;

  std::string PathOf(const std::string &name) const { return (Dir / name).string(); }

  std::filesystem::path Dir;
};

// Times of a CCD series of n frames over five hours of the night of 14 March
// 2005 (reduced JDs), an eclipse 0.8 mag deep in the middle, a little noise,
// and a note on every fiftieth frame.
struct TCCDNight {
  std::vector<std::string> Times, Values, Notes;
};

inline TCCDNight MakeCCDNight(int n) {
  std::mt19937 random(7);
  std::normal_distribution<double> noise(0.0, 0.01);
  TCCDNight night;
  for (int i = 0; i < n; ++i) {
    const double x = (static_cast<double>(i) + 0.5) / n - 0.5;
    night.Times.push_back(FormatFloat(53444.32 + 0.21 * (x + 0.5), 5));
    night.Values.push_back(FormatFloat(0.5 + 0.8 * std::exp(-x * x / 0.02) + noise(random), 3));
    night.Notes.push_back(i % 50 == 0 ? "mraky" : "");
  }
  return night;
}

// A CCD protocol of RZ Cas with n rows and its phases computed.
inline void FillCCDProtocol(TFormFixture &f, int n) {
  TMainForm &form = f.Form;
  form.Hvezda.SetText("RZ Cas");
  form.RA.SetText("024844.9");
  form.DEC.SetText("+694041");
  form.Min.SetText("2452000,3872");
  form.PER.SetText("1,1952499");
  const TCCDNight night = MakeCCDNight(n);
  f.SetColumn(1, night.Times);
  f.SetColumn(2, night.Values);
  f.SetColumn(4, night.Notes);
  form.Doc.MinimumJD = 2453444.425;
  f.Formular().RecalculateAll();
}

// The order of the lines of an import file.
enum class TImportOrder {
  Time,     // as the frames were taken
  Shuffled, // no order at all
  // Frames taken through two filters in turn, the file listing all frames
  // of the first filter and then all of the second: two interleaved runs.
  TwoFilters,
};

// The lines of an import file of n frames: full JDs and magnitudes with a
// point, after a heading line.
inline std::string MakeImportFile(int n, TImportOrder order) {
  const TCCDNight night = MakeCCDNight(n);
  std::vector<std::string> lines;
  lines.reserve(static_cast<size_t>(n) + 1);
  for (int i = 0; i < n; ++i) {
    std::string time = "24" + night.Times[static_cast<size_t>(i)];
    std::string value = night.Values[static_cast<size_t>(i)];
    std::replace(time.begin(), time.end(), ',', '.');
    std::replace(value.begin(), value.end(), ',', '.');
    lines.push_back(time + " " + value + " 0.004");
  }
  if (order == TImportOrder::Shuffled) {
    std::mt19937 random(11);
    std::shuffle(lines.begin(), lines.end(), random);
  } else if (order == TImportOrder::TwoFilters) {
    std::vector<std::string> byFilter;
    for (const size_t first : {0u, 1u})
      for (size_t i = first; i < lines.size(); i += 2)
        byFilter.push_back(lines[i]);
    lines.swap(byFilter);
  }
  std::string bytes = "JD MAG ERR\r\n";
  for (const std::string &line : lines)
    bytes += line + "\r\n";
  return bytes;
}

// Seconds per row, so that two sizes show how the cost grows.
inline void SetPerRow(benchmark::State &state, int rows) {
  state.counters["rows"] = rows;
  state.counters["per_row"] = benchmark::Counter(
      static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
