/*
 * Drives the prediction window end to end through a fixture that loads the catalogue from the test
 * data tree, stores the given sites in the configuration and opens the window by clicking its
 * button on the main window. Each test sets a date, a filter or an option widget, then checks the
 * view's model, the status line and the rows of the underlying TPredictionForm, while a
 * QAbstractItemModelTester watches the model. Modal dialogs (protocol kind, file save, site
 * editor, print preview) are answered by callbacks registered with WhenModal before the click that
 * opens them.
 */
#include "AppFixture.h"
#include "ChartWidget.h"
#include "HelpWindow.h"
#include "NahledDlg.h"
#include "PredictionModel.h"
#include "PredictionWindow.h"
#include "Select.h"
#include "SiteDialog.h"
#include "catalog/Katalog.h"
#include "form/PredictionForm.h"
#include "model/NightChart.h"
#include "model/Formular.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTextBrowser>
#include <QtTest>

#include <cmath>
#include <optional>

namespace {

// The site most tests use; stored as the only site, it becomes index 0 and so the default.
const TSite Brno{"Brno", 49.2, 16.5833, 300.0};

// The program over the shipped catalogue, with the given sites.
struct TPredictionFixture : TAppFixture {
  explicit TPredictionFixture(std::vector<TSite> sites) {
    // The catalogue is read from the data directory two levels above the test data, with the
    // fixture's temporary directory passed as its second path.
    Form->Catalog = std::make_unique<TKatalog>(
        std::vector<std::string>{std::string(KALVORNA_TEST_DATA) + "/../../data/catalog"},
        QDir(Dir.path()).absolutePath().toStdString());
    Config.Sites = std::move(sites);
    // With no sites the default is -1, so the window opens with no site chosen; the site-editor
    // test relies on this for its empty table and prompt.
    Config.DefaultSite = Config.Sites.empty() ? -1 : 0;
  }

  // The button of the page "Soubor" opens the window.
  TPredictionWindow *Open() {
    // The main window must be shown before its button can be found and clicked.
    Show();
    auto *button = Window->findChild<QPushButton *>(QStringLiteral("PredictionBtn"));
    // Returning null lets the caller's QVERIFY fail cleanly instead of crashing.
    if (!button)
      return nullptr;
    button->click();
    return Window->PredictionWindow();
  }
};

// Scans the view's model in its current sort order and returns the first row whose Star cell
// equals the name, or -1 when none does.
int Row(const TPredictionWindow &w, const QString &star) {
  QAbstractItemModel *model = w.Table()->model();
  for (int row = 0; row < model->rowCount(); ++row)
    if (model->index(row, static_cast<int>(TPredictionColumn::Star)).data().toString() == star)
      return row;
  return -1;
}

} // namespace

class TestPrediction : public QObject {
  Q_OBJECT

private slots:
  // Standard-path test mode makes writable locations resolve to test directories for every test
  // below.
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  void aNightSortsFiltersDrawsCopiesAndMakesAProtocol() {
    TPredictionFixture f({Brno});
    TPredictionWindow *w = f.Open();
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Předpověď minim"));
    // Lives to the end of the test, so each model change made below is checked against the
    // item-model contract.
    QAbstractItemModelTester tester(w->Model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Visual observers get times on the half hour.
    QVERIFY(w->RoundCheck()->isChecked());
    QCOMPARE(w->SiteCombo()->currentText(), QStringLiteral("Brno"));

    // The date change recomputes at once; the checks below need no wait, unlike the typed filter
    // later.
    w->EveningEdit()->setDate(QDate(2005, 3, 19));
    QVERIFY(w->Model()->rowCount() > 1000);
    QVERIFY(w->Status()->text().startsWith(QStringLiteral("Noc 19./20. 03. 2005: ")));
    // A single night hides the Night column; season mode in the last test shows it.
    QVERIFY(w->Table()->isColumnHidden(static_cast<int>(TPredictionColumn::Night)));
    QVERIFY(!w->Table()->isColumnHidden(static_cast<int>(TPredictionColumn::Moon)));

    // The chosen minimum stays chosen through a sort by altitude.
    const int rz = Row(*w, QStringLiteral("RZ Cas"));
    QVERIFY(rz >= 0);
    w->Table()->selectRow(rz);
    // Selecting before sorting checks that the selection follows the star, not the row number.
    w->Table()->sortByColumn(static_cast<int>(TPredictionColumn::Altitude), Qt::DescendingOrder);
    const std::vector<size_t> chosen = w->SelectedRows();
    QCOMPARE(chosen.size(), size_t{1});
    QCOMPARE(w->Prediction().StarOf(chosen[0]).Name, std::string("RZ Cas"));
    // The form's own rows come out in descending altitude, so sorting reorders the rows that
    // SelectedRows and Row index, not just the view.
    for (size_t i = 1; i < w->Prediction().RowCount(); ++i)
      QVERIFY(w->Prediction().Row(i - 1).Altitude >= w->Prediction().Row(i).Altitude);

    // Typing a filter narrows the table (after a short pause).
    QTest::keyClicks(w->FilterEdit(), QStringLiteral("RZ Cas"));
    // QTRY because the filter is applied only after a delay, not on each keystroke.
    QTRY_COMPARE(w->Model()->rowCount(), 1);
    QCOMPARE(w->Model()->index(0, static_cast<int>(TPredictionColumn::UT)).data().toString(),
             QStringLiteral("01:00"));
    // With rounding the minimum shows 01:00; without it the exact 01:13, which lies nearer 01:00
    // than 01:30.
    w->RoundCheck()->setChecked(false);
    QCOMPARE(w->Model()->index(0, static_cast<int>(TPredictionColumn::UT)).data().toString(),
             QStringLiteral("01:13"));

    // The picture shows the chosen star in its colour.
    w->Table()->selectRow(0);
    // Renders off-screen and counts pixels matching the first star colour, ignoring alpha; over
    // 300 means the chosen star's curve is drawn in that colour.
    const QImage picture = w->Chart()->Render(QSize(700, 320));
    const QRgb starColor = QColor::fromRgb(NightChartStarColors[0]).rgb();
    int starPixels = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        starPixels += (picture.pixel(x, y) & 0xFFFFFF) == (starColor & 0xFFFFFF) ? 1 : 0;
    QVERIFY2(starPixels > 300, qPrintable(QString::number(starPixels)));

    // The clipboard gets a tab-separated header line and one line for the single selected row.
    w->CopyButton()->click();
    const QStringList lines =
        QGuiApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines[0].startsWith(QStringLiteral("UT\tMístní čas\tHvězda\t")));
    QVERIFY(lines[1].contains(QStringLiteral("\tRZ Cas\tp\t8575\t")));

    // A CCD protocol of the star on its night, its minimum line on the
    // predicted moment.
    const double predicted = w->Prediction().Row(0).JD;
    // Kind 1 in the selection form is the choice that yields a CCD protocol, as checked just
    // below.
    WhenModal([](QWidget *modal) {
      auto *select = qobject_cast<TSelectForm *>(modal);
      QVERIFY(select);
      select->SetKind(1);
      select->OkButton()->click();
    });
    w->NewProtocolButton()->click();
    QCOMPARE(f.Form->Formular->Kind(), TProtocolKind::CCD);
    QCOMPARE(f.Form->Hvezda.Text(), std::string("RZ Cas"));
    QCOMPARE(f.Form->Datum.Date(), EncodeDate(2005, 3, 19));
    QCOMPARE(f.Form->Doc.MinimumJD, predicted);
    QVERIFY(f.Form->Doc.Ephemeris);
    // O−C in days times 86400 gives seconds; under one second means the minimum line sits on the
    // ephemeris.
    QVERIFY(std::abs(f.Form->Doc.Ephemeris->OC * 86400.0) < 1.0);
    // The title carries the star name and the [*] marker for unsaved changes.
    QCOMPARE(f.Window->windowTitle(), QStringLiteral("Kalvorna [RZ Cas][*]"));
  }

  void limitsPerInstrumentTwilightWholeEclipsesAndExport() {
    TPredictionFixture f({Brno});
    // The CCD limits go into the configuration before the window opens, so switching to that
    // instrument must load them.
    f.Config.PlanLimits[static_cast<size_t>(TProtocolKind::CCD)] = {13.0, 0.2};
    TPredictionWindow *w = f.Open();
    QVERIFY(w);
    QAbstractItemModelTester tester(w->Model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    TPredictionForm &p = w->Prediction();
    w->EveningEdit()->setDate(QDate(2005, 3, 19));
    const int all = w->Model()->rowCount();

    // A visual observer's limit, kept for visual observing.
    QCOMPARE(w->InstrumentCombo()->currentText(), QStringLiteral("vizuálně"));
    QCOMPARE(w->MaxMagnitudeEdit()->text(), QString());
    QTest::keyClicks(w->MaxMagnitudeEdit(), QStringLiteral("9"));
    // The typed limit applies after the filter delay; it may only remove rows, not empty the
    // table.
    QTRY_VERIFY(w->Model()->rowCount() < all);
    QVERIFY(w->Model()->rowCount() > 0);
    for (size_t row = 0; row < p.RowCount(); ++row)
      QVERIFY(*p.StarOf(row).MaxMagnitude <= 9.0);
    // Slot 0 of PlanLimits, the visual instrument's, keeps the typed value.
    QCOMPARE(f.Config.PlanLimits[0].MaxMagnitude, std::optional(9.0));
    // The camera's own limits come with it, and go again.
    w->InstrumentCombo()->setCurrentIndex(w->InstrumentCombo()->findText(QStringLiteral("CCD")));
    QCOMPARE(w->MaxMagnitudeEdit()->text(), QStringLiteral("13"));
    // The depth is shown with a decimal comma.
    QCOMPARE(w->MinDepthEdit()->text(), QStringLiteral("0,2"));
    for (size_t row = 0; row < p.RowCount(); ++row)
      QVERIFY(*p.StarOf(row).Depth[p.Row(row).Secondary ? 1 : 0] >= 0.2 - 1e-9);
    // Switching back restores the visual limit 9 and the visual instrument's empty depth.
    w->InstrumentCombo()->setCurrentIndex(w->InstrumentCombo()->findText(QStringLiteral("vizuálně")));
    QCOMPARE(w->MaxMagnitudeEdit()->text(), QStringLiteral("9"));
    QCOMPARE(w->MinDepthEdit()->text(), QString());

    // The columns of brightness sort like the others.
    const int brightness = static_cast<int>(TPredictionColumn::MaxMagnitude);
    QCOMPARE(w->Model()->headerData(brightness, Qt::Horizontal).toString(), QStringLiteral("Mag. max."));
    w->Table()->sortByColumn(brightness, Qt::AscendingOrder);
    for (size_t row = 1; row < p.RowCount(); ++row)
      QVERIFY(*p.StarOf(row - 1).MaxMagnitude <= *p.StarOf(row).MaxMagnitude);

    // Whole eclipses in astronomical darkness leave fewer minima.
    const int bright = w->Model()->rowCount();
    w->WholeCheck()->setChecked(true);
    QVERIFY(p.Options.WholeEclipse);
    // Requiring whole eclipses can only drop minima.
    QVERIFY(w->Model()->rowCount() <= bright);
    w->SunCombo()->setCurrentIndex(w->SunCombo()->findText(QStringLiteral("astronomický (−18°)")));
    QTRY_COMPARE(p.Options.SunAltitude, -18.0);
    QVERIFY(w->Model()->rowCount() > 0);

    // A field that cannot be read empties the table, and nothing exports.
    w->MinDepthEdit()->setText(QStringLiteral("hluboké"));
    QTRY_VERIFY(w->Status()->text().startsWith(QStringLiteral("Hloubka minima „hluboké“ není číslo")));
    QCOMPARE(w->Model()->rowCount(), 0);
    QVERIFY(!w->CsvButton()->isEnabled());
    w->MinDepthEdit()->clear();
    QTRY_VERIFY(w->Model()->rowCount() > 0);
    QVERIFY(w->ICalendarButton()->isEnabled());

    // The night into a calendar file.
    const QString file = QDir(f.Dir.path()).absoluteFilePath(QStringLiteral("noc.ics"));
    // The callback works on Qt's widget-based file dialog: the list selection is cleared so it
    // cannot override the typed name, then accept is invoked directly.
    WhenModal([file](QWidget *modal) {
      auto *dialog = qobject_cast<QFileDialog *>(modal);
      QVERIFY(dialog);
      if (auto *list = dialog->findChild<QAbstractItemView *>(QStringLiteral("listView")))
        list->clearSelection();
      auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
      QVERIFY(name);
      name->setText(file);
      QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
    });
    w->ICalendarButton()->click();
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray calendar = written.readAll();
    QVERIFY(calendar.startsWith("BEGIN:VCALENDAR\r\n"));
    // The calendar holds one event for each row shown in the table.
    QCOMPARE(calendar.count("BEGIN:VEVENT"), static_cast<qsizetype>(w->Model()->rowCount()));
    QVERIFY(w->Status()->text().endsWith(QStringLiteral(" Uloženo do souboru %1.").arg(file)));
  }

  void withoutASiteTheEditorAddsOneThatTheConfigurationKeeps() {
    TPredictionFixture f({});
    TPredictionWindow *w = f.Open();
    QVERIFY(w);
    QCOMPARE(w->Model()->rowCount(), 0);
    // Without a site nothing is computed and the status asks for one.
    QVERIFY(w->Status()->text().startsWith(QStringLiteral("Nejprve zadejte stanoviště")));
    WhenModal([](QWidget *modal) {
      auto *dialog = qobject_cast<TSiteDialog *>(modal);
      QVERIFY(dialog);
      dialog->AddButton()->click();
      // Typed (inserted: the test's keyboard has no Czech letters).
      dialog->NameEdit()->insert(QStringLiteral("Ondřejov"));
      // The whole position pasted into the latitude field.
      dialog->LatitudeEdit()->insert(QStringLiteral("49°54′36″ N 14°46′53″ E"));
      QTest::keyClicks(dialog->AltitudeEdit(), QStringLiteral("528"));
      // Echoed in Czech words, which a Czech observer cannot misread.
      QCOMPARE(dialog->Message()->text(), QStringLiteral("49°54′36″ s. š., 14°46′53″ v. d., 528 m"));
      dialog->OkButton()->click();
    });
    w->SitesButton()->click();
    // The new site is kept in the configuration and becomes the default.
    QCOMPARE(f.Config.Sites.size(), size_t{1});
    QCOMPARE(f.Config.Sites[0].Name, std::string("Ondřejov"));
    QVERIFY(std::abs(f.Config.Sites[0].Latitude - 49.91) < 1e-9);
    QCOMPARE(f.Config.DefaultSite, 0);
    QFile file(QString::fromStdString(f.Config.FilePath));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The configuration file stores the coordinates with six decimals and the altitude with one.
    QVERIFY(file.readAll().contains(
        "<misto SIRKA=\"49.910000\" DELKA=\"14.781389\" VYSKA=\"528.0\" AKTIVNI=\"A\">"));
    // The header's field offers it, and the window computes for it.
    auto *stanoviste = f.Window->findChild<QComboBox *>(QStringLiteral("Stanoviste"));
    QVERIFY(stanoviste);
    QCOMPARE(stanoviste->findText(QStringLiteral("Ondřejov")), 0);
    QCOMPARE(w->SiteCombo()->currentText(), QStringLiteral("Ondřejov"));
    QVERIFY(w->Model()->rowCount() > 100);
  }

  void seasonOfOneStarPrintsAndHelpsOnF1() {
    TPredictionFixture f({Brno});
    TPredictionWindow *w = f.Open();
    QVERIFY(w);
    QAbstractItemModelTester tester(w->Model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Season mode predicts only the named star, so every row must carry that name.
    w->SeasonStarEdit()->setText(QStringLiteral("RZ Cas"));
    w->SeasonCheck()->setChecked(true);
    // The Night column shows as soon as season mode is checked, before the rows arrive.
    QVERIFY(!w->Table()->isColumnHidden(static_cast<int>(TPredictionColumn::Night)));
    QTRY_VERIFY(w->Model()->rowCount() > 5);
    for (int row = 0; row < w->Model()->rowCount(); ++row)
      QCOMPARE(w->Model()->index(row, static_cast<int>(TPredictionColumn::Star)).data().toString(),
               QStringLiteral("RZ Cas"));

    w->Table()->selectRow(0);
    int pages = 0;
    WhenModal([&pages](QWidget *modal) {
      auto *preview = qobject_cast<TNahledDlg *>(modal);
      QVERIFY(preview);
      // The Next button tells one page from more, so 2 means at least two pages.
      pages = preview->State().NextBtnEnabled() ? 2 : 1;
      preview->StornoBtn()->click();
    });
    w->PrintButton()->click();
    // The table and the picture of the chosen night.
    QCOMPARE(pages, 2);

    // F1 reaches the window only once it is active.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTest::keyClick(w, Qt::Key_F1);
    THelpWindow *help = f.Ui.HelpWindow();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    // F1 opens the help page for this window and shows its text.
    QVERIFY(help->Browser()->source().toString().endsWith(QStringLiteral("109.html")));
    QVERIFY(help->Browser()->toPlainText().contains(QStringLiteral("Refrakce se nezapočítává")));
  }
};

QTEST_MAIN(TestPrediction)
#include "tst_prediction.moc"
