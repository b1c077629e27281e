#include "form/MainForm.h"

#include "catalog/Katalog.h"
#include "io/Konfig.h"
#include "model/TypClass.h"
#include "util/DateTime.h"
#include "util/Error.h"
#include "util/FileIO.h"
#include "util/Numbers.h"
#include "util/Utils.h"

#include <exception>
#include <string>

namespace {

const char *const ProjectFilter = "Projekty aplikace Kalvorna|*.xml|Všechny soubory|*.*";
const char *const ProjectExt = "xml";

// The program's name, and the star's in brackets once there is one.
std::string WindowCaption(const std::string &star) {
  return star.empty() ? std::string("Kalvorna") : "Kalvorna [" + star + "]";
}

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

TProtocolKind KindOfCode(const std::string &code) {
  return code == KindCodeCCD ? TProtocolKind::CCD : TProtocolKind::Visual;
}

const char *CodeOfKind(TProtocolKind kind) {
  return kind == TProtocolKind::CCD ? KindCodeCCD : KindCodeVisual;
}

// Runs a step of the start-up whose failure must not keep the window from
// opening: the error is shown and the start-up goes on.
template <typename F> void ShowingErrors(IUiPort &ui, F &&step) {
  try {
    step();
  } catch (const std::exception &error) {
    ui.MessageDlg(ErrorMessage(error), TMsgDlgType::Error, TMsgDlgButtons::Ok);
  }
}

} // namespace

void TMainForm::FormCreate(const std::vector<std::string> &arguments) {
  ActivePage = TPage::FileSheet;
  SetDecimalSeparator(',');
  Dragging = 0;
  // The evening before the day the program starts.
  Datum.SetDate(Ui.Today() - 1);
  {
    TUpdatingGuard updating(*this);
    Config.FilePath = Paths.ConfigFile;
    // The file dialogs take their initial directories from Config at each
    // use, and Load gives every directory its default.
    ShowingErrors(Ui, [this] { LoadConfig(); });
    // The catalogue over the shipped and the user's directories; it reads
    // its files only when first asked.
    Catalog = std::make_unique<TKatalog>(Paths.CatalogDirs, Paths.UserCatalogDir);

    if (!arguments.empty() && FileExists(arguments[0]))
      ShowingErrors(Ui, [this, &arguments] { LoadProject(arguments[0]); });
    // Without a usable project (none named, none readable, or a file
    // without a protocol) the window opens with an empty protocol of the
    // kind last chosen.
    if (!Formular) {
      const TProtocolKind kind = KindOfCode(Config.ProtocolType);
      NewFormular(kind);
      Config.ProtocolType = CodeOfKind(kind);
    }
  }
  Updating = false;
  UpdateView();
  ResetHistory();
}

void TMainForm::UpdateView() {
  if (Updating)
    return;
  TUpdatingGuard updating(*this);
  Caption = WindowCaption(Hvezda.Text());
  LabelKamera.Visible = Kamera.Visible;
  LabelFiltr.Visible = Filtr.Visible;
  LabelZvetseni.Visible = Zvetseni.Visible;
  LabelMAPKA.Visible = MAPKA.Visible;
  if (Formular)
    Formular->CountEstimates();
  UpdateMinimum();
}

void TMainForm::ContChange() {
  if (Updating)
    return;
  UpdateView();
}

void TMainForm::HvezdaChange() {
  // The caption follows the star also while the program fills the field.
  Caption = WindowCaption(Hvezda.Text());
  ContChange();
}

void TMainForm::PagesChange(TPage page) {
  ActivePage = page;
  switch (page) {
  case TPage::HeadSheet:
    Ui.SetFocus(TFocusTarget::Hvezda);
    break;
  case TPage::GridSheet:
    Ui.SetFocus(TFocusTarget::Grid);
    break;
  case TPage::CompSheet:
    Ui.SetFocus(TFocusTarget::Comps);
    break;
  default:
    break;
  }
}

void TMainForm::FootSheetEnter() {
  if (Formular)
    Formular->RecalculateAll();
}

void TMainForm::NewBtnClick() {
  if (!QuerySave())
    return;
  int kind = Formular && Formular->Kind() == TProtocolKind::CCD ? 1 : 0;
  if (!Ui.SelectType(kind))
    return;
  struct TFinally {
    TMainForm &Form;
    ~TFinally() {
      Form.ActivePage = TPage::HeadSheet;
      Form.Ui.SetFocus(TFocusTarget::Hvezda);
    }
  } finally{*this};
  TBusyCursor busy(Ui);
  const TProtocolKind newKind = kind == 1 ? TProtocolKind::CCD : TProtocolKind::Visual;
  {
    // The new protocol resets the form state; that is no edit of the user.
    TUpdatingGuard updating(*this);
    NewFormular(newKind);
  }
  Config.ProtocolType = CodeOfKind(newKind);
  UpdateView();
  ResetHistory();
}

void TMainForm::OpenBtnClick() {
  if (!QuerySave())
    return;
  TFileDialogRequest request{"Otevřít projekt...", ProjectFilter, ProjectExt, Config.ProjectDir, "", 1};
  if (!Ui.OpenFileDialog(request))
    return;
  OpenProjectFile(request.FileName);
}

void TMainForm::OpenProjectFile(const std::string &path) {
  Config.ProjectDir = ExtractFileDir(path);
  // A file that cannot be read, or is not a whole protocol, raises here and
  // leaves the open protocol, its file name and Modified as they were.
  LoadProject(path);
  FileName = path;
  UpdateView();
  ResetHistory();
  Config.RememberRecent(path);
  SaveConfig();
}

bool TMainForm::OpenRecentClick(const std::string &path) {
  if (!QuerySave())
    return false;
  try {
    OpenProjectFile(path);
    return true;
  } catch (...) {
    // A project that is gone or no longer readable leaves the list; the
    // error says why.
    if (!FileExists(path)) {
      Config.ForgetRecent(path);
      SaveConfig();
    }
    throw;
  }
}

void TMainForm::DropFile(const std::string &path, bool onTable) {
  // A table of measurements dropped on the table of a CCD protocol is
  // imported; anything else is opened as a project.
  if (onTable && Formular && ToolButton8.Visible && !IsProjectName(path)) {
    Config.ImportDir = ExtractFileDir(path);
    ImportObservations(path);
    SaveConfig();
    return;
  }
  if (!QuerySave())
    return;
  OpenProjectFile(path);
}

void TMainForm::SaveBtnClick() {
  if (FileName.empty()) {
    SaveAsBtnClick();
    return;
  }
  if (IsReadOnlyFile(FileName)) {
    if (Ui.MessageDlg(ReadOnlyQuestion(FileName), TMsgDlgType::Confirmation, TMsgDlgButtons::YesNo) ==
        TModalResult::Yes)
      SaveAsBtnClick();
    return;
  }
  SaveProject(FileName);
  SaveConfig();
}

void TMainForm::SaveAsBtnClick() {
  TFileDialogRequest request{"Uložit soubor...", ProjectFilter,     ProjectExt,
                             Config.ProjectDir,  DefaultFileName(), 1};
  if (!Ui.SaveFileDialog(request))
    return;
  const std::string path = request.FileName;
  Config.ProjectDir = ExtractFileDir(path);
  if (PathExists(path) && Ui.MessageDlg(OverwriteQuestion(path), TMsgDlgType::Confirmation,
                                        TMsgDlgButtons::YesNo) != TModalResult::Yes)
    return;
  SaveProject(path);
  FileName = path;
  Config.RememberRecent(path);
  SaveConfig();
}

void TMainForm::SaveConfig() {
  // The protocol is what matters: a configuration that cannot be written
  // (a full or read-only home, a missing directory) only costs the
  // histories and directories, so it is a warning after the command.
  try {
    WriteConfig();
  } catch (const std::exception &error) {
    Ui.MessageDlg("Nastavení programu nelze uložit; protokol to neovlivnilo.\n" + ErrorMessage(error),
                  TMsgDlgType::Warning, TMsgDlgButtons::Ok);
  }
}

void TMainForm::PrintBtnClick() {
  if (!QuerySave())
    return;
  if (Formular)
    Ui.ShowPreview(*Formular);
}

void TMainForm::HelpBtnClick() {
  Ui.ShowHelp(100);
}

void TMainForm::AboutBtnClick() {
  Ui.ShowAbout();
}

bool TMainForm::QuerySave() {
  if (!Modified())
    return true;
  const TModalResult answer =
      Ui.MessageDlg("Pozor! Provedené změny nebyly uloženy. Chcete protokol uložit do souboru?",
                    TMsgDlgType::Warning, TMsgDlgButtons::YesNoCancel);
  if (answer == TModalResult::No)
    return true;
  if (answer != TModalResult::Yes)
    return false;
  // From here on the observer asked for the work to be kept: a failed save
  // raises and a cancelled dialog answers false, and either way the command
  // that asked does not go on.
  if (!FileName.empty() && !IsReadOnlyFile(FileName)) {
    SaveProject(FileName);
    SaveConfig();
    return true;
  }
  // A file marked read-only is kept; the work can go to another file.
  if (!FileName.empty() && Ui.MessageDlg(ReadOnlyQuestion(FileName), TMsgDlgType::Confirmation,
                                         TMsgDlgButtons::YesCancel) != TModalResult::Yes)
    return false;
  TFileDialogRequest request{"Uložit soubor...", ProjectFilter,     ProjectExt,
                             Config.ProjectDir,  DefaultFileName(), 1};
  if (!Ui.SaveFileDialog(request))
    return false;
  const std::string path = request.FileName;
  Config.ProjectDir = ExtractFileDir(path);
  if (PathExists(path) && Ui.MessageDlg(OverwriteQuestion(path), TMsgDlgType::Confirmation,
                                        TMsgDlgButtons::YesCancel) != TModalResult::Yes)
    return false;
  SaveProject(path);
  FileName = path;
  SaveConfig();
  return true;
}

std::string TMainForm::DefaultFileName() {
  const std::string raw = AsciiLowerCase(Hvezda.Text()) + FormatDateTime("yymmdd", Datum.Date());
  std::string name;
  for (const char c : raw)
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))
      name.push_back(c);
  // "V" of variable-star names such as V1143 Cyg or VW Cep is left out.
  const size_t first = name.find_first_not_of('v');
  return first == std::string::npos ? std::string() : name.substr(first);
}

bool TMainForm::FormCloseQuery() {
  // A save that fails here must keep the window open, or the changes
  // would be lost with it.
  try {
    return QuerySave();
  } catch (const std::exception &error) {
    Ui.MessageDlg(ErrorMessage(error), TMsgDlgType::Error, TMsgDlgButtons::Ok);
    return false;
  }
}

void TMainForm::FormClose() {
  // The protocol is safe by now; an unwritable configuration only costs
  // the histories, so the window closes after showing the error.
  try {
    WriteConfig();
  } catch (const std::exception &error) {
    Ui.MessageDlg(ErrorMessage(error), TMsgDlgType::Error, TMsgDlgButtons::Ok);
  }
}

void TMainForm::ContextHelp() {
  Ui.ShowHelp(ActiveHelpContext());
}

int TMainForm::ActiveHelpContext() const {
  switch (ActivePage) {
  case TPage::FileSheet:
    return 100;
  case TPage::HeadSheet:
    return 101;
  case TPage::GridSheet:
    return Formular && Formular->Kind() == TProtocolKind::CCD ? 104 : 103;
  case TPage::ImgSheet:
    return 105;
  case TPage::CompSheet:
    return 106;
  case TPage::FootSheet:
    return 107;
  }
  return 100;
}
