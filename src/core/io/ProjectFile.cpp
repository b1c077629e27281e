#include "model/MainForm.h"

// Built by the project-file work.
void TMainForm::LoadProject(const std::string &) {}
void TMainForm::SaveProject(const std::string &) {}
void TMainForm::DetectKind(TXMLParser &, const std::string &, const TAttrList &) {}
void TMainForm::SetComboText(TComboBox &, const std::string &) {}
