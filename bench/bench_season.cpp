// Reading a season's minima from a folder of protocols on two threads.

#include "BenchSupport.h"

#include "analysis/SeasonMinima.h"
#include "io/ProtocolFile.h"
#include "util/DateTime.h"
#include "util/FileIO.h"

#include <fstream>
#include <memory>

namespace {

// n protocols in folders of a hundred: every other one a CCD night of 150
// frames with the star's coordinates and elements, the others visual nights
// of 40 estimates, each with its minimum placed.
class TSeasonFolder {
public:
  explicit TSeasonFolder(int n) {
    for (int i = 0; i < n; ++i) {
      const bool ccd = i % 2 == 0;
      TProtocol p = ClearedProtocol(ccd ? TProtocolKind::CCD : TProtocolKind::Visual, TProtocol{});
      p.Datum = EncodeDate(2005, 3, 14) + i % 3000;
      p.Hvezda = "RZ Cas";
      p.Pozorovatel = "Jan Novák";
      p.RA = "024855.5";
      p.DEC = "+693803";
      p.Min = "52000.2";
      p.PER = "1.1952499";
      p.MinimumJD = NightMiddleJD(p.Datum) - 0.0417;
      p.Report.Timed = true;
      const int rows = ccd ? 150 : 40;
      for (int r = 0; r < rows; ++r) {
        if (ccd)
          p.Rows.push_back({FormatFloat(p.MinimumJD - 0.1 + 0.2 * r / rows, 5), "0.512", "0.3456", ""});
        else
          p.Rows.push_back({"22:" + FormatIntPadded(r, 2), "a1b", "1.3", ""});
      }
      const std::filesystem::path folder = Dir.Dir / FormatIntPadded(i / 100, 3);
      std::filesystem::create_directories(folder);
      // Written plainly: a safe save per file would only slow the setting up.
      std::ofstream((folder / ("n" + FormatIntPadded(i, 5) + ".xml")), std::ios::binary) << WriteProtocol(p);
    }
  }
  TBenchDir Dir;
};

void BM_ScanSeason(benchmark::State &state) {
  static std::unique_ptr<TSeasonFolder> folder;
  if (!folder)
    folder = std::make_unique<TSeasonFolder>(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TScanProgress progress;
    const TScanResult result = ScanMinima(CollectProtocolFiles({folder->Dir.Dir.string()}), {}, progress, 2);
    if (result.Minima.size() != static_cast<size_t>(state.range(0)))
      state.SkipWithError("not every minimum was found");
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_ScanSeason)->Arg(10000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
