#include "form/MainForm.h"

#include "astro/juldat.h"
#include "io/Konfig.h"
#include "io/ProtocolFile.h"
#include "model/TypClass.h"
#include "util/CodePage.h"
#include "util/FileIO.h"
#include "util/Numbers.h"

#include <map>
#include <string>
#include <utility>

void TMainForm::LoadProject(const std::string &fileName) {
  TProtocolReadResult result;
  {
    TBusyCursor busy(Ui);
    // Read and understood whole before anything of the open protocol
    // changes: a file that fails leaves it as it was.
    result = ReadProtocol(ReadFileBytes(fileName), HeaderProtocol(), fileName);
    ApplyProtocol(result.Protocol);
  }
  ResetHistory();
  for (const std::string &warning : result.Warnings)
    Ui.MessageDlg(warning, TMsgDlgType::Warning, TMsgDlgButtons::Ok);
}

void TMainForm::SaveProject(const std::string &fileName) {
  UpdateHistories();
  if (!Formular)
    return;
  TBusyCursor busy(Ui);
  // The whole file is built first and then replaces the old one in a single
  // step, so a failed save leaves the previous file as it was.
  WriteFileAtomic(fileName, WriteProtocol(BuildProtocol()));
  // What was just written is the state undo comes back to as unmodified.
  History.MarkSaved(DocumentState());
  Changed.Emit();
}
