/*
 * Checks the season list of minima, its O−C diagram and the reading of published minima lists. A
 * scan result of five minima from six files goes into the list form, which sorts rows, formats
 * cells with the current decimal separator, and exports CSV and a fixed-column table. Literature
 * lines parsed from text join the list and survive a new scan. The diagram form takes one star's
 * minima and fits elements linearly, quadratically, centred or robustly, toggles single points and
 * saves the fit to a catalogue in a temporary folder. A last test compares the fit with reference
 * values.
 */
#include "form/SeasonForm.h"

#include "analysis/Ephemeris.h"

#include "FakeCanvas.h"
#include "TestFiles.h"
#include "catalog/Katalog.h"
#include "io/ProtocolFile.h"
#include "util/DateTime.h"
#include "util/Error.h"
#include "util/FileIO.h"
#include "util/Numbers.h"
#include "util/Utils.h"

#include <gtest/gtest.h>

namespace {

TSeasonMinimum Minimum(const std::string &star, double hjd, double epoch, TProtocolKind kind) {
  TSeasonMinimum m;
  m.Star = star;
  m.Kind = kind;
  m.Evening = EncodeDate(2005, 3, 14);
  m.JD = hjd + 0.002;
  m.HJD = hjd;
  m.BJD = hjd + 0.00075;
  m.Epoch = epoch;
  m.M0 = 2452000.0;
  m.Period = 1.5;
  m.OC = hjd - (2452000.0 + 1.5 * epoch);
  m.Elements = TElementsSource::Catalogue;
  m.Observer = "Jan Novák";
  m.Points = kind == TProtocolKind::CCD ? 150 : 30;
  m.Filter = kind == TProtocolKind::CCD ? "V" : "";
  m.RA = "012345.6";
  m.DEC = "+654321";
  m.File = "/data/" + star + ".xml";
  return m;
}

TScanResult Season() {
  TScanResult r;
  r.Files = 6;
  r.Minima = {Minimum("RZ Cas", 2453444.4790, 963, TProtocolKind::CCD),
              Minimum("SW Lac", 2453445.0, 0, TProtocolKind::Visual),
              Minimum("RZ Cas", 2453450.4810, 967, TProtocolKind::Visual),
              Minimum("RZ Cas", 2453462.4785, 975, TProtocolKind::CCD),
              Minimum("RZ Cas", 2453463.2300, 975.5, TProtocolKind::CCD)};
  r.Minima[1].Epoch.reset();
  r.Minima[1].OC.reset();
  r.Minima[1].HJD.reset();
  r.Minima[1].BJD.reset();
  r.Minima[1].Elements = TElementsSource::None;
  r.Minima[0].Method = "kvw";
  r.Minima[0].Sigma = 0.00031;
  r.Minima[1].Observer = "Novák, \"Honza\"";
  return r;
}

} // namespace

TEST(SeasonForm, SortsByValueWithEmptyValuesLast) {
  // Cells on screen use the decimal comma set for this scope, while the CSV and the table below
  // still write points.
  TDecimalSeparatorScope comma(',');
  TKatalog catalog({}, "");
  TSeasonForm form(catalog);
  form.SetResult(Season());
  EXPECT_EQ(form.Cell(0, TSeasonColumn::HJD), "2453444,47900");
  EXPECT_EQ(form.Cell(4, TSeasonColumn::Type), "s");
  EXPECT_EQ(form.Cell(4, TSeasonColumn::Epoch), "975,5");
  // -0.021 d × 1440 = -30.24 min, shown with one decimal.
  EXPECT_EQ(form.Cell(0, TSeasonColumn::OCMinutes), "-30,2");
  EXPECT_EQ(form.Cell(1, TSeasonColumn::Kind), "vizuální");
  for (const bool descending : {false, true}) {
    form.Sort(TSeasonColumn::OCDays, descending);
    EXPECT_EQ(form.Row(4).Star, "SW Lac") << descending; // no O - C: last both ways
    // Only the first four rows have an O−C, so the empty row at index 4 is left out of the
    // pairwise check.
    for (size_t i = 0; i + 2 < form.RowCount(); ++i)
      EXPECT_EQ(*form.Row(i).OC < *form.Row(i + 1).OC, !descending);
  }
  form.Sort(TSeasonColumn::Star, false);
  EXPECT_EQ(form.Row(4).Star, "SW Lac");
  // Each star appears once, however many rows it has.
  EXPECT_EQ(form.Stars(), (std::vector<std::string>{"RZ Cas", "SW Lac"}));
  EXPECT_EQ(form.StatusText(), "5 minim z 6 souborů.");
}

TEST(SeasonForm, ExportsCsvAndAPublishableTable) {
  TDecimalSeparatorScope comma(',');
  TKatalog catalog({}, "");
  TSeasonForm form(catalog);
  form.SetResult(Season());
  const std::string csv = form.CsvText();
  // The header field O−C (d, HJD) contains a comma and is therefore quoted; rows end with CRLF.
  EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
            "Hvězda,Noc,HJD (UTC),BJD (TDB),Typ,Epocha,\"O−C (d, HJD)\",O−C (min),Druh,"
            "Zdroj,Filtr,Pozorovatel,Bodů,Metoda,σ (d),Soubor");
  // The CSV writes decimal points whatever the screen's separator and gives epochs one decimal.
  // This row shows BJD = HJD + 0.00075 and the source of an own observation.
  EXPECT_NE(
      csv.find(
          "\r\nRZ Cas,2005-03-14,2453444.47900,2453444.47975,p,963.0,-0.02100,-30.2,CCD,vlastní,V,Jan Novák,"
          "150,kvw,0.00031,/data/RZ Cas.xml\r\n"),
      std::string::npos)
      << csv;
  // A field with a comma is quoted, and its inner quotes are doubled.
  EXPECT_NE(csv.find(",\"Novák, \"\"Honza\"\"\","), std::string::npos) << csv;

  // Whatever the screen's order, the table goes star by star in time.
  form.Sort(TSeasonColumn::OCDays, true);
  const std::string table = form.TableText(false);
  EXPECT_EQ(table.substr(0, table.find("\r\n")),
            "Times of minima, HJD (UTC); O-C in days from HJD against the elements below");
  // Each star's elements are listed once above its rows, with M0 to five decimals and P to eight.
  EXPECT_NE(table.find("  RZ Cas: Min I = HJD 2452000.00000 + 1.50000000 * E (catalogue)\r\n"),
            std::string::npos);
  // Collects only the data rows of RZ Cas; the elements line starts with two spaces, so it is not
  // caught.
  const std::vector<std::string> lines = [&] {
    std::vector<std::string> all;
    for (const std::string &line : SplitLines(table))
      if (line.rfind("RZ Cas ", 0) == 0)
        all.push_back(line);
    return all;
  }();
  // Name A12, Tmin F13.5 in bytes 16-28, error F7.5 in 30-36, type A2 in
  // 38-39, filter A5 in 41-45, remarks from byte 47.
  ASSERT_EQ(lines.size(), 4u) << table;
  // The method kvw is written as KvW and σ fills the error column. The visual row below leaves
  // that column blank and writes vis as its filter and - as its method.
  EXPECT_EQ(lines[0], "RZ Cas         2453444.47900 0.00031 p  V     O-C=-0.02100 KvW N=150 Jan Novák");
  EXPECT_EQ(lines[1], "RZ Cas         2453450.48100         p  vis   O-C=-0.01900 - N=30 Jan Novák");
  // The row at epoch 975.5 is marked s, for a secondary.
  EXPECT_EQ(lines[3].substr(0, 39), "RZ Cas         2453463.23000         s ");
  // SW Lac has no moment to report: no row of dashes.
  EXPECT_EQ(table.find("SW Lac "), std::string::npos) << table;
  // With the flag set, the table gives BJD instead: 2453444.47900 + 0.00075.
  EXPECT_NE(form.TableText(true).find("RZ Cas         2453444.47975"), std::string::npos);

  // A long name is cut to its twelve columns; a long remark to fifty.
  TScanResult odd = Season();
  odd.Minima[0].Star = "V1234 Cygni Major";
  odd.Minima[0].Observer = std::string(80, 'x');
  form.SetResult(odd);
  const std::string cut = form.TableText(false);
  const size_t row = cut.rfind("\r\nV1234 Cygni ");
  ASSERT_NE(row, std::string::npos) << cut;
  const size_t at = row + 2;
  const std::string line = cut.substr(at, cut.find("\r\n", at) - at);
  // The 46 bytes before the remark plus 50 remark characters make 96, so the 80-character observer
  // is cut.
  EXPECT_EQ(line.size(), 96u) << line;
  // The 17-character name keeps only its first 12 characters, and the moment stays right-aligned
  // in bytes 16-28.
  EXPECT_EQ(line.substr(12, 16), "   2453444.47900");
}

TEST(SeasonForm, ReadsMinimaFromTheLiterature) {
  // Short times such as 52000.7512 get 2400000 added. Blank lines and # comment lines are skipped,
  // CRLF endings and decimal commas are read, and the text after the error and type is kept as the
  // source.
  const TLiteratureFile file = ParseLiteratureMinima("# Kreiner 2004, times in HJD\n"
                                                     "52000.7512 0.0002 p IBVS 5555\n"
                                                     "\n"
                                                     "2452001.5 s\r\n"
                                                     "2452003,25 0,001\n");
  EXPECT_FALSE(file.Barycentric);
  ASSERT_EQ(file.Minima.size(), 3u);
  EXPECT_DOUBLE_EQ(file.Minima[0].Time, 2452000.7512);
  EXPECT_DOUBLE_EQ(file.Minima[0].Sigma, 0.0002);
  EXPECT_EQ(file.Minima[0].Secondary, false);
  EXPECT_EQ(file.Minima[0].Source, "IBVS 5555");
  EXPECT_EQ(file.Minima[1].Secondary, true);
  // A line without an error reads as 0 in the parsed list.
  EXPECT_EQ(file.Minima[1].Sigma, 0.0);
  EXPECT_FALSE(file.Minima[2].Secondary);
  EXPECT_TRUE(ParseLiteratureMinima("# BJD_TDB\n2452000.5\n").Barycentric);
  // A stray line costs only itself: a word that is no moment, a negative
  // error, a line of separators only (once a crash).
  const struct {
    const char *Line;
    const char *Reason;
  } stray[] = {{"abc 0.1", "okamžik minima není číslo"},
               {"2452001.5 -0.001", "chyba nesmí být záporná"},
               {";", "chybí okamžik minima"},
               {" ; ;\t;", "chybí okamžik minima"}};
  for (const auto &c : stray) {
    const TLiteratureFile read =
        ParseLiteratureMinima("2452000.5\n" + std::string(c.Line) + "\n52002.5 p IBVS 1\n");
    ASSERT_EQ(read.Minima.size(), 2u) << c.Line;
    EXPECT_EQ(read.Minima[1].Source, "IBVS 1");
    ASSERT_EQ(read.Skipped.size(), 1u) << c.Line;
    EXPECT_EQ(read.Skipped[0].rfind("Řádek 2 souboru minim nelze přečíst: " + std::string(c.Reason), 0), 0u)
        << read.Skipped[0];
  }
}

TEST(SeasonForm, LiteratureMinimaAreListedLikeTheProtocols) {
  const TLiteratureFile hjd = ParseLiteratureMinima("2452000.7512 0.0002 p IBVS 5555\n2452001.5 s\n");
  const TStarElements elements{2452000.75, 1.5, "012345.6", "+654321"};
  // Epochs and O−C come from the elements passed in. (2452000.7512 − 2452000.75) / 1.5 rounds to
  // epoch 0 with O−C 0.0012 d, and 2452001.5 gives 0.75 / 1.5 = 0.5, a secondary. The source text
  // becomes the observer and the list's path becomes the file.
  const auto minima = LiteratureSeasonMinima(hjd, "RZ Cas", "lit.txt", elements);
  ASSERT_EQ(minima.size(), 2u);
  EXPECT_TRUE(minima[0].Literature);
  EXPECT_EQ(minima[0].Observer, "IBVS 5555");
  EXPECT_EQ(minima[0].File, "lit.txt");
  EXPECT_EQ(minima[0].Sigma, 0.0002);
  EXPECT_EQ(minima[0].HJD, 2452000.7512);
  EXPECT_EQ(minima[0].Epoch, 0.0);
  EXPECT_NEAR(*minima[0].OC, 0.0012, 1e-9);
  // BJD (TDB) is about a minute after HJD (UTC) in 2001.
  ASSERT_TRUE(minima[0].BJD);
  EXPECT_NEAR((*minima[0].BJD - *minima[0].HJD) * 86400.0, 64.2, 3.0);
  EXPECT_EQ(minima[1].Epoch, 0.5);
  EXPECT_TRUE(minima[1].Secondary());
  EXPECT_FALSE(minima[1].Sigma);

  // Without coordinates an HJD list still has its moments and epochs; a
  // BJD list cannot be turned into HJD and says what is missing.
  const auto unlocated = LiteratureSeasonMinima(hjd, "RZ Cas", "lit.txt", {2452000.75, 1.5, "", ""});
  ASSERT_EQ(unlocated.size(), 2u);
  // Empty coordinates leave BJD unset, but an HJD list keeps its epochs.
  EXPECT_FALSE(unlocated[0].BJD);
  EXPECT_EQ(unlocated[0].Epoch, 0.0);
  // With no elements at all there is neither an epoch nor an O−C.
  const auto unknown = LiteratureSeasonMinima(hjd, "XY Zzz", "lit.txt", {});
  EXPECT_FALSE(unknown[0].Epoch || unknown[0].OC);
  const TLiteratureFile bjd = ParseLiteratureMinima("# BJD_TDB\n2452000.7520\n");
  // The conversion needs the star's position, so the call must throw before it returns.
  try {
    LiteratureSeasonMinima(bjd, "RZ Cas", "lit.txt", {2452000.75, 1.5, "", ""});
    ADD_FAILURE();
  } catch (const EKalvornaError &error) {
    EXPECT_STREQ(error.what(),
                 "Okamžiky souboru minim \"lit.txt\" jsou BJD (TDB); bez souřadnic hvězdy RZ Cas je "
                 "nelze převést na HJD.");
  }
}

TEST(SeasonForm, LiteratureAddedToTheListNamesItsSourceAndOutlivesANewReading) {
  TDecimalSeparatorScope comma(',');
  TKatalog catalog({}, "");
  TSeasonForm form(catalog);
  form.SetResult(Season());
  // The catalogue does not know the star: the protocols' elements and
  // position count, and the name as the protocols write it.
  EXPECT_EQ(form.AddLiterature("2453000.5012 0.0003 p IBVS 1\nstray\n2453001.2500 s\n", "/lists/rzcas.txt",
                               " rz cas"),
            2);
  // The line stray is skipped and counted. With the protocols' elements, (2453000.5012 − 2452000)
  // / 1.5 = 667.0008 gives epoch 667 and O−C 0.0012 d, and 2453001.25 gives 667.5.
  ASSERT_EQ(form.Skipped.size(), 1u);
  ASSERT_EQ(form.RowCount(), 7u);
  // Literature rows are appended after the five protocol rows, at indices 5 and 6.
  const TSeasonMinimum &lit = form.Row(5);
  EXPECT_EQ(lit.Star, "RZ Cas");
  EXPECT_EQ(lit.Epoch, 667.0);
  EXPECT_NEAR(*lit.OC, 0.0012, 1e-9);
  EXPECT_TRUE(lit.BJD);
  EXPECT_EQ(form.Row(6).Epoch, 667.5);
  const struct {
    size_t Row;
    TSeasonColumn Column;
    const char *Text;
  } cells[] = {{5, TSeasonColumn::Source, "literatura: rzcas.txt"},
               {5, TSeasonColumn::Kind, "literatura"},
               {5, TSeasonColumn::Observer, "IBVS 1"},
               {0, TSeasonColumn::Source, "vlastní"},
               {0, TSeasonColumn::Kind, "CCD"}};
  for (const auto &c : cells)
    EXPECT_EQ(form.Cell(c.Row, c.Column), c.Text) << c.Row << " " << static_cast<int>(c.Column);
  // In the CSV a literature row has kind lit, no filter, 0 points and no method.
  EXPECT_NE(form.CsvText().find(",lit,literatura: rzcas.txt,,IBVS 1,0,,0.00030,/lists/rzcas.txt\r\n"),
            std::string::npos)
      << form.CsvText();

  // Reading the protocols anew keeps what came from the literature.
  form.SetResult(Season());
  EXPECT_EQ(form.RowCount(), 7u);
  EXPECT_EQ(form.StatusText(), "5 minim z 6 souborů a 2 z literatury.");
  // The diagram shows them as literature, with their source.
  const TOCForm oc(form.Minima(), "RZ Cas");
  // The four RZ Cas protocol minima come first, then the two from the literature.
  ASSERT_EQ(oc.Data.Points.size(), 6u);
  EXPECT_EQ(oc.Data.Points[4].Source, TOCSource::Literature);
  EXPECT_EQ(oc.Data.Points[4].Label, "IBVS 1");

  // A blank star name is refused. Neither failing call adds a row, as the count of 7 below shows.
  EXPECT_THROW(form.AddLiterature("2453000.5\n", "x.txt", " "), EKalvornaError);
  // A BJD list of a star with no position anywhere cannot be turned into HJD.
  EXPECT_THROW(form.AddLiterature("# BJD\n2453000.5\n", "x.txt", "XY Zzz"), EKalvornaError);
  EXPECT_EQ(form.RowCount(), 7u);
}

TEST(OCForm, FitsExcludesAndSavesNewElements) {
  const TScanResult season = Season();
  // The star name matches regardless of case, so only RZ Cas minima are taken. Origin maps each
  // point back to its index in the season and skips SW Lac at 1.
  TOCForm oc(season.Minima, "rz cas");
  ASSERT_EQ(oc.Data.Points.size(), 4u);
  EXPECT_EQ(oc.Origin, (std::vector<int>{0, 2, 3, 4}));
  EXPECT_TRUE(oc.Data.Points[3].Secondary);
  EXPECT_EQ(oc.Data.Points[1].Source, TOCSource::Visual);
  ASSERT_TRUE(oc.Data.Fit);
  EXPECT_EQ(oc.Data.Fit->N, 4);
  // Toggle flips Excluded and refits at once. With fewer than three included points no fit is
  // made, and FitText says so.
  oc.Toggle(3); // the secondary, far off the others
  ASSERT_TRUE(oc.Data.Fit);
  EXPECT_EQ(oc.Data.Fit->N, 3);
  oc.Toggle(1);
  EXPECT_FALSE(oc.Data.Fit); // two left
  EXPECT_NE(oc.FitText().find("aspoň tři"), std::string::npos);
  // Both toggles are undone, so all four points count again.
  oc.Toggle(1);
  oc.Toggle(3);
  // Literature: a primary and a secondary in BJD, turned into HJD.
  EXPECT_EQ(oc.AddLiterature("# times BJD (TDB)\n2452000.0010 0.0005 p lit\nstray\n2452300.7510 s\n"), 2);
  ASSERT_EQ(oc.Skipped.size(), 1u);
  ASSERT_EQ(oc.Data.Points.size(), 6u);
  EXPECT_EQ(oc.Data.Points[4].Source, TOCSource::Literature);
  EXPECT_EQ(oc.Data.Points[4].Label, "lit");
  EXPECT_EQ(oc.Data.Points[4].Epoch, 0.0);
  EXPECT_EQ(oc.Data.Points[5].Epoch, 200.5);
  EXPECT_NEAR(oc.Data.Points[4].Time, 2452000.0010 - 0.00075, 0.0003); // HJD(UTC) a minute before BJD(TDB)
  // Literature points have no season row, so their Origin entry is -1.
  EXPECT_EQ(oc.Origin.back(), -1);
  // Quadratic, Centred and Robust are only settings; Refit must be called after changing them.
  oc.Quadratic = true;
  oc.Refit();
  ASSERT_TRUE(oc.Data.Fit);
  EXPECT_TRUE(oc.Data.Fit->Quadratic);
  EXPECT_NE(oc.FitText().find("Kvadratická"), std::string::npos);
  EXPECT_NE(oc.FitText().find("dP/dt = "), std::string::npos);
  // M0 moved to the centre of the data names its epoch; the curve stays.
  const double before = oc.Data.Fit->Computed(500);
  oc.Centred = true;
  oc.Refit();
  ASSERT_TRUE(oc.Data.Fit);
  EXPECT_NE(oc.Data.Fit->ZeroEpoch, 0.0);
  EXPECT_NE(oc.FitText().find("(epocha " + EpochText(oc.Data.Fit->ZeroEpoch) + ")"), std::string::npos);
  EXPECT_NEAR(oc.Data.Fit->Computed(500), before, 1e-7);
  oc.Centred = false;
  oc.Refit();

  TTempDir dir;
  TKatalog catalog({dir.Path()}, dir.Path());
  // Saving writes to the catalogue's folder, and LoadFiles is needed before Lookup sees the
  // record. M0 is stored less 2400000 with five decimals, and P with eight.
  ASSERT_TRUE(oc.SaveElements(catalog));
  catalog.LoadFiles();
  std::string ra, dec, m0, per;
  catalog.Lookup("RZ Cas", ra, dec, m0, per);
  // The catalogue had no entry for the star, so the position comes from the protocols.
  EXPECT_EQ(ra, "012345.6");
  EXPECT_EQ(dec, "+654321");
  EXPECT_EQ(ToPointDecimal(m0), PointFloat(oc.Data.Fit->M0 - 2400000.0, 5));
  EXPECT_EQ(ToPointDecimal(per), PointFloat(oc.Data.Fit->P, 8));
}

TEST(OCForm, OffersEveryMinimumOnOneSpotAndSaysWhereEachComesFrom) {
  TDecimalSeparatorScope comma(',');
  TScanResult season = Season();
  // A visual timing of the CCD night at epoch 963, to the second alike.
  TSeasonMinimum twin = season.Minima[0];
  // This copy has the same epoch and O−C as row 0, so both points fall on the same pixel.
  twin.Kind = TProtocolKind::Visual;
  twin.Filter.clear();
  twin.Observer = "Eva Malá";
  twin.File = "/data/vis/rz.xml";
  twin.Sigma.reset();
  season.Minima.push_back(twin);
  TOCForm oc(season.Minima, "RZ Cas");
  ASSERT_EQ(oc.Data.Points.size(), 5u);
  TFakeCanvas canvas(800, 500);
  const TOCChartLayout l = LayoutOCChart(canvas, oc.Data);
  const TOCPoint &ccd = oc.Data.Points[0];
  const int x = l.X(ccd.Epoch);
  const int y = l.Y(OCMinutes(oc.Data, ccd));
  // Hits returns every point under the spot, not just one.
  ASSERT_EQ(oc.Hits(canvas, x, y), (std::vector<int>{0, 4}));
  // PointText joins the star, the night, the kind with its filter, the observer and the file name
  // without its folder.
  EXPECT_EQ(oc.PointText(0), "RZ Cas · 14./15. 03. 2005 · CCD V · Jan Novák · RZ Cas.xml");
  EXPECT_EQ(oc.PointText(4), "RZ Cas · 14./15. 03. 2005 · vizuální · Eva Malá · rz.xml");
  // Either can be left out by itself, and taken back.
  EXPECT_EQ(oc.ToggleText(4), "Vynechat z výpočtu: " + oc.PointText(4));
  // Toggling acts on one point alone, even when another lies on the same spot.
  oc.Toggle(4);
  EXPECT_FALSE(oc.Data.Points[0].Excluded);
  EXPECT_TRUE(oc.Data.Points[4].Excluded);
  EXPECT_EQ(oc.ToggleText(4), "Vrátit do výpočtu: " + oc.PointText(4));

  // The tooltip tells both apart, with their sources; a literature minimum
  // names its publication and list.
  const std::string tip = oc.ToolTip(canvas, x, y);
  for (const char *part : {"HJD 2453444,47900, E = 963, O−C = -30,2 min, σ = 0,00031 d\nzdroj: vlastní "
                           "pozorování (/data/RZ Cas.xml)",
                           "zdroj: vlastní pozorování (/data/vis/rz.xml)\nvynecháno z výpočtu elementů"})
    EXPECT_NE(tip.find(part), std::string::npos) << tip;
  // A spot with no point under it gives an empty tooltip.
  EXPECT_EQ(oc.ToolTip(canvas, l.Left + 2, l.Top + 2), "");
  // The literature point is appended as index 5, after the five protocol points.
  oc.AddLiterature("2452000.0010 0.0005 p IBVS 5555\n", "/lists/rz.txt");
  EXPECT_NE(oc.PointDetails(5).find("zdroj: literatura, IBVS 5555 (/lists/rz.txt)"), std::string::npos);
  EXPECT_EQ(oc.PointText(5).rfind("RZ Cas · ", 0), 0u);
}

TEST(OCForm, ARobustFitMarksTheMinimaItDoubted) {
  // Ten minima on the elements within seconds, one 20 minutes off; the
  // third is left out, so the fit's weights and the points differ in order.
  std::vector<TSeasonMinimum> minima;
  for (int i = 0; i < 10; ++i) {
    const double epoch = 100.0 * i;
    // O−C in minutes is 20 for i = 6 and otherwise 0.1 × ((7i mod 5) − 2), which lies between −0.2
    // and +0.2. For example, i = 3 gives 0.1 × (1 − 2) = −0.1 min.
    const double oc = (i == 6 ? 20.0 : 0.1 * ((i * 7) % 5 - 2)) / 1440.0;
    minima.push_back(Minimum("RZ Cas", 2452000.0 + 1.5 * epoch + oc, epoch, TProtocolKind::CCD));
  }
  TOCForm oc(minima, "RZ Cas");
  oc.Data.Points[2].Excluded = true;
  oc.Robust = true;
  oc.Refit();
  ASSERT_TRUE(oc.Data.Fit);
  // Only point 6 is downweighted, so the weights must be matched to points by index, past the
  // excluded point 2.
  EXPECT_EQ(oc.Data.Fit->Downweighted, 1);
  for (size_t i = 0; i < oc.Data.Points.size(); ++i)
    EXPECT_EQ(oc.Data.Points[i].RobustWeight < 1.0, i == 6) << i;
  // The details of a doubted point name its robust weight.
  EXPECT_NE(oc.PointDetails(6).find(", robustní váha "), std::string::npos);
  // A plain fit trusts every point again.
  oc.Robust = false;
  oc.Refit();
  // A refit without Robust resets every weight to 1.
  EXPECT_EQ(oc.Data.Points[6].RobustWeight, 1.0);
}

TEST(OCForm, SavedElementsKeepTheCataloguePositionAndSayWhereEachValueComesFrom) {
  TScanResult season = Season();
  // The catalogue knows the star: its position stays whatever a protocol says.
  TTempDir dir;
  TKatalog catalog({dir.Path()}, dir.Path());
  ASSERT_TRUE(catalog.SaveRecord("RZ Cas", "024855.5", "+693803", "43200.30590", "1.19524710"));
  catalog.LoadFiles();
  // ElementsToSave takes the name and position from the catalogue and the elements from the fit;
  // Question words each value with its origin.
  TOCForm oc(season.Minima, "rz cas");
  const TOCForm::TElementsToSave save = oc.ElementsToSave(catalog);
  EXPECT_EQ(save.Name, "RZ Cas");
  EXPECT_EQ(save.RA, "024855.5");
  EXPECT_EQ(save.DEC, "+693803");
  EXPECT_EQ(save.M0, PointFloat(oc.Data.Fit->M0 - 2400000.0, 5));
  const std::string question = save.Question();
  for (const std::string &part :
       {std::string("Hvězda: RZ Cas (katalog)"),
        std::string("RA: 024855.5, DEC: +693803 (katalog, beze změny)"),
        "M0: " + save.M0 + ", P: " + save.PER + " (nové elementy proložené 4 minimy)"})
    EXPECT_NE(question.find(part), std::string::npos) << question;
  ASSERT_TRUE(oc.SaveElements(catalog));
  catalog.LoadFiles();
  std::string ra, dec, m0, per;
  catalog.Lookup("RZ Cas", ra, dec, m0, per);
  EXPECT_EQ(ra, "024855.5");

  // A star the catalogue does not know takes the protocols' position only
  // when they agree.
  TTempDir empty;
  TKatalog none({empty.Path()}, empty.Path());
  none.LoadFiles();
  // All four RZ Cas protocols state the same position.
  EXPECT_EQ(oc.ElementsToSave(none).PositionFrom, "protokoly, všechny shodné");
  season.Minima[2].RA = "012345.7"; // within a tenth of a second: the same
  EXPECT_EQ(TOCForm(season.Minima, "RZ Cas").ElementsToSave(none).RA, "012345.6");
  // A DEC 39 arcseconds off no longer counts as the same position.
  season.Minima[3].DEC = "+654400";
  TOCForm differing(season.Minima, "RZ Cas");
  // Both calls refuse, and SaveElements writes nothing, as the reload shows.
  EXPECT_THROW(differing.ElementsToSave(none), EKalvornaError);
  EXPECT_THROW(differing.SaveElements(none), EKalvornaError);
  none.LoadFiles();
  EXPECT_FALSE(none.Find("RZ Cas"));
}

TEST(OCForm, APublishedListFitsAsNumpyFitsIt) {
  // 33 eclipse times of DP Leo from the literature (the source is named in
  // the file), fitted against the paper's ephemeris; the references are
  // numpy's (tests/data/dpleo_fit_generate.py).
  const TLiteratureFile list = ParseLiteratureMinima(Fixture("dpleo_minima.txt"));
  ASSERT_EQ(list.Minima.size(), 33u);
  EXPECT_TRUE(list.Skipped.empty());
  // Each time gets its epoch from the paper's ephemeris and keeps its own time and error as the
  // fit point.
  std::vector<TFitPoint> points;
  for (const TLiteratureMinimum &m : list.Minima)
    points.push_back({CompareWithEphemeris(m.Time, 2448773.215071, 0.06236283691)->Epoch, m.Time, m.Sigma});
  const struct {
    bool Quadratic;
    double M0, SigmaM0, P, SigmaP, ChiSquare;
  } references[] = {
      {false, 2448773.2149459586, 3.166e-05, 0.06236283828350, 9.611e-10, 6.279255},
      {true, 2448773.2150840662, 1.655e-05, 0.06236283732669, 3.906e-10, 0.916748},
  };
  for (const auto &ref : references) {
    const auto fit = FitEphemeris(points, ref.Quadratic);
    ASSERT_TRUE(fit);
    EXPECT_NEAR(fit->P, ref.P, 1e-12) << ref.Quadratic;
    EXPECT_NEAR(fit->M0, ref.M0, 1e-8) << ref.Quadratic;
    EXPECT_NEAR(fit->SigmaP, ref.SigmaP, ref.SigmaP * 1e-3) << ref.Quadratic;
    EXPECT_NEAR(fit->SigmaM0, ref.SigmaM0, ref.SigmaM0 * 1e-3) << ref.Quadratic;
    EXPECT_NEAR(fit->ReducedChiSquare, ref.ChiSquare, 1e-5) << ref.Quadratic;
    // The errors are rescaled only when the reduced chi-square exceeds 1, so for the linear fit
    // and not for the quadratic one.
    EXPECT_EQ(fit->Rescaled, ref.ChiSquare > 1) << ref.Quadratic;
  }
}
