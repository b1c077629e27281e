/*
 * Base behaviour shared by the CCD and visual protocols, acting on the document it was built with.
 * Create picks the subclass, and each subclass constructor runs Clear, which resets the star
 * fields, the minimum and NextCompRow before its own ClearTable. Load moves a protocol's rows into
 * the document, lets the kind recalculate, and then adds visual comparison notes. The remaining
 * virtuals are defaults that a kind overrides: typed columns, Enter moving nowhere, no import, no
 * recalculation, no cell problem.
 */
#include "model/Formular.h"

#include "astro/juldat.h"
#include "io/ImportTable.h"
#include "model/Document.h"
#include "model/FormularCCD.h"
#include "model/FormularVis.h"
#include "util/Numbers.h"
#include "util/Utils.h"

TFormular::TFormular(TDocument &doc, IUiPort &ui) : Doc(doc), Ui(ui) {}

TFormular::~TFormular() = default;

std::unique_ptr<TFormular> TFormular::Create(TProtocolKind kind, TDocument &doc, IUiPort &ui) {
  // Every kind other than CCD yields a visual protocol.
  if (kind == TProtocolKind::CCD)
    return std::make_unique<TFormularCCD>(doc, ui);
  return std::make_unique<TFormularVis>(doc, ui);
}

void TFormular::Clear() {
  ClearBase();
}

void TFormular::ClearBase() {
  // The values a protocol holds before anything is filled in.
  const TProtocol fresh;
  Doc.Hvezda = fresh.Hvezda;
  Doc.MAPKA = fresh.MAPKA;
  Doc.RA = fresh.RA;
  Doc.DEC = fresh.DEC;
  Doc.Min = fresh.Min;
  Doc.PER = fresh.PER;
  Doc.Sestupnych = fresh.Sestupnych;
  // 0 h UT of the day after the evening: the middle of the observing night.
  Doc.SetMinimum(NightMiddleJD(Doc.Datum), TMinimumOrigin::NewProtocol);
  // Row 0 of Comps holds headings, so the first comparison star of a scale goes into row 1.
  NextCompRow = 1;
}

void TFormular::Load(const TProtocol &p) {
  Doc.SetRowsAndMinimum(p);
  RecalculateAll();
  // The notes come after RecalculateAll, which for the visual kind has just rewritten the letters
  // and values of Doc.Comps.
  if (Kind() == TProtocolKind::Visual && !p.Comps.empty())
    ApplyComparisonNotes(Doc.Comps, p.Comps);
}

void TFormular::AppendGridRow() {
  TCellTable &grid = Doc.Grid;
  const int row = grid.RowCount();
  grid.SetRowCount(row + 1);
  // Row 0 is the heading row, so a row's index is also its number: a grid of 3 rows gains row 3,
  // labelled "3".
  grid.SetCell(0, row, FormatInt(row));
  for (int col = 1; col < grid.ColCount(); ++col)
    grid.SetCell(col, row, "");
}

bool TFormular::RowHoldsText(int row) const {
  const TCellTable &grid = Doc.Grid;
  // Column 3 is skipped because it holds a value the program computes.
  for (const int col : {1, 2, 4})
    if (!TrimView(grid.Cell(col, row)).empty())
      return true;
  return false;
}

std::string TFormular::MissingCellProblem(int row, const std::string &what) const {
  // A completely empty row, such as the trailing one kept for typing, is never marked.
  if (!RowHoldsText(row))
    return {};
  return "Chybí " + what + "; řádek se do grafu ani do výpočtů nezapočítá";
}

bool TFormular::GridColumnTyped(int) const {
  return true;
}

std::optional<bool> TFormular::CompsColumnTyped(int) const {
  return std::nullopt;
}

std::vector<int> TFormular::CompsColWidths(int) const {
  return {};
}

void TFormular::CountEstimates() {
  const TCellTable &grid = Doc.Grid;
  long long count = 0;
  for (int row = 1; row < grid.RowCount(); ++row)
    if (!grid.Cell(1, row).empty() && !grid.Cell(2, row).empty())
      ++count;
  Doc.Pocet = FormatInt(count);
}

void TFormular::CountDescending() {
  long long count = 0;
  for (int row = 1; row < Doc.Grid.RowCount(); ++row) {
    double jd = 0.0;
    double value = 0.0;
    TMagnitudeMark mark = mmNone;
    // Only rows with a readable time and magnitude whose moment lies before the minimum count; the
    // mark is read but not used.
    if (GetTime(row, jd) && GetMagnitude(row, value, mark) && jd < Doc.MinimumJD)
      ++count;
  }
  Doc.Sestupnych = FormatInt(count);
}

TImportReport TFormular::ImportFile(const std::string &) {
  return {};
}

void TFormular::RecalculateAll() {}

void TFormular::RowChanged(int row) {
  // Committing an edit in the last row always leaves an empty row below.
  if (row == Doc.Grid.RowCount() - 1)
    AppendGridRow();
}

TCellPos TFormular::GridEnterKey(int col, int row) {
  return {col, row};
}

std::string TFormular::CellProblem(int, int) {
  return {};
}
