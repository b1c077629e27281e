// Project files of long CCD nights: saving, loading (which recalculates the
// table, as opening a project does) and the recalculation alone, at 10^3,
// 10^4 and 10^5 rows so that the growth per row shows.
#include "BenchSupport.h"

#include "form/MainForm.h"
#include "io/Konfig.h"
#include "io/ProtocolFile.h"
#include "model/Formular.h"
#include "util/FileIO.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_SaveProjectCCD(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  const TBenchDir dir;
  TFormFixture f(TProtocolKind::CCD);
  FillCCDProtocol(f, n);
  const std::string path = dir.PathOf("night.xml");
  for (auto _ : state)
    f.Form.Files.SaveProject(path);
  state.counters["file_MB"] = static_cast<double>(ReadFileBytes(path).size()) / 1e6;
  SetPerRow(state, n);
}
BENCHMARK(BM_SaveProjectCCD)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LoadProjectCCD(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  const TBenchDir dir;
  const std::string path = dir.PathOf("night.xml");
  {
    TFormFixture source(TProtocolKind::CCD);
    FillCCDProtocol(source, n);
    source.Form.Files.SaveProject(path);
  }
  TFormFixture f(TProtocolKind::Visual);
  for (auto _ : state)
    f.Form.Files.LoadProject(path);
  // Every row and the empty one the recalculation appends.
  if (f.Form.Grid.RowCount() != n + 2)
    state.SkipWithError("not every row was loaded");
  SetPerRow(state, n);
}
BENCHMARK(BM_LoadProjectCCD)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_RecalculateAllCCD(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  TFormFixture f(TProtocolKind::CCD);
  FillCCDProtocol(f, n);
  for (auto _ : state)
    f.Formular().RecalculateAll();
  SetPerRow(state, n);
}
BENCHMARK(BM_RecalculateAllCCD)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The file layer alone, without a window: the bytes of a night to a
// protocol and back.
void BM_ReadProtocolCCD(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  std::string bytes;
  {
    TFormFixture source(TProtocolKind::CCD);
    FillCCDProtocol(source, n);
    bytes = WriteProtocol(source.Form.BuildProtocol());
  }
  for (auto _ : state) {
    TProtocolReadResult result = ReadProtocol(bytes, TProtocol{}, "night.xml");
    benchmark::DoNotOptimize(result);
  }
  SetPerRow(state, n);
}
BENCHMARK(BM_ReadProtocolCCD)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_WriteProtocolCCD(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  TFormFixture source(TProtocolKind::CCD);
  FillCCDProtocol(source, n);
  const TProtocol protocol = source.Form.BuildProtocol();
  for (auto _ : state) {
    std::string bytes = WriteProtocol(protocol);
    benchmark::DoNotOptimize(bytes);
  }
  SetPerRow(state, n);
}
BENCHMARK(BM_WriteProtocolCCD)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Undo and redo of an import that replaced the whole table.
void BM_UndoImportCCD(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  const TBenchDir dir;
  const std::string path = dir.PathOf("night.txt");
  WriteFileAtomic(path, MakeImportFile(n, TImportOrder::Time));
  TFormFixture f(TProtocolKind::CCD);
  f.Form.Table.ImportObservations(path);
  if (!f.Form.CanUndo())
    state.SkipWithError("the import made no step");
  for (auto _ : state) {
    f.Form.Undo();
    f.Form.Redo();
  }
  state.counters["history_MB"] = static_cast<double>(f.Form.History.Bytes()) / 1e6;
  SetPerRow(state, n);
}
BENCHMARK(BM_UndoImportCCD)->Arg(100000)->Unit(benchmark::kMillisecond);

// What the history keeps after 100 steps on a long night: cell edits (one
// block of rows each) and sorts (every row).
void BM_HistoryOf100Steps(benchmark::State &state) {
  const int n = 100000;
  const bool sorts = state.range(0) == 1;
  std::size_t bytes = 0;
  for (auto _ : state) {
    TFormFixture f(TProtocolKind::CCD);
    FillCCDProtocol(f, n);
    f.Form.ResetHistory();
    for (int i = 0; i < 100; ++i) {
      if (sorts) {
        // A row out of order, so that every sort changes the table.
        f.Form.Grid.SetCell(1, 1 + i, "2453445,0");
        f.Form.Table.SortByTime();
      } else {
        f.Form.Table.GridSetEditText(4, 1 + (i * 997) % n, "poznámka " + std::to_string(i));
      }
    }
    bytes = f.Form.History.Bytes();
  }
  state.counters["history_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_HistoryOf100Steps)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
