/*
 * Saves, loads and re-saves protocol project files through a form fixture and checks both the
 * bytes and the form state that results. Saving a known night must match the example fixtures byte
 * for byte; loading them into a form of the other kind and another evening must give that night
 * back. The tests pin how the moment of minimum is kept (four or six decimals), read (reduced,
 * full or civil form, with a warning on absurd values) and reported (recomputed, never read).
 * Other tests cover XML escaping, encodings, truncated and broken files, and failed saves, which
 * must leave the open protocol and the old file untouched. Helpers fill the example night, extract
 * grid rows and header texts, and wrap fragments into minimal project files.
 */
#include "FakeUi.h"
#include "TestFiles.h"
#include "XmlCheck.h"

#include "astro/juldat.h"
#include "io/ProtocolFile.h"
#include "io/XMLStream.h"
#include "model/LightPoints.h"
#include "util/CodePage.h"
#include "util/Error.h"
#include "util/FileIO.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using TTexts = std::vector<std::string>;

// The evening both example files describe. Most tests create their forms on it, so the night 14/15
// is implied unless stated.
const TDateTime Evening = EncodeDate(2005, 3, 14);

// Converts a time of day on the example evening to a JD. For example, MomentJD(23, 30) gives
// 2453444.479167 to six places.
double MomentJD(int hour, int minute, int second = 0) {
  return DateTimeToJD(Evening + EncodeTime(hour, minute, second));
}

// The night of the two example files: one estimate or measurement, the
// minimum at 23:30 UT.
void FillExample(TFormFixture &f) {
  // Fills the header fields, the kind-specific fields and one data row, then recalculates the
  // derived cells and refreshes the view, in that order, so the form reaches the state the example
  // files hold.
  TMainForm &m = f.Form;
  m.Hvezda.SetText("RZ Cas");
  m.Pozorovatel.SetText("N. N.");
  m.Bydliste.SetText("Brno");
  m.Stanoviste.SetText("Brno");
  m.Pristroj.SetText("SB 25x100");
  m.Podminky.SetText("jasno");
  m.Sestupnych.SetText("1");
  // The example files' moment: 23:30 UT to four decimals, as files kept
  // every moment before they kept seconds.
  m.Doc.MinimumJD = 2453444.4792;
  if (m.Formular->Kind() == TProtocolKind::Visual) {
    m.Zvetseni.SetText("25x");
    m.MAPKA.SetText("mapka 1");
    f.SetColumn(1, {"20:15"});
    f.SetColumn(2, {"a2v3b"});
  } else {
    m.Kamera.SetText("K1");
    m.Filtr.SetText("V");
    m.RA.SetText("012345.6");
    m.DEC.SetText("+654321");
    m.Min.SetText("52000,0");
    m.PER.SetText("1,5");
    f.SetColumn(1, {"2453444.4512"});
    f.SetColumn(2, {"0.512"});
  }
  f.Formular().RecalculateAll();
  m.UpdateView();
}

// The data rows up to the last one that holds anything.
std::vector<TTexts> Rows(const TStringGrid &grid, int firstCol = 1) {
  // Starts at row 1 to skip the head row, and from column firstCol to skip the row-number column
  // unless 0 is passed (the comparison grid has no such column).
  std::vector<TTexts> rows;
  for (int row = 1; row < grid.RowCount(); ++row) {
    TTexts cells;
    for (int col = firstCol; col < grid.ColCount(); ++col)
      cells.push_back(grid.Cell(col, row));
    rows.push_back(cells);
  }
  // Drops trailing rows whose cells are all empty strings. For that, a row is compared with a
  // vector of the same length holding only empty strings.
  while (!rows.empty() && rows.back() == TTexts(rows.back().size()))
    rows.pop_back();
  return rows;
}

// What the file keeps of a form, for comparing the form before a save with
// the form after loading the file.
TTexts HeaderOf(const TMainForm &m) {
  // The last entry is the evening's date as a whole day number (no decimals). Index 10 is RA, the
  // field whose decimal separator a load changes.
  return {m.Hvezda.Text(),
          m.Pozorovatel.Text(),
          m.Bydliste.Text(),
          m.Stanoviste.Text(),
          m.Pristroj.Text(),
          m.Zvetseni.Text(),
          m.Kamera.Text(),
          m.Filtr.Text(),
          m.Podminky.Text(),
          m.MAPKA.Text(),
          m.RA.Text(),
          m.DEC.Text(),
          m.Min.Text(),
          m.PER.Text(),
          m.Pocet.Text(),
          m.Sestupnych.Text(),
          FormatFloat(m.Datum.Date(), 0)};
}

std::string SaveToBytes(TMainForm &m) {
  // Writes the protocol built from the form to a string, without touching the disk or the form's
  // saved state.
  return WriteProtocol(m.BuildProtocol());
}

// A minimal project file around the given lines.
std::string Project(const std::string &type, const std::string &lines) {
  // Declares ISO 8859-2 and the given protocol kind, and passes the text through Crlf so that
  // fragments can be written with plain line ends.
  return Crlf("<?xml version=\"1.0\" encoding=\"ISO_8859-2\" ?>\n<protokol TYP=\"" + type +
              "\" VERZE=\"1\">\n" + lines + "</protokol>\n");
}

// The saved bytes without the attributes that carry the report of a CCD
// minimum (BJDTDB, EPOCHA, OC): the file as the classic layout has it.
std::string WithoutReportAttributes(std::string bytes) {
  // Removes the first occurrence of each attribute, from its leading blank through its closing
  // quote. For example, ` OC="-0.02272"` goes away whole, and an attribute that is absent is
  // skipped.
  for (const std::string name : {" BJDTDB=\"", " EPOCHA=\"", " OC=\""}) {
    const size_t at = bytes.find(name);
    if (at == std::string::npos)
      continue;
    const size_t end = bytes.find('"', at + name.size());
    bytes.erase(at, end + 1 - at);
  }
  return bytes;
}

// The night 14/15 of the example month. JD 2453444.5 is 0 h UT of the morning day, and loads take
// it as the reference for the moment of minimum.
const std::string Datum14March = "<datum DEN1=\"14\" DEN2=\"15\" MES=\"3\" ROK=\"2005\" JD=\"2453444.5\"/>\n";

} // namespace

TEST(ProjectFile, SavingTheExampleNightGivesTheExampleFilesByteForByte) {
  struct Case {
    TProtocolKind Kind;
    const char *Fixture;
  } cases[] = {{TProtocolKind::Visual, "example_visual.xml"}, {TProtocolKind::CCD, "example_ccd.xml"}};
  for (const auto &c : cases) {
    TTempDir dir;
    TFormFixture f(c.Kind, Evening);
    // The form is created for the example evening, so the date need not be set here.
    FillExample(f);
    // The derived cells are what the example shows.
    EXPECT_EQ(f.Form.Grid.Cell(3, 1), c.Kind == TProtocolKind::Visual ? "2,0" : "0,966");
    const std::string path = dir.PathOf("night.xml");
    f.Form.Files.SaveProject(path);
    // The CCD night also states its barycentric moment and its O - C,
    // after everything the example shows (pinned by the next test).
    std::string expected = Fixture(c.Fixture);
    // The heliocentric moment is computed from the moment as the file keeps
    // it: 2453444.4792 - 0.0019172 ends in 4773, not in the 4772 of
    // 23:30:00 exactly.
    if (c.Kind == TProtocolKind::CCD)
      expected.replace(expected.find("JDHEL=\"2453444.4772\""), 20, "JDHEL=\"2453444.4773\"");
    EXPECT_EQ(WithoutReportAttributes(ReadBytes(path)), expected) << c.Fixture;
    // A successful save clears the modified flag and leaves the busy indicator balanced at depth
    // 0.
    EXPECT_FALSE(f.Form.Modified());
    EXPECT_EQ(f.Ui.BusyDepth, 0);
  }
}

TEST(ProjectFile, ACCDMinimumEndsWithItsBarycentricMomentAndOMinusC) {
  struct Case {
    const char *Per;
    const char *Tail; // what follows MIN="30"
  } cases[] = {
      {"1,5", " BJDTDB=\"2453444.47804\" EPOCHA=\"963\" OC=\"-0.02272\"/>\r\n"},
      // Without a period there is nothing to compare with.
      {"", " BJDTDB=\"2453444.47804\"/>\r\n"},
  };
  for (const auto &c : cases) {
    TFormFixture f(TProtocolKind::CCD, Evening);
    FillExample(f);
    // The period is the only thing that varies: epoch and O − C need it, while the barycentric
    // moment needs only the coordinates.
    f.Form.PER.SetText(c.Per);
    const std::string bytes = SaveToBytes(f.Form);
    const std::string line =
        "<minimum JD=\"2453444.4792\" HELKOR=\"-0.0019\" JDHEL=\"2453444.4773\" ROK=\"2005\" "
        "MES=\"3\" DEN=\"14\" HOD=\"23\" MIN=\"30\"" +
        std::string(c.Tail);
    EXPECT_NE(bytes.find(line), std::string::npos) << bytes;
    // Constructing TStrictXml on the bytes asserts that they parse as strict XML.
    TStrictXml xml(bytes);
  }
  // A visual protocol without catalogue values is written as it always was;
  // with them, the star's element carries them and the minimum its report.
  TFormFixture plain(TProtocolKind::Visual, Evening);
  FillExample(plain);
  // With no catalogue values, the visual output is exactly the example file.
  EXPECT_EQ(SaveToBytes(plain.Form), Fixture("example_visual.xml"));
  TFormFixture vis(TProtocolKind::Visual, Evening);
  FillExample(vis);
  vis.Form.RA.SetText("012345.6");
  vis.Form.DEC.SetText("+654321");
  vis.Form.Min.SetText("52000,0");
  vis.Form.PER.SetText("1,5");
  const std::string bytes = SaveToBytes(vis.Form);
  // Catalogue values are written in the star's element with decimal points, even though they were
  // typed with commas.
  EXPECT_NE(
      bytes.find("<hvezda RA=\"012345.6\" DEC=\"+654321\" M0=\"52000.0\" PER=\"1.5\">RZ Cas</hvezda>\r\n"),
      std::string::npos)
      << bytes;
  EXPECT_NE(bytes.find("<minimum JD=\"2453444.4792\" HELKOR=\"-0.0019\" JDHEL=\"2453444.4773\" ROK=\"2005\" "
                       "MES=\"3\" DEN=\"14\" HOD=\"23\" MIN=\"30\" BJDTDB=\"2453444.47804\" EPOCHA=\"963\" "
                       "OC=\"-0.02272\"/>\r\n"),
            std::string::npos)
      << bytes;
  TStrictXml xml(bytes);
}

namespace {

// What the closing page shows, field by field.
std::vector<std::pair<std::string, std::string>> ClosingPage(TMainForm &m) {
  // Refreshes the view first, so the fields show what the document holds at this moment and not
  // what was last displayed.
  m.UpdateView();
  return {{"MinDT", m.MinDT.Text()},          {"MinJDGeo", m.MinJDGeo.Text()},
          {"MinHelKor", m.MinHelKor.Text()},  {"MinJDhel", m.MinJDhel.Text()},
          {"MinBJD", m.MinBJD.Text()},        {"Epocha", m.Epocha.Text()},
          {"MinJDVyp", m.MinJDVyp.Text()},    {"OC", m.OC.Text()},
          {"OCMin", m.OCMin.Text()},          {"Pocet", m.Pocet.Text()},
          {"Sestupnych", m.Sestupnych.Text()}};
}

} // namespace

// A night measured to the second: a table with six decimals imported, the
// assistant's moment accepted, saved and opened again shows every value of
// the closing page as it was, and the file keeps the moment to six decimals.
TEST(ProjectFile, AnAcceptedMomentSurvivesSavingAndOpeningToTheLastShownDigit) {
  TTempDir dir;
  std::string table;
  for (int i = 0; i <= 60; ++i) {
    // The tiny offset 0.0000013 × (i mod 7) makes the times need all six decimals. The brightness
    // is a 0.6-mag dip of width 0.018 d centred on 2453444.4731437, with a small sine ripple
    // added.
    const double t = 2453444.41 + 0.0021 * i + 0.0000013 * (i % 7);
    const double x = (t - 2453444.4731437) / 0.018;
    table += PointFloat(t, 6) + " " +
             PointFloat(12.1 + 0.6 * std::exp(-x * x / 2) + 0.003 * std::sin(2.3 * i), 4) + "\r\n";
  }
  const std::string tablePath = dir.Put("night.txt", table);
  // The assistant runs once without and once with a suggested trend; both accepted moments must
  // survive the round trip.
  for (const bool trend : {false, true}) {
    TFormFixture f(TProtocolKind::CCD, Evening);
    f.Form.RA.SetText("012345.6");
    f.Form.DEC.SetText("+654321");
    f.Form.Min.SetText("52000,0");
    f.Form.PER.SetText("1,195247");
    // The fake file dialog answers the import with the table's path and option 1.
    f.Ui.OpenAnswers.push_back(TFakeUi::TFileAnswer{tablePath, 1});
    f.Form.Table.Import();
    // The imported times are shown reduced by 2400000 and keep all six decimals.
    ASSERT_EQ(f.Form.Grid.Cell(1, 1), "53444,410000");
    f.Form.SuggestTrend = trend;
    f.Form.Minimum.SuggestMinimum();
    ASSERT_TRUE(f.Form.Suggestion.Result.Recommended);
    const TMinimumMethod method = *f.Form.Suggestion.Result.Recommended;
    const double accepted = f.Form.Suggestion.Timing(method).T;
    f.Form.Minimum.AcceptSuggestion(method);
    // Counting the descending estimates after accepting the moment fills the closing page
    // completely before it is captured.
    f.Form.Minimum.CountDescending();
    const auto before = ClosingPage(f.Form);
    const std::string path = dir.PathOf("night.xml");
    f.Form.Files.SaveProject(path);
    const std::string bytes = ReadBytes(path);
    // A moment timed this finely is written with six decimals, and so is its heliocentric
    // correction.
    EXPECT_NE(bytes.find("<minimum JD=\"" + PointFloat(accepted, 6) + "\" HELKOR=\"-0.00"), std::string::npos)
        << bytes;

    // It is loaded into a visual form so that the CCD kind must come from the file.
    TFormFixture g(TProtocolKind::Visual, Evening);
    g.Form.Files.LoadProject(path);
    EXPECT_EQ(ClosingPage(g.Form), before);
    // The tolerance 0.5e-6 d is half of the last written digit.
    EXPECT_NEAR(g.Form.Doc.MinimumJD, accepted, 0.5e-6);
    // The accepted method is written to the file and read back with the moment.
    ASSERT_TRUE(g.Form.Doc.AcceptedMinimum);
    EXPECT_EQ(g.Form.Doc.AcceptedMinimum->Method, method);
    // Saving the reopened protocol gives the same file.
    EXPECT_EQ(SaveToBytes(g.Form), bytes);
  }
}

TEST(ProjectFile, AMomentIsKeptToFourDecimalsOnlyWhenItHasNoMore) {
  const struct {
    double JD;
    const char *Written;
  } cases[] = {
      {2453444.4792, "JD=\"2453444.4792\" HELKOR=\"-0.0019\" JDHEL=\"2453444.4773\""},
      {2453444.5, "JD=\"2453444.5000\" HELKOR=\"-0.0019\" JDHEL=\"2453444.4981\""},
      // Moved to another night by whole days, a four-decimal moment stays one.
      {2453440.4792 + 4.0, "JD=\"2453444.4792\""},
      // 23:30 UT is no four-decimal moment; nor is a moment timed to the second.
      {MomentJD(23, 30), "JD=\"2453444.479167\" HELKOR=\"-0.001917\" JDHEL=\"2453444.477250\""},
      {2453444.4731437, "JD=\"2453444.473144\" HELKOR=\"-0.001917\" JDHEL=\"2453444.471227\""},
      // Six decimals that end in two zeros are four.
      {2453444.47920004, "JD=\"2453444.4792\" HELKOR=\"-0.0019\""},
  };
  for (const auto &c : cases) {
    TFormFixture f(TProtocolKind::CCD, Evening);
    f.Form.RA.SetText("012345.6");
    f.Form.DEC.SetText("+654321");
    f.Form.Doc.MinimumJD = c.JD;
    f.Form.UpdateView();
    const std::string bytes = SaveToBytes(f.Form);
    EXPECT_NE(bytes.find("<minimum " + std::string(c.Written)), std::string::npos) << bytes;
    // The closing page shows the moment the file keeps, to five decimals.
    EXPECT_EQ(f.Form.MinJDGeo.Text(), FormatFloat(StoredMinimumJD(c.JD), 5));
  }
  // A moment kept to six decimals lies up to 0.04 s before the whole minute
  // it was set to; the minute shown and written stays that minute.
  TFormFixture f(TProtocolKind::Visual, Evening);
  // Worked example: 0:10 of the morning day is 2453444.5 + 10/1440 = 2453444.5069444, written as
  // .506944. That lies 0.0000004 d (about 0.035 s) before 0:10, yet the minute shown and written
  // is still 10.
  f.Form.Doc.MinimumJD = DateTimeToJD(Evening + 1 + EncodeTime(0, 10));
  f.Form.UpdateView();
  EXPECT_EQ(f.Form.MinDT.Text(), "15. 3. 2005 00:10 ");
  EXPECT_NE(SaveToBytes(f.Form).find(
                "JD=\"2453444.506944\" ROK=\"2005\" MES=\"3\" DEN=\"15\" HOD=\"0\" MIN=\"10\""),
            std::string::npos);
}

TEST(ProjectFile, TheReportOfTheMinimumIsRecomputedNotRead) {
  // A file with stale or damaged report values loads as one without them:
  // the view shows what the minimum and the elements give.
  TTempDir dir;
  std::string bytes = Fixture("example_ccd.xml");
  const std::string end = "MIN=\"30\"/>";
  // The report attributes are filled with values that are not numbers and an overflowing exponent.
  // The load must pass over them without a message.
  bytes.replace(bytes.find(end), end.size(), "MIN=\"30\" BJDTDB=\"abc\" EPOCHA=\"7,5\" OC=\"1e999\"/>");
  TFormFixture withReport(TProtocolKind::Visual);
  withReport.Form.Files.LoadProject(dir.Put("with.xml", bytes));
  withReport.Form.UpdateView();
  TFormFixture without(TProtocolKind::Visual);
  without.Form.Files.LoadProject(FixturePath("example_ccd.xml"));
  without.Form.UpdateView();
  EXPECT_TRUE(withReport.Ui.Messages.empty());
  // The stored moment is the same with or without the damaged attributes, so every recomputed
  // report field must match.
  EXPECT_DOUBLE_EQ(withReport.Form.Doc.MinimumJD, without.Form.Doc.MinimumJD);
  const auto report = [](const TMainForm &m) {
    return TTexts{m.MinBJD.Text(), m.Epocha.Text(), m.MinJDVyp.Text(), m.OC.Text(), m.OCMin.Text()};
  };
  EXPECT_EQ(report(withReport.Form), report(without.Form));
  // The epoch comes out as 963, the same value the save test writes.
  EXPECT_EQ(withReport.Form.Epocha.Text(), "963");
}

TEST(ProjectFile, ANumberThatIsNoneIsNeverWritten) {
  // Such values come from an absurd moment of a damaged file (JD 1.7e308
  // has no heliocentric correction); the save refuses and names the value.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  using TChange = std::function<void(TProtocol &)>;
  struct Case {
    TProtocolKind Kind;
    TChange Change;
    std::string Refused; // empty: written
  } cases[] = {
      {TProtocolKind::CCD, [&](TProtocol &p) { p.MinimumJD = inf; }, "okamžik minima"},
      {TProtocolKind::CCD, [&](TProtocol &p) { p.Report.HelCorrection = nan; }, "heliocentrická korekce"},
      {TProtocolKind::CCD, [&](TProtocol &p) { p.Report.MinimumHJD = -inf; },
       "heliocentrický okamžik minima"},
      {TProtocolKind::CCD, [&](TProtocol &p) { p.Report.BJDTDB = nan; }, "BJD (TDB)"},
      {TProtocolKind::CCD,
       [&](TProtocol &p) {
         p.Report.Epoch = inf;
         p.Report.OC = 0.01;
       },
       "epocha"},
      {TProtocolKind::CCD,
       [&](TProtocol &p) {
         p.Report.Method = "fit";
         p.Report.Sigma = nan;
       },
       "nejistota minima"},
      // Values the file does not state stop nothing.
      {TProtocolKind::CCD,
       [&](TProtocol &p) {
         p.Report.Heliocentric = false;
         p.Report.HelCorrection = nan;
       },
       ""},
      {TProtocolKind::Visual, [&](TProtocol &p) { p.Report.HelCorrection = nan; }, ""},
  };
  for (const auto &c : cases) {
    // Each case starts from a cleared protocol of its kind, on the example evening, with a valid
    // moment, before its change is applied.
    TProtocol p = ClearedProtocol(c.Kind, TProtocol{});
    p.Datum = Evening;
    p.MinimumJD = 2453444.45;
    c.Change(p);
    if (c.Refused.empty()) {
      // Values the file does not state must not leak out as text such as "NAN".
      EXPECT_EQ(WriteProtocol(p).find("NAN"), std::string::npos);
      continue;
    }
    try {
      WriteProtocol(p);
      // Reaching this line means the write did not throw, which the case counts as a failure.
      ADD_FAILURE() << c.Refused;
    } catch (const EKalvornaError &error) {
      // The message names the refused value and asks the user to correct the moment.
      EXPECT_EQ(std::string(error.what()),
                "Protokol nelze uložit: " + c.Refused + " není číslo. Opravte okamžik minima.");
    }
  }
}

TEST(ProjectFile, LoadingTheExampleFilesGivesTheExampleNightBack) {
  for (const TProtocolKind kind : {TProtocolKind::Visual, TProtocolKind::CCD}) {
    TFormFixture expected(kind, Evening);
    FillExample(expected);
    // Loaded into a window that shows the other kind on another evening.
    TFormFixture f(kind == TProtocolKind::CCD ? TProtocolKind::Visual : TProtocolKind::CCD,
                   EncodeDate(2010, 1, 1));
    const bool ccd = kind == TProtocolKind::CCD;
    f.Form.Files.LoadProject(FixturePath(ccd ? "example_ccd.xml" : "example_visual.xml"));
    ASSERT_TRUE(f.Form.Formular);
    EXPECT_EQ(f.Form.Formular->Kind(), kind);
    f.Form.UpdateView();
    TTexts header = HeaderOf(expected.Form);
    // The CCD example keeps RA with a decimal point; loading shows it with a comma.
    if (ccd) // the reader turns the decimal points of the file into commas
      header[10] = "012345,6";
    EXPECT_EQ(HeaderOf(f.Form), header);
    EXPECT_EQ(Rows(f.Form.Grid), Rows(expected.Form.Grid));
    if (!ccd) {
      // The comparison scale comes from the single estimate a2v3b: a at 0,0 and b at 5,0.
      EXPECT_EQ(Rows(f.Form.Comps, 0), (std::vector<TTexts>{{"a", "0,0", ""}, {"b", "5,0", ""}}));
    }
    // The file keeps four decimals of the moment.
    EXPECT_DOUBLE_EQ(f.Form.Doc.MinimumJD, 2453444.4792);
    // The caption carries the star's name in brackets.
    EXPECT_EQ(f.Form.Caption, "Kalvorna [RZ Cas]");
    // A fresh load counts as unmodified and leaves the form outside its updating state, with no
    // message shown.
    EXPECT_FALSE(f.Form.Modified());
    EXPECT_FALSE(f.Form.Updating);
    EXPECT_TRUE(f.Ui.Messages.empty());
  }
}

TEST(ProjectFile, EveryFieldSurvivesSaveLoadSaveByteForByte) {
  for (const TProtocolKind kind : {TProtocolKind::Visual, TProtocolKind::CCD}) {
    const bool ccd = kind == TProtocolKind::CCD;
    TFormFixture f(kind, EncodeDate(2005, 1, 31));
    TMainForm &m = f.Form;
    // Every text holds the XML special characters & < > " ' together with Czech letters, to
    // exercise escaping in both element text and attributes.
    m.Hvezda.SetText("RZ Čas–<&\"'");
    m.Pozorovatel.SetText("Jiří Šťastný & \"Ďábel\"");
    m.Bydliste.SetText("Žďár nad Sázavou <Ústí>");
    m.Stanoviste.SetText("Hvězdárna – kopule 'A'");
    m.Pristroj.SetText("Meade 8\" f/6,3 <SCT>");
    m.Podminky.SetText("jasno, občas oblačno & mlha > 50 %");
    m.Sestupnych.SetText("2");
    m.Doc.MinimumJD = 2453401.4792;
    if (ccd) {
      m.Kamera.SetText("SBIG ST-7 <ABG>");
      m.Filtr.SetText("V (Johnson) & \"R\"");
      m.RA.SetText("012345,6");
      m.DEC.SetText("-054321");
      m.Min.SetText("2452000,1234");
      m.PER.SetText("0,7654321");
      // Row 2 lacks a time or a value, and row 4 lacks a value in the other column, so partial
      // rows must survive as well.
      f.SetColumn(1, {"2453401,4512", "", "53401,46", "2453401,47"});
      f.SetColumn(2, {"0,512", "0,6", "<0,530", ""});
      f.SetColumn(4, {"ok & <x>", "", "Č", "bez odhadu"});
    } else {
      m.Zvetseni.SetText("85× & 120×");
      m.MAPKA.SetText("mapka č. 2 <&>");
      f.SetColumn(1, {"20:15", "", "21:02", "21:10"});
      f.SetColumn(2, {"a2v3b", "a1v1b", "b1v2c:", ""});
      f.SetColumn(4, {"mraky & \"vítr\"", "", "ř", "bez odhadu"});
    }
    f.Formular().RecalculateAll();
    m.UpdateView();

    TTempDir dir;
    const std::string first = dir.PathOf("a.xml");
    m.Files.SaveProject(first);
    const std::string bytes = ReadBytes(first);
    // A strict parse of the saved bytes must return each header text unescaped among its element
    // texts.
    TStrictXml xml(bytes);
    for (const std::string &text : {m.Hvezda.Text(), m.Pozorovatel.Text(), m.Bydliste.Text(),
                                    m.Stanoviste.Text(), m.Pristroj.Text(), m.Podminky.Text()})
      EXPECT_NE(std::find(xml.Texts.begin(), xml.Texts.end(), text), xml.Texts.end()) << text;

    TFormFixture g(ccd ? TProtocolKind::Visual : TProtocolKind::CCD);
    g.Form.Files.LoadProject(first);
    g.Form.UpdateView();
    EXPECT_EQ(HeaderOf(g.Form), HeaderOf(m)) << (ccd ? "CCD" : "visual");
    // Rows without a time or an estimate come back as they were.
    EXPECT_EQ(Rows(g.Form.Grid), Rows(m.Grid));
    // Row numbering carries on through the partial rows, so the fourth row is numbered 4.
    EXPECT_EQ(g.Form.Grid.Cell(0, 4), "4");
    EXPECT_DOUBLE_EQ(g.Form.Doc.MinimumJD, m.Doc.MinimumJD);
    if (!ccd) {
      EXPECT_EQ(Rows(g.Form.Comps, 0), Rows(m.Comps, 0));
    }

    const std::string second = dir.PathOf("b.xml");
    g.Form.Files.SaveProject(second);
    // Saving the reloaded protocol gives the first file byte for byte.
    EXPECT_EQ(ReadBytes(second), bytes) << (ccd ? "CCD" : "visual");
  }
}

TEST(ProjectFile, TheEveningAcrossAMonthEndIsWrittenWithBothDays) {
  TFormFixture f(TProtocolKind::Visual, EncodeDate(2005, 1, 31));
  const std::string bytes = SaveToBytes(f.Form);
  // Across a month end, DEN1 is the evening's day and DEN2, MES and ROK give the morning day, 1 of
  // the next month. JD 2453402.5 is 0 h UT of that morning.
  EXPECT_NE(bytes.find("<datum DEN1=\"31\" DEN2=\"1\" MES=\"2\" ROK=\"2005\" JD=\"2453402.5\"/>\r\n"),
            std::string::npos);
  TTempDir dir;
  TFormFixture g(TProtocolKind::Visual);
  g.Form.Files.LoadProject(dir.Put("p.xml", bytes));
  EXPECT_EQ(g.Form.Datum.Date(), EncodeDate(2005, 1, 31));
}

TEST(ProjectFile, TheMinuteOfTheMinimumIsTakenToTheNearestMillisecond) {
  struct Case {
    double JD;
    const char *Expected;
  } cases[] = {
      {MomentJD(23, 30, 59), "ROK=\"2005\" MES=\"3\" DEN=\"14\" HOD=\"23\" MIN=\"30\""},
      {DateTimeToJD(Evening + 86399.9996 / 86400.0), "ROK=\"2005\" MES=\"3\" DEN=\"15\" HOD=\"0\" MIN=\"0\""},
      {DateTimeToJD(Evening + 1 + EncodeTime(1, 5)), "ROK=\"2005\" MES=\"3\" DEN=\"15\" HOD=\"1\" MIN=\"5\""},
  };
  for (const auto &c : cases) {
    for (const TProtocolKind kind : {TProtocolKind::Visual, TProtocolKind::CCD}) {
      TFormFixture f(kind, Evening);
      f.Form.Doc.MinimumJD = c.JD;
      EXPECT_NE(SaveToBytes(f.Form).find(c.Expected), std::string::npos) << c.Expected;
    }
  }
}

TEST(ProjectFile, MinimumIsReadFromJDOrFromTheOldCivilForm) {
  // The warning loads demand is shown once, as a warning with only an OK button.
  const std::string warning = "V souboru je uložen chybný okamžik minima.";
  struct Case {
    const char *Attributes;
    double Expected;
    bool Warned;
  } cases[] = {
      {"JD=\"53444.4792\"", 2453444.4792, false},
      {"JD=\"2453444,4792\"", 2453444.4792, false},
      {"JD=\"30000\"", 2430000.0, false},
      // 0 h UT at the start of the evening date.
      {"JD=\"29999\"", 2453443.5, true},
      {"JD=\"abc\"", 2453443.5, true},
      // A full JD centuries too early: its time of day on the file's night.
      {"JD=\"2100000.25\"", 2453444.25, true},
      {"JD=\"2399999,75\"", 2453444.75, true},
      {"JD=\"\" HOD=\"23\" MIN=\"30\"", 2453443.5, true},
      // The civil form is read only without JD.
      {"JD=\"53000\" HOD=\"23\" MIN=\"30\"", 2453000.0, false},
      {"HOD=\"23\" MIN=\"30\"", 2453444.5 - 30.0 / 1440.0, false},
      {"HOD=\"1\" MIN=\"5\"", 2453444.5 + 65.0 / 1440.0, false},
      {"HOD=\"12\" MIN=\"0\"", 2453445.0, false},
      {"ROK=\"2005\" MES=\"3\" DEN=\"20\" HOD=\"22\" MIN=\"0\"", 2453450.5 - 2.0 / 24.0, false},
      {"", 2453444.5, false},
      // Impossible old-style moments fall back silently.
      {"HOD=\"23\" MIN=\"75\"", 2452000.5, false},
      {"HOD=\"24\"", 2452000.5, false},
      {"MES=\"2\" DEN=\"30\" HOD=\"22\"", 2452000.5, false},
  };
  for (const auto &c : cases) {
    TTempDir dir;
    // The window starts on a far evening, so the date used for the moment can only come from the
    // file.
    TFormFixture f(TProtocolKind::Visual, EncodeDate(2010, 6, 1));
    f.Form.Files.LoadProject(
        dir.Put("m.xml", Project("VIZUALNI", Datum14March + "<minimum " + c.Attributes + "/>\n")));
    EXPECT_NEAR(f.Form.Doc.MinimumJD, c.Expected, 1e-7) << c.Attributes;
    if (c.Warned) {
      ASSERT_EQ(f.Ui.Messages.size(), 1u) << c.Attributes;
      EXPECT_EQ(f.Ui.Messages[0].Text, warning);
      EXPECT_EQ(f.Ui.Messages[0].Type, TMsgDlgType::Warning);
      EXPECT_EQ(f.Ui.Messages[0].Buttons, TMsgDlgButtons::Ok);
    } else {
      EXPECT_TRUE(f.Ui.Messages.empty()) << c.Attributes;
    }
  }
}

TEST(ProjectFile, TheReadersTakeWhatTheFileSaysAndNothingElse) {
  struct Case {
    const char *Name;
    std::string File;
    TProtocolKind Kind;
    TTexts Header; // Hvezda, Pozorovatel, Bydliste, Stanoviste
  } cases[] = {
      {"lower-case ccd is no CCD",
       Project("ccd", "<hvezda>RZ Cas</hvezda>\n"),
       TProtocolKind::Visual,
       {"RZ Cas", "old", "home", "Site"}},
      {"no kind at all",
       Crlf(
           "<?xml version=\"1.0\" encoding=\"ISO_8859-2\" ?>\n<protokol>\n<hvezda>X</hvezda>\n</protokol>\n"),
       TProtocolKind::Visual,
       {"X", "old", "home", "Site"}},
      {"an empty star name delivers no text",
       Project("VIZUALNI", "<hvezda></hvezda>\n"),
       TProtocolKind::Visual,
       {"", "old", "home", "Site"}},
      {"a file without a star clears it",
       Project("CCD", "<pozorovatel JMENO=\"A\"/>\n"),
       TProtocolKind::CCD,
       {"", "A", "", "Site"}},
      // Indentation is layout, not the text of the element before it.
      {"hand-edited indentation",
       Project("VIZUALNI", "  <hvezda>RZ Cas</hvezda>\n  <pozorovatel JMENO=\"A\" BYDLISTE=\"B\"/>\n"),
       TProtocolKind::Visual,
       {"RZ Cas", "A", "B", "Site"}},
      {"blanks as a star's name are kept",
       Project("VIZUALNI", "<hvezda>  </hvezda>\n  <pozorovatel JMENO=\"A\"/>\n"),
       TProtocolKind::Visual,
       {"  ", "A", "", "Site"}},
      {"a second protocol element is ignored",
       Project("VIZUALNI", "<hvezda>A</hvezda>\n<protokol TYP=\"CCD\">\n<hvezda>B</hvezda>\n"),
       TProtocolKind::Visual,
       {"B", "old", "home", "Site"}},
      {"visual site as written",
       Project("VIZUALNI", "<stanoviste>brno</stanoviste>\n"),
       TProtocolKind::Visual,
       {"", "old", "home", "brno"}},
      {"CCD site takes the history's spelling",
       Project("CCD", "<stanoviste>brno</stanoviste>\n"),
       TProtocolKind::CCD,
       {"", "old", "home", "Brno"}},
  };
  for (const auto &c : cases) {
    TTempDir dir;
    // Every case starts from the same window state. Comparing against it shows which fields a file
    // clears, which it keeps when its element is absent, and which it replaces.
    TFormFixture f(TProtocolKind::CCD);
    f.Form.Hvezda.SetText("before");
    f.Form.Pozorovatel.SetText("old");
    f.Form.Bydliste.SetText("home");
    f.Form.Stanoviste.AddItem("Praha");
    f.Form.Stanoviste.AddItem("Brno");
    f.Form.Stanoviste.SetText("Site");
    f.Form.Files.LoadProject(dir.Put("p.xml", c.File));
    ASSERT_TRUE(f.Form.Formular) << c.Name;
    EXPECT_EQ(f.Form.Formular->Kind(), c.Kind) << c.Name;
    const TMainForm &m = f.Form;
    EXPECT_EQ((TTexts{m.Hvezda.Text(), m.Pozorovatel.Text(), m.Bydliste.Text(), m.Stanoviste.Text()}),
              c.Header)
        << c.Name;
  }
}

TEST(ProjectFile, DayOneIsNeverReadAndComparisonNotesGoBackToTheirStars) {
  TTempDir dir;
  TFormFixture f(TProtocolKind::Visual);
  const std::string path = dir.Put(
      "p.xml", Project("VIZUALNI", "<datum DEN1=\"99\" DEN2=\"15\" MES=\"3\" ROK=\"2005\" JD=\"1\"/>\n"
                                   "<data CAS_UT=\"20:15\" ODHAD=\"a2v3b\" ODH_ST=\"9.9\" POZNAMKA=\"n\"/>\n"
                                   "<srov_hv OZNACENI=\"b\" ODH_ST=\"1.0\" POZNAMKA=\"slab\xB9\xED &amp; \xE8"
                                   "erven\xE1\"/>\n"
                                   "<srov_hv OZNACENI=\"a\" ODH_ST=\"7.0\" POZNAMKA=\"bright\"/>\n"
                                   "<srov_hv OZNACENI=\"z\" ODH_ST=\"1.0\" POZNAMKA=\"gone\"/>\n"));
  f.Form.Files.LoadProject(path);
  EXPECT_EQ(f.Form.Datum.Date(), Evening);
  EXPECT_EQ(Rows(f.Form.Grid), (std::vector<TTexts>{{"20:15", "a2v3b", "2,0", "n"}}));
  // The scale comes from the estimates alone; the notes follow the letters,
  // and the note of a star the estimates do not place is kept below them.
  EXPECT_EQ(
      Rows(f.Form.Comps, 0),
      (std::vector<TTexts>{{"a", "0,0", "bright"}, {"b", "5,0", "slabší & červená"}, {"", "", "gone"}}));

  // Saved, opened and saved again: the notes stay.
  const std::string first = dir.Put("first.xml", SaveToBytes(f.Form));
  TFormFixture g(TProtocolKind::Visual);
  g.Form.Files.LoadProject(first);
  EXPECT_EQ(Rows(g.Form.Comps, 0), Rows(f.Form.Comps, 0));
  EXPECT_EQ(SaveToBytes(g.Form), ReadBytes(first));
}

TEST(ProjectFile, RowsWithAnyTextAreKeptAndLeftOutOfTheComputations) {
  const std::string noTime = "Chybí čas; řádek se do grafu ani do výpočtů nezapočítá";
  struct Case {
    TProtocolKind Kind;
    // Each case gives the time, value and note columns in that order; the visual loop maps them
    // onto grid columns 1, 2 and 4.
    std::vector<TTexts> Columns; // times, values, notes
    std::vector<std::string> Lines;
    std::string NoValue;
  } cases[] = {
      {TProtocolKind::Visual,
       {{"20:15", "20:30", "", "", "", "21:00", "21:10"},
        {"a2v3b", "", "a1v1b", "", "", "a2v3b", "a2q"},
        {"", "mraky", "", "jen pozn\u00e1mka", "", "", ""}},
       {"<data CAS_UT=\"20:15\" ODHAD=\"a2v3b\" ODH_ST=\"2.0\"/>\r\n"
        "<data CAS_UT=\"20:30\" ODHAD=\"\" ODH_ST=\"\" POZNAMKA=\"mraky\"/>\r\n"
        "<data CAS_UT=\"\" ODHAD=\"a1v1b\" ODH_ST=\"\"/>\r\n"
        "<data CAS_UT=\"\" ODHAD=\"\" ODH_ST=\"\" POZNAMKA=\"jen pozn\xE1mka\"/>\r\n"
        "<data CAS_UT=\"21:00\" ODHAD=\"a2v3b\" ODH_ST=\"2.0\"/>\r\n"
        "<data CAS_UT=\"21:10\" ODHAD=\"a2q\" ODH_ST=\"\"/>\r\n",
        "<srov_hv OZNACENI=\"a\" ODH_ST=\"0.0\"/>\r\n"
        "<srov_hv OZNACENI=\"b\" ODH_ST=\"5.0\"/>\r\n"
        "<srov_hv OZNACENI=\"\" ODH_ST=\"\" POZNAMKA=\"mlha u c\"/>\r\n"},
       "Chybí odhad; řádek se do grafu ani do výpočtů nezapočítá"},
      {TProtocolKind::CCD,
       {{"2453444,40", "2453444,41", "", "", "", "2453444,42"},
        {"0,50", "", "0,52", "", "", "0,54"},
        {"", "bez hodnoty", "", "jen pozn\u00e1mka", "", ""}},
       {"<data JD=\"2453444.40\" DMAG=\"0.50\" FAZE=\"\"/>\r\n"
        "<data JD=\"2453444.41\" DMAG=\"\" FAZE=\"\" POZNAMKA=\"bez hodnoty\"/>\r\n"
        "<data JD=\"\" DMAG=\"0.52\" FAZE=\"\"/>\r\n"
        "<data JD=\"\" DMAG=\"\" FAZE=\"\" POZNAMKA=\"jen pozn\xE1mka\"/>\r\n"
        "<data JD=\"2453444.42\" DMAG=\"0.54\" FAZE=\"\"/>\r\n"},
       "Chybí hodnota; řádek se do grafu ani do výpočtů nezapočítá"},
  };
  for (const auto &c : cases) {
    const bool visual = c.Kind == TProtocolKind::Visual;
    TFormFixture f(c.Kind);
    for (int col : {1, 2, 4})
      f.SetColumn(col, c.Columns[static_cast<size_t>(col == 4 ? 2 : col - 1)]);
    f.Formular().RecalculateAll();
    // A note typed into the fourth comparison row has no star letter, so it is written as a star
    // element with an empty designation.
    if (visual)
      f.Form.Comps.SetCell(2, 4, "mlha u c");
    f.Form.UpdateView();
    TTempDir dir;
    const std::string bytes = SaveToBytes(f.Form);
    for (const std::string &lines : c.Lines)
      EXPECT_NE(bytes.find(lines), std::string::npos) << bytes;

    TFormFixture g(c.Kind);
    g.Form.Files.LoadProject(dir.Put("p.xml", bytes));
    g.Form.UpdateView();
    // The empty row in the middle is gone; everything else is back in order.
    std::vector<TTexts> rows = Rows(f.Form.Grid);
    // The empty fifth row (index 4 of the trimmed list) is dropped by the save. Every other row
    // comes back in order.
    rows.erase(rows.begin() + 4);
    EXPECT_EQ(Rows(g.Form.Grid), rows);
    EXPECT_EQ(SaveToBytes(g.Form), bytes);

    // Only the two complete rows are points of the chart and the assistant;
    // the window marks what each incomplete row lacks.
    EXPECT_EQ(CollectPoints(g.Form).size(), 2u);
    // The count of estimates takes rows with both cells written ("a2q"
    // among them, however unreadable).
    EXPECT_EQ(g.Form.Pocet.Text(), visual ? "3" : "2");
    const TStringGrid &grid = g.Form.Grid;
    // CellProblem gives an empty string for a sound cell, or the message naming what the row
    // lacks.
    EXPECT_EQ(grid.CellProblem(1, 1), "");
    EXPECT_EQ(grid.CellProblem(2, 2), c.NoValue);
    EXPECT_EQ(grid.CellProblem(1, 3), noTime);
    EXPECT_EQ(grid.CellProblem(1, 4), noTime);
    EXPECT_EQ(grid.CellProblem(2, 4), c.NoValue);
    EXPECT_EQ(grid.CellProblem(1, grid.RowCount() - 1), "");
    if (visual) {
      EXPECT_EQ(Rows(g.Form.Comps, 0),
                (std::vector<TTexts>{{"a", "0,0", ""}, {"b", "5,0", ""}, {"", "", "mlha u c"}}));
      // The comparison row that carries only a note is marked as a note without a star on the
      // scale.
      EXPECT_EQ(g.Form.Comps.CellProblem(0, 3), "Poznámka bez hvězdy na stupnici; hvězdu určují odhady");
      EXPECT_EQ(g.Form.Comps.CellProblem(0, 1), "");
    }
  }
}

TEST(ProjectFile, AFileThatCannotBeReadLeavesTheOpenProtocolAsItWas) {
  struct Case {
    const char *Name;
    std::string File;    // empty: no file at all
    std::string Message; // after "Soubor \"<path>\" "
  } cases[] = {
      {"missing file", "", "nelze otevřít: soubor neexistuje."},
      {"syntax error", Project("VIZUALNI", "<hvezda>RZ Cas</hvezda>\n<pozorovatel JMENO='x'/>\n"),
       "nelze načíst: 4:22 Chybný znak \"'\""},
      {"impossible date",
       Project("VIZUALNI",
               "<hvezda>RZ Cas</hvezda>\n<datum DEN1=\"30\" DEN2=\"31\" MES=\"2\" ROK=\"2005\"/>\n"),
       "nelze načíst: Neplatné datum: 31. 2. 2005."},
      {"no protocol", Crlf("<?xml version=\"1.0\" ?>\n<hvezda>X</hvezda>\n"),
       "neobsahuje protokol aplikace Kalvorna."},
      {"no end", Crlf("<?xml version=\"1.0\" ?>\n<protokol>\n<hvezda>X</hvezda>\n"),
       "je neúplný: chybí konec protokolu."},
  };
  for (const auto &c : cases) {
    TTempDir dir;
    TFormFixture f(TProtocolKind::CCD);
    FillExample(f);
    // A known previous file name and an unsaved state are set, so the test can show that a failed
    // load changes neither.
    f.Form.FileName = "/old.xml";
    f.Form.History.ForgetSaved();
    const std::string before = SaveToBytes(f.Form);
    const TTexts header = HeaderOf(f.Form);
    // An empty File stands for a path that was never created.
    const std::string path = c.File.empty() ? dir.PathOf("none.xml") : dir.Put("p.xml", c.File);
    try {
      f.Form.Files.LoadProject(path);
      ADD_FAILURE() << c.Name << ": no error";
    } catch (const EKalvornaError &error) {
      // Every message begins with the quoted path of the file, followed by the reason for the
      // failure.
      EXPECT_EQ(std::string(error.what()), "Soubor \"" + path + "\" " + c.Message) << c.Name;
    }
    EXPECT_FALSE(f.Form.Updating) << c.Name;
    // The form stays modified, keeps its file name, kind and header, and would still save the same
    // bytes as before the attempt.
    EXPECT_TRUE(f.Form.Modified()) << c.Name;
    EXPECT_EQ(f.Form.FileName, "/old.xml") << c.Name;
    EXPECT_EQ(f.Ui.BusyDepth, 0) << c.Name;
    ASSERT_TRUE(f.Form.Formular) << c.Name;
    EXPECT_EQ(f.Form.Formular->Kind(), TProtocolKind::CCD) << c.Name;
    EXPECT_EQ(HeaderOf(f.Form), header) << c.Name;
    EXPECT_EQ(SaveToBytes(f.Form), before) << c.Name;
  }
}

TEST(ProjectFile, EveryTruncationOfTheExampleFilesIsAnError) {
  // A file cut off anywhere, also just before its last line, is refused:
  // what is missing would otherwise pass for an empty part of the protocol.
  for (const char *name : {"example_visual.xml", "example_ccd.xml", "example_full_ccd.xml"}) {
    const std::string bytes = Fixture(name);
    // The cut lengths run from 0 to end + 10. "</protokol>" is 11 characters long, so every prefix
    // before the complete closing tag must throw.
    const size_t end = bytes.rfind("</protokol>");
    ASSERT_NE(end, std::string::npos);
    for (size_t length = 0; length <= end + 10; ++length) {
      try {
        ReadProtocol(bytes.substr(0, length), TProtocol{}, name);
        ADD_FAILURE() << name << " cut to " << length << " bytes was read";
      } catch (const EKalvornaError &) {
      }
    }
    // Whole (the closing tag complete), with or without its last line end.
    EXPECT_NO_THROW(ReadProtocol(bytes.substr(0, end + 11), TProtocol{}));
    EXPECT_NO_THROW(ReadProtocol(bytes, TProtocol{}));
  }
}

TEST(ProjectFile, TheDeclaredEncodingIsHonoured) {
  const std::string body =
      "<protokol TYP=\"VIZUALNI\" VERZE=\"1\">\r\n<hvezda>RZ Cas</hvezda>\r\n"
      "<pozorovatel JMENO=\"Jan Novák\" BYDLISTE=\"Šumperk – Žďár\"/>\r\n</protokol>\r\n";
  const struct {
    const char *Name;
    std::string Bytes;
  } cases[] = {
      {"UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + body},
      {"utf-8 with a byte order mark", "\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8'?>\r\n" + body},
      {"windows-1250", "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n" + Utf8ToWin1250(body)},
      {"ISO-8859-2",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\r\n" + WinToIsoString(Utf8ToWin1250(body))},
  };
  for (const auto &c : cases) {
    const TProtocol p = ReadProtocol(c.Bytes, TProtocol{}).Protocol;
    EXPECT_EQ(p.Pozorovatel, "Jan Novák") << c.Name;
    EXPECT_EQ(p.Bydliste, "Šumperk – Žďár") << c.Name;
    // Saved, it is ISO 8859-2 as ever.
    EXPECT_NE(WriteProtocol(p).find("JMENO=\"Jan Nov\xE1k\""), std::string::npos) << c.Name;
  }
  try {
    ReadProtocol("<?xml version=\"1.0\" encoding=\"EBCDIC\"?>\r\n" + body, TProtocol{}, "x.xml");
    ADD_FAILURE() << "an unknown encoding was read";
  } catch (const EKalvornaError &e) {
    // An unknown encoding is refused, and the message names it.
    EXPECT_EQ(std::string(e.what()),
              "Soubor \"x.xml\" nelze načíst: Kódování \"EBCDIC\" program neumí přečíst.");
  }
}

TEST(ProjectFile, LongValuesFromAFileAreKeptWhole) {
  // The length limits of the fields hold for typing only.
  TTempDir dir;
  TFormFixture f(TProtocolKind::Visual);
  const std::string path = dir.Put("p.xml", Project("VIZUALNI", "<hvezda>ASAS J123456-1234.5</hvezda>\n"));
  f.Form.Files.LoadProject(path);
  // A 19-character star name read from a file is kept whole, in the field, the caption and the
  // next save.
  EXPECT_EQ(f.Form.Hvezda.Text(), "ASAS J123456-1234.5");
  EXPECT_EQ(f.Form.Caption, "Kalvorna [ASAS J123456-1234.5]");
  EXPECT_NE(SaveToBytes(f.Form).find("<hvezda>ASAS J123456-1234.5</hvezda>"), std::string::npos);
}

TEST(ProjectFile, WrittenFilesAreWellFormedXml) {
  // Control characters (a pasted tab is allowed, a form feed is not) are
  // written as "?".
  TFormFixture f(TProtocolKind::Visual);
  // A form feed and other control characters must become "?", while a tab is written unchanged.
  f.Form.Hvezda.SetText("RZ\x0C Cas");
  f.Form.Pozorovatel.SetText(std::string("N.\x14N.\x01"));
  f.Form.Podminky.SetText("jasno\tklid");
  f.SetColumn(1, {"20:15"});
  f.SetColumn(2, {"a2v3b"});
  f.SetColumn(4, {std::string("pozn\x1Fámka")});
  const std::string bytes = SaveToBytes(f.Form);
  // Every byte of the output is printable, or a tab, CR or LF.
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    EXPECT_TRUE(b >= 0x20 || b == '\t' || b == '\r' || b == '\n') << "byte " << int(b);
  }
  EXPECT_NE(bytes.find("<hvezda>RZ? Cas</hvezda>"), std::string::npos);
  EXPECT_NE(bytes.find("JMENO=\"N.?N.?\""), std::string::npos);
  EXPECT_NE(bytes.find("POZNAMKA=\"pozn?\xE1"
                       "mka\""),
            std::string::npos);
  EXPECT_TRUE(WellFormedXml(bytes));
  EXPECT_TRUE(WellFormedXml(Fixture("example_visual.xml")));
  // The checker itself must reject a raw form feed, otherwise the positive checks above would
  // prove nothing.
  EXPECT_FALSE(WellFormedXml("<?xml version=\"1.0\" encoding=\"ISO_8859-2\" ?><a>\x0C</a>"));
}

TEST(ProjectFile, ASaveThatFailsPartWayLeavesTheOldFileAndModified) {
  TTempDir dir;
  TFormFixture f(TProtocolKind::Visual, Evening);
  FillExample(f);
  // The path already holds different content, so the test can check that a failing save leaves it
  // in place.
  const std::string path = dir.Put("night.xml", "previous content");
  f.Form.History.ForgetSaved();
  {
    // While the fault scope is alive, writing fails with EInOutError. Leaving the block ends the
    // fault, so the later save can succeed.
    TFileFaultScope fault(100);
    EXPECT_THROW(f.Form.Files.SaveProject(path), EInOutError);
  }
  EXPECT_EQ(ReadBytes(path), "previous content");
  // No temporary or partial file is left beside the original, and the form stays modified.
  EXPECT_EQ(dir.Entries(), TTexts{"night.xml"});
  EXPECT_TRUE(f.Form.Modified());
  EXPECT_EQ(f.Ui.BusyDepth, 0);
  // The next save succeeds.
  f.Form.Files.SaveProject(path);
  EXPECT_EQ(ReadBytes(path), Fixture("example_visual.xml"));
}

TEST(ProjectFile, SetComboTextPrefersAHistoryEntryWithoutRegardToCase) {
  struct Case {
    const char *Text;
    const char *Shown;
    int Index;
  } cases[] = {
      {"brno", "Brno", 0},        {"BRNO", "Brno", 0}, {"české budějovice", "České Budějovice", 1},
      {"Ostrava", "Ostrava", -1}, {"", "", -1},        {"brn", "brn", -1},
  };
  for (const auto &c : cases) {
    TFormFixture f(TProtocolKind::CCD);
    f.Form.Stanoviste.AddItem("Brno");
    f.Form.Stanoviste.AddItem("České Budějovice");
    f.Form.Stanoviste.AddItem("brno");
    f.Form.Stanoviste.SetText("x");
    f.Form.SetComboText(f.Form.Stanoviste, c.Text);
    EXPECT_EQ(f.Form.Stanoviste.Text(), c.Shown) << c.Text;
    EXPECT_EQ(f.Form.Stanoviste.ItemIndex(), c.Index) << c.Text;
  }
}

namespace {

// The five example fixtures: the two basic ones, the two full ones and the CCD one with a dip.
const char *const ExampleFiles[] = {"example_visual.xml", "example_ccd.xml", "example_full_visual.xml",
                                    "example_full_ccd.xml", "example_dip_ccd.xml"};

} // namespace

TEST(ProjectFile, IndentedCopiesOfEveryExampleReadAsTheOriginal) {
  const struct {
    const char *Name, *LineEnd, *Indent;
  } layouts[] = {
      {"two blanks, CR LF", "\r\n", "  "},
      {"a tab, LF", "\n", "\t"},
      {"blanks and an empty line, LF", "\n", "\n    "},
      {"unindented, LF", "\n", ""},
  };
  for (const char *name : ExampleFiles) {
    const TProtocolReadResult original = ReadProtocol(Fixture(name), TProtocol{});
    // The originals must read without warnings, so any warning in a copy shows up as a difference.
    ASSERT_TRUE(original.Warnings.empty()) << name;
    for (const auto &layout : layouts) {
      // Relaid changes only the line ends and indentation. Each layout must give an equal
      // protocol, equal warnings and an equal write.
      const std::string copy = Relaid(Fixture(name), layout.LineEnd, layout.Indent);
      const TProtocolReadResult read = ReadProtocol(copy, TProtocol{});
      EXPECT_TRUE(read.Protocol == original.Protocol) << name << ", " << layout.Name;
      EXPECT_EQ(read.Warnings, original.Warnings) << name << ", " << layout.Name;
      EXPECT_EQ(WriteProtocol(read.Protocol), WriteProtocol(original.Protocol))
          << name << ", " << layout.Name;
    }
  }
}

TEST(ProjectFile, NightsFrom1900To2199LoadShowAndSaveUnchanged) {
  const TProtocol example = ReadProtocol(Fixture("example_visual.xml"), TProtocol{}).Protocol;
  for (const TDateTime evening :
       {EncodeDate(1900, 1, 1), EncodeDate(1975, 3, 14), EncodeDate(2100, 2, 28), EncodeDate(2199, 12, 31)}) {
    const std::string shown = FormatDateTime("d. m. yyyy", evening);
    TProtocol p = example;
    p.Datum = evening;
    // The moment is set to 23:30 UT of each evening, so every century tested also exercises the
    // conversion of the moment.
    p.MinimumJD = DateTimeToJD(evening + EncodeTime(23, 30));
    const std::string bytes = WriteProtocol(p);
    // Through the window's form, whose date field holds the evening.
    TTempDir dir;
    TFormFixture f(TProtocolKind::CCD);
    f.Form.Files.LoadProject(dir.Put("p.xml", bytes));
    EXPECT_EQ(f.Form.Datum.Date(), evening) << shown;
    // The tolerance 0.5e-4 d is half of the last of four decimals, since 23:30 is written with
    // six.
    EXPECT_NEAR(f.Form.Doc.MinimumJD, p.MinimumJD, 0.5e-4) << shown;
    EXPECT_TRUE(f.Ui.Messages.empty()) << shown;
    EXPECT_EQ(SaveToBytes(f.Form), bytes) << shown;
  }
  // Outside those years: refused with the reason, never moved to the
  // nearest end.
  const struct {
    const char *Datum, *Message;
  } outside[] = {
      {"<datum DEN2=\"1\" MES=\"1\" ROK=\"1900\"/>\n", "datum noci 31. 12. 1899 leží mimo roky 1900 až 2199"},
      {"<datum DEN2=\"2\" MES=\"1\" ROK=\"2200\"/>\n", "datum noci 1. 1. 2200 leží mimo roky 1900 až 2199"},
      {"<datum DEN2=\"15\" MES=\"3\" ROK=\"1850\"/>\n", "datum noci 14. 3. 1850 leží mimo roky 1900 až 2199"},
  };
  for (const auto &c : outside) {
    try {
      ReadProtocol(Project("VIZUALNI", c.Datum), TProtocol{}, "p.xml");
      ADD_FAILURE() << c.Datum << " was read";
    } catch (const EKalvornaError &e) {
      EXPECT_EQ(std::string(e.what()),
                std::string("Soubor \"p.xml\" nelze načíst: ") + c.Message + ", se kterými program pracuje.");
    }
  }
}

TEST(ProjectFile, TextOutsideLatin2IsKeptAsCharacterReferences) {
  TProtocol p = ReadProtocol(Fixture("example_visual.xml"), TProtocol{}).Protocol;
  // Each text holds characters outside ISO 8859-2 together with ones inside it.
  p.Hvezda = "Жёлтая ★";
  p.Pozorovatel = "Jan „Honza“ Novák";
  p.Podminky = "jasno … 5 € ‰";
  p.Rows[0].Note = "😀 – dobrá";
  const std::string bytes = WriteProtocol(p);
  // Characters outside ISO 8859-2 are written as hexadecimal character references. Characters
  // inside it stay single bytes.
  EXPECT_NE(bytes.find("<hvezda>&#x416;&#x451;&#x43B;&#x442;&#x430;&#x44F; &#x2605;</hvezda>"),
            std::string::npos);
  EXPECT_NE(bytes.find("JMENO=\"Jan &#x201E;Honza&#x201C; Nov\xE1k\""), std::string::npos);
  EXPECT_NE(bytes.find("POZNAMKA=\"&#x1F600; \xAD dobr\xE1\""), std::string::npos);
  EXPECT_TRUE(WellFormedXml(bytes));
  const TProtocolReadResult read = ReadProtocol(bytes, TProtocol{});
  // Reading the references back gives the same protocol, with no warnings and a byte-equal write.
  EXPECT_TRUE(read.Protocol == p);
  EXPECT_TRUE(read.Warnings.empty());
  EXPECT_EQ(WriteProtocol(read.Protocol), bytes);
}

TEST(ProjectFile, Windows1250BytesInAnIsoFileAreReadWithAWarning) {
  // "Šťastný Žďár – „jasno“" as Windows-1250 writes it, declared ISO 8859-2.
  const std::string file = Project("VIZUALNI", "<hvezda>RZ Cas</hvezda>\n<podminky>\x8A\x9D"
                                               "astn\xFD \x8E\xEF\xE1r \x96 \x84jasno\x93</podminky>\n");
  TProtocol previous;
  previous.Datum = Evening;
  // The previous protocol supplies the evening for a file that states no date.
  const TProtocolReadResult read = ReadProtocol(file, previous, "p.xml");
  EXPECT_EQ(read.Protocol.Podminky, "Šťastný Žďár – „jasno“");
  EXPECT_EQ(read.Warnings,
            (TTexts{"Soubor \"p.xml\" je označen jako ISO 8859-2, ale obsahuje znaky kódování windows-1250 "
                    "(např. š, ž, ť nebo uvozovky); byl přečten jako windows-1250. Při uložení se zapíše "
                    "správně v ISO 8859-2."}));
  // Saved, it is ISO 8859-2 (the quotes as references) and reads back
  // without a word.
  const std::string saved = WriteProtocol(read.Protocol);
  // On saving, the ISO 8859-2 bytes replace the Windows-1250 ones, and the quotes, which ISO
  // 8859-2 lacks, become character references.
  EXPECT_NE(saved.find("<podminky>\xA9\xBB"
                       "astn\xFD \xAE\xEF\xE1r \xAD &#x201E;jasno&#x201C;</podminky>"),
            std::string::npos);
  EXPECT_TRUE(ReadProtocol(saved, previous).Warnings.empty());
}
