#include "form/PredictionForm.h"

#include "print/PrintCanvas.h"
#include "print/PrintEngine.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::int32_t Rule = 15;
constexpr std::int32_t PadX = 80;
// Room a cell keeps beyond its widest text: the printer measures a little
// differently from the surface the layout was measured on.
constexpr std::int32_t Slack = 60;
// The table's type size, and the smallest it may shrink to when the
// columns do not fit the page otherwise.
constexpr double TableFontSize = 9.0;
constexpr double SmallestFontSize = 6.5;
// The picture of the night on paper: its size in canvas pixels, which sets
// the size of its lines and texts against the page.
constexpr int ChartPixelsWide = 1000;
constexpr int ChartPixelsHigh = 560;

void SetFont(TPrintEngine &engine, double size, bool bold) {
  engine.Font.Name = "Arial CE";
  engine.Font.Size = size;
  engine.Font.Bold = bold;
}

// Greedy lines of whole words no wider than width; a single word wider
// than that stands on a line of its own.
std::vector<std::string> WrapWords(TPrintEngine &engine, const std::string &text, std::int32_t width) {
  std::vector<std::string> lines;
  std::string line;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos)
      end = text.size();
    const std::string word = text.substr(start, end - start);
    start = end + 1;
    const std::string longer = line.empty() ? word : line + " " + word;
    if (!line.empty() && engine.TextWidth(longer) > width) {
      lines.push_back(line);
      line = word;
    } else {
      line = longer;
    }
  }
  if (!line.empty())
    lines.push_back(line);
  return lines;
}

} // namespace

void TPredictionForm::Print(TPrintEngine &engine, const std::vector<size_t> &chartRows) const {
  engine.Landscape = true;
  engine.Title = "Předpověď minim";
  engine.BeginDocument();

  std::vector<TPredictionColumn> columns;
  for (int c = 0; c < PredictionColumnCount; ++c)
    if (ColumnShown(static_cast<TPredictionColumn>(c)))
      columns.push_back(static_cast<TPredictionColumn>(c));

  // Every column as wide as its widest text, at the largest type size at
  // which the whole table fits the width of the page (texts are measured
  // once, at the full size: their widths follow the size closely enough for
  // the slack to cover the rest); the room left over is shared out evenly,
  // so that the table spans the page.
  const std::int32_t pageWidth = engine.BoxWidth();
  std::vector<std::int32_t> texts(columns.size());
  std::int64_t textTotal = 0;
  for (size_t k = 0; k < columns.size(); ++k) {
    SetFont(engine, TableFontSize, true);
    std::int32_t widest = engine.TextWidth(ColumnTitle(columns[k]));
    SetFont(engine, TableFontSize, false);
    for (size_t row = 0; row < FRows.size(); ++row)
      widest = std::max(widest, engine.TextWidth(Cell(row, columns[k])));
    texts[k] = widest;
    textTotal += widest;
  }
  const std::int64_t fixed = static_cast<std::int64_t>(columns.size()) * (Slack + 2 * PadX);
  double fontSize = TableFontSize;
  while (fontSize > SmallestFontSize && fixed + textTotal * fontSize / TableFontSize > pageWidth)
    fontSize -= 0.5;
  std::vector<std::int32_t> widths(columns.size());
  std::int64_t total = fixed;
  for (size_t k = 0; k < columns.size(); ++k) {
    widths[k] = static_cast<std::int32_t>(texts[k] * fontSize / TableFontSize) + Slack;
    total += widths[k] - Slack;
  }
  if (total < pageWidth && !columns.empty()) {
    const auto share =
        static_cast<std::int32_t>((pageWidth - total) / static_cast<std::int64_t>(columns.size()));
    for (std::int32_t &width : widths)
      width += share;
  }

  const auto heading = [&] {
    SetFont(engine, 14, true);
    engine.WriteLn(Heading());
    SetFont(engine, 9, false);
    for (const std::string &line : WrapWords(engine, Conditions(), pageWidth))
      engine.WriteLn(line);
    engine.MoveBy(0, 300);
  };
  const auto beginTable = [&] {
    engine.BeginTable(AlignLeft, PadX, 20);
    for (size_t k = 0; k < columns.size(); ++k)
      engine.AddColumn(widths[k],
                       columns[k] == TPredictionColumn::Star || columns[k] == TPredictionColumn::Night
                           ? AlignLeft
                           : AlignCenter);
    engine.TableRule(Rule);
    SetFont(engine, fontSize, true);
    engine.BeginRow(0);
    for (const TPredictionColumn column : columns) {
      engine.BeginCell(0);
      engine.WriteText(ColumnTitle(column));
    }
    engine.TableRule(Rule);
    SetFont(engine, fontSize, false);
  };

  heading();
  if (FRows.empty()) {
    SetFont(engine, 10, false);
    engine.WriteLn("Žádné minimum nesplňuje zadané podmínky.");
  } else {
    beginTable();
    // A new page when the next row would reach into the footer.
    const std::int32_t rowLimit = engine.BoxHeight() - 2 * engine.LineHeight();
    for (size_t row = 0; row < FRows.size(); ++row) {
      if (engine.Y >= rowLimit) {
        engine.TableRule(Rule);
        engine.EndTable();
        engine.NewPage();
        heading();
        beginTable();
      }
      engine.BeginRow(0);
      for (const TPredictionColumn column : columns) {
        engine.BeginCell(0);
        engine.WriteText(Cell(row, column));
      }
      engine.EndRow();
    }
    engine.TableRule(Rule);
    engine.EndTable();
  }

  if (chartRows.empty())
    return;
  engine.NewPage();
  heading();
  engine.CarriageReturn();
  const std::int32_t width = engine.BoxWidth();
  const std::int32_t height =
      std::min<std::int32_t>(engine.BoxHeight() - engine.Y, width * ChartPixelsHigh / ChartPixelsWide);
  engine.BeginFrame(width, height);
  TFontSpec font;
  font.Name = "Arial CE";
  font.Size = 8;
  // Pixels of the same size both ways, whatever room the page leaves.
  const int pixelsHigh =
      width > 0 ? static_cast<int>(ChartPixelsWide * static_cast<double>(height) / width) : 1;
  TPrintCanvas canvas(engine, ChartPixelsWide, pixelsHigh, font);
  PaintChart(canvas, chartRows);
  engine.EndFrame();
}
