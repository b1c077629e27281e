/*
 * Tests the import and export commands of the CCD protocol form end to end. They drive the form
 * through a fake user interface that answers file, choice, night and message dialogs from queued
 * answers and records what was asked, shown, focused and repainted. Most tests build a fixture,
 * fill table columns, queue answers and run Table.Import, Table.Export or ExportFile. They then
 * check the grid texts, the header fields, the modified flag, the configuration and the one
 * message shown. Plain tables, AAVSO Extended reports, files of several nights, failures and
 * cancellations are covered, as are round trips through a saved project and through the export.
 */
#include "FakeUi.h"
#include "TestFiles.h"

#include "io/AavsoImport.h"
#include "model/FormularCCD.h"
#include "util/Error.h"
#include "util/FileIO.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TTexts = std::vector<std::string>;

// A CCD form fixture whose evening defaults to 1 June 2010, with its own temporary directory.
// Later tests compare the form's date with that default to show that a failed or cancelled import
// left it alone.
struct TImportFixture : TFormFixture {
  explicit TImportFixture(TDateTime evening = EncodeDate(2010, 6, 1))
      : TFormFixture(TProtocolKind::CCD, evening) {
    // The configuration file lives in the temporary directory, so a test can read back what the
    // import writes there and can check that an export wrote nothing.
    Config.FilePath = Dir.PathOf("kalvorna.cfg");
    // Fixed directories let the tests check that each dialog starts there and that a finished
    // command replaces the directory with the chosen file's own.
    Config.ImportDir = "/imports";
    Config.ExportDir = "/exports";
  }

  // Runs the import command on a file with these bytes.
  void Import(const std::string &bytes) {
    // The bytes go to a real file, and the open dialog is answered with its path, so Import reads
    // it without a real dialog. One queued answer serves one Import call.
    const std::string path = Dir.Put("data.txt", bytes);
    Ui.OpenAnswers.push_back(TFakeUi::TFileAnswer{path, 1});
    Form.Table.Import();
  }

  // Dir is a member of the derived fixture, so it is constructed after TFormFixture but before the
  // constructor body runs, which is why the body may already call Dir.PathOf.
  TTempDir Dir;
};

} // namespace

TEST(ImportExport, ImportReadsTheTablesPhotometryProgramsWrite) {
  // Times and Values are the texts of columns 1 and 2, each ending with the empty row the grid
  // keeps. Message is the single information message expected.
  struct Case {
    const char *Name;
    std::string File;
    TTexts Times;
    TTexts Values;
    std::string Message;
  } cases[] = {
      {"the documented lines",
       "2453444.41234 0.512\n53444.41456 0,498 x\nJD MAG\n2453444.418\n2453444.420 120\n",
       {"53444,41234", "53444,41456", ""},
       {"0,512", "0,498", ""},
       "Načteno 2 měření. Vynechány 3 řádky; první z nich je řádek 3: čas „JD“ není číslo."},
      {"CR LF lines, a last line without an end",
       "2453444.41234 0.512\r\n53444.41456 0.498",
       {"53444,41234", "53444,41456", ""},
       {"0,512", "0,498", ""},
       "Načteno 2 měření."},
      {"aligned columns after a comment",
       "# JD        MAG     ERR\n   2453444.41234    0.512   0.003\n   2453444.41456   -0.498   0.004\n",
       {"53444,41234", "53444,41456", ""},
       {"0,512", "-0,498", ""},
       "Načteno 2 měření."},
      {"tabs",
       "JD\tMAG\n2453444.41234\t0,512\n",
       {"53444,41234", ""},
       {"0,512", ""},
       "Načteno 1 měření. Vynechán 1 řádek; řádek 1: čas „JD“ není číslo."},
      {"CSV with points",
       "JD,MAG\n2453444.41234, 0.512 ,0.003\n",
       {"53444,41234", ""},
       {"0,512", ""},
       "Načteno 1 měření. Vynechán 1 řádek; řádek 1: čas „JD“ není číslo."},
      {"CSV with semicolons and decimal commas",
       "\"2453444,41234\";\"0,512\"\n",
       {"53444,41234", ""},
       {"0,512", ""},
       "Načteno 1 měření."},
      {"decimal commas told from separators by the count",
       "2453444,41234,0,512\n53444,5,1\n",
       {"53444,41234", ""},
       {"0,512", ""},
       "Načteno 1 měření. Vynechán 1 řádek; řádek 2: nelze poznat, které čárky oddělují údaje a které jsou "
       "desetinné."},
      {"a magnitude that is no number is left out",
       "2453444.41234 abc\n53444.5 1\n2453444.6  \n",
       {"53444,5", ""},
       {"1", ""},
       "Načteno 1 měření. Vynechány 2 řádky; první z nich je řádek 1: jasnost „abc“ není číslo."},
      {"magnitudes from -99 to 99",
       "53444.1 -99\n53444.2 99\n53444.3 99.001\n53444.4 -99.5\n",
       {"53444,1", "53444,2", ""},
       {"-99", "99", ""},
       "Načteno 2 měření. Vynechány 2 řádky; první z nich je řádek 3: jasnost „99.001“ leží mimo rozsah −99 "
       "až 99."},
      {"rows are sorted by time",
       "53444.5 1\n53444.3 2\n53444.4 3\n",
       {"53444,3", "53444,4", "53444,5", ""},
       {"2", "3", "1", ""},
       "Načteno 3 měření."},
      // Seconds are not rounded away, and measurements of one moment keep
      // the file's order (a sort of the table would exchange them).
      {"the decimals of the file, ties in file order",
       "2458403.541276 0.5001\n2458403.541234 0.50021\n2458403.5412 0.1\n2458403.5412 0.2\n"
       "2458403.5412 0.3\n2458403.54127649 12.3\n",
       {"58403,5412", "58403,5412", "58403,5412", "58403,541234", "58403,541276", "58403,5412765", ""},
       {"0,1", "0,2", "0,3", "0,5002", "0,5001", "12,3", ""},
       "Načteno 6 měření."},
      {"a byte-order mark before the first line",
       "\xEF\xBB\xBF"
       "2453444.41234 0.512\n",
       {"53444,41234", ""},
       {"0,512", ""},
       "Načteno 1 měření."},
      {"commas that could be decimal commas",
       "JD,MAG\n2453444.41234,0.512\n2453444.41456,12,512\n2453444.41500,12,513\n",
       {"53444,41234", ""},
       {"0,512", ""},
       "Načteno 1 měření. Vynechány 3 řádky; první z nich je řádek 1: čas „JD“ není číslo. Na 2 řádcích "
       "nelze poznat, které čárky jsou desetinné; poprvé na řádku 3."},
  };
  // In the count case, 2453444,41234,0,512 has four comma fields and reads as two numbers with
  // decimal commas, while 53444,5,1 has three and fits neither reading, so it is skipped. Of the
  // tied rows at 58403,5412, the magnitudes 0,1, 0,2 and 0,3 stay in file order ahead of the later
  // moments.
  for (const auto &c : cases) {
    // A fresh fixture for each case, so messages, repaints and the modified flag are counted from
    // zero.
    TImportFixture f;
    // Five old rows are more than most cases import, so any row the import failed to clear would
    // show up in the column comparison.
    f.SetColumn(1, {"1", "2", "3", "4", "5"});
    f.Import(c.File);
    EXPECT_EQ(f.Column(1), c.Times) << c.Name;
    EXPECT_EQ(f.Column(2), c.Values) << c.Name;
    // After the table is rebuilt, the first cell of the last, empty row holds that row's own index
    // as text, so the row numbering covers the new row count.
    EXPECT_EQ(f.Form.Grid.Cell(0, f.Form.Grid.RowCount() - 1), std::to_string(f.Form.Grid.RowCount() - 1));
    EXPECT_TRUE(f.Form.Modified()) << c.Name;
    // Exactly one message, of information type, follows a successful import, and the form is
    // repainted once.
    ASSERT_EQ(f.Ui.Messages.size(), 1u) << c.Name;
    EXPECT_EQ(f.Ui.Messages[0].Text, c.Message) << c.Name;
    EXPECT_EQ(f.Ui.Messages[0].Type, TMsgDlgType::Information);
    EXPECT_EQ(f.Ui.Repaints, 1) << c.Name;
  }
}

// Every case throws EKalvornaError with a fixed sentence saying the table is unchanged, followed
// by the skip count and first reason when lines were skipped. In the fourth case, 0, -5 and
// 2700000 all fall outside 2 000 000 to 2 600 000, in full or in reduced form. The old row, the
// evening, the unmodified flag and a BusyDepth back at 0 must all survive the throw.
TEST(ImportExport, AnImportThatReadsNothingIsAnErrorAndChangesNothing) {
  struct Case {
    std::string File;
    const char *Message;
  } cases[] = {
      {"", "Soubor neobsahuje žádné měření, tabulka zůstala beze změny."},
      {"# nothing\n\n", "Soubor neobsahuje žádné měření, tabulka zůstala beze změny."},
      {"JD MAG\n",
       "Soubor neobsahuje žádné měření, tabulka zůstala beze změny. Vynechán 1 řádek; řádek 1: čas "
       "„JD“ není číslo."},
      {"0 1\n-5 1\n2700000 1\n",
       "Soubor neobsahuje žádné měření, tabulka zůstala beze změny. Vynechány 3 řádky; první z nich je řádek "
       "1: "
       "čas „0“ není juliánské datum mezi 2 000 000 a 2 600 000 ani jeho zkrácený tvar."},
      {"2453444.41234,12,512\n",
       "Soubor neobsahuje žádné měření, tabulka zůstala beze změny. Vynechán 1 řádek; řádek 1: nelze poznat, "
       "které čárky oddělují údaje a které jsou desetinné."},
      {"2453444.5 nan\ninf 1\n", "Soubor neobsahuje žádné měření, tabulka zůstala beze změny. Vynechány 2 "
                                 "řádky; první z nich je řádek 1: "
                                 "jasnost „nan“ není číslo."},
      // The aligned table of a program that pads with blanks used to read as
      // magnitudes of -1; its values are text here.
      {"2453444.41234  n/a\n",
       "Soubor neobsahuje žádné měření, tabulka zůstala beze změny. Vynechán 1 řádek; "
       "řádek 1: jasnost „n/a“ není číslo."},
  };
  for (const auto &c : cases) {
    TImportFixture f;
    f.SetColumn(1, {"53444,1"});
    f.SetColumn(2, {"0,5"});
    try {
      f.Import(c.File);
      // Reaching this line means nothing was thrown; the case fails with its file shown.
      ADD_FAILURE() << c.File;
    } catch (const EKalvornaError &error) {
      EXPECT_EQ(std::string(error.what()), c.Message) << c.File;
    }
    EXPECT_EQ(f.Column(1), TTexts{"53444,1"}) << c.File;
    EXPECT_EQ(f.Column(2), TTexts{"0,5"}) << c.File;
    EXPECT_EQ(f.Form.Datum.Date(), EncodeDate(2010, 6, 1));
    EXPECT_FALSE(f.Form.Modified()) << c.File;
    EXPECT_EQ(f.Ui.BusyDepth, 0);
  }
}

// The night of JD 2550000.3 lies beyond the dates the form's date field allows. The expected text
// builds that range from MinDate and MaxDate, so the test does not depend on those limits. Table,
// date and flag must stay as they were.
TEST(ImportExport, ANightTheEveningDateCannotHoldIsRefused) {
  // JD 2 550 000 is in the summer of 2269.
  TImportFixture f;
  f.SetColumn(1, {"53444,1"});
  try {
    f.Import("2550000.3 0.5\n");
    ADD_FAILURE();
  } catch (const EKalvornaError &error) {
    EXPECT_EQ(std::string(error.what()),
              "Měření jsou z noci 24./25. 07. 2269, datum protokolu může ležet jen mezi " +
                  FormatDateTime("d. m. yyyy", f.Form.Datum.MinDate) + " a " +
                  FormatDateTime("d. m. yyyy", f.Form.Datum.MaxDate) + ". Tabulka zůstala beze změny.");
  }
  EXPECT_EQ(f.Column(1), TTexts{"53444,1"});
  EXPECT_EQ(f.Form.Datum.Date(), EncodeDate(2010, 6, 1));
  EXPECT_FALSE(f.Form.Modified());
}

// The form's date becomes the evening of the night holding the first accepted line. MinimumJD
// becomes that line's full JD even when the line was reduced, as 53444.40 gives 2453444.4. Nights
// run from noon UT: 2453444.60 is 0.6 day after noon of 14 March, 14.4 hours later, so its evening
// is 14 March.
TEST(ImportExport, TheFirstAcceptedLineSetsTheNightAndTheMinimum) {
  struct Case {
    const char *File;
    TDateTime Evening;
    double Minimum;
  } cases[] = {
      {"JD MAG\n2453444.41234 0.512\n2453444.6 0.1\n", EncodeDate(2005, 3, 14), 2453444.41234},
      // The first line of the file, not the earliest moment.
      {"2453444.6 0.1\n2453444.41234 0.512\n", EncodeDate(2005, 3, 14), 2453444.6},
      // 02:24 UT belongs to the evening before, 21:36 UT to its own day.
      {"2453444.60 0.5\n", EncodeDate(2005, 3, 14), 2453444.6},
      {"53444.40 0.5\n", EncodeDate(2005, 3, 14), 2453444.4},
      {"53444.5 0.5\n", EncodeDate(2005, 3, 14), 2453444.5},
  };
  for (const auto &c : cases) {
    TImportFixture f;
    f.Import(c.File);
    EXPECT_EQ(f.Form.Datum.Date(), c.Evening) << c.File;
    EXPECT_NEAR(f.Form.Doc.MinimumJD, c.Minimum, 1e-9) << c.File;
  }
}

namespace {

const std::string AavsoHeader = "#TYPE=Extended\r\n#OBSCODE=XYZ\r\n#SOFTWARE=test\r\n#DELIM=,\r\n#DATE=JD\r\n"
                                "#OBSTYPE=CCD\r\n#NAME,DATE,MAG,MERR,FILT,TRANS,MTYPE,CNAME,CMAG,KNAME,KMAG,"
                                "AIRMASS,GROUP,CHART,NOTES\r\n";

} // namespace

TEST(ImportExport, AnAavsoReportGivesTheRowsOfTheChosenStarAndFilter) {
  const std::string file = AavsoHeader +
                           "RZ CAS,2453444.41456,6.498,0.005,V,NO,STD,ENSEMBLE,na,na,na,1.2,na,X1,na\r\n"
                           "RZ CAS,2453444.41300,7.100,0.005,B,NO,STD,na,na,na,na,na,na,X1,na\r\n"
                           "TV CAS,2453444.42000,7.2,0.01,V,NO,STD,na,na,na,na,na,na,X2,na\r\n"
                           "rz cas,2453444.41234,6.512,0.005,v,NO,STD,na,na,na,na,na,na,X1,na\r\n"
                           "RZ CAS,2453444.41500,<6.9,na,V,NO,STD,na,na,na,na,na,na,X1,na\r\n"
                           "RZ CAS,abc,6.5,na,V,NO,STD,na,na,na,na,na,na,X1,na\r\n";
  TImportFixture f;
  f.SetColumn(1, {"53444,1"});
  // A nullopt choice answer acts as cancelling the question.
  f.Ui.ChoiceAnswers.push_back(std::nullopt);
  f.Import(file);
  ASSERT_EQ(f.Ui.Choices.size(), 1u);
  EXPECT_EQ(f.Ui.Choices[0].Items, (TTexts{"RZ CAS, filtr V (3 měření)", "RZ CAS, filtr B (1 měření)",
                                           "TV CAS, filtr V (1 měření)"}));
  // Cancelled: nothing changes and nothing is said.
  EXPECT_EQ(f.Column(1), TTexts{"53444,1"});
  EXPECT_FALSE(f.Form.Modified());
  EXPECT_TRUE(f.Ui.Messages.empty());

  // Item 0 is RZ CAS in filter V, the three-row series.
  f.Ui.ChoiceAnswers.push_back(0);
  f.Import(file);
  // The fainter-than value stays a limit; the star and filter of the
  // report fill the empty header.
  EXPECT_EQ(f.Column(1), (TTexts{"53444,41234", "53444,41456", "53444,41500", ""}));
  EXPECT_EQ(f.Column(2), (TTexts{"6,512", "6,498", "<6,9", ""}));
  EXPECT_EQ(f.Form.Hvezda.Text(), "RZ CAS");
  EXPECT_EQ(f.Form.Filtr.Text(), "V");
  ASSERT_EQ(f.Ui.Messages.size(), 1u);
  EXPECT_EQ(
      f.Ui.Messages[0].Text,
      "Načteno 3 měření. Meze „slabší než“ (1) zůstávají v tabulce; graf a asistent je nepoužijí. Vynechán "
      "1 řádek; řádek 13: datum „abc“ není juliánské datum mezi 2 000 000 a 2 600 000 ani jeho zkrácený "
      "tvar.");
  // Undone as one step with the table.
  f.Form.Undo();
  // After Undo the header fields are empty again, as they were before the import.
  EXPECT_EQ(f.Form.Hvezda.Text(), "");
  EXPECT_EQ(f.Form.Filtr.Text(), "");

  // One star in one filter: no question.
  TImportFixture single;
  // A single series of one star in one filter is imported without asking, and the header still
  // fills from it.
  single.Import(AavsoHeader + "RZ CAS,2453444.41234,6.512,0.005,V,NO,STD,na,na,na,na,na,na,X1,na\r\n");
  EXPECT_TRUE(single.Ui.Choices.empty());
  EXPECT_EQ(single.Column(2), (TTexts{"6,512", ""}));
}

// Checks how the report's star and filter meet what the header already holds. Matching ignores
// letter case and repeated blanks, so RZ  CAS with two spaces fits rz cas, and the header keeps
// its own spelling. Names that differ are kept and the message says so. A blank name fills nothing
// and adds a note. The line constant starts with a comma, so whatever is put before it becomes the
// star name.
TEST(ImportExport, AnAavsoReportNamesItsStarAndFilterOrSaysWhyNot) {
  const std::string line = ",2453444.41234,6.512,0.005,V,NO,STD,na,na,na,na,na,na,X1,na\r\n";
  struct Case {
    const char *Name;
    std::string Star, Filter; // in the header before the import
    std::string File;
    std::string HeaderStar, HeaderFilter, Message;
  } cases[] = {
      {"an empty header takes them", "", "", AavsoHeader + "RZ Cas" + line, "RZ Cas", "V",
       "Načteno 1 měření."},
      {"the same names in other letters", "rz cas", "v", AavsoHeader + "RZ  CAS" + line, "rz cas", "v",
       "Načteno 1 měření."},
      {"other names are kept and told", "TV Cas", "R", AavsoHeader + "RZ Cas" + line, "TV Cas", "R",
       "Načteno 1 měření. Soubor je o hvězdě RZ Cas, protokol zůstává o hvězdě TV Cas. Soubor uvádí filtr V, "
       "v "
       "protokolu zůstává R."},
      {"a blank name", "", "", AavsoHeader + " " + line, "", "V",
       "Načteno 1 měření. Soubor neuvádí jméno hvězdy."},
      {"a byte-order mark before the type", "", "", "\xEF\xBB\xBF" + AavsoHeader + "RZ Cas" + line, "RZ Cas",
       "V", "Načteno 1 měření."},
  };
  for (const auto &c : cases) {
    TImportFixture f;
    f.Form.Hvezda.SetText(c.Star);
    f.Form.Filtr.SetText(c.Filter);
    f.Import(c.File);
    EXPECT_EQ(f.Column(1), (TTexts{"53444,41234", ""})) << c.Name;
    EXPECT_EQ(f.Form.Hvezda.Text(), c.HeaderStar) << c.Name;
    EXPECT_EQ(f.Form.Filtr.Text(), c.HeaderFilter) << c.Name;
    ASSERT_EQ(f.Ui.Messages.size(), 1u) << c.Name;
    EXPECT_EQ(f.Ui.Messages[0].Text, c.Message) << c.Name;
  }

  // A blank name beside a named star is a series of its own.
  TImportFixture both;
  both.Ui.ChoiceAnswers.push_back(std::nullopt);
  both.Import(AavsoHeader + "RZ Cas" + line + line + line);
  ASSERT_EQ(both.Ui.Choices.size(), 1u);
  EXPECT_EQ(both.Ui.Choices[0].Items,
            (TTexts{"RZ Cas, filtr V (1 měření)", "hvězda bez jména, filtr V (2 měření)"}));
}

// 2453445.40 is 21:36 UT on 15 March. 2453444.60 is 02:24 on the 15th, but it belongs to the night
// of 14 March. The question lists the nights in date order, not file order, with their earliest
// and latest UT clock times: the night of 15 March runs from 19:12 (.30) to 01:12 (.55) over three
// rows.
TEST(ImportExport, AnImportOfSeveralNightsAsksWhichOne) {
  // Three nights (of 14, 15 and 19 March 2005), out of order in the file.
  const std::string file = "2453445.40 0.7\n2453444.40 0.5\n2453444.60 0.6\n2453449.35 0.8\n2453445.30 0.9\n"
                           "2453445.55 1.0\n";
  TImportFixture f;
  f.SetColumn(1, {"53444,1"});
  f.Ui.NightAnswers.push_back(std::nullopt);
  f.Import(file);
  ASSERT_EQ(f.Ui.NightQuestions.size(), 1u);
  const std::vector<TNightChoice> &nights = f.Ui.NightQuestions[0];
  ASSERT_EQ(nights.size(), 3u);
  const struct {
    const char *Night, *First, *Last;
    int Count;
  } expected[] = {{"14./15. 03. 2005", "21:36", "02:24", 2},
                  {"15./16. 03. 2005", "19:12", "01:12", 3},
                  {"19./20. 03. 2005", "20:24", "20:24", 1}};
  for (size_t i = 0; i < nights.size(); ++i) {
    EXPECT_EQ(nights[i].Night, expected[i].Night) << i;
    EXPECT_EQ(nights[i].First, expected[i].First) << i;
    EXPECT_EQ(nights[i].Last, expected[i].Last) << i;
    EXPECT_EQ(nights[i].Count, expected[i].Count) << i;
  }
  // Cancelled: nothing changes and nothing is said.
  EXPECT_EQ(f.Column(1), TTexts{"53444,1"});
  EXPECT_FALSE(f.Form.Modified());
  EXPECT_TRUE(f.Ui.Messages.empty());

  // Answer 1 picks the second listed night, 15 March. Its rows are sorted by time, and the three
  // rows of the other nights are left out and counted in the message.
  f.Ui.NightAnswers.push_back(1);
  f.Import(file);
  EXPECT_EQ(f.Column(1), (TTexts{"53445,30", "53445,40", "53445,55", ""}));
  EXPECT_EQ(f.Column(2), (TTexts{"0,9", "0,7", "1,0", ""}));
  EXPECT_EQ(f.Form.Datum.Date(), EncodeDate(2005, 3, 15));
  // The night's first line in the file.
  EXPECT_NEAR(f.Form.Doc.MinimumJD, 2453445.40, 1e-9);
  EXPECT_EQ(f.Form.Pocet.Text(), "3");
  ASSERT_EQ(f.Ui.Messages.size(), 1u);
  EXPECT_EQ(f.Ui.Messages[0].Text,
            "Načteno 3 měření z noci 15./16. 03. 2005. Soubor obsahuje 3 noci; 3 měření "
            "ostatních nocí nebyla načtena.");
}

// With #DATE=HJD the import converts heliocentric times to geocentric ones using the form's RA and
// DEC. While those are empty it throws and the table stays. The data line uses semicolons, so the
// header's delimiter is changed to match before import.
TEST(ImportExport, HeliocentricAavsoDatesNeedTheCoordinates) {
  std::string header = AavsoHeader;
  header.replace(header.find("#DATE=JD"), 8, "#DATE=HJD");
  const std::string file = header + "RZ Cas;2453444.41234;6.512;na;V\r\n";
  TImportFixture f;
  f.SetColumn(1, {"53444,1"});
  std::string semicolons = file;
  semicolons.replace(semicolons.find("#DELIM=,"), 8, "#DELIM=;");
  EXPECT_THROW(f.Import(semicolons), EKalvornaError);
  EXPECT_EQ(f.Column(1), TTexts{"53444,1"});
  f.Form.RA.SetText("02:48:55.5");
  f.Form.DEC.SetText("+69:38:03");
  f.Import(semicolons);
  // astropy: the geocentric moment of HJD 2453444.41234 for RZ Cas is
  // JD 2453444.413481; the cell keeps the five decimals of the report.
  ASSERT_EQ(f.Column(1).size(), 2u);
  // Comparing only the length fixes five decimals in the cell without depending on the last digit
  // of the conversion.
  EXPECT_EQ(f.Column(1)[0].size(), std::string("53444,41348").size());
  double jd = 0;
  ASSERT_TRUE(f.Formular().GetTime(1, jd));
  EXPECT_NEAR(jd, 2453444.413481, 2e-5);
  // The same conversion called directly with the document's coordinates must agree within the same
  // tolerance.
  EXPECT_NEAR(GeocentricFromHeliocentric(2453444.41234, f.Form.Doc.GetRA(), f.Form.Doc.GetDEC()),
              2453444.413481, 2e-5);

  // Any #DATE other than JD or HJD is refused before any row is read, with a message that quotes
  // the value.
  std::string excel = AavsoHeader;
  excel.replace(excel.find("#DATE=JD"), 8, "#DATE=EXCEL");
  try {
    f.Import(excel + "RZ Cas,38426.9,6.5,na,V\r\n");
    ADD_FAILURE();
  } catch (const EKalvornaError &error) {
    EXPECT_EQ(std::string(error.what()),
              "Soubor uvádí časy jako „EXCEL“; načíst lze jen juliánské datum (#DATE=JD nebo #DATE=HJD).");
  }
}

// Imported texts must survive a project save and reload. The XML stores the full JD with the
// file's own decimals and the magnitude as given, and even a form of another protocol kind shows
// the same texts after loading.
TEST(ImportExport, AnImportedTableReopensWithTheSameTexts) {
  TImportFixture f;
  f.Import("2458403.541276 12.3456\n2458403.5412 -0.5\n2458403.54127649 0.1\n");
  const TTexts times = f.Column(1);
  const TTexts values = f.Column(2);
  // Rows are sorted by time: 58403,5412 < 58403,541276 < 58403,5412765, and each magnitude moves
  // with its time.
  EXPECT_EQ(times, (TTexts{"58403,5412", "58403,541276", "58403,5412765", ""}));
  EXPECT_EQ(values, (TTexts{"-0,5", "12,3456", "0,1", ""}));
  const std::string path = f.Dir.PathOf("night.xml");
  f.Form.Files.SaveProject(path);
  EXPECT_NE(ReadBytes(path).find("<data JD=\"58403.541276\" DMAG=\"12.3456\""), std::string::npos);
  TFormFixture again(TProtocolKind::Visual);
  again.Form.Files.LoadProject(path);
  EXPECT_EQ(again.Column(1), times);
  EXPECT_EQ(again.Column(2), values);
}

// Importing the report and exporting it in layout 4 with the same observer code must reproduce it
// byte for byte, less the byte-order mark. The SOFTWARE line is built from KALVORNA_VERSION, so it
// matches whatever the build defines.
TEST(ImportExport, AnAavsoReportComesBackFromItsExport) {
  // A report as the export writes it (a byte-order mark added by an editor
  // on the way): star, filter and limit come back, and so does every byte.
  const std::string report = "#TYPE=EXTENDED\r\n#OBSCODE=XYZ\r\n#SOFTWARE=Kalvorna " KALVORNA_VERSION
                             "\r\n#DELIM=,\r\n#DATE=JD\r\n#OBSTYPE=CCD\r\n"
                             "V1234 Cyg,2453444.41234,12.512,na,V,NO,DIF,na,na,na,na,na,na,na,na\r\n"
                             "V1234 Cyg,2453444.41500,<13.500,na,V,NO,DIF,na,na,na,na,na,na,na,na\r\n"
                             "V1234 Cyg,2453444.42000,12.498,na,V,NO,DIF,na,na,na,na,na,na,na,na\r\n";
  TImportFixture f;
  f.Import("\xEF\xBB\xBF" + report);
  EXPECT_EQ(f.Column(2), (TTexts{"12,512", "<13,500", "12,498", ""}));
  f.Config.AavsoCode = "XYZ";
  const std::string path = f.Dir.PathOf("1234cyg.txt");
  // Filter 4 of the save dialog is AAVSO Extended Format, as the filter list in the export command
  // test shows.
  f.Ui.SaveAnswers.push_back(TFakeUi::TFileAnswer{path, 4});
  f.Form.Table.Export();
  EXPECT_EQ(ReadBytes(path), report);
}

// Checks the fixed fields of the open dialog, and that ImportDir becomes the chosen file's
// directory. With RA, DEC, PER and Min set beforehand, column 3 is filled right after the import,
// and focus moves to the grid.
TEST(ImportExport, TheImportCommandRemembersTheDirectoryAndRecalculates) {
  TImportFixture f;
  f.Form.RA.SetText("012345.6");
  f.Form.DEC.SetText("+654321");
  f.Form.PER.SetText("1,5");
  f.Form.Min.SetText("52000");
  f.Import("2453444.4512 0.512\n");
  ASSERT_EQ(f.Ui.OpenRequests.size(), 1u);
  const TFileDialogRequest &request = f.Ui.OpenRequests[0];
  EXPECT_EQ(request.Title, "Načíst pozorování ze souboru...");
  EXPECT_EQ(request.Filter, "Textové soubory|*.txt;*.dat|Všechny soubory|*.*");
  EXPECT_EQ(request.DefaultExt, "txt");
  EXPECT_EQ(request.InitialDir, "/imports");
  EXPECT_EQ(request.FileName, "");
  EXPECT_EQ(f.Config.ImportDir, f.Dir.Path());
  // The configuration is written at once.
  EXPECT_NE(ReadBytes(f.Config.FilePath).find("<i_cesta>" + f.Dir.Path() + "</i_cesta>"), std::string::npos);
  EXPECT_EQ(f.Column(3), (TTexts{"0,966", ""}));
  EXPECT_EQ(f.Form.Pocet.Text(), "1");
  EXPECT_EQ(f.Ui.Focus, std::vector<TFocusTarget>{TFocusTarget::Grid});
  EXPECT_EQ(f.Ui.BusyDepth, 0);
}

// With no open answer queued, the dialog counts as cancelled: nothing changes and ImportDir stays.
// A missing file then throws EInOutError, and the table, the flag and the busy depth are left as
// before.
TEST(ImportExport, ACancelledOrFailedImportKeepsTheTable) {
  TImportFixture f;
  f.SetColumn(1, {"53444,1"});
  f.SetColumn(2, {"0,5"});
  f.Form.Table.Import(); // cancelled
  EXPECT_EQ(f.Column(1), TTexts{"53444,1"});
  EXPECT_FALSE(f.Form.Modified());
  EXPECT_EQ(f.Config.ImportDir, "/imports");

  f.Ui.OpenAnswers.push_back(TFakeUi::TFileAnswer{f.Dir.PathOf("missing.txt"), 1});
  EXPECT_THROW(f.Form.Table.Import(), EInOutError);
  EXPECT_EQ(f.Column(1), TTexts{"53444,1"});
  EXPECT_EQ(f.Column(2), TTexts{"0,5"});
  EXPECT_FALSE(f.Form.Modified());
  EXPECT_EQ(f.Ui.BusyDepth, 0);
}

// The index passed to ExportFile picks the number format. In these rows layout 2 uses decimal
// commas, 3 uses points, and 1 writes only the fraction of the day. Times get five decimals and
// magnitudes three, and the reduced 53444,46 goes out in full as 2453444.46000. Rows with an empty
// time, time x or magnitude abc are dropped, the marks on <0,512 and -1,25: are stripped, and
// every line ends in CRLF.
TEST(ImportExport, ExportWritesThreeLayouts) {
  struct Case {
    int Index;
    const char *Expected;
  } cases[] = {
      {1, "0.41234 0.512\r\n0.99999 0.512\r\n0.46000 -1.250\r\n"},
      {2, "2453444,41234 0,512\r\n2453444,99999 0,512\r\n2453444,46000 -1,250\r\n"},
      {3, "2453444.41234 0.512\r\n2453444.99999 0.512\r\n2453444.46000 -1.250\r\n"},
  };
  for (const auto &c : cases) {
    TImportFixture f;
    // A marked value goes out without its mark; rows that cannot be read
    // are left out.
    f.SetColumn(1, {"2453444,41234", "2453444.99999", "", "53444,46", "x", "53444,47"});
    f.SetColumn(2, {"0,512", "<0,512", "1", "-1,25:", "1", "abc"});
    const std::string path = f.Dir.PathOf("out.txt");
    f.Formular().ExportFile(c.Index, path);
    EXPECT_EQ(ReadBytes(path), c.Expected) << c.Index;
  }
}

// The save dialog proposes a lowercase name without blanks, derived from the star; the cases show
// letters can vanish and the name can be empty. Answer 3 picks the decimal-point table, and Yes to
// the overwrite question replaces the old file. MarkSaved beforehand shows that exporting leaves
// the document unmodified.
TEST(ImportExport, TheExportCommandProposesTheStarsNameAndAsksBeforeOverwriting) {
  struct Case {
    const char *Star;
    const char *Proposed;
  } cases[] = {{"V1234 Cyg", "1234cyg"}, {"RZ Cas", "rzcas"}, {"TV Cas", "tvcas"},
               {"VV Cep", "cep"},        {"V", ""},           {"Ž Ňeco 1", "eco1"}};
  for (const auto &c : cases) {
    TImportFixture f;
    f.Form.Hvezda.SetText(c.Star);
    f.Form.MarkSaved();
    f.SetColumn(1, {"2453444,41234"});
    f.SetColumn(2, {"0,512"});
    // The old content is longer than the new output, so the exact comparison also shows the file
    // is cut to the new length, not overwritten in place.
    const std::string path = f.Dir.Put("out.txt", "old content that is longer");
    f.Ui.SaveAnswers.push_back(TFakeUi::TFileAnswer{path, 3});
    f.Ui.MessageAnswers.push_back(TModalResult::Yes);
    f.Form.Table.Export();
    ASSERT_EQ(f.Ui.SaveRequests.size(), 1u);
    const TFileDialogRequest &request = f.Ui.SaveRequests[0];
    EXPECT_EQ(request.FileName, c.Proposed) << c.Star;
    EXPECT_EQ(request.Title, "Exportovat data...");
    EXPECT_EQ(request.Filter, "Vstupní soubor pro Dravenna|*.txt|Tabulka s desetinnou čárkou|*.txt|"
                              "Tabulka s desetinnou tečkou|*.txt|AAVSO Extended Format|*.txt");
    EXPECT_EQ(request.DefaultExt, "txt");
    EXPECT_EQ(request.FilterIndex, 1);
    EXPECT_EQ(request.InitialDir, "/exports");
    EXPECT_EQ(ReadBytes(path), "2453444.41234 0.512\r\n");
    ASSERT_EQ(f.Ui.Messages.size(), 1u);
    EXPECT_EQ(f.Ui.Messages[0].Text, "Soubor " + path + " již existuje. Chcete je přepsat ?");
    EXPECT_EQ(f.Ui.Messages[0].Buttons, TMsgDlgButtons::YesNo);
    // Remembered for the next save of the configuration, not written now.
    EXPECT_EQ(f.Config.ExportDir, f.Dir.Path());
    EXPECT_EQ(f.Config.ExportLayout, 3);
    EXPECT_FALSE(FileExists(f.Config.FilePath));
    EXPECT_FALSE(f.Form.Modified());

    // The next export offers the layout chosen last; No keeps the file.
    f.Dir.Put("out.txt", "keep");
    f.Ui.SaveAnswers.push_back(TFakeUi::TFileAnswer{path, 2});
    f.Ui.MessageAnswers.push_back(TModalResult::No);
    f.Form.Table.Export();
    EXPECT_EQ(f.Ui.SaveRequests.back().FilterIndex, 3);
    EXPECT_EQ(ReadBytes(path), "keep");
    // Declining the overwrite does not record layout 2; the remembered layout stays 3.
    EXPECT_EQ(f.Config.ExportLayout, 3);
  }
}

// The fault scope makes file writing fail, so ExportFile throws EInOutError, and the existing file
// must still hold its old bytes afterwards.
TEST(ImportExport, AnExportThatFailsLeavesTheOldFile) {
  TImportFixture f;
  f.SetColumn(1, {"2453444,41234"});
  f.SetColumn(2, {"0,512"});
  const std::string path = f.Dir.Put("out.txt", "old");
  TFileFaultScope fault(5);
  EXPECT_THROW(f.Formular().ExportFile(3, path), EInOutError);
  EXPECT_EQ(ReadBytes(path), "old");
}
