#include "MainWindow.h"

#include "ChartWidget.h"
#include "DateEdit.h"
#include "ErrorHandler.h"
#include "GridView.h"
#include "Icons.h"
#include "PredictionWindow.h"
#include "QtConvert.h"
#include "Resources.h"
#include "SeasonWindow.h"
#include "StringGridModel.h"
#include "io/Konfig.h"
#include "platform/ChartCanvas.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <QWhatsThis>

namespace {

// The pages in the order of TPage.
constexpr int PageCount = 6;

// A field the program fills shows the window's colour instead of the
// colour of a field one can type into.
void ShowReadOnly(QLineEdit *edit, bool readOnly) {
  edit->setReadOnly(readOnly);
  QPalette palette = edit->palette();
  palette.setBrush(QPalette::Base, readOnly ? edit->palette().window() : QApplication::palette(edit).base());
  edit->setPalette(palette);
}

// The background of a field or cell whose text cannot be used.
const QColor ProblemColor(0xff, 0xdd, 0xdd);

// A field whose text cannot be used is tinted and tells why in its tooltip;
// its own hint comes back once the text is right again.
void ShowProblem(QLineEdit *edit, const QString &problem) {
  const QString shown = edit->property("kalvornaProblem").toString();
  if (shown == problem)
    return;
  if (shown.isEmpty())
    edit->setProperty("kalvornaHint", edit->toolTip());
  edit->setProperty("kalvornaProblem", problem);
  edit->setToolTip(problem.isEmpty() ? edit->property("kalvornaHint").toString() : problem);
  QPalette palette = edit->palette();
  palette.setColor(QPalette::Base, !problem.isEmpty()   ? ProblemColor
                                   : edit->isReadOnly() ? edit->palette().color(QPalette::Window)
                                                        : QApplication::palette(edit).color(QPalette::Base));
  edit->setPalette(palette);
}

QLabel *Heading(const QString &text, QWidget *parent) {
  auto *label = new QLabel(text, parent);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  return label;
}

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
      {BuildFilePage(), "FileSheet", QStringLiteral("Soubor"), QString()},
      {BuildHeadPage(), "HeadSheet", QStringLiteral("Hlavička"), QString()},
      {BuildGridPage(), "GridSheet", QStringLiteral("Tabulka"), QStringLiteral("Tabulka odhadů / měření")},
      {BuildChartPage(), "ImgSheet", QStringLiteral("Určení minima"),
       QStringLiteral("Graf pro určení minima")},
      {BuildCompsPage(), "CompSheet", QStringLiteral("Srovnávací hvězdy"),
       QStringLiteral("Tabulka srovnávacích hvězd")},
      {BuildFootPage(), "FootSheet", QStringLiteral("Závěr"), QString()},
  };
  for (const TPageInfo &page : pages) {
    page.Page->setObjectName(QLatin1String(page.Name));
    const int index = Pages->addTab(page.Page, page.Caption);
    Pages->setTabToolTip(index, page.Hint);
  }
  connect(Pages, &QTabWidget::currentChanged, this, &MainWindow::PageActivated);
  setCentralWidget(Pages);
  BuildShortcuts();

  resize(700, 500);
  if (QScreen *screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
  // Until the table is shown and measured, the core lays out its columns
  // for the width the table will have in a window of this size.
  FForm.Grid.Width = FForm.Comps.Width = width() - 20;

  RefreshFromCore();
}

MainWindow::~MainWindow() {
  // The fields are destroyed after the window's own members; a field that
  // loses the focus then must not call into a window half gone.
  for (const TEditBinding &binding : Edits)
    QObject::disconnect(binding.Widget, &QLineEdit::editingFinished, this, nullptr);
}

// --- calls into the core --------------------------------------------------

void MainWindow::Command(const std::function<void()> &command) {
  GridW->FinishEditing();
  CompsW->FinishEditing();
  RunGuarded(this, command);
  RefreshFromCore();
}

void MainWindow::Call(const std::function<void()> &call) {
  RunGuarded(this, call);
  RefreshFromCore();
}

void MainWindow::CallThenRefreshLater(const std::function<void()> &call) {
  RunGuarded(this, call);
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

// --- building the pages -----------------------------------------------------

QLineEdit *MainWindow::AddEdit(TEdit &edit, const char *name) {
  auto *widget = new QLineEdit(this);
  widget->setObjectName(QLatin1String(name));
  if (edit.MaxLength > 0)
    widget->setMaxLength(edit.MaxLength);
  ShowReadOnly(widget, edit.ReadOnly);
  TEdit *core = &edit;
  connect(widget, &QLineEdit::textEdited, this,
          [this, core](const QString &text) { Call([core, text] { core->SetText(FromQ(text)); }); });
  Edits.push_back({core, widget});
  Visibles.push_back({&edit.Visible, widget});
  return widget;
}

QComboBox *MainWindow::AddCombo(TComboBox &combo, const char *name) {
  auto *widget = new QComboBox(this);
  widget->setObjectName(QLatin1String(name));
  widget->setEditable(true);
  // The history belongs to the core: Enter must not add to it, and a typed
  // text is matched to an entry only when it is exactly that entry.
  widget->setInsertPolicy(QComboBox::NoInsert);
  auto *completer = new QCompleter(widget->model(), widget);
  completer->setCaseSensitivity(Qt::CaseSensitive);
  completer->setCompletionMode(QCompleter::PopupCompletion);
  widget->setCompleter(completer);
  widget->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  widget->setMinimumContentsLength(12);
  TComboBox *core = &combo;
  connect(widget->lineEdit(), &QLineEdit::textEdited, this,
          [this, core](const QString &text) { Call([core, text] { core->SetText(FromQ(text)); }); });
  connect(widget, &QComboBox::activated, this, [this, core](int index) {
    if (index < 0 || index >= static_cast<int>(core->Items().size()))
      return;
    if (core->ItemIndex() == index && core->Text() == core->Items()[static_cast<size_t>(index)])
      return;
    // Choosing an entry of the history: the entry becomes the text, then the
    // field's change handler runs as it does for typing.
    Call([core, index] {
      core->SetItemIndex(index);
      if (core->OnChange)
        core->OnChange();
    });
  });
  Combos.push_back({core, widget});
  Visibles.push_back({&combo.Visible, widget});
  return widget;
}

QLabel *MainWindow::AddLabel(const QString &caption, QWidget *buddy, const char *name) {
  auto *label = new QLabel(caption, this);
  label->setObjectName(QLatin1String(name));
  label->setBuddy(buddy);
  return label;
}

QPushButton *MainWindow::AddButton(const QString &caption, const QString &hint, const char *name,
                                   const std::function<void()> &command) {
  auto *button = new QPushButton(caption, this);
  button->setObjectName(QLatin1String(name));
  button->setToolTip(hint);
  connect(button, &QPushButton::clicked, this, [this, command] { Command(command); });
  return button;
}

void MainWindow::ShowVisible(const bool &visible, QWidget *widget) {
  Visibles.push_back({&visible, widget});
}

QWidget *MainWindow::BuildFilePage() {
  auto *page = new QWidget(this);
  TMainForm &f = FForm;
  struct TButtonInfo {
    const char *Name;
    QString Caption;
    QString Hint;
    TIcon Icon;
    std::function<void()> Action;
  };
  const TButtonInfo open{"OpenBtn", QStringLiteral("Otevřít..."),
                         QStringLiteral("Načíst protokol ze souboru"), TIcon::Open,
                         [&f] { f.OpenBtnClick(); }};
  const TButtonInfo create{"NewBtn", QStringLiteral("Nový..."), QStringLiteral("Vytvořit nový protokol"),
                           TIcon::New, [&f] { f.NewBtnClick(); }};
  const TButtonInfo save{"SaveBtn", QStringLiteral("Uložit"), QStringLiteral("Uložit protokol do souboru"),
                         TIcon::Save, [&f] { f.SaveBtnClick(); }};
  const TButtonInfo saveAs{"SaveAsBtn", QStringLiteral("Uložit jako..."),
                           QStringLiteral("Uložit protokolu do souboru pod jiným jménem"), TIcon::SaveAs,
                           [&f] { f.SaveAsBtnClick(); }};
  const TButtonInfo print{"PrintBtn", QStringLiteral("Vytisknout"),
                          QStringLiteral("Otevřít náhled a nabídnout tisk protokolu"), TIcon::Print,
                          [&f] { f.PrintBtnClick(); }};
  const TButtonInfo about{"AboutBtn", QStringLiteral("O programu..."), QStringLiteral("Informace o programu"),
                          TIcon::About, [&f] { f.AboutBtnClick(); }};
  const TButtonInfo help{"HelpBtn", QStringLiteral("Nápověda"), QStringLiteral("Elektronická nápověda"),
                         TIcon::Help, [&f] { f.HelpBtnClick(); }};
  const TButtonInfo prediction{
      "PredictionBtn", QStringLiteral("Předpověď minim"),
      QStringLiteral("Minima hvězd z katalogu na noc pro zvolené stanoviště (Ctrl+E)"), TIcon::Prediction,
      [this] { ShowPrediction(); }};
  const TButtonInfo season{
      "SeasonBtn", QStringLiteral("Přehled minim"),
      QStringLiteral("Minima ze všech protokolů ve složkách, O−C diagram a nové elementy"), TIcon::Calendar,
      [this] { ShowSeason(); }};

  auto *grid = new QGridLayout;
  grid->setHorizontalSpacing(24);
  grid->setVerticalSpacing(14);
  const auto place = [&](const TButtonInfo &info, int row, int column) {
    QPushButton *button = AddButton(info.Caption, info.Hint, info.Name, info.Action);
    button->setParent(page);
    button->setFixedSize(200, 41);
    button->setIcon(KalvornaIcon(info.Icon));
    button->setIconSize(QSize(24, 24));
    grid->addWidget(button, row, column);
  };
  // Left column: Open, Save, Print, Help; right column: New, Save As, About,
  // Prediction. Created row by row, which is also the order of the Tab key.
  place(open, 0, 0);
  place(create, 0, 1);
  place(save, 1, 0);
  place(saveAs, 1, 1);
  place(print, 2, 0);
  place(about, 2, 1);
  place(help, 3, 0);
  place(prediction, 3, 1);
  place(season, 4, 1);

  // Closing is asked of the core by the close event itself.
  auto *konec = new QPushButton(QStringLiteral("&Konec"), page);
  konec->setObjectName(QStringLiteral("KonecBtn"));
  konec->setToolTip(QStringLiteral("Konec programu"));
  konec->setFixedSize(200, 41);
  konec->setIcon(KalvornaIcon(TIcon::Exit));
  konec->setIconSize(QSize(24, 24));
  connect(konec, &QPushButton::clicked, this, &QWidget::close);
  grid->addWidget(konec, 5, 0, 1, 2, Qt::AlignHCenter);

  // The projects opened or saved last; Enter or a double click opens one.
  RecentW = new QListWidget(page);
  RecentW->setObjectName(QStringLiteral("RecentList"));
  RecentW->setToolTip(
      QStringLiteral("Naposledy otevřené protokoly; otevřete je dvojklikem nebo klávesou Enter"));
  RecentW->setMaximumHeight(110);
  auto *recentLabel = new QLabel(QStringLiteral("&Naposledy otevřené:"), page);
  recentLabel->setObjectName(QStringLiteral("LabelRecent"));
  recentLabel->setBuddy(RecentW);
  connect(RecentW, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
    const std::string path = item->data(Qt::UserRole).toString().toStdString();
    Command([this, path] { FForm.OpenRecentClick(path); });
  });

  auto *outer = new QVBoxLayout(page);
  outer->addStretch(1);
  auto *row = new QHBoxLayout;
  row->addStretch(1);
  row->addLayout(grid);
  row->addStretch(1);
  outer->addLayout(row);
  outer->addSpacing(12);
  auto *recent = new QVBoxLayout;
  recent->setSpacing(2);
  recent->addWidget(recentLabel);
  recent->addWidget(RecentW);
  auto *recentRow = new QHBoxLayout;
  recentRow->addStretch(1);
  recentRow->addLayout(recent, 3);
  recentRow->addStretch(1);
  outer->addLayout(recentRow);
  outer->addStretch(2);
  return page;
}

QWidget *MainWindow::BuildHeadPage() {
  auto *page = new QWidget(this);
  TMainForm &f = FForm;

  auto *form = new QGridLayout;
  form->setHorizontalSpacing(10);
  form->setVerticalSpacing(6);
  form->setColumnStretch(1, 1);
  int row = 0;
  const auto addRow = [&](QLabel *label, QWidget *field, const QString &hint) {
    label->setParent(page);
    field->setParent(page);
    field->setToolTip(hint);
    form->addWidget(label, row, 0);
    form->addWidget(field, row, 1);
    ++row;
  };

  HvezdaW = AddEdit(f.Hvezda, "Hvezda");
  addRow(AddLabel(QStringLiteral("Proměnná &hvězda"), HvezdaW, "LabelHvezda"), HvezdaW, QString());
  QComboBox *combo = AddCombo(f.Pozorovatel, "Pozorovatel");
  addRow(AddLabel(QStringLiteral("&Pozorovatel(é)"), combo, "LabelPozorovatel"), combo,
         QStringLiteral("Vložte jméno pozorovatele, případně jména všech pozorovatelů, například Jan Novák"));
  combo = AddCombo(f.Bydliste, "Bydliste");
  addRow(AddLabel(QStringLiteral("&Bydliště"), combo, "LabelBydliste"), combo,
         QStringLiteral("Vložte obec Vašeho bydliště"));
  combo = AddCombo(f.Stanoviste, "Stanoviste");
  addRow(AddLabel(QStringLiteral("&Stanoviště"), combo, "LabelStanoviste"), combo,
         QStringLiteral("Vložte název (obec) pozorovacího stanoviště"));
  combo = AddCombo(f.Pristroj, "Pristroj");
  addRow(AddLabel(QStringLiteral("Přístro&j"), combo, "LabelPristroj"), combo,
         QStringLiteral("Vložte označení a parametry použitého přístroje, například SB 25x100"));
  combo = AddCombo(f.Zvetseni, "Zvetseni");
  QLabel *label = AddLabel(QStringLiteral("&Zv."), combo, "LabelZvetseni");
  addRow(label, combo, QStringLiteral("Vložte použité zvětšení, například 25x"));
  ShowVisible(f.LabelZvetseni.Visible, label);
  combo = AddCombo(f.Kamera, "Kamera");
  label = AddLabel(QStringLiteral("&CCD"), combo, "LabelKamera");
  addRow(label, combo, QStringLiteral("Vložte označení použité CCD kamery"));
  ShowVisible(f.LabelKamera.Visible, label);
  combo = AddCombo(f.Filtr, "Filtr");
  label = AddLabel(QStringLiteral("&Filtr"), combo, "LabelFiltr");
  addRow(label, combo,
         QStringLiteral("Vložte označení použitého filtru, například 'V' nebo text 'bez filtru'"));
  ShowVisible(f.LabelFiltr.Visible, label);

  DatumW = new TDateEdit(page);
  DatumW->setObjectName(QStringLiteral("Datum"));
  DatumW->setDateRange(DateTimeToQDate(f.Datum.MinDate), DateTimeToQDate(f.Datum.MaxDate));
  DatumW->setDate(DateTimeToQDate(f.Datum.Date()));
  DatumW->setMinimumWidth(150);
  DatumW->setMaximumWidth(190);
  connect(DatumW, &TDateEdit::dateChanged, this, [this](QDate date) {
    if (date.isValid())
      Call([this, date] { FForm.Datum.SetDate(QDateToDateTime(date), true); });
  });
  auto *datumBox = new QHBoxLayout;
  datumBox->addWidget(DatumW);
  datumBox->addStretch();
  label = AddLabel(QStringLiteral("&Datum začátku pozorování"), DatumW, "LabelDatum");
  label->setParent(page);
  DatumW->setToolTip(QStringLiteral("Vložte datum začátku pozorování (tj. večer)"));
  form->addWidget(label, row, 0);
  form->addLayout(datumBox, row, 1);
  ++row;

  combo = AddCombo(f.Podminky, "Podminky");
  addRow(AddLabel(QStringLiteral("P&ozorovací podmínky"), combo, "LabelPodminky"), combo,
         QStringLiteral("Stručně uveďte podmínky pozorování"));
  form->setRowStretch(row, 1);

  // The catalogue data of a CCD protocol.
  KatalogW = new QGroupBox(QStringLiteral("Katalogové údaje"), page);
  KatalogW->setObjectName(QStringLiteral("Katalog"));
  ShowVisible(f.Katalog.Visible, KatalogW);
  auto *katalog = new QVBoxLayout(KatalogW);
  katalog->setSpacing(3);
  const auto addKat = [&](TEdit &edit, const char *name, const QString &caption, const char *labelName) {
    QLineEdit *field = AddEdit(edit, name);
    field->setParent(KatalogW);
    if (&edit == &f.RA || &edit == &f.DEC)
      connect(field, &QLineEdit::editingFinished, this,
              [this, core = &edit] { Call([this, core] { FForm.CoordinateAccepted(*core); }); });
    QLabel *fieldLabel = AddLabel(caption, field, labelName);
    fieldLabel->setParent(KatalogW);
    katalog->addWidget(fieldLabel);
    katalog->addWidget(field);
    katalog->addSpacing(4);
  };
  addKat(f.RA, "RA", QStringLiteral("&Rektascenze (hhmmss.s)"), "LabelRA");
  addKat(f.DEC, "DEC", QStringLiteral("D&eklinace (+ddmmss)"), "LabelDEC");
  addKat(f.Min, "Min", QStringLiteral("Základní &minimum"), "LabelMin");
  addKat(f.PER, "PER", QStringLiteral("Pe&rioda (d)"), "LabelPER");
  auto *katButtons = new QHBoxLayout;
  const struct {
    QString Caption;
    const char *Name;
    std::function<void()> Action;
  } katActions[] = {
      {QStringLiteral("&Načíst"), "LoadKat", [&f] { f.LoadKatClick(); }},
      {QStringLiteral("&Uložit"), "SaveKat", [&f] { f.SaveKatClick(); }},
      {QStringLiteral("&Vymazat"), "DelKat", [&f] { f.DelKatClick(); }},
  };
  for (const auto &k : katActions) {
    QPushButton *button = AddButton(k.Caption, QString(), k.Name, k.Action);
    button->setParent(KatalogW);
    katButtons->addWidget(button);
  }
  katalog->addStretch();
  katalog->addLayout(katButtons);
  KatalogW->setFixedWidth(260);

  auto *layout = new QHBoxLayout(page);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->setSpacing(16);
  layout->addLayout(form, 1);
  layout->addWidget(KatalogW, 0, Qt::AlignTop);
  return page;
}

void MainWindow::BuildUndoActions() {
  TMainForm &f = FForm;
  // Window actions, so that their keys work on every page; the table and
  // the chart page show them as tool buttons too.
  UndoAction = new QAction(KalvornaIcon(TIcon::Undo), QStringLiteral("Zpět"), this);
  UndoAction->setObjectName(QStringLiteral("UndoBtn"));
  UndoAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z)});
  UndoAction->setToolTip(QStringLiteral("Zpět: vrátit poslední změnu protokolu (Ctrl+Z)"));
  connect(UndoAction, &QAction::triggered, this, [this, &f] { Command([&f] { f.UndoClick(); }); });
  RedoAction = new QAction(KalvornaIcon(TIcon::Redo), QStringLiteral("Znovu"), this);
  RedoAction->setObjectName(QStringLiteral("RedoBtn"));
  RedoAction->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  RedoAction->setToolTip(QStringLiteral("Znovu: provést vrácenou změnu znovu (Ctrl+Y)"));
  connect(RedoAction, &QAction::triggered, this, [this, &f] { Command([&f] { f.RedoClick(); }); });
  addAction(UndoAction);
  addAction(RedoAction);
  UndoAction->setEnabled(false);
  RedoAction->setEnabled(false);
}

void MainWindow::PageTool(QWidget *page, QToolBar *bar, QAction *action, const QString &hint,
                          const QKeySequence &keys) {
  // The key works while the focus is on the tool's page, so that it takes
  // nothing from the fields of other pages; the hint names it.
  action->setShortcut(keys);
  action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  page->addAction(action);
  action->setToolTip(hint + QStringLiteral(" (") + keys.toString(QKeySequence::NativeText) +
                     QStringLiteral(")"));
  // Tool buttons take no focus by default; these are reached with Tab too.
  bar->widgetForAction(action)->setFocusPolicy(Qt::TabFocus);
}

QWidget *MainWindow::BuildGridPage() {
  auto *page = new QWidget(this);
  TMainForm &f = FForm;
  GridTools = new QToolBar(page);
  GridTools->setObjectName(QStringLiteral("ToolBar"));
  GridTools->setIconSize(QSize(24, 24));
  GridTools->setToolButtonStyle(Qt::ToolButtonIconOnly);
  GridTools->addAction(UndoAction);
  GridTools->addAction(RedoAction);
  GridTools->addSeparator();
  for (QAction *a : {UndoAction, RedoAction})
    GridTools->widgetForAction(a)->setFocusPolicy(Qt::TabFocus);
  const auto add = [&](TIcon icon, const char *name, const QString &text, const QKeySequence &keys,
                       std::function<void()> action) {
    QAction *a = GridTools->addAction(KalvornaIcon(icon), text);
    a->setObjectName(QLatin1String(name));
    PageTool(page, GridTools, a, text, keys);
    connect(a, &QAction::triggered, this, [this, action] { Command(action); });
    return a;
  };
  add(TIcon::AddRow, "ToolButton5", QStringLiteral("Přidat řádek"), QKeySequence(Qt::CTRL | Qt::Key_Insert),
      [&f] { f.ToolButton5Click(); });
  add(TIcon::RemoveRow, "ToolButton6", QStringLiteral("Odebrat řádek"),
      QKeySequence(Qt::CTRL | Qt::Key_Delete), [&f] { f.ToolButton6Click(); });
  add(TIcon::ClearTable, "ToolButton14", QStringLiteral("Vymazat celou tabulku"),
      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete), [&f] { f.ToolButton14Click(); });
  add(TIcon::SortByTime, "ToolButton7", QStringLiteral("Seřadit řádky podle času"),
      QKeySequence(Qt::CTRL | Qt::Key_R), [&f] { f.ToolButton7Click(); });
  add(TIcon::Recalculate, "ToolButton13", QStringLiteral("Přepočítat tabulku"), QKeySequence(Qt::Key_F9),
      [&f] { f.ToolButton13Click(); });
  ToolButton11 = GridTools->addSeparator();
  ToolButton11->setObjectName(QStringLiteral("ToolButton11"));
  ToolButton8 = add(TIcon::Import, "ToolButton8", QStringLiteral("Načíst tabulku ze souboru"),
                    QKeySequence(Qt::CTRL | Qt::Key_I), [&f] { f.ToolButton8Click(); });
  ToolButton12 = add(TIcon::Export, "ToolButton12", QStringLiteral("Exportovat tabulku do souboru"),
                     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E), [&f] { f.ToolButton12Click(); });

  GridW = new TGridView(f.Grid, page);
  GridW->setObjectName(QStringLiteral("Grid"));
  BindTable(GridW, TTableId::Grid);

  auto *layout = new QVBoxLayout(page);
  layout->setContentsMargins(4, 2, 4, 4);
  layout->setSpacing(2);
  layout->addWidget(GridTools);
  layout->addWidget(GridW, 1);
  return page;
}

QWidget *MainWindow::BuildChartPage() {
  auto *page = new QWidget(this);
  TMainForm &f = FForm;
  ChartTools = new QToolBar(page);
  ChartTools->setObjectName(QStringLiteral("ToolBar2"));
  ChartTools->setIconSize(QSize(24, 24));
  ChartTools->setToolButtonStyle(Qt::ToolButtonIconOnly);
  ChartTools->addAction(UndoAction);
  ChartTools->addAction(RedoAction);
  ChartTools->addSeparator();
  for (QAction *a : {UndoAction, RedoAction})
    ChartTools->widgetForAction(a)->setFocusPolicy(Qt::TabFocus);
  QAction *enter =
      ChartTools->addAction(KalvornaIcon(TIcon::EnterMinimum), QStringLiteral("Vložit okamžik minima"));
  enter->setObjectName(QStringLiteral("ToolButton10"));
  PageTool(page, ChartTools, enter, QStringLiteral("Vložit okamžik minima"),
           QKeySequence(Qt::CTRL | Qt::Key_T));
  connect(enter, &QAction::triggered, this, [this, &f] { Command([&f] { f.ToolButton10Click(); }); });
  QAction *suggest =
      ChartTools->addAction(KalvornaIcon(TIcon::SuggestMinimum), QStringLiteral("Navrhnout minimum"));
  suggest->setObjectName(QStringLiteral("SuggestMinimumBtn"));
  suggest->setToolTip(QStringLiteral(
      "Navrhnout okamžik minima zrcadlením křivky, metodou Kwee–van Woerden a proložením modelu"));
  connect(suggest, &QAction::triggered, this, [this, &f] { Command([&f] { f.SuggestMinimum(); }); });
  // Its key (Ctrl+M) is the window's, so that it works from every page.
  ChartTools->widgetForAction(suggest)->setFocusPolicy(Qt::TabFocus);
  ChartTools->addSeparator();
  const struct {
    TIcon Icon;
    const char *Name;
    QString Hint;
    int Step;
    QKeySequence Keys;
  } steps[] = {
      {TIcon::Back10, "ToolButton1", QStringLiteral("O deset minut zpět"), -10,
       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Left)},
      {TIcon::Back1, "ToolButton2", QStringLiteral("O 1 minutu zpět"), -1,
       QKeySequence(Qt::CTRL | Qt::Key_Left)},
      {TIcon::Forward1, "ToolButton3", QStringLiteral("O 1 minutu vpřed"), 1,
       QKeySequence(Qt::CTRL | Qt::Key_Right)},
      {TIcon::Forward10, "ToolButton4", QStringLiteral("O 10 minut vpřed"), 10,
       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Right)},
  };
  for (const auto &s : steps) {
    QAction *a = ChartTools->addAction(KalvornaIcon(s.Icon), s.Hint);
    a->setObjectName(QLatin1String(s.Name));
    PageTool(page, ChartTools, a, s.Hint, s.Keys);
    const int step = s.Step;
    connect(a, &QAction::triggered, this,
            [this, &f, step] { Command([&f, step] { f.ToolButton4Click(step); }); });
  }

  Graph = new TChartWidget(page);
  Graph->setFocusPolicy(Qt::StrongFocus);
  Graph->SetHandlers({
      [this](IChartCanvas &canvas) {
        RunGuardedDeferred(this, [this, &canvas] { FForm.GraphPaint(canvas); });
      },
      [this](TMouseButton button, int x, int y) {
        Call([this, button, x, y] { FForm.GraphMouseDown(button, x, y); });
      },
      [this](int x, int y) { Call([this, x, y] { FForm.GraphMouseMove(x, y); }); },
      [this](TMouseButton button, int x, int y) {
        Call([this, button, x, y] { FForm.GraphMouseUp(button, x, y); });
      },
  });

  auto *body = new QHBoxLayout;
  body->setSpacing(6);
  body->addWidget(Graph, 1);
  // The panel scrolls when the window is too low for it, rather than
  // squeezing its values over each other.
  SuggestionScroll = new QScrollArea(page);
  SuggestionScroll->setObjectName(QStringLiteral("SuggestionScroll"));
  SuggestionScroll->setWidget(BuildSuggestionPanel(SuggestionScroll));
  SuggestionScroll->setWidgetResizable(true);
  SuggestionScroll->setFrameShape(QFrame::NoFrame);
  SuggestionScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  SuggestionScroll->setFixedWidth(SuggestionW->width() +
                                  SuggestionScroll->verticalScrollBar()->sizeHint().width());
  SuggestionScroll->setVisible(false);
  body->addWidget(SuggestionScroll);

  auto *layout = new QVBoxLayout(page);
  layout->setContentsMargins(4, 2, 4, 4);
  layout->setSpacing(2);
  layout->addWidget(ChartTools);
  layout->addLayout(body, 1);
  return page;
}

std::uint32_t MainWindow::ProposalColor(TMinimumMethod method) {
  switch (method) {
  case TMinimumMethod::Mirror:
    return clMirrorProposal;
  case TMinimumMethod::KweeVanWoerden:
    return clKweeVanWoerdenProposal;
  case TMinimumMethod::ModelFit:
    break;
  }
  return clModelFitProposal;
}

QGroupBox *MainWindow::BuildSuggestionPanel(QWidget *parent) {
  TMainForm &f = FForm;
  SuggestionW = new QGroupBox(QStringLiteral("Návrh minima"), parent);
  SuggestionW->setObjectName(QStringLiteral("Suggestion"));
  SuggestionW->setFixedWidth(230);
  SuggestionW->setVisible(false);

  SuggestionPoints = new QLabel(SuggestionW);
  SuggestionPoints->setObjectName(QStringLiteral("SuggestionPoints"));
  MirrorW = BuildProposal(SuggestionW, TMinimumMethod::Mirror, "Mirror", QStringLiteral("Zrcadlení"));
  KweeVanWoerdenW = BuildProposal(SuggestionW, TMinimumMethod::KweeVanWoerden, "KweeVanWoerden",
                                  QStringLiteral("Kwee–van Woerden"));
  ModelFitW =
      BuildProposal(SuggestionW, TMinimumMethod::ModelFit, "ModelFit", QStringLiteral("Proložení modelu"));
  SuggestionTrend = new QCheckBox(QStringLiteral("Odečíst lineární trend"), SuggestionW);
  SuggestionTrend->setObjectName(QStringLiteral("SuggestionTrend"));
  SuggestionTrend->setToolTip(
      QStringLiteral("Všechny metody proloží spolu s okamžikem i lineární trend jasnosti"));
  // The option changes the proposal at once.
  connect(SuggestionTrend, &QCheckBox::toggled, this, [this, &f](bool on) {
    if (f.SuggestTrend == on)
      return;
    Command([&f, on] {
      f.SuggestTrend = on;
      if (f.Suggestion.Shown)
        f.SuggestMinimum();
    });
  });
  SuggestionReason = new QLabel(SuggestionW);
  SuggestionReason->setObjectName(QStringLiteral("SuggestionReason"));
  SuggestionReason->setWordWrap(true);
  SuggestionEclipses = new QLabel(SuggestionW);
  SuggestionEclipses->setObjectName(QStringLiteral("SuggestionEclipses"));
  SuggestionEclipses->setWordWrap(true);
  // Under the trend option: says when the night could not tell the trend
  // from the star's own light.
  SuggestionTrendNote = new QLabel(SuggestionW);
  SuggestionTrendNote->setObjectName(QStringLiteral("SuggestionTrendNote"));
  SuggestionTrendNote->setWordWrap(true);
  SuggestionTrendNote->setVisible(false);
  auto *close = new QPushButton(QStringLiteral("Zavřít"), SuggestionW);
  close->setObjectName(QStringLiteral("SuggestionClose"));
  close->setToolTip(QStringLiteral("Skrýt návrh minima; okamžik minima se nezmění"));
  connect(close, &QPushButton::clicked, this, [this, &f] { Command([&f] { f.DropSuggestion(); }); });

  auto *layout = new QVBoxLayout(SuggestionW);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(8);
  layout->addWidget(SuggestionPoints);
  layout->addWidget(SuggestionEclipses);
  layout->addWidget(SuggestionTrend);
  layout->addWidget(SuggestionTrendNote);
  layout->addWidget(SuggestionReason);
  layout->addWidget(MirrorW.Frame);
  layout->addWidget(KweeVanWoerdenW.Frame);
  layout->addWidget(ModelFitW.Frame);
  layout->addStretch(1);
  layout->addWidget(close, 0, Qt::AlignRight);
  return SuggestionW;
}

MainWindow::TProposalView MainWindow::BuildProposal(QWidget *parent, TMinimumMethod method, const char *name,
                                                    const QString &caption) {
  TMainForm &f = FForm;
  TProposalView view;
  view.Frame = new QFrame(parent);
  view.Frame->setObjectName(QLatin1String("Suggest") + QLatin1String(name));
  // The caption in the colour of the method's dashed line on the chart.
  const std::uint32_t rgb = ProposalColor(method);
  auto *title = new QLabel(caption, view.Frame);
  title->setObjectName(QLatin1String(name) + QLatin1String("Caption"));
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  QPalette palette = title->palette();
  palette.setColor(QPalette::WindowText, QColor::fromRgb(rgb));
  title->setPalette(palette);

  view.Values = new QWidget(view.Frame);
  auto *grid = new QGridLayout(view.Values);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(2);
  const auto value = [&](int row, const QString &label, const char *suffix) {
    grid->addWidget(new QLabel(label, view.Values), row, 0);
    auto *text = new QLabel(view.Values);
    text->setObjectName(QLatin1String(name) + QLatin1String(suffix));
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(text, row, 1);
    return text;
  };
  view.Time = value(0, QStringLiteral("Čas (UT):"), "Time");
  view.JD = value(1, QStringLiteral("JD:"), "JD");
  view.Sigma = value(2, QStringLiteral("Nejistota:"), "Sigma");
  grid->setColumnStretch(1, 1);

  view.Error = new QLabel(view.Frame);
  view.Error->setObjectName(QLatin1String(name) + QLatin1String("Error"));
  view.Error->setWordWrap(true);

  view.Use = new QPushButton(QStringLiteral("Použít"), view.Frame);
  view.Use->setObjectName(QLatin1String(name) + QLatin1String("Use"));
  view.Use->setToolTip(QStringLiteral("Nastavit okamžik minima na tento návrh"));
  connect(view.Use, &QPushButton::clicked, this,
          [this, &f, method] { Command([&f, method] { f.AcceptSuggestion(method); }); });

  auto *layout = new QVBoxLayout(view.Frame);
  layout->setContentsMargins(6, 4, 6, 6);
  layout->setSpacing(4);
  layout->addWidget(title);
  layout->addWidget(view.Values);
  layout->addWidget(view.Error);
  layout->addWidget(view.Use, 0, Qt::AlignRight);
  return view;
}

QWidget *MainWindow::BuildCompsPage() {
  auto *page = new QWidget(this);
  CompsW = new TGridView(FForm.Comps, page);
  CompsW->setObjectName(QStringLiteral("Comps"));
  BindTable(CompsW, TTableId::Comps);
  auto *layout = new QVBoxLayout(page);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(CompsW);
  return page;
}

QWidget *MainWindow::BuildFootPage() {
  auto *page = new QWidget(this);
  TMainForm &f = FForm;

  auto *grid = new QGridLayout;
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(6);
  int row = 0;
  grid->addWidget(Heading(QStringLiteral("Počet odhadů/měření:"), page), row++, 0, 1, 4);

  QLineEdit *pocet = AddEdit(f.Pocet, "Pocet");
  pocet->setParent(page);
  pocet->setToolTip(QStringLiteral("Celkový počet odhadů (počítá se automaticky)"));
  pocet->setMaximumWidth(90);
  QLabel *label = AddLabel(QStringLiteral("&Celkem"), pocet, "LabelPocet");
  label->setParent(page);
  grid->addWidget(label, row, 0);
  grid->addWidget(pocet, row, 1);
  ++row;

  QLineEdit *sestupnych = AddEdit(f.Sestupnych, "Sestupnych");
  sestupnych->setParent(page);
  sestupnych->setToolTip(QStringLiteral("Počet sestupných odhadů (počítá se automaticky)"));
  sestupnych->setMaximumWidth(90);
  label = AddLabel(QStringLiteral("z toho &sestupných"), sestupnych, "LabelSestupnych");
  label->setParent(page);
  QPushButton *spocitat =
      AddButton(QStringLiteral("S&počítat"), QString(), "Button1", [&f] { f.Button1Click(); });
  spocitat->setParent(page);
  grid->addWidget(label, row, 0);
  grid->addWidget(sestupnych, row, 1);
  grid->addWidget(spocitat, row, 2, Qt::AlignLeft);
  ++row;

  grid->setRowMinimumHeight(row++, 10);
  grid->addWidget(Heading(QStringLiteral("Okamžik minima (UT):"), page), row++, 0, 1, 4);
  const auto addResult = [&](TEdit &edit, const char *name, const QString &caption, const char *labelName,
                             const TVisibility *labelVisible) {
    QLineEdit *field = AddEdit(edit, name);
    field->setParent(page);
    field->setMinimumWidth(170);
    field->setMaximumWidth(210);
    QLabel *fieldLabel = AddLabel(caption, field, labelName);
    fieldLabel->setParent(page);
    if (labelVisible)
      ShowVisible(labelVisible->Visible, fieldLabel);
    grid->addWidget(fieldLabel, row, 0);
    grid->addWidget(field, row, 1, 1, 2);
    ++row;
  };
  addResult(f.MinDT, "MinDT", QStringLiteral("&Datum a čas:"), "LabelMinDT", nullptr);
  addResult(f.MinJDGeo, "MinJDGeo", QStringLiteral("&JD (geoc.)"), "LabelMinJDGeo", nullptr);
  addResult(f.MinHelKor, "MinHelKor", QStringLiteral("&Helioc. korekce"), "LabelMinHelKor",
            &f.LabelMinHelKor);
  addResult(f.MinJDhel, "MinJDhel", QStringLiteral("JD (h&el.)"), "LabelMinJDhel", &f.LabelMinJDhel);
  addResult(f.MinBJD, "MinBJD", QStringLiteral("BJD (TDB)"), "LabelMinBJD", &f.LabelMinBJD);

  grid->setRowMinimumHeight(row++, 10);
  QLabel *efemerida = Heading(QStringLiteral("Srovnání s efemeridou:"), page);
  efemerida->setObjectName(QStringLiteral("Efemerida"));
  ShowVisible(f.Efemerida.Visible, efemerida);
  grid->addWidget(efemerida, row++, 0, 1, 4);
  addResult(f.Epocha, "Epocha", QStringLiteral("Epocha"), "LabelEpocha", &f.Efemerida);
  addResult(f.MinJDVyp, "MinJDVyp", QStringLiteral("Vypočtený okamžik (HJD)"), "LabelMinJDVyp", &f.Efemerida);
  addResult(f.OC, "OC", QStringLiteral("O−C [d]"), "LabelOC", &f.Efemerida);
  addResult(f.OCMin, "OCMin", QStringLiteral("O−C [min]"), "LabelOCMin", &f.Efemerida);

  grid->setRowMinimumHeight(row++, 10);
  QComboBox *mapka = AddCombo(f.MAPKA, "MAPKA");
  mapka->setParent(page);
  mapka->setToolTip(QStringLiteral("Použitá mapka"));
  mapka->setMaximumWidth(360);
  label = AddLabel(QStringLiteral("&Mapka"), mapka, "LabelMAPKA");
  label->setParent(page);
  ShowVisible(f.LabelMAPKA.Visible, label);
  grid->addWidget(label, row, 0);
  grid->addWidget(mapka, row, 1, 1, 3);
  ++row;
  grid->setColumnStretch(3, 1);
  grid->setRowStretch(row, 1);

  auto *layout = new QHBoxLayout(page);
  layout->setContentsMargins(16, 12, 16, 12);
  layout->addLayout(grid, 1);
  return page;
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

void MainWindow::BindTable(TGridView *view, TTableId table) {
  TGridView::THandlers handlers;
  // Calls made while the view is handling its own event: the view is
  // refreshed once that event is over.
  handlers.SelectCell = [this, table](int col, int row) {
    bool allowed = true;
    CallThenRefreshLater([this, table, col, row, &allowed] {
      allowed = table == TTableId::Grid ? FForm.GridSelectCell(col, row) : FForm.CompsSelectCell(col, row);
    });
    return allowed;
  };
  handlers.SetEditText = [this, table](int col, int row, const QString &text) {
    const std::string value = FromQ(text);
    emit cellEditForwarded(static_cast<int>(table), col, row, text);
    CallThenRefreshLater([this, table, col, row, &value] {
      if (table == TTableId::Grid)
        FForm.GridSetEditText(col, row, value);
      else
        FForm.CompsSetEditText(col, row, value);
    });
  };
  handlers.KeyDown = [this, table](TKey key) {
    CallThenRefreshLater([this, table, key] { FForm.GridKeyDown(table, key); });
  };
  if (table == TTableId::Grid) {
    handlers.Enter = [this] { CallThenRefreshLater([this] { FForm.GridEnter(); }); };
    handlers.DownOnLastRow = [this] { CallThenRefreshLater([this] { FForm.GridDownOnLastRow(); }); };
  }
  view->SetHandlers(std::move(handlers));
}

// --- showing the core's state -----------------------------------------------

void MainWindow::SyncEdit(const TEditBinding &binding) {
  const QString text = ToQ(binding.Core->Text());
  // The limit holds for typing only: a longer value that a file or the
  // catalogue brought in is shown whole (a line edit would cut it).
  if (binding.Core->MaxLength > 0) {
    const int limit = std::max(binding.Core->MaxLength, static_cast<int>(text.size()));
    if (binding.Widget->maxLength() != limit)
      binding.Widget->setMaxLength(limit);
  }
  // Only a different text is set: the field being typed in keeps its cursor.
  if (binding.Widget->text() != text) {
    const QSignalBlocker blocker(binding.Widget);
    binding.Widget->setText(text);
  }
  if (binding.Widget->isReadOnly() != binding.Core->ReadOnly)
    ShowReadOnly(binding.Widget, binding.Core->ReadOnly);
  ShowProblem(binding.Widget, ToQ(binding.Core->Problem));
  if (const QString placeholder = ToQ(binding.Core->Placeholder);
      binding.Widget->placeholderText() != placeholder)
    binding.Widget->setPlaceholderText(placeholder);
}

void MainWindow::SyncCombo(const TComboBinding &binding) {
  QComboBox *combo = binding.Widget;
  QLineEdit *edit = combo->lineEdit();
  const QSignalBlocker comboBlocker(combo);
  const QSignalBlocker editBlocker(edit);
  const QString typed = edit->text();
  const int cursor = edit->cursorPosition();

  QStringList items;
  for (const std::string &item : binding.Core->Items())
    items << ToQ(item);
  bool touched = false;
  QStringList shown;
  for (int i = 0; i < combo->count(); ++i)
    shown << combo->itemText(i);
  if (shown != items) {
    combo->clear();
    combo->addItems(items);
    touched = true;
  }
  if (combo->currentIndex() != binding.Core->ItemIndex()) {
    combo->setCurrentIndex(binding.Core->ItemIndex());
    touched = true;
  }
  const QString text = ToQ(binding.Core->Text());
  if (edit->text() != text || touched) {
    if (edit->text() != text)
      edit->setText(text);
    if (text == typed)
      edit->setCursorPosition(cursor);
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

void MainWindow::SyncRecent() {
  if (RecentShown == FForm.Config.RecentFiles)
    return;
  RecentShown = FForm.Config.RecentFiles;
  RecentW->clear();
  for (const std::string &path : RecentShown) {
    const QFileInfo info(ToQ(path));
    auto *item =
        new QListWidgetItem(info.fileName() + QStringLiteral("  \u2014  ") + info.absolutePath(), RecentW);
    item->setData(Qt::UserRole, ToQ(path));
    item->setToolTip(ToQ(path));
  }
  if (RecentW->count() > 0)
    RecentW->setCurrentRow(0);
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
  const QPoint at = GridW->mapFrom(this, event->position().toPoint());
  const bool onTable = GridW->isVisible() && GridW->rect().contains(at);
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
  UndoAction->setEnabled(FForm.CanUndo());
  RedoAction->setEnabled(FForm.CanRedo());
  SyncRecent();
  SyncPages();
  for (const TEditBinding &binding : Edits)
    SyncEdit(binding);
  for (const TComboBinding &binding : Combos)
    SyncCombo(binding);
  const QDate date = DateTimeToQDate(FForm.Datum.Date());
  // A date being typed (or marked as unreadable) is not overwritten.
  if (DatumW->date() != date && !DatumW->isModified())
    DatumW->setDate(date);
  for (const TVisibleBinding &binding : Visibles)
    if (binding.Widget->isHidden() == *binding.Visible)
      binding.Widget->setVisible(*binding.Visible);
  ToolButton8->setVisible(FForm.ToolButton8.Visible);
  ToolButton12->setVisible(FForm.ToolButton12.Visible);
  ToolButton11->setVisible(FForm.ToolButton8.Visible || FForm.ToolButton12.Visible);
  GridW->SyncFromGrid();
  CompsW->SyncFromGrid();
  SyncSuggestion();
  const auto chart = std::make_tuple(static_cast<const void *>(FForm.Formular.get()), FForm.Grid.Revision(),
                                     FForm.Doc.MinimumJD, FForm.Datum.Date(), FForm.Suggestion.Revision);
  if (chart != ChartShown) {
    ChartShown = chart;
    Graph->update();
  }
}

void MainWindow::SyncSuggestion() {
  const TMinimumSuggestion &s = FForm.Suggestion;
  if (s.Revision == SuggestionRevision)
    return;
  SuggestionRevision = s.Revision;
  if (s.Shown) {
    SuggestionPoints->setText(QStringLiteral("Použitých bodů: %1").arg(s.Result.Points));
    SyncProposal(MirrorW, TMinimumMethod::Mirror);
    SyncProposal(KweeVanWoerdenW, TMinimumMethod::KweeVanWoerden);
    SyncProposal(ModelFitW, TMinimumMethod::ModelFit);
    SuggestionReason->setText(ToQ(s.Result.Reason));
    SuggestionReason->setVisible(!s.Result.Reason.empty());
    SuggestionEclipses->setText(ToQ(s.Result.EclipseNote));
    SuggestionEclipses->setVisible(!s.Result.EclipseNote.empty());
    SuggestionTrendNote->setText(ToQ(s.Result.TrendNote));
    SuggestionTrendNote->setVisible(!s.Result.TrendNote.empty());
  }
  {
    const QSignalBlocker quiet(SuggestionTrend);
    SuggestionTrend->setChecked(FForm.SuggestTrend);
  }
  SuggestionW->setVisible(s.Shown);
  SuggestionScroll->setVisible(s.Shown);
}

void MainWindow::SyncProposal(const TProposalView &view, TMinimumMethod method) {
  const TMinimumSuggestion &s = FForm.Suggestion;
  const TMinimumTiming &timing = s.Timing(method);
  const bool ok = timing.Ok();
  view.Values->setVisible(ok);
  view.Use->setVisible(ok);
  view.Error->setVisible(!ok);
  view.Time->setText(ok ? ToQ(timing.TimeText) : QString());
  view.JD->setText(ok ? ToQ(timing.JDText) : QString());
  // One standard deviation.
  view.Sigma->setText(ok ? QStringLiteral("± %1 min").arg(ToQ(timing.SigmaText)) : QString());
  view.Error->setText(ok ? QString() : ToQ(timing.Error));
  // The recommended method stands out in its colour.
  const bool highlighted = s.Highlighted == method;
  const std::uint32_t rgb = ProposalColor(method);
  view.Frame->setStyleSheet(
      highlighted ? QStringLiteral("QFrame#%1 { border: 2px solid %2; border-radius: 3px; }")
                        .arg(view.Frame->objectName(), QColor::fromRgb(rgb).name())
                  : QStringLiteral("QFrame#%1 { border: 1px solid palette(mid); border-radius: 3px; }")
                        .arg(view.Frame->objectName()));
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
  Graph->update();
}

void MainWindow::FocusTarget(TFocusTarget target) {
  // The page of the control may have just become the active one.
  SyncPages();
  QWidget *widget = nullptr;
  switch (target) {
  case TFocusTarget::Hvezda:
    widget = HvezdaW;
    break;
  case TFocusTarget::Grid:
    widget = GridW;
    break;
  case TFocusTarget::Comps:
    widget = CompsW;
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
    Graph->setFocus();
  if (page == TPage::FootSheet)
    Call([this] { FForm.FootSheetEnter(); });
}

void MainWindow::closeEvent(QCloseEvent *event) {
  GridW->FinishEditing();
  CompsW->FinishEditing();
  bool mayClose = false;
  // A failed save question keeps the window open; the message says why.
  if (!RunGuarded(this, [this, &mayClose] { mayClose = FForm.FormCloseQuery(); }) || !mayClose) {
    RefreshFromCore();
    event->ignore();
    return;
  }
  // The window closes even when the configuration cannot be written; the
  // error has been shown.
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
