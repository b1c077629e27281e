#include "form/MainForm.h"

#include "astro/Coordinates.h"
#include "catalog/Katalog.h"
#include "form/LoadKatDlg.h"
#include "io/Konfig.h"
#include "io/ProtocolFile.h"
#include "model/Formular.h"
#include "platform/ChartCanvas.h"
#include "util/CodePage.h"
#include "util/DateTime.h"
#include "util/Error.h"
#include "util/FileIO.h"
#include "util/Numbers.h"
#include "util/Utils.h"

#include <exception>
#include <optional>
#include <string>
#include <utility>

namespace {

// The program's name, and the star's in brackets once there is one.
std::string WindowCaption(const std::string &star) {
  return star.empty() ? std::string("Kalvorna") : "Kalvorna [" + star + "]";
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

TMainForm::TMainForm(IUiPort &ui, TKonfig &config, TAppPaths paths)
    : TFormState(ui), Config(config), Paths(std::move(paths)) {
  // The change handlers of the form state. Typing in one field, key after key, is one step of the history;
  // the fields report a change after it happened, so each step puts the field's previous value back into the
  // document before it.
  const std::pair<TComboBox *, std::string TProtocol::*> combos[] = {{&Pozorovatel, &TProtocol::Pozorovatel},
                                                                     {&Bydliste, &TProtocol::Bydliste},
                                                                     {&Stanoviste, &TProtocol::Stanoviste},
                                                                     {&Pristroj, &TProtocol::Pristroj},
                                                                     {&Zvetseni, &TProtocol::Zvetseni},
                                                                     {&Kamera, &TProtocol::Kamera},
                                                                     {&Filtr, &TProtocol::Filtr},
                                                                     {&Podminky, &TProtocol::Podminky},
                                                                     {&MAPKA, &TProtocol::MAPKA}};
  for (const auto &[combo, member] : combos)
    combo->OnChange = [this, combo = combo, member = member] {
      TEditStep edit(*this, combo, [&](TProtocol &p) { p.*member = combo->PreviousText(); });
      FieldChanged();
    };
  const std::pair<TEdit *, std::string TProtocol::*> edits[] = {
      {&Hvezda, &TProtocol::Hvezda}, {&Sestupnych, &TProtocol::Sestupnych},
      {&RA, &TProtocol::RA},         {&DEC, &TProtocol::DEC},
      {&Min, &TProtocol::Min},       {&PER, &TProtocol::PER}};
  for (const auto &[field, member] : edits)
    field->OnChange = [this, field = field, member = member] {
      TEditStep edit(*this, field, [&](TProtocol &p) { p.*member = field->PreviousText(); });
      if (field == &Hvezda)
        StarNameChanged();
      else if (field == &Sestupnych)
        FieldChanged();
      else
        CatalogFieldChange();
    };
  Datum.OnChange = [this] {
    TEditStep edit(*this, &Datum, [this](TProtocol &p) { p.Datum = Datum.PreviousDate(); });
    EveningChanged();
  };
}

TMainForm::~TMainForm() = default;

void TMainForm::Start(const std::vector<std::string> &arguments) {
  ActivePage = TPage::FileSheet;
  SetDecimalSeparator(',');
  Minimum.Dragging = 0;
  // The evening before the day the program starts.
  Datum.SetDate(Ui.Today() - 1);
  {
    TUpdatingGuard updating(*this);
    Config.FilePath = Paths.ConfigFile;
    // The file dialogs take their initial directories from Config at each
    // use, and Load gives every directory its default.
    ShowingErrors(Ui, [this] { Histories.LoadConfig(); });
    // The catalogue over the shipped and the user's directories; it reads
    // its files only when first asked.
    Catalog = std::make_unique<TKatalog>(Paths.CatalogDirs, Paths.UserCatalogDir);

    if (!arguments.empty() && FileExists(arguments[0]))
      ShowingErrors(Ui, [this, &arguments] { Files.LoadProject(arguments[0]); });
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

void TMainForm::FieldChanged() {
  if (Updating)
    return;
  UpdateView();
}

void TMainForm::StarNameChanged() {
  // The caption follows the star also while the program fills the field.
  Caption = WindowCaption(Hvezda.Text());
  FieldChanged();
}

void TMainForm::PageChanged(TPage page) {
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

void TMainForm::ClosingPageShown() {
  if (Formular)
    Formular->RecalculateAll();
}

void TMainForm::ShowHelp() {
  Ui.ShowHelp(100);
}

void TMainForm::ShowAbout() {
  Ui.ShowAbout();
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

void TMainForm::CatalogFieldChange() {
  RA.Problem = ParseRightAscension(RA.Text()).Error;
  DEC.Problem = ParseDeclination(DEC.Text()).Error;
  if (Updating)
    return;
  // The phases (CCD) and the closing page follow the star's data at once.
  if (Formular && Formular->Kind() == TProtocolKind::CCD)
    Formular->RecalculateAll();
  FieldChanged();
}

void TMainForm::CoordinateAccepted(TEdit &field) {
  if (Updating || (&field != &RA && &field != &DEC))
    return;
  const std::optional<std::string> form =
      &field == &RA ? RightAscensionFileForm(field.Text()) : DeclinationFileForm(field.Text());
  // Already in the positional form, with either decimal separator: as typed.
  if (!form || ToPointDecimal(field.Text()) == *form)
    return;
  // Through the change handler, as typing: one step with the typing before.
  field.SetText(ToLocalDecimal(*form));
}

void TMainForm::EveningChanged() {
  // Same time of night, on the night that begins on the new evening; the
  // change of the date records it with the date. Visual times are read on
  // the new night as well, so a proposal answered the old one.
  MoveMinimumToNight();
  DropSuggestion();
  UpdateMinimum();
}

void TMainForm::GraphPaint(IChartCanvas &canvas) {
  if (Formular)
    Formular->PaintChart(canvas, Suggestion);
}

TDocumentState TMainForm::DocumentState() const {
  TDocumentState state;
  state.Header = HeaderProtocol();
  state.Grid = Grid.Contents();
  state.Comps = Comps.Contents();
  return state;
}

bool TMainForm::Recording() const {
  return !Updating && StepDepth == 0 && Minimum.Dragging != 1 && Formular;
}

bool TMainForm::RecordStep(TDocumentState before, const void *key) {
  const bool changed = History.Record(std::move(before), DocumentState(), key);
  if (changed)
    Changed.Emit();
  return changed;
}

void TMainForm::ResetHistory() {
  History.Reset(DocumentState());
  // A fresh history means a new or newly read document.
  Changed.Emit();
}

void TMainForm::MarkSaved() {
  History.MarkSaved(DocumentState());
}

void TMainForm::SetMinimum(double jd, TMinimumOrigin origin) {
  // Called by a command, this is part of its step; called alone, its own.
  TEditStep edit(*this);
  TFormState::SetMinimum(jd, origin);
}

void TMainForm::RestoreState(const TDocumentState &state) {
  {
    TUpdatingGuard updating(*this);
    ApplyHeader(state.Header, false);
    Doc.RestoreMinimum(state.Header);
    Grid.SetContents(state.Grid);
    Comps.SetContents(state.Comps);
  }
  // A proposal of the minimum answered other rows.
  DropSuggestion();
  UpdateView();
  Ui.RepaintChart();
  Changed.Emit();
}

void TMainForm::Undo() {
  if (!Recording())
    return;
  if (const TDocumentState *state = History.StepBack(DocumentState()))
    RestoreState(*state);
}

void TMainForm::Redo() {
  if (!Recording())
    return;
  if (const TDocumentState *state = History.StepForward(DocumentState()))
    RestoreState(*state);
}
