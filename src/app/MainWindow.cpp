#include "MainWindow.h"

#include "ChartPage.h"
#include "ChartWidget.h"
#include "ClosingPage.h"
#include "ComparisonPage.h"
#include "ErrorHandler.h"
#include "FilePage.h"
#include "GridView.h"
#include "HeaderPage.h"
#include "Icons.h"
#include "PredictionWindow.h"
#include "QtConvert.h"
#include "Resources.h"
#include "SeasonWindow.h"
#include "TablePage.h"
#include "io/Konfig.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QUrl>
#include <QWhatsThis>

namespace {

// The pages in the order of TPage.
constexpr int PageCount = 6;

} // namespace

MainWindow::MainWindow(TMainForm &form, QWidget *parent) : QMainWindow(parent), FForm(form) {
  InitKalvornaResources();
  setObjectName(QStringLiteral("MainForm"));
  setWindowIcon(ApplicationIcon());
  setWindowFlag(Qt::WindowContextHelpButtonHint, true);
  setAcceptDrops(true);

  BuildUndoActions();
  Pages = new QTabWidget(this);
  Pages->setObjectName(QStringLiteral("Pages"));
  Pages->setDocumentMode(false);
  struct TPageInfo {
    QWidget *Page;
    const char *Name;
    QString Caption;
    QString Hint;
  };
  // Built in tab order, so that the focus chain runs through the pages in
  // the order they are shown.
  const TPageInfo pages[PageCount] = {
      {FilePage = new TFilePage(*this, FForm), "FileSheet", QStringLiteral("Soubor"), QString()},
      {HeaderPage = new THeaderPage(*this, FForm), "HeadSheet", QStringLiteral("Hlavička"), QString()},
      {TablePage = new TTablePage(*this, FForm), "GridSheet", QStringLiteral("Tabulka"),
       QStringLiteral("Tabulka odhadů / měření")},
      {ChartPage = new TChartPage(*this, FForm), "ImgSheet", QStringLiteral("Určení minima"),
       QStringLiteral("Graf pro určení minima")},
      {ComparisonPage = new TComparisonPage(*this, FForm), "CompSheet", QStringLiteral("Srovnávací hvězdy"),
       QStringLiteral("Tabulka srovnávacích hvězd")},
      {ClosingPage = new TClosingPage(*this, FForm), "FootSheet", QStringLiteral("Závěr"), QString()},
  };
  for (const TPageInfo &page : pages) {
    page.Page->setObjectName(QLatin1String(page.Name));
    const int index = Pages->addTab(page.Page, page.Caption);
    Pages->setTabToolTip(index, page.Hint);
  }
  connect(Pages, &QTabWidget::currentChanged, this, &MainWindow::PageActivated);
  setCentralWidget(Pages);
  BuildShortcuts();
  // The fields' own undo is replaced by the document's; their key events
  // and menus are seen here first.
  qApp->installEventFilter(this);

  resize(700, 500);
  if (QScreen *screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
  // Until the table is shown and measured, the core lays out its columns
  // for the width the table will have in a window of this size.
  FForm.Grid.Width = FForm.Comps.Width = width() - 20;

  // Changes made outside the window's own calls (the side windows, the
  // dialogs the core opens) are shown as they happen.
  Following = FForm.Changed.Subscribe([this] {
    if (CallDepth == 0)
      RefreshFromCore();
  });
  RefreshFromCore();
}

MainWindow::~MainWindow() {
  // The pages go after the window's own members: nothing they do while
  // they are destroyed may call into the window.
  qApp->removeEventFilter(this);
  disconnect(Pages, nullptr, this, nullptr);
}

void MainWindow::Start(const std::vector<std::string> &arguments) {
  Call([this, &arguments] { FForm.FormCreate(arguments); });
  RestorePlacement();
}

void MainWindow::RestorePlacement() {
  if (!FForm.Config.WindowPlacement)
    return;
  const TKonfig::TWindowPlacement &placement = *FForm.Config.WindowPlacement;
  const QRect remembered(placement.Left, placement.Top, placement.Width, placement.Height);
  // A place on a screen that is no longer there (or has become smaller)
  // keeps the size but opens where a new window would.
  QScreen *screen = QGuiApplication::screenAt(remembered.center());
  if (screen && screen->availableGeometry().intersects(remembered)) {
    setGeometry(remembered);
  } else {
    if (!screen)
      screen = QGuiApplication::primaryScreen();
    const QRect available =
        screen ? screen->availableGeometry() : QRect(remembered.topLeft(), remembered.size());
    QRect moved(QPoint(), remembered.size().boundedTo(available.size()));
    moved.moveCenter(available.center());
    setGeometry(moved);
  }
  if (placement.Maximized)
    setWindowState(windowState() | Qt::WindowMaximized);
}

void MainWindow::RememberPlacement() {
  // The normal place, so that a maximised window comes back maximised over
  // the place it had before.
  const QRect normal = isMaximized() || isFullScreen() ? normalGeometry() : geometry();
  if (normal.width() <= 0 || normal.height() <= 0)
    return;
  FForm.Config.WindowPlacement =
      TKonfig::TWindowPlacement{normal.x(), normal.y(), normal.width(), normal.height(), isMaximized()};
}

// --- calls into the core --------------------------------------------------

namespace {

// Marks a call of the window as open for as long as it runs.
class TCallScope {
public:
  explicit TCallScope(int &depth) : Depth(depth) { ++Depth; }
  ~TCallScope() { --Depth; }
  TCallScope(const TCallScope &) = delete;
  TCallScope &operator=(const TCallScope &) = delete;

private:
  int &Depth;
};

} // namespace

void MainWindow::Command(const std::function<void()> &command) {
  TablePage->View()->FinishEditing();
  ComparisonPage->View()->FinishEditing();
  {
    const TCallScope scope(CallDepth);
    RunGuarded(this, command);
  }
  RefreshFromCore();
}

void MainWindow::Call(const std::function<void()> &call) {
  {
    const TCallScope scope(CallDepth);
    RunGuarded(this, call);
  }
  RefreshFromCore();
}

void MainWindow::CallThenRefreshLater(const std::function<void()> &call) {
  {
    const TCallScope scope(CallDepth);
    RunGuarded(this, call);
  }
  RefreshLater();
}

void MainWindow::RefreshLater() {
  if (RefreshQueued)
    return;
  RefreshQueued = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        RefreshQueued = false;
        RefreshFromCore();
      },
      Qt::QueuedConnection);
}

TGridView *MainWindow::GridView() const {
  return TablePage->View();
}

TGridView *MainWindow::CompsView() const {
  return ComparisonPage->View();
}

TChartWidget *MainWindow::Chart() const {
  return ChartPage->Chart();
}

QToolBar *MainWindow::GridToolBar() const {
  return TablePage->ToolBar();
}

QToolBar *MainWindow::ChartToolBar() const {
  return ChartPage->ToolBar();
}

QGroupBox *MainWindow::SuggestionPanel() const {
  return ChartPage->SuggestionPanel();
}

QListWidget *MainWindow::RecentList() const {
  return FilePage->RecentList();
}

// --- the frame ----------------------------------------------------------------

void MainWindow::BuildUndoActions() {
  TMainForm &f = FForm;
  // Window actions, so that their keys work on every page; the table and
  // the chart page show them as tool buttons too.
  FUndoAction = new QAction(KalvornaIcon(TIcon::Undo), QStringLiteral("Zpět"), this);
  FUndoAction->setObjectName(QStringLiteral("UndoBtn"));
  FUndoAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z)});
  FUndoAction->setToolTip(QStringLiteral("Zpět: vrátit poslední změnu protokolu (Ctrl+Z)"));
  connect(FUndoAction, &QAction::triggered, this, [this, &f] { Command([&f] { f.UndoClick(); }); });
  FRedoAction = new QAction(KalvornaIcon(TIcon::Redo), QStringLiteral("Znovu"), this);
  FRedoAction->setObjectName(QStringLiteral("RedoBtn"));
  FRedoAction->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  FRedoAction->setToolTip(QStringLiteral("Znovu: provést vrácenou změnu znovu (Ctrl+Y)"));
  connect(FRedoAction, &QAction::triggered, this, [this, &f] { Command([&f] { f.RedoClick(); }); });
  addAction(FUndoAction);
  addAction(FRedoAction);
  FUndoAction->setEnabled(false);
  FRedoAction->setEnabled(false);
}

void MainWindow::BuildShortcuts() {
  TMainForm &f = FForm;
  const struct {
    QKeySequence Keys;
    std::function<void()> Action;
  } shortcuts[] = {
      {QKeySequence(Qt::CTRL | Qt::Key_N), [&f] { f.NewBtnClick(); }},
      {QKeySequence(Qt::CTRL | Qt::Key_O), [&f] { f.OpenBtnClick(); }},
      {QKeySequence(Qt::CTRL | Qt::Key_S), [&f] { f.SaveBtnClick(); }},
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), [&f] { f.SaveAsBtnClick(); }},
      {QKeySequence(Qt::CTRL | Qt::Key_P), [&f] { f.PrintBtnClick(); }},
      {QKeySequence(Qt::Key_F1), [&f] { f.ContextHelp(); }},
      {QKeySequence(Qt::CTRL | Qt::Key_E), [this] { ShowPrediction(); }},
      // The minimum assistant from anywhere: the chart page with the proposal.
      {QKeySequence(Qt::CTRL | Qt::Key_M),
       [&f] {
         f.PagesChange(TPage::ImgSheet);
         f.SuggestMinimum();
       }},
  };
  for (const auto &s : shortcuts) {
    auto *shortcut = new QShortcut(s.Keys, this);
    const std::function<void()> action = s.Action;
    connect(shortcut, &QShortcut::activated, this, [this, action] { Command(action); });
  }
}

void MainWindow::SyncPages() {
  const TVisibility *visible[PageCount] = {&FForm.FileSheet, &FForm.HeadSheet, &FForm.GridSheet,
                                           &FForm.ImgSheet,  &FForm.CompSheet, &FForm.FootSheet};
  SyncingPages = true;
  {
    const QSignalBlocker blocker(Pages);
    for (int i = 0; i < PageCount; ++i)
      if (Pages->isTabVisible(i) != visible[i]->Visible) {
        Pages->setTabVisible(i, visible[i]->Visible);
        // Ctrl+Tab passes over disabled pages only.
        Pages->setTabEnabled(i, visible[i]->Visible);
      }
    const int active = static_cast<int>(FForm.ActivePage);
    if (active >= 0 && active < PageCount && Pages->currentIndex() != active && Pages->isTabVisible(active))
      Pages->setCurrentIndex(active);
  }
  SyncingPages = false;
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event) {
  for (const QUrl &url : event->mimeData()->urls())
    if (url.isLocalFile()) {
      event->acceptProposedAction();
      return;
    }
}

void MainWindow::dropEvent(QDropEvent *event) {
  QString path;
  for (const QUrl &url : event->mimeData()->urls())
    if (url.isLocalFile()) {
      path = url.toLocalFile();
      break;
    }
  if (path.isEmpty())
    return;
  event->acceptProposedAction();
  const QPoint at = TablePage->View()->mapFrom(this, event->position().toPoint());
  const bool onTable = TablePage->View()->isVisible() && TablePage->View()->rect().contains(at);
  const std::string file = path.toStdString();
  // After the drop is over: the save question must not run inside it.
  QMetaObject::invokeMethod(
      this, [this, file, onTable] { Command([this, file, onTable] { FForm.DropFile(file, onTable); }); },
      Qt::QueuedConnection);
}

void MainWindow::RefreshFromCore() {
  // "[*]" is where Qt shows the mark of unsaved changes.
  const QString caption = ToQ(FForm.Caption) + QStringLiteral("[*]");
  if (windowTitle() != caption)
    setWindowTitle(caption);
  setWindowModified(FForm.Modified());
  FUndoAction->setEnabled(FForm.CanUndo());
  FRedoAction->setEnabled(FForm.CanRedo());
  SyncPages();
  for (TFormPage *page : std::initializer_list<TFormPage *>{FilePage, HeaderPage, TablePage, ChartPage,
                                                            ComparisonPage, ClosingPage})
    page->Sync();
}

void MainWindow::ShowSeason() {
  if (!SeasonW)
    SeasonW = new TSeasonWindow(FForm, this);
  SeasonW->show();
  SeasonW->raise();
  SeasonW->activateWindow();
}

void MainWindow::ShowPrediction() {
  if (!PredictionW)
    PredictionW = new TPredictionWindow(FForm, this);
  else
    PredictionW->Reopen();
  PredictionW->show();
  PredictionW->raise();
  PredictionW->activateWindow();
}

void MainWindow::RepaintChart() {
  ChartPage->Chart()->update();
}

void MainWindow::FocusTarget(TFocusTarget target) {
  // The page of the control may have just become the active one.
  SyncPages();
  QWidget *widget = nullptr;
  switch (target) {
  case TFocusTarget::Hvezda:
    widget = HeaderPage->StarField();
    break;
  case TFocusTarget::Grid:
    widget = TablePage->View();
    break;
  case TFocusTarget::Comps:
    widget = ComparisonPage->View();
    break;
  }
  if (widget)
    widget->setFocus(Qt::OtherFocusReason);
}

// --- events of the window ---------------------------------------------------

void MainWindow::PageActivated(int index) {
  if (SyncingPages || index < 0 || index >= PageCount)
    return;
  const TPage page = static_cast<TPage>(index);
  FForm.ActivePage = page;
  Call([this, page] { FForm.PagesChange(page); });
  // The chart takes the focus, so that the keys of its tools work at once.
  if (page == TPage::ImgSheet)
    ChartPage->Chart()->setFocus();
  if (page == TPage::FootSheet)
    Call([this] { FForm.FootSheetEnter(); });
}

void MainWindow::closeEvent(QCloseEvent *event) {
  TablePage->View()->FinishEditing();
  ComparisonPage->View()->FinishEditing();
  bool mayClose = false;
  // A failed save question keeps the window open; the message says why.
  if (!RunGuarded(this, [this, &mayClose] { mayClose = FForm.FormCloseQuery(); }) || !mayClose) {
    RefreshFromCore();
    event->ignore();
    return;
  }
  // The window closes even when the configuration cannot be written; the
  // error has been shown.
  RememberPlacement();
  RunGuarded(this, [this] { FForm.FormClose(); });
  event->accept();
}

bool MainWindow::event(QEvent *event) {
  // The title bar's help button, where the window system offers one.
  if (event->type() == QEvent::EnterWhatsThisMode) {
    QWhatsThis::leaveWhatsThisMode();
    Command([this] { FForm.ContextHelp(); });
    return true;
  }
  return QMainWindow::event(event);
}

void MainWindow::keyPressEvent(QKeyEvent *event) {
  if (IsPageKey(event) && (event->key() == Qt::Key_PageDown || event->key() == Qt::Key_PageUp)) {
    StepPage(event->key() == Qt::Key_PageDown ? 1 : -1);
    event->accept();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

void MainWindow::StepPage(int step) {
  const int count = Pages->count();
  int index = Pages->currentIndex();
  for (int pass = 0; pass < count; ++pass) {
    index = (index + step + count) % count;
    if (Pages->isTabVisible(index) && Pages->isTabEnabled(index)) {
      Pages->setCurrentIndex(index);
      return;
    }
  }
}

QAction *MainWindow::UndoKeyAction(const QKeyEvent *event) const {
  const QKeySequence keys(event->keyCombination());
  for (QAction *action : {FUndoAction, FRedoAction})
    if (action->shortcuts().contains(keys))
      return action;
  return nullptr;
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::ContextMenu)
    return QMainWindow::eventFilter(watched, event);
  auto *widget = qobject_cast<QWidget *>(watched);
  if (!widget || widget->window() != this)
    return QMainWindow::eventFilter(watched, event);
  if (type == QEvent::ContextMenu) {
    if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
      ShowFieldMenu(edit, static_cast<QContextMenuEvent *>(event)->globalPos());
      return true;
    }
    return QMainWindow::eventFilter(watched, event);
  }
  QAction *action = UndoKeyAction(static_cast<QKeyEvent *>(event));
  if (!action)
    return QMainWindow::eventFilter(watched, event);
  // A field would claim the key for an undo history of its own: refused,
  // so that the window's "Zpět" and "Znovu" get it.
  event->ignore();
  // The key comes as a key press only when the action is disabled: an
  // open cell edit may still make a step to undo once it is committed.
  if (type == QEvent::KeyPress && action == FUndoAction)
    Command([this] { FForm.UndoClick(); });
  return true;
}

void MainWindow::ShowFieldMenu(QLineEdit *edit, const QPoint &at) {
  QMenu *menu = edit->createStandardContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // The entries are known by their captions (Qt's own, translated as Qt
  // translates them); an entry named as the theme names it counts too.
  const QString undoCaption = QLineEdit::tr("&Undo");
  const QString redoCaption = QLineEdit::tr("&Redo");
  for (QAction *entry : menu->actions()) {
    const QString name = entry->objectName();
    QAction *target =
        name == QLatin1String("edit-undo") || entry->text().startsWith(undoCaption)   ? FUndoAction
        : name == QLatin1String("edit-redo") || entry->text().startsWith(redoCaption) ? FRedoAction
                                                                                      : nullptr;
    if (!target)
      continue;
    disconnect(entry, &QAction::triggered, nullptr, nullptr);
    entry->setEnabled(target->isEnabled());
    connect(entry, &QAction::triggered, target, &QAction::trigger);
  }
  menu->popup(at);
}
