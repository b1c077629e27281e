#include "model/TypCCD.h"

// Built by the project-file and import/export work.
void TFormularCCD::ReadElement(TXMLParser &, const std::string &, const TAttrList &) {}
void TFormularCCD::ReadText(TXMLParser &, const std::string &) {}
void TFormularCCD::SaveToStream(std::string &) {}
void TFormularCCD::ImportFile(const std::string &) {}
void TFormularCCD::ExportFile(int, const std::string &) {}
