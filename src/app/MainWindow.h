#pragma once

#include "form/MainForm.h"

#include <QMainWindow>

#include <functional>
#include <string>
#include <vector>

class QAction;
class QGroupBox;
class QKeyEvent;
class QLineEdit;
class QListWidget;
class QTabWidget;
class QToolBar;
class TChartPage;
class TChartWidget;
class TClosingPage;
class TComparisonPage;
class TFilePage;
class TGridView;
class THeaderPage;
class TPredictionWindow;
class TSeasonWindow;
class TTablePage;

// The main window: the frame of the pages (tabs, the window's keys and
// actions, closing, drops) over the core's form. Each page is a class of its
// own that builds its widgets and shows the form's state in its Sync. Every
// user event goes to the matching handler of TMainForm through Command or
// Call, after which the window shows the core's state again; changes made
// from elsewhere reach it through the form's change signal. The window keeps
// no rules of its own.
class MainWindow final : public QMainWindow {
  Q_OBJECT

public:
  explicit MainWindow(TMainForm &form, QWidget *parent = nullptr);
  ~MainWindow() override;

  // The core's start-up with the program's arguments; an error is shown and
  // the window opens all the same.
  void Start(const std::vector<std::string> &arguments);
  // Shows the core's state: caption, pages, fields, tables and chart.
  void RefreshFromCore();
  void RepaintChart();
  void FocusTarget(TFocusTarget target);

  // A core call from a button, a tool button or a shortcut: open cell edits
  // are committed first, errors are shown, the window is refreshed after.
  void Command(const std::function<void()> &command);
  // A core call from typing or the mouse: errors are shown, the window is
  // refreshed after.
  void Call(const std::function<void()> &call);
  // For calls made from inside the table views' own event handling, where
  // the views must not be reshaped before they have finished.
  void CallThenRefreshLater(const std::function<void()> &call);

  TMainForm &Form() const { return FForm; }
  QTabWidget *pages() const { return Pages; }
  TGridView *GridView() const;
  TGridView *CompsView() const;
  TChartWidget *Chart() const;
  QToolBar *GridToolBar() const;
  QToolBar *ChartToolBar() const;
  // The proposal of the minimum assistant beside the chart.
  QGroupBox *SuggestionPanel() const;
  // "Zpět" and "Znovu", the window's actions shown on the pages' tool bars.
  QAction *UndoAction() const { return FUndoAction; }
  QAction *RedoAction() const { return FRedoAction; }
  // "Předpověď minim": opens (the first time, creates) its window.
  void ShowPrediction();
  // "Přehled minim": opens (the first time, creates) its window.
  void ShowSeason();
  TSeasonWindow *SeasonWindow() const { return SeasonW; }
  TPredictionWindow *PredictionWindow() const { return PredictionW; }
  QListWidget *RecentList() const;

signals:
  // Emitted each time a committed cell edit is handed to the core; table is
  // the value of TTableId.
  void cellEditForwarded(int table, int col, int row, const QString &text);

protected:
  void closeEvent(QCloseEvent *event) override;
  // A project dropped on the window is opened; a table dropped on the
  // table of measurements is imported.
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dropEvent(QDropEvent *event) override;
  bool event(QEvent *event) override;
  // Ctrl+PgDn and Ctrl+PgUp that no control wanted change the page.
  void keyPressEvent(QKeyEvent *event) override;
  // The undo keys and the undo entries of the fields' menus act on the
  // document, whatever control has the focus.
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  // "Zpět" and "Znovu" with their keys.
  void BuildUndoActions();
  void BuildShortcuts();
  void RefreshLater();
  void SyncPages();
  void PageActivated(int index);
  // The window's place and size from the configuration, and back into it.
  void RestorePlacement();
  void RememberPlacement();
  // The next (step 1) or previous (-1) page that is shown, round the end.
  void StepPage(int step);
  // "Zpět" or "Znovu" when the key is one of theirs, else none.
  QAction *UndoKeyAction(const QKeyEvent *event) const;
  // The standard menu of a field, its undo entries made the document's.
  void ShowFieldMenu(QLineEdit *edit, const QPoint &at);

  TMainForm &FForm;
  QTabWidget *Pages = nullptr;
  TFilePage *FilePage = nullptr;
  THeaderPage *HeaderPage = nullptr;
  TTablePage *TablePage = nullptr;
  TChartPage *ChartPage = nullptr;
  TComparisonPage *ComparisonPage = nullptr;
  TClosingPage *ClosingPage = nullptr;
  QAction *FUndoAction = nullptr;
  QAction *FRedoAction = nullptr;
  TPredictionWindow *PredictionW = nullptr;
  TSeasonWindow *SeasonW = nullptr;
  // The window follows the form's change signal for changes made outside
  // its own calls (side windows, dialogs).
  TChangeSignal::TSubscription Following;
  // Open Command and Call: the change signal is answered by their own
  // refresh at the end.
  int CallDepth = 0;
  bool SyncingPages = false;
  bool RefreshQueued = false;
};
