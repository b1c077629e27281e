#include "form/DocumentCommands.h"

#include "form/EditStep.h"
#include "form/MainForm.h"
#include "io/Konfig.h"
#include "io/ProtocolFile.h"
#include "model/Formular.h"
#include "util/Error.h"
#include "util/FileIO.h"
#include "util/Utils.h"

#include <exception>
#include <string>

namespace {

const char *const ProjectFilter = "Projekty aplikace Kalvorna|*.xml|Všechny soubory|*.*";
const char *const ProjectExt = "xml";

// A name that a project file has (".xml", in any case).
bool IsProjectName(const std::string &path) {
  const std::string name = AsciiLowerCase(ExtractFileName(path));
  return name.size() >= 4 && name.compare(name.size() - 4, 4, ".xml") == 0;
}

std::string OverwriteQuestion(const std::string &path) {
  return "Soubor " + path + " již existuje. Chcete je přepsat ?";
}

// A file marked read-only is never replaced behind its owner's back, not
// even when the program could (as root); the work goes to another file.
std::string ReadOnlyQuestion(const std::string &path) {
  return "Soubor " + path +
         " je jen pro čtení a nelze jej přepsat. Chcete protokol uložit jako jiný soubor (Uložit jako…)?";
}

const char *CodeOfKind(TProtocolKind kind) {
  return kind == TProtocolKind::CCD ? KindCodeCCD : KindCodeVisual;
}

// A new protocol opens on the header page with the star's name to fill in,
// also when making it failed half way.
struct THeaderPageAfter {
  TMainForm &Form;
  ~THeaderPageAfter() {
    Form.ActivePage = TPage::HeadSheet;
    Form.Ui.SetFocus(TFocusTarget::Hvezda);
  }
};

} // namespace

void TDocumentCommands::New() {
  if (!QuerySave())
    return;
  int kind = Form.Formular && Form.Formular->Kind() == TProtocolKind::CCD ? 1 : 0;
  if (!Form.Ui.SelectType(kind))
    return;
  THeaderPageAfter finally{Form};
  TBusyCursor busy(Form.Ui);
  const TProtocolKind newKind = kind == 1 ? TProtocolKind::CCD : TProtocolKind::Visual;
  {
    // The new protocol resets the form state; that is no edit of the user.
    TUpdatingGuard updating(Form);
    Form.NewFormular(newKind);
  }
  Form.Config.ProtocolType = CodeOfKind(newKind);
  Form.UpdateView();
  Form.ResetHistory();
}

void TDocumentCommands::Open() {
  if (!QuerySave())
    return;
  TFileDialogRequest request{"Otevřít projekt...", ProjectFilter, ProjectExt, Form.Config.ProjectDir, "", 1};
  if (!Form.Ui.OpenFileDialog(request))
    return;
  OpenProjectFile(request.FileName);
}

void TDocumentCommands::OpenProjectFile(const std::string &path) {
  Form.Config.ProjectDir = ExtractFileDir(path);
  // A file that cannot be read, or is not a whole protocol, raises here and
  // leaves the open protocol, its file name and Modified as they were.
  LoadProject(path);
  Form.FileName = path;
  Form.UpdateView();
  Form.ResetHistory();
  Form.Config.RememberRecent(path);
  Form.Histories.SaveConfig();
}

bool TDocumentCommands::OpenRecentClick(const std::string &path) {
  if (!QuerySave())
    return false;
  try {
    OpenProjectFile(path);
    return true;
  } catch (...) {
    // A project that is gone or no longer readable leaves the list; the
    // error says why.
    if (!FileExists(path)) {
      Form.Config.ForgetRecent(path);
      Form.Histories.SaveConfig();
    }
    throw;
  }
}

void TDocumentCommands::DropFile(const std::string &path, bool onTable) {
  // A table of measurements dropped on the table of a CCD protocol is
  // imported; anything else is opened as a project.
  if (onTable && Form.Formular && Form.ImportTool.Visible && !IsProjectName(path)) {
    Form.Config.ImportDir = ExtractFileDir(path);
    Form.Table.ImportObservations(path);
    Form.Histories.SaveConfig();
    return;
  }
  if (!QuerySave())
    return;
  OpenProjectFile(path);
}

void TDocumentCommands::Save() {
  const std::string &fileName = Form.FileName;
  if (fileName.empty()) {
    SaveAs();
    return;
  }
  if (IsReadOnlyFile(fileName)) {
    if (Form.Ui.MessageDlg(ReadOnlyQuestion(fileName), TMsgDlgType::Confirmation, TMsgDlgButtons::YesNo) ==
        TModalResult::Yes)
      SaveAs();
    return;
  }
  SaveProject(fileName);
  Form.Histories.SaveConfig();
}

void TDocumentCommands::SaveAs() {
  TFileDialogRequest request{"Uložit soubor...",     ProjectFilter,     ProjectExt,
                             Form.Config.ProjectDir, DefaultFileName(), 1};
  if (!Form.Ui.SaveFileDialog(request))
    return;
  const std::string path = request.FileName;
  Form.Config.ProjectDir = ExtractFileDir(path);
  if (PathExists(path) && Form.Ui.MessageDlg(OverwriteQuestion(path), TMsgDlgType::Confirmation,
                                             TMsgDlgButtons::YesNo) != TModalResult::Yes)
    return;
  SaveProject(path);
  Form.FileName = path;
  Form.Config.RememberRecent(path);
  Form.Histories.SaveConfig();
}

void TDocumentCommands::Print() {
  if (!QuerySave())
    return;
  if (Form.Formular)
    Form.Ui.ShowPreview(*Form.Formular);
}

bool TDocumentCommands::QuerySave() {
  if (!Form.Modified())
    return true;
  IUiPort &ui = Form.Ui;
  const std::string fileName = Form.FileName;
  const TModalResult answer =
      ui.MessageDlg("Pozor! Provedené změny nebyly uloženy. Chcete protokol uložit do souboru?",
                    TMsgDlgType::Warning, TMsgDlgButtons::YesNoCancel);
  if (answer == TModalResult::No)
    return true;
  if (answer != TModalResult::Yes)
    return false;
  // From here on the observer asked for the work to be kept: a failed save
  // raises and a cancelled dialog answers false, and either way the command
  // that asked does not go on.
  if (!fileName.empty() && !IsReadOnlyFile(fileName)) {
    SaveProject(fileName);
    Form.Histories.SaveConfig();
    return true;
  }
  // A file marked read-only is kept; the work can go to another file.
  if (!fileName.empty() && ui.MessageDlg(ReadOnlyQuestion(fileName), TMsgDlgType::Confirmation,
                                         TMsgDlgButtons::YesCancel) != TModalResult::Yes)
    return false;
  TFileDialogRequest request{"Uložit soubor...",     ProjectFilter,     ProjectExt,
                             Form.Config.ProjectDir, DefaultFileName(), 1};
  if (!ui.SaveFileDialog(request))
    return false;
  const std::string path = request.FileName;
  Form.Config.ProjectDir = ExtractFileDir(path);
  if (PathExists(path) && ui.MessageDlg(OverwriteQuestion(path), TMsgDlgType::Confirmation,
                                        TMsgDlgButtons::YesCancel) != TModalResult::Yes)
    return false;
  SaveProject(path);
  Form.FileName = path;
  Form.Histories.SaveConfig();
  return true;
}

std::string TDocumentCommands::DefaultFileName() {
  const std::string raw = AsciiLowerCase(Form.Hvezda.Text()) + FormatDateTime("yymmdd", Form.Datum.Date());
  std::string name;
  for (const char c : raw)
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))
      name.push_back(c);
  // "V" of variable-star names such as V1143 Cyg or VW Cep is left out.
  const size_t first = name.find_first_not_of('v');
  return first == std::string::npos ? std::string() : name.substr(first);
}

bool TDocumentCommands::CloseQuery() {
  // A save that fails here must keep the window open, or the changes
  // would be lost with it.
  try {
    return QuerySave();
  } catch (const std::exception &error) {
    Form.Ui.MessageDlg(ErrorMessage(error), TMsgDlgType::Error, TMsgDlgButtons::Ok);
    return false;
  }
}

void TDocumentCommands::Close() {
  // The protocol is safe by now; an unwritable configuration only costs
  // the histories, so the window closes after showing the error.
  try {
    Form.Histories.WriteConfig();
  } catch (const std::exception &error) {
    Form.Ui.MessageDlg(ErrorMessage(error), TMsgDlgType::Error, TMsgDlgButtons::Ok);
  }
}

void TDocumentCommands::LoadProject(const std::string &fileName) {
  TProtocolReadResult result;
  {
    TBusyCursor busy(Form.Ui);
    // Read and understood whole before anything of the open protocol
    // changes: a file that fails leaves it as it was.
    result = ReadProtocol(ReadFileBytes(fileName), Form.HeaderProtocol(), fileName);
    Form.ApplyProtocol(result.Protocol);
  }
  Form.ResetHistory();
  for (const std::string &warning : result.Warnings)
    Form.Ui.MessageDlg(warning, TMsgDlgType::Warning, TMsgDlgButtons::Ok);
}

void TDocumentCommands::SaveProject(const std::string &fileName) {
  Form.Histories.UpdateHistories();
  if (!Form.Formular)
    return;
  TBusyCursor busy(Form.Ui);
  // The whole file is built first and then replaces the old one in a single
  // step, so a failed save leaves the previous file as it was.
  WriteFileAtomic(fileName, WriteProtocol(Form.BuildProtocol()));
  // What was just written is the state undo comes back to as unmodified.
  Form.MarkSaved();
  Form.Changed.Emit();
}

void TDocumentCommands::NewProtocolForMinimum(const std::string &name, const std::string &ra,
                                              const std::string &dec, const std::string &m0,
                                              const std::string &per, TDateTime evening, double minimumJD) {
  if (!QuerySave())
    return;
  // The kind of the last new protocol is offered first.
  int kind = Form.Config.ProtocolType == KindCodeCCD ? 1 : 0;
  if (!Form.Ui.SelectType(kind))
    return;
  THeaderPageAfter finally{Form};
  TBusyCursor busy(Form.Ui);
  const TProtocolKind newKind = kind == 1 ? TProtocolKind::CCD : TProtocolKind::Visual;
  {
    // Filling in a new protocol is no edit of the user.
    TUpdatingGuard updating(Form);
    // The new protocol puts its minimum into the night of this evening.
    Form.Datum.SetDate(evening);
    Form.NewFormular(newKind);
    Form.CatalogCommands.ApplyCatalogData(name, ra, dec, m0, per);
    // The predicted moment, not one observed; a visual protocol keeps the
    // middle of the night, so that the estimates are not steered by it.
    Form.SetMinimum(newKind == TProtocolKind::CCD ? minimumJD : Form.Doc.MinimumJD, TMinimumOrigin::Program);
  }
  Form.Config.ProtocolType = CodeOfKind(newKind);
  Form.UpdateView();
  Form.ResetHistory();
}
