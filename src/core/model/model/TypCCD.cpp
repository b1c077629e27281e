#include "model/TypCCD.h"

#include "astro/juldat.h"
#include "model/FormState.h"
#include "util/Numbers.h"
#include "util/Utils.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Rewrites every decimal point of a cell as a comma, the form the table shows.
void PointsToCommas(TStringGrid &grid, int col, int row) {
  std::string text = grid.Cell(col, row);
  if (text.find('.') == std::string::npos)
    return;
  std::replace(text.begin(), text.end(), '.', ',');
  grid.SetCell(col, row, text);
}

} // namespace

TFormularCCD::TFormularCCD(TFormState &form) : TFormular(form) {
  Clear();
}

void TFormularCCD::Clear() {
  TFormular::Clear();
  ShowKindParts(TProtocolKind::CCD);
  ClearTable();
}

void TFormularCCD::ClearTable() {
  // The rows a proposal of the minimum was made from are gone.
  Form.DropSuggestion();
  TStringGrid &grid = Form.Grid;
  grid.DefaultRowHeight = Form.Ui.GridTextHeight() + 4;
  grid.SetColCount(5);
  grid.SetRowCount(2);
  static const char *const headers[] = {"Číslo", "JDgeo", "Dmag", "Fáze", "Poznámka"};
  for (int col = 0; col < 5; ++col)
    grid.SetCell(col, 0, headers[col]);
  grid.ColWidths = {40, 100, 120, 120, std::max(grid.Width - 410, 0)};
  grid.ColumnsChanged();
  for (int row = 1; row < grid.RowCount(); ++row) {
    grid.SetCell(0, row, FormatInt(row));
    for (int col = 1; col < 5; ++col)
      grid.SetCell(col, row, "");
  }
  // The cursor never rests on a header cell.
  if (grid.Col() < 1 || grid.Row() < 1)
    grid.SetCurrent(std::max(grid.Col(), 1), std::max(grid.Row(), 1));
  GridCellSelected(grid.Col(), grid.Row());
}

void TFormularCCD::GridCellSelected(int col, int) {
  // The phase is computed, never typed.
  Form.Grid.Editing = col != 3;
}

void TFormularCCD::GridEnterKey() {
  TStringGrid &grid = Form.Grid;
  if (grid.Col() == 2) {
    if (grid.Row() == grid.RowCount() - 1)
      AppendGridRow();
    grid.SetCurrent(1, grid.Row() + 1);
  } else {
    grid.SetCurrent(2, grid.Row());
  }
}

bool TFormularCCD::GetTime(int row, double &jd) {
  return ReadCcdTime(Form.Grid.Cell(1, row), jd);
}

bool TFormularCCD::GetMagnitude(int row, double &value, TMagnitudeMark &mark) {
  return ReadMarkedValue(Form.Grid.Cell(2, row), value, mark);
}

std::string TFormularCCD::CellProblem(int col, int row) {
  if ((col == 1 || col == 2) && TrimView(Form.Grid.Cell(col, row)).empty())
    return MissingCellProblem(row, col == 1 ? "čas" : "hodnota");
  if (Form.Grid.Cell(col, row).empty())
    return {};
  double value = 0.0;
  TMagnitudeMark mark = mmNone;
  if (col == 1 && !GetTime(row, value))
    return "Nečitelný čas";
  if (col == 2 && !GetMagnitude(row, value, mark))
    return "Nečitelná hodnota";
  return {};
}

TFormularCCD::TPhaseElements TFormularCCD::PhaseElements() {
  TPhaseElements e;
  // Without readable coordinates there is no heliocentric moment to phase.
  e.Known = Form.Doc.CoordinatesKnown();
  e.RA = Form.Doc.GetRA();
  e.DEC = Form.Doc.GetDEC();
  e.M0 = Form.Doc.GetM0();
  e.Period = Form.Doc.GetPER();
  return e;
}

void TFormularCCD::RowChanged(int row) {
  RowChangedWith(row, PhaseElements());
}

void TFormularCCD::RowChangedWith(int row, const TPhaseElements &e) {
  TFormular::RowChanged(row);
  TStringGrid &grid = Form.Grid;
  PointsToCommas(grid, 1, row);
  PointsToCommas(grid, 2, row);
  double jd = 0.0;
  if (!GetTime(row, jd) || !(e.Period > 0) || !e.Known) {
    grid.SetCell(3, row, "");
    return;
  }
  // Every row gets the heliocentric correction of its own moment.
  const double hjd = jd + HeliocentricCorrection(e.RA, e.DEC, jd);
  const double x = (hjd - e.M0) / e.Period;
  const double phase = x - std::floor(x);
  // A period so small or a moment so large that the quotient overflows has
  // no phase to show.
  grid.SetCell(3, row, std::isfinite(phase) ? FormatFloat(phase, 3) : std::string());
}

void TFormularCCD::RecalculateAll() {
  TBusyCursor busy(Form.Ui);
  TStringGrid &grid = Form.Grid;
  const int rows = grid.RowCount();
  const TPhaseElements elements = PhaseElements();
  long long count = 0;
  for (int row = 1; row < rows; ++row) {
    if (grid.Cell(1, row).empty())
      continue;
    RowChangedWith(row, elements);
    ++count;
  }
  Form.Pocet.SetText(FormatInt(count));
}
