// The main window over a long CCD night: opening a project of 10^5 rows and
// showing it (reading, the view's refresh and the table's first layout), and
// the refresh that follows one edited cell. Runs on Qt's offscreen platform.
#include "../BenchSupport.h"

#include "ErrorHandler.h"
#include "GridView.h"
#include "MainWindow.h"
#include "QtUiPort.h"
#include "StringGridModel.h"
#include "form/MainForm.h"
#include "io/Konfig.h"

#include <QApplication>
#include <QTabWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// A project file of n CCD rows, written once per benchmark.
std::string WriteCCDProject(const TBenchDir &dir, int n) {
  const std::string path = dir.PathOf("night.xml");
  TFormFixture source(TProtocolKind::CCD);
  FillCCDProtocol(source, n);
  source.Form.SaveProject(path);
  return path;
}

// The program as main() puts it together, over an empty program directory.
struct TWindowFixture {
  explicit TWindowFixture(const TBenchDir &dir) {
    TAppPaths paths;
    paths.ProgramDir = dir.Dir.string();
    paths.ConfigFile = dir.PathOf("kalvorna.cfg");
    paths.CatalogDirs = {dir.Dir.string()};
    paths.UserCatalogDir = dir.Dir.string();
    paths.HomeDir = dir.Dir.string();
    Form = std::make_unique<TMainForm>(Ui, Config, paths);
    Window = std::make_unique<MainWindow>(*Form);
    Ui.Attach(Window.get());
    RunGuarded(Window.get(), [this] { Form->FormCreate({}); });
  }

  // Opens the project and shows its table, laid out and painted once.
  void OpenAndShow(const std::string &path) {
    RunGuarded(Window.get(), [&] { Form->LoadProject(path); });
    Form->PagesChange(TPage::GridSheet);
    Window->RefreshFromCore();
    Window->show();
    QApplication::processEvents();
    Window->GridView()->viewport()->repaint();
  }

  TKonfig Config;
  QtUiPort Ui;
  std::unique_ptr<TMainForm> Form;
  std::unique_ptr<MainWindow> Window;
};

void BM_WindowOpenCCD(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  const TBenchDir dir;
  const std::string path = WriteCCDProject(dir, n);
  for (auto _ : state) {
    state.PauseTiming();
    auto f = std::make_unique<TWindowFixture>(dir);
    state.ResumeTiming();
    f->OpenAndShow(path);
    state.PauseTiming();
    if (f->Window->GridView()->model()->rowCount() < n)
      state.SkipWithError("not every row is shown");
    f.reset();
    state.ResumeTiming();
  }
  SetPerRow(state, n);
}
BENCHMARK(BM_WindowOpenCCD)->Arg(100000)->Unit(benchmark::kMillisecond);

// One committed cell edit as the table's editor hands it over, and the
// window's refresh after it.
void BM_WindowRefreshAfterEdit(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  const TBenchDir dir;
  const std::string path = WriteCCDProject(dir, n);
  TWindowFixture f(dir);
  f.OpenAndShow(path);
  TGridView *view = f.Window->GridView();
  const QModelIndex cell = view->Model()->IndexOf(2, n / 2);
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    view->model()->setData(cell, flip ? QStringLiteral("1,234") : QStringLiteral("1,235"));
    QApplication::processEvents();
  }
  if (f.Form->Grid.Cell(2, n / 2).empty())
    state.SkipWithError("the edit did not arrive");
  SetPerRow(state, n);
}
BENCHMARK(BM_WindowRefreshAfterEdit)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
