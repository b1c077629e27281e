#include "model/FormState.h"

#include "io/ImportTable.h"
#include "io/ProtocolFile.h"

#include "analysis/Barycentric.h"
#include "analysis/Ephemeris.h"
#include "astro/Coordinates.h"
#include "astro/juldat.h"
#include "catalog/CatalogValues.h"
#include "model/Formular.h"
#include "util/CodePage.h"
#include "util/DateTime.h"
#include "util/Numbers.h"
#include "util/Utils.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

unsigned char FoldWin1250(unsigned char b) {
  switch (b) {
  case 0x8A:
  case 0x8C:
  case 0x8D:
  case 0x8E:
  case 0x8F:
    return static_cast<unsigned char>(b + 0x10);
  case 0xA3:
    return 0xB3;
  case 0xA5:
    return 0xB9;
  case 0xAA:
    return 0xBA;
  case 0xAF:
    return 0xBF;
  case 0xBC:
    return 0xBE;
  default:
    break;
  }
  if (b >= 'A' && b <= 'Z')
    return static_cast<unsigned char>(b + 0x20);
  if (b >= 0xC0 && b <= 0xDE && b != 0xD7)
    return static_cast<unsigned char>(b + 0x20);
  return b;
}

// The text with every letter of the program's code page in lower case, so
// that "brno" finds "Brno" and "čr" finds "ČR". Characters outside the code
// page stay as they are and compare exactly.
std::string FoldCase(const std::string &utf8) {
  std::string out;
  size_t i = 0;
  while (i < utf8.size()) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    size_t length = 1;
    if (lead >= 0xF0)
      length = 4;
    else if (lead >= 0xE0)
      length = 3;
    else if (lead >= 0xC0)
      length = 2;
    const std::string ch = utf8.substr(i, length);
    i += ch.size();
    const std::string bytes = Utf8ToWin1250(ch);
    if (bytes.size() == 1 && (bytes != "?" || ch == "?"))
      out +=
          Win1250ToUtf8(std::string(1, static_cast<char>(FoldWin1250(static_cast<unsigned char>(bytes[0])))));
    else
      out += ch;
  }
  return out;
}

} // namespace

TFormState::TFormState(IUiPort &ui) : Ui(ui) {
  Hvezda.Bind(Doc.Hvezda);
  Pozorovatel.Bind(Doc.Pozorovatel);
  Bydliste.Bind(Doc.Bydliste);
  Stanoviste.Bind(Doc.Stanoviste);
  Pristroj.Bind(Doc.Pristroj);
  Zvetseni.Bind(Doc.Zvetseni);
  Kamera.Bind(Doc.Kamera);
  Filtr.Bind(Doc.Filtr);
  Datum.Bind(Doc.Datum);
  Podminky.Bind(Doc.Podminky);
  RA.Bind(Doc.RA);
  DEC.Bind(Doc.DEC);
  Min.Bind(Doc.Min);
  PER.Bind(Doc.PER);
  MAPKA.Bind(Doc.MAPKA);
  Pocet.Bind(Doc.Pocet);
  Sestupnych.Bind(Doc.Sestupnych);
  Grid.Bind(Doc.Grid);
  Comps.Bind(Doc.Comps);
  // The closing page's values of the minimum are the document's, formatted.
  MinDT.BindDerived([this] { return FormatDateTime("d. m. yyyy hh:nn ", MinimumDateTime(Doc.MinimumJD)); });
  MinJDGeo.BindDerived([this] { return FormatFloat(StoredMinimumJD(Doc.MinimumJD), 5); });
  MinHelKor.BindDerived(
      [this] { return Doc.Heliocentric ? FormatFloat(Doc.HelCorrection, 5) : std::string(); });
  MinJDhel.BindDerived([this] { return Doc.Heliocentric ? FormatFloat(Doc.MinimumHJD, 5) : std::string(); });
  MinBJD.BindDerived([this] { return Doc.MinimumBJD ? FormatFloat(*Doc.MinimumBJD, 5) : std::string(); });
  Epocha.BindDerived([this] { return Doc.Ephemeris ? EpochText(Doc.Ephemeris->Epoch) : std::string(); });
  MinJDVyp.BindDerived(
      [this] { return Doc.Ephemeris ? FormatFloat(Doc.Ephemeris->Computed, 5) : std::string(); });
  OC.BindDerived([this] { return Doc.Ephemeris ? FormatFloat(Doc.Ephemeris->OC, 5) : std::string(); });
  OCMin.BindDerived(
      [this] { return Doc.Ephemeris ? FormatFloat(Doc.Ephemeris->OC * 1440.0, 1) : std::string(); });

  Hvezda.MaxLength = 13;
  RA.MaxLength = 32;
  DEC.MaxLength = 32;
  Min.MaxLength = 32;
  PER.MaxLength = 32;
  Pocet.ReadOnly = true;
  MinDT.ReadOnly = true;
  MinJDGeo.ReadOnly = true;
  MinHelKor.ReadOnly = true;
  MinJDhel.ReadOnly = true;
  for (TEdit *edit : {&MinBJD, &Epocha, &MinJDVyp, &OC, &OCMin})
    edit->ReadOnly = true;

  Grid.FixedRows = 1;
  Grid.FixedCols = 1;
  Comps.FixedRows = 1;
  Comps.FixedCols = 0;
  Grid.CellProblem = [this](int col, int row) {
    return Formular ? Formular->CellProblem(col, row) : std::string();
  };
  Comps.CellProblem = [this](int col, int row) {
    // A note stays in its row when the estimates no longer place a star
    // there; it is kept, and marked.
    if (col == 0 && Comps.Cell(0, row).empty() && !TrimView(Comps.Cell(2, row)).empty())
      return std::string("Poznámka bez hvězdy na stupnici; hvězdu určují odhady");
    return std::string();
  };
}

TFormState::~TFormState() = default;

void TFormState::UpdateMinimum() {
  // Heliocentric values need the star's coordinates from the catalogue group.
  const bool heliocentric = Katalog.Visible;
  MinHelKor.Visible = heliocentric;
  MinJDhel.Visible = heliocentric;
  LabelMinHelKor.Visible = heliocentric;
  LabelMinJDhel.Visible = heliocentric;
  // Without readable coordinates nothing heliocentric is shown rather than
  // values for the point 0 h, 0 degrees; the fields say what is wrong.
  if (heliocentric) {
    Doc.UpdateReport();
  } else {
    Doc.MinimumBJD.reset();
    Doc.Ephemeris.reset();
  }
  const bool known = heliocentric && Doc.Heliocentric;
  const std::string why = heliocentric && !known
                              ? "Bez zadané a čitelné rektascenze a deklinace (stránka Hlavička) nelze "
                                "heliocentrické ani barycentrické hodnoty spočítat."
                              : "";
  for (TEdit *edit : {&MinHelKor, &MinJDhel, &MinBJD}) {
    edit->Problem = why;
    edit->Placeholder = why.empty() ? "" : "chybí souřadnice hvězdy";
  }

  // The values a report of the minimum asks for, beside the heliocentric
  // moment: the same group of fields, for the same kind of protocol.
  for (TEdit *edit : {&MinBJD, &Epocha, &MinJDVyp, &OC, &OCMin})
    edit->Visible = heliocentric;
  LabelMinBJD.Visible = heliocentric;
  Efemerida.Visible = heliocentric;
}

void TFormState::DropSuggestion() {
  if (!Suggestion.Shown)
    return;
  Suggestion = TMinimumSuggestion{false, {}, std::nullopt, Suggestion.Revision + 1};
  Ui.RepaintChart();
}

void TFormState::SetMinimum(double jd, TMinimumOrigin origin) {
  Doc.SetMinimum(jd, origin);
  if (Updating)
    return;
  // The observer or the night has moved the minimum; a proposal on the
  // chart answered the moment before.
  DropSuggestion();
  UpdateMinimum();
  // A new evening is shown with the rest of the view; a moment placed on
  // the chart is shown at once.
  if (origin != TMinimumOrigin::Night)
    Ui.RepaintChart();
}

void TFormState::AcceptMinimum(TMinimumMethod method, const TMinimumTiming &timing) {
  Doc.AcceptedMinimum = TDocument::TAcceptedMinimum{timing.T, method, timing.Sigma};
  // From here on as if the moment had been typed.
  SetMinimum(timing.T, TMinimumOrigin::Observer);
}

bool TFormState::MoveMinimumToNight() {
  const double previous = Doc.MinimumJD;
  SetMinimum(Doc.MinimumOnNight(), TMinimumOrigin::Night);
  return Doc.MinimumJD != previous;
}

void TFormState::ApplyHeader(const TProtocol &p, bool preferHistory) {
  TUpdatingGuard updating(*this);
  Hvezda.SetText(p.Hvezda);
  Pozorovatel.SetText(p.Pozorovatel);
  Bydliste.SetText(p.Bydliste);
  Pristroj.SetText(p.Pristroj);
  Zvetseni.SetText(p.Zvetseni);
  Kamera.SetText(p.Kamera);
  Filtr.SetText(p.Filtr);
  if (p.Kind == TProtocolKind::CCD && preferHistory) {
    // Site and conditions prefer the spelling of a matching history entry.
    SetComboText(Stanoviste, p.Stanoviste);
    SetComboText(Podminky, p.Podminky);
  } else {
    Stanoviste.SetText(p.Stanoviste);
    Podminky.SetText(p.Podminky);
  }
  Datum.SetDate(p.Datum);
  RA.SetText(p.RA);
  DEC.SetText(p.DEC);
  Min.SetText(p.Min);
  PER.SetText(p.PER);
  MAPKA.SetText(p.MAPKA);
  Pocet.SetText(p.Pocet);
  Sestupnych.SetText(p.Sestupnych);
}

void TFormState::ApplyProtocol(const TProtocol &p) {
  {
    // The form is filled by the program, not edited by the user.
    TUpdatingGuard updating(*this);
    NewFormular(p.Kind);
    ApplyHeader(p);

    Formular->Load(p);
  }
}

void TFormState::SetComboText(TComboBox &combo, const std::string &text) {
  const std::string key = FoldCase(text);
  const auto &items = combo.Items();
  for (size_t i = 0; i < items.size(); ++i) {
    if (FoldCase(items[i]) == key) {
      combo.SetItemIndex(static_cast<int>(i));
      return;
    }
  }
  combo.SetText(text);
}

void TFormState::SetFormular(std::unique_ptr<TFormular> formular) {
  Formular.reset();
  Formular = std::move(formular);
  Doc.Kind = Formular ? Formular->Kind() : TProtocolKind::Visual;
  if (!Formular)
    return;
  // A new protocol object has cleared the document: no file, no proposal.
  DropSuggestion();
  FileName.clear();
  ShowKindParts();
  LayOutTables();
}

void TFormState::NewFormular(TProtocolKind kind) {
  SetFormular(TFormular::Create(kind, Doc, Ui));
}

void TFormState::ClearProtocol() {
  if (!Formular)
    return;
  Formular->Clear();
  DropSuggestion();
  FileName.clear();
  ShowKindParts();
  LayOutTables();
}

void TFormState::ClearTables() {
  if (!Formular)
    return;
  // The rows a proposal of the minimum was made from are gone.
  DropSuggestion();
  Formular->ClearTable();
  LayOutTables();
}

void TFormState::ShowKindParts() {
  const bool ccd = Doc.Kind == TProtocolKind::CCD;
  CompSheet.Visible = !ccd;
  Kamera.Visible = ccd;
  Filtr.Visible = ccd;
  Zvetseni.Visible = !ccd;
  ImportTool.Visible = ccd;
  ExportTool.Visible = ccd;
  MAPKA.Visible = !ccd;
  // Both kinds report their minima with the heliocentric and barycentric
  // moments and O - C, which need the star's catalogue values.
  Katalog.Visible = true;
}

void TFormState::LayOutTables() {
  if (!Formular)
    return;
  const int rowHeight = Ui.GridTextHeight() + 4;
  Grid.DefaultRowHeight = rowHeight;
  Grid.ColWidths = Formular->GridColWidths(Grid.Width);
  Grid.ColumnsChanged();
  // The tables were just emptied: the cursor goes to the first row, never
  // onto a header cell.
  Grid.SetCurrent(std::max(Grid.Col(), 1), 1);
  GridCellSelected(Grid.Col(), Grid.Row());
  std::vector<int> compWidths = Formular->CompsColWidths(Comps.Width);
  if (!compWidths.empty()) {
    Comps.DefaultRowHeight = rowHeight;
    Comps.ColWidths = std::move(compWidths);
    Comps.ColumnsChanged();
    Comps.SetCurrent(Comps.Col(), std::max(Comps.Row(), 1));
    CompsCellSelected(Comps.Col(), Comps.Row());
  }
}

void TFormState::GridCellSelected(int col, int) {
  if (Formular)
    Grid.Editing = Formular->GridColumnTyped(col);
}

void TFormState::CompsCellSelected(int col, int) {
  if (!Formular)
    return;
  if (const std::optional<bool> typed = Formular->CompsColumnTyped(col))
    Comps.Editing = *typed;
}

void TFormState::GridEnterKey() {
  if (!Formular)
    return;
  const TCellPos next = Formular->GridEnterKey(Grid.Col(), Grid.Row());
  Grid.SetCurrent(next.Col, next.Row);
}

bool TFormState::CompareRows(int a, int b) {
  // Rows without a readable time sort after every row that has one.
  if (!Formular)
    return false;
  double timeA = 0.0;
  double timeB = 0.0;
  if (!Formular->GetTime(a, timeA))
    return false;
  if (!Formular->GetTime(b, timeB))
    return true;
  return timeA < timeB;
}

void TFormState::SwapRows(int a, int b) {
  Grid.SwapRowCells(a, b, 1);
}

void TFormState::SortGridByTime() {
  // Every row's time is read once instead of at each of the n log n
  // comparisons, and a swap carries it along with its row. A row's time
  // depends on its own cells alone, so the comparisons give what
  // CompareRows gives.
  const int rows = Grid.RowCount();
  std::vector<double> times(static_cast<size_t>(std::max(rows, 0)), 0.0);
  std::vector<char> readable(times.size(), 0);
  if (Formular)
    for (int row = 1; row < rows; ++row)
      readable[static_cast<size_t>(row)] = Formular->GetTime(row, times[static_cast<size_t>(row)]);
  QuickSort(
      1, rows - 1,
      [&](int a, int b) {
        // Rows without a readable time sort after every row that has one.
        if (!readable[static_cast<size_t>(a)])
          return false;
        if (!readable[static_cast<size_t>(b)])
          return true;
        return times[static_cast<size_t>(a)] < times[static_cast<size_t>(b)];
      },
      [&](int a, int b) {
        SwapRows(a, b);
        std::swap(times[static_cast<size_t>(a)], times[static_cast<size_t>(b)]);
        std::swap(readable[static_cast<size_t>(a)], readable[static_cast<size_t>(b)]);
      });
}

TImportReport TFormState::ImportTable(const std::string &fileName) {
  if (!Formular)
    return {};
  TImportReport report = Formular->ImportFile(fileName);
  if (report.Cancelled)
    return report;
  // A table read anew (a kind that imports nothing reads no rows): the
  // proposal of the minimum no longer answers it, and the table is shown as
  // a fresh one.
  if (report.Read > 0) {
    DropSuggestion();
    LayOutTables();
  }
  // The import sorts its rows by time itself, keeping the file's order of
  // equal moments, which a sort of the table would not.
  Formular->RecalculateAll();
  return report;
}

void TFormState::ApplyCatalogValues(const std::string &name, const std::string &ra, const std::string &dec,
                                    const std::string &m0, const std::string &per) {
  {
    // One recalculation for the five fields, below.
    TUpdatingGuard updating(*this);
    Hvezda.SetText(name);
    RA.SetText(ToLocalDecimal(ra));
    DEC.SetText(ToLocalDecimal(dec));
    Min.SetText(ToLocalDecimal(m0));
    PER.SetText(ToLocalDecimal(per));
  }
  // The phases follow the new elements, the minimum its heliocentric values.
  if (Formular)
    Formular->RecalculateAll();
  UpdateMinimum();
}

void TFormState::Refresh() {
  if (Formular)
    Formular->CountEstimates();
  UpdateMinimum();
}
