// Peak memory of one long CCD night: the process's high-water mark of
// resident memory (VmHWM) after each step of working with a project of
// 10^5 rows. The project file is written by a child run of this program, so
// that making it does not count.
//
// Usage: kalvorna_peak_memory [ROWS]        prints one JSON object
//        kalvorna_peak_memory --write FILE ROWS
#include "BenchSupport.h"

#include "../tests/core/FakeSurface.h"
#include "form/MainForm.h"
#include "io/Konfig.h"
#include "model/Formular.h"
#include "platform/ChartCanvas.h"
#include "print/PrintEngine.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A field of /proc/self/status in kB ("VmHWM", "VmRSS"), or -1.
long StatusKB(const std::string &field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.compare(0, field.size() + 1, field + ":") == 0)
      return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
  return -1;
}

class TNullCanvas final : public IChartCanvas {
public:
  int Width() const override { return 800; }
  int Height() const override { return 500; }
  void FillRect(int, int, int, int, std::uint32_t) override {}
  void SetPenColor(std::uint32_t) override {}
  void SetPenStyle(TPenStyle) override {}
  void SetBrushClear() override {}
  void Line(int, int, int, int) override {}
  void Ellipse(int, int, int, int) override {}
  void PaintText(int, int, const std::string &) override {}
  int TextWidth(const std::string &text) override { return 6 * static_cast<int>(text.size()); }
  int TextHeight(const std::string &) override { return 13; }
};

} // namespace

int main(int argc, char **argv) {
  if (argc == 4 && std::string(argv[1]) == "--write") {
    TFormFixture f(TProtocolKind::CCD);
    FillCCDProtocol(f, std::atoi(argv[3]));
    f.Form.Files.SaveProject(argv[2]);
    return 0;
  }
  const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
  const TBenchDir dir;
  const std::string path = dir.PathOf("night.xml");
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string command = "'" + self + "' --write '" + path + "' " + std::to_string(rows);
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "cannot write the project\n");
    return 1;
  }

  std::vector<std::pair<std::string, long>> steps;
  auto mark = [&steps](const char *step) { steps.emplace_back(step, StatusKB("VmHWM")); };
  mark("start");
  {
    TFormFixture f(TProtocolKind::Visual);
    mark("empty window");
    f.Form.Files.LoadProject(path);
    mark("load");
    f.Formular().RecalculateAll();
    mark("recalculate");
    f.Form.Files.SaveProject(path);
    mark("save");
    TNullCanvas canvas;
    f.Form.GraphPaint(canvas);
    mark("chart");
    {
      TFakeSurface measure(96);
      TPrintEngine engine(measure);
      f.Formular().Print(engine);
      mark("print layout");
    }
  }
  std::printf("{\"rows\": %d, \"vmhwm_kb\": {", rows);
  for (size_t i = 0; i < steps.size(); ++i)
    std::printf("%s\"%s\": %ld", i ? ", " : "", steps[i].first.c_str(), steps[i].second);
  std::printf("}}\n");
  return 0;
}
