#include "SeasonWindow.h"

#include "ErrorHandler.h"
#include "Icons.h"
#include "MainWindow.h"
#include "OCWindow.h"
#include "QtConvert.h"
#include "SeasonModel.h"
#include "analysis/SeasonMinima.h"
#include "catalog/Katalog.h"
#include "form/MainForm.h"
#include "form/SeasonForm.h"
#include "io/Konfig.h"
#include "util/FileIO.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QWhatsThis>

namespace {

std::string LocalPath(const QString &path) {
  return QFile::encodeName(path).toStdString();
}

} // namespace

TSeasonWindow::TSeasonWindow(TMainForm &form, MainWindow *main)
    : QDialog(main), Form(form), Main(main), FSeason(std::make_unique<TSeasonForm>(*form.Catalog)) {
  setObjectName(QStringLiteral("SeasonWindow"));
  setWindowTitle(QStringLiteral("Přehled minim"));
  setWindowIcon(KalvornaIcon(TIcon::Calendar));
  setWindowFlags(Qt::Window | Qt::WindowContextHelpButtonHint);
  setModal(false);

  FPaths = new QListWidget(this);
  FPaths->setObjectName(QStringLiteral("SeasonPaths"));
  FPaths->setMaximumHeight(80);
  FPaths->setToolTip(QStringLiteral("Složky (prohledají se i podsložky) a soubory s protokoly"));
  auto *addFolder = new QPushButton(QStringLiteral("Přidat &složku…"), this);
  addFolder->setObjectName(QStringLiteral("AddFolder"));
  connect(addFolder, &QPushButton::clicked, this, [this] { AddFolder(); });
  auto *addFiles = new QPushButton(QStringLiteral("Přidat so&ubory…"), this);
  addFiles->setObjectName(QStringLiteral("AddFiles"));
  connect(addFiles, &QPushButton::clicked, this, [this] { AddFiles(); });
  auto *remove = new QPushButton(QStringLiteral("&Odebrat"), this);
  remove->setObjectName(QStringLiteral("RemovePath"));
  connect(remove, &QPushButton::clicked, this, [this] { RemovePath(); });
  FScanButton = new QPushButton(QStringLiteral("&Načíst minima"), this);
  FScanButton->setObjectName(QStringLiteral("Scan"));
  FScanButton->setToolTip(QStringLiteral("Přečíst všechny protokoly ve vybraných složkách a souborech"));
  connect(FScanButton, &QPushButton::clicked, this, [this] { StartScan(); });
  auto *pathButtons = new QVBoxLayout;
  pathButtons->addWidget(addFolder);
  pathButtons->addWidget(addFiles);
  pathButtons->addWidget(remove);
  auto *pathsRow = new QHBoxLayout;
  pathsRow->addWidget(FPaths, 1);
  pathsRow->addLayout(pathButtons);
  pathsRow->addWidget(FScanButton, 0, Qt::AlignBottom);

  FModel = new TSeasonModel(*FSeason, this);
  FTable = new QTableView(this);
  FTable->setObjectName(QStringLiteral("SeasonTable"));
  FTable->setModel(FModel);
  FTable->setSelectionBehavior(QAbstractItemView::SelectRows);
  FTable->setSelectionMode(QAbstractItemView::SingleSelection);
  FTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FTable->setAlternatingRowColors(true);
  FTable->verticalHeader()->setDefaultSectionSize(FTable->fontMetrics().height() + 6);
  FTable->horizontalHeader()->setSortIndicator(static_cast<int>(TSeasonColumn::HJD), Qt::AscendingOrder);
  FTable->setSortingEnabled(true);
  FTable->setToolTip(QStringLiteral("Dvojklik otevře protokol v hlavním okně"));
  connect(FTable, &QTableView::doubleClicked, this,
          [this](const QModelIndex &index) { OpenRow(index.row()); });

  FProgress = new QProgressBar(this);
  FProgress->setObjectName(QStringLiteral("SeasonProgress"));
  FCount = new QLabel(this);
  FCount->setObjectName(QStringLiteral("SeasonCount"));
  FCancel = new QPushButton(QStringLiteral("Zrušit"), this);
  FCancel->setObjectName(QStringLiteral("CancelScan"));
  connect(FCancel, &QPushButton::clicked, this, [this] {
    if (FScanProgress)
      FScanProgress->Cancel = true;
  });
  auto *progressRow = new QHBoxLayout;
  progressRow->addWidget(FProgress, 1);
  progressRow->addWidget(FCount);
  progressRow->addWidget(FCancel);
  for (QWidget *w :
       {static_cast<QWidget *>(FProgress), static_cast<QWidget *>(FCount), static_cast<QWidget *>(FCancel)})
    w->hide();

  FStatus = new QLabel(this);
  FStatus->setObjectName(QStringLiteral("SeasonStatus"));
  FStatus->setWordWrap(true);
  FStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
  FStatus->setText(QStringLiteral("Přidejte složky nebo soubory s protokoly a stiskněte Načíst minima."));

  auto *oc = new QPushButton(QStringLiteral("&Diagram O−C…"), this);
  oc->setObjectName(QStringLiteral("ShowOC"));
  oc->setToolTip(QStringLiteral("O−C diagram hvězdy vybraného minima a nové elementy"));
  connect(oc, &QPushButton::clicked, this, [this] { ShowOC(); });
  auto *literature = new QPushButton(QStringLiteral("Minima z &literatury…"), this);
  literature->setObjectName(QStringLiteral("SeasonLiterature"));
  literature->setToolTip(QStringLiteral("Přidat do seznamu minima hvězdy vybraného řádku ze souboru "
                                        "(řádky HJD [σ] [p|s] [zdroj])"));
  connect(literature, &QPushButton::clicked, this, [this] { AddLiterature(); });
  auto *csv = new QPushButton(QStringLiteral("Export &CSV…"), this);
  csv->setObjectName(QStringLiteral("ExportCsv"));
  connect(csv, &QPushButton::clicked, this, [this] { ExportCsv(); });
  auto *table = new QPushButton(QStringLiteral("Export &tabulky…"), this);
  table->setObjectName(QStringLiteral("ExportTable"));
  table->setToolTip(QStringLiteral("Textová tabulka minim k publikaci (zarovnané sloupce)"));
  auto *menu = new QMenu(table);
  menu->addAction(QStringLiteral("Okamžiky v HJD (UTC)…"), this, [this] { ExportTable(false); });
  menu->addAction(QStringLiteral("Okamžiky v BJD (TDB)…"), this, [this] { ExportTable(true); });
  table->setMenu(menu);
  auto *help = new QPushButton(QStringLiteral("Nápo&věda"), this);
  connect(help, &QPushButton::clicked, this, [this] { Help(); });
  auto *close = new QPushButton(QStringLiteral("&Zavřít"), this);
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(oc);
  buttons->addWidget(literature);
  buttons->addWidget(csv);
  buttons->addWidget(table);
  buttons->addStretch(1);
  buttons->addWidget(help);
  buttons->addWidget(close);

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(pathsRow);
  layout->addWidget(FTable, 1);
  layout->addLayout(progressRow);
  layout->addWidget(FStatus);
  layout->addLayout(buttons);

  FPoll = new QTimer(this);
  FPoll->setInterval(100);
  connect(FPoll, &QTimer::timeout, this, [this] { PollScan(); });

  auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(f1, &QShortcut::activated, this, [this] { Help(); });
  resize(1100, 620);
}

TSeasonWindow::~TSeasonWindow() {
  if (FScanProgress)
    FScanProgress->Cancel = true;
  if (FWorker.joinable())
    FWorker.join();
}

void TSeasonWindow::UpdatePaths() {
  FPaths->clear();
  for (const std::string &path : FSeason->Paths)
    FPaths->addItem(QFile::decodeName(path.c_str()));
}

void TSeasonWindow::AddFolder() {
  const QString dir = QFileDialog::getExistingDirectory(this, QStringLiteral("Složka s protokoly"),
                                                        QFile::decodeName(Form.Config.ProjectDir.c_str()));
  if (dir.isEmpty())
    return;
  FSeason->Paths.push_back(LocalPath(dir));
  UpdatePaths();
}

void TSeasonWindow::AddFiles() {
  const QStringList files = QFileDialog::getOpenFileNames(
      this, QStringLiteral("Protokoly"), QFile::decodeName(Form.Config.ProjectDir.c_str()),
      QStringLiteral("Protokoly (*.xml);;Všechny soubory (*)"));
  for (const QString &file : files)
    FSeason->Paths.push_back(LocalPath(file));
  UpdatePaths();
}

void TSeasonWindow::RemovePath() {
  const int row = FPaths->currentRow();
  if (row < 0 || row >= static_cast<int>(FSeason->Paths.size()))
    return;
  FSeason->Paths.erase(FSeason->Paths.begin() + row);
  UpdatePaths();
}

void TSeasonWindow::StartScan() {
  if (Scanning())
    return;
  if (FSeason->Paths.empty()) {
    ShowErrorBox(this, QStringLiteral("Nejdříve přidejte složku nebo soubory s protokoly."));
    return;
  }
  UpdatePaths();
  FScanProgress = std::make_unique<TScanProgress>();
  FScanResult = std::make_unique<TScanResult>();
  FProgress->setRange(0, 0);
  FCount->setText(QStringLiteral("hledám soubory…"));
  for (QWidget *w :
       {static_cast<QWidget *>(FProgress), static_cast<QWidget *>(FCount), static_cast<QWidget *>(FCancel)})
    w->show();
  FScanButton->setEnabled(false);
  // The worker reads its own copies of the paths and the catalogue: the
  // window's catalogue may change meanwhile (the catalogue dialog, new
  // elements from an O-C diagram).
  TScanProgress *progress = FScanProgress.get();
  TScanResult *result = FScanResult.get();
  auto catalog = std::make_shared<const TKatalog>(FSeason->Catalog);
  FWorker = std::thread([paths = FSeason->Paths, catalog, progress, result] {
    try {
      *result = ScanMinima(CollectProtocolFiles(paths), CatalogueLookup(*catalog), *progress, 2);
    } catch (const std::exception &error) {
      result->Errors.push_back({"", error.what()});
    }
    progress->Finished = true;
  });
  FPoll->start();
}

void TSeasonWindow::PollScan() {
  const size_t total = FScanProgress->Total;
  const size_t done = FScanProgress->Done;
  if (total > 0) {
    FProgress->setRange(0, static_cast<int>(total));
    FProgress->setValue(static_cast<int>(done));
    FCount->setText(QStringLiteral("%1 / %2").arg(done).arg(total));
  }
  if (FScanProgress->Cancel)
    FCount->setText(QStringLiteral("ruším…"));
  if (FScanProgress->Finished || (FScanProgress->Cancel && FWorker.joinable()))
    FinishScan();
}

void TSeasonWindow::WaitForScan() {
  if (FWorker.joinable())
    FinishScan();
}

void TSeasonWindow::FinishScan() {
  FPoll->stop();
  if (FWorker.joinable())
    FWorker.join();
  FSeason->SetResult(std::move(*FScanResult));
  FModel->Reset();
  const QHeaderView *header = FTable->horizontalHeader();
  FModel->sort(header->sortIndicatorSection(), header->sortIndicatorOrder());
  FTable->resizeColumnsToContents();
  for (QWidget *w :
       {static_cast<QWidget *>(FProgress), static_cast<QWidget *>(FCount), static_cast<QWidget *>(FCancel)})
    w->hide();
  FScanButton->setEnabled(true);
  QString status = ToQ(FSeason->StatusText());
  const auto &errors = FSeason->Errors();
  for (size_t i = 0; i < errors.size() && i < 3; ++i)
    status += QStringLiteral("\n") + ToQ(errors[i].Message);
  if (errors.size() > 3)
    status += QStringLiteral("\n…");
  FStatus->setText(status);
}

void TSeasonWindow::OpenRow(int row) {
  if (row < 0 || row >= static_cast<int>(FSeason->RowCount()))
    return;
  const std::string file = FSeason->Row(static_cast<size_t>(row)).File;
  bool opened = false;
  {
    // The main window shows the opened protocol once, when it is complete.
    const TChangeSignal::TBatch batch(Form.Changed);
    RunGuarded(this, [this, &file, &opened] { opened = Form.OpenRecentClick(file); });
  }
  if (Main && opened) {
    Main->raise();
    Main->activateWindow();
  }
}

std::string TSeasonWindow::ChosenStar() const {
  const QModelIndex current = FTable->currentIndex();
  if (current.isValid())
    return FSeason->Row(static_cast<size_t>(current.row())).Star;
  if (!FSeason->Stars().empty())
    return FSeason->Stars().front();
  return {};
}

void TSeasonWindow::AddLiterature() {
  // The list is replaced when the scan ends.
  if (Scanning())
    return;
  const std::string star = ChosenStar();
  if (star.empty()) {
    ShowErrorBox(this,
                 QStringLiteral("Vyberte v seznamu minimum hvězdy, ke které minima z literatury patří."));
    return;
  }
  const QString path =
      QFileDialog::getOpenFileName(this, QStringLiteral("Minima z literatury – ") + ToQ(star), QString(),
                                   QStringLiteral("Text (*.txt *.dat *.csv);;Všechny soubory (*)"));
  if (path.isEmpty())
    return;
  RunGuarded(this, [this, &path, &star] {
    const std::string file = LocalPath(path);
    const int count = FSeason->AddLiterature(ReadFileBytes(file), file, star);
    FModel->Reset();
    const QHeaderView *header = FTable->horizontalHeader();
    FModel->sort(header->sortIndicatorSection(), header->sortIndicatorOrder());
    FTable->resizeColumnsToContents();
    QString status = ToQ(FSeason->StatusText());
    // The lines left out are named, so that a stray one can be mended.
    for (const std::string &line : FSeason->Skipped)
      status += QStringLiteral("\n") + ToQ(line);
    FStatus->setText(status);
    if (count == 0 && FSeason->Skipped.empty())
      ShowErrorBox(this, QStringLiteral("V souboru nejsou žádná minima."));
  });
}

void TSeasonWindow::ShowOC() {
  // The list is replaced when the scan ends.
  if (Scanning())
    return;
  const std::string star = ChosenStar();
  if (star.empty()) {
    ShowErrorBox(this, QStringLiteral("Vyberte v seznamu minimum hvězdy, jejíž O−C diagram chcete vidět."));
    return;
  }
  auto *window = new TOCWindow(Form, FSeason->Minima(), star, this);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
}

void TSeasonWindow::ExportCsv() {
  const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export seznamu minim (CSV)"),
                                                    QStringLiteral("minima.csv"),
                                                    QStringLiteral("CSV (*.csv);;Všechny soubory (*)"));
  if (path.isEmpty())
    return;
  RunGuarded(this, [this, &path] { FSeason->SaveCsv(LocalPath(path)); });
}

void TSeasonWindow::ExportTable(bool bjd) {
  const QString path =
      QFileDialog::getSaveFileName(this, QStringLiteral("Export tabulky minim"), QStringLiteral("minima.txt"),
                                   QStringLiteral("Text (*.txt);;Všechny soubory (*)"));
  if (path.isEmpty())
    return;
  RunGuarded(this, [this, &path, bjd] { FSeason->SaveTable(LocalPath(path), bjd); });
}

void TSeasonWindow::Help() {
  RunGuarded(this, [this] { Form.Ui.ShowHelp(HelpContext); });
}

bool TSeasonWindow::event(QEvent *event) {
  if (event->type() == QEvent::EnterWhatsThisMode) {
    QWhatsThis::leaveWhatsThisMode();
    Help();
    return true;
  }
  return QDialog::event(event);
}

void TSeasonWindow::closeEvent(QCloseEvent *event) {
  if (FScanProgress)
    FScanProgress->Cancel = true;
  WaitForScan();
  QDialog::closeEvent(event);
}
