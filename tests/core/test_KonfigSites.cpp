/*
 * Tests the parts of the configuration file written after the directories: observing sites,
 * per-instrument planner limits and the main window's placement. TSitesFixture points the config
 * into a temporary directory. Tests either fill Config, save with WriteConfig and load into a
 * second fixture, or write raw XML with WriteFileAtomic and call LoadConfig. A bad site, limit or
 * placement is dropped on its own while the other elements still load. Unreadable sites raise one
 * warning, and the file is moved aside at the next save. A syntax error still throws, keeping what
 * was read before it.
 */
#include "FakeUi.h"
#include "TestFiles.h"

#include "io/Konfig.h"
#include "util/Error.h"
#include "util/FileIO.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The observing sites of the predicted minima in kalvorna.cfg.

namespace {

struct TSitesFixture : TFormFixture {
  // Only the file path is set. Program and home directories are left as the base fixture has them.
  TSitesFixture() : TFormFixture(TProtocolKind::Visual) { Config.FilePath = Dir.PathOf("kalvorna.cfg"); }
  TTempDir Dir;
};

} // namespace

// Expects each site as a misto element with latitude and longitude to six decimals and altitude to
// one. DefaultSite 1 marks the second site AKTIVNI="A". Names are escaped as in the histories, and
// the sites follow e_format.
TEST(KonfigSites, SitesAreWrittenAfterTheDirectoriesAndComeBack) {
  TSitesFixture f;
  // A history entry, to show that the loaded field lists its history before the site names.
  f.Form.Stanoviste.AddItem("Ondřejov");
  f.Config.Sites = {{"Brno & <okolí>", 49.2, 16.5833, 300.0},
                    {"Siding \"Spring\"", -31.2733, 149.0644, 1165.0}};
  f.Config.DefaultSite = 1;
  f.Form.WriteConfig();
  const std::string bytes = ReadBytes(f.Config.FilePath);
  const std::string sites =
      Crlf("<e_cesta></e_cesta>\n"
           "<e_format>1</e_format>\n"
           "<misto SIRKA=\"49.200000\" DELKA=\"16.583300\" VYSKA=\"300.0\">\n"
           "Brno &amp; &lt;okol\xED&gt;\n"
           "</misto>\n"
           "<misto SIRKA=\"-31.273300\" DELKA=\"149.064400\" VYSKA=\"1165.0\" AKTIVNI=\"A\">\n"
           "Siding &quot;Spring&quot;\n"
           "</misto>\n"
           "</konfig>\n");
  // Prints the whole file on failure.
  EXPECT_TRUE(bytes.ends_with(sites)) << bytes;
  // A strict parser must accept the file.
  TStrictXml strict(bytes);

  TSitesFixture g;
  g.Config.FilePath = f.Config.FilePath;
  g.Form.LoadConfig();
  ASSERT_EQ(g.Config.Sites.size(), 2u);
  // Printed with six decimals, these coordinates parse back to equal doubles.
  EXPECT_EQ(g.Config.Sites, f.Config.Sites);
  EXPECT_EQ(g.Config.DefaultSite, 1);
  // The field "Stanoviště" offers its history first, then the sites.
  EXPECT_EQ(g.Form.Stanoviste.Items(),
            (std::vector<std::string>{"Ondřejov", "Brno & <okolí>", "Siding \"Spring\""}));
  // No entry was selected, so the text is the first entry, which is a history entry rather than a
  // site.
  EXPECT_EQ(g.Form.Stanoviste.Text(), "Ondřejov");
}

TEST(KonfigSites, OlderFilesAndDamagedSitesLoad) {
  const struct {
    const char *Body;
    std::vector<std::string> Names;
    // Index into the sites that were kept; -1 when none is marked.
    int Default;
  } cases[] = {
      // A file of an older version: no sites at all.
      {"<stanoviste>\nBrno\n</stanoviste>\n<typ>CCD</typ>\n", {}, -1},
      // Sites between other elements, one with a decimal comma, and an
      // element no version knows.
      {"<misto SIRKA=\"50,1\" DELKA=\"14.4\">\nPraha\n</misto>\n<neznamy X=\"1\">text</neznamy>\n"
       "<typ>CCD</typ>\n<misto SIRKA=\"-35\" DELKA=\"149\" VYSKA=\"600\" "
       "AKTIVNI=\"ano\">\nCanberra\n</misto>\n",
       {"Praha", "Canberra"},
       1},
      // Out of range, unreadable, nameless: left out, the default follows.
      {"<misto SIRKA=\"91\" DELKA=\"0\">\nSever\n</misto>\n<misto SIRKA=\"x\" DELKA=\"0\">\nX\n</misto>\n"
       "<misto SIRKA=\"1\" DELKA=\"2\"/>\n<misto SIRKA=\"1\" DELKA=\"2\" VYSKA=\"20000\">\nVysoko\n</misto>\n"
       "<misto SIRKA=\"0\" DELKA=\"-78.5\" AKTIVNI=\"A\">\nQuito\n</misto>\n",
       {"Quito"},
       0},
  };
  for (const auto &c : cases) {
    TSitesFixture f;
    WriteFileAtomic(f.Config.FilePath,
                    Crlf(std::string("<?xml version=\"1.0\" encoding=\"ISO_8859-2\" ?>\n<konfig>\n") +
                         c.Body + "</konfig>\n"));
    f.Form.LoadConfig();
    std::vector<std::string> names;
    for (const TSite &site : f.Config.Sites)
      names.push_back(site.Name);
    EXPECT_EQ(names, c.Names) << c.Body;
    EXPECT_EQ(f.Config.DefaultSite, c.Default) << c.Body;
    // The protocol type is set exactly when the body has a typ element, so sites before or after
    // it do not disturb it.
    EXPECT_EQ(f.Config.ProtocolType.empty(), std::string(c.Body).find("<typ>") == std::string::npos);
  }
  // A decimal comma reads as a point, so "50,1" gives 50.1, and a missing VYSKA gives altitude 0.
  TSitesFixture f;
  WriteFileAtomic(f.Config.FilePath,
                  Crlf("<?xml version=\"1.0\" encoding=\"ISO_8859-2\" ?>\n<konfig>\n"
                       "<misto SIRKA=\"50,1\" DELKA=\"14.4\">\nPraha\n</misto>\n</konfig>\n"));
  f.Form.LoadConfig();
  ASSERT_EQ(f.Config.Sites.size(), 1u);
  EXPECT_DOUBLE_EQ(f.Config.Sites[0].Latitude, 50.1);
  EXPECT_DOUBLE_EQ(f.Config.Sites[0].Altitude, 0.0);
}

// Expects degrees and minutes with hemisphere letters, space-separated degrees, minutes and
// seconds, a unit after the altitude, the prime sign, Czech hemisphere abbreviations and decimal
// commas to be accepted. For example, "49 12 36" gives 49 + 12/60 + 36/3600 = 49.21, and "j. š."
// makes the latitude negative.
TEST(KonfigSites, SitesWrittenAsTheEditorAcceptsThemAreRead) {
  const struct {
    const char *Attributes;
    TSite Site;
  } cases[] = {
      {"SIRKA=\"49°12'N\" DELKA=\"16°35'E\"", {"A", 49.2, 16 + 35.0 / 60, 0.0}},
      {"SIRKA=\"49 12 36\" DELKA=\"16 35\" VYSKA=\"300 m\"", {"A", 49.21, 16 + 35.0 / 60, 300.0}},
      {"SIRKA=\"33°52′ j. š.\" DELKA=\"151°12′ v. d.\" VYSKA=\"58,5\"",
       {"A", -(33 + 52.0 / 60), 151.2, 58.5}},
      {"SIRKA=\"-35.25\" DELKA=\"149,1\" VYSKA=\"\"", {"A", -35.25, 149.1, 0.0}},
  };
  for (const auto &c : cases) {
    TSitesFixture f;
    // The file declares UTF-8, so the degree and prime signs arrive as such.
    WriteFileAtomic(f.Config.FilePath,
                    Crlf(std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<konfig>\n"
                                     "<misto ") +
                         c.Attributes + ">\nA\n</misto>\n</konfig>\n"));
    f.Form.LoadConfig();
    ASSERT_EQ(f.Config.Sites.size(), 1u) << c.Attributes;
    EXPECT_EQ(f.Config.Sites[0].Name, "A");
    EXPECT_NEAR(f.Config.Sites[0].Latitude, c.Site.Latitude, 1e-9) << c.Attributes;
    EXPECT_NEAR(f.Config.Sites[0].Longitude, c.Site.Longitude, 1e-9) << c.Attributes;
    EXPECT_DOUBLE_EQ(f.Config.Sites[0].Altitude, c.Site.Altitude) << c.Attributes;
    // None of these forms may raise a warning or mark the file for a damaged copy.
    EXPECT_TRUE(f.Ui.Messages.empty()) << c.Attributes;
    EXPECT_EQ(f.Config.DamagedCopy, "");
  }
}

// The readable site is kept. A single warning names the file, the unreadable site "Kopec", the
// nameless one and the copy's name, and the next save keeps the original bytes under that name.
TEST(KonfigSites, ASiteThatCannotBeReadIsReportedAndItsFileKept) {
  TSitesFixture f;
  const std::string bytes = Crlf("<?xml version=\"1.0\" encoding=\"ISO_8859-2\" ?>\n<konfig>\n"
                                 "<misto SIRKA=\"49.2\" DELKA=\"16.58\">\nBrno\n</misto>\n"
                                 "<misto SIRKA=\"sever\" DELKA=\"16.58\">\nKopec\n</misto>\n"
                                 "<misto SIRKA=\"1\" DELKA=\"2\" VYSKA=\"20000\"/>\n</konfig>\n");
  WriteFileAtomic(f.Config.FilePath, bytes);
  f.Form.LoadConfig();
  ASSERT_EQ(f.Config.Sites.size(), 1u);
  EXPECT_EQ(f.Config.Sites[0].Name, "Brno");
  ASSERT_EQ(f.Ui.Messages.size(), 1u);
  EXPECT_EQ(f.Ui.Messages[0].Type, TMsgDlgType::Warning);
  const std::string &text = f.Ui.Messages[0].Text;
  // rfind from position 0 matching at 0 is a starts-with test.
  EXPECT_EQ(text.rfind("Některá stanoviště v souboru nastavení \"" + f.Config.FilePath +
                           "\" nelze přečíst: \"Kopec\" (",
                       0),
            0u)
      << text;
  EXPECT_NE(text.find("; stanoviště bez názvu ("), std::string::npos) << text;
  EXPECT_NE(text.find("přejmenuje na \"kalvorna.cfg.poskozeny\""), std::string::npos) << text;
  f.Form.WriteConfig();
  EXPECT_EQ(ReadBytes(f.Dir.PathOf("kalvorna.cfg.poskozeny")), bytes);
}

// The "<" inside the second site's name is a syntax error. The complete first site stays, but the
// marked second one is lost, so no default is set.
TEST(KonfigSites, ASyntaxErrorKeepsTheWholeSitesReadBeforeIt) {
  TSitesFixture f;
  WriteFileAtomic(f.Config.FilePath,
                  Crlf("<?xml version=\"1.0\" encoding=\"ISO_8859-2\" ?>\n<konfig>\n"
                       "<misto SIRKA=\"49.2\" DELKA=\"16.58\">\nBrno\n</misto>\n"
                       "<misto SIRKA=\"-35.3\" AKTIVNI=\"A\">\nCanb<erra\n</misto>\n</konfig>\n"));
  EXPECT_THROW(f.Form.LoadConfig(), EKalvornaError);
  ASSERT_EQ(f.Config.Sites.size(), 1u);
  EXPECT_EQ(f.Config.Sites[0].Name, "Brno");
  EXPECT_EQ(f.Config.DefaultSite, -1);
}

// The planner's limits per kind of instrument: written once set, read back,
// and a damaged value or an unknown kind costs nothing else.
TEST(KonfigSites, PlanLimitsPerInstrumentComeBack) {
  TSitesFixture f;
  // Before any limit is set, no planovani element is written.
  f.Form.WriteConfig();
  EXPECT_EQ(ReadBytes(f.Config.FilePath).find("planovani"), std::string::npos);
  // Index 0 is written as DRUH VIZUALNI and index 1 as CCD. Values get two decimals, and an unset
  // brightness is left out.
  f.Config.PlanLimits[0] = {9.5, 0.5};
  f.Config.PlanLimits[1] = {std::nullopt, 0.05};
  f.Form.WriteConfig();
  const std::string bytes = ReadBytes(f.Config.FilePath);
  EXPECT_TRUE(bytes.ends_with(Crlf("<planovani DRUH=\"VIZUALNI\" JASNOST=\"9.50\" HLOUBKA=\"0.50\"/>\n"
                                   "<planovani DRUH=\"CCD\" HLOUBKA=\"0.05\"/>\n"
                                   "</konfig>\n")))
      << bytes;
  TStrictXml strict(bytes);
  TSitesFixture g;
  g.Config.FilePath = f.Config.FilePath;
  g.Form.LoadConfig();
  EXPECT_EQ(g.Config.PlanLimits, f.Config.PlanLimits);

  // The kind matches in lowercase. The unreadable JASNOST is dropped while HLOUBKA with a comma is
  // kept. The unknown kind is ignored, the visual limits reloaded empty, and the later typ is
  // still read.
  WriteFileAtomic(g.Config.FilePath,
                  Crlf("<?xml version=\"1.0\" encoding=\"ISO_8859-2\" ?>\n<konfig>\n"
                       "<planovani DRUH=\"ccd\" JASNOST=\"x\" HLOUBKA=\"0,2\"/>\n"
                       "<planovani DRUH=\"dalekohled\" JASNOST=\"5\"/>\n<typ>CCD</typ>\n</konfig>\n"));
  g.Form.LoadConfig();
  EXPECT_EQ(g.Config.PlanLimits[0], TKonfig::TPlanLimits{});
  EXPECT_EQ(g.Config.PlanLimits[1], (TKonfig::TPlanLimits{std::nullopt, 0.2}));
  EXPECT_EQ(g.Config.ProtocolType, "CCD");
}

// The main window's place: written once known, read back, and a size that
// cannot be a window's is passed over rather than opening a window of none.
TEST(KonfigSites, TheWindowPlacementComesBack) {
  // No okno element appears until a placement is known. A negative X is kept, and a maximised
  // window is written as MAXIMALNI="A".
  TSitesFixture f;
  f.Form.WriteConfig();
  EXPECT_EQ(ReadBytes(f.Config.FilePath).find("okno"), std::string::npos);
  f.Config.WindowPlacement = TKonfig::TWindowPlacement{-8, 30, 900, 640, true};
  f.Form.WriteConfig();
  const std::string bytes = ReadBytes(f.Config.FilePath);
  EXPECT_TRUE(bytes.ends_with(
      Crlf("<okno X=\"-8\" Y=\"30\" SIRKA=\"900\" VYSKA=\"640\" MAXIMALNI=\"A\"/>\n</konfig>\n")))
      << bytes;
  TStrictXml strict(bytes);
  TSitesFixture g;
  g.Config.FilePath = f.Config.FilePath;
  g.Form.LoadConfig();
  EXPECT_EQ(g.Config.WindowPlacement, f.Config.WindowPlacement);

  // A zero width, an unreadable width and a bare element each leave the placement empty, while typ
  // after it is still read.
  for (const char *element : {"<okno X=\"10\" Y=\"10\" SIRKA=\"0\" VYSKA=\"500\"/>",
                              "<okno X=\"10\" Y=\"10\" SIRKA=\"x\" VYSKA=\"500\"/>", "<okno/>"}) {
    // Labels every failure in this pass with the element being tried.
    SCOPED_TRACE(element);
    WriteFileAtomic(g.Config.FilePath, Crlf(std::string("<?xml version=\"1.0\" encoding=\"ISO_8859-2\" ?>\n"
                                                        "<konfig>\n") +
                                            element + "\n<typ>CCD</typ>\n</konfig>\n"));
    g.Form.LoadConfig();
    EXPECT_FALSE(g.Config.WindowPlacement);
    EXPECT_EQ(g.Config.ProtocolType, "CCD");
  }
}
