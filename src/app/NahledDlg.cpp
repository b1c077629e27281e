#include "NahledDlg.h"

#include "QtConvert.h"
#include "QtPrintSurface.h"
#include "print/PrintEngine.h"
#include "util/Error.h"
#include "util/FileIO.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMarginsF>
#include <QMessageBox>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QWhatsThis>

#include <cmath>
#include <filesystem>
#include <system_error>

namespace {

// Restores the cursor on every path out of a print job.
class TWaitCursor {
public:
  TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
  TWaitCursor(const TWaitCursor &) = delete;
  TWaitCursor &operator=(const TWaitCursor &) = delete;
};

int ScreenPpi(const QWidget *widget) {
  const QScreen *screen = widget && widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
  return screen ? std::max(1, static_cast<int>(std::lround(screen->logicalDotsPerInch()))) : 96;
}

} // namespace

TNahledDlg::TNahledDlg(TPrintEngine &engine, QString proposedPdfName, QWidget *parent)
    : QDialog(parent), Engine(engine), ProposedPdfName(std::move(proposedPdfName)) {
  setWindowTitle(QStringLiteral("Ukázka před tiskem"));
  setWindowIcon(QApplication::windowIcon());
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::WindowContextHelpButtonHint | Qt::WindowMaximizeButtonHint);
  QFont f = font();
  f.setBold(true);
  setFont(f);

  ScrollBox = new QScrollArea(this);
  ScrollBox->setFrameShape(QFrame::NoFrame);
  ScrollBox->setBackgroundRole(QPalette::Dark); // the dark workspace around the page
  ScrollBox->setWidgetResizable(false);
  Sheet = new QWidget;
  Sheet->setBackgroundRole(QPalette::Dark);
  Sheet->setAutoFillBackground(true);
  Image1 = new QLabel(Sheet);
  Image1->move(27, 10);
  ScrollBox->setWidget(Sheet);

  Panel2 = new QWidget(this);
  Panel2->setFixedHeight(48);
  FPrevBtn = new QPushButton(Panel2);
  FPrevBtn->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
  FPrevBtn->setIconSize(QSize(24, 24));
  FPrevBtn->setFixedSize(40, 40);
  FPrevBtn->setToolTip(QStringLiteral("Na předchozí stránku"));
  FTiskBtn =
      new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("&Tisk"), Panel2);
  FTiskBtn->setFixedSize(160, 40);
  FTiskBtn->setToolTip(QStringLiteral("Vytisknout protokol"));
  FTiskBtn->setDefault(true);
  FStornoBtn = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                               QStringLiteral("&Storno"), Panel2);
  FStornoBtn->setFixedSize(160, 40);
  FStornoBtn->setToolTip(QStringLiteral("Zavřít náhledové okno"));
  FNextBtn = new QPushButton(Panel2);
  FNextBtn->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
  FNextBtn->setIconSize(QSize(24, 24));
  FNextBtn->setFixedSize(40, 40);
  FNextBtn->setToolTip(QStringLiteral("Na následující stránku"));
  FPdfBtn = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton),
                            QStringLiteral("Uložit do &PDF"), Panel2);
  FPdfBtn->setFixedHeight(40);
  FPdfBtn->setToolTip(QStringLiteral("Uložit všechny stránky protokolu do souboru PDF"));

  connect(FPrevBtn, &QPushButton::clicked, this, [this] {
    Preview->PrevBtnClick();
    ShowPage();
  });
  connect(FNextBtn, &QPushButton::clicked, this, [this] {
    Preview->NextBtnClick();
    ShowPage();
  });
  connect(FTiskBtn, &QPushButton::clicked, this, [this] { TiskBtnClick(); });
  connect(FStornoBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(FPdfBtn, &QPushButton::clicked, this, [this] { PdfBtnClick(); });

  // Page Up / Page Down reach the dialog before the scrolling area or a
  // button can take them.
  for (QWidget *w :
       {static_cast<QWidget *>(ScrollBox), ScrollBox->viewport(), static_cast<QWidget *>(FPrevBtn),
        static_cast<QWidget *>(FNextBtn), static_cast<QWidget *>(FTiskBtn),
        static_cast<QWidget *>(FStornoBtn), static_cast<QWidget *>(FPdfBtn)})
    w->installEventFilter(this);

  const QScreen *screen = QGuiApplication::primaryScreen();
  const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  resize(static_cast<int>(std::lround(0.9 * work.width())),
         static_cast<int>(std::lround(0.9 * work.height())));
  move(work.center() - rect().center());

  PageImage = std::make_unique<TQtPageImage>(ScreenPpi(this));
  Preview = std::make_unique<TPreviewState>(Engine, *PageImage);
  Preview->Start();
  ShowPage();
  Panel2Resize();
}

TNahledDlg::~TNahledDlg() = default;

void TNahledDlg::ShowPage() {
  // The state has drawn the page into the image; show it at its true size.
  const QImage &page = PageImage->Image();
  Image1->setPixmap(QPixmap::fromImage(page));
  Image1->resize(page.size());
  Sheet->resize(page.width() + 2 * 27, page.height() + 2 * 10);
  FTiskBtn->setEnabled(Preview->TiskBtnEnabled());
  FPdfBtn->setEnabled(Preview->TiskBtnEnabled());
  FPrevBtn->setEnabled(Preview->PrevBtnEnabled());
  FNextBtn->setEnabled(Preview->NextBtnEnabled());
  setWindowTitle(QString::fromStdString(Preview->Caption()));
}

void TNahledDlg::Panel2Resize() {
  const int c = Panel2->width() / 2;
  const int y = (Panel2->height() - 40) / 2;
  FTiskBtn->move(c - FTiskBtn->width() - 4, y);
  FPrevBtn->move(FTiskBtn->x() - FPrevBtn->width() - 8, y);
  FStornoBtn->move(c + 4, y);
  FNextBtn->move(FStornoBtn->x() + FStornoBtn->width() + 8, y);
  const int pdfWidth = std::max(FPdfBtn->sizeHint().width() + 16, 150);
  FPdfBtn->resize(pdfWidth, 40);
  FPdfBtn->move(std::max(FNextBtn->x() + FNextBtn->width() + 24, Panel2->width() - pdfWidth - 12), y);
}

void TNahledDlg::resizeEvent(QResizeEvent *event) {
  QDialog::resizeEvent(event);
  const int panelTop = height() - Panel2->height();
  ScrollBox->setGeometry(0, 0, width(), panelTop);
  Panel2->setGeometry(0, panelTop, width(), Panel2->height());
  Panel2Resize();
}

bool TNahledDlg::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(event);
    TPreviewKey k = TPreviewKey::Other;
    if (key->key() == Qt::Key_PageUp)
      k = TPreviewKey::PageUp;
    else if (key->key() == Qt::Key_PageDown)
      k = TPreviewKey::PageDown;
    if (k != TPreviewKey::Other && Preview->FormKeyDown(k)) {
      ShowPage();
      return true;
    }
    if (key->key() == Qt::Key_F1 && OnHelp) {
      OnHelp(108);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

bool TNahledDlg::event(QEvent *event) {
  if (event->type() == QEvent::EnterWhatsThisMode) {
    QWhatsThis::leaveWhatsThisMode();
    if (OnHelp)
      OnHelp(108);
    return true;
  }
  if (event->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown || key->key() == Qt::Key_F1)
      if (eventFilter(this, event))
        return true;
  }
  return QDialog::event(event);
}

void TNahledDlg::PrintPages(const TPrintDialogPages &answer, QPrinter &printer) {
  TWaitCursor wait;
  TQtPrinterSurface surface(printer);
  Preview->PrintPages(answer, surface);
}

void TNahledDlg::TiskBtnClick() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageSize(QPageSize(QPageSize::A4));
  QPrintDialog dialog(&printer, this);
  dialog.setWindowTitle(QStringLiteral("Tisk protokolu"));
  const TPrintDialogPages setup = Preview->PrintDialogSetup();
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  dialog.setMinMax(setup.MinPage, setup.MaxPage);
  dialog.setFromTo(setup.FromPage, setup.ToPage);
  if (dialog.exec() != QDialog::Accepted)
    return;
  TPrintDialogPages answer = setup;
  if (printer.printRange() == QPrinter::PageRange) {
    answer.AllPages = false;
    answer.FromPage = printer.fromPage();
    answer.ToPage = printer.toPage();
  } else {
    answer.AllPages = true;
  }
  try {
    PrintPages(answer, printer);
  } catch (const std::exception &e) {
    QMessageBox::critical(this, QStringLiteral("Kalvorna"), QString::fromUtf8(ErrorMessage(e).c_str()));
    return;
  }
  accept();
}

void TNahledDlg::PdfBtnClick() {
  QFileDialog dialog(this, QStringLiteral("Uložit protokol do PDF..."));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters({QStringLiteral("Dokumenty PDF (*.pdf)"), QStringLiteral("Všechny soubory (*)")});
  dialog.setDefaultSuffix(QStringLiteral("pdf"));
  dialog.selectFile(ProposedPdfName + QStringLiteral(".pdf"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return;
  try {
    TWaitCursor wait;
    WritePdf(Engine, dialog.selectedFiles().constFirst());
  } catch (const std::exception &e) {
    QMessageBox::critical(this, QStringLiteral("Kalvorna"), QString::fromUtf8(ErrorMessage(e).c_str()));
  }
}

void WritePdf(TPrintEngine &engine, const QString &fileName) {
  const std::string target = FromQ(fileName);
  // A target that would be refused is told before the pages are drawn.
  (void)CheckedWriteTarget(target);
  // Qt's PDF output does not report a failed write; in memory nothing can
  // fail unseen, and the file layer checks every write and the flush.
  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(1200);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setCreator(QStringLiteral("Kalvorna"));
    try {
      TQtPrinterSurface surface(writer);
      if (engine.PageCount() > 0)
        engine.Print(0, engine.PageCount() - 1, surface);
    } catch (const std::exception &) {
      throw EInOutError("Soubor \"" + target + "\" nelze uložit: tiskový výstup selhal.");
    }
  }
  if (bytes.isEmpty())
    throw EInOutError("Soubor \"" + target + "\" nelze uložit: tiskový výstup selhal.");
  WriteFileAtomic(target, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}
