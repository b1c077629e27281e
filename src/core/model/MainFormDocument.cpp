#include "model/MainForm.h"

// Built by the document-commands work.
void TMainForm::FormCreate(const std::vector<std::string> &) {}
void TMainForm::UpdateView() {}
void TMainForm::ContChange() {}
void TMainForm::HvezdaChange() {}
void TMainForm::PagesChange(TPage) {}
void TMainForm::FootSheetEnter() {}
void TMainForm::NewBtnClick() {}
void TMainForm::OpenBtnClick() {}
void TMainForm::SaveBtnClick() {}
void TMainForm::SaveAsBtnClick() {}
void TMainForm::PrintBtnClick() {}
void TMainForm::HelpBtnClick() {}
void TMainForm::AboutBtnClick() {}
bool TMainForm::QuerySave() {
  return true;
}
std::string TMainForm::DefaultFileName() {
  return {};
}
bool TMainForm::FormCloseQuery() {
  return true;
}
void TMainForm::FormClose() {}
void TMainForm::ContextHelp() {}
int TMainForm::ActiveHelpContext() const {
  return 100;
}
