#include "model/MainForm.h"

// Handlers of the moment of minimum, until the core has them.
void TMainForm::ToolButton10Click() {}
void TMainForm::ToolButton4Click(int) {}
void TMainForm::DatumChange() {}
void TMainForm::Button1Click() {}
