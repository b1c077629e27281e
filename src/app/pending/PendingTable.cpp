#include "model/MainForm.h"

// Table editing handlers, until the core has them. A committed edit at
// least keeps the typed text; nothing is recalculated.
void TMainForm::ToolButton5Click() {}
void TMainForm::ToolButton6Click() {}
void TMainForm::ToolButton14Click() {}
void TMainForm::ToolButton7Click() {}
void TMainForm::ToolButton13Click() {}
bool TMainForm::GridSelectCell(int, int) {
  return true;
}
void TMainForm::GridSetEditText(int col, int row, const std::string &text) {
  Grid.SetCell(col, row, text);
}
void TMainForm::GridEnter() {}
void TMainForm::GridKeyDown(TTableId, TKey key) {
  EnterPressed = key == TKey::Enter;
}
bool TMainForm::CompsSelectCell(int, int) {
  return true;
}
void TMainForm::CompsSetEditText(int col, int row, const std::string &text) {
  Comps.SetCell(col, row, text);
}
