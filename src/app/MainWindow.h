#pragma once

#include "form/MainForm.h"

#include <QKeySequence>
#include <QMainWindow>

#include <cstdint>
#include <functional>
#include <tuple>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QScrollArea;
class QPushButton;
class QTabWidget;
class QToolBar;
class TChartWidget;
class TDateEdit;
class TGridView;
class TPredictionWindow;
class TSeasonWindow;

// The main window: a view of the core's form state. Every user event goes
// to the matching handler of TMainForm; afterwards the widgets are brought
// in line with the core again. The window keeps no rules of its own.
class MainWindow final : public QMainWindow {
  Q_OBJECT

public:
  explicit MainWindow(TMainForm &form, QWidget *parent = nullptr);
  ~MainWindow() override;

  // Shows the core's state: caption, pages, fields, tables and chart.
  void RefreshFromCore();
  void RepaintChart();
  void FocusTarget(TFocusTarget target);

  TMainForm &Form() const { return FForm; }
  QTabWidget *pages() const { return Pages; }
  TGridView *GridView() const { return GridW; }
  TGridView *CompsView() const { return CompsW; }
  TChartWidget *Chart() const { return Graph; }
  QToolBar *GridToolBar() const { return GridTools; }
  QToolBar *ChartToolBar() const { return ChartTools; }
  // The proposal of the minimum assistant beside the chart.
  QGroupBox *SuggestionPanel() const { return SuggestionW; }
  // "Předpověď minim": opens (the first time, creates) its window.
  void ShowPrediction();
  // "Přehled minim": opens (the first time, creates) its window.
  void ShowSeason();
  TSeasonWindow *SeasonWindow() const { return SeasonW; }
  TPredictionWindow *PredictionWindow() const { return PredictionW; }
  QListWidget *RecentList() const { return RecentW; }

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

private:
  struct TEditBinding {
    TEdit *Core;
    QLineEdit *Widget;
  };
  struct TComboBinding {
    TComboBox *Core;
    QComboBox *Widget;
  };
  struct TVisibleBinding {
    const bool *Visible;
    QWidget *Widget;
  };
  // One method of the minimum proposal: its moment, or why there is none.
  struct TProposalView {
    QFrame *Frame = nullptr;
    QLabel *Time = nullptr;
    QLabel *JD = nullptr;
    QLabel *Sigma = nullptr;
    QLabel *Error = nullptr;
    QPushButton *Use = nullptr;
    QWidget *Values = nullptr;
  };

  // A core call from a button, a tool button or a shortcut: open cell edits
  // are committed first, errors are shown, the view is refreshed after.
  void Command(const std::function<void()> &command);
  // "Zpět" and "Znovu" with their keys.
  void BuildUndoActions();
  // The list of recent projects on the file page, from the configuration.
  void SyncRecent();
  // A tool of a page's tool bar with its key and the key in its hint.
  void PageTool(QWidget *page, QToolBar *bar, QAction *action, const QString &hint, const QKeySequence &keys);
  // A core call from typing or the mouse: errors are shown, the view is
  // refreshed after.
  void Call(const std::function<void()> &call);
  // For calls made from inside the table views' own event handling, where
  // the views must not be reshaped before they have finished.
  void CallThenRefreshLater(const std::function<void()> &call);
  void RefreshLater();

  QWidget *BuildFilePage();
  QWidget *BuildHeadPage();
  QWidget *BuildGridPage();
  QWidget *BuildChartPage();
  QGroupBox *BuildSuggestionPanel(QWidget *parent);
  TProposalView BuildProposal(QWidget *parent, TMinimumMethod method, const char *name,
                              const QString &caption);
  void SyncSuggestion();
  static std::uint32_t ProposalColor(TMinimumMethod method);
  void SyncProposal(const TProposalView &view, TMinimumMethod method);
  QWidget *BuildCompsPage();
  QWidget *BuildFootPage();
  void BuildShortcuts();
  void BindTable(TGridView *view, TTableId table);

  QLineEdit *AddEdit(TEdit &edit, const char *name);
  QComboBox *AddCombo(TComboBox &combo, const char *name);
  QLabel *AddLabel(const QString &caption, QWidget *buddy, const char *name);
  QPushButton *AddButton(const QString &caption, const QString &hint, const char *name,
                         const std::function<void()> &command);
  void ShowVisible(const bool &visible, QWidget *widget);

  void SyncPages();
  void SyncEdit(const TEditBinding &binding);
  void SyncCombo(const TComboBinding &binding);
  void PageActivated(int index);

  TMainForm &FForm;
  QTabWidget *Pages = nullptr;
  TGridView *GridW = nullptr;
  TGridView *CompsW = nullptr;
  TChartWidget *Graph = nullptr;
  QListWidget *RecentW = nullptr;
  QScrollArea *SuggestionScroll = nullptr;
  std::vector<std::string> RecentShown;
  QAction *UndoAction = nullptr;
  QAction *RedoAction = nullptr;
  QToolBar *GridTools = nullptr;
  QToolBar *ChartTools = nullptr;
  QAction *ToolButton8 = nullptr;
  QAction *ToolButton12 = nullptr;
  QAction *ToolButton11 = nullptr;
  QLineEdit *HvezdaW = nullptr;
  TDateEdit *DatumW = nullptr;
  QGroupBox *KatalogW = nullptr;
  QGroupBox *SuggestionW = nullptr;
  TPredictionWindow *PredictionW = nullptr;
  TSeasonWindow *SeasonW = nullptr;
  QLabel *SuggestionPoints = nullptr;
  TProposalView MirrorW;
  TProposalView KweeVanWoerdenW;
  TProposalView ModelFitW;
  QCheckBox *SuggestionTrend = nullptr;
  QLabel *SuggestionReason = nullptr;
  QLabel *SuggestionEclipses = nullptr;
  QLabel *SuggestionTrendNote = nullptr;
  std::uint64_t SuggestionRevision = ~std::uint64_t{0};
  // What the chart last showed: a different protocol, table, minimum or
  // night repaints it, whatever command changed them.
  std::tuple<const void *, std::uint64_t, double, double, std::uint64_t> ChartShown{};

  std::vector<TEditBinding> Edits;
  std::vector<TComboBinding> Combos;
  std::vector<TVisibleBinding> Visibles;
  bool SyncingPages = false;
  bool RefreshQueued = false;
};
