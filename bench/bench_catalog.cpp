// Loading the star catalogue: the dialog reads every catalogue file anew each
// time it opens, so LoadFiles must stay linear and fast at GCVS sizes.
#include "catalog/Katalog.h"
#include "util/FileIO.h"
#include "util/Numbers.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

// A temporary catalogue directory of `lines` star lines spread over eight
// files, made from the lines of the shipped catalogue under new names.
class TSyntheticCatalog {
public:
  explicit TSyntheticCatalog(int lines) {
    std::random_device device;
    Dir = (std::filesystem::temp_directory_path() / ("kalvorna-bench-" + std::to_string(device()))).string();
    std::filesystem::create_directories(Dir);
    std::vector<std::string> source;
    for (const std::string &line :
         SplitLines(ReadFileBytes(std::string(KALVORNA_CATALOG_DATA) + "/gcvs-eb.dat")))
      if (line.size() > 14 && line[0] == ' ')
        source.push_back(line);
    constexpr int files = 8;
    std::vector<std::string> bytes(files);
    for (int i = 0; i < lines; ++i) {
      std::string line = source[static_cast<size_t>(i) % source.size()];
      // A unique name of the same constellation: "V123456 And".
      const std::string oldName = line.substr(1, 13);
      const size_t end = oldName.find_last_not_of(' ');
      const std::string code = end != std::string::npos && end >= 3 ? oldName.substr(end - 2, 3) : "Xyz";
      std::string name = "V";
      name.append(std::to_string(i)).append(" ").append(code);
      name.resize(13, ' ');
      line.replace(1, 13, name);
      bytes[static_cast<size_t>(i % files)] += line + "\r\n";
    }
    for (int f = 0; f < files; ++f)
      WriteFileAtomic(Dir + "/part" + std::to_string(f) + ".dat", bytes[static_cast<size_t>(f)]);
  }
  ~TSyntheticCatalog() {
    std::error_code ec;
    std::filesystem::remove_all(Dir, ec);
  }
  TSyntheticCatalog(const TSyntheticCatalog &) = delete;
  TSyntheticCatalog &operator=(const TSyntheticCatalog &) = delete;

  std::string Dir;
};

void BM_CatalogLoadFiles(benchmark::State &state) {
  TDecimalSeparatorScope comma(',');
  const int lines = static_cast<int>(state.range(0));
  const TSyntheticCatalog synthetic(lines);
  TKatalog catalog({synthetic.Dir}, synthetic.Dir + "/user");
  for (auto _ : state) {
    catalog.LoadFiles();
    benchmark::DoNotOptimize(catalog.Records().data());
  }
  if (catalog.Records().size() != static_cast<size_t>(lines))
    state.SkipWithError("not every line became a record");
  state.SetItemsProcessed(state.iterations() * lines);
  state.counters["time_per_line"] =
      benchmark::Counter(static_cast<double>(lines),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CatalogLoadFiles)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

// What the dialog does after loading: both lists and one lookup.
void BM_CatalogFillLists(benchmark::State &state) {
  TDecimalSeparatorScope comma(',');
  const int lines = static_cast<int>(state.range(0));
  const TSyntheticCatalog synthetic(lines);
  TKatalog catalog({synthetic.Dir}, synthetic.Dir + "/user");
  catalog.LoadFiles();
  std::vector<std::string> cons, stars;
  std::string ra, dec, m0, per;
  for (auto _ : state) {
    const int i = catalog.FillConstellations(cons, "V4242 And");
    const int j = catalog.FillStars(stars, cons[static_cast<size_t>(i)], "V4242 And");
    catalog.Lookup(j >= 0 ? stars[static_cast<size_t>(j)] : std::string(), ra, dec, m0, per);
    benchmark::DoNotOptimize(ra.data());
  }
  state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_CatalogFillLists)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

} // namespace
