#include "BatchRun.h"
#include "TestFiles.h"

#include "batch/Batch.h"
#include "io/ProtocolFile.h"
#include "util/CodePage.h"
#include "util/DateTime.h"
#include "util/FileIO.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

// Project files as other programs, older habits and other years leave them,
// through the batch jobs a script would run: each is saved and described
// exactly as the file it stands for, or with the warning that says what was
// read otherwise than written.

namespace {

// The saved bytes and the description of a project file.
struct TSavedAndDescribed {
  int SaveStatus;
  std::string Saved;
  std::string SaveErr;
  std::string Info; // without the line naming the file
  std::string InfoErr;
};

TSavedAndDescribed SaveAndDescribe(TBatchRun &run, const std::string &bytes) {
  TSavedAndDescribed result;
  const std::string input = run.Dir.Put("in.xml", bytes);
  const std::string output = run.Dir.PathOf("out.xml");
  RemoveFile(output);
  result.SaveStatus = run.Run({"--save", output, input});
  result.Saved = ReadBytes(output);
  result.SaveErr = run.Err.str();
  run.Run({"--info", input});
  const std::string out = run.Out.str();
  result.Info = out.substr(out.find('\n') + 1);
  result.InfoErr = run.Err.str();
  return result;
}

const char *const Examples[] = {"example_visual.xml", "example_ccd.xml", "example_full_visual.xml",
                                "example_full_ccd.xml", "example_dip_ccd.xml"};

// The example file with one piece replaced.
std::string Changed(const std::string &name, const std::string &from, const std::string &to) {
  std::string bytes = Fixture(name);
  const size_t at = bytes.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? bytes : bytes.replace(at, from.size(), to);
}

// The example of the visual kind, moved to another evening.
std::string NightOf(TDateTime evening) {
  TProtocol p = ReadProtocol(Fixture("example_full_visual.xml"), TProtocol{}).Protocol;
  p.MinimumJD += evening - p.Datum;
  p.Datum = evening;
  return WriteProtocol(p);
}

} // namespace

TEST(ForeignFiles, SavedAndDescribedAsTheFileTheyStandFor) {
  struct TCase {
    std::string Name;
    std::string Bytes;
    std::string Reference; // the file it must save and describe as
    std::string Warning;   // in the one line of standard error, empty: none
    std::string InfoLine;  // a line --info must print, empty: none asked
  };
  std::vector<TCase> cases;
  for (const char *name : Examples) {
    const std::string bytes = Fixture(name);
    cases.push_back({std::string(name) + " indented, CR LF", Relaid(bytes, "\r\n", "  "), bytes, "", ""});
    cases.push_back({std::string(name) + " indented by tabs, LF", Relaid(bytes, "\n", "\t"), bytes, "", ""});
  }
  const std::string full = Fixture("example_full_visual.xml");
  // Another editor's UTF-8 with a byte-order mark, the declaration left
  // as it was; the en dash of the site is the program's own.
  const std::string fullUtf8 = Win1250ToUtf8(IsoToWinString(full));
  cases.push_back({"byte-order mark and UTF-8", "\xEF\xBB\xBF" + fullUtf8, full, "", "Hvězda: RZ Cas"});
  cases.push_back({"windows-1250 bytes declared ISO 8859-2", IsoToWinString(full), full,
                   "je označen jako ISO 8859-2, ale obsahuje znaky kódování windows-1250", ""});
  // Cyrillic and an emoji, as references: they come back unchanged, and
  // so does the same text from a UTF-8 file.
  const std::string outside = Changed("example_visual.xml", "<hvezda>RZ Cas</hvezda>",
                                      "<hvezda>&#x416;&#x443;&#x43A; &#x1F52D;</hvezda>");
  cases.push_back({"text outside Latin-2", outside, outside, "", "Hvězda: Жук 🔭"});
  cases.push_back({"text outside Latin-2 in UTF-8",
                   Changed("example_visual.xml",
                           "<?xml version=\"1.0\" encoding=\"ISO_8859-2\" ?>\r\n"
                           "<protokol TYP=\"VIZUALNI\" VERZE=\"1\">\r\n<hvezda>RZ Cas",
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                           "<protokol TYP=\"VIZUALNI\" VERZE=\"1\">\r\n<hvezda>Жук 🔭"),
                   outside, "", ""});
  const std::string old = NightOf(EncodeDate(1975, 3, 14));
  cases.push_back({"a night of 1975", old, old, "", "Noc: 14./15. 03. 1975"});
  const std::string late = NightOf(EncodeDate(2199, 12, 31));
  cases.push_back({"the last night of 2199", late, late, "", ""});
  // Rows an observer left half written: a time without an estimate, an
  // estimate without a time, a note alone, and a comparison note with no
  // star; every one is kept where it stood.
  const std::string incomplete =
      Changed("example_full_visual.xml", "<data CAS_UT=\"20:08\" ODHAD=\"a2v2b\" ODH_ST=\"2.0\"/>\r\n",
              "<data CAS_UT=\"20:08\" ODHAD=\"a2v2b\" ODH_ST=\"2.0\"/>\r\n"
              "<data CAS_UT=\"20:09\" ODHAD=\"\" ODH_ST=\"\" POZNAMKA=\"mraky\"/>\r\n"
              "<data CAS_UT=\"\" ODHAD=\"a1v1b\" ODH_ST=\"\"/>\r\n"
              "<data CAS_UT=\"\" ODHAD=\"\" ODH_ST=\"\" POZNAMKA=\"jen pozn\xE1mka\"/>\r\n");
  cases.push_back({"incomplete rows", incomplete, incomplete, "", ""});

  for (const TCase &c : cases) {
    TBatchRun run;
    const TSavedAndDescribed reference = SaveAndDescribe(run, c.Reference);
    ASSERT_EQ(reference.SaveStatus, ExitOk) << c.Name << ": " << reference.SaveErr;
    const TSavedAndDescribed result = SaveAndDescribe(run, c.Bytes);
    EXPECT_EQ(result.SaveStatus, ExitOk) << c.Name << ": " << result.SaveErr;
    EXPECT_EQ(result.Saved, reference.Saved) << c.Name;
    // A file that is its own reference comes back byte for byte.
    if (c.Bytes == c.Reference) {
      EXPECT_EQ(result.Saved, c.Bytes) << c.Name;
    }
    EXPECT_EQ(result.Info, reference.Info) << c.Name;
    if (!c.InfoLine.empty()) {
      EXPECT_NE(result.Info.find(c.InfoLine + "\n"), std::string::npos) << c.Name << ":\n" << result.Info;
    }
    for (const std::string &err : {result.SaveErr, result.InfoErr}) {
      if (c.Warning.empty()) {
        EXPECT_EQ(err, "") << c.Name;
      } else {
        EXPECT_EQ(err.rfind("kalvorna: Varování: ", 0), 0u) << c.Name << ": " << err;
        EXPECT_NE(err.find(c.Warning), std::string::npos) << c.Name << ": " << err;
        EXPECT_EQ(err.find('\n'), err.size() - 1) << c.Name << ": " << err;
      }
    }
  }
}

TEST(ForeignFiles, NightsOutsideTheYearsOfTheDateFieldAreRefusedNotMoved) {
  for (const char *datum : {"DEN2=\"1\" MES=\"1\" ROK=\"1900\"", "DEN2=\"2\" MES=\"1\" ROK=\"2200\""}) {
    TBatchRun run;
    const std::string input =
        run.Dir.Put("in.xml", Changed("example_visual.xml", "DEN2=\"15\" MES=\"3\" ROK=\"2005\"", datum));
    EXPECT_EQ(run.Run({"--save", run.Dir.PathOf("out.xml"), input}), ExitFailure) << datum;
    EXPECT_NE(run.Err.str().find("leží mimo roky 1900 až 2199"), std::string::npos) << run.Err.str();
    EXPECT_FALSE(FileExists(run.Dir.PathOf("out.xml"))) << datum;
  }
}

TEST(ForeignFiles, AnAavsoReportComesBackThroughImportSaveAndExport) {
  TBatchRun run;
  const std::string report = "#TYPE=EXTENDED\r\n#OBSCODE=\r\n#SOFTWARE=" + VersionText() +
                             "\r\n#DELIM=,\r\n#DATE=JD\r\n#OBSTYPE=CCD\r\n"
                             "V1234 Cyg,2453444.41234,12.512,na,V,NO,DIF,na,na,na,na,na,na,na,na\r\n"
                             "V1234 Cyg,2453444.41500,<13.500,na,V,NO,DIF,na,na,na,na,na,na,na,na\r\n";
  const std::string input = run.Dir.Put("report.txt", "\xEF\xBB\xBF" + report);
  const std::string saved = run.Dir.PathOf("report.xml");
  ASSERT_EQ(run.Run({"--import", input, "--save", saved}), ExitOk) << run.Err.str();
  // The file of the import saves again as it is: the values derived from
  // the minimum were computed from the moment the file keeps.
  const TSavedAndDescribed first = SaveAndDescribe(run, ReadBytes(saved));
  const TSavedAndDescribed result = SaveAndDescribe(run, first.Saved);
  EXPECT_EQ(first.Saved, ReadBytes(saved));
  EXPECT_EQ(result.Saved, first.Saved);
  EXPECT_NE(result.Info.find("Hvězda: V1234 Cyg\n"), std::string::npos) << result.Info;
  EXPECT_EQ(first.SaveErr + first.InfoErr + result.SaveErr + result.InfoErr, "");
  const std::string exported = run.Dir.PathOf("again.txt");
  ASSERT_EQ(run.Run({"--export", "4", exported, saved}), ExitOk) << run.Err.str();
  EXPECT_EQ(ReadBytes(exported), report);
}
