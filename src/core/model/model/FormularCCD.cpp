/*
 * Supplies the CCD protocol's table layout, Enter-key movement, cell reading and phase column.
 * Time and value cells are read from columns 1 and 2. The phase in column 3 comes from the
 * header's coordinates, epoch and period, packed into TPhaseElements. RowChanged reads those
 * elements for a single edited row. RecalculateAll reads them once and reuses them for every row
 * that has a time, then stores the count of such rows in Pocet.
 */
#include "model/FormularCCD.h"

#include "astro/juldat.h"
#include "model/Document.h"
#include "platform/UiPort.h"
#include "util/Numbers.h"
#include "util/Utils.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Rewrites every decimal point of a cell as a comma, the form the table shows.
void PointsToCommas(TCellTable &grid, int col, int row) {
  std::string text = grid.Cell(col, row);
  // Returning early here avoids rewriting a cell that has nothing to change.
  if (text.find('.') == std::string::npos)
    return;
  std::replace(text.begin(), text.end(), '.', ',');
  grid.SetCell(col, row, text);
}

} // namespace

TFormularCCD::TFormularCCD(TDocument &doc, IUiPort &ui) : TFormular(doc, ui) {
  Clear();
}

void TFormularCCD::Clear() {
  TFormular::Clear();
  ClearTable();
}

void TFormularCCD::ClearTable() {
  TCellTable &grid = Doc.Grid;
  grid.SetColCount(5);
  // Two rows: the heading row and one empty numbered row to type into.
  grid.SetRowCount(2);
  static const char *const headers[] = {"Číslo", "JDgeo", "Dmag", "Fáze", "Poznámka"};
  for (int col = 0; col < 5; ++col)
    grid.SetCell(col, 0, headers[col]);
  for (int row = 1; row < grid.RowCount(); ++row) {
    grid.SetCell(0, row, FormatInt(row));
    for (int col = 1; col < 5; ++col)
      grid.SetCell(col, row, "");
  }
}

std::vector<int> TFormularCCD::GridColWidths(int width) const {
  // The fixed columns take 380, and the note column gets what is left of the width after 410,
  // never below 0. A width of 600 gives 190, and a width of 300 gives 0.
  return {40, 100, 120, 120, std::max(width - 410, 0)};
}

bool TFormularCCD::GridColumnTyped(int col) const {
  // The phase is computed, never typed.
  return col != 3;
}

TCellPos TFormularCCD::GridEnterKey(int col, int row) {
  // From any column other than the value, Enter goes to the value of the same row. From the value,
  // it goes to the time of the next row, which is first appended when this is the last row.
  if (col != 2)
    return {2, row};
  if (row == Doc.Grid.RowCount() - 1)
    AppendGridRow();
  return {1, row + 1};
}

bool TFormularCCD::GetTime(int row, double &jd) {
  return ReadCcdTime(Doc.Grid.Cell(1, row), jd);
}

bool TFormularCCD::GetMagnitude(int row, double &value, TMagnitudeMark &mark) {
  return ReadMarkedValue(Doc.Grid.Cell(2, row), value, mark);
}

std::string TFormularCCD::CellProblem(int col, int row) {
  // A time or value cell that holds only blanks is reported as missing, and only when the row
  // holds other text.
  if ((col == 1 || col == 2) && TrimView(Doc.Grid.Cell(col, row)).empty())
    return MissingCellProblem(row, col == 1 ? "čas" : "hodnota");
  // The phase and note columns never report a problem.
  if (Doc.Grid.Cell(col, row).empty())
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
  e.Known = Doc.CoordinatesKnown();
  e.RA = Doc.GetRA();
  e.DEC = Doc.GetDEC();
  e.M0 = Doc.GetM0();
  e.Period = Doc.GetPER();
  return e;
}

void TFormularCCD::RowChanged(int row) {
  RowChangedWith(row, PhaseElements());
}

void TFormularCCD::RowChangedWith(int row, const TPhaseElements &e) {
  TFormular::RowChanged(row);
  TCellTable &grid = Doc.Grid;
  PointsToCommas(grid, 1, row);
  PointsToCommas(grid, 2, row);
  double jd = 0.0;
  // The test !(Period > 0) also rejects a NaN period, not only zero or negative ones.
  if (!GetTime(row, jd) || !(e.Period > 0) || !e.Known) {
    grid.SetCell(3, row, "");
    return;
  }
  // Every row gets the heliocentric correction of its own moment.
  const double hjd = jd + HeliocentricCorrection(e.RA, e.DEC, jd);
  const double x = (hjd - e.M0) / e.Period;
  // Subtracting the floor keeps the phase in [0,1), even for moments before M0. For x = 2.5 the
  // phase is 0.5, and for x = -1.25 it is -1.25 - (-2) = 0.75.
  const double phase = x - std::floor(x);
  // A period so small or a moment so large that the quotient overflows has
  // no phase to show.
  grid.SetCell(3, row, std::isfinite(phase) ? FormatFloat(phase, 3) : std::string());
}

void TFormularCCD::RecalculateAll() {
  // The busy cursor lasts for the whole pass and is released when busy leaves scope.
  TBusyCursor busy(Ui);
  TCellTable &grid = Doc.Grid;
  const int rows = grid.RowCount();
  const TPhaseElements elements = PhaseElements();
  long long count = 0;
  for (int row = 1; row < rows; ++row) {
    // A row with an empty time cell keeps its old phase and is not counted. A row whose time is
    // present but unreadable is counted, and its phase is cleared.
    if (grid.Cell(1, row).empty())
      continue;
    // RowChangedWith may append a row after the last one, but rows was fixed before the loop, so
    // the new empty row is not visited.
    RowChangedWith(row, elements);
    ++count;
  }
  Doc.Pocet = FormatInt(count);
}
