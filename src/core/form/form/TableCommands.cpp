#include "form/TableCommands.h"

#include "form/EditStep.h"
#include "form/MainForm.h"
#include "io/AavsoExport.h"
#include "io/ImportTable.h"
#include "io/Konfig.h"
#include "model/FormularCCD.h"
#include "util/Error.h"
#include "util/FileIO.h"
#include "util/Numbers.h"
#include "util/Utils.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

void EmptyDataCells(TStringGrid &grid, int row) {
  for (int col = 1; col < grid.ColCount(); ++col)
    grid.SetCell(col, row, "");
}

// The layout of the export dialog that writes an AAVSO Extended Format report.
constexpr int AavsoLayout = 4;

// The star's name as a file name: "V1234 Cyg" -> "1234cyg".
std::string ExportName(const std::string &star) {
  std::string name;
  for (const char c : AsciiLowerCase(star))
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))
      name.push_back(c);
  const size_t first = name.find_first_not_of('v');
  return first == std::string::npos ? std::string() : name.substr(first);
}

} // namespace

void TTableCommands::InsertRow() {
  TEditStep edit(Form);
  TStringGrid &Grid = Form.Grid;
  if (Grid.RowCount() < 1)
    return;
  const int last = Grid.RowCount() - 1;
  const int current = std::clamp(Grid.Row(), 1, std::max(last, 1));
  Grid.SetRowCount(last + 2);
  Grid.SetCell(0, last + 1, FormatInt(last + 1));
  EmptyDataCells(Grid, last + 1);
  // The new empty row bubbles up to the cursor; the rows from there on move
  // down by one and the numbers in column 0 stay with the positions.
  for (int row = last; row >= current; --row)
    Grid.SwapRowCells(row, row + 1, 1);
  if (Form.Formular)
    Form.GridCellSelected(Grid.Col(), Grid.Row());
}

void TTableCommands::DeleteRow() {
  TEditStep edit(Form);
  TStringGrid &Grid = Form.Grid;
  Form.DropSuggestion();
  const int last = Grid.RowCount() - 1;
  if (last <= 1) {
    // The only data row is emptied, never removed.
    EmptyDataCells(Grid, 1);
  } else {
    const int current = std::clamp(Grid.Row(), 1, last);
    for (int row = current; row < last; ++row)
      Grid.SwapRowCells(row, row + 1, 1);
    EmptyDataCells(Grid, last);
    Grid.SetRowCount(last);
  }
  if (Form.Formular)
    Form.GridCellSelected(Grid.Col(), Grid.Row());
}

void TTableCommands::ClearWholeTable() {
  TEditStep edit(Form);
  // Nothing can be typed again so easily: Enter alone must not clear it.
  if (Form.Ui.MessageDlg("Opravdu chcete vymazat celý obsah tabulky?", TMsgDlgType::Confirmation,
                         TMsgDlgButtons::YesNo, TModalResult::No) != TModalResult::Yes)
    return;
  if (Form.Formular)
    Form.ClearTables();
}

void TTableCommands::SortByTime() {
  TEditStep edit(Form);
  Form.SortGridByTime();
  if (Form.Formular)
    Form.GridCellSelected(Form.Grid.Col(), Form.Grid.Row());
}

void TTableCommands::Recalculate() {
  TEditStep edit(Form);
  if (Form.Formular)
    Form.Formular->RecalculateAll();
  edit.Renewed();
}

bool TTableCommands::GridSelectCell(int col, int row) {
  if (!Form.Updating && Form.Formular)
    Form.GridCellSelected(col, row);
  return true;
}

void TTableCommands::GridSetEditText(int col, int row, const std::string &text) {
  TEditStep edit(Form);
  Form.Grid.SetCell(col, row, text);
  // A proposal of the minimum was made from the rows as they were.
  Form.DropSuggestion();
  if (!Form.Formular || Form.Updating || row < 1 || row >= Form.Grid.RowCount())
    return;
  // Cursor moves made here must not reach GridSelectCell, and the flag is
  // restored also when the row processing fails.
  TUpdatingGuard updating(Form);
  // The edit is in the table already, so it counts as a change whatever the
  // processing of the row does.
  Form.Formular->RowChanged(row);
  if (EnterPressed)
    Form.GridEnterKey();
}

void TTableCommands::GridEnter() {
  if (Form.Formular)
    Form.Formular->RecalculateAll();
}

void TTableCommands::GridKeyDown(TTableId table, TKey key) {
  TEditStep edit(Form);
  if (key == TKey::Delete) {
    TStringGrid &grid = table == TTableId::Grid ? Form.Grid : Form.Comps;
    grid.SetCell(grid.Col(), grid.Row(), "");
    if (table == TTableId::Grid)
      Form.DropSuggestion();
  }
  EnterPressed = key == TKey::Enter;
}

void TTableCommands::GridDownOnLastRow() {
  TStringGrid &Grid = Form.Grid;
  const int row = Grid.Row();
  if (row < 1 || !Form.Formular)
    return;
  // The commit of the edit may have appended the row already.
  if (row == Grid.RowCount() - 1) {
    bool content = false;
    for (int col = 1; col < Grid.ColCount(); ++col)
      content = content || !Grid.Cell(col, row).empty();
    if (!content)
      return;
    Form.Formular->AppendGridRow();
  }
  Grid.SetCurrent(Grid.Col(), row + 1);
}

bool TTableCommands::CompsSelectCell(int col, int row) {
  if (Form.Formular)
    Form.CompsCellSelected(col, row);
  return true;
}

void TTableCommands::CompsSetEditText(int col, int row, const std::string &text) {
  TEditStep edit(Form);
  Form.Comps.SetCell(col, row, text);
}

void TTableCommands::Import() {
  TKonfig &Config = Form.Config;
  TFileDialogRequest request{"Načíst pozorování ze souboru...",
                             "Textové soubory|*.txt;*.dat|Všechny soubory|*.*",
                             "txt",
                             Config.ImportDir,
                             "",
                             1};
  if (!Form.Ui.OpenFileDialog(request))
    return;
  const std::string path = request.FileName;
  Config.ImportDir = ExtractFileDir(path);
  if (Form.Formular) {
    ImportObservations(path);
    Form.Ui.SetFocus(TFocusTarget::Grid);
  }
  Form.Histories.SaveConfig();
}

void TTableCommands::ImportObservations(const std::string &fileName) {
  TEditStep edit(Form);
  if (!Form.Formular)
    return;
  const TImportReport report = Form.ImportTable(fileName);
  if (report.Cancelled)
    return;
  Form.UpdateView();
  Form.Ui.RepaintChart();
  // What was read and what was left out, so that a file read wrongly does
  // not pass unnoticed.
  Form.Ui.MessageDlg(ImportSummary(report), TMsgDlgType::Information, TMsgDlgButtons::Ok);
}

void TTableCommands::Export() {
  TKonfig &Config = Form.Config;
  TFileDialogRequest request{
      "Exportovat data...",
      "Vstupní soubor pro Dravenna|*.txt|Tabulka s desetinnou čárkou|*.txt|Tabulka s desetinnou tečkou|*.txt|"
      "AAVSO Extended Format|*.txt",
      "txt",
      Config.ExportDir,
      ExportName(Form.Hvezda.Text()),
      Config.ExportLayout >= 1 && Config.ExportLayout <= TFormularCCD::ExportLayoutCount ? Config.ExportLayout
                                                                                         : 1};
  if (!Form.Ui.SaveFileDialog(request))
    return;
  const std::string path = request.FileName;
  if (PathExists(path) &&
      Form.Ui.MessageDlg("Soubor " + path + " již existuje. Chcete je přepsat ?", TMsgDlgType::Confirmation,
                         TMsgDlgButtons::YesNo) != TModalResult::Yes)
    return;
  // Both are written to the configuration with its next save.
  Config.ExportDir = ExtractFileDir(path);
  Config.ExportLayout = request.FilterIndex;
  if (request.FilterIndex == AavsoLayout && Config.AavsoCode.empty()) {
    // Asked once; the configuration keeps it for every later report.
    std::string typed;
    if (!Form.Ui.EnterQuery("Kód pozorovatele AAVSO", typed))
      return;
    const std::string code = AavsoObserverCode(typed);
    if (code.empty())
      throw EKalvornaError("Kód pozorovatele AAVSO se skládá z písmen a číslic (například ABC); soubor nebyl "
                           "zapsán.");
    Config.AavsoCode = code;
  }
  if (request.FilterIndex == AavsoLayout)
    WriteFileAtomic(path, AavsoExtendedFile(Form.BuildProtocol(), Config.AavsoCode));
  else if (Form.Formular)
    Form.Formular->ExportFile(request.FilterIndex, path);
  Form.UpdateView();
  Form.Ui.SetFocus(TFocusTarget::Grid);
}
