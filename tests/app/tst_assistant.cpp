// The minimum assistant on the chart page and the report of a CCD minimum
// on the closing page, as the observer meets them in the window.

#include "AppFixture.h"
#include "ChartWidget.h"
#include "platform/ChartCanvas.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QtTest>

class TestAssistant : public QObject {
  Q_OBJECT

private:
  // The made-up night of 60 measurements with an eclipse at JD 2453444.4731,
  // opened as from the command line.
  static void OpenDipNight(TAppFixture &app) {
    RunGuarded(app.Window.get(), [&app] {
      app.Form->Files.LoadProject(KALVORNA_TEST_DATA "/example_dip_ccd.xml");
      app.Form->UpdateView();
    });
    app.Form->MarkSaved();
    app.Window->RefreshFromCore();
  }

  static QString Text(TAppFixture &app, const char *name) {
    auto *label = app.Window->findChild<QLabel *>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<none>");
  }

  static void ClickSuggest(TAppFixture &app) {
    QToolBar *bar = app.Window->ChartToolBar();
    QAction *action = bar->findChild<QAction *>(QStringLiteral("SuggestMinimumBtn"));
    QVERIFY(action);
    QWidget *button = bar->widgetForAction(action);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
  }

  // Pixels of a colour in an image.
  static int Count(const QImage &image, std::uint32_t rgb) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        n += (image.pixel(x, y) & 0xFFFFFF) == rgb ? 1 : 0;
    return n;
  }

private slots:
  void theProposalIsShownAndOneMomentAccepted() {
    TAppFixture app;
    QVERIFY(app.CoreReady());
    OpenDipNight(app);
    app.Show();
    app.Window->pages()->setCurrentIndex(static_cast<int>(TPage::ImgSheet));
    QApplication::processEvents();
    QGroupBox *panel = app.Window->SuggestionPanel();
    QVERIFY(panel->isHidden());
    const QImage before = app.Window->Chart()->Render(QSize(600, 400));
    QCOMPARE(Count(before, clMirrorProposal), 0);

    const double minimum = app.Form->Doc.MinimumJD;
    ClickSuggest(app);
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->title(), QStringLiteral("Návrh minima"));
    QCOMPARE(Text(app, "SuggestionPoints"), QStringLiteral("Použitých bodů: 60"));
    QCOMPARE(Text(app, "MirrorCaption"), QStringLiteral("Zrcadlení"));
    QCOMPARE(Text(app, "KweeVanWoerdenCaption"), QStringLiteral("Kwee–van Woerden"));
    QCOMPARE(Text(app, "ModelFitCaption"), QStringLiteral("Proložení modelu"));
    // The panel names the method it recommends, and why.
    QVERIFY(app.Window->findChild<QLabel *>(QStringLiteral("SuggestionReason"))->isVisible());
    QVERIFY(Text(app, "SuggestionReason").startsWith(QStringLiteral("Doporučeno: ")));
    QVERIFY(app.Window->findChild<QLabel *>(QStringLiteral("SuggestionEclipses"))->isHidden());
    auto *trendNote = app.Window->findChild<QLabel *>(QStringLiteral("SuggestionTrendNote"));
    QVERIFY(trendNote && trendNote->isHidden());
    for (const char *method : {"Mirror", "KweeVanWoerden", "ModelFit"}) {
      const QString m = QLatin1String(method);
      // The eclipse is at 23:21 UT.
      QVERIFY2(Text(app, qPrintable(m + QLatin1String("Time"))).startsWith(QStringLiteral("23:2")), method);
      QVERIFY2(Text(app, qPrintable(m + QLatin1String("JD"))).startsWith(QStringLiteral("2453444,47")),
               method);
      const QString sigma = Text(app, qPrintable(m + QLatin1String("Sigma")));
      QVERIFY2(sigma.startsWith(QStringLiteral("± ")) && sigma.endsWith(QStringLiteral(" min")), method);
      QVERIFY(app.Window->findChild<QPushButton *>(m + QLatin1String("Use"))->isVisible());
      QVERIFY(app.Window->findChild<QLabel *>(m + QLatin1String("Error"))->isHidden());
    }
    // Nothing has changed yet; the chart shows the moments dashed.
    QCOMPARE(app.Form->Doc.MinimumJD, minimum);
    QVERIFY(!app.Form->Modified());
    const QImage proposed = app.Window->Chart()->Render(QSize(600, 400));
    // The moments may share a column of pixels; the later line then covers
    // the earlier.
    QVERIFY(Count(proposed, clModelFitProposal) > 100);
    QVERIFY(Count(proposed, clMirrorProposal) + Count(proposed, clKweeVanWoerdenProposal) +
                Count(proposed, clModelFitProposal) >
            200);

    // The trend option proposes again at once, with the trend fitted.
    auto *trend = app.Window->findChild<QCheckBox *>(QStringLiteral("SuggestionTrend"));
    QVERIFY(trend && !trend->isChecked());
    const std::uint64_t revision = app.Form->Suggestion.Revision;
    trend->click();
    QVERIFY(app.Form->SuggestTrend);
    QVERIFY(app.Form->Suggestion.Revision > revision);
    QVERIFY(panel->isVisible());
    QVERIFY(!app.Form->Modified());
    // Whether the night told the trend apart from the star's light is said
    // under the option, and only then.
    QCOMPARE(trendNote->isVisible(), app.Form->Suggestion.Result.TrendUndetermined);
    if (trendNote->isVisible())
      QCOMPARE(trendNote->text(), QString::fromUtf8(MinimumTrendUndetermined));

    const QString shown = app.Window->findChild<QLineEdit *>(QStringLiteral("MinJDGeo"))->text();
    const double moment = app.Form->Suggestion.Result.KweeVanWoerden.T;
    QTest::mouseClick(app.Window->findChild<QPushButton *>(QStringLiteral("KweeVanWoerdenUse")),
                      Qt::LeftButton);
    QCOMPARE(app.Form->Doc.MinimumJD, moment);
    QVERIFY(qAbs(moment - 2453444.4731) < 1.0 / 1440);
    QVERIFY(app.Form->Modified());
    QCOMPARE(app.Form->BuildProtocol().Report.Method, std::string("kvw"));
    QVERIFY(panel->isHidden());
    QVERIFY(app.Window->findChild<QLineEdit *>(QStringLiteral("MinJDGeo"))->text() != shown);
    QCOMPARE(Count(app.Window->Chart()->Render(QSize(600, 400)), clMirrorProposal), 0);
  }

  void dataWithoutAMinimumAreRefusedAndTheProposalCloses() {
    TAppFixture app;
    QVERIFY(app.CoreReady());
    app.Show();
    // Ctrl+M from the first page: the chart page with the proposal.
    QTest::keyClick(app.Window.get(), Qt::Key_M, Qt::ControlModifier);
    QCOMPARE(app.Window->pages()->currentIndex(), static_cast<int>(TPage::ImgSheet));
    QGroupBox *panel = app.Window->SuggestionPanel();
    QVERIFY(panel->isVisible());
    for (const char *method : {"Mirror", "KweeVanWoerden", "ModelFit"}) {
      const QString m = QLatin1String(method);
      QCOMPARE(Text(app, qPrintable(m + QLatin1String("Error"))), QString::fromUtf8(MinimumTooFewPoints));
      QVERIFY(app.Window->findChild<QPushButton *>(m + QLatin1String("Use"))->isHidden());
    }
    QTest::mouseClick(app.Window->findChild<QPushButton *>(QStringLiteral("SuggestionClose")),
                      Qt::LeftButton);
    QVERIFY(panel->isHidden());
    QVERIFY(!app.Form->Modified());
  }

  void theClosingPageComparesWithTheEphemeris() {
    TAppFixture app;
    QVERIFY(app.CoreReady());
    OpenDipNight(app);
    app.Show();
    app.Window->pages()->setCurrentIndex(static_cast<int>(TPage::FootSheet));
    QApplication::processEvents();
    const struct {
      const char *Field;
      const char *Label;
      QString Caption;
      QString Text;
    } fields[] = {
        {"MinBJD", "LabelMinBJD", QStringLiteral("BJD (TDB)"), QStringLiteral("2453444,46393")},
        {"Epocha", "LabelEpocha", QStringLiteral("Epocha"), QStringLiteral("1")},
        {"MinJDVyp", "LabelMinJDVyp", QStringLiteral("Vypočtený okamžik (HJD)"),
         QStringLiteral("2453444,47000")},
        {"OC", "LabelOC", QStringLiteral("O−C [d]"), QStringLiteral("-0,00682")},
        {"OCMin", "LabelOCMin", QStringLiteral("O−C [min]"), QStringLiteral("-9,8")},
    };
    for (const auto &f : fields) {
      auto *edit = app.Window->findChild<QLineEdit *>(QLatin1String(f.Field));
      QVERIFY2(edit && edit->isVisible(), f.Field);
      QVERIFY(edit->isReadOnly());
      QCOMPARE(edit->text(), f.Text);
      auto *label = app.Window->findChild<QLabel *>(QLatin1String(f.Label));
      QVERIFY2(label && label->isVisible(), f.Label);
      QCOMPARE(label->text(), f.Caption);
    }
    QVERIFY(app.Window->findChild<QLabel *>(QStringLiteral("Efemerida"))->isVisible());

    // A visual minimum is reported in the same way.
    TAppFixture visual;
    visual.Show();
    visual.Window->pages()->setCurrentIndex(static_cast<int>(TPage::FootSheet));
    QApplication::processEvents();
    for (const char *name : {"MinBJD", "LabelMinBJD", "Efemerida", "Epocha", "LabelOCMin"})
      QVERIFY2(visual.Window->findChild<QWidget *>(QLatin1String(name))->isVisible(), name);
  }
};

QTEST_MAIN(TestAssistant)
#include "tst_assistant.moc"
