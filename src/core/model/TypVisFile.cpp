#include "model/TypVis.h"

// Built by the project-file work.
void TFormularVis::ReadElement(TXMLParser &, const std::string &, const TAttrList &) {}
void TFormularVis::ReadText(TXMLParser &, const std::string &) {}
void TFormularVis::SaveToStream(std::string &) {}
void TFormularVis::ExportFile(int, const std::string &) {}
