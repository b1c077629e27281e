/*
 * Checks how one protocol becomes a season minimum and how folders are scanned for them. Protocols
 * for one night are built in memory, optionally with catalogue position and elements, and passed
 * to SeasonMinimumOf with a file name and an elements lookup. The result gives the star, points,
 * HJD, BJD, epoch and O−C, or nothing when the protocol has no moment the observer set.
 * CollectProtocolFiles expands folders and paths into a file list, which ScanMinima reads with a
 * progress object that counts files and can cancel. A last test round-trips the report attributes
 * through WriteProtocol and ReadProtocol.
 */
#include "analysis/SeasonMinima.h"

#include "TestFiles.h"
#include "astro/juldat.h"
#include "io/ProtocolFile.h"
#include "util/DateTime.h"
#include "util/Utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

// 14 March 2005; the night's middle is JD 2453444.5.
const TDateTime Evening = EncodeDate(2005, 3, 14);

// Builds a protocol for the night of 14 March 2005 with two observations and an empty row. CCD
// rows give JD 2453444.40 and .65, and visual rows give the same moments as 21:36 and 3:36 UT. The
// empty row is not counted.
TProtocol Night(TProtocolKind kind, const std::string &star, double minimumJD) {
  TProtocol p = ClearedProtocol(kind, TProtocol{});
  p.Datum = Evening;
  p.Hvezda = star;
  p.Pozorovatel = "Jan Novák";
  p.Filtr = kind == TProtocolKind::CCD ? "V" : "";
  p.MinimumJD = minimumJD;
  // 21:36 to 3:36 UT, around the minima of these cases.
  if (kind == TProtocolKind::CCD)
    p.Rows = {{"2453444.40000", "0.512", "", ""}, {"2453444.65000", "0.733", "", ""}, {"", "", "", ""}};
  else
    p.Rows = {{"21:36", "a1v2b", "", ""}, {"3:36", "a2v1b", "", ""}, {"", "", "", ""}};
  return p;
}

// Adds the catalogue values a protocol can carry: position 01h23m45.6s, +65°43'21'' and elements
// with M0 in short form, where 52000.0 means 2452000.0.
TProtocol WithCatalogue(TProtocol p) {
  p.RA = "012345.6";
  p.DEC = "+654321";
  p.Min = "52000.0";
  p.PER = "1.5";
  return p;
}

} // namespace

TEST(SeasonMinima, ReportsWhatAProtocolStates) {
  // The spaces around the star name are trimmed, and the file's own elements are used because no
  // lookup is given.
  TProtocol p = WithCatalogue(Night(TProtocolKind::CCD, " RZ Cas ", 2453444.4792));
  p.Report.Method = "kvw";
  p.Report.Sigma = 0.00042;
  const auto m = SeasonMinimumOf(p, "a.xml", {});
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Star, "RZ Cas");
  EXPECT_EQ(m->Points, 2);
  EXPECT_EQ(m->Filter, "V");
  EXPECT_EQ(m->Method, "kvw");
  EXPECT_EQ(m->Sigma, 0.00042);
  EXPECT_EQ(m->Elements, TElementsSource::File);
  ASSERT_TRUE(m->HJD && m->BJD && m->Epoch && m->OC);
  // The correction the protocol's own closing page gives for this night.
  EXPECT_NEAR(*m->HJD - m->JD,
              HeliocentricCorrection(1 + 23 / 60.0 + 45 / 3600.0, 65 + 43 / 60.0 + 21 / 3600.0, 2453444.4792),
              1e-9);
  // TDB runs 64.2 s ahead of UTC in 2005; the barycentre and the Sun differ by a few seconds here.
  EXPECT_NEAR((*m->BJD - *m->HJD) * 86400.0, 64.2, 3.0);
  // (2453444.4792 + correction − 2452000) / 1.5 ≈ 963.0, a primary.
  EXPECT_EQ(*m->Epoch, 963.0);
  EXPECT_FALSE(m->Secondary());
  EXPECT_NEAR(*m->OC, *m->HJD - (2452000.0 + 963 * 1.5), 1e-9);
}

TEST(SeasonMinima, TakesCoordinatesAndElementsFromTheCatalogueFirst) {
  // An old visual file knows no coordinates: the catalogue gives them, and
  // its elements win over those a file states.
  const TElementsLookup catalogue = [](const std::string &star) -> std::optional<TStarElements> {
    // The lookup knows only RZ Cas, with an M0 0.75 d later than the file's elements.
    if (star != "RZ Cas")
      return std::nullopt;
    return TStarElements{2452000.75, 1.5, "012345.6", "+654321"};
  };
  const auto visual =
      SeasonMinimumOf(Night(TProtocolKind::Visual, "RZ Cas", 2453444.4792), "v.xml", catalogue);
  ASSERT_TRUE(visual && visual->HJD && visual->Epoch);
  EXPECT_EQ(visual->Elements, TElementsSource::Catalogue);
  // (2453444.479 − 2452000.75) / 1.5 ≈ 962.49, which rounds to the half epoch 962.5, a secondary.
  EXPECT_EQ(*visual->Epoch, 962.5);
  EXPECT_TRUE(visual->Secondary());
  EXPECT_EQ(visual->Filter, "");

  const auto unknown =
      SeasonMinimumOf(Night(TProtocolKind::Visual, "XY Zzz", 2453444.4792), "u.xml", catalogue);
  ASSERT_TRUE(unknown);
  // Without position or elements the moment is still listed, but with no HJD, BJD, epoch or O−C.
  EXPECT_FALSE(unknown->HJD || unknown->BJD || unknown->Epoch || unknown->OC);
  EXPECT_EQ(unknown->Elements, TElementsSource::None);
}

TEST(SeasonMinima, CountsOnlyMomentsTheObserverSet) {
  TProtocol empty = Night(TProtocolKind::CCD, "RZ Cas", 2453444.4792);
  empty.Rows.clear();
  empty.Report.Timed = true;
  // A protocol without observations yields no minimum, even when it says it was timed.
  EXPECT_FALSE(SeasonMinimumOf(empty, "", {}));

  const std::optional<bool> unknown;
  struct Case {
    TProtocolKind Kind;
    double Moment;
    std::optional<bool> Timed;
    const char *Method;
    bool Listed;
  } cases[] = {
      // A file that says is believed, also outside the observations.
      {TProtocolKind::CCD, 2453444.4792, true, "", true},
      {TProtocolKind::CCD, 2453444.30, true, "", true},
      {TProtocolKind::CCD, 2453444.4792, false, "kvw", false},
      // Older files: among the observations, off 0 h UT unless the assistant put it there.
      {TProtocolKind::CCD, 2453444.4792, unknown, "", true},
      {TProtocolKind::CCD, 2453444.5, unknown, "", false},
      {TProtocolKind::CCD, 2453444.5, unknown, "mirror", true},
      {TProtocolKind::CCD, 2453444.40, unknown, "", false}, // an import's first measurement
      {TProtocolKind::CCD, 2453444.65, unknown, "", false}, // the last one
      {TProtocolKind::CCD, 2453444.70, unknown, "", false},
      {TProtocolKind::Visual, 2453444.4792, unknown, "", true},
      {TProtocolKind::Visual, 2453444.40 + 10.0 / 86400, unknown, "", false}, // the first row's minute
      {TProtocolKind::Visual, 2453444.66, unknown, "", false},
  };
  // A protocol that states whether it was timed is believed, even for 2453444.30, before the first
  // observation. Without that statement the moment must lie strictly inside the observations and
  // away from 2453444.5, which is 0 h UT of the night, unless the method mirror is named. A visual
  // row's whole minute counts as that observation, so 21:36:10 is refused.
  for (const Case &c : cases) {
    TProtocol p = Night(c.Kind, "RZ Cas", c.Moment);
    p.Report.Timed = c.Timed;
    p.Report.Method = c.Method;
    EXPECT_EQ(SeasonMinimumOf(p, "", {}).has_value(), c.Listed)
        << (c.Kind == TProtocolKind::CCD ? "CCD " : "visual ") << c.Moment << " " << c.Method;
  }
}

TEST(SeasonMinima, ScansFoldersInOrderAndReportsBadFiles) {
  TTempDir dir;
  std::filesystem::create_directories(dir.Dir / "2005" / "deep");
  dir.Put("2005/deep/b.xml", WriteProtocol(WithCatalogue(Night(TProtocolKind::CCD, "RZ Cas", 2453444.47))));
  // A file with an upper-case .XML extension is still taken as a protocol.
  dir.Put("2005/a.XML", WriteProtocol(Night(TProtocolKind::Visual, "RZ Cas", 2453444.45)));
  // Its moment is 0 h UT with no Timed flag, so it is read but lists no minimum.
  dir.Put("2005/none.xml", WriteProtocol(Night(TProtocolKind::Visual, "RZ Cas", 2453444.5)));
  // This is not an .xml file, so it is not collected.
  dir.Put("2005/notes.txt", "not a protocol");
  // A truncated file must be reported without stopping the scan.
  dir.Put("2005/broken.xml", "<?xml version=\"1.0\"?>\r\n<protokol TYP=\"CCD\">\r\n<hvezda");
  const std::string single =
      dir.Put("single.xml", WriteProtocol(Night(TProtocolKind::CCD, "SW Lac", 2453444.6)));

  // A second name of a file counts once, under the name it was reached by first.
#ifdef _WIN32
  // Symbolic links need privileges there; a hard link is a second name too.
  std::filesystem::create_hard_link(dir.Dir / "single.xml", dir.Dir / "2005" / "link.xml");
#else
  std::filesystem::create_symlink(dir.Dir / "single.xml", dir.Dir / "2005" / "link.xml");
#endif
  // single.xml is named twice and is also reached through the link. missing.xml stays in the list
  // and only fails when it is read.
  const TProtocolFiles found =
      CollectProtocolFiles({dir.PathOf("2005"), single, dir.PathOf("missing.xml"), single});
  EXPECT_TRUE(found.Errors.empty());
  const std::vector<std::string> &files = found.Files;
  // The list holds five files under 2005, with the link standing for single.xml, plus missing.xml.
  ASSERT_EQ(files.size(), 6u);
  EXPECT_EQ(files[3], dir.PathOf("2005/link.xml"));
  TScanProgress progress;
  // Minima come back in the order of the file list.
  const TScanResult result = ScanMinima(files, {}, progress, 2);
  EXPECT_FALSE(result.Cancelled);
  // Every file counts as done, including those that fail.
  EXPECT_EQ(progress.Done.load(), 6u);
  EXPECT_EQ(result.Files, 6u);
  ASSERT_EQ(result.Minima.size(), 3u);
  EXPECT_EQ(result.Minima[0].File, dir.PathOf("2005/a.XML"));
  EXPECT_EQ(result.Minima[0].Kind, TProtocolKind::Visual);
  EXPECT_EQ(result.Minima[1].File, dir.PathOf("2005/deep/b.xml"));
  EXPECT_EQ(result.Minima[2].Star, "SW Lac");
  EXPECT_EQ(result.Minima[2].File, dir.PathOf("2005/link.xml"));
  ASSERT_EQ(result.Errors.size(), 2u);
  EXPECT_EQ(result.Errors[0].File, dir.PathOf("2005/broken.xml"));
  EXPECT_NE(result.Errors[0].Message.find("neúplný"), std::string::npos) << result.Errors[0].Message;
  EXPECT_EQ(result.Errors[1].File, dir.PathOf("missing.xml"));

  TScanProgress cancelled;
  // Setting Cancel before the start leaves the scan with no minima.
  cancelled.Cancel = true;
  const TScanResult none = ScanMinima(files, {}, cancelled, 2);
  EXPECT_TRUE(none.Cancelled);
  EXPECT_TRUE(none.Minima.empty());
}

TEST(ProtocolFileReport, VisualCatalogueValuesAndTheAssistantsErrorRoundTrip) {
  TProtocol p = WithCatalogue(Night(TProtocolKind::Visual, "RZ Cas", 2453444.4792));
  // Uses a single row, with the heliocentric correction and HJD set in the report.
  p.Rows = {{"23:10", "a1b", "", ""}};
  p.Report.HelCorrection = -0.0019;
  p.Report.MinimumHJD = 2453444.4773;
  p.Report.Method = "fit";
  p.Report.Sigma = 0.00012346;
  const std::string bytes = WriteProtocol(p);
  EXPECT_NE(
      bytes.find("<hvezda RA=\"012345.6\" DEC=\"+654321\" M0=\"52000.0\" PER=\"1.5\">RZ Cas</hvezda>\r\n"),
      std::string::npos)
      << bytes;
  // The correction and HJD are written as HELKOR and JDHEL, and the method and error as METODA and
  // SIGMA.
  EXPECT_NE(bytes.find("HELKOR=\"-0.0019\" JDHEL=\"2453444.4773\""), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("METODA=\"fit\" SIGMA=\"0.00012346\"/>"), std::string::npos) << bytes;
  const TProtocol back = ReadProtocol(bytes, TProtocol{}).Protocol;
  EXPECT_EQ(back.Hvezda, "RZ Cas");
  // Values read back may use the local separator, so they are compared after conversion to a
  // decimal point.
  EXPECT_EQ(ToPointDecimal(back.RA), "012345.6");
  EXPECT_EQ(ToPointDecimal(back.DEC), "+654321");
  EXPECT_EQ(ToPointDecimal(back.Min), "52000.0");
  EXPECT_EQ(ToPointDecimal(back.PER), "1.5");
  EXPECT_EQ(back.Report.Method, "fit");
  ASSERT_TRUE(back.Report.Sigma);
  EXPECT_DOUBLE_EQ(*back.Report.Sigma, 0.00012346);

  // Without catalogue values and assistant the visual file is as it always was.
  TProtocol plain = Night(TProtocolKind::Visual, "RZ Cas", 2453444.4792);
  const std::string old = WriteProtocol(plain);
  EXPECT_NE(old.find("<hvezda>RZ Cas</hvezda>\r\n"), std::string::npos);
  EXPECT_NE(old.find("MIN=\"30\"/>"), std::string::npos);
  EXPECT_EQ(old.find("METODA"), std::string::npos);
  // A stated error that is no positive number is not taken, nor the
  // method that goes with it.
  std::string bad = old;
  // The 10 replaced characters are the MIN attribute and the tag's closing /> sign.
  bad.replace(bad.find("MIN=\"30\"/>"), 10, "MIN=\"30\" SIGMA=\"-1\" METODA=\"kvw\"/>");
  const TProtocol badBack = ReadProtocol(bad, TProtocol{}).Protocol;
  EXPECT_FALSE(badBack.Report.Sigma);
  EXPECT_EQ(badBack.Report.Method, "");
}
