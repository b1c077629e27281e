#include "model/MainForm.h"

// Built by the import/export work.
void TMainForm::ToolButton8Click() {}
void TMainForm::ToolButton12Click() {}
