// The light curve on the screen and on paper with whatever the table, the
// evening date and the moment of minimum hold: every drawing ends in bounded
// time with a bounded number of shapes, ticks and boxes, so that a blow-up is
// a crash and not a slow input. The minimum assistant reads the same rows.
//
// Input: a byte choosing the kind, the evening date (TDateTime) as text, a
// NUL, the moment of minimum (JD) as text, a NUL, then rows separated by LF
// with cells (time, value, third column, note) separated by TAB.
#include "FuzzSupport.h"

#include "../tests/core/FakeSurface.h"
#include "analysis/MinimumAssistant.h"
#include "model/LightPoints.h"
#include "platform/ChartCanvas.h"
#include "print/PrintEngine.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Counts what it is asked to draw; text is 6 pixels a byte and 13 high.
class TCountingCanvas final : public IChartCanvas {
public:
  int Width() const override { return 640; }
  int Height() const override { return 400; }
  void FillRect(int, int, int, int, std::uint32_t) override { ++Shapes; }
  void SetPenColor(std::uint32_t) override {}
  void SetPenStyle(TPenStyle) override {}
  void SetBrushClear() override {}
  void Line(int, int, int, int) override { ++Shapes; }
  void Ellipse(int, int, int, int) override { ++Shapes; }
  void PaintText(int, int, const std::string &text) override {
    ++Shapes;
    TextBytes += static_cast<long long>(text.size());
  }
  int TextWidth(const std::string &text) override { return 6 * static_cast<int>(text.size()); }
  int TextHeight(const std::string &) override { return 13; }

  long long Shapes = 0;
  long long TextBytes = 0;
};

std::int64_t CountBoxes(const TParentBox &box) {
  std::int64_t n = 0;
  for (const auto &child : box.Children) {
    ++n;
    if (const auto *parent = dynamic_cast<const TParentBox *>(child.get()))
      n += CountBoxes(*parent);
  }
  return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  TFuzzInput input(data, size);
  const unsigned choice = input.NextByte();
  const std::string datum = input.Next();
  const std::string minimum = input.Next();
  const std::string table = input.Rest();
  const std::vector<std::vector<std::string>> rows = SplitRows(table);
  const long long n = static_cast<long long>(rows.size());
  const long long bytes = static_cast<long long>(size);

  TFormFixture f((choice & 1) ? TProtocolKind::CCD : TProtocolKind::Visual);
  TMainForm &form = f.Form;
  double value = 0.0;
  if (TryStrToFloat(ToLocalDecimal(datum), value))
    form.Datum.SetDate(value);
  if (TryStrToFloat(ToLocalDecimal(minimum), value))
    form.Doc.MinimumJD = value;
  FillGrid(f, rows);
  if (choice & 2)
    f.Formular().RecalculateAll();

  // The screen: two axes, at most 14 ticks with labels on each, the
  // minimum line with its caption and two symbols of at most two lines per
  // point. Labels are numbers and times, never the text of a cell.
  TCountingCanvas canvas;
  form.GraphPaint(canvas);
  FUZZ_CHECK(canvas.Shapes <= 100 + 4 * n);
  FUZZ_CHECK(canvas.TextBytes <= 20000);

  // The minimum assistant over the same rows: a moment with a finite
  // uncertainty, or a refusal in words.
  TMinimumAssistantOptions options;
  options.Trend = n % 2 == 1;
  const TMinimumAssistantResult found = FindMinimum(CollectPoints(form), options);
  for (const TMinimumMethod method : AllMinimumMethods) {
    const TMinimumTiming &timing = found.Timing(method);
    if (timing.Ok())
      FUZZ_CHECK(std::isfinite(timing.T) && std::isfinite(timing.Sigma) && timing.Sigma > 0 &&
                 !timing.JDText.empty());
    else
      FUZZ_CHECK(!timing.Error.empty());
  }

  // Paper: the layout grows with the rows, never with the values in them.
  TFakeSurface measure(96);
  TPrintEngine engine(measure);
  f.Formular().Print(engine);
  std::int64_t boxes = 0;
  for (const auto &page : engine.Pages)
    boxes += CountBoxes(*page);
  FUZZ_CHECK(engine.PageCount() <= 2 + n);
  FUZZ_CHECK(boxes <= 2000 + 40 * n + bytes);

  // The light-curve page drawn as the preview draws it.
  TFakePageImage image(96);
  engine.DrawPage(engine.PageCount(), image);
  const long long drawn = static_cast<long long>(image.Texts.size() + image.Lines.size() +
                                                 image.Ellipses.size() + image.Fills.size());
  FUZZ_CHECK(drawn <= 2000 + 4 * boxes);
  return 0;
}
