#include "form/MainForm.h"

#include "util/Numbers.h"
#include "util/Utils.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

void EmptyDataCells(TStringGrid &grid, int row) {
  for (int col = 1; col < grid.ColCount(); ++col)
    grid.SetCell(col, row, "");
}

} // namespace

void TMainForm::ToolButton5Click() {
  TEditStep edit(*this);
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
  if (Formular)
    GridCellSelected(Grid.Col(), Grid.Row());
}

void TMainForm::ToolButton6Click() {
  TEditStep edit(*this);
  DropSuggestion();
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
  if (Formular)
    GridCellSelected(Grid.Col(), Grid.Row());
}

void TMainForm::ToolButton14Click() {
  TEditStep edit(*this);
  // Nothing can be typed again so easily: Enter alone must not clear it.
  if (Ui.MessageDlg("Opravdu chcete vymazat celý obsah tabulky?", TMsgDlgType::Confirmation,
                    TMsgDlgButtons::YesNo, TModalResult::No) != TModalResult::Yes)
    return;
  if (Formular)
    ClearTables();
}

void TMainForm::ToolButton7Click() {
  TEditStep edit(*this);
  SortGridByTime();
  if (Formular)
    GridCellSelected(Grid.Col(), Grid.Row());
}

void TMainForm::ToolButton13Click() {
  TEditStep edit(*this);
  if (Formular)
    Formular->RecalculateAll();
  edit.Renewed();
}

bool TMainForm::GridSelectCell(int col, int row) {
  if (!Updating && Formular)
    GridCellSelected(col, row);
  return true;
}

void TMainForm::GridSetEditText(int col, int row, const std::string &text) {
  TEditStep edit(*this);
  Grid.SetCell(col, row, text);
  // A proposal of the minimum was made from the rows as they were.
  DropSuggestion();
  if (!Formular || Updating || row < 1 || row >= Grid.RowCount())
    return;
  // Cursor moves made here must not reach GridSelectCell, and the flag is
  // restored also when the row processing fails.
  TUpdatingGuard updating(*this);
  // The edit is in the table already, so it counts as a change whatever the
  // processing of the row does.
  Formular->RowChanged(row);
  if (EnterPressed)
    GridEnterKey();
}

void TMainForm::GridEnter() {
  if (Formular)
    Formular->RecalculateAll();
}

void TMainForm::GridKeyDown(TTableId table, TKey key) {
  TEditStep edit(*this);
  if (key == TKey::Delete) {
    TStringGrid &grid = table == TTableId::Grid ? Grid : Comps;
    grid.SetCell(grid.Col(), grid.Row(), "");
    if (table == TTableId::Grid)
      DropSuggestion();
  }
  EnterPressed = key == TKey::Enter;
}

void TMainForm::GridDownOnLastRow() {
  const int row = Grid.Row();
  if (row < 1 || !Formular)
    return;
  // The commit of the edit may have appended the row already.
  if (row == Grid.RowCount() - 1) {
    bool content = false;
    for (int col = 1; col < Grid.ColCount(); ++col)
      content = content || !Grid.Cell(col, row).empty();
    if (!content)
      return;
    Formular->AppendGridRow();
  }
  Grid.SetCurrent(Grid.Col(), row + 1);
}

bool TMainForm::CompsSelectCell(int col, int row) {
  if (Formular)
    CompsCellSelected(col, row);
  return true;
}

void TMainForm::CompsSetEditText(int col, int row, const std::string &text) {
  TEditStep edit(*this);
  Comps.SetCell(col, row, text);
}
