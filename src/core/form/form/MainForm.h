#pragma once

#include "form/CatalogCommands.h"
#include "form/ChangeSignal.h"
#include "form/DocumentCommands.h"
#include "form/EditHistory.h"
#include "form/EditStep.h"
#include "form/Histories.h"
#include "form/MinimumCommands.h"
#include "form/TableCommands.h"
#include "model/FormState.h"
#include "platform/ProgramPaths.h"

#include <array>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TKonfig;
class TKatalog;
class TLoadKatDlg;
class IChartCanvas;

enum class TPage { FileSheet, HeadSheet, GridSheet, ImgSheet, CompSheet, FootSheet };
enum class TTableId { Grid, Comps };
enum class TMouseButton { Left, Right, Middle };
enum class TKey { Enter, Delete, Other };

// The main window as data: the form state of the protocol shown and the
// document it is (its file, whether it is saved, its undo history). The
// commands live in role classes, one of each owned here, each reaching the
// document through this form: Files (new, open, save, print, the save
// question), Table (rows and cells, import and export), Minimum (the moment
// of minimum and the assistant), CatalogCommands and Histories (the
// configuration and the histories of the combo boxes). The Qt window shows
// this state and forwards its events to them.
class TMainForm : public TFormState {
public:
  TMainForm(IUiPort &ui, TKonfig &config, TAppPaths paths);
  ~TMainForm() override;

  TKonfig &Config;
  TAppPaths Paths;
  std::unique_ptr<TKatalog> Catalog;
  std::unique_ptr<TLoadKatDlg> LoadKatDlg;

  // --- window and pages
  std::string Caption = "Kalvorna";
  TPage ActivePage = TPage::FileSheet;

  // --- the document
  // Whether the protocol differs from its file: the history is not at the
  // state last saved, opened or begun. A command or a recalculation that
  // leaves the document as it was is no change.
  bool Modified() const { return !History.AtSaved(); }
  // The document shown is the one its file now holds.
  void MarkSaved();

  // --- views
  // "The document changed": sent when a user command that changed the
  // document ends, after undo and redo, and when the whole document is
  // replaced or saved (New, Open, Save). Views subscribe to it instead of
  // being refreshed by whoever changed the document.
  TChangeSignal Changed;

  // --- undo and redo
  TEditHistory History;
  // Open steps (TEditStep): a command inside another records with it.
  int StepDepth = 0;
  TDocumentState DocumentState() const;
  // Whether a user command may record a step now: not while the program
  // fills the form, nor inside another command or a drag.
  bool Recording() const;
  // Records what a user command changed (before it, the document was
  // before) as one step, when it changed anything; the protocol is then
  // modified. Changes of the same field (key) in a row make one step.
  bool RecordStep(TDocumentState before, const void *key = nullptr);
  // The document as it is now starts a fresh history (New, Open).
  void ResetHistory();
  // "Zpět" and "Znovu": one step back or forward; back at the saved state
  // the protocol is unmodified again.
  void Undo();
  void Redo();
  bool CanUndo() const { return History.CanUndo(); }
  bool CanRedo() const { return History.CanRedo(); }

  // --- the commands, by role
  TDocumentCommands Files{*this};
  TTableCommands Table{*this};
  TMinimumCommands Minimum{*this};
  TCatalogCommands CatalogCommands{*this};
  THistories Histories{*this};

  // --- start-up, view and the fields' change handlers
  void Start(const std::vector<std::string> &arguments);
  void UpdateView();
  void FieldChanged();
  void StarNameChanged();
  // The evening of the protocol changed: the minimum moves to its night.
  void EveningChanged();
  void PageChanged(TPage page);
  void ClosingPageShown();
  void ShowHelp();
  void ShowAbout();
  // F1 or the title bar's help button on the main window.
  void ContextHelp();
  int ActiveHelpContext() const;
  // A change of RA, DEC, Min or PER: the fields' problems are checked, and
  // the phases and the closing page follow at once.
  void CatalogFieldChange();
  // The edit of RA or DEC is finished: a value typed in another form the
  // readers accept ("15:30:15.2", "+45 20 03") is shown, and so saved, in
  // the positional form of the files ("153015,2", "+452003"). A text that
  // cannot be read stays as typed, marked.
  void CoordinateAccepted(TEdit &field);
  void GraphPaint(IChartCanvas &canvas);

  // The moment of minimum changes as one step of the history (or as part
  // of the command under way).
  void SetMinimum(double jd, TMinimumOrigin origin) override;

private:
  void RestoreState(const TDocumentState &state);
};
