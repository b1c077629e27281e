#include "form/MainForm.h"

#include "io/AavsoExport.h"
#include "io/ImportTable.h"
#include "io/Konfig.h"
#include "model/TypCCD.h"
#include "util/Error.h"
#include "util/FileIO.h"
#include "util/Utils.h"

#include <string>

namespace {

// The layout of the export dialog that writes an AAVSO Extended Format report.
constexpr int AavsoLayout = 4;

// The star's name as a file name: "V1234 Cyg" -> "1234cyg".
std::string ExportName(const std::string &star) {
  std::string name;
  for (const char c : AsciiLowerCase(star))
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))
      name.push_back(c);
  const size_t first = name.find_first_not_of('v');
  return first == std::string::npos ? std::string() : name.substr(first);
}

} // namespace

void TMainForm::ToolButton8Click() {
  TFileDialogRequest request{"Načíst pozorování ze souboru...",
                             "Textové soubory|*.txt;*.dat|Všechny soubory|*.*",
                             "txt",
                             Config.ImportDir,
                             "",
                             1};
  if (!Ui.OpenFileDialog(request))
    return;
  const std::string path = request.FileName;
  Config.ImportDir = ExtractFileDir(path);
  if (Formular) {
    ImportObservations(path);
    Ui.SetFocus(TFocusTarget::Grid);
  }
  SaveConfig();
}

void TMainForm::ImportObservations(const std::string &fileName) {
  TEditStep edit(*this);
  if (!Formular)
    return;
  const TImportReport report = ImportTable(fileName);
  if (report.Cancelled)
    return;
  UpdateView();
  Ui.RepaintChart();
  // What was read and what was left out, so that a file read wrongly does
  // not pass unnoticed.
  Ui.MessageDlg(ImportSummary(report), TMsgDlgType::Information, TMsgDlgButtons::Ok);
}

void TMainForm::ToolButton12Click() {
  TFileDialogRequest request{
      "Exportovat data...",
      "Vstupní soubor pro Dravenna|*.txt|Tabulka s desetinnou čárkou|*.txt|Tabulka s desetinnou tečkou|*.txt|"
      "AAVSO Extended Format|*.txt",
      "txt",
      Config.ExportDir,
      ExportName(Hvezda.Text()),
      Config.ExportLayout >= 1 && Config.ExportLayout <= TFormularCCD::ExportLayoutCount ? Config.ExportLayout
                                                                                         : 1};
  if (!Ui.SaveFileDialog(request))
    return;
  const std::string path = request.FileName;
  if (PathExists(path) &&
      Ui.MessageDlg("Soubor " + path + " již existuje. Chcete je přepsat ?", TMsgDlgType::Confirmation,
                    TMsgDlgButtons::YesNo) != TModalResult::Yes)
    return;
  // Both are written to the configuration with its next save.
  Config.ExportDir = ExtractFileDir(path);
  Config.ExportLayout = request.FilterIndex;
  if (request.FilterIndex == AavsoLayout && Config.AavsoCode.empty()) {
    // Asked once; the configuration keeps it for every later report.
    std::string typed;
    if (!Ui.EnterQuery("Kód pozorovatele AAVSO", typed))
      return;
    const std::string code = AavsoObserverCode(typed);
    if (code.empty())
      throw EKalvornaError("Kód pozorovatele AAVSO se skládá z písmen a číslic (například ABC); soubor nebyl "
                           "zapsán.");
    Config.AavsoCode = code;
  }
  if (request.FilterIndex == AavsoLayout)
    WriteFileAtomic(path, AavsoExtendedFile(BuildProtocol(), Config.AavsoCode));
  else if (Formular)
    Formular->ExportFile(request.FilterIndex, path);
  UpdateView();
  Ui.SetFocus(TFocusTarget::Grid);
}
