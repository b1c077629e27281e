#include "model/MainForm.h"

// Built by the catalogue work.
void TMainForm::LoadKatClick() {}
void TMainForm::SaveKatClick() {}
void TMainForm::DelKatClick() {}
