/*
 * Tests the season window and the O − C window on a made-up season of RZ Cas. WriteSeason writes
 * fourteen protocols of CCD and visual nights, plus one broken file, into a scratch folder.
 * TSeasonFixture loads the shipped catalogue before the season is written. Open shows the main
 * window and opens the season window through its button, and OpenScanned also scans the folder.
 * Each test then goes through the window's table, status label and file dialog, or builds a
 * TOCWindow from the scanned minima and works on its chart, fit, tooltip and menus.
 */
#include "AppFixture.h"
#include "ChartWidget.h"
#include "OCWindow.h"
#include "QtChartCanvas.h"
#include "SeasonWindow.h"
#include "astro/juldat.h"
#include "catalog/Katalog.h"
#include "form/SeasonForm.h"
#include "io/ProtocolFile.h"
#include "util/DateTime.h"
#include "util/Error.h"
#include "util/FileIO.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QToolTip>
#include <QtTest>

#include <cmath>

namespace {

// RZ Cas as the shipped catalogue has it.
constexpr double M0 = 2443200.3063;
// These elements must match the catalogue's, or the O − C column and the assertions on its size
// and sign drift apart.
constexpr double Period = 1.195247;

// A season of RZ Cas: CCD and visual nights whose minima drift slowly
// away from the catalogue's elements, one of them far off.
void WriteSeason(const QString &dir) {
  // The CCD protocols go into a nested folder, so the scan must descend into subfolders to find
  // all fourteen.
  QDir(dir).mkpath(QStringLiteral("2021/ccd"));
  for (int i = 0; i < 14; ++i) {
    // Each i divisible by 3 (0, 3, 6, 9, 12) is a visual night, giving five visual and nine CCD
    // protocols.
    const bool ccd = i % 3 != 0;
    TProtocol p = ClearedProtocol(ccd ? TProtocolKind::CCD : TProtocolKind::Visual, TProtocol{});
    // Each i with i % 4 == 1 lands on a half epoch, for example i = 1 gives 8097.5, so whole and
    // half epochs are both covered.
    const double epoch = 8000 + i * 97 + (i % 4 == 1 ? 0.5 : 0.0);
    // Minutes: a slow drift that bends, a little scatter, one minimum far off.
    const double x = (epoch - 8000) / 1000.0;
    // This is in minutes, divided by 1440 into days. For i = 9, x = 0.873 and the sum is about −2
    // + 2.62 + 1.14 + 0.38 + 9 ≈ 11.1 minutes. That is the far-off minimum the first test expects
    // to start with '1'.
    const double oc =
        (-2.0 + 3.0 * x + 1.5 * x * x + 0.4 * std::sin(i * 2.3) + (i == 9 ? 9.0 : 0.0)) / 1440.0;
    const double hjd = M0 + Period * epoch + oc;
    // The stored moment is the heliocentric one minus the correction at 2h48m55s, +69°38'03", the
    // same position as RA and DEC below.
    p.MinimumJD = hjd - HeliocentricCorrection(2 + 48 / 60.0 + 55 / 3600.0, 69 + 38 / 60.0 + 3 / 3600.0, hjd);
    // Shifting half a day back before flooring gives a minimum after midnight the date of the
    // evening before.
    p.Datum = std::floor(JDToDateTime(p.MinimumJD) - 0.5);
    p.Hvezda = "RZ Cas";
    p.Report.Timed = true; // the observer's own moment
    // The observers alternate with i % 2, so both names occur among the CCD and the visual nights.
    static const std::string observers[2] = {"Eva Malá", "Jan Novák"};
    static const std::string filters[3] = {"", "R", "V"};
    p.Pozorovatel = observers[i % 2];
    // Visual nights get the empty filter. CCD nights alternate between the other two filters by i
    // % 2.
    p.Filtr = filters[ccd ? 1 + i % 2 : 0];
    if (ccd) {
      p.RA = "024855.5";
      p.DEC = "+693803";
      static const std::string methods[2] = {"mirror", "kvw"};
      p.Report.Method = methods[i % 2];
      p.Report.Sigma = 0.0002 + 0.0001 * (i % 3);
    }
    // The rows only give the protocols a realistic size (120 CCD points, 25 visual estimates). The
    // minima come from MinimumJD.
    for (int r = 0; r < (ccd ? 120 : 25); ++r)
      p.Rows.push_back({ccd ? "2459000.5" : "22:00", ccd ? "0.5" : "a1b", "", ""});
    // Visual files sit at the top of the folder, so n9.xml (visual, i = 9) is there and not under
    // 2021/ccd.
    const QString name =
        QStringLiteral("%1/%2n%3.xml").arg(dir, ccd ? QStringLiteral("2021/ccd/") : QString()).arg(i);
    WriteFileAtomic(QFile::encodeName(name).toStdString(), WriteProtocol(p));
  }
  // This truncated XML counts as a file but yields no minimum, hence "14 minim z 15" in the
  // status.
  WriteFileAtomic(QFile::encodeName(dir + QStringLiteral("/broken.xml")).toStdString(), "<protokol");
}

struct TSeasonFixture : TAppFixture {
  QTemporaryDir Data;
  TSeasonFixture() {
    // The catalogue is loaded before the season is written, so the scanned minima can be matched
    // against RZ Cas's elements.
    Form->Catalog = std::make_unique<TKatalog>(
        std::vector<std::string>{std::string(KALVORNA_TEST_DATA) + "/../../data/catalog"},
        QDir(Dir.path()).absolutePath().toStdString());
    Form->Catalog->LoadFiles();
    WriteSeason(Data.path());
  }

  TSeasonWindow *Open() {
    Show();
    auto *button = Window->findChild<QPushButton *>(QStringLiteral("SeasonBtn"));
    // A missing button yields nullptr, so the caller's QVERIFY fails instead of crashing.
    if (!button)
      return nullptr;
    button->click();
    return Window->SeasonWindow();
  }

  // The window with the season read.
  TSeasonWindow *OpenScanned() {
    TSeasonWindow *w = Open();
    if (!w)
      return nullptr;
    // The scan reads only the folders in Paths. WaitForScan blocks until it ends, so callers see
    // all fourteen rows.
    w->Season().Paths = {QFile::encodeName(Data.path()).toStdString()};
    w->StartScan();
    w->WaitForScan();
    return w;
  }
};

// Keeps a window on the screen a while and saves its picture, when asked
// (for looking at the windows under a real X server).
void Shoot(QWidget *w, const char *name) {
  const QByteArray dir = qgetenv("KALVORNA_SHOTS");
  // Without KALVORNA_SHOTS this does nothing, so ordinary runs take no extra time.
  if (dir.isEmpty())
    return;
  // The wait lets the window finish painting before it is grabbed.
  QTest::qWait(600);
  w->grab().save(QString::fromUtf8(dir) + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

} // namespace

class TestSeason : public QObject {
  Q_OBJECT

private slots:
  void listsTheMinimaOfTheChosenFolders() {
    TSeasonFixture app;
    TSeasonWindow *w = app.Open();
    QVERIFY(w && w->isVisible());
    // The tester checks every insert, removal and reset that the scan makes on the model while the
    // test runs.
    QAbstractItemModelTester tester(w->Table()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    w->Season().Paths = {QFile::encodeName(app.Data.path()).toStdString()};
    w->StartScan();
    QVERIFY(w->Scanning());
    // The progress bar hides when the scan ends. Ten seconds bounds a scan that never finishes.
    QTRY_VERIFY_WITH_TIMEOUT(!w->findChild<QProgressBar *>(QStringLiteral("SeasonProgress"))->isVisible(),
                             10000);
    QAbstractItemModel *model = w->Table()->model();
    QCOMPARE(model->rowCount(), 14);
    QCOMPARE(model->headerData(static_cast<int>(TSeasonColumn::BJD), Qt::Horizontal).toString(),
             QStringLiteral("BJD (TDB)"));
    QVERIFY(w->findChild<QLabel *>(QStringLiteral("SeasonStatus"))
                ->text()
                .startsWith(QStringLiteral("14 minim z 15")));
    // Sorted by O - C, the far-off minimum comes last.
    w->Table()->horizontalHeader()->setSortIndicator(static_cast<int>(TSeasonColumn::OCMinutes),
                                                     Qt::AscendingOrder);
    // The sort reaches Season().Row as well as the view: row 13 of both holds n9.xml, the largest
    // O − C.
    QVERIFY(QString::fromStdString(w->Season().Row(13).File).endsWith(QStringLiteral("/n9.xml")));
    QVERIFY(model->index(13, static_cast<int>(TSeasonColumn::OCMinutes))
                .data()
                .toString()
                .startsWith(QLatin1Char('1')));
    Shoot(w, "season");

    // A folder without protocols ends the scan too.
    QTemporaryDir empty;
    w->Season().Paths = {QFile::encodeName(empty.path()).toStdString()};
    w->StartScan();
    QTRY_VERIFY_WITH_TIMEOUT(!w->Scanning(), 10000);
    // The rescan of an empty folder must clear the fourteen rows left by the previous scan.
    QCOMPARE(model->rowCount(), 0);
    QCOMPARE(w->findChild<QLabel *>(QStringLiteral("SeasonStatus"))->text(),
             QStringLiteral("0 minim z 0 souborů."));
    // Here the season is rescanned so the double-click check below has rows again.
    w->Season().Paths = {QFile::encodeName(app.Data.path()).toStdString()};
    w->StartScan();
    w->WaitForScan();

    // A double click opens the protocol in the main window.
    const QModelIndex first = model->index(0, 0);
    const std::string file = w->Season().Row(0).File;
    // The signal is emitted directly, which skips the need for real mouse coordinates on the cell.
    emit w->Table()->doubleClicked(first);
    QCOMPARE(app.Form->FileName, file);
    QCOMPARE(QString::fromStdString(app.Form->Hvezda.Text()), QStringLiteral("RZ Cas"));
  }

  void addsLiteratureMinimaToTheList() {
    TSeasonFixture app;
    TSeasonWindow *w = app.OpenScanned();
    const QString list = app.Data.filePath(QStringLiteral("rzcas-ibvs.txt"));
    WriteFileAtomic(QFile::encodeName(list).toStdString(), "2452000.1234 0.0002 p IBVS 5555\nstray\n");
    w->Table()->selectRow(0);
    // The zero-delay timer fires inside the modal file dialog's event loop that click() starts. It
    // picks the list and accepts, so click() returns.
    QTimer::singleShot(0, w, [&list] {
      auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
      if (!dialog)
        return;
      dialog->selectFile(list);
      QMetaObject::invokeMethod(dialog, "accept");
    });
    w->findChild<QPushButton *>(QStringLiteral("SeasonLiterature"))->click();
    QAbstractItemModel *model = w->Table()->model();
    // Rows are sorted by HJD. 2452000.1234 lies about 762 days before the season's first minimum,
    // M0 + 8000 × Period ≈ 2452762.28, so the literature minimum comes first.
    QCOMPARE(model->rowCount(), 15);
    // Sorted by HJD, the published minimum of 2001 comes first.
    QCOMPARE(model->index(0, static_cast<int>(TSeasonColumn::Source)).data().toString(),
             QStringLiteral("literatura: rzcas-ibvs.txt"));
    const QString status = w->findChild<QLabel *>(QStringLiteral("SeasonStatus"))->text();
    QVERIFY(status.startsWith(QStringLiteral("14 minim z 15 souborů a 1 z literatury")));
    QVERIFY(status.contains(QStringLiteral("Řádek 2 souboru minim nelze přečíst")));
  }

  void drawsTheOCDiagramAndLeavesPointsOut() {
    TSeasonFixture app;
    TSeasonWindow *w = app.OpenScanned();
    TOCWindow oc(*app.Form, w->Season().Minima(), "RZ Cas", w);
    oc.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oc));
    QCOMPARE(oc.OC().Data.Points.size(), size_t(14));
    QVERIFY(oc.OC().Data.Fit);
    QCOMPARE(oc.OC().Data.Fit->N, 14);
    // Every second pixel in both directions is sampled. More than 20 exact matches of this colour
    // show the points were drawn.
    const QImage image = oc.Render(QSize(800, 500));
    int coloured = 0;
    for (int y = 0; y < image.height(); y += 2)
      for (int x = 0; x < image.width(); x += 2)
        coloured += image.pixel(x, y) == qRgb(0x1F, 0x3F, 0x9F) ? 1 : 0;
    QVERIFY(coloured > 20);
    Shoot(&oc, "oc");
    oc.findChild<QCheckBox *>(QStringLiteral("ByDate"))->setChecked(true);
    QVERIFY(oc.OC().Data.ByDate);
    Shoot(&oc, "oc_date");
    oc.findChild<QCheckBox *>(QStringLiteral("ByDate"))->setChecked(false);
    // Saved as PDF and PNG.
    QTemporaryDir out;
    oc.WritePdf(out.filePath(QStringLiteral("oc.pdf")));
    QFile pdf(out.filePath(QStringLiteral("oc.pdf")));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.read(5) == "%PDF-");
    oc.WritePng(out.filePath(QStringLiteral("oc.png")));
    // The PNG comes out 1200 × 800 whatever the on-screen size of the window.
    QCOMPARE(QImage(out.filePath(QStringLiteral("oc.png"))).size(), QSize(1200, 800));
    // A disk that fills part-way leaves both files as they were.
    for (const QString &name : {QStringLiteral("oc.pdf"), QStringLiteral("oc.png")}) {
      QFile before(out.filePath(name));
      QVERIFY(before.open(QIODevice::ReadOnly));
      const QByteArray old = before.readAll();
      before.close();
      {
        // While the scope lives, file writes fail with EInOutError. Each save must leave the
        // earlier file byte for byte.
        const TFileFaultScope fault(100);
        QVERIFY_THROWS_EXCEPTION(EInOutError, name.endsWith(QStringLiteral(".pdf"))
                                                  ? oc.WritePdf(out.filePath(name))
                                                  : oc.WritePng(out.filePath(name)));
      }
      QFile after(out.filePath(name));
      QVERIFY(after.open(QIODevice::ReadOnly));
      QCOMPARE(after.readAll(), old);
    }
    // Only the two files remain, so a failed save leaves no stray file behind.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files),
             (QStringList{QStringLiteral("oc.pdf"), QStringLiteral("oc.png")}));
    if (!qEnvironmentVariableIsEmpty("KALVORNA_SHOTS"))
      QFile::copy(out.filePath(QStringLiteral("oc.pdf")),
                  qEnvironmentVariable("KALVORNA_SHOTS") + QStringLiteral("/oc.pdf"));
    // A click on a point leaves it out of the fit.
    const TOCPoint &p = oc.OC().Data.Points[5];
    // Laying the chart out on a throwaway image of the chart's size gives the same pixel mapping
    // the widget uses, so the click hits point 5.
    QImage probe(oc.Chart()->size(), QImage::Format_RGB32);
    QPainter painter(&probe);
    TQtChartCanvas canvas(painter, oc.Chart()->width(), oc.Chart()->height());
    const TOCChartLayout layout = LayoutOCChart(canvas, oc.OC().Data);
    painter.end();
    QTest::mouseClick(oc.Chart(), Qt::LeftButton, {},
                      QPoint(layout.X(p.Epoch), layout.Y(OCMinutes(oc.OC().Data, p))));
    QVERIFY(oc.OC().Data.Points[5].Excluded);
    QCOMPARE(oc.OC().Data.Fit->N, 13);
    QVERIFY(oc.findChild<QLabel *>(QStringLiteral("OCFit"))->text().contains(QStringLiteral("N = 13")));

    // The robust fit doubts the minimum nine minutes off; the centred one
    // moves M0 into the data.
    oc.findChild<QCheckBox *>(QStringLiteral("Robust"))->setChecked(true);
    QVERIFY(oc.OC().Robust);
    QVERIFY(oc.findChild<QLabel *>(QStringLiteral("OCFit"))
                ->text()
                .contains(QStringLiteral("odlehlá minima s menší vahou")));
    oc.findChild<QCheckBox *>(QStringLiteral("Centred"))->setChecked(true);
    // Centring moves the fit's zero epoch away from 0, into the span of the data.
    QVERIFY(oc.OC().Data.Fit && oc.OC().Data.Fit->ZeroEpoch != 0.0);
    Shoot(&oc, "oc_robust");
  }

  void offersAChoiceAmongMinimaOnOneSpot() {
    TSeasonFixture app;
    TSeasonWindow *w = app.OpenScanned();
    // A second timing of one night, from another observer's file.
    std::vector<TSeasonMinimum> minima = w->Season().Minima();
    // The copy keeps point 4's epoch and O − C, so both land on the same pixel. Only observer and
    // file differ.
    TSeasonMinimum twin = minima[4];
    // The angle brackets and ampersand test escaping in the HTML tooltip and in menu text.
    twin.Observer = "Petr <Dvořák> & syn";
    twin.File = "/data/petr.xml";
    minima.push_back(twin);
    TOCWindow oc(*app.Form, minima, "RZ Cas", w);
    oc.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oc));
    const std::vector<TOCPoint> &points = oc.OC().Data.Points;
    QCOMPARE(points.size(), size_t(15));
    QImage probe(oc.Chart()->size(), QImage::Format_RGB32);
    QPainter painter(&probe);
    TQtChartCanvas canvas(painter, oc.Chart()->width(), oc.Chart()->height());
    const TOCChartLayout layout = LayoutOCChart(canvas, oc.OC().Data);
    painter.end();
    const QPoint at(layout.X(points[4].Epoch), layout.Y(OCMinutes(oc.OC().Data, points[4])));

    // The tooltip names both.
    QHelpEvent help(QEvent::ToolTip, at, oc.Chart()->mapToGlobal(at));
    QApplication::sendEvent(oc.Chart(), &help);
    QTRY_VERIFY(QToolTip::isVisible());
    // In the tooltip, <, > and & appear as HTML entities.
    QVERIFY(QToolTip::text().contains(QStringLiteral("Petr &lt;Dvořák&gt; &amp; syn")));
    QVERIFY(QToolTip::text().contains(QStringLiteral("zdroj: vlastní pozorování (") +
                                      QString::fromStdString(minima[4].File) + QLatin1Char(')')));

    // A click offers both; the one chosen, and only it, is left out.
    QStringList offered;
    // The menu runs its own event loop. This zero-delay timer reads its actions there and clicks
    // the last one, the added copy.
    QTimer::singleShot(0, &oc, [&offered] {
      auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
      if (!menu)
        return;
      for (QAction *action : menu->actions())
        offered << action->text();
      Shoot(menu, "oc_choice");
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().last()).center());
    });
    QTest::mouseClick(oc.Chart(), Qt::LeftButton, {}, at);
    QCOMPARE(offered.size(), 2);
    QVERIFY(offered[1].startsWith(QStringLiteral("Vynechat z výpočtu: RZ Cas")));
    // The & is doubled because QAction text treats a single & as a mnemonic marker.
    QVERIFY(offered[1].contains(QStringLiteral("Petr <Dvořák> && syn · petr.xml")));
    QVERIFY(!points[4].Excluded);
    // Only point 14, the copy, is excluded. Point 4 at the same spot stays in the fit.
    QVERIFY(points[14].Excluded);
  }
};

QTEST_MAIN(TestSeason)
#include "tst_season.moc"
