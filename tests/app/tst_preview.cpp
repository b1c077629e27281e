/*
 * Checks the print preview dialog and the PDF writer over a three-page document laid out by a
 * TPrintEngine that measures with a TQtMeasureSurface. Page keys sent to the dialog's print button
 * move through pages; a page range goes to a PDF QPrinter; WritePdf must leave an existing file
 * byte for byte as it was, with no extra files, when a TFileFaultScope makes writing fail or the
 * target is read-only.
 */
#include "NahledDlg.h"
#include "QtPrintSurface.h"
#include "print/PrintEngine.h"
#include "util/Error.h"
#include "util/FileIO.h"

#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <string>

namespace {

// Three pages, each with its number in the middle.
void LayOutThreePages(TPrintEngine &engine) {
  // Without a header each page holds only its number.
  engine.Header.Enabled = false;
  engine.BeginDocument();
  for (int page = 1; page <= 3; ++page) {
    // A new page only between pages, so the document has exactly three.
    if (page > 1)
      engine.NewPage();
    engine.Font.Name = "Arial CE";
    engine.Font.Size = 20;
    engine.SetPosition(4, 0, 0);
    engine.WriteText("Stránka " + std::to_string(page));
  }
}

// Counts "/Type /Page" entries not followed by "s", which excludes the "/Pages" tree node; returns
// -1 when the file cannot be opened.
int PdfPageCount(const QString &fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    return -1;
  const QByteArray bytes = file.readAll();
  return static_cast<int>(
      QString::fromLatin1(bytes).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

} // namespace

class TestPreview : public QObject {
  Q_OBJECT

private slots:
  void pagesWithButtonsCaptionAndKeys() {
    TQtMeasureSurface measure;
    TPrintEngine engine(measure);
    LayOutThreePages(engine);
    TNahledDlg dialog(engine, QStringLiteral("rzcas050512"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Ukázka před tiskem (strana 1)"));
    QVERIFY(!dialog.PrevBtn()->isEnabled());
    QVERIFY(dialog.NextBtn()->isEnabled());
    QVERIFY(dialog.TiskBtn()->isEnabled());
    // An A4 page at the screen's resolution, at its true size.
    QCOMPARE(dialog.PageLabel()->size(), QSize(794, 1123));

    // Page keys sent to a child button still turn the preview's pages.
    QTest::keyClick(dialog.TiskBtn(), Qt::Key_PageDown);
    QTest::keyClick(dialog.TiskBtn(), Qt::Key_PageDown);
    QCOMPARE(dialog.State().PageNo(), 3);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Ukázka před tiskem (strana 3)"));
    QVERIFY(!dialog.NextBtn()->isEnabled());
    QVERIFY(dialog.PrevBtn()->isEnabled());
    // PageDown on the last page leaves it at 3.
    QTest::keyClick(dialog.TiskBtn(), Qt::Key_PageDown);
    QCOMPARE(dialog.State().PageNo(), 3);
    QTest::keyClick(dialog.TiskBtn(), Qt::Key_PageUp);
    QCOMPARE(dialog.State().PageNo(), 2);
  }

  void printsARangeToAPdfPrinter() {
    QTemporaryDir dir;
    TQtMeasureSurface measure;
    TPrintEngine engine(measure);
    LayOutThreePages(engine);
    TNahledDlg dialog(engine, QStringLiteral("x"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString out = dir.filePath(QStringLiteral("range.pdf"));
    printer.setOutputFileName(out);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // Starts from the dialog's default print answer, then narrows it to pages 2 and 3.
    TPrintDialogPages answer = dialog.State().PrintDialogSetup();
    answer.AllPages = false;
    answer.FromPage = 2;
    answer.ToPage = 3;
    dialog.PrintPages(answer, printer);
    QCOMPARE(PdfPageCount(out), 2);
  }

  void writesAllPagesToPdfAndKeepsTheOldFileOnFailure() {
    QTemporaryDir dir;
    TQtMeasureSurface measure;
    TPrintEngine engine(measure);
    LayOutThreePages(engine);
    const QString out = dir.filePath(QStringLiteral("all.pdf"));
    WritePdf(engine, out);
    QCOMPARE(PdfPageCount(out), 3);
    // A target in a directory that does not exist cannot be written.
    QVERIFY_THROWS_EXCEPTION(std::exception,
                             WritePdf(engine, dir.filePath(QStringLiteral("no/such/dir/x.pdf"))));
    // The failed write leaves no partial or temporary file beside the good one.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("all.pdf")});
  }

  void aFailedPdfWriteNeverReplacesTheOldFile() {
    QTemporaryDir dir;
    TQtMeasureSurface measure;
    TPrintEngine engine(measure);
    LayOutThreePages(engine);
    const QString out = dir.filePath(QStringLiteral("old.pdf"));
    const std::string target = out.toStdString();
    WritePdf(engine, out);
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray old = file.readAll();
    file.close();
    // Checks that the old file keeps its bytes and is the only file in the directory.
    const auto expectKept = [&](const char *what) {
      QFile again(out);
      QVERIFY2(again.open(QIODevice::ReadOnly), what);
      QVERIFY2(again.readAll() == old, what);
      QVERIFY2(QDir(dir.path()).entryList(QDir::Files) == QStringList{QStringLiteral("old.pdf")}, what);
    };
    // Returns the EInOutError message, or "written" when WritePdf succeeds.
    const auto failure = [&] {
      try {
        WritePdf(engine, out);
      } catch (const EInOutError &e) {
        return std::string(e.what());
      }
      return std::string("written");
    };
    // The disk fills at the start, part-way, or just before the end.
    for (const long long limit : {0LL, 1000LL, static_cast<long long>(old.size()) - 1}) {
      // The fault lasts until the scope ends with this iteration.
      const TFileFaultScope fault(limit);
      QCOMPARE(failure(), "Soubor \"" + target + "\" nelze uložit: disk je plný.");
      expectKept("full disk");
    }
    // A file marked read-only is refused, also for root.
    QVERIFY(QFile::setPermissions(out, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    QCOMPARE(failure(), "Soubor \"" + target + "\" nelze uložit: soubor je jen pro čtení.");
    expectKept("read-only");
  }
};

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
