#pragma once

#include "form/ChangeSignal.h"
#include "form/EditHistory.h"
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

// The main window as data: the form state of the protocol shown, the
// document it is (its file, whether it is saved, its undo history), and
// every handler as a method. The Qt window shows this state and forwards its
// events here.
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
  bool EnterPressed = false;
  // Drag state of the chart; the document before the drag is its step.
  int Dragging = 0;
  std::optional<TDocumentState> DragBefore;
  int DragStartX = 0;
  int DragStartY = 0;
  double DragStartJD = 0.0;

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
  void UndoClick();
  void RedoClick();
  bool CanUndo() const { return History.CanUndo(); }
  bool CanRedo() const { return History.CanRedo(); }

  // --- start-up, view and document commands
  void FormCreate(const std::vector<std::string> &arguments);
  void UpdateView();
  void ContChange();
  void HvezdaChange();
  void PagesChange(TPage page);
  void FootSheetEnter();
  void NewBtnClick();
  void OpenBtnClick();
  // Opens a project after the save question was answered: on success the
  // file is the open one, unmodified, first in the recent projects.
  void OpenProjectFile(const std::string &path);
  // A project named elsewhere (the recent list on the file page, the list
  // of minima): the save question first; false when that was cancelled.
  bool OpenRecentClick(const std::string &path);
  // A file dropped on the window (onTable: on the table of measurements).
  void DropFile(const std::string &path, bool onTable);
  void SaveBtnClick();
  void SaveAsBtnClick();
  void PrintBtnClick();
  void HelpBtnClick();
  void AboutBtnClick();
  bool QuerySave();
  // Writes the configuration; a failure is shown as a warning and never
  // stops the command that saved it.
  void SaveConfig();
  // Reads the configuration file and fills the histories of the combo boxes
  // from it (raises on a file that cannot be read).
  void LoadConfig();
  // Takes the histories back from the combo boxes and writes the file
  // (raises on failure).
  void WriteConfig();
  // Moves the current text of a combo box to the top of its history.
  void UpdateHistory(TComboBox &combo);
  void UpdateHistories();
  // Appends the names of the observing sites that the history of the field
  // "Stanoviště" lacks to its list, so that the field offers them.
  void OfferSiteNames();
  // The combo boxes of the histories, in the order of the configuration.
  std::array<TComboBox *, 9> HistoryCombos();
  std::string DefaultFileName();
  bool FormCloseQuery();
  void FormClose();
  // F1 or the title bar's help button on the main window.
  void ContextHelp();
  int ActiveHelpContext() const;

  // --- project files
  // Reads the file whole and shows it, or raises and leaves the open
  // protocol exactly as it was. Clears Modified; shows the reader's warnings.
  void LoadProject(const std::string &fileName);
  void SaveProject(const std::string &fileName);

  // --- moment of minimum
  void ToolButton10Click();
  // step: -10, -1, +1 or +10 minutes.
  void ToolButton4Click(int step);
  void DatumChange();
  void Button1Click();
  // A change of RA, DEC, Min or PER: the fields' problems are checked, and
  // the phases and the closing page follow at once.
  void CatalogFieldChange();
  // The edit of RA or DEC is finished: a value typed in another form the
  // readers accept ("15:30:15.2", "+45 20 03") is shown, and so saved, in
  // the positional form of the files ("153015,2", "+452003"). A text that
  // cannot be read stays as typed, marked.
  void CoordinateAccepted(TEdit &field);

  // --- minimum assistant on the chart page
  // Tool button "Navrhnout minimum": all methods, shown as a proposal.
  void SuggestMinimum();
  // Button "Použít" of a method: its moment becomes the minimum, as if typed.
  void AcceptSuggestion(TMinimumMethod method);

  // --- chart
  void GraphPaint(IChartCanvas &canvas);
  void GraphMouseDown(TMouseButton button, int x, int y);
  void GraphMouseMove(int x, int y);
  void GraphMouseUp(TMouseButton button, int x, int y);

  // --- table editing
  void ToolButton5Click();
  void ToolButton6Click();
  void ToolButton14Click();
  void ToolButton7Click();
  void ToolButton13Click();
  // Whether a cell of Grid may be selected (always; it also sets the
  // editing switch through the protocol).
  bool GridSelectCell(int col, int row);
  // A committed edit of a Grid cell: the text is stored, then the row is
  // processed. Called once per committed edit, never per keystroke.
  void GridSetEditText(int col, int row, const std::string &text);
  void GridEnter();
  void GridKeyDown(TTableId table, TKey key);
  // The Down key on the last row of Grid (an open edit already committed):
  // a row that holds anything gets an empty row below, as after Enter, and
  // the cursor goes down into it.
  void GridDownOnLastRow();
  bool CompsSelectCell(int col, int row);
  void CompsSetEditText(int col, int row, const std::string &text);

  // --- import and export
  void ToolButton8Click();
  void ToolButton12Click();
  // What the import command does with the chosen file: the table is read
  // from it, sorted by time and recalculated, the protocol is modified and
  // an information box tells what was read and what was left out. A file
  // without a measurement raises and changes nothing. Does nothing without a
  // protocol.
  void ImportObservations(const std::string &fileName);

  // --- catalogue
  void LoadKatClick();
  // What confirming the catalogue dialog does with the star chosen there:
  // the name and the four values (decimal separators made local) go into
  // the header, the phases and the minimum follow, the protocol is modified.
  void ApplyCatalogData(const std::string &name, const std::string &ra, const std::string &dec,
                        const std::string &m0, const std::string &per);
  void SaveKatClick();
  void DelKatClick();

  // --- predicted minima
  // "Nový protokol" of the prediction window: after the save question, a
  // new protocol of the kind the user chooses for the star (name and
  // catalogue values) on the night that begins on the evening; a CCD
  // protocol gets its minimum line at the predicted moment, a visual one
  // not, so that the estimates are not steered by it.
  void NewProtocolForMinimum(const std::string &name, const std::string &ra, const std::string &dec,
                             const std::string &m0, const std::string &per, TDateTime evening,
                             double minimumJD);

  // The moment of minimum changes as one step of the history (or as part
  // of the command under way).
  void SetMinimum(double jd, TMinimumOrigin origin) override;

private:
  void RestoreState(const TDocumentState &state);
};

// One user command as one step of the history: what the command changed is
// recorded when the outermost step ends, also when the command fails half
// way.
class TEditStep {
public:
  explicit TEditStep(TMainForm &form, const void *key = nullptr);
  // A step for a change a field reports after it happened: the document
  // before it is the one now with the field's previous value put back.
  TEditStep(TMainForm &form, const void *key, const std::function<void(TProtocol &)> &previous);
  ~TEditStep();
  TEditStep(const TEditStep &) = delete;
  TEditStep &operator=(const TEditStep &) = delete;
  // The observer asked for values to be renewed (recalculated, counted,
  // taken from the catalogue): the protocol counts as changed even when
  // they came out the same, so that closing offers to save them. When they
  // did change, the step says so, and undoing it comes back to the saved
  // state. A recalculation the program makes by itself is a change only
  // when it changes the document.
  void Renewed() { FRenewed = true; }

private:
  TMainForm &Form;
  const void *Key;
  std::optional<TDocumentState> Before;
  bool FRenewed = false;
  // The views hear of the step once, when it is over.
  TChangeSignal::TBatch Notice;
};
