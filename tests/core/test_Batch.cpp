#include "BatchRun.h"
#include "TestFiles.h"

#include "analysis/MinimumAssistant.h"
#include "astro/juldat.h"
#include "batch/Batch.h"
#include "catalog/CatalogValues.h"
#include "catalog/Katalog.h"
#include "document/Cells.h"
#include "io/ProtocolFile.h"
#include "util/DateTime.h"
#include "util/FileIO.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using TArgs = std::vector<std::string>;

// The lines of a CR LF file without their ends.
std::vector<std::string> Lines(const std::string &bytes) {
  return SplitLines(bytes);
}

bool Contains(const std::vector<std::string> &lines, const std::string &line) {
  for (const std::string &l : lines)
    if (l == line)
      return true;
  return false;
}

} // namespace

TEST(Batch, ParserChoosesTheModeAndItsArguments) {
  struct Case {
    TArgs Args;
    TBatchMode Mode;
    TArgs Inputs;
    std::string Output;
    int Layout = 0;
  } cases[] = {
      {{}, TBatchMode::Window, {}, ""},
      {{"a.xml"}, TBatchMode::Window, {"a.xml"}, ""},
      // Single-dash arguments belong to the window's toolkit.
      {{"-platform", "offscreen", "a.xml"}, TBatchMode::Window, {"-platform", "offscreen", "a.xml"}, ""},
      {{"--help"}, TBatchMode::Help, {}, ""},
      {{"--info", "a.xml", "--help"}, TBatchMode::Help, {}, ""},
      {{"--version"}, TBatchMode::Version, {}, ""},
      {{"--save", "out.xml", "in.xml"}, TBatchMode::Save, {"in.xml"}, "out.xml"},
      {{"in.xml", "--save", "out.xml"}, TBatchMode::Save, {"in.xml"}, "out.xml"},
      {{"--import", "d.txt", "--save", "o.xml"}, TBatchMode::Import, {"d.txt"}, "o.xml"},
      {{"--save", "o.xml", "--import", "d.txt"}, TBatchMode::Import, {"d.txt"}, "o.xml"},
      {{"--export", "2", "o.txt", "in.xml"}, TBatchMode::Export, {"in.xml"}, "o.txt", 2},
      {{"--export", "3", "o.txt", "in.xml"}, TBatchMode::Export, {"in.xml"}, "o.txt", 3},
      {{"--info", "a.xml", "b.xml", "c.xml"}, TBatchMode::Info, {"a.xml", "b.xml", "c.xml"}, ""},
      {{"--info", "--", "--odd.xml"}, TBatchMode::Info, {"--odd.xml"}, ""},
      {{"--pdf", "o.pdf", "in.xml"}, TBatchMode::Pdf, {"in.xml"}, "o.pdf"},
      {{"--minimum", "in.xml"}, TBatchMode::Minimum, {"in.xml"}, ""},
      {{"--trend", "--minimum", "in.xml"}, TBatchMode::Minimum, {"in.xml"}, ""},
      {{"--minimum", "in.xml", "--save", "o.xml"}, TBatchMode::Minimum, {"in.xml"}, "o.xml"},
      {{"--save", "o.xml", "--trend", "--minimum", "in.xml"}, TBatchMode::Minimum, {"in.xml"}, "o.xml"},
      {{"--minima", "2005", "b.xml"}, TBatchMode::Minima, {"2005", "b.xml"}, ""},
  };
  for (const Case &c : cases) {
    const TBatchCommand command = ParseCommandLine(c.Args);
    const std::string name = c.Args.empty() ? "(none)" : c.Args.front() + "...";
    EXPECT_EQ(command.Mode, c.Mode) << name << " " << command.Error;
    EXPECT_EQ(command.Inputs, c.Inputs) << name;
    EXPECT_EQ(command.Output, c.Output) << name;
    EXPECT_EQ(command.Layout, c.Layout) << name;
    EXPECT_FALSE(command.HasStar) << name;
    EXPECT_FALSE(command.HasDate) << name;
  }
}

TEST(Batch, ParserReadsStarAndDateOfAnImport) {
  const TBatchCommand command = ParseCommandLine(
      {"--import", "d.txt", "--star", "V1234 Cyg", "--date", "2004-02-29", "--save", "o.xml"});
  ASSERT_EQ(command.Mode, TBatchMode::Import) << command.Error;
  EXPECT_TRUE(command.HasStar);
  EXPECT_EQ(command.Star, "V1234 Cyg");
  EXPECT_TRUE(command.HasDate);
  EXPECT_EQ(command.Date, EncodeDate(2004, 2, 29));
}

TEST(Batch, ParserReadsTheNightOfAnImport) {
  struct Case {
    TArgs Args;
    int Night;
    std::string Error;
  } cases[] = {
      {{"--import", "d.txt", "--save", "o.xml"}, 0, ""},
      {{"--night", "2", "--import", "d.txt", "--save", "o.xml"}, 2, ""},
      {{"--import", "d.txt", "--night", "0", "--save", "o.xml"},
       0,
       "neplatné číslo noci \"0\" (očekává se 1, 2, ...)"},
      {{"--import", "d.txt", "--night", "+1", "--save", "o.xml"},
       0,
       "neplatné číslo noci \"+1\" (očekává se 1, 2, ...)"},
      {{"--import", "d.txt", "--night", "x", "--save", "o.xml"},
       0,
       "neplatné číslo noci \"x\" (očekává se 1, 2, ...)"},
      {{"--import", "d.txt", "--night", "99999999999", "--save", "o.xml"},
       0,
       "neplatné číslo noci \"99999999999\" (očekává se 1, 2, ...)"},
      {{"--night", "1", "--info", "a.xml"}, 0, "volba --night patří jen k volbě --import"},
  };
  for (const Case &c : cases) {
    const TBatchCommand command = ParseCommandLine(c.Args);
    EXPECT_EQ(command.Error, c.Error);
    EXPECT_EQ(command.Mode, c.Error.empty() ? TBatchMode::Import : TBatchMode::Usage) << c.Error;
    EXPECT_EQ(command.Night, c.Night) << c.Error;
  }
}

TEST(Batch, ParserReadsTheStarAndFitOfMinima) {
  const TBatchCommand command = ParseCommandLine({"--fit", "a", "--minima", "--star", "RZ Cas", "b"});
  ASSERT_EQ(command.Mode, TBatchMode::Minima) << command.Error;
  EXPECT_EQ(command.Inputs, (TArgs{"a", "b"}));
  EXPECT_TRUE(command.Fit);
  EXPECT_TRUE(command.HasStar);
  EXPECT_EQ(command.Star, "RZ Cas");
  EXPECT_FALSE(command.FitQuadratic);

  // The degree after --fit is its own; literature may be many files and
  // stands without protocols; elements may be reduced.
  const TBatchCommand literature =
      ParseCommandLine({"--minima", "--star", "RZ Cas", "--literature", "a.txt", "--fit", "2", "--literature",
                        "b.txt", "--elements", "52000.5,1.1952", "--coords", "024855.5,+693803", "--robust"});
  ASSERT_EQ(literature.Mode, TBatchMode::Minima) << literature.Error;
  EXPECT_TRUE(literature.Inputs.empty());
  EXPECT_EQ(literature.Literature, (TArgs{"a.txt", "b.txt"}));
  EXPECT_TRUE(literature.FitQuadratic && literature.FitRobust && !literature.FitCentred);
  ASSERT_TRUE(literature.Elements);
  EXPECT_EQ(literature.Elements->first, 2452000.5);
  EXPECT_EQ(literature.Elements->second, 1.1952);
  EXPECT_EQ(literature.RA, "024855.5");
  EXPECT_EQ(literature.DEC, "+693803");
  EXPECT_EQ(ParseCommandLine({"--minima", "x", "--fit", "1"}).Inputs, TArgs{"x"});
}

TEST(Batch, ParserRejectsWhatItCannotRun) {
  struct Case {
    TArgs Args;
    std::string Error;
  } cases[] = {
      {{"--foo"}, "neznámá volba \"--foo\""},
      {{"a.xml", "--Save", "o.xml"}, "neznámá volba \"--Save\""},
      {{"a.xml", "--save"}, "chybí argument volby --save"},
      {{"--save", "--info", "a.xml"}, "chybí argument volby --save"},
      {{"--export", "1"}, "chybí argument volby --export"},
      {{"--import"}, "chybí argument volby --import"},
      {{"--star"}, "chybí argument volby --star"},
      {{"--import", "d.txt", "--star", "", "--save", "o.xml"}, "prázdný argument volby --star"},
      {{"--save", "", "in.xml"}, "prázdný argument volby --save"},
      {{"--save", "o.xml"}, "chybí projektový soubor"},
      {{"--export", "1", "o.txt"}, "chybí projektový soubor"},
      {{"--pdf", "o.pdf"}, "chybí projektový soubor"},
      {{"--info"}, "chybí projektový soubor"},
      {{"--save", "o.xml", "a.xml", "b.xml"}, "nadbytečný argument \"b.xml\""},
      {{"--import", "d.txt", "--save", "o.xml", "x"}, "nadbytečný argument \"x\""},
      {{"--import", "d.txt"}, "volba --import vyžaduje --save VÝSTUP.xml"},
      {{"--save", "a", "--save", "b", "c"}, "volba --save je uvedena vícekrát"},
      {{"--export", "1", "o", "i", "--pdf", "p"}, "volby --export a --pdf nelze kombinovat"},
      {{"--save", "o", "--info", "i"}, "volby --save a --info nelze kombinovat"},
      {{"--star", "RZ Cas", "--save", "o", "i"},
       "volba --star patří jen k volbám --import, --predict a --minima"},
      {{"--date", "2005-03-14"}, "volba --date patří jen k volbě --import"},
      {{"--fit", "--info", "a.xml"}, "volba --fit patří jen k volbě --minima"},
      {{"--minima", "--fit"}, "volba --minima vyžaduje složku nebo soubor s protokoly"},
      {{"--export", "0", "o", "i"}, "neplatný formát exportu \"0\" (povoleno 1 až 4)"},
      {{"--export", "5", "o", "i"}, "neplatný formát exportu \"5\" (povoleno 1 až 4)"},
      {{"--export", "+1", "o", "i"}, "neplatný formát exportu \"+1\" (povoleno 1 až 4)"},
      {{"--export", "x", "o", "i"}, "neplatný formát exportu \"x\" (povoleno 1 až 4)"},
      {{"--minimum"}, "chybí argument volby --minimum"},
      {{"--minimum", "a.xml", "b.xml"}, "nadbytečný argument \"b.xml\""},
      {{"--minimum", "a.xml", "--info", "b.xml"}, "volby --info a --minimum nelze kombinovat"},
      {{"--trend", "a.xml"}, "volba --trend patří jen k volbě --minimum"},
      {{"--info", "a.xml", "--trend"}, "volba --trend patří jen k volbě --minimum"},
  };
  for (const Case &c : cases) {
    const TBatchCommand command = ParseCommandLine(c.Args);
    EXPECT_EQ(command.Mode, TBatchMode::Usage) << c.Error;
    EXPECT_EQ(command.Error, c.Error);
  }
}

TEST(Batch, DateMustBeARealDayWithinTheDateField) {
  const struct {
    const char *Text;
    bool Valid;
  } cases[] = {
      {"2005-03-14", true},  {"1900-01-01", true},   {"2199-12-31", true},  {"2004-02-29", true},
      {"1975-03-14", true},  {"2100-02-28", true},   {"2005-02-29", false}, {"2005-13-01", false},
      {"2005-00-10", false}, {"2005-04-31", false},  {"1899-12-31", false}, {"2200-01-01", false},
      {"2005-3-14", false},  {"20050314", false},    {"2100-02-29", false}, {"2005-03-1x", false},
      {"14.3.2005", false},  {"2005-03-14 ", false},
  };
  for (const auto &c : cases) {
    const TBatchCommand command =
        ParseCommandLine({"--import", "d.txt", "--date", c.Text, "--save", "o.xml"});
    EXPECT_EQ(command.Mode == TBatchMode::Import, c.Valid) << c.Text;
    if (!c.Valid) {
      EXPECT_EQ(command.Error, std::string("neplatné datum \"") + c.Text +
                                   "\" (očekává se RRRR-MM-DD mezi 1900-01-01 a 2199-12-31)");
    }
  }
}

TEST(Batch, HelpListsEveryOptionAndVersionNamesTheProgram) {
  const std::string help = UsageText();
  EXPECT_EQ(help.rfind("Kalvorna – ", 0), 0u);
  for (const char *option : {"--save", "--import", "--star", "--date", "--export", "--info", "--pdf",
                             "--minimum", "--trend", "--help", "--version"})
    EXPECT_NE(help.find(std::string("\n  ") + option + " "), std::string::npos) << option;

  TBatchRun run;
  EXPECT_EQ(run.Run({"--version"}), ExitOk);
  EXPECT_EQ(run.Out.str(), "Kalvorna 1.0.0\n");
  EXPECT_EQ(run.Run({"--help"}), ExitOk);
  EXPECT_EQ(run.Out.str(), help);
  EXPECT_EQ(run.Err.str(), "");
}

TEST(Batch, UsageErrorIsOneLineWithStatusTwo) {
  TBatchRun run;
  EXPECT_EQ(run.Run({"--export", "9", "o.txt", "in.xml"}), ExitUsage);
  EXPECT_EQ(run.Err.str(),
            "kalvorna: neplatný formát exportu \"9\" (povoleno 1 až 4) (nápověda: kalvorna --help)\n");
  EXPECT_EQ(run.Out.str(), "");
  EXPECT_TRUE(run.Dir.Entries().empty());
}

TEST(Batch, ACommandWithoutItsFilesIsAUsageError) {
  TBatchRun run;
  for (const TBatchMode mode :
       {TBatchMode::Save, TBatchMode::Import, TBatchMode::Export, TBatchMode::Info, TBatchMode::Minimum}) {
    TBatchCommand command;
    command.Mode = mode;
    EXPECT_EQ(RunBatch(command, run.Paths, run.Out, run.Err), ExitUsage);
  }
  TBatchCommand save;
  save.Mode = TBatchMode::Save;
  save.Inputs = {FixturePath("example_visual.xml")};
  EXPECT_EQ(RunBatch(save, run.Paths, run.Out, run.Err), ExitUsage);
  EXPECT_TRUE(run.Dir.Entries().empty());
}

TEST(Batch, SaveReproducesTheExampleFilesAndTouchesNoConfiguration) {
  for (const char *name : {"example_visual.xml", "example_ccd.xml"}) {
    TBatchRun run;
    // A configuration that would fail to load: batch runs never read it.
    run.Dir.Put("kalvorna.cfg", "<<< not a configuration");
    const std::string out = run.Dir.PathOf("out.xml");
    EXPECT_EQ(run.Run({"--save", out, FixturePath(name)}), ExitOk) << name;
    EXPECT_EQ(run.Err.str(), "") << name;
    std::string expected = Fixture(name);
    if (std::string(name) == "example_ccd.xml") {
      // The file keeps the moment to four decimals, and the heliocentric
      // moment is computed again from that rounded moment, as the window
      // does: 2453444.4792 - 0.00193 ends in 4773, not in the 4772 of
      // 23:30:00 exactly.
      const size_t at = expected.find("JDHEL=\"2453444.4772\"");
      ASSERT_NE(at, std::string::npos);
      expected.replace(at, 20, "JDHEL=\"2453444.4773\"");
      // BJD (TDB), the epoch and O-C follow the classic attributes.
      const size_t end = expected.find("MIN=\"30\"/>");
      ASSERT_NE(end, std::string::npos);
      expected.insert(end + 8, " BJDTDB=\"2453444.47804\" EPOCHA=\"963\" OC=\"-0.02272\"");
    }
    EXPECT_EQ(ReadBytes(out), expected) << name;
    // What the batch writes is a fixed point: saving it again changes nothing.
    const std::string again = run.Dir.PathOf("again.xml");
    EXPECT_EQ(run.Run({"--save", again, out}), ExitOk) << name;
    EXPECT_EQ(ReadBytes(again), expected) << name;
    EXPECT_EQ(ReadBytes(run.Paths.ConfigFile), "<<< not a configuration");
  }
}

TEST(Batch, SaveUpgradesAnOldFileAndMayReplaceItsInput) {
  TBatchRun run;
  // The minimum as a civil time only, as files had it before JD.
  const std::string old = Crlf("<?xml version=\"1.0\" encoding=\"ISO_8859-2\" ?>\n"
                               "<protokol TYP=\"VIZUALNI\" VERZE=\"1\">\n"
                               "<hvezda>RZ Cas</hvezda>\n"
                               "<datum DEN1=\"14\" DEN2=\"15\" MES=\"3\" ROK=\"2005\" JD=\"2453444.5\"/>\n"
                               "<data CAS_UT=\"20:15\" ODHAD=\"a2v3b\" ODH_ST=\"\"/>\n"
                               "<minimum ROK=\"2005\" MES=\"3\" DEN=\"14\" HOD=\"23\" MIN=\"30\"/>\n"
                               "</protokol>\n");
  const std::string path = run.Dir.Put("old.xml", old);
  EXPECT_EQ(run.Run({"--save", path, path}), ExitOk);
  const std::vector<std::string> lines = Lines(ReadBytes(path));
  // 23:30 is no four-decimal moment: six decimals keep it to the second.
  EXPECT_TRUE(Contains(
      lines, "<minimum JD=\"2453444.479167\" ROK=\"2005\" MES=\"3\" DEN=\"14\" HOD=\"23\" MIN=\"30\"/>"));
  // Recalculated on loading: the estimate's brightness and the counts.
  EXPECT_TRUE(Contains(lines, "<data CAS_UT=\"20:15\" ODHAD=\"a2v3b\" ODH_ST=\"2.0\"/>"));
  EXPECT_TRUE(Contains(lines, "<odhadu>1</odhadu>"));
  EXPECT_EQ(run.Dir.Entries(), std::vector<std::string>{"old.xml"});
}

TEST(Batch, ImportSortsAndTakesTheStarFromTheCatalogue) {
  TBatchRun run;
  const std::string out = run.Dir.PathOf("night.xml");
  // The star is named in other letter case; the catalogue's spelling and
  // the later file's values win.
  EXPECT_EQ(run.Run({"--import", FixturePath("import_example.txt"), "--star", "rz cas", "--save", out}),
            ExitOk);
  // What the window would say in its box after the import.
  EXPECT_EQ(run.Err.str(),
            "kalvorna: Informace: " + FixturePath("import_example.txt") +
                ": Načteno 2 měření. Vynechány 3 řádky; první z nich je řádek 3: čas „JD“ není "
                "číslo.\n");
  const std::vector<std::string> lines = Lines(ReadBytes(out));
  const std::vector<std::string> expected = {
      "<?xml version=\"1.0\" encoding=\"ISO_8859-2\" ?>",
      "<protokol TYP=\"CCD\" VERZE=\"1\">",
      "<hvezda OZNACENI=\"RZ Cas\" RA=\"012346.0\" DEC=\"+654322\" M0=\"52001.5\" PER=\"1.75\"/>",
      "<pozorovatel JMENO=\"\" BYDLISTE=\"\"/>",
      "<stanoviste></stanoviste>",
      "<pristroj OZNACENI=\"\" KAMERA=\"\" FILTR=\"\"/>",
      "<datum DEN1=\"14\" DEN2=\"15\" MES=\"3\" ROK=\"2005\" JD=\"2453444.5\"/>",
      "<podminky></podminky>",
      "<data JD=\"53444.41234\" DMAG=\"0.512\" FAZE=\"0.520\"/>",
      "<data JD=\"53444.41456\" DMAG=\"0.498\" FAZE=\"0.522\"/>",
      "<minimum JD=\"2453444.412340\" HELKOR=\"-0.001914\" JDHEL=\"2453444.410426\" ROK=\"2005\" "
      "MES=\"3\" DEN=\"14\" "
      "HOD=\"21\" MIN=\"53\" BJDTDB=\"2453444.41118\" EPOCHA=\"824.5\" OC=\"0.03543\" URCENO=\"0\"/>",
      "<odhadu CELKEM=\"2\" SESTUPNYCH=\"0\"/>",
      "</protokol>",
  };
  EXPECT_EQ(lines, expected);
}

TEST(Batch, ImportDateMovesTheNightAndAnUnknownStarKeepsItsName) {
  TBatchRun run;
  // Out of order: the import sorts by time.
  const std::string data = run.Dir.Put("data.txt", "53444.5 1.25\n53444.4 1.5\n");
  const std::string out = run.Dir.PathOf("night.xml");
  EXPECT_EQ(run.Run({"--import", data, "--star", "QQ Xyz", "--date", "2005-03-20", "--save", out}), ExitOk);
  // The star is looked up before the file is read.
  EXPECT_EQ(run.Err.str(), "kalvorna: Varování: Hvězda \"QQ Xyz\" v katalogu není, katalogové údaje "
                           "zůstávají výchozí.\n"
                           "kalvorna: Informace: " +
                               data + ": Načteno 2 měření.\n");
  const std::vector<std::string> lines = Lines(ReadBytes(out));
  EXPECT_EQ(lines.at(2), "<hvezda OZNACENI=\"QQ Xyz\" RA=\"000000.0\" DEC=\"+000000\" M0=\"\" PER=\"\"/>");
  EXPECT_EQ(lines.at(6), "<datum DEN1=\"20\" DEN2=\"21\" MES=\"3\" ROK=\"2005\" JD=\"2453450.5\"/>");
  EXPECT_EQ(lines.at(8), "<data JD=\"53444.4\" DMAG=\"1.5\" FAZE=\"\"/>");
  EXPECT_EQ(lines.at(9), "<data JD=\"53444.5\" DMAG=\"1.25\" FAZE=\"\"/>");
  // The moment of the file's first line, 0 h UT, now on the night of 20 March.
  EXPECT_EQ(lines.at(10).substr(0, 27), "<minimum JD=\"2453450.5000\" ");
}

TEST(Batch, AnImportOfNothingOrOfAnUnreadableFileWritesNothing) {
  TBatchRun run;
  const std::string empty = run.Dir.Put("empty.txt", "JD MAG\n");
  const std::string out = run.Dir.PathOf("night.xml");
  EXPECT_EQ(run.Run({"--import", empty, "--save", out}), ExitFailure);
  EXPECT_EQ(run.Err.str(),
            "kalvorna: " + empty +
                ": Soubor neobsahuje žádné měření, tabulka zůstala beze změny. Vynechán 1 řádek; "
                "řádek 1: čas „JD“ není číslo.\n");
  EXPECT_FALSE(FileExists(out));

  const std::string missing = run.Dir.PathOf("missing.txt");
  const std::string out2 = run.Dir.PathOf("night2.xml");
  EXPECT_EQ(run.Run({"--import", missing, "--save", out2}), ExitFailure);
  EXPECT_EQ(run.Err.str(), "kalvorna: Soubor \"" + missing + "\" nelze otevřít: soubor neexistuje.\n");
  EXPECT_FALSE(FileExists(out2));
}

TEST(Batch, AnImportOfSeveralNightsTakesTheOneNamedOrTheFirstWithAWarning) {
  // Nights of 14, 15 and 19 March 2005.
  TBatchRun run;
  const std::string data =
      run.Dir.Put("season.txt", "53445.40 0.7\n53444.40 0.5\n53444.60 0.6\n53449.35 0.8\n"
                                "53445.30 0.9\n");
  const std::string out = run.Dir.PathOf("night.xml");
  const std::string info = "kalvorna: Informace: " + data + ": ";
  struct Case {
    TArgs Night;
    int Status;
    std::string Err;
    std::vector<std::string> Rows;
  } cases[] = {
      {{},
       ExitOk,
       "kalvorna: Varování: " + data +
           ": Soubor obsahuje 3 noci; načtena je první, 14./15. 03. 2005 (2 měření). Jinou noc vyberte "
           "volbou "
           "--night N (1 až 3).\n" +
           info +
           "Načteno 2 měření z noci 14./15. 03. 2005. Soubor obsahuje 3 noci; 3 měření ostatních nocí nebyla "
           "načtena.\n",
       {"<data JD=\"53444.40\" DMAG=\"0.5\" FAZE=\"\"/>", "<data JD=\"53444.60\" DMAG=\"0.6\" FAZE=\"\"/>"}},
      {{"--night", "3"},
       ExitOk,
       info +
           "Načteno 1 měření z noci 19./20. 03. 2005. Soubor obsahuje 3 noci; 4 měření ostatních nocí nebyla "
           "načtena.\n",
       {"<data JD=\"53449.35\" DMAG=\"0.8\" FAZE=\"\"/>"}},
      {{"--night", "4"},
       ExitFailure,
       "kalvorna: Chyba: " + data + ": Soubor obsahuje jen 3 noci, noc 4 v něm není.\n",
       {}},
  };
  for (const auto &c : cases) {
    std::filesystem::remove(out);
    TArgs args = {"--import", data, "--save", out};
    args.insert(args.end(), c.Night.begin(), c.Night.end());
    EXPECT_EQ(run.Run(args), c.Status);
    EXPECT_EQ(run.Err.str(), c.Err);
    if (c.Rows.empty()) {
      EXPECT_FALSE(FileExists(out));
      continue;
    }
    std::vector<std::string> rows;
    for (const std::string &line : Lines(ReadBytes(out)))
      if (line.starts_with("<data "))
        rows.push_back(line);
    EXPECT_EQ(rows, c.Rows);
  }

  // A night beyond the only one of a file is no night either.
  const std::string one = run.Dir.Put("one.txt", "53444.40 0.5\n");
  EXPECT_EQ(run.Run({"--import", one, "--night", "2", "--save", out}), ExitFailure);
  EXPECT_EQ(run.Err.str(), "kalvorna: " + one + ": Soubor obsahuje jen 1 noc, noc 2 v něm není.\n");
  EXPECT_FALSE(FileExists(out));
}

TEST(Batch, AnAavsoReportIsReadWithTheStarsCoordinatesOrRefusedInWords) {
  TBatchRun run;
  const std::string header = "#TYPE=EXTENDED\n#OBSCODE=XYZ\n#SOFTWARE=x\n#DELIM=,\n#DATE=HJD\n#OBSTYPE=CCD\n";
  const std::string line = ",2453444.41234,6.512,0.005,V,NO,STD,na,na,na,na,na,na,X1,na\n";
  const std::string out = run.Dir.PathOf("night.xml");
  // Heliocentric times need the coordinates --star brings. astropy: HJD
  // 2453444.41234 at RA 01:23:46.0, Dec +65:43:22 (the test catalogue's
  // RZ Cas) is JD 2453444.414254.
  const std::string hjd = run.Dir.Put("hjd.txt", header + "RZ Cas" + line);
  EXPECT_EQ(run.Run({"--import", hjd, "--star", "RZ Cas", "--save", out}), ExitOk) << run.Err.str();
  const std::vector<std::string> lines = Lines(ReadBytes(out));
  const std::string &row = lines.at(8);
  ASSERT_TRUE(row.starts_with("<data JD=\"")) << row;
  double jd = 0;
  ASSERT_TRUE(ReadCcdTime(row.substr(10, row.find('"', 10) - 10), jd)) << row;
  EXPECT_NEAR(jd, 2453444.414254, 2e-5);
  EXPECT_EQ(lines.at(5), "<pristroj OZNACENI=\"\" KAMERA=\"\" FILTR=\"V\"/>");

  std::filesystem::remove(out);
  EXPECT_EQ(run.Run({"--import", hjd, "--save", out}), ExitFailure);
  EXPECT_EQ(run.Err.str(),
            "kalvorna: " + hjd +
                ": Soubor uvádí časy jako HJD. Pro jejich převod na JD vyplňte nejprve souřadnice "
                "hvězdy (rektascenzi a deklinaci) nebo je načtěte z katalogu.\n");
  EXPECT_FALSE(FileExists(out));

  // Two series: nobody is there to choose, and the run says so.
  std::string jdHeader = header;
  jdHeader.replace(jdHeader.find("#DATE=HJD"), 9, "#DATE=JD");
  const std::string two = run.Dir.Put("two.txt", jdHeader + "RZ Cas" + line + line);
  EXPECT_EQ(run.Run({"--import", two, "--save", out}), ExitFailure);
  EXPECT_EQ(run.Err.str(),
            "kalvorna: Chyba: " + two +
                ": Soubor obsahuje měření více hvězd nebo filtrů. Vyberte, která se mají načíst: RZ "
                "Cas, filtr V (1 měření); hvězda bez jména, filtr V (1 měření). Dávkový režim vybrat "
                "nemůže, nic nebylo načteno.\n");
  EXPECT_FALSE(FileExists(out));
}

TEST(Batch, ExportWritesTheThreeLayoutsOfACcdProject) {
  const std::string expected[] = {"0.45120 0.512\r\n", "2453444,45120 0,512\r\n", "2453444.45120 0.512\r\n"};
  for (int layout = 1; layout <= 3; ++layout) {
    TBatchRun run;
    const std::string out = run.Dir.PathOf("out.txt");
    EXPECT_EQ(run.Run({"--export", std::to_string(layout), out, FixturePath("example_ccd.xml")}), ExitOk);
    EXPECT_EQ(ReadBytes(out), expected[layout - 1]) << layout;
    EXPECT_EQ(run.Err.str(), "");
  }
}

TEST(Batch, ExportOfAVisualProjectIsAnErrorAndWritesNothing) {
  TBatchRun run;
  const std::string out = run.Dir.PathOf("out.txt");
  const std::string in = FixturePath("example_visual.xml");
  EXPECT_EQ(run.Run({"--export", "1", out, in}), ExitFailure);
  EXPECT_EQ(run.Err.str(), "kalvorna: " + in + ": Export je možný jen u CCD protokolu.\n");
  EXPECT_TRUE(run.Dir.Entries().empty());
}

TEST(Batch, InfoDescribesEachFileAndGoesOnAfterABadOne) {
  TBatchRun run;
  const std::string visual = FixturePath("example_visual.xml");
  const std::string ccd = FixturePath("example_ccd.xml");
  const std::string missing = run.Dir.PathOf("missing.xml");
  EXPECT_EQ(run.Run({"--info", visual, missing, ccd}), ExitFailure);
  EXPECT_EQ(run.Out.str(), "Soubor: " + visual +
                               "\n"
                               "Typ: vizuální\n"
                               "Hvězda: RZ Cas\n"
                               "Noc: 14./15. 03. 2005\n"
                               "Počet odhadů: 1\n"
                               "Sestupných: 1\n"
                               "Okamžik minima (UT): 14. 3. 2005 23:30\n"
                               "JD (geoc.): 2453444,47920\n"
                               "\n"
                               "Soubor: " +
                               ccd +
                               "\n"
                               "Typ: CCD\n"
                               "Hvězda: RZ Cas\n"
                               "Noc: 14./15. 03. 2005\n"
                               "Počet měření: 1\n"
                               "Sestupných: 1\n"
                               "Okamžik minima (UT): 14. 3. 2005 23:30\n"
                               "JD (geoc.): 2453444,47920\n"
                               "Helioc. korekce: -0,00192\n"
                               "JD (hel.): 2453444,47728\n"
                               "BJD (TDB): 2453444,47804\n"
                               "Epocha: 963\n"
                               "O−C: -0,02272 d (-32,7 min)\n");
  EXPECT_EQ(run.Err.str(), "kalvorna: Soubor \"" + missing + "\" nelze otevřít: soubor neexistuje.\n");

  // A visual protocol with the star's coordinates and elements reports its
  // minimum as the CCD one does.
  std::string bytes = ReadBytes(visual);
  bytes.replace(bytes.find("<hvezda>"), 8,
                "<hvezda RA=\"012345.6\" DEC=\"+654321\" M0=\"52000.0\" PER=\"1.5\">");
  const std::string located = run.Dir.Put("located.xml", bytes);
  run.Out.str("");
  EXPECT_EQ(run.Run({"--info", located}), ExitOk);
  const std::string info = run.Out.str();
  EXPECT_NE(info.find("JD (hel.): 2453444,47728\nBJD (TDB): 2453444,478"), std::string::npos) << info;
  EXPECT_NE(info.find("Epocha: 963\nO−C: -0,02"), std::string::npos) << info;
}

TEST(Batch, MinimumPrintsOneLinePerMethodAndItsRefusals) {
  TBatchRun run;
  for (const bool trend : {false, true}) {
    TArgs args{"--minimum", FixturePath("example_dip_ccd.xml")};
    if (trend)
      args.push_back("--trend");
    EXPECT_EQ(run.Run(args), ExitOk);
    EXPECT_EQ(run.Err.str(), "");
    const std::vector<std::string> lines = SplitLines(run.Out.str());
    ASSERT_EQ(lines.size(), 3u) << run.Out.str();
    const char *keys[] = {"mirror", "kvw", "fit"};
    int recommended = 0;
    for (size_t i = 0; i < 3; ++i) {
      std::vector<std::string> fields;
      std::istringstream line(lines[i]);
      for (std::string field; std::getline(line, field, '\t');)
        fields.push_back(field);
      // The recommended method, and only it, has a fifth field "*".
      if (fields.size() == 5u && fields[4] == "*") {
        ++recommended;
        fields.pop_back();
      }
      ASSERT_EQ(fields.size(), 4u) << lines[i];
      EXPECT_EQ(fields[0], keys[i]);
      // The made-up eclipse is at 2453444.4731; the moment with six
      // decimals, sigma in days with seven.
      ASSERT_EQ(fields[1].size(), 14u) << lines[i];
      EXPECT_NEAR(std::stod(fields[1]), 2453444.4731, 1.0 / 1440) << lines[i];
      ASSERT_EQ(fields[2].size(), 9u) << lines[i];
      EXPECT_GT(std::stod(fields[2]), 0) << lines[i];
      EXPECT_LT(std::stod(fields[2]), 1.0 / 1440) << lines[i];
      EXPECT_GT(std::stoi(fields[3]), 40) << lines[i];
    }
    EXPECT_EQ(recommended, 1) << run.Out.str();
  }
  // A night that gives no minimum: every method refuses, with its reason.
  EXPECT_EQ(run.Run({"--minimum", FixturePath("example_visual.xml")}), ExitFailure);
  const std::string refusal = std::string("\t-\t-\t0\t") + MinimumTooFewPoints + "\n";
  EXPECT_EQ(run.Out.str(), "mirror" + refusal + "kvw" + refusal + "fit" + refusal);
  EXPECT_EQ(run.Run({"--minimum", run.Dir.PathOf("missing.xml")}), ExitFailure);
  EXPECT_EQ(run.Out.str(), "");
}

// A contact binary seen off the centre of its minimum: the level outside
// the eclipse curves by itself, so a linear trend cannot be told apart from
// it; --trend says so on standard error, as the window's panel does.
TEST(Batch, MinimumSaysWhenTheTrendCannotBeDetermined) {
  TBatchRun run;
  std::string bytes = "<?xml version=\"1.0\" encoding=\"ISO_8859-2\" ?>\r\n<protokol TYP=\"CCD\" VERZE=\"1\">\r\n"
                      "<hvezda OZNACENI=\"V998 Syn\" RA=\"203000.0\" DEC=\"+401500\" M0=\"\" PER=\"\"/>\r\n"
                      "<datum DEN1=\"14\" DEN2=\"15\" MES=\"3\" ROK=\"2005\" JD=\"2453444.5\"/>\r\n";
  const double t0 = 2453444.45;
  const double period = 0.3;
  for (int i = 0; i <= 200; ++i) {
    const double t = t0 - 0.08 + 0.001 * i;
    // Two minima a period, the light changing all the time; a small
    // deterministic ripple stands for the noise.
    const double m = 0.35 * (1 + std::cos(4 * M_PI * (t - t0) / period)) / 2 + 0.003 * std::sin(i * 2.1);
    bytes += "<data JD=\"" + PointFloat(t, 5) + "\" DMAG=\"" + PointFloat(m, 3) + "\" FAZE=\"\"/>\r\n";
  }
  bytes += "<minimum JD=\"2453444.4500\"/>\r\n</protokol>\r\n";
  const std::string input = run.Dir.Put("wuma.xml", bytes);
  ASSERT_EQ(run.Run({"--minimum", input, "--trend"}), ExitOk) << run.Err.str();
  EXPECT_EQ(run.Err.str().rfind("kalvorna: Varování: ", 0), 0u) << run.Err.str();
  EXPECT_NE(run.Err.str().find(MinimumTrendUndetermined), std::string::npos) << run.Err.str();
  ASSERT_EQ(run.Run({"--minimum", input}), ExitOk) << run.Err.str();
  EXPECT_EQ(run.Err.str(), "");
}

// --save with --minimum takes the recommended moment as the window's
// "Použít" does: the moment of the starred line, its method and sigma.
TEST(Batch, MinimumSaveAcceptsTheRecommendedMoment) {
  TBatchRun run;
  for (const bool trend : {false, true}) {
    const std::string out = run.Dir.PathOf(trend ? "trend.xml" : "plain.xml");
    TArgs args{"--minimum", FixturePath("example_dip_ccd.xml"), "--save", out};
    if (trend)
      args.push_back("--trend");
    ASSERT_EQ(run.Run(args), ExitOk) << run.Err.str();
    EXPECT_EQ(run.Err.str(), "");
    std::vector<std::string> starred;
    for (const std::string &line : SplitLines(run.Out.str())) {
      std::vector<std::string> fields;
      std::istringstream in(line);
      for (std::string field; std::getline(in, field, '\t');)
        fields.push_back(field);
      if (fields.size() == 5u && fields[4] == "*")
        starred = fields;
    }
    ASSERT_EQ(starred.size(), 5u) << run.Out.str();
    const std::string bytes = ReadBytes(out);
    EXPECT_NE(bytes.find("<minimum JD=\"" + starred[1] + "\" HELKOR="), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("METODA=\"" + starred[0] + "\" SIGMA="), std::string::npos) << bytes;
    // Read back, the file states the accepted method and the same moment.
    const TProtocolReadResult read = ReadProtocol(bytes, TProtocol{});
    EXPECT_EQ(read.Protocol.Report.Method, starred[0]);
    ASSERT_TRUE(read.Protocol.Report.Sigma);
    EXPECT_NEAR(*read.Protocol.Report.Sigma, std::stod(starred[2]), 1e-7);
    EXPECT_EQ(PointFloat(read.Protocol.MinimumJD, 6), starred[1]);
    // The rows are as they were.
    EXPECT_EQ(read.Protocol.Rows, ReadProtocol(Fixture("example_dip_ccd.xml"), TProtocol{}).Protocol.Rows);
  }

  // Nothing recommended: the lines are printed, nothing is written.
  const std::string none = run.Dir.PathOf("none.xml");
  EXPECT_EQ(run.Run({"--minimum", FixturePath("example_visual.xml"), "--save", none}), ExitFailure);
  EXPECT_NE(run.Out.str().find(MinimumTooFewPoints), std::string::npos);
  EXPECT_EQ(run.Err.str(), "kalvorna: " + FixturePath("example_visual.xml") +
                               ": Asistent nedoporučil žádnou metodu; soubor \"" + none +
                               "\" nebyl uložen.\n");
  EXPECT_EQ(run.Dir.Entries(), (std::vector<std::string>{"plain.xml", "trend.xml"}));
}

TEST(Batch, InfoOfACCDProtocolWithoutCoordinatesSaysWhyThereIsNoHJD) {
  TBatchRun run;
  std::string bytes = Fixture("example_ccd.xml");
  const std::string coordinates = "RA=\"012345.6\" DEC=\"+654321\"";
  ASSERT_NE(bytes.find(coordinates), std::string::npos);
  bytes.replace(bytes.find(coordinates), coordinates.size(), "RA=\"\" DEC=\"\"");
  const std::string path = run.Dir.Put("nowhere.xml", bytes);
  EXPECT_EQ(run.Run({"--info", path}), ExitOk);
  const std::string why = "(bez čitelné rektascenze a deklinace nelze spočítat)";
  const std::string out = run.Out.str();
  EXPECT_NE(out.find("JD (geoc.): 2453444,47920\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Helioc. korekce: " + why + "\n"), std::string::npos) << out;
  EXPECT_NE(out.find("JD (hel.): " + why + "\n"), std::string::npos) << out;
}

TEST(Batch, InfoNamesTheMethodOfAnAssistedMinimum) {
  TBatchRun run;
  std::string bytes = Fixture("example_ccd.xml");
  const std::string end = "MIN=\"30\"";
  bytes.replace(bytes.find(end), end.size(), "MIN=\"30\" METODA=\"fit\" SIGMA=\"0.00069444\"");
  const std::string assisted = run.Dir.Put("assisted.xml", bytes);
  EXPECT_EQ(run.Run({"--info", assisted, FixturePath("example_ccd.xml")}), ExitOk);
  const std::string out = run.Out.str();
  const std::string line = "Určeno metodou: Proložení modelu, nejistota ± 1,0 min\n";
  ASSERT_NE(out.find(line), std::string::npos) << out;
  // Only the assisted night says so.
  EXPECT_EQ(out.find(line), out.rfind(line));
  EXPECT_LT(out.find(line), out.find("Soubor: " + FixturePath("example_ccd.xml")));
}

TEST(Batch, BadProjectsFailWithTheirMessageAndLeaveNoOutput) {
  struct Case {
    const char *Name;
    std::string Bytes;
    std::string Message; // after "Soubor \"<path>\" "
  } cases[] = {
      {"syntax", "<?xml version=\"1.0\" encoding=\"ISO_8859-2\" ?>\r\n<protokol TYP='CCD'>\r\n",
       "nelze načíst: 2:17 Chybný znak \"'\""},
      {"impossible date",
       "<?xml version=\"1.0\" encoding=\"ISO_8859-2\" ?>\r\n<protokol TYP=\"CCD\" VERZE=\"1\">\r\n"
       "<datum DEN2=\"31\" MES=\"2\" ROK=\"2005\"/>\r\n</protokol>\r\n",
       "nelze načíst: Neplatné datum: 31. 2. 2005."},
      {"no protocol", "<?xml version=\"1.0\" encoding=\"ISO_8859-2\" ?>\r\n<jiny/>\r\n",
       "neobsahuje protokol aplikace Kalvorna."},
      {"truncated", Fixture("example_full_ccd.xml").substr(0, 700), "je neúplný: chybí konec protokolu."},
      {"no end", Fixture("example_visual.xml").substr(0, Fixture("example_visual.xml").rfind("</protokol>")),
       "je neúplný: chybí konec protokolu."},
  };
  for (const Case &c : cases) {
    TBatchRun run;
    const std::string in = run.Dir.Put("in.xml", c.Bytes);
    // An existing output stays as it was.
    const std::string kept = run.Dir.Put("kept.xml", "old");
    for (const TArgs &args : {TArgs{"--save", kept, in}, TArgs{"--save", run.Dir.PathOf("new.xml"), in},
                              TArgs{"--export", "1", run.Dir.PathOf("new.txt"), in}}) {
      EXPECT_EQ(run.Run(args), ExitFailure) << c.Name;
      const std::string err = run.Err.str();
      EXPECT_EQ(err, "kalvorna: Soubor \"" + in + "\" " + c.Message + "\n") << c.Name;
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    EXPECT_EQ(ReadBytes(kept), "old");
    std::vector<std::string> entries = run.Dir.Entries();
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"in.xml", "kept.xml"})) << c.Name;
  }
}

TEST(Batch, UnwritableOutputFailsWithoutLeavingAFile) {
  TBatchRun run;
  const std::string out = run.Dir.PathOf("no/such/dir/out.xml");
  EXPECT_EQ(run.Run({"--save", out, FixturePath("example_ccd.xml")}), ExitFailure);
  EXPECT_EQ(run.Err.str(), "kalvorna: Soubor \"" + out + "\" nelze uložit: adresář neexistuje.\n");
  EXPECT_TRUE(run.Dir.Entries().empty());
}

TEST(Batch, WarningsOfALoadGoToTheErrorStreamAndTheJobGoesOn) {
  TBatchRun run;
  const std::string in = run.Dir.Put("in.xml", Crlf("<?xml version=\"1.0\" encoding=\"ISO_8859-2\" ?>\n"
                                                    "<protokol TYP=\"VIZUALNI\" VERZE=\"1\">\n"
                                                    "<datum DEN2=\"15\" MES=\"3\" ROK=\"2005\"/>\n"
                                                    "<minimum JD=\"29999\"/>\n"
                                                    "</protokol>\n"));
  const std::string out = run.Dir.PathOf("out.xml");
  EXPECT_EQ(run.Run({"--save", out, in}), ExitOk);
  EXPECT_EQ(run.Err.str(), "kalvorna: Varování: " + in + ": V souboru je uložen chybný okamžik minima.\n");
  // 0 h UT of the evening date.
  EXPECT_TRUE(
      Contains(Lines(ReadBytes(out)),
               "<minimum JD=\"2453443.5000\" ROK=\"2005\" MES=\"3\" DEN=\"14\" HOD=\"0\" MIN=\"0\"/>"));
}

TEST(Batch, ParserReadsAPrediction) {
  TBatchCommand command =
      ParseCommandLine({"--predict", "2005-03-19", "--site", "49.2,16.5833,300", "--sun-alt", "-18",
                        "--min-alt", "30", "--window", "0.5", "--star", "RZ Cas"});
  ASSERT_EQ(command.Mode, TBatchMode::Predict) << command.Error;
  EXPECT_EQ(command.Date, EncodeDate(2005, 3, 19));
  EXPECT_DOUBLE_EQ(command.Site.Latitude, 49.2);
  EXPECT_DOUBLE_EQ(command.Site.Longitude, 16.5833);
  EXPECT_DOUBLE_EQ(command.Site.Altitude, 300.0);
  EXPECT_DOUBLE_EQ(command.Prediction.SunAltitude, -18.0);
  EXPECT_DOUBLE_EQ(command.Prediction.MinAltitude, 30.0);
  EXPECT_DOUBLE_EQ(command.Prediction.WindowHours, 0.5);
  EXPECT_TRUE(command.HasStar);
  EXPECT_EQ(command.Star, "RZ Cas");

  command = ParseCommandLine({"--site", "-35.3,149.1", "--predict", "2030-12-31"});
  ASSERT_EQ(command.Mode, TBatchMode::Predict) << command.Error;
  EXPECT_DOUBLE_EQ(command.Site.Latitude, -35.3);
  EXPECT_DOUBLE_EQ(command.Site.Altitude, 0.0);
  EXPECT_DOUBLE_EQ(command.Prediction.SunAltitude, -12.0);
  EXPECT_DOUBLE_EQ(command.Prediction.MinAltitude, 20.0);
  EXPECT_DOUBLE_EQ(command.Prediction.WindowHours, 1.0);
  EXPECT_FALSE(command.HasStar);
  command = ParseCommandLine({"--predict", "2005-03-19", "--site", "49°12'N,16°35'E"});
  EXPECT_NEAR(command.Site.Longitude, 16.583333, 1e-6) << command.Error;
}

TEST(Batch, BadPredictionsAreUsageErrors) {
  struct Case {
    TArgs Args;
    std::string Error;
  } cases[] = {
      {{"--predict", "2005-02-30", "--site", "49,16"},
       "neplatné datum \"2005-02-30\" (očekává se RRRR-MM-DD mezi 1900-01-01 a 2199-12-31)"},
      {{"--predict", "2005-03-19", "--site", "91,16"},
       "neplatné stanoviště \"91,16\": Zeměpisná šířka musí ležet mezi −90° a +90°."},
      {{"--predict", "2005-03-19", "--site", "49,-180.5,300"},
       "neplatné stanoviště \"49,-180.5,300\": Zeměpisná délka musí ležet mezi −180° a +180°."},
      {{"--predict", "2005-03-19", "--site", "49.2"},
       "neplatné stanoviště \"49.2\" (očekává se ŠÍŘKA,DÉLKA[,VÝŠKA], například 49.2,16.58,300)"},
      {{"--predict", "2005-03-19"}, "volba --predict vyžaduje --site ŠÍŘKA,DÉLKA[,VÝŠKA]"},
      {{"--predict", "2005-03-19", "--site", "49,16", "--sun-alt", "5"},
       "Výška Slunce musí ležet mezi −30° a 0°."},
      {{"--predict", "2005-03-19", "--site", "49,16", "--window", "x"},
       "neplatné číslo \"x\" u volby --window"},
      {{"--predict", "2005-03-19", "--site", "49,16", "a.xml"}, "nadbytečný argument \"a.xml\""},
      {{"--predict", "2005-03-19", "--site", "49,16", "--date", "2005-03-19"},
       "volba --date patří jen k volbě --import"},
      {{"--predict", "2005-03-19", "--site", "49,16", "--save", "o.xml"},
       "volby --save a --predict nelze kombinovat"},
      {{"--site", "49,16", "--info", "a.xml"}, "volba --site patří jen k volbě --predict"},
      {{"--min-alt", "30"}, "volba --min-alt patří jen k volbě --predict"},
  };
  for (const Case &c : cases) {
    const TBatchCommand command = ParseCommandLine(c.Args);
    EXPECT_EQ(command.Mode, TBatchMode::Usage) << c.Error;
    EXPECT_EQ(command.Error, c.Error);
    TBatchRun run;
    EXPECT_EQ(run.Run(c.Args), ExitUsage) << c.Error;
    EXPECT_EQ(run.Out.str(), "");
  }
}

// One line per minimum from the catalogue directories of the window (the
// user's catalogue included), sorted by time; every value checked against
// the sky and the ephemeris rather than against the code that wrote it.
TEST(Batch, PredictPrintsOneLinePerMinimumSortedByTime) {
  TBatchRun run;
  // A star of the user's own catalogue, with a short period.
  run.Dir.Put("user.dat",
              TKatalog::FormatRecord("ZZ Usr", "024855.5", "+693803", "53448.3000", "0.3") + "\r\n");
  ASSERT_EQ(run.Run({"--predict", "2005-03-19", "--site", "49.2,16.5833,300"}), ExitOk) << run.Err.str();
  EXPECT_EQ(run.Err.str(), "");
  const std::vector<std::string> lines = Lines(run.Out.str());
  ASSERT_GE(lines.size(), 2u);
  TKatalog katalog(run.Paths.CatalogDirs, run.Paths.UserCatalogDir);
  katalog.LoadFiles();
  const TSite site{"", 49.2, 16.5833, 300.0};
  double previous = 0;
  std::set<std::string> stars;
  for (const std::string &line : lines) {
    std::vector<std::string> f;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, '\t');)
      f.push_back(field);
    ASSERT_EQ(f.size(), 13u) << line;
    stars.insert(f[0]);
    std::string ra, dec, m0, per;
    katalog.Lookup(f[0], ra, dec, m0, per);
    const double epoch = std::stod(f[2]);
    const double jd = std::stod(f[3]);
    EXPECT_EQ(f[1], epoch == std::floor(epoch) ? "p" : "s") << line;
    EXPECT_EQ(f[3].size(), 13u) << line; // 7 digits, a point, 5 decimals
    EXPECT_GE(jd, previous);
    previous = jd;
    const double hjd = jd + HeliocentricCorrection(CatalogRAHours(ra), CatalogDECDegrees(dec), jd);
    EXPECT_NEAR(hjd, CatalogEpochJD(m0) + epoch * CatalogPeriod(per), 0.6e-5) << line;
    EXPECT_EQ(f[4], FormatDateTime("hh:nn", JDToDateTime(std::round(jd * 1440) / 1440))) << line;
    const THorizontal h = TNightSky::StarHorizontal(site, jd, CatalogRAHours(ra), CatalogDECDegrees(dec));
    EXPECT_NEAR(std::stod(f[5]), h.Altitude, 0.06) << line;
    EXPECT_NEAR(std::stod(f[6]), h.Azimuth, 0.06) << line;
    EXPECT_GE(std::stod(f[5]), 20.0);
    const double moon = std::stod(f[7]);
    EXPECT_TRUE(moon >= 0 && moon <= 1 && f[7].size() == 4) << line;
    EXPECT_EQ(f[8].find_first_not_of("0123456789"), std::string::npos) << line;
    EXPECT_NEAR(std::stod(f[9]), Airmass(h.Altitude), 0.006) << line;
    EXPECT_EQ(f[9].size(), 4u) << line;
    // These catalogues have no side file: nothing known of the brightness.
    EXPECT_EQ(f[10] + f[11] + f[12], "---") << line;
  }
  EXPECT_TRUE(stars.contains("ZZ Usr"));

  ASSERT_EQ(
      run.Run({"--predict", "2005-03-19", "--site", "49.2,16.5833,300", "--star", "zz usr", "--window", "0"}),
      ExitOk);
  for (const std::string &line : Lines(run.Out.str()))
    EXPECT_TRUE(line.starts_with("ZZ Usr\t")) << line;
  EXPECT_GT(Lines(run.Out.str()).size(), 1u);

  EXPECT_EQ(run.Run({"--predict", "2005-03-19", "--site", "49.2,16.5833", "--star", "XX Nic"}), ExitFailure);
  EXPECT_EQ(run.Err.str(),
            "kalvorna: Hvězda „XX Nic“ v katalogu není nebo nemá základní minimum a periodu.\n");
  EXPECT_EQ(run.Out.str(), "");
}

namespace {

// The fields of the lines of --predict: star and kind, then fields 10-13.
std::vector<std::string> PlanLines(TBatchRun &run, std::vector<std::string> extra) {
  TArgs args = {"--predict", "2005-03-14", "--site", "49.2,16.5833,300", "--window", "0.5"};
  args.insert(args.end(), extra.begin(), extra.end());
  EXPECT_EQ(run.Run(args), ExitOk) << run.Err.str();
  std::vector<std::string> out;
  for (const std::string &line : Lines(run.Out.str())) {
    std::vector<std::string> f;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, '\t');)
      f.push_back(field);
    EXPECT_EQ(f.size(), 13u) << line;
    if (f.size() == 13)
      out.push_back(f[0] + " " + f[1] + "\t" + f[10] + "\t" + f[11] + "\t" + f[12]);
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

} // namespace

// The planner's limits on the command line, over the stars of
// tests/data/plan (the same elements for all, every form of magnitude):
// the magnitudes as the side file writes them, "-" for what it lacks.
TEST(Batch, PredictChoosesByBrightnessDepthAndWholeEclipses) {
  TBatchRun run;
  run.Paths.CatalogDirs = {FixturePath("plan")};
  const std::vector<std::string> all = PlanLines(run, {});
  EXPECT_EQ(all.size(), 20u);
  EXPECT_TRUE(Contains(all, "AA Tst p\t10.5\t12.0\t0.60"));
  EXPECT_TRUE(Contains(all, "AC Tst s\t12.4\t<13.6:\t-"));
  EXPECT_TRUE(Contains(all, "AG Tst p\t8.9\t(0.2) R\t4.80"));
  EXPECT_TRUE(Contains(all, "AH Tst p\t-\t-\t-"));
  EXPECT_TRUE(Contains(all, "AI Tst s\t-\t-\t-"));
  EXPECT_TRUE(Contains(all, "AJ Tst s\tbright\t(0.3): *\t-"));

  EXPECT_EQ(PlanLines(run, {"--max-mag", "10", "--min-depth", "0,5"}),
            std::vector<std::string>{"AD Tst p\t9.8\t(0.6)\t0.72"});
  const auto names = [](const std::vector<std::string> &lines) {
    std::set<std::string> stars;
    for (const std::string &line : lines)
      stars.insert(line.substr(0, line.find('\t')));
    return stars;
  };
  EXPECT_EQ(names(PlanLines(run, {"--max-mag", "9"})), (std::set<std::string>{"AG Tst p", "AG Tst s"}));
  // Whole eclipses: only the 4.8-hour eclipses of AG Tst reach into the
  // twilight; one of its minima goes.
  TArgs whole = {"--predict", "2005-03-14", "--site", "49.2,16.5833,300", "--window", "0.5", "--whole"};
  ASSERT_EQ(run.Run({"--predict", "2005-03-14", "--site", "49.2,16.5833,300", "--window", "0.5"}), ExitOk);
  const size_t around = Lines(run.Out.str()).size();
  ASSERT_EQ(run.Run(whole), ExitOk);
  EXPECT_EQ(Lines(run.Out.str()).size(), around - 1);

  // A twilight by name is its Sun's altitude.
  ASSERT_EQ(run.Run({"--predict", "2005-03-14", "--site", "49.2,16.5833", "--sun-alt", "-18"}), ExitOk);
  const std::string astronomical = run.Out.str();
  ASSERT_EQ(run.Run({"--predict", "2005-03-14", "--site", "49.2,16.5833", "--twilight", "astronomical"}),
            ExitOk);
  EXPECT_EQ(run.Out.str(), astronomical);
  ASSERT_EQ(run.Run({"--predict", "2005-03-14", "--site", "49.2,16.5833", "--twilight", "-18"}), ExitOk);
  EXPECT_EQ(run.Out.str(), astronomical);
  EXPECT_DOUBLE_EQ(ParseCommandLine({"--predict", "2005-03-14", "--site", "49,16", "--twilight", "občanský"})
                       .Prediction.SunAltitude,
                   -6.0);

  using Case = std::pair<TArgs, std::string>;
  const Case bad[] = {
      {{"--predict", "2005-03-14", "--site", "49,16", "--twilight", "dusk"},
       "neplatný soumrak \"dusk\" u volby --twilight (civil, nautical, astronomical nebo výška Slunce ve "
       "stupních)"},
      {{"--predict", "2005-03-14", "--site", "49,16", "--twilight", "civil", "--sun-alt", "-6"},
       "volby --sun-alt a --twilight nelze kombinovat"},
      {{"--predict", "2005-03-14", "--site", "49,16", "--max-mag", "jasná"},
       "neplatné číslo \"jasná\" u volby --max-mag"},
      {{"--predict", "2005-03-14", "--site", "49,16", "--min-depth", "11"},
       "Nejmenší hloubka minima musí ležet mezi 0 a 10 mag."},
      {{"--info", "a.xml", "--whole"}, "volba --whole patří jen k volbě --predict"},
      {{"--min-depth", "0.2"}, "volba --min-depth patří jen k volbě --predict"},
  };
  for (const Case &c : bad) {
    const TBatchCommand command = ParseCommandLine(c.first);
    EXPECT_EQ(command.Mode, TBatchMode::Usage) << c.second;
    EXPECT_EQ(command.Error, c.second);
  }
}

// "V441 And" is the star the catalogue writes "V0441 And", for --predict
// and for --import alike.
TEST(Batch, StarsAsObserversTypeThem) {
  TBatchRun run;
  run.Paths.CatalogDirs = {FixturePath("../../data/catalog")};
  ASSERT_EQ(
      run.Run({"--predict", "2005-10-01", "--site", "49.2,16.5833", "--star", "V441 And", "--window", "0"}),
      ExitOk)
      << run.Err.str();
  const std::vector<std::string> lines = Lines(run.Out.str());
  ASSERT_FALSE(lines.empty());
  for (const std::string &line : lines)
    EXPECT_TRUE(line.starts_with("V0441 And\t")) << line;
  const std::string out = run.Dir.PathOf("night.xml");
  ASSERT_EQ(run.Run({"--import", FixturePath("import_example.txt"), "--star", "v441 and", "--save", out}),
            ExitOk);
  EXPECT_NE(ReadBytes(out).find("<hvezda OZNACENI=\"V0441 And\" RA=\"005644.2\""), std::string::npos);
}
