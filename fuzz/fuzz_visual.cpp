// The visual protocol's readers: the short time forms (ReadTimeCell), the
// step notation (ParseEstimate) and the recalculation of the whole table
// over arbitrary rows.
//
// Input: rows separated by LF, cells (time, estimate, steps, note) by TAB.
#include "FuzzSupport.h"

#include "model/FormularVis.h"
#include "model/VisualCells.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// ReadTimeCell walks up through rows of minutes alone, so the reference
// below is quadratic; it runs on short tables only.
constexpr int ReferenceRows = 200;

bool IsKept(char c) {
  return (c >= '0' && c <= '9') || c == '<' || c == '>' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsClockText(const std::string &cell) {
  if (cell.size() != 5 || cell[2] != ':')
    return false;
  for (const std::size_t i : {0u, 1u, 3u, 4u})
    if (cell[i] < '0' || cell[i] > '9')
      return false;
  return (cell[0] - '0') * 10 + (cell[1] - '0') <= 23 && (cell[3] - '0') * 10 + (cell[4] - '0') <= 59;
}

struct TSnapshot {
  std::vector<std::string> Cells;
  std::string Pocet;
  bool operator==(const TSnapshot &) const = default;
};

TSnapshot Snapshot(const TMainForm &form) {
  TSnapshot s;
  for (int row = 0; row < form.Grid.RowCount(); ++row)
    for (int col = 0; col < form.Grid.ColCount(); ++col)
      s.Cells.push_back(form.Grid.Cell(col, row));
  s.Cells.push_back("|");
  for (int row = 0; row < form.Comps.RowCount(); ++row)
    for (int col = 0; col < form.Comps.ColCount(); ++col)
      s.Cells.push_back(form.Comps.Cell(col, row));
  s.Pocet = form.Pocet.Text();
  return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  TFuzzInput input(data, size);
  const std::vector<std::vector<std::string>> rows = SplitRows(input.Rest());

  TFormFixture f(TProtocolKind::Visual);
  FillGrid(f, rows);
  auto &vis = static_cast<TFormularVis &>(f.Formular());
  const TStringGrid &grid = f.Form.Grid;
  const int count = grid.RowCount();

  // The estimates: letters from the kept characters only, steps that are
  // -1 (a "<" or ">" estimate) or a non-negative integer.
  for (int row = 1; row < count; ++row) {
    const TFormularVis::TEstimate e = TFormularVis::ParseEstimate(grid.Cell(2, row));
    FUZZ_CHECK(e.CompA == 0 || IsKept(e.CompA));
    FUZZ_CHECK(e.CompB == 0 || IsKept(e.CompB));
    FUZZ_CHECK(e.StepsA >= -1 && e.StepsB >= -1);
    FUZZ_CHECK(e.Uncertain == (grid.Cell(2, row).find(':') != std::string::npos));
  }

  // The reference of the time pass: rows rewritten in order, each read by
  // ReadTimeCell on the cells already rewritten above it.
  std::vector<std::string> expectedTimes;
  if (count <= ReferenceRows) {
    TFormFixture reference(TProtocolKind::Visual);
    FillGrid(reference, rows);
    auto &refVis = static_cast<TFormularVis &>(reference.Formular());
    for (int row = 1; row < count; ++row) {
      int hour = -1;
      int minute = -1;
      const bool readable = refVis.ReadTimeCell(row, hour, minute);
      FUZZ_CHECK(hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59);
      // A time that cannot be read stays as typed.
      if (readable && !reference.Form.Grid.Cell(1, row).empty())
        reference.Form.Grid.SetCell(1, row, FormatIntPadded(hour, 2) + ":" + FormatIntPadded(minute, 2));
      expectedTimes.push_back(reference.Form.Grid.Cell(1, row));
    }
  }

  vis.RecalculateAll();
  FUZZ_CHECK(f.Ui.BusyDepth == 0);
  long long estimates = 0;
  for (int row = 1; row < count; ++row) {
    const std::string &time = grid.Cell(1, row);
    const bool unreadable = ReadTimeCellText(time).Form == TTimeCellForm::Unreadable;
    // A row without a time (blanks at most) has none, and keeps its blanks.
    const bool missing = ReadTimeCellText(time).Form == TTimeCellForm::Missing;
    FUZZ_CHECK(IsClockText(time) || unreadable || missing);
    FUZZ_CHECK(unreadable == (f.Form.Grid.CellProblem(1, row) == "Nečitelný čas"));
    if (!expectedTimes.empty())
      FUZZ_CHECK(time == expectedTimes[static_cast<std::size_t>(row - 1)]);
    if (!time.empty() && !grid.Cell(2, row).empty())
      ++estimates;
    else
      FUZZ_CHECK(grid.Cell(3, row).empty());
    if (!EstimateReadable(grid.Cell(2, row)))
      FUZZ_CHECK(grid.Cell(3, row).empty());
    double jd = 0.0;
    FUZZ_CHECK(vis.GetTime(row, jd) == !(unreadable || missing));
    FUZZ_CHECK(unreadable || missing || jd > 2400000.0);
  }
  FUZZ_CHECK(f.Form.Pocet.Text() == FormatInt(estimates));

  // The normalised table recalculates to itself.
  const TSnapshot once = Snapshot(f.Form);
  vis.RecalculateAll();
  FUZZ_CHECK(Snapshot(f.Form) == once);
  return 0;
}
