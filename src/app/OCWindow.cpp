#include "OCWindow.h"

#include "ChartWidget.h"
#include "ErrorHandler.h"
#include "QtChartCanvas.h"
#include "QtConvert.h"
#include "catalog/Katalog.h"
#include "form/MainForm.h"
#include "form/SeasonForm.h"
#include "platform/UiPort.h"
#include "util/Error.h"
#include "util/FileIO.h"
#include "util/Numbers.h"
#include "util/Utils.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// The size the diagram is laid out in on paper, scaled to the page: the
// chart font keeps its proportion to the picture.
constexpr int PaperWidth = 1100;
constexpr int PaperHeight = 720;

} // namespace

TOCWindow::TOCWindow(TMainForm &form, const std::vector<TSeasonMinimum> &minima, const std::string &star,
                     QWidget *parent)
    : QDialog(parent), Form(form), FOC(std::make_unique<TOCForm>(minima, star)) {
  setObjectName(QStringLiteral("OCWindow"));
  setWindowTitle(QStringLiteral("Diagram O−C – ") + ToQ(star));
  setWindowFlags(Qt::Window);
  setModal(false);

  FChart = new TChartWidget(this);
  FChart->setObjectName(QStringLiteral("OCChart"));
  FChart->setMinimumSize(500, 300);
  FChart->setCursor(Qt::PointingHandCursor);
  FChart->installEventFilter(this);
  FChart->SetHandlers({[this](IChartCanvas &canvas) { FOC->Paint(canvas); },
                       [this](TMouseButton, int x, int y) { Click(x, y); },
                       {},
                       {}});

  // The options of the fit: each refits at once.
  const auto fitOption = [this](const QString &caption, const char *name, const QString &tip,
                                bool TOCForm::*option) {
    auto *box = new QCheckBox(caption, this);
    box->setObjectName(QLatin1String(name));
    box->setToolTip(tip);
    connect(box, &QCheckBox::toggled, this, [this, option](bool on) {
      (*FOC).*option = on;
      FOC->Refit();
      Refresh();
    });
    return box;
  };
  FQuadratic =
      fitOption(QStringLiteral("&Kvadratický člen"), "Quadratic",
                QStringLiteral("Efemerida se členem Q·E² (plynule se měnící perioda)"), &TOCForm::Quadratic);
  FRobust = fitOption(QStringLiteral("&Robustní (Huber)"), "Robust",
                      QStringLiteral("Odlehlá minima dostanou menší váhu (Huberovy váhy); v diagramu jsou "
                                     "zakroužkovaná"),
                      &TOCForm::Robust);
  FCentred = fitOption(QStringLiteral("M0 upro&střed dat"), "Centred",
                       QStringLiteral("Základní minimum v epoše, kde je nejpřesněji určené (uprostřed dat), "
                                      "jak se elementy uvádějí v článcích"),
                       &TOCForm::Centred);

  FByDate = new QCheckBox(QStringLiteral("Vodorovně &datum (HJD)"), this);
  FByDate->setObjectName(QStringLiteral("ByDate"));
  FByDate->setToolTip(QStringLiteral("Na vodorovné ose okamžik minima místo epochy"));
  connect(FByDate, &QCheckBox::toggled, this, [this](bool on) {
    FOC->Data.ByDate = on;
    Refresh();
  });

  FFit = new QLabel(this);
  FFit->setObjectName(QStringLiteral("OCFit"));
  FFit->setWordWrap(true);
  FFit->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto *legend = new QLabel(
      QStringLiteral("○ vizuální  ■ CCD  △ literatura;  plný symbol primární, prázdný sekundární minimum;  "
                     "modře primární, červeně sekundární, zeleně literatura, šedě vynechané, fialově "
                     "zakroužkované s menší vahou;  dole odchylky od proložené efemeridy"),
      this);
  legend->setWordWrap(true);

  const auto button = [this](const QString &caption, const char *name, auto action) {
    auto *b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(name));
    connect(b, &QPushButton::clicked, this, action);
    return b;
  };
  auto *options = new QHBoxLayout;
  options->addWidget(FQuadratic);
  options->addWidget(FRobust);
  options->addWidget(FCentred);
  options->addWidget(FByDate);
  options->addStretch(1);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(
      button(QStringLiteral("Minima z &literatury…"), "AddLiterature", [this] { AddLiterature(); }));
  buttons->addWidget(
      button(QStringLiteral("&Uložit elementy do katalogu"), "SaveElements", [this] { SaveElements(); }));
  buttons->addStretch(1);
  buttons->addWidget(button(QStringLiteral("&Tisk…"), "PrintOC", [this] { Print(); }));
  buttons->addWidget(button(QStringLiteral("&PDF…"), "PdfOC", [this] { SavePdf(); }));
  buttons->addWidget(button(QStringLiteral("P&NG…"), "PngOC", [this] { SavePng(); }));
  buttons->addWidget(button(QStringLiteral("&Zavřít"), "CloseOC", [this] { close(); }));

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(FChart, 1);
  layout->addWidget(legend);
  layout->addWidget(FFit);
  layout->addLayout(options);
  layout->addLayout(buttons);
  resize(900, 620);
  Refresh();
}

TOCWindow::~TOCWindow() = default;

void TOCWindow::Refresh() {
  FFit->setText(ToQ(FOC->FitText()));
  FChart->update();
}

template <typename TWhat> auto TOCWindow::WithCanvas(TWhat what) const {
  QImage image(FChart->size(), QImage::Format_RGB32);
  QPainter painter(&image);
  TQtChartCanvas canvas(painter, FChart->width(), FChart->height());
  return what(canvas);
}

void TOCWindow::Click(int x, int y) {
  const std::vector<int> hits = WithCanvas([&](IChartCanvas &canvas) { return FOC->Hits(canvas, x, y); });
  if (hits.empty())
    return;
  int point = hits.front();
  if (hits.size() > 1) {
    // Minima on one spot: the observer says which one is meant.
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("OCChoice"));
    for (const int hit : hits)
      // "&" in a name is text, not the mark of a shortcut key.
      menu.addAction(ToQ(FOC->ToggleText(hit)).replace(QLatin1Char('&'), QStringLiteral("&&")))->setData(hit);
    const QAction *chosen = menu.exec(FChart->mapToGlobal(QPoint(x, y)));
    if (!chosen)
      return;
    point = chosen->data().toInt();
  }
  FOC->Toggle(point);
  Refresh();
}

bool TOCWindow::eventFilter(QObject *watched, QEvent *event) {
  if (watched == FChart && event->type() == QEvent::ToolTip) {
    const QPoint at = static_cast<QHelpEvent *>(event)->pos();
    const std::string tip =
        WithCanvas([&](IChartCanvas &canvas) { return FOC->ToolTip(canvas, at.x(), at.y()); });
    // Names are shown as they are written, whatever markup they resemble.
    QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(),
                       tip.empty()
                           ? QStringLiteral("Klepnutím na bod ho vynecháte z výpočtu elementů nebo "
                                            "vrátíte zpět")
                           : QStringLiteral("<p style=\"white-space:pre\">") +
                                 ToQ(tip).toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")) +
                                 QStringLiteral("</p>"),
                       FChart);
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TOCWindow::AddLiterature() {
  const QString path =
      QFileDialog::getOpenFileName(this, QStringLiteral("Minima z literatury"), QString(),
                                   QStringLiteral("Text (*.txt *.dat *.csv);;Všechny soubory (*)"));
  if (path.isEmpty())
    return;
  RunGuarded(this, [this, &path] {
    const std::string file = QFile::encodeName(path).toStdString();
    const int count = FOC->AddLiterature(ReadFileBytes(file), file);
    Refresh();
    std::string text = std::string(CzechPlural(count, "Přidáno", "Přidána", "Přidáno")) + " " +
                       CzechCount(count, "minimum", "minima", "minim") + ".";
    // The lines left out are named, so that a stray one can be mended.
    for (const std::string &line : FOC->Skipped)
      text += "\n" + line;
    QMessageBox::information(this, windowTitle(), ToQ(text));
  });
}

void TOCWindow::SaveElements() {
  RunGuarded(this, [this] {
    if (!FOC->Data.Fit)
      throw EKalvornaError(FOC->FitText());
    // Every value that will be written, and where it comes from.
    const QString question = ToQ(FOC->ElementsToSave(*Form.Catalog).Question());
    if (QMessageBox::question(this, windowTitle(), question) != QMessageBox::Yes)
      return;
    if (!FOC->SaveElements(*Form.Catalog)) {
      ShowErrorBox(this, QStringLiteral("Uložení záznamu nebylo úspěšné, pravděpodobně není povolen zápis do "
                                        "adresáře."));
      return;
    }
    Form.Catalog->LoadFiles();
    QMessageBox::information(this, windowTitle(),
                             QStringLiteral("Záznam byl úspěšně uložen do uživatelského katalogu."));
  });
}

QImage TOCWindow::Render(const QSize &size) const {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  TQtChartCanvas canvas(painter, size.width(), size.height());
  FOC->Paint(canvas);
  return image;
}

void TOCWindow::PaintScaled(QPainter &painter, const QRect &page) const {
  const double scale = std::min(page.width() / double(PaperWidth), page.height() / double(PaperHeight));
  painter.translate(page.topLeft());
  painter.scale(scale, scale);
  TQtChartCanvas canvas(painter, PaperWidth, PaperHeight);
  FOC->Paint(canvas);
}

void TOCWindow::Print() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageOrientation(QPageLayout::Landscape);
  printer.setDocName(windowTitle());
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted)
    return;
  QPainter painter(&printer);
  PaintScaled(painter,
              printer.pageLayout()
                  .paintRectPixels(printer.resolution())
                  .translated(-printer.pageLayout().paintRectPixels(printer.resolution()).topLeft()));
}

void TOCWindow::SavePdf() {
  const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Uložit diagram O−C jako PDF"),
                                                    ToQ(FOC->Star) + QStringLiteral(" O-C.pdf"),
                                                    QStringLiteral("PDF (*.pdf)"));
  if (path.isEmpty())
    return;
  RunGuarded(this, [&] { WritePdf(path); });
}

namespace {

// Qt's writers do not all report a failed write; in memory nothing can fail
// unseen, and the file layer checks every write and the flush.
void SaveDrawnFile(const QString &path, const QByteArray &bytes) {
  WriteFileAtomic(FromQ(path), std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

[[noreturn]] void ThrowNotDrawn(const QString &path) {
  throw EInOutError("Soubor \"" + FromQ(path) + "\" nelze uložit: obrázek se nepodařilo vytvořit.");
}

} // namespace

void TOCWindow::WritePdf(const QString &path) const {
  (void)CheckedWriteTarget(FromQ(path));
  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Landscape);
    writer.setTitle(windowTitle());
    writer.setResolution(300);
    QPainter painter;
    if (!painter.begin(&writer))
      ThrowNotDrawn(path);
    PaintScaled(painter, QRect(0, 0, writer.width(), writer.height()));
    if (!painter.end())
      ThrowNotDrawn(path);
  }
  SaveDrawnFile(path, bytes);
}

void TOCWindow::WritePng(const QString &path) const {
  (void)CheckedWriteTarget(FromQ(path));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!Render(QSize(1200, 800)).save(&buffer, "PNG"))
    ThrowNotDrawn(path);
  SaveDrawnFile(path, bytes);
}

void TOCWindow::SavePng() {
  const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Uložit diagram O−C jako PNG"),
                                                    ToQ(FOC->Star) + QStringLiteral(" O-C.png"),
                                                    QStringLiteral("PNG (*.png)"));
  if (path.isEmpty())
    return;
  RunGuarded(this, [&] { WritePng(path); });
}
