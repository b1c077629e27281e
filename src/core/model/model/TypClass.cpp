#include "model/TypClass.h"

#include "astro/juldat.h"
#include "io/ImportTable.h"
#include "model/FormState.h"
#include "model/TypCCD.h"
#include "model/TypVis.h"
#include "util/Numbers.h"
#include "util/Utils.h"

TFormular::TFormular(TFormState &form) : Form(form) {}

TFormular::~TFormular() = default;

std::unique_ptr<TFormular> TFormular::Create(TProtocolKind kind, TFormState &form) {
  if (kind == TProtocolKind::CCD)
    return std::make_unique<TFormularCCD>(form);
  return std::make_unique<TFormularVis>(form);
}

void TFormular::Clear() {
  ClearBase();
}

void TFormular::ClearBase() {
  Form.DropSuggestion();
  Form.FileName.clear();
  Form.Hvezda.SetText("");
  Form.MAPKA.SetText("");
  Form.RA.SetText("000000.0");
  Form.DEC.SetText("+000000");
  Form.Min.SetText("");
  Form.PER.SetText("");
  Form.Sestupnych.SetText("0");
  // 0 h UT of the day after the evening: the middle of the observing night.
  Form.Doc.MinimumJD = NightMiddleJD(Form.Datum.Date());
  // Neither set by the observer nor known not to be: saved without saying.
  Form.Doc.MinimumTimed.reset();
  NextCompRow = 1;
}

void TFormular::AppendGridRow() {
  TStringGrid &grid = Form.Grid;
  const int row = grid.RowCount();
  grid.SetRowCount(row + 1);
  grid.SetCell(0, row, FormatInt(row));
  for (int col = 1; col < grid.ColCount(); ++col)
    grid.SetCell(col, row, "");
}

bool TFormular::RowHoldsText(int row) const {
  const TStringGrid &grid = Form.Grid;
  for (const int col : {1, 2, 4})
    if (!TrimView(grid.Cell(col, row)).empty())
      return true;
  return false;
}

std::string TFormular::MissingCellProblem(int row, const std::string &what) const {
  if (!RowHoldsText(row))
    return {};
  return "Chybí " + what + "; řádek se do grafu ani do výpočtů nezapočítá";
}

void TFormular::GridCellSelected(int, int) {}

void TFormular::CompsCellSelected(int, int) {}

void TFormular::CountEstimates() {
  const TStringGrid &grid = Form.Grid;
  long long count = 0;
  for (int row = 1; row < grid.RowCount(); ++row)
    if (!grid.Cell(1, row).empty() && !grid.Cell(2, row).empty())
      ++count;
  Form.Pocet.SetText(FormatInt(count));
}

void TFormular::CountDescending() {
  long long count = 0;
  for (int row = 1; row < Form.Grid.RowCount(); ++row) {
    double jd = 0.0;
    double value = 0.0;
    TMagnitudeMark mark = mmNone;
    if (GetTime(row, jd) && GetMagnitude(row, value, mark) && jd < Form.Doc.MinimumJD)
      ++count;
  }
  Form.Sestupnych.SetText(FormatInt(count));
}

TImportReport TFormular::ImportFile(const std::string &) {
  return {};
}

void TFormular::RecalculateAll() {}

void TFormular::RowChanged(int row) {
  // Committing an edit in the last row always leaves an empty row below.
  if (row == Form.Grid.RowCount() - 1)
    AppendGridRow();
}

void TFormular::GridEnterKey() {}

std::string TFormular::CellProblem(int, int) {
  return {};
}

void TFormular::ShowKindParts(TProtocolKind kind) {
  const bool ccd = kind == TProtocolKind::CCD;
  Form.CompSheet.Visible = !ccd;
  Form.Kamera.Visible = ccd;
  Form.Filtr.Visible = ccd;
  Form.Zvetseni.Visible = !ccd;
  Form.ToolButton8.Visible = ccd;
  Form.ToolButton12.Visible = ccd;
  Form.MAPKA.Visible = !ccd;
  // Both kinds report their minima with the heliocentric and barycentric
  // moments and O - C, which need the star's catalogue values.
  Form.Katalog.Visible = true;
}
