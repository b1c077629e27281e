#include "model/FormularVis.h"

void TFormularVis::ExportFile(int, const std::string &) {
  // A visual protocol has no export: its command is hidden.
}
