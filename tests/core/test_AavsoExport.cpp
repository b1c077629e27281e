#include "FakeUi.h"
#include "TestFiles.h"

#include "io/AavsoExport.h"
#include "util/Error.h"
#include "util/FileIO.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string Headers = "#TYPE=EXTENDED\r\n"
                            "#OBSCODE=XYZ\r\n"
                            "#SOFTWARE=Kalvorna " KALVORNA_VERSION "\r\n"
                            "#DELIM=,\r\n"
                            "#DATE=JD\r\n"
                            "#OBSTYPE=CCD\r\n";

// The export command with the fourth layout chosen in its dialog, by an
// observer whose code is known.
std::string ExportThroughTheDialog(TFormFixture &f, const TTempDir &dir) {
  const std::string path = dir.PathOf("rzcas.txt");
  if (f.Config.AavsoCode.empty())
    f.Config.AavsoCode = "XYZ";
  f.Ui.SaveAnswers.push_back(TFakeUi::TFileAnswer{path, 4});
  f.Form.ToolButton12Click();
  return ReadBytes(path);
}

} // namespace

TEST(AavsoExport, OneLinePerReadableRowAfterTheSixHeaders) {
  TFormFixture f(TProtocolKind::CCD);
  f.Form.Hvezda.SetText("RZ Cas");
  f.Form.Filtr.SetText("V");
  f.SetColumn(1, {"2453444,41234", "53444.42", "", "2453444,43", "abc", "53444,45", "53444,46", "53444,47"});
  f.SetColumn(2, {"0,512", "<0,6", "0,7", "0,8:", "0,9", "", "-0,0004", ">0,7"});
  f.SetColumn(4, {"mraky, pak vítr", "", "bez času", "  ", "", "", "Ø", ""});
  f.Form.MarkSaved();
  TTempDir dir;
  const std::string file = ExportThroughTheDialog(f, dir);
  // Full JDs, a point for the decimals; a fainter-than limit keeps its "<",
  // an uncertain value loses its ":", and a brighter-than limit, which the
  // format cannot state, is left out. Commas of a note would split it into
  // fields.
  EXPECT_EQ(file, Headers + "RZ Cas,2453444.41234,0.512,na,V,NO,DIF,na,na,na,na,na,na,na,mraky; pak vitr\r\n"
                            "RZ Cas,2453444.42000,<0.600,na,V,NO,DIF,na,na,na,na,na,na,na,na\r\n"
                            "RZ Cas,2453444.43000,0.800,na,V,NO,DIF,na,na,na,na,na,na,na,na\r\n"
                            "RZ Cas,2453444.46000,0.000,na,V,NO,DIF,na,na,na,na,na,na,na,?\r\n");
  EXPECT_FALSE(f.Form.Modified());
}

TEST(AavsoExport, AnEmptyTableGivesTheHeadersAlone) {
  TFormFixture f(TProtocolKind::CCD);
  TTempDir dir;
  EXPECT_EQ(ExportThroughTheDialog(f, dir), Headers);
}

TEST(AavsoExport, FilterCodeAndNameAsTheFormatWantsThem) {
  struct Case {
    const char *Star;
    const char *Filter;
    const char *Line;
  } cases[] = {
      {"RZ Cas", "bez filtru", "RZ Cas,2453444.41234,0.512,na,CV,"},
      {"RZ Cas", "Bez filtru", "RZ Cas,2453444.41234,0.512,na,CV,"},
      {"RZ Cas", "", "RZ Cas,2453444.41234,0.512,na,CV,"},
      {"RZ Cas", "  ", "RZ Cas,2453444.41234,0.512,na,CV,"},
      {"RZ Cas", " R ", "RZ Cas,2453444.41234,0.512,na,R,"},
      {"RZ Cas", "TG", "RZ Cas,2453444.41234,0.512,na,TG,"},
      {"V1234 Cyg", "I", "V1234 Cyg,2453444.41234,0.512,na,I,"},
      // Letters lose their accents; a comma would end the field.
      {"Ř,Ž Čas", "V", "R;Z Cas,2453444.41234,0.512,na,V,"},
  };
  for (const auto &c : cases) {
    TFormFixture f(TProtocolKind::CCD);
    f.Form.Hvezda.SetText(c.Star);
    f.Form.Filtr.SetText(c.Filter);
    f.SetColumn(1, {"2453444,41234"});
    f.SetColumn(2, {"0,512"});
    TTempDir dir;
    const std::string file = ExportThroughTheDialog(f, dir);
    EXPECT_EQ(file.substr(0, Headers.size()), Headers);
    EXPECT_EQ(file.substr(Headers.size(), std::string(c.Line).size()), c.Line) << c.Filter;
  }
}

TEST(AavsoExport, TheObserverCodeIsAskedOnceAndKept) {
  TFormFixture f(TProtocolKind::CCD);
  TTempDir dir;
  f.Config.FilePath = dir.PathOf("kalvorna.cfg");
  const std::string path = dir.PathOf("rzcas.txt");
  // Cancelled: nothing is written.
  f.Ui.SaveAnswers.push_back(TFakeUi::TFileAnswer{path, 4});
  f.Form.ToolButton12Click();
  ASSERT_EQ(f.Ui.Queries.size(), 1u);
  EXPECT_EQ(f.Ui.Queries[0].first, "Kód pozorovatele AAVSO");
  EXPECT_FALSE(FileExists(path));
  // Not a code: an error, nothing written, nothing kept.
  f.Ui.SaveAnswers.push_back(TFakeUi::TFileAnswer{path, 4});
  f.Ui.QueryAnswers.push_back({true, "A B"});
  EXPECT_THROW(f.Form.ToolButton12Click(), EKalvornaError);
  EXPECT_FALSE(FileExists(path));
  EXPECT_EQ(f.Config.AavsoCode, "");

  f.Ui.SaveAnswers.push_back(TFakeUi::TFileAnswer{path, 4});
  f.Ui.QueryAnswers.push_back({true, " xyz1 "});
  f.Form.ToolButton12Click();
  EXPECT_EQ(f.Config.AavsoCode, "XYZ1");
  EXPECT_NE(ReadBytes(path).find("#OBSCODE=XYZ1\r\n"), std::string::npos);
  // The next report does not ask, and the configuration keeps the code.
  f.Ui.SaveAnswers.push_back(TFakeUi::TFileAnswer{path, 4});
  f.Form.ToolButton12Click();
  EXPECT_EQ(f.Ui.Queries.size(), 3u);
  f.Config.Save();
  EXPECT_NE(ReadBytes(f.Config.FilePath).find("<aavso_kod>XYZ1</aavso_kod>"), std::string::npos);
  f.Config.AavsoCode.clear();
  f.Config.Load();
  EXPECT_EQ(f.Config.AavsoCode, "XYZ1");
  // The other layouts never ask.
  f.Ui.SaveAnswers.push_back(TFakeUi::TFileAnswer{path, 2});
  f.Config.AavsoCode.clear();
  f.Form.ToolButton12Click();
  EXPECT_EQ(f.Ui.Queries.size(), 3u);
}

TEST(AavsoExport, FieldsArePlainAscii) {
  struct Case {
    const char *Text;
    const char *Field;
  } cases[] = {
      {"Příliš žluťoučký kůň úpěl ďábelské ódy", "Prilis zlutoucky kun upel dabelske ody"},
      {"ŠŤÁVA, ŁÓDŹ", "STAVA; LODZ"},
      {"„uvozovky“ – pomlčka", "\"uvozovky\" - pomlcka"},
      {"tab\there", "tab here"},
      {"α Lyr", "? Lyr"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(AavsoField(c.Text), c.Field) << c.Text;
}

TEST(AavsoExport, AFailedWriteLeavesTheOldFile) {
  TFormFixture f(TProtocolKind::CCD);
  f.SetColumn(1, {"2453444,41234"});
  f.SetColumn(2, {"0,512"});
  TTempDir dir;
  const std::string path = dir.Put("out.txt", "old");
  TFileFaultScope fault(5);
  EXPECT_THROW(f.Formular().ExportFile(4, path), EInOutError);
  EXPECT_EQ(ReadBytes(path), "old");
}
