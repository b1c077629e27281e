#include "PredictionWindow.h"

#include "ChartWidget.h"
#include "ErrorHandler.h"
#include "Icons.h"
#include "MainWindow.h"
#include "NahledDlg.h"
#include "PredictionModel.h"
#include "QtConvert.h"
#include "QtPrintSurface.h"
#include "SiteDialog.h"
#include "form/MainForm.h"
#include "form/PredictionForm.h"
#include "io/Konfig.h"
#include "print/Tisk.h"
#include "util/Numbers.h"
#include "util/Utils.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QStringListModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QWhatsThis>

#include <algorithm>
#include <exception>
#include <optional>

namespace {

QDateEdit *DateEdit(QWidget *parent, const char *name, TDateTime value) {
  auto *edit = new QDateEdit(parent);
  edit->setObjectName(QLatin1String(name));
  edit->setCalendarPopup(true);
  edit->setDisplayFormat(QStringLiteral("d. M. yyyy"));
  edit->setMinimumDate(QDate(1900, 1, 1));
  edit->setMaximumDate(QDate(2199, 12, 31));
  edit->setDate(DateTimeToQDate(value));
  return edit;
}

} // namespace

TPredictionWindow::TPredictionWindow(TMainForm &form, MainWindow *main)
    : QDialog(main), Form(form), Main(main), FPrediction(std::make_unique<TPredictionForm>(form)) {
  setObjectName(QStringLiteral("PredictionWindow"));
  setWindowTitle(QStringLiteral("Předpověď minim"));
  setWindowIcon(KalvornaIcon(TIcon::Prediction));
  // A window beside the main window, not a dialog over it.
  setWindowFlags(Qt::Window | Qt::WindowContextHelpButtonHint);
  setModal(false);

  FModel = new TPredictionModel(*FPrediction, this);
  FTable = new QTableView(this);
  FTable->setObjectName(QStringLiteral("PredictionTable"));
  FTable->setModel(FModel);
  FTable->setSelectionBehavior(QAbstractItemView::SelectRows);
  FTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FTable->setAlternatingRowColors(true);
  FTable->verticalHeader()->setDefaultSectionSize(FTable->fontMetrics().height() + 6);
  FTable->horizontalHeader()->setSortIndicator(static_cast<int>(TPredictionColumn::UT), Qt::AscendingOrder);
  FTable->setSortingEnabled(true);
  FTable->setToolTip(QStringLiteral("Vybrané hvězdy se ukážou v obrázku noci pod tabulkou"));

  FChart = new TChartWidget(this);
  FChart->setObjectName(QStringLiteral("NightChart"));
  FChart->setCursor(Qt::ArrowCursor);
  FChart->setMinimumHeight(170);
  FChart->SetHandlers({[this](IChartCanvas &canvas) {
                         RunGuardedDeferred(
                             this, [this, &canvas] { FPrediction->PaintChart(canvas, SelectedRows()); });
                       },
                       {},
                       {},
                       {}});
  connect(FTable->selectionModel(), &QItemSelectionModel::selectionChanged, FChart,
          [this] { FChart->update(); });

  FStatus = new QLabel(this);
  FStatus->setObjectName(QStringLiteral("PredictionStatus"));
  FStatus->setWordWrap(true);
  FStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto *splitter = new QSplitter(Qt::Vertical, this);
  splitter->addWidget(FTable);
  splitter->addWidget(FChart);
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 2);
  splitter->setChildrenCollapsible(false);

  TypingTimer = new QTimer(this);
  TypingTimer->setSingleShot(true);
  TypingTimer->setInterval(250);
  connect(TypingTimer, &QTimer::timeout, this, [this] { Recompute(); });

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(BuildFields());
  layout->addWidget(splitter, 1);
  layout->addWidget(FStatus);
  layout->addWidget(BuildButtons());

  auto *help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(help, &QShortcut::activated, this, [this] { Help(); });
  auto *copy = new QShortcut(QKeySequence::Copy, FTable);
  copy->setContext(Qt::WidgetWithChildrenShortcut);
  connect(copy, &QShortcut::activated, this, [this] { Copy(); });

  FillSites();
  Recompute();
  // Wide enough for every column (the magnitudes come last), as far as the
  // screen allows.
  int width = FTable->verticalHeader()->sizeHint().width() + FTable->verticalScrollBar()->sizeHint().width() +
              2 * FTable->frameWidth() + layout->contentsMargins().left() + layout->contentsMargins().right();
  for (int c = 0; c < PredictionColumnCount; ++c)
    if (!FTable->isColumnHidden(c))
      width += FTable->columnWidth(c);
  const int available = screen() ? screen()->availableGeometry().width() * 9 / 10 : 1000;
  resize(std::max(1000, std::min(width, available)), 720);
}

TPredictionWindow::~TPredictionWindow() = default;

QWidget *TPredictionWindow::BuildFields() {
  auto *box = new QWidget(this);
  TPredictionForm &p = *FPrediction;
  Filling = true;

  FEvening = DateEdit(box, "Evening", p.Evening);
  FEvening->setToolTip(QStringLiteral("Datum večera, kterým noc začíná"));
  FSite = new QComboBox(box);
  FSite->setObjectName(QStringLiteral("Site"));
  FSite->setMinimumContentsLength(18);
  FSites = new QPushButton(QStringLiteral("&Stanoviště…"), box);
  FSites->setObjectName(QStringLiteral("EditSites"));
  FSites->setToolTip(QStringLiteral("Upravit seznam pozorovacích stanovišť"));

  FSun = new QComboBox(box);
  FSun->setObjectName(QStringLiteral("SunAltitude"));
  FSun->setEditable(true);
  for (const std::string &choice : TPredictionForm::TwilightChoices())
    FSun->addItem(ToQ(choice));
  FSun->setCurrentText(ToQ(TPredictionForm::TwilightChoice(p.Options.SunAltitude)));
  FSun->setMinimumContentsLength(16);
  FSun->setToolTip(QStringLiteral("Noc začíná, když Slunce klesne pod výšku soumraku: občanského (−6°), "
                                  "nautického (−12°) nebo astronomického (−18°); lze zapsat i výšku Slunce "
                                  "ve stupních, například −15"));
  FMinAltitude = new QSpinBox(box);
  FMinAltitude->setObjectName(QStringLiteral("MinAltitude"));
  FMinAltitude->setRange(0, 89);
  FMinAltitude->setSuffix(QStringLiteral("°"));
  FMinAltitude->setValue(static_cast<int>(p.Options.MinAltitude));
  FMinAltitude->setToolTip(QStringLiteral("Nejmenší výška hvězdy nad obzorem v minimu i v okně kolem něj"));
  FWindow = new QDoubleSpinBox(box);
  FWindow->setObjectName(QStringLiteral("Window"));
  FWindow->setRange(0.0, MaxWindowHours);
  FWindow->setDecimals(1);
  FWindow->setSingleStep(0.5);
  FWindow->setPrefix(QStringLiteral("± "));
  FWindow->setSuffix(QStringLiteral(" h"));
  FWindow->setValue(p.Options.WindowHours);
  FWindow->setToolTip(QStringLiteral("Tak dlouho před minimem a po něm musí být tma a hvězda dost vysoko"));

  FWhole = new QCheckBox(QStringLiteral("Ce&lé zákryty"), box);
  FWhole->setObjectName(QStringLiteral("WholeEclipse"));
  FWhole->setChecked(p.Options.WholeEclipse);
  FWhole->setToolTip(QStringLiteral("Jen minima, jejichž celý zákryt (minimum ± D·P/2) je za tmy a s hvězdou "
                                    "nad zadanou výškou; hvězdám bez údaje D stačí okno"));
  FInstrument = new QComboBox(box);
  FInstrument->setObjectName(QStringLiteral("Instrument"));
  FInstrument->addItem(QStringLiteral("vizuálně"), static_cast<int>(TProtocolKind::Visual));
  FInstrument->addItem(QStringLiteral("CCD"), static_cast<int>(TProtocolKind::CCD));
  FInstrument->setCurrentIndex(FInstrument->findData(static_cast<int>(p.Instrument())));
  FInstrument->setToolTip(QStringLiteral("Každý druh pozorování má své meze jasnosti a hloubky; program si "
                                         "je pamatuje zvlášť"));
  const auto limitEdit = [box](const char *name, const QString &hint) {
    auto *edit = new QLineEdit(box);
    edit->setObjectName(QLatin1String(name));
    edit->setPlaceholderText(QStringLiteral("vše"));
    edit->setClearButtonEnabled(true);
    edit->setToolTip(hint);
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00,00 mag")) + 40);
    return edit;
  };
  FMaxMagnitude = limitEdit("MaxMagnitude", QStringLiteral("Jen hvězdy, jejichž jasnost v maximu je známa a "
                                                           "není slabší (v magnitudách); prázdné pole: "
                                                           "všechny hvězdy"));
  FMinDepth = limitEdit("MinDepth", QStringLiteral("Jen minima, jejichž hloubka je známa a aspoň tolik "
                                                   "magnitud; prázdné pole: všechna minima"));
  FPrimaries = new QCheckBox(QStringLiteral("&Jen primární minima"), box);
  FPrimaries->setObjectName(QStringLiteral("PrimariesOnly"));
  FFilter = new QLineEdit(box);
  FFilter->setObjectName(QStringLiteral("Filter"));
  FFilter->setPlaceholderText(QStringLiteral("hvězda, část názvu nebo souhvězdí (Cyg)"));
  FFilter->setClearButtonEnabled(true);
  FRound = new QCheckBox(QStringLiteral("Časy na &půlhodiny"), box);
  FRound->setObjectName(QStringLiteral("RoundTimes"));
  FRound->setChecked(p.RoundTimes);
  FRound->setToolTip(QStringLiteral("Zaokrouhlit zobrazené časy na celé a půl hodiny, aby pozorovatel "
                                    "vizuálně minimum neočekával v přesný okamžik"));

  FSeason = new QCheckBox(QStringLiteral("S&ezóna hvězdy"), box);
  FSeason->setObjectName(QStringLiteral("Season"));
  FSeason->setToolTip(QStringLiteral("Všechna minima jedné hvězdy v zadaném období"));
  FSeasonStar = new QLineEdit(box);
  FSeasonStar->setObjectName(QStringLiteral("SeasonStar"));
  FSeasonStar->setPlaceholderText(QStringLiteral("název hvězdy"));
  FSeasonFrom = DateEdit(box, "SeasonFrom", p.SeasonFrom);
  FSeasonTo = DateEdit(box, "SeasonTo", p.SeasonTo);
  for (QWidget *w : std::initializer_list<QWidget *>{FSeasonStar, FSeasonFrom, FSeasonTo})
    w->setEnabled(false);

  const auto label = [box](const QString &text, QWidget *buddy) {
    auto *l = new QLabel(text, box);
    l->setBuddy(buddy);
    return l;
  };
  auto *grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(8);
  grid->addWidget(label(QStringLiteral("&Večer:"), FEvening), 0, 0);
  grid->addWidget(FEvening, 0, 1);
  grid->addWidget(label(QStringLiteral("S&tanoviště:"), FSite), 0, 2);
  auto *siteRow = new QHBoxLayout;
  siteRow->addWidget(FSite, 1);
  siteRow->addWidget(FSites);
  grid->addLayout(siteRow, 0, 3, 1, 3);
  grid->addWidget(label(QStringLiteral("So&umrak:"), FSun), 1, 0);
  grid->addWidget(FSun, 1, 1);
  grid->addWidget(label(QStringLiteral("Hvězda &nad:"), FMinAltitude), 1, 2);
  auto *heights = new QHBoxLayout;
  heights->addWidget(FMinAltitude);
  heights->addSpacing(12);
  heights->addWidget(label(QStringLiteral("&Okno:"), FWindow));
  heights->addWidget(FWindow);
  heights->addSpacing(12);
  heights->addWidget(FWhole);
  heights->addStretch(1);
  grid->addLayout(heights, 1, 3, 1, 3);
  grid->addWidget(label(QStringLiteral("Příst&roj:"), FInstrument), 2, 0);
  grid->addWidget(FInstrument, 2, 1);
  grid->addWidget(label(QStringLiteral("V &maximu do:"), FMaxMagnitude), 2, 2);
  auto *limits = new QHBoxLayout;
  limits->addWidget(FMaxMagnitude);
  limits->addWidget(new QLabel(QStringLiteral("mag"), box));
  limits->addSpacing(12);
  limits->addWidget(label(QStringLiteral("&Hloubka od:"), FMinDepth));
  limits->addWidget(FMinDepth);
  limits->addWidget(new QLabel(QStringLiteral("mag"), box));
  limits->addStretch(1);
  grid->addLayout(limits, 2, 3, 1, 3);
  grid->addWidget(label(QStringLiteral("&Výběr:"), FFilter), 3, 0);
  grid->addWidget(FFilter, 3, 1, 1, 3);
  grid->addWidget(FPrimaries, 3, 4);
  grid->addWidget(FRound, 3, 5);
  grid->addWidget(FSeason, 4, 0);
  grid->addWidget(FSeasonStar, 4, 1, 1, 1);
  auto *range = new QHBoxLayout;
  range->addWidget(label(QStringLiteral("od"), FSeasonFrom));
  range->addWidget(FSeasonFrom);
  range->addWidget(label(QStringLiteral("do"), FSeasonTo));
  range->addWidget(FSeasonTo);
  range->addStretch(1);
  grid->addLayout(range, 4, 2, 1, 4);
  grid->setColumnStretch(3, 1);

  for (QDateEdit *edit : {FEvening, FSeasonFrom, FSeasonTo})
    connect(edit, &QDateEdit::dateChanged, this, [this] { FieldChanged(); });
  connect(FSite, &QComboBox::currentIndexChanged, this, [this] { FieldChanged(); });
  connect(FSun, &QComboBox::currentTextChanged, this, [this] { TypingChanged(); });
  connect(FMinAltitude, &QSpinBox::valueChanged, this, [this] { FieldChanged(); });
  connect(FWindow, &QDoubleSpinBox::valueChanged, this, [this] { FieldChanged(); });
  connect(FPrimaries, &QCheckBox::toggled, this, [this] { FieldChanged(); });
  connect(FWhole, &QCheckBox::toggled, this, [this] { FieldChanged(); });
  connect(FInstrument, &QComboBox::currentIndexChanged, this, [this] { InstrumentChanged(); });
  for (QLineEdit *edit : {FMaxMagnitude, FMinDepth})
    connect(edit, &QLineEdit::textChanged, this, [this] { TypingChanged(); });
  connect(FFilter, &QLineEdit::textChanged, this, [this] { TypingChanged(); });
  connect(FSeasonStar, &QLineEdit::textChanged, this, [this] { TypingChanged(); });
  connect(FSeason, &QCheckBox::toggled, this, [this](bool on) { SeasonToggled(on); });
  connect(FSites, &QPushButton::clicked, this, [this] { EditSites(); });
  // Rounding changes only what the cells show.
  connect(FRound, &QCheckBox::toggled, this, [this](bool on) {
    FPrediction->RoundTimes = on;
    emit FModel->dataChanged(FModel->index(0, 0),
                             FModel->index(std::max(0, FModel->rowCount() - 1), PredictionColumnCount - 1));
  });
  // Tab walks the fields row by row, as they stand.
  QWidget *const order[] = {FEvening, FSite,       FSites,        FSun,        FMinAltitude, FWindow,
                            FWhole,   FInstrument, FMaxMagnitude, FMinDepth,   FFilter,      FPrimaries,
                            FRound,   FSeason,     FSeasonStar,   FSeasonFrom, FSeasonTo};
  for (size_t i = 1; i < std::size(order); ++i)
    setTabOrder(order[i - 1], order[i]);
  ShowLimits();
  Filling = false;
  return box;
}

QWidget *TPredictionWindow::BuildButtons() {
  auto *box = new QWidget(this);
  const auto button = [box](const QString &caption, const char *name, const QString &hint) {
    auto *b = new QPushButton(caption, box);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    return b;
  };
  FNewProtocol = button(QStringLiteral("Nový &protokol"), "NewProtocol",
                        QStringLiteral("Založit protokol hvězdy vybraného minima na jeho noc"));
  FCopy = button(QStringLiteral("&Kopírovat"), "Copy",
                 QStringLiteral("Zkopírovat tabulku do schránky jako text"));
  FPrint = button(QStringLiteral("&Tisk…"), "Print",
                  QStringLiteral("Náhled tabulky a obrázku noci, tisk a uložení do PDF"));
  FPrint->setIcon(KalvornaIcon(TIcon::Print));
  FCsv = button(QStringLiteral("Uložit &CSV…"), "ExportCsv",
                QStringLiteral("Uložit tabulku do souboru CSV pro tabulkový procesor"));
  FICalendar = button(QStringLiteral("&Do kalendáře…"), "ExportICalendar",
                      QStringLiteral("Uložit minima jako události kalendáře (soubor iCalendar .ics), každé "
                                     "od začátku do konce zákrytu"));
  FHelp = button(QStringLiteral("Nápo&věda"), "Help", QStringLiteral("Nápověda k předpovědi minim (F1)"));
  FClose = button(QStringLiteral("&Zavřít"), "Close", QString());
  connect(FNewProtocol, &QPushButton::clicked, this, [this] { NewProtocol(); });
  connect(FCopy, &QPushButton::clicked, this, [this] { Copy(); });
  connect(FPrint, &QPushButton::clicked, this, [this] { Print(); });
  connect(FCsv, &QPushButton::clicked, this,
          [this] { Export(static_cast<int>(TPredictionForm::TExportKind::Csv)); });
  connect(FICalendar, &QPushButton::clicked, this,
          [this] { Export(static_cast<int>(TPredictionForm::TExportKind::ICalendar)); });
  connect(FHelp, &QPushButton::clicked, this, [this] { Help(); });
  connect(FClose, &QPushButton::clicked, this, &QWidget::close);
  auto *row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(FNewProtocol);
  row->addWidget(FCopy);
  row->addWidget(FPrint);
  row->addWidget(FCsv);
  row->addWidget(FICalendar);
  row->addStretch(1);
  row->addWidget(FHelp);
  row->addWidget(FClose);
  return box;
}

void TPredictionWindow::Reopen() {
  // The catalogue may have changed since (a star saved into the user's
  // catalogue), and so may the sites.
  FPrediction->ReloadCatalog();
  FillSites();
  Recompute();
}

void TPredictionWindow::FillSites() {
  const QSignalBlocker blocker(FSite);
  FSite->clear();
  for (const TSite &site : Form.Config.Sites)
    FSite->addItem(ToQ(site.Name));
  if (FPrediction->SiteIndex >= FSite->count())
    FPrediction->SiteIndex = FSite->count() - 1;
  FSite->setCurrentIndex(FPrediction->SiteIndex);
}

bool TPredictionWindow::ReadLimits(QString &error) {
  TPredictionForm &p = *FPrediction;
  try {
    const std::optional<double> maxMagnitude =
        TPredictionForm::ReadLimitField(FromQ(FMaxMagnitude->text()), "Jasnost v maximu");
    const std::optional<double> minDepth =
        TPredictionForm::ReadLimitField(FromQ(FMinDepth->text()), "Hloubka minima");
    p.Options.MaxMagnitude = maxMagnitude;
    p.Options.MinDepth = minDepth;
  } catch (const std::exception &e) {
    error = QString::fromUtf8(e.what());
    return false;
  }
  return true;
}

bool TPredictionWindow::ReadFields(QString &error) {
  TPredictionForm &p = *FPrediction;
  p.Evening = QDateToDateTime(FEvening->date());
  p.SiteIndex = FSite->currentIndex();
  p.Options.MinAltitude = FMinAltitude->value();
  p.Options.WindowHours = FWindow->value();
  p.Options.WholeEclipse = FWhole->isChecked();
  p.Options.PrimariesOnly = FPrimaries->isChecked();
  p.Options.Filter = FromQ(FFilter->text());
  p.RoundTimes = FRound->isChecked();
  p.Season = FSeason->isChecked();
  p.SeasonStar = FromQ(FSeasonStar->text());
  p.SeasonFrom = QDateToDateTime(FSeasonFrom->date());
  p.SeasonTo = QDateToDateTime(FSeasonTo->date());
  try {
    p.Options.SunAltitude = TPredictionForm::ReadTwilightChoice(FromQ(FSun->currentText()));
  } catch (const std::exception &e) {
    error = QString::fromUtf8(e.what());
    return false;
  }
  return ReadLimits(error);
}

void TPredictionWindow::InstrumentChanged() {
  if (Filling)
    return;
  // What was typed for the kind left is kept for it, when it can be read.
  QString ignored;
  ReadLimits(ignored);
  FPrediction->SetInstrument(static_cast<TProtocolKind>(FInstrument->currentData().toInt()));
  ShowLimits();
  Recompute();
}

void TPredictionWindow::ShowLimits() {
  const TPredictionOptions &options = FPrediction->Options;
  // Not a signal blocker: the fields' clear buttons follow their text by
  // that very signal.
  const bool filling = Filling;
  Filling = true;
  FMaxMagnitude->setText(ToQ(TPredictionForm::LimitFieldText(options.MaxMagnitude)));
  FMinDepth->setText(ToQ(TPredictionForm::LimitFieldText(options.MinDepth)));
  Filling = filling;
}

void TPredictionWindow::Recompute() {
  TypingTimer->stop();
  QString error;
  const bool read = ReadFields(error);
  bool ok = false;
  if (read)
    ok = FModel->Recompute(error);
  else
    FModel->Clear(); // the table no longer answers the fields
  if (ok) {
    // The sort the observer chose stays.
    const QHeaderView *header = FTable->horizontalHeader();
    if (header->sortIndicatorSection() != static_cast<int>(TPredictionColumn::UT) ||
        header->sortIndicatorOrder() != Qt::AscendingOrder)
      FModel->sort(header->sortIndicatorSection(), header->sortIndicatorOrder());
    FStatus->setStyleSheet(QString());
    FStatus->setText(ToQ(FPrediction->StatusText()));
  } else {
    FStatus->setStyleSheet(QStringLiteral("color: #b00000;"));
    FStatus->setText(error);
  }
  ShowColumns();
  const bool rows = FModel->rowCount() > 0;
  FCsv->setEnabled(rows);
  FICalendar->setEnabled(rows);
  // The season's star field offers the names of the catalogue.
  if (const TPredictionCatalog *catalog = FPrediction->LoadedCatalog();
      catalog && !FSeasonStar->completer()) {
    QStringList names;
    names.reserve(static_cast<qsizetype>(catalog->Stars().size()));
    for (const TPredictionStar &star : catalog->Stars())
      names.append(ToQ(star.Name));
    auto *completer = new QCompleter(names, FSeasonStar);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    FSeasonStar->setCompleter(completer);
  }
  FChart->update();
}

void TPredictionWindow::ShowColumns() {
  for (int c = 0; c < PredictionColumnCount; ++c)
    FTable->setColumnHidden(c, !FPrediction->ColumnShown(static_cast<TPredictionColumn>(c)));
  FTable->resizeColumnsToContents();
}

void TPredictionWindow::FieldChanged() {
  if (!Filling)
    Recompute();
}

void TPredictionWindow::TypingChanged() {
  if (!Filling)
    TypingTimer->start();
}

void TPredictionWindow::SeasonToggled(bool on) {
  for (QWidget *w : std::initializer_list<QWidget *>{FSeasonStar, FSeasonFrom, FSeasonTo})
    w->setEnabled(on);
  FFilter->setEnabled(!on);
  FEvening->setEnabled(!on);
  // The star of the chosen row is the natural one to follow.
  if (on && FSeasonStar->text().trimmed().isEmpty()) {
    const std::vector<size_t> rows = SelectedRows();
    if (!rows.empty()) {
      const QSignalBlocker blocker(FSeasonStar);
      FSeasonStar->setText(ToQ(FPrediction->StarOf(rows.front()).Name));
    }
  }
  Recompute();
}

std::vector<size_t> TPredictionWindow::SelectedRows() const {
  std::vector<size_t> rows;
  if (!FTable->selectionModel())
    return rows;
  for (const QModelIndex &index : FTable->selectionModel()->selectedRows())
    rows.push_back(static_cast<size_t>(index.row()));
  std::sort(rows.begin(), rows.end());
  return rows;
}

void TPredictionWindow::EditSites() {
  TSiteDialog dialog(Form.Config.Sites, Form.Config.DefaultSite, this);
  if (dialog.exec() != QDialog::Accepted)
    return;
  // The chosen site stays chosen when it is still there.
  const TSite *chosen = FPrediction->Site();
  const std::string chosenName = chosen ? chosen->Name : std::string();
  Form.Config.Sites = dialog.Sites();
  Form.Config.DefaultSite = dialog.DefaultSite();
  Form.OfferSiteNames();
  RunGuarded(this, [this] { Form.Config.Save(); });
  int index = Form.Config.DefaultSite;
  for (size_t i = 0; i < Form.Config.Sites.size(); ++i)
    if (Form.Config.Sites[i].Name == chosenName)
      index = static_cast<int>(i);
  FPrediction->SiteIndex = index;
  FillSites();
  Recompute();
}

void TPredictionWindow::NewProtocol() {
  // The row with the focus when it is chosen, else the first one chosen.
  const QModelIndex current = FTable->currentIndex();
  const std::vector<size_t> rows = SelectedRows();
  if (rows.empty()) {
    ShowErrorBox(this, QStringLiteral("Vyberte v tabulce minimum, pro které se má založit protokol."));
    return;
  }
  const bool currentChosen = current.isValid() && std::find(rows.begin(), rows.end(),
                                                            static_cast<size_t>(current.row())) != rows.end();
  const size_t row = currentChosen ? static_cast<size_t>(current.row()) : rows.front();
  {
    // The main window shows the new protocol once, when it is complete.
    const TChangeSignal::TBatch batch(Form.Changed);
    RunGuarded(this, [this, row] { FPrediction->NewProtocol(row); });
  }
  if (Main) {
    Main->raise();
    Main->activateWindow();
  }
}

void TPredictionWindow::Copy() {
  QApplication::clipboard()->setText(ToQ(FPrediction->CopyText()));
  FStatus->setStyleSheet(QString());
  FStatus->setText(ToQ(FPrediction->StatusText()) + QStringLiteral(" Tabulka je ve schránce."));
}

void TPredictionWindow::Print() {
  TQtMeasureSurface measure;
  TPrintEngine engine(measure);
  {
    TBusyCursor busy(Form.Ui);
    FPrediction->Print(engine, SelectedRows());
  }
  TNahledDlg preview(engine, ToQ(FPrediction->ProposedFileName()), this);
  preview.OnHelp = [this](int context) { RunGuarded(this, [this, context] { Form.Ui.ShowHelp(context); }); };
  preview.exec();
}

void TPredictionWindow::Export(int kind) {
  std::string path;
  RunGuarded(this, [this, kind, &path] {
    path = FPrediction->Export(static_cast<TPredictionForm::TExportKind>(kind));
  });
  if (path.empty())
    return;
  FStatus->setStyleSheet(QString());
  FStatus->setText(ToQ(FPrediction->StatusText()) +
                   QStringLiteral(" Uloženo do souboru %1.").arg(QFile::decodeName(path.c_str())));
}

void TPredictionWindow::Help() {
  RunGuarded(this, [this] { Form.Ui.ShowHelp(HelpContext); });
}

bool TPredictionWindow::event(QEvent *event) {
  // The title bar's help button, where the window system offers one.
  if (event->type() == QEvent::EnterWhatsThisMode) {
    QWhatsThis::leaveWhatsThisMode();
    Help();
    return true;
  }
  return QDialog::event(event);
}
