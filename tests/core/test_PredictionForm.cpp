#include "CatalogTestKit.h"
#include "FakeCanvas.h"
#include "FakeSurface.h"
#include "FakeUi.h"

#include "astro/juldat.h"
#include "catalog/Katalog.h"
#include "form/PredictionForm.h"
#include "io/Konfig.h"
#include "model/NightChart.h"
#include "print/PrintEngine.h"
#include "util/Error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const TSite Brno{"Brno", 49.2, 16.5833, 300.0};
const TSite Canberra{"Canberra", -35.3, 149.1, 600.0};

// The main window over the shipped catalogue with two sites, the second the
// default, and the prediction window over it on the evening of 14 March 2005.
struct TPredictionFixture : TFormFixture {
  TPredictionFixture() : TFormFixture(TProtocolKind::Visual) {
    Form.Catalog = std::make_unique<TKatalog>(
        std::vector<std::string>{std::string(KALVORNA_TEST_DATA) + "/../../data/catalog"}, User.Sub("user"));
    Config.Sites = {Canberra, Brno};
    Config.DefaultSite = 1;
    Ui.TodayValue = EncodeDate(2005, 3, 14);
    Prediction = std::make_unique<TPredictionForm>(Form);
    // Central European Time, whatever the machine running the tests uses.
    Prediction->LocalOffset = [](double) { return 1.0 / 24.0; };
  }

  size_t RowOf(const std::string &star) const {
    for (size_t i = 0; i < Prediction->RowCount(); ++i)
      if (Prediction->StarOf(i).Name == star)
        return i;
    ADD_FAILURE() << star << " not listed";
    return 0;
  }

  catalogtest::TScratchDir User;
  std::unique_ptr<TPredictionForm> Prediction;
};

std::vector<std::string> Lines(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

size_t Fields(const std::string &line) {
  return static_cast<size_t>(std::count(line.begin(), line.end(), '\t')) + 1;
}

} // namespace

TEST(PredictionForm, StartsWithThisEveningTheDefaultSiteAndRoundingForVisualObservers) {
  TPredictionFixture f;
  TPredictionForm &p = *f.Prediction;
  EXPECT_EQ(p.Evening, EncodeDate(2005, 3, 14));
  ASSERT_TRUE(p.Site());
  EXPECT_EQ(p.Site()->Name, "Brno");
  EXPECT_EQ(p.SeasonFrom, EncodeDate(2005, 3, 14));
  EXPECT_EQ(p.SeasonTo - p.SeasonFrom, 59);
  EXPECT_DOUBLE_EQ(p.Options.SunAltitude, -12.0);
  EXPECT_DOUBLE_EQ(p.Options.MinAltitude, 20.0);
  EXPECT_DOUBLE_EQ(p.Options.WindowHours, 1.0);
  EXPECT_TRUE(p.RoundTimes);
  f.Config.ProtocolType = "CCD";
  f.Config.DefaultSite = -1;
  const TPredictionForm ccd(f.Form);
  EXPECT_FALSE(ccd.RoundTimes);
  EXPECT_EQ(ccd.SiteIndex, 0);
  f.Config.Sites.clear();
  const TPredictionForm none(f.Form);
  EXPECT_FALSE(none.Site());
}

TEST(PredictionForm, WrongFieldsAreRefusedWithCzechMessages) {
  TPredictionFixture f;
  TPredictionForm &p = *f.Prediction;
  const struct {
    std::function<void(TPredictionForm &)> Set;
    const char *Message;
  } cases[] = {
      {[](TPredictionForm &q) { q.SiteIndex = -1; }, "Nejprve zadejte stanoviště (tlačítko „Stanoviště…“)."},
      {[](TPredictionForm &q) { q.Options.SunAltitude = 5; }, "Výška Slunce musí ležet mezi −30° a 0°."},
      {[](TPredictionForm &q) { q.Season = true; },
       "Zadejte hvězdu, jejíž minima se mají vypsat za celé období."},
      {[](TPredictionForm &q) {
         q.Season = true;
         q.SeasonStar = "XY Abc";
       },
       "Hvězda „XY Abc“ v katalogu není nebo nemá základní minimum a periodu."},
      {[](TPredictionForm &q) {
         q.Season = true;
         q.SeasonStar = "RZ Cas";
         q.SeasonTo = q.SeasonFrom - 1;
       },
       "Konec období je před jeho začátkem."},
      {[](TPredictionForm &q) {
         q.Season = true;
         q.SeasonStar = "RZ Cas";
         q.SeasonTo = q.SeasonFrom + 366;
       },
       "Období může mít nejvýše 366 nocí."},
  };
  for (const auto &c : cases) {
    TPredictionForm q(f.Form);
    c.Set(q);
    try {
      q.Compute();
      ADD_FAILURE() << c.Message;
    } catch (const EKalvornaError &e) {
      EXPECT_STREQ(e.what(), c.Message);
    }
    EXPECT_EQ(q.RowCount(), 0u);
    EXPECT_EQ(f.Ui.BusyDepth, 0);
  }
  p.Compute();
  EXPECT_GT(p.RowCount(), 100u);
  EXPECT_NE(p.StatusText().find("Noc 14./15. 03. 2005: "), std::string::npos) << p.StatusText();
}

TEST(PredictionForm, TimesToTheMinuteOrToTheHalfHourAndTheOtherCells) {
  TPredictionFixture f;
  TPredictionForm &p = *f.Prediction;
  p.Options.Filter = "RZ Cas";
  p.RoundTimes = false;
  p.Evening = EncodeDate(2005, 3, 19);
  p.Compute();
  ASSERT_EQ(p.RowCount(), 1u);
  const TPredictedMinimum &m = p.Row(0);
  // The primary minimum of the night of 19 March 2005: 2443200.3063 +
  // 8575 * 1.195247 = 2453449.5493 HJD, 1:11 UT, plus two minutes of
  // light time.
  EXPECT_EQ(p.Cell(0, TPredictionColumn::UT), "01:13");
  EXPECT_EQ(p.Cell(0, TPredictionColumn::Local), "02:13");
  EXPECT_EQ(p.Cell(0, TPredictionColumn::Star), "RZ Cas");
  EXPECT_EQ(p.Cell(0, TPredictionColumn::Kind), "p");
  EXPECT_EQ(p.Cell(0, TPredictionColumn::Epoch), FormatInt(std::llround(m.Epoch)));
  EXPECT_EQ(p.Cell(0, TPredictionColumn::Epoch), "8575");
  EXPECT_EQ(p.Cell(0, TPredictionColumn::Night), "19./20. 03. 2005");
  EXPECT_EQ(p.Cell(0, TPredictionColumn::Altitude), FormatInt(std::llround(m.Altitude)) + "°");
  EXPECT_EQ(p.Cell(0, TPredictionColumn::Azimuth),
            FormatInt(std::llround(m.Azimuth)) + "° " + CompassPoint(m.Azimuth));
  EXPECT_EQ(p.Cell(0, TPredictionColumn::Airmass), FormatFloat(m.Airmass, 2));
  // From the side file: magnitudes as it writes them, with the decimal
  // separator in force, and D * P (17 % of 1.195247 d).
  EXPECT_EQ(p.Cell(0, TPredictionColumn::MaxMagnitude), "6,18");
  EXPECT_EQ(p.Cell(0, TPredictionColumn::MinMagnitude), "7,72");
  EXPECT_EQ(p.Cell(0, TPredictionColumn::Duration), "4,88 h");
  // Six days before full Moon.
  EXPECT_TRUE(m.MoonWaxing);
  EXPECT_TRUE(p.Cell(0, TPredictionColumn::Moon)
                  .starts_with(FormatInt(std::llround(m.MoonIlluminated * 100)) + " % ↑"));
  p.RoundTimes = true;
  EXPECT_EQ(p.Cell(0, TPredictionColumn::UT), "01:00");
  EXPECT_EQ(p.Cell(0, TPredictionColumn::Local), "02:00");
  p.Evening = EncodeDate(2005, 3, 14);

  // Over a whole night every rounded time is a whole or half hour within a
  // quarter of an hour of the moment, and secondary epochs end in ",5".
  p.Options.Filter.clear();
  p.Compute();
  for (size_t row = 0; row < p.RowCount(); ++row) {
    const std::string ut = p.Cell(row, TPredictionColumn::UT);
    EXPECT_TRUE(ut.ends_with(":00") || ut.ends_with(":30")) << ut;
    const double shown = DateTimeToJD(DateOf(JDToDateTime(p.Row(row).JD)) + StrToTime(ut));
    const double diff = std::remainder(shown - p.Row(row).JD, 1.0) * 1440.0;
    EXPECT_LE(std::abs(diff), 15.0 + 1e-6) << ut;
    EXPECT_EQ(p.Cell(row, TPredictionColumn::Epoch).ends_with(",5"), p.Row(row).Secondary);
  }
}

TEST(PredictionForm, SortsByAnyColumnKeepingTimeOrderWithinEqualValues) {
  TPredictionFixture f;
  TPredictionForm &p = *f.Prediction;
  p.Options.Filter = "Cyg";
  p.Evening = EncodeDate(2005, 8, 10);
  p.Compute();
  ASSERT_GT(p.RowCount(), 20u);
  EXPECT_EQ(p.SortColumn(), TPredictionColumn::UT);
  p.Sort(TPredictionColumn::Altitude, true);
  for (size_t i = 1; i < p.RowCount(); ++i)
    EXPECT_GE(p.Row(i - 1).Altitude, p.Row(i).Altitude);
  p.Sort(TPredictionColumn::Kind, false);
  for (size_t i = 1; i < p.RowCount(); ++i) {
    const TPredictedMinimum &a = p.Row(i - 1);
    const TPredictedMinimum &b = p.Row(i);
    EXPECT_TRUE(a.Secondary < b.Secondary || (a.Secondary == b.Secondary && a.JD <= b.JD));
  }
  p.Sort(TPredictionColumn::Star, true);
  for (size_t i = 1; i < p.RowCount(); ++i)
    EXPECT_GE(p.StarOf(i - 1).Key, p.StarOf(i).Key);
  p.Sort(TPredictionColumn::UT, false);
  for (size_t i = 1; i < p.RowCount(); ++i)
    EXPECT_LE(p.Row(i - 1).JD, p.Row(i).JD);
}

TEST(PredictionForm, CopyTextIsTheShownTableTabSeparated) {
  TPredictionFixture f;
  TPredictionForm &p = *f.Prediction;
  p.Options.Filter = "Cas";
  p.Compute();
  std::vector<std::string> lines = Lines(p.CopyText());
  ASSERT_EQ(lines.size(), p.RowCount() + 1);
  // The columns of brightness and duration come after the others.
  EXPECT_EQ(lines[0], "UT\tMístní čas\tHvězda\tMin.\tEpocha\tVýška\tAzimut\tVzduch. hm.\tNejníže\tMěsíc\tOd "
                      "Měsíce\tMag. max.\tMag. min.\tTrvání");
  for (const std::string &line : lines)
    EXPECT_EQ(Fields(line), 14u) << line;
  EXPECT_TRUE(lines[1].starts_with(p.Cell(0, TPredictionColumn::UT) + "\t"));

  p.Season = true;
  p.SeasonStar = "rz cas";
  p.Compute();
  ASSERT_GT(p.RowCount(), 10u);
  lines = Lines(p.CopyText());
  EXPECT_TRUE(lines[0].starts_with("Noc\tUT\t"));
  EXPECT_EQ(Fields(lines[1]), 15u);
  for (size_t row = 0; row < p.RowCount(); ++row) {
    EXPECT_EQ(p.StarOf(row).Name, "RZ Cas");
    EXPECT_GE(p.Row(row).Evening, p.SeasonFrom);
    EXPECT_LE(p.Row(row).Evening, p.SeasonTo);
  }
}

// The protocol made from a prediction puts its minimum where the
// prediction did: O - C of the CCD protocol is nil, to the second.
TEST(PredictionForm, NewCCDProtocolHasItsMinimumOnTheEphemeris) {
  TPredictionFixture f;
  TPredictionForm &p = *f.Prediction;
  p.Evening = EncodeDate(2005, 8, 10);
  p.Compute();
  ASSERT_GT(p.RowCount(), 0u);
  f.Form.History.ForgetSaved();
  f.Ui.MessageAnswers = {TModalResult::No};
  f.Ui.KindAnswers = {1};
  size_t checked = 0;
  for (size_t row = 0; row < p.RowCount(); row += std::max<size_t>(1, p.RowCount() / 15)) {
    const TPredictedMinimum m = p.Row(row);
    const std::string name = p.StarOf(row).Name;
    f.Ui.KindAnswers = {1};
    p.NewProtocol(row);
    ASSERT_TRUE(f.Form.Formular);
    EXPECT_EQ(f.Form.Formular->Kind(), TProtocolKind::CCD);
    EXPECT_EQ(f.Form.Hvezda.Text(), name);
    EXPECT_EQ(f.Form.Datum.Date(), EncodeDate(2005, 8, 10));
    EXPECT_DOUBLE_EQ(f.Form.Doc.MinimumJD, m.JD);
    ASSERT_TRUE(f.Form.Doc.Ephemeris) << name;
    EXPECT_NEAR(f.Form.Doc.Ephemeris->OC * 86400.0, 0.0, 1.0) << name;
    EXPECT_DOUBLE_EQ(f.Form.Doc.Ephemeris->Epoch, m.Epoch) << name;
    EXPECT_FALSE(f.Form.Modified());
    EXPECT_EQ(f.Form.ActivePage, TPage::HeadSheet);
    ++checked;
  }
  EXPECT_GT(checked, 10u);
  EXPECT_EQ(f.Config.ProtocolType, "CCD");
  // The question came first, then the kind, offered as last chosen.
  ASSERT_FALSE(f.Ui.Messages.empty());
  EXPECT_EQ(f.Ui.Messages[0].Text,
            "Pozor! Provedené změny nebyly uloženy. Chcete protokol uložit do souboru?");
  EXPECT_EQ(f.Ui.OfferedKinds.front(), 0);
  EXPECT_EQ(f.Ui.OfferedKinds.back(), 1);
}

TEST(PredictionForm, NewVisualProtocolHasNoMinimumLineAndCancelChangesNothing) {
  TPredictionFixture f;
  TPredictionForm &p = *f.Prediction;
  p.Options.Filter = "RZ Cas";
  p.Evening = EncodeDate(2005, 3, 19);
  p.Compute();
  ASSERT_EQ(p.RowCount(), 1u);
  f.Ui.KindAnswers = {0};
  p.NewProtocol(0);
  EXPECT_EQ(f.Form.Formular->Kind(), TProtocolKind::Visual);
  EXPECT_EQ(f.Form.Hvezda.Text(), "RZ Cas");
  EXPECT_EQ(f.Form.Datum.Date(), EncodeDate(2005, 3, 19));
  // 0 h UT of the night, not the predicted 1:13.
  EXPECT_DOUBLE_EQ(f.Form.Doc.MinimumJD, DateTimeToJD(EncodeDate(2005, 3, 20)));

  // Cancelling the kind, or the save question, leaves the protocol alone.
  f.Form.Hvezda.SetText("U Cep");
  f.Form.History.ForgetSaved();
  f.Ui.KindAnswers = {std::nullopt};
  f.Ui.MessageAnswers = {TModalResult::No};
  p.NewProtocol(0);
  EXPECT_EQ(f.Form.Hvezda.Text(), "U Cep");
  f.Ui.MessageAnswers = {TModalResult::Cancel};
  const size_t kindsAsked = f.Ui.OfferedKinds.size();
  p.NewProtocol(0);
  EXPECT_EQ(f.Ui.OfferedKinds.size(), kindsAsked);
  EXPECT_EQ(f.Form.Hvezda.Text(), "U Cep");
  EXPECT_TRUE(f.Form.Modified());
}

TEST(PredictionForm, PrintsTheTableOnLandscapePagesAndThePictureAfter) {
  TPredictionFixture f;
  TPredictionForm &p = *f.Prediction;
  p.Compute();
  ASSERT_GT(p.RowCount(), 100u);
  TFakeSurface measure;
  TPrintEngine engine(measure);
  p.Print(engine, {0, 1});
  EXPECT_TRUE(engine.Landscape);
  const int pages = engine.PageCount();
  EXPECT_GE(pages, 3);
  TFakePrinter printer;
  engine.Print(0, pages - 1, printer);
  EXPECT_TRUE(printer.Landscape);
  std::set<std::string> texts;
  std::set<int> sheetsWithHeading;
  for (const auto &t : printer.Texts) {
    texts.insert(t.Text);
    if (t.Text == "Předpověď minim – noc 14./15. 03. 2005")
      sheetsWithHeading.insert(t.Sheet);
  }
  EXPECT_EQ(static_cast<int>(sheetsWithHeading.size()), pages);
  for (int c = 1; c < PredictionColumnCount; ++c)
    EXPECT_TRUE(texts.contains(TPredictionForm::ColumnTitle(static_cast<TPredictionColumn>(c))));
  EXPECT_FALSE(texts.contains("Noc"));
  for (size_t row = 0; row < p.RowCount(); ++row)
    EXPECT_TRUE(texts.contains(p.StarOf(row).Name)) << p.StarOf(row).Name;
  // The last sheet is the picture: the twilights shaded, the star marked.
  std::set<std::uint32_t> colors;
  for (const auto &fill : printer.Fills)
    if (fill.Sheet == pages - 1)
      colors.insert(fill.Color);
  for (const std::uint32_t c : NightChartSkyColors)
    EXPECT_TRUE(colors.contains(c)) << std::hex << c;
  EXPECT_TRUE(texts.contains(p.StarOf(0).Name + (p.Row(0).Secondary ? " s" : " p")));
  EXPECT_EQ(p.ProposedFileName(), "predpoved-2005-03-14");

  // Nothing found: one page saying so.
  p.Options.Filter = "no such star";
  p.Compute();
  TPrintEngine empty(measure);
  p.Print(empty, {});
  EXPECT_EQ(empty.PageCount(), 1);
}

TEST(PredictionForm, PictureOfTheComputedNightWithTheChosenRows) {
  TPredictionFixture f;
  TPredictionForm &p = *f.Prediction;
  TFakeCanvas before(600, 300);
  p.PaintChart(before, {});
  EXPECT_GT(before.Fills.size(), 3u); // the site's twilight before anything is computed
  p.Options.Filter = "RZ Cas";
  p.Evening = EncodeDate(2005, 3, 19);
  p.Compute();
  TFakeCanvas canvas(600, 300);
  p.PaintChart(canvas, {0, 7});
  EXPECT_TRUE(canvas.FindPainted("RZ Cas p"));
  EXPECT_TRUE(canvas.FindPainted("19./20. 03. 2005 – Brno"));
  EXPECT_EQ(canvas.Ellipses.size(), 1u);
  // The eclipse's ends are ticked where the side file's D puts them.
  const TPredictedMinimum &m = p.Row(0);
  ASSERT_TRUE(m.HasEclipse());
  const TNightChartLayout l =
      LayoutNightChart(canvas, TNightSky::ForEvening(Brno, DateTimeToJD(EncodeDate(2005, 3, 19))));
  for (const double t : {m.EclipseBegin, m.EclipseEnd})
    EXPECT_TRUE(std::any_of(canvas.Lines.begin(), canvas.Lines.end(), [&](const auto &line) {
      return line.X1 == l.X(t) && line.X2 == l.X(t) && line.Y2 - line.Y1 == 15;
    })) << t;
}

namespace {

// The prediction window over the stars of tests/data/plan (the same
// elements for all; a side file with every form of magnitude and D).
struct TPlanFixture : TPredictionFixture {
  TPlanFixture() {
    Form.Catalog = std::make_unique<TKatalog>(
        std::vector<std::string>{std::string(KALVORNA_TEST_DATA) + "/plan"}, User.Sub("user"));
    Prediction->Now = [] { return DateTimeToJD(EncodeDate(2005, 3, 14) + EncodeTime(12, 0)); };
    Prediction->RoundTimes = false;
    Prediction->Options.WindowHours = 0.5;
  }
};

// RFC 4180 fields of one line without line breaks in its fields.
std::vector<std::string> CsvFields(const std::string &line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      fields.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

} // namespace

// The limits of brightness and depth belong to the kind of instrument: a
// visual observer and a camera see different minima, and the window keeps
// each kind's limits in the configuration.
TEST(PredictionForm, LimitsAreKeptPerKindOfInstrument) {
  TPredictionFixture f;
  f.Config.PlanLimits[1] = {14.0, 0.1};
  f.Config.ProtocolType = "CCD";
  TPredictionForm p(f.Form);
  EXPECT_EQ(p.Instrument(), TProtocolKind::CCD);
  EXPECT_EQ(p.Options.MaxMagnitude, 14.0);
  EXPECT_EQ(p.Options.MinDepth, 0.1);
  p.Options.MaxMagnitude = 13.5;
  p.SetInstrument(TProtocolKind::Visual);
  EXPECT_EQ(f.Config.PlanLimits[1], (TKonfig::TPlanLimits{13.5, 0.1}));
  EXPECT_FALSE(p.Options.MaxMagnitude);
  EXPECT_FALSE(p.Options.MinDepth);
  p.Options.MaxMagnitude = 9.0;
  p.Options.MinDepth = 0.5;
  p.Compute();
  EXPECT_EQ(f.Config.PlanLimits[0], (TKonfig::TPlanLimits{9.0, 0.5}));
  for (size_t row = 0; row < p.RowCount(); ++row) {
    EXPECT_LE(*p.StarOf(row).MaxMagnitude, 9.0);
    EXPECT_GE(*p.StarOf(row).Depth[p.Row(row).Secondary ? 1 : 0], 0.5 - 1e-9);
  }
  EXPECT_GT(p.RowCount(), 3u);
  p.SetInstrument(TProtocolKind::CCD);
  EXPECT_EQ(p.Options.MaxMagnitude, 13.5);
  // A limit out of range is refused before anything is kept.
  p.Options.MinDepth = 11.0;
  EXPECT_THROW(p.Compute(), EKalvornaError);
  EXPECT_EQ(f.Config.PlanLimits[1], (TKonfig::TPlanLimits{13.5, 0.1}));
}

// Without the side file the limits have nothing to go by; the status says
// why the table is empty.
TEST(PredictionForm, LimitsWithoutTheSideFileSaySo) {
  TPredictionFixture f;
  catalogtest::TScratchDir bare;
  std::filesystem::copy_file(catalogtest::U8(std::string(KALVORNA_TEST_DATA) + "/plan/plan.dat"),
                             catalogtest::U8(bare / "plan.dat"));
  f.Form.Catalog = std::make_unique<TKatalog>(std::vector<std::string>{bare.Path}, f.User.Sub("user"));
  TPredictionForm &p = *f.Prediction;
  p.Compute();
  EXPECT_GT(p.RowCount(), 0u);
  EXPECT_EQ(p.Cell(0, TPredictionColumn::MaxMagnitude), "–");
  EXPECT_EQ(p.Cell(0, TPredictionColumn::Duration), "–");
  EXPECT_EQ(p.StatusText().find("gcvs-eb-extra.tsv"), std::string::npos);
  p.Options.MaxMagnitude = 12.0;
  p.Compute();
  EXPECT_EQ(p.RowCount(), 0u);
  EXPECT_NE(p.StatusText().find("Katalog nemá údaje o jasnosti (soubor gcvs-eb-extra.tsv)"),
            std::string::npos)
      << p.StatusText();

  // The season of one star whose values the side file lacks.
  TPlanFixture plan;
  TPredictionForm &q = *plan.Prediction;
  q.Season = true;
  q.SeasonStar = "AI Tst";
  q.SeasonTo = q.SeasonFrom + 2;
  q.Compute();
  EXPECT_GT(q.RowCount(), 0u);
  EXPECT_EQ(q.StatusText().find("neuvádí"), std::string::npos);
  q.Options.MinDepth = 0.1;
  q.Compute();
  EXPECT_EQ(q.RowCount(), 0u);
  EXPECT_NE(q.StatusText().find("Katalog u této hvězdy neuvádí jasnost v maximu nebo hloubku minima"),
            std::string::npos)
      << q.StatusText();
}

TEST(PredictionForm, SortsByMagnitudesAndDurationWithTheUnknownLast) {
  TPlanFixture f;
  TPredictionForm &p = *f.Prediction;
  p.Compute();
  ASSERT_EQ(p.RowCount(), 30u); // each star at 21, 0 and 3 h UT
  p.Sort(TPredictionColumn::MaxMagnitude, false);
  EXPECT_EQ(p.StarOf(0).Name, "AG Tst"); // 8.9
  for (size_t i = 1; i < p.RowCount(); ++i)
    EXPECT_LE(p.StarOf(i - 1).MaxMagnitude.value_or(99), p.StarOf(i).MaxMagnitude.value_or(99));
  EXPECT_FALSE(p.StarOf(p.RowCount() - 1).MaxMagnitude);
  p.Sort(TPredictionColumn::MaxMagnitude, true);
  EXPECT_EQ(p.StarOf(0).Name, "AF Tst"); // 13.1; the unknown ones still last
  EXPECT_FALSE(p.StarOf(p.RowCount() - 1).MaxMagnitude);
  p.Sort(TPredictionColumn::Duration, true);
  EXPECT_EQ(p.StarOf(0).Name, "AG Tst"); // 80 % of the period
  EXPECT_FALSE(p.StarOf(p.RowCount() - 1).Duration);
  p.Sort(TPredictionColumn::MinMagnitude, false);
  // The brightness at the minimum: AG Tst 8.9 + (0.2) at its primary, then
  // AD Tst 9.8 + (0.2) at its secondary.
  EXPECT_EQ(p.StarOf(0).Name, "AG Tst");
  EXPECT_FALSE(p.Row(0).Secondary);
  size_t next = 1;
  while (p.StarOf(next).Name == "AG Tst")
    ++next;
  EXPECT_EQ(p.StarOf(next).Name, "AD Tst");
  EXPECT_TRUE(p.Row(next).Secondary);
}

TEST(PredictionForm, CsvExportIsTheTableForASpreadsheet) {
  TPlanFixture f;
  TPredictionForm &p = *f.Prediction;
  p.Compute();
  const std::string csv = p.CsvText();
  std::vector<std::string> lines;
  for (size_t start = 0; start < csv.size();) {
    const size_t end = csv.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << "every line ends with CR LF";
    lines.push_back(csv.substr(start, end - start));
    start = end + 2;
  }
  ASSERT_EQ(lines.size(), p.RowCount() + 1);
  const std::vector<std::string> titles = CsvFields(lines[0]);
  ASSERT_EQ(titles.size(), 19u);
  EXPECT_EQ(titles[0], "Noc");
  EXPECT_EQ(titles[13], "Mag. max.");
  for (size_t row = 0; row < p.RowCount(); ++row) {
    const std::vector<std::string> fields = CsvFields(lines[row + 1]);
    ASSERT_EQ(fields.size(), titles.size()) << lines[row + 1];
    const TPredictedMinimum &m = p.Row(row);
    const TPredictionStar &star = p.StarOf(row);
    EXPECT_EQ(fields[0], "2005-03-14");
    EXPECT_EQ(fields[1], star.Name);
    EXPECT_EQ(fields[2], m.Secondary ? "s" : "p");
    // Decimal points whatever the separator in force, for any spreadsheet.
    EXPECT_NEAR(std::stod(fields[4]), m.JD, 1e-5);
    EXPECT_EQ(fields[5], FormatDateTime("yyyy-mm-dd hh:nn", JDToDateTime(std::round(m.JD * 1440) / 1440)));
    EXPECT_EQ(fields[13], star.MaxText());
    EXPECT_EQ(fields[14], star.MinText(m.Secondary));
    EXPECT_EQ(fields[7].empty(), !star.Duration) << star.Name;
  }
  // "(0.2) R" and "13.4 ?" go as they are; a comma would be quoted.
  EXPECT_NE(csv.find(",(0.2) R,"), std::string::npos);
}

TEST(PredictionForm, CalendarHasOneEventPerMinimumOverItsEclipse) {
  TPlanFixture f;
  TPredictionForm &p = *f.Prediction;
  p.Compute();
  const std::string ics = p.ICalendarText();
  ASSERT_TRUE(ics.starts_with("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:"));
  ASSERT_TRUE(ics.ends_with("END:VCALENDAR\r\n"));
  // Content lines of at most 75 octets, continued after CR LF and a blank;
  // unfolded, the events come back whole.
  std::string unfolded;
  for (size_t start = 0; start < ics.size();) {
    const size_t end = ics.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);
    EXPECT_LE(end - start, 75u) << ics.substr(start, end - start);
    EXPECT_EQ(ics.find('\n', start), end + 1) << "a bare line feed";
    std::string line = ics.substr(start, end - start);
    if (line.starts_with(" "))
      unfolded += line.substr(1);
    else
      unfolded += (unfolded.empty() ? "" : "\n") + line;
    start = end + 2;
  }
  std::vector<std::map<std::string, std::string>> events;
  std::istringstream in(unfolded);
  for (std::string line; std::getline(in, line);) {
    if (line == "BEGIN:VEVENT")
      events.emplace_back();
    else if (!events.empty() && line != "END:VEVENT") {
      const size_t colon = line.find(':');
      ASSERT_NE(colon, std::string::npos) << line;
      events.back()[line.substr(0, colon)] = line.substr(colon + 1);
    }
  }
  ASSERT_EQ(events.size(), p.RowCount());
  std::set<std::string> uids;
  const auto calendarTime = [](double jd) {
    return FormatDateTime("yyyymmdd\"T\"hhnnss\"Z\"", JDToDateTime(std::round(jd * 1440) / 1440));
  };
  for (size_t row = 0; row < p.RowCount(); ++row) {
    const TPredictedMinimum &m = p.Row(row);
    const TPredictionStar &star = p.StarOf(row);
    auto &e = events[row];
    uids.insert(e["UID"]);
    EXPECT_EQ(e["DTSTAMP"], "20050314T120000Z");
    EXPECT_EQ(e["SUMMARY"], star.Name + " – " + (m.Secondary ? "sekundární" : "primární") + " minimum");
    EXPECT_EQ(e["LOCATION"], "Brno");
    // The eclipse, or the half-hour window of a star without D.
    const double half = star.Duration ? *star.Duration / 2 : 0.5 / 24;
    EXPECT_EQ(e["DTSTART"], calendarTime(m.JD - half)) << star.Name;
    EXPECT_EQ(e["DTEND"], calendarTime(m.JD + half)) << star.Name;
    EXPECT_TRUE(e["DESCRIPTION"].starts_with(
        std::string(m.Secondary ? "Sekundární" : "Primární") + " minimum v " +
        FormatDateTime("hh:nn", JDToDateTime(std::round(m.JD * 1440) / 1440)) + " UT (JD "))
        << e["DESCRIPTION"];
  }
  EXPECT_EQ(uids.size(), events.size());
  // Text values escape their commas and line breaks.
  size_t agPrimary = 0;
  while (agPrimary < p.RowCount() && (p.StarOf(agPrimary).Name != "AG Tst" || p.Row(agPrimary).Secondary))
    ++agPrimary;
  ASSERT_LT(agPrimary, p.RowCount());
  const auto &ag = events[agPrimary];
  EXPECT_NE(ag.at("DESCRIPTION").find("Jasnost v maximu 8\\,9\\, v minimu (0\\,2) R\\, zákryt trvá 4\\,80 h"),
            std::string::npos)
      << ag.at("DESCRIPTION");
  EXPECT_NE(ag.at("DESCRIPTION").find(".\\nMěsíc "), std::string::npos);

  // Written in one step, as every export is.
  catalogtest::TScratchDir out;
  p.SaveICalendar(out / "noc.ics");
  p.SaveCsv(out / "noc.csv");
  EXPECT_EQ(out.Read("noc.ics"), ics);
  EXPECT_EQ(out.Read("noc.csv"), p.CsvText());
  EXPECT_THROW(p.SaveCsv(out / "missing/dir/noc.csv"), EKalvornaError);
}

// The printed list fits the landscape page: no cell is cut, and the table
// spans the width of the page instead of leaving a third of it empty.
TEST(PredictionForm, PrintedColumnsFitTheLandscapePage) {
  TPredictionFixture f;
  TPredictionForm &p = *f.Prediction;
  for (const bool season : {false, true}) {
    p.Season = season;
    p.SeasonStar = "RZ Cas";
    p.Compute();
    ASSERT_GT(p.RowCount(), 10u);
    TFakeSurface measure;
    TPrintEngine engine(measure);
    p.Print(engine, {});
    TFakePrinter printer;
    engine.Print(0, engine.PageCount() - 1, printer);
    int bodyRight = 0;
    int tableRight = 0;
    bool moonBelowHorizon = false;
    for (const TFakeText &t : printer.Texts) {
      const int width = TFakePrinter::Measure(t.Text, t.Font, printer.PpiX, printer.PpiY).Width;
      EXPECT_LE(t.X + width, t.Clip.Right) << t.Text;
      if (t.Text.starts_with("Předpověď minim – "))
        bodyRight = std::max(bodyRight, t.Clip.Right);
      else if (!t.Text.starts_with("Strana "))
        tableRight = std::max(tableRight, t.Clip.Right);
      moonBelowHorizon = moonBelowHorizon || t.Text.ends_with("(pod obzorem)");
    }
    EXPECT_TRUE(moonBelowHorizon || season);
    // Within a millimetre of the right edge of the page's body.
    EXPECT_LE(tableRight, bodyRight);
    EXPECT_GT(tableRight, bodyRight - 600 / 25);
  }

  // The conditions under the heading say every limit, over as many lines
  // as they take.
  p.Season = false;
  p.Options.MaxMagnitude = 12.5;
  p.Options.MinDepth = 0.3;
  p.Options.WholeEclipse = true;
  p.Options.PrimariesOnly = true;
  p.Options.Filter = "Cyg";
  p.Compute();
  TFakeSurface measure;
  TPrintEngine engine(measure);
  p.Print(engine, {});
  TFakePrinter printer;
  engine.Print(0, 0, printer);
  std::string page;
  for (const TFakeText &t : printer.Texts) {
    const int width = TFakePrinter::Measure(t.Text, t.Font, printer.PpiX, printer.PpiY).Width;
    EXPECT_LE(t.X + width, t.Clip.Right) << t.Text;
    page += t.Text + " ";
  }
  EXPECT_NE(page.find("Brno (49°12′ s. š., 16°35′ v. d., 300 m); nautický soumrak (−12°), hvězda nad 20° v "
                      "minimu a ±1,0 h kolem něj i po celý zákryt, v maximu nejvýše 12,5 mag, hloubka minima "
                      "aspoň 0,3 mag, jen primární minima, výběr „Cyg“; časy zaokrouhleny na půlhodiny."),
            std::string::npos)
      << page;
}

// The fields of the window: the Sun's limit offered as the three twilights
// by name or typed in degrees, the limits of brightness and depth empty
// when off; what is shown reads back as the same value.
TEST(PredictionForm, TwilightAndLimitFieldsReadBackWhatTheyShow) {
  const TDecimalSeparatorScope comma(',');
  const std::vector<std::string> choices = TPredictionForm::TwilightChoices();
  EXPECT_EQ(choices, (std::vector<std::string>{"občanský (−6°)", "nautický (−12°)", "astronomický (−18°)"}));
  for (const double altitude : {-6.0, -12.0, -18.0, -15.0, -9.5, 0.0, -30.0})
    EXPECT_EQ(TPredictionForm::ReadTwilightChoice(TPredictionForm::TwilightChoice(altitude)), altitude)
        << TPredictionForm::TwilightChoice(altitude);
  const struct {
    const char *Text;
    double Altitude;
  } typed[] = {{" astronomický (−18°) ", -18.0}, {"nautical", -12.0}, {"-15", -15.0}, {"−10,5°", -10.5}};
  for (const auto &t : typed)
    EXPECT_EQ(TPredictionForm::ReadTwilightChoice(t.Text), t.Altitude) << t.Text;
  for (const char *wrong : {"", "soumrak", "-31", "5", "nautický (−13°)"})
    EXPECT_THROW(TPredictionForm::ReadTwilightChoice(wrong), EKalvornaError) << wrong;

  for (const std::optional<double> limit : {std::optional<double>(), std::optional(12.0),
                                            std::optional(12.25), std::optional(0.3), std::optional(-1.5)})
    EXPECT_EQ(TPredictionForm::ReadLimitField(TPredictionForm::LimitFieldText(limit), "Jasnost"), limit)
        << TPredictionForm::LimitFieldText(limit);
  EXPECT_EQ(TPredictionForm::LimitFieldText(12.5), "12,5");
  EXPECT_EQ(TPredictionForm::LimitFieldText(std::nullopt), "");
  const struct {
    const char *Text;
    std::optional<double> Limit;
  } limits[] = {{"  ", std::nullopt}, {"12.5", 12.5}, {" 11,5 mag", 11.5}, {"0,3mag", 0.3}};
  for (const auto &l : limits)
    EXPECT_EQ(TPredictionForm::ReadLimitField(l.Text, "Jasnost"), l.Limit) << l.Text;
  for (const char *wrong : {"12a", "mag", "<14", "1e999", "12,5,1"}) {
    try {
      TPredictionForm::ReadLimitField(wrong, "Hloubka minima");
      ADD_FAILURE() << wrong << " read";
    } catch (const EKalvornaError &e) {
      EXPECT_TRUE(std::string(e.what()).starts_with("Hloubka minima „")) << e.what();
    }
  }
}

// The export buttons: a file chosen in the folder of the last export under
// the name of the night, a question before one is replaced, and a failure
// that leaves the previous file as it was.
TEST(PredictionForm, ExportAsksForTheFileAndKeepsItsFolder) {
  TPlanFixture f;
  TPredictionForm &p = *f.Prediction;
  catalogtest::TScratchDir out;
  f.Config.ExportDir = out.Path;
  EXPECT_THROW(p.Export(TPredictionForm::TExportKind::Csv), EKalvornaError); // nothing computed yet
  EXPECT_TRUE(f.Ui.SaveRequests.empty());
  p.Compute();

  // Cancelled: nothing written.
  EXPECT_EQ(p.Export(TPredictionForm::TExportKind::Csv), "");
  ASSERT_EQ(f.Ui.SaveRequests.size(), 1u);
  EXPECT_EQ(f.Ui.SaveRequests[0].InitialDir, out.Path);
  EXPECT_EQ(f.Ui.SaveRequests[0].FileName, "predpoved-2005-03-14.csv");
  EXPECT_EQ(f.Ui.SaveRequests[0].DefaultExt, "csv");

  f.Ui.SaveAnswers.push_back(TFakeUi::TFileAnswer{out / "noc.ics"});
  f.Config.ExportDir.clear();
  EXPECT_EQ(p.Export(TPredictionForm::TExportKind::ICalendar), out / "noc.ics");
  EXPECT_EQ(f.Ui.SaveRequests.back().FileName, "predpoved-2005-03-14.ics");
  EXPECT_EQ(out.Read("noc.ics"), p.ICalendarText());
  EXPECT_EQ(f.Config.ExportDir, out.Path);

  // An existing file is replaced only when the observer says so.
  p.Options.PrimariesOnly = true;
  p.Compute();
  const std::string before = out.Read("noc.ics");
  f.Ui.SaveAnswers.push_back(TFakeUi::TFileAnswer{out / "noc.ics"});
  f.Ui.MessageAnswers.push_back(TModalResult::No);
  EXPECT_EQ(p.Export(TPredictionForm::TExportKind::ICalendar), "");
  EXPECT_EQ(f.Ui.Messages.back().Text, "Soubor " + out / "noc.ics" + " již existuje. Chcete jej přepsat?");
  EXPECT_EQ(out.Read("noc.ics"), before);
  f.Ui.SaveAnswers.push_back(TFakeUi::TFileAnswer{out / "noc.ics"});
  f.Ui.MessageAnswers.push_back(TModalResult::Yes);
  EXPECT_EQ(p.Export(TPredictionForm::TExportKind::ICalendar), out / "noc.ics");
  EXPECT_NE(out.Read("noc.ics"), before);
  EXPECT_EQ(out.Read("noc.ics"), p.ICalendarText());

  // A folder that is not there: a Czech message naming the file.
  f.Ui.SaveAnswers.push_back(TFakeUi::TFileAnswer{out / "missing/noc.csv"});
  try {
    p.Export(TPredictionForm::TExportKind::Csv);
    ADD_FAILURE() << "written";
  } catch (const EKalvornaError &e) {
    EXPECT_NE(std::string(e.what()).find("nelze uložit"), std::string::npos) << e.what();
  }
  EXPECT_EQ(f.Config.ExportDir, out.Path);
}
