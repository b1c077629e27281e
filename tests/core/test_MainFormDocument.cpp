/*
 * Drives the main window as a whole document: start-up from a configuration and command-line
 * arguments, New, Open, recent projects, dropped files, Save and Save As, the save question,
 * read-only and failing saves, closing, change tracking, page focus, help and the default file
 * name. TDocFixture builds a TMainForm over a temporary program directory with its own
 * configuration file, home, catalogue and user catalogue paths, and Start runs FormCreate so that
 * a test sees what a real start does. Files a test wants before the start are placed with Put. The
 * scripted UI takes answers to questions, file dialogs and type dialogs from queues in order, and
 * records messages, focus, help contexts and dialog requests for checking. Several tests end by
 * checking that Updating is false and BusyDepth is zero after an error.
 */
#include "FakeUi.h"
#include "TestFiles.h"

#include "catalog/Katalog.h"
#include "io/Konfig.h"
#include "io/ProtocolFile.h"
#include "util/Error.h"
#include "util/FileIO.h"
#include "util/Numbers.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

namespace {

using TTexts = std::vector<std::string>;

// Asked before a command would drop unsaved edits; it is shown as a warning with Yes, No and
// Cancel.
const std::string SaveQuestion = "Pozor! Provedené změny nebyly uloženy. Chcete protokol uložit do souboru?";

// A main window started the way the program starts it, over a program
// directory of its own. Files the test wants before the start go into Dir.
struct TDocFixture {
  // Members are built in declaration order, so the separator scope exists before anything else;
  // the first test checks that the start leaves the separator at ','.
  TDocFixture() : Separator('.') {}

  // Creating the form here rather than in the constructor lets a test Put a configuration or
  // project first. ProgramDir and the only catalogue directory are both the temporary directory.
  void Start(const std::vector<std::string> &arguments = {}) {
    TAppPaths paths;
    paths.ProgramDir = Dir.Path();
    paths.ConfigFile = Dir.PathOf("kalvorna.cfg");
    paths.HomeDir = Dir.PathOf("home");
    paths.CatalogDirs = {Dir.Path()};
    paths.UserCatalogDir = Dir.PathOf("user");
    Form = std::make_unique<TMainForm>(Ui, Config, paths);
    Form->FormCreate(arguments);
  }

  // Returns the full path of the written file, ready to pass as an argument or a dialog answer.
  std::string Put(const std::string &name, const std::string &bytes) { return Dir.Put(name, bytes); }
  TMainForm &F() { return *Form; }
  // Requires a current protocol; the start-up tests assert Formular before calling this.
  TProtocolKind Kind() { return Form->Formular->Kind(); }

  // An edit of the user: marks the protocol modified.
  void Edit(const std::string &star = "RZ Cas") {
    Form->Hvezda.SetText(star);
    ASSERT_TRUE(Form->Modified());
  }

  // Destroyed in reverse order: the form goes first, before the Config and Ui it was given, and
  // the directory goes last.
  TDecimalSeparatorScope Separator;
  TTempDir Dir;
  TFakeUi Ui;
  TKonfig Config;
  std::unique_ptr<TMainForm> Form;
};

// Puts the XML prolog with an ISO_8859-2 encoding and the konfig root around the given elements,
// with every line ending turned into CRLF.
std::string ConfigWith(const std::string &body) {
  return Crlf("<?xml version=\"1.0\" encoding=\"ISO_8859-2\" ?>\n<konfig>\n" + body + "</konfig>\n");
}

} // namespace

// With no configuration file the start gives a Visual protocol on the file page, dated the evening
// before today, and fills the configuration's paths with the defaults from TAppPaths.
TEST(MainFormDocument, AFirstStartGivesAnEmptyVisualProtocol) {
  TDocFixture f;
  f.Start();
  TMainForm &m = f.F();
  EXPECT_EQ(DecimalSeparator(), ',');
  EXPECT_EQ(f.Kind(), TProtocolKind::Visual);
  EXPECT_EQ(m.ActivePage, TPage::FileSheet);
  EXPECT_EQ(m.Datum.Date(), EncodeDate(2005, 3, 14)); // the fake's today is 15 March 2005
  EXPECT_EQ(m.FileName, "");
  EXPECT_FALSE(m.Modified());
  EXPECT_FALSE(m.Updating);
  EXPECT_EQ(m.Caption, "Kalvorna");
  EXPECT_EQ(m.Pocet.Text(), "0");
  // The minimum is shown at midnight ending the evening of 14 March, hence the 15 March date.
  EXPECT_EQ(m.MinDT.Text(), "15. 3. 2005 00:00 ");
  EXPECT_EQ(f.Config.ProtocolType, "VIZUALNI");
  EXPECT_EQ(f.Config.FilePath, f.Dir.PathOf("kalvorna.cfg"));
  EXPECT_EQ(f.Config.ProjectDir, f.Dir.PathOf("home"));
  EXPECT_EQ(f.Config.ImportDir, f.Dir.PathOf("home"));
  EXPECT_EQ(f.Config.ExportDir, f.Dir.PathOf("home"));
  EXPECT_TRUE(f.Ui.Messages.empty());
  EXPECT_EQ(f.Ui.BusyDepth, 0);
  EXPECT_FALSE(m.LabelKamera.Visible);
  EXPECT_TRUE(m.LabelZvetseni.Visible);
  ASSERT_TRUE(m.Catalog);
  EXPECT_EQ(m.Catalog->CatalogDirs(), TTexts{f.Dir.Path()});
}

// The stored type picks CCD, whose grid headers differ (column 1 reads "JDgeo"); the observer
// field takes the first history entry while MAPKA stays empty. Filling the fields at start leaves
// the protocol unmodified.
TEST(MainFormDocument, TheConfigurationChoosesTheFirstProtocolAndFillsTheHistories) {
  TDocFixture f;
  f.Put("kalvorna.cfg",
        ConfigWith("<pozorovatel>\nN. N.\n</pozorovatel>\n<mapka>\nm1\n</mapka>\n<typ>CCD</typ>\n"));
  f.Start();
  EXPECT_EQ(f.Kind(), TProtocolKind::CCD);
  EXPECT_EQ(f.F().Pozorovatel.Text(), "N. N.");
  EXPECT_EQ(f.F().MAPKA.Text(), "");
  EXPECT_FALSE(f.F().Modified());
  EXPECT_TRUE(f.F().LabelKamera.Visible);
  EXPECT_EQ(f.F().Grid.Cell(1, 0), "JDgeo");
}

// Config empty means no configuration file; Project empty means no argument; Message is only the
// start of the expected error text, empty for none.
TEST(MainFormDocument, StartUpReportsUnreadableFilesAndStillOpens) {
  struct Case {
    const char *Name;
    std::string Config;  // empty: none
    std::string Project; // empty: no argument
    TProtocolKind Kind;
    std::string Message; // the start of the error shown, empty: none
    std::string Hvezda;
  } cases[] = {
      {"configuration with a syntax error", ConfigWith("<typ>CCD</typ>\n<!x>\n"), "", TProtocolKind::CCD,
       "Soubor nastavení \"", ""},
      {"a project from the command line", "", "example_ccd.xml", TProtocolKind::CCD, "", "RZ Cas"},
      // A project that cannot be read leaves nothing of itself: the window
      // opens with a new protocol of the configured kind.
      {"a project with a syntax error", ConfigWith("<typ>CCD</typ>\n"),
       Crlf("<?xml version=\"1.0\" ?>\n<protokol>\n<hvezda>A</hvezda>\n<a b='c'>\n"), TProtocolKind::CCD,
       "Soubor \"", ""},
      {"a project without a protocol element", ConfigWith("<typ>CCD</typ>\n"),
       Crlf("<?xml version=\"1.0\" ?>\n<hvezda>A</hvezda>\n"), TProtocolKind::CCD, "Soubor \"", ""},
      {"a project with an impossible date", ConfigWith("<typ>CCD</typ>\n"),
       Crlf("<?xml version=\"1.0\" ?>\n<protokol>\n<datum DEN2=\"0\"/>\n</protokol>\n"), TProtocolKind::CCD,
       "Soubor \"", ""},
  };
  for (const auto &c : cases) {
    TDocFixture f;
    if (!c.Config.empty())
      f.Put("kalvorna.cfg", c.Config);
    std::vector<std::string> arguments;
    // The fixture project is passed by its own path; any other project text is written into the
    // directory as p.xml.
    if (c.Project == "example_ccd.xml")
      arguments.push_back(FixturePath("example_ccd.xml"));
    else if (!c.Project.empty())
      arguments.push_back(f.Put("p.xml", c.Project));
    f.Start(arguments);
    ASSERT_TRUE(f.F().Formular) << c.Name;
    EXPECT_EQ(f.Kind(), c.Kind) << c.Name;
    if (c.Message.empty()) {
      EXPECT_TRUE(f.Ui.Messages.empty()) << c.Name;
    } else {
      ASSERT_EQ(f.Ui.Messages.size(), 1u) << c.Name;
      // Only a prefix is compared, since the rest of the text holds the temporary path.
      EXPECT_EQ(f.Ui.Messages[0].Text.substr(0, c.Message.size()), c.Message) << c.Name;
      EXPECT_EQ(f.Ui.Messages[0].Type, TMsgDlgType::Error);
    }
    EXPECT_EQ(f.F().Hvezda.Text(), c.Hvezda) << c.Name;
    // The caption is the program title, followed by the star name in brackets when there is one.
    EXPECT_EQ(f.F().Caption, c.Hvezda.empty() ? "Kalvorna" : "Kalvorna [" + c.Hvezda + "]") << c.Name;
    // A project named on the command line has no file name of its own.
    EXPECT_EQ(f.F().FileName, "") << c.Name;
    EXPECT_FALSE(f.F().Modified()) << c.Name;
    EXPECT_FALSE(f.F().Updating) << c.Name;
    EXPECT_EQ(f.Ui.BusyDepth, 0) << c.Name;
  }
}

// A path that does not exist and an argument that is no path are both passed over without a
// message, leaving the default Visual protocol.
TEST(MainFormDocument, AnArgumentThatNamesNoFileIsIgnored) {
  TDocFixture f;
  f.Start({f.Dir.PathOf("none.xml"), "x"});
  EXPECT_EQ(f.Kind(), TProtocolKind::Visual);
  EXPECT_TRUE(f.Ui.Messages.empty());
}

// The configuration starts on CCD and the protocol is edited, so New must ask the save question
// before the kind dialog; Cancel ends it with nothing offered and the edit kept.
TEST(MainFormDocument, NewAsksTheSaveQuestionFirstAndOffersTheCurrentKind) {
  TDocFixture f;
  f.Put("kalvorna.cfg", ConfigWith("<typ>CCD</typ>\n"));
  f.Start();
  f.Edit();

  f.Ui.MessageAnswers.push_back(TModalResult::Cancel);
  f.F().NewBtnClick();
  ASSERT_EQ(f.Ui.Messages.size(), 1u);
  EXPECT_EQ(f.Ui.Messages[0].Text, SaveQuestion);
  EXPECT_EQ(f.Ui.Messages[0].Type, TMsgDlgType::Warning);
  EXPECT_EQ(f.Ui.Messages[0].Buttons, TMsgDlgButtons::YesNoCancel);
  EXPECT_TRUE(f.Ui.OfferedKinds.empty());
  EXPECT_EQ(f.F().Hvezda.Text(), "RZ Cas");
  EXPECT_TRUE(f.F().Modified());

  // No: the changes are dropped; the type dialog offers CCD.
  f.Ui.MessageAnswers.push_back(TModalResult::No);
  f.Ui.KindAnswers.push_back(0);
  f.F().NewBtnClick();
  // OfferedKinds records which kind the dialog preselects: 1 while the protocol is CCD. Answering
  // 0 gives a Visual protocol, and New also writes that kind into the configuration.
  EXPECT_EQ(f.Ui.OfferedKinds, std::vector<int>{1});
  EXPECT_EQ(f.Kind(), TProtocolKind::Visual);
  EXPECT_EQ(f.Config.ProtocolType, "VIZUALNI");
  EXPECT_EQ(f.F().Hvezda.Text(), "");
  EXPECT_EQ(f.F().Caption, "Kalvorna");
  EXPECT_EQ(f.F().ActivePage, TPage::HeadSheet);
  EXPECT_EQ(f.Ui.Focus, std::vector<TFocusTarget>{TFocusTarget::Hvezda});
  EXPECT_FALSE(f.F().Modified());
  EXPECT_FALSE(f.F().Updating);
  EXPECT_TRUE(f.F().LabelZvetseni.Visible);
  EXPECT_FALSE(f.F().LabelKamera.Visible);
  EXPECT_EQ(f.Ui.BusyDepth, 0);

  // Cancelling the type dialog leaves the protocol.
  f.F().NewBtnClick();
  EXPECT_EQ(f.Ui.OfferedKinds, (std::vector<int>{1, 0}));
  EXPECT_EQ(f.Kind(), TProtocolKind::Visual);
}

// With an empty OpenAnswers queue the dialog counts as cancelled: the request is recorded and no
// file is opened.
TEST(MainFormDocument, OpenLoadsTheChosenFileAndKeepsTheConfiguredKind) {
  TDocFixture f;
  f.Start();
  f.F().ActivePage = TPage::GridSheet;
  f.F().OpenBtnClick(); // cancelled
  EXPECT_EQ(f.Ui.OpenRequests.size(), 1u);
  EXPECT_EQ(f.F().FileName, "");

  const std::string path = f.Put("rzcas.xml", Fixture("example_ccd.xml"));
  f.Ui.OpenAnswers.push_back(TFakeUi::TFileAnswer{path, 1});
  f.F().OpenBtnClick();
  const TFileDialogRequest &request = f.Ui.OpenRequests.back();
  EXPECT_EQ(request.Title, "Otevřít projekt...");
  EXPECT_EQ(request.Filter, "Projekty aplikace Kalvorna|*.xml|Všechny soubory|*.*");
  EXPECT_EQ(request.DefaultExt, "xml");
  EXPECT_EQ(request.InitialDir, f.Dir.PathOf("home"));
  // The kind follows the opened file, yet the configured ProtocolType stays as it was, unlike
  // after New. ProjectDir becomes the file's directory, and the configuration is written to disk.
  EXPECT_EQ(f.Kind(), TProtocolKind::CCD);
  EXPECT_EQ(f.F().FileName, path);
  EXPECT_FALSE(f.F().Modified());
  EXPECT_EQ(f.F().Caption, "Kalvorna [RZ Cas]");
  EXPECT_EQ(f.F().Datum.Date(), EncodeDate(2005, 3, 14));
  EXPECT_EQ(f.F().MinJDhel.Text(), "2453444,47728");
  EXPECT_TRUE(f.F().LabelKamera.Visible);
  EXPECT_EQ(f.Config.ProtocolType, "VIZUALNI");
  EXPECT_EQ(f.Config.ProjectDir, f.Dir.Path());
  EXPECT_EQ(f.Config.RecentFiles, std::vector<std::string>{path});
  EXPECT_TRUE(FileExists(f.Config.FilePath));
}

// Opening a, b, then a again gives {a, b}: the most recent first, with no duplicates. A fresh
// TKonfig loaded from the same file shows the list was saved.
TEST(MainFormDocument, RecentProjectsAreRememberedReopenedAndForgottenWhenGone) {
  TDocFixture f;
  f.Start();
  const std::string a = f.Put("a.xml", Fixture("example_ccd.xml"));
  const std::string b = f.Put("b.xml", Fixture("example_visual.xml"));
  f.F().OpenProjectFile(a);
  f.F().OpenProjectFile(b);
  f.F().OpenProjectFile(a);
  EXPECT_EQ(f.Config.RecentFiles, (std::vector<std::string>{a, b}));
  // Kept in the configuration for the next run.
  TKonfig read;
  read.FilePath = f.Config.FilePath;
  read.Load();
  EXPECT_EQ(read.RecentFiles, (std::vector<std::string>{a, b}));

  f.F().OpenRecentClick(b);
  EXPECT_EQ(f.F().FileName, b);
  EXPECT_EQ(f.Kind(), TProtocolKind::Visual);
  // A project that is gone: an error naming it, the open one stays, and
  // the list forgets it.
  std::filesystem::remove(a);
  // The open throws; b stays open and a is removed from the list.
  EXPECT_THROW(f.F().OpenRecentClick(a), std::exception);
  EXPECT_EQ(f.F().FileName, b);
  EXPECT_EQ(f.Config.RecentFiles, (std::vector<std::string>{b}));
}

// DropFile's second argument says whether the drop landed on the table. On the table a text file
// is imported: JD 2453444.40 becomes "53444,40", and the import marks the protocol modified and
// can be undone.
TEST(MainFormDocument, ADroppedTableIsImportedAndADroppedProjectOpened) {
  TDocFixture f;
  f.Start();
  const std::string project = f.Put("rzcas.xml", Fixture("example_ccd.xml"));
  f.F().DropFile(project, true);
  EXPECT_EQ(f.F().FileName, project);
  const std::string table = f.Put("night.txt", "2453444.40 12.50\n2453444.41 12.60\n");
  f.F().DropFile(table, true);
  EXPECT_EQ(f.F().Grid.Cell(1, 1), "53444,40");
  EXPECT_EQ(f.F().Grid.Cell(1, 2), "53444,41");
  EXPECT_TRUE(f.F().Modified());
  EXPECT_TRUE(f.F().CanUndo());
  // Elsewhere than on the table, a file is a project: this one is not.
  f.Ui.MessageAnswers.push_back(TModalResult::No);
  // No answers the save question raised by the imported rows before the text file fails to load as
  // a project.
  EXPECT_THROW(f.F().DropFile(table, false), std::exception);
}

// Each case gives a file and the text expected after the prefix naming its path; an empty File
// leaves the path absent.
TEST(MainFormDocument, AnOpenThatFailsNamesTheFileAndLeavesTheOpenProtocolAsItWas) {
  const std::string head = "<?xml version=\"1.0\" ?>\n<protokol TYP=\"CCD\">\n<hvezda OZNACENI=\"A\"/>\n";
  struct Case {
    const char *Name;
    std::string File;    // empty: the file does not exist
    std::string Message; // after "Soubor \"<path>\" "
  } cases[] = {
      {"missing", "", "nelze otevřít: soubor neexistuje."},
      {"syntax error", Crlf(head + "<!x>\n"), "nelze načíst: 4:4 Chybný znak \"!\""},
      {"impossible date",
       Crlf(head + "<datum DEN1=\"1\" DEN2=\"31\" MES=\"2\" ROK=\"2005\"/>\n</protokol>\n"),
       "nelze načíst: Neplatné datum: 31. 2. 2005."},
      {"cut off inside a tag", Crlf(head + "<data JD=\"2453444.41"), "je neúplný: chybí konec protokolu."},
      {"cut off before its end", Crlf(head + "<data JD=\"2453444.41\" DMAG=\"0.5\"/>\n"),
       "je neúplný: chybí konec protokolu."},
      {"no protocol", Crlf("<?xml version=\"1.0\" ?>\n<hvezda>A</hvezda>\n"),
       "neobsahuje protokol aplikace Kalvorna."},
      {"unknown encoding", Crlf("<?xml version=\"1.0\" encoding=\"KOI8-R\" ?>\n<protokol/>\n"),
       "nelze načíst: Kódování \"KOI8-R\" program neumí přečíst."},
  };
  for (const auto &c : cases) {
    TDocFixture f;
    f.Start();
    const std::string old = f.Put("old.xml", Fixture("example_visual.xml"));
    f.Ui.OpenAnswers.push_back(TFakeUi::TFileAnswer{old, 1});
    f.F().OpenBtnClick();
    ASSERT_EQ(f.F().FileName, old);
    // The observer has edited it since.
    f.F().Grid.SetCell(4, 1, "poznámka");
    // After ForgetSaved the protocol counts as modified, which the No answer below and the
    // Modified check after the failure rely on.
    f.F().History.ForgetSaved();
    // The protocol serialised before the failed open is compared byte for byte afterwards, so a
    // partial load would show.
    const std::string before = WriteProtocol(f.F().BuildProtocol());
    const std::string path = c.File.empty() ? f.Dir.PathOf("none.xml") : f.Put("bad.xml", c.File);
    f.Ui.OpenAnswers.push_back(TFakeUi::TFileAnswer{path, 1});
    // The edits are not saved: the question is answered No.
    f.Ui.MessageAnswers.push_back(TModalResult::No);
    // The exception must escape OpenBtnClick to the caller and carry the path and the reason in
    // one text.
    try {
      f.F().OpenBtnClick();
      ADD_FAILURE() << c.Name << ": no error";
    } catch (const EKalvornaError &error) {
      EXPECT_EQ(std::string(error.what()), "Soubor \"" + path + "\" " + c.Message) << c.Name;
    }
    EXPECT_EQ(WriteProtocol(f.F().BuildProtocol()), before) << c.Name;
    EXPECT_EQ(f.F().FileName, old) << c.Name;
    EXPECT_TRUE(f.F().Modified()) << c.Name;
    EXPECT_FALSE(f.F().Updating) << c.Name;
    EXPECT_EQ(f.Ui.BusyDepth, 0) << c.Name;
    ASSERT_TRUE(f.F().Formular) << c.Name;
    EXPECT_EQ(f.F().Caption,
              f.F().Hvezda.Text().empty() ? "Kalvorna" : "Kalvorna [" + f.F().Hvezda.Text() + "]")
        << c.Name;
    // And the program goes on: a new protocol (the edits given up), a save.
    f.Ui.MessageAnswers.push_back(TModalResult::No);
    f.Ui.KindAnswers.push_back(1);
    f.F().NewBtnClick();
    EXPECT_EQ(f.Kind(), TProtocolKind::CCD) << c.Name;
    f.Edit();
    f.Ui.SaveAnswers.push_back(TFakeUi::TFileAnswer{f.Dir.PathOf("new.xml"), 1});
    f.F().SaveBtnClick();
    EXPECT_TRUE(FileExists(f.Dir.PathOf("new.xml"))) << c.Name;
    EXPECT_FALSE(f.F().Modified()) << c.Name;
  }
}

// Without a file name, Save shows the Save As dialog. The proposed name comes from the star and
// the evening: "V1143 Cyg" on 14 March 2005 gives "1143cyg050314".
TEST(MainFormDocument, SaveWithoutAFileNameAsksForOneAndSaveAsAsksBeforeOverwriting) {
  TDocFixture f;
  f.Start();
  f.Edit("V1143 Cyg");
  // Save without a file name behaves as Save As.
  const std::string path = f.Dir.PathOf("sub.xml");
  f.Ui.SaveAnswers.push_back(TFakeUi::TFileAnswer{path, 1});
  f.F().SaveBtnClick();
  ASSERT_EQ(f.Ui.SaveRequests.size(), 1u);
  EXPECT_EQ(f.Ui.SaveRequests[0].Title, "Uložit soubor...");
  EXPECT_EQ(f.Ui.SaveRequests[0].Filter, "Projekty aplikace Kalvorna|*.xml|Všechny soubory|*.*");
  EXPECT_EQ(f.Ui.SaveRequests[0].DefaultExt, "xml");
  EXPECT_EQ(f.Ui.SaveRequests[0].FileName, "1143cyg050314");
  EXPECT_EQ(f.Ui.SaveRequests[0].InitialDir, f.Dir.PathOf("home"));
  EXPECT_EQ(f.F().FileName, path);
  EXPECT_FALSE(f.F().Modified());
  const std::string saved = ReadBytes(path);
  EXPECT_NE(saved.find("<hvezda>V1143 Cyg</hvezda>"), std::string::npos);
  EXPECT_TRUE(f.Ui.Messages.empty());

  // Save with a file name writes it without asking.
  f.Edit("RZ Cas");
  f.F().SaveBtnClick();
  EXPECT_EQ(f.Ui.SaveRequests.size(), 1u);
  EXPECT_NE(ReadBytes(path).find("<hvezda>RZ Cas</hvezda>"), std::string::npos);

  // Save As onto an existing file: No writes nothing.
  const std::string other = f.Put("other.xml", "other");
  // Save As onto an existing file asks a Yes/No question naming it; No writes nothing and keeps
  // the old file name and the modified flag.
  f.Edit("TV Cas");
  f.Ui.SaveAnswers.push_back(TFakeUi::TFileAnswer{other, 1});
  f.Ui.MessageAnswers.push_back(TModalResult::No);
  f.F().SaveAsBtnClick();
  ASSERT_EQ(f.Ui.Messages.size(), 1u);
  EXPECT_EQ(f.Ui.Messages[0].Text, "Soubor " + other + " již existuje. Chcete je přepsat ?");
  EXPECT_EQ(f.Ui.Messages[0].Type, TMsgDlgType::Confirmation);
  EXPECT_EQ(f.Ui.Messages[0].Buttons, TMsgDlgButtons::YesNo);
  EXPECT_EQ(ReadBytes(other), "other");
  EXPECT_EQ(f.F().FileName, path);
  EXPECT_TRUE(f.F().Modified());

  // Yes replaces it.
  f.Ui.SaveAnswers.push_back(TFakeUi::TFileAnswer{other, 1});
  f.Ui.MessageAnswers.push_back(TModalResult::Yes);
  f.F().SaveAsBtnClick();
  EXPECT_NE(ReadBytes(other).find("<hvezda>TV Cas</hvezda>"), std::string::npos);
  EXPECT_EQ(f.F().FileName, other);
  EXPECT_FALSE(f.F().Modified());
}

TEST(MainFormDocument, AReadOnlyProjectIsKeptAndSaveOffersAnotherName) {
  // The file's permission bits decide, so this holds when the suite runs
  // as root too.
  const std::string readOnly = "Soubor %s je jen pro čtení a nelze jej přepsat. Chcete protokol uložit jako "
                               "jiný soubor (Uložit jako…)?";
  // Puts the path in place of the %s in the expected question.
  const auto question = [&](const std::string &path) {
    std::string text = readOnly;
    return text.replace(text.find("%s"), 2, path);
  };
  const struct {
    const char *Name;
    bool Close; // through the question on closing, not the Save button
    TModalResult Answer;
    bool SavedElsewhere;
  } cases[] = {
      {"Save, No", false, TModalResult::No, false},
      {"Save, Yes", false, TModalResult::Yes, true},
      {"close, Cancel", true, TModalResult::Cancel, false},
      {"close, Yes", true, TModalResult::Yes, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    TDocFixture f;
    f.Start();
    const std::string path = f.Put("night.xml", Fixture("example_visual.xml"));
    f.Ui.OpenAnswers.push_back(TFakeUi::TFileAnswer{path, 1});
    f.F().OpenBtnClick();
    // The project is made read-only only after it was opened, so only the save meets the read-only
    // check.
    std::filesystem::permissions(path,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::group_read,
                                 std::filesystem::perm_options::replace);
    f.Edit("X Cas");
    f.Ui.Messages.clear();
    const std::string other = f.Dir.PathOf("copy.xml");
    f.Ui.SaveAnswers.push_back(TFakeUi::TFileAnswer{other, 1});
    bool closes = false;
    if (c.Close) {
      // On closing, the first Yes answers the save question and the second answer goes to the
      // read-only question, which is why that question is message 1 there and message 0 after
      // Save.
      f.Ui.MessageAnswers = {TModalResult::Yes, c.Answer};
      closes = f.F().FormCloseQuery();
    } else {
      f.Ui.MessageAnswers = {c.Answer};
      f.F().SaveBtnClick();
    }
    const size_t asked = c.Close ? 1 : 0;
    ASSERT_GT(f.Ui.Messages.size(), asked);
    EXPECT_EQ(f.Ui.Messages[asked].Text, question(path));
    // Closing offers Yes and Cancel, Save offers Yes and No; in every case the read-only file
    // keeps its bytes, and Yes leads to the queued Save As answer copy.xml.
    EXPECT_EQ(f.Ui.Messages[asked].Buttons, c.Close ? TMsgDlgButtons::YesCancel : TMsgDlgButtons::YesNo);
    EXPECT_EQ(ReadBytes(path), Fixture("example_visual.xml"));
    EXPECT_EQ(FileExists(other), c.SavedElsewhere);
    EXPECT_EQ(f.F().FileName, c.SavedElsewhere ? other : path);
    EXPECT_EQ(f.F().Modified(), !c.SavedElsewhere);
    EXPECT_EQ(closes, c.Close && c.SavedElsewhere);
    if (c.SavedElsewhere) {
      EXPECT_NE(ReadBytes(other).find("<hvezda>X Cas</hvezda>"), std::string::npos);
    }
  }
}

// The save under the file fault must throw EInOutError and leave the project file byte for byte as
// it was, with the protocol still modified and no busy state left.
TEST(MainFormDocument, AFailedSaveLeavesTheOldFileAndModified) {
  TDocFixture f;
  f.Start();
  const std::string path = f.Put("night.xml", Fixture("example_visual.xml"));
  f.Ui.OpenAnswers.push_back(TFakeUi::TFileAnswer{path, 1});
  f.F().OpenBtnClick();
  f.Edit("X Cas");
  {
    TFileFaultScope fault(64);
    EXPECT_THROW(f.F().SaveBtnClick(), EInOutError);
  }
  EXPECT_EQ(ReadBytes(path), Fixture("example_visual.xml"));
  EXPECT_TRUE(f.F().Modified());
  EXPECT_EQ(f.Ui.BusyDepth, 0);
}

// QuerySave returns whether the calling command may go on. Saved is judged by the file existing
// with content other than "old"; the file name is set only when the protocol had one or was saved.
TEST(MainFormDocument, TheSaveQuestionGoesOnUnlessCancelled) {
  struct Case {
    const char *Name;
    std::vector<TModalResult> Answers;
    bool FileName;     // the protocol has a file
    bool DialogAnswer; // the save dialog confirms a file
    bool Exists;       // the chosen file exists
    bool Result;
    bool Saved;
  } cases[] = {
      {"No goes on without saving", {TModalResult::No}, false, false, false, true, false},
      {"Cancel stops", {TModalResult::Cancel}, false, false, false, false, false},
      {"Yes saves to the file", {TModalResult::Yes}, true, false, false, true, true},
      // The observer wanted the work kept: the command that asked stops.
      {"Yes and a cancelled dialog stop", {TModalResult::Yes}, false, false, false, false, false},
      {"Yes and a new file", {TModalResult::Yes}, false, true, false, true, true},
      {"Yes, existing file, Yes", {TModalResult::Yes, TModalResult::Yes}, false, true, true, true, true},
      {"Yes, existing file, Cancel",
       {TModalResult::Yes, TModalResult::Cancel},
       false,
       true,
       true,
       false,
       false},
  };
  for (const auto &c : cases) {
    TDocFixture f;
    f.Start();
    const std::string path = f.Dir.PathOf("q.xml");
    if (c.Exists)
      f.Put("q.xml", "old");
    if (c.FileName)
      f.F().FileName = path;
    f.Edit();
    for (const TModalResult answer : c.Answers)
      f.Ui.MessageAnswers.push_back(answer);
    if (c.DialogAnswer)
      f.Ui.SaveAnswers.push_back(TFakeUi::TFileAnswer{path, 1});
    // In the "Yes, existing file" cases the second message is the overwrite question with Yes and
    // Cancel, and Cancel there stops the command.
    EXPECT_EQ(f.F().QuerySave(), c.Result) << c.Name;
    EXPECT_EQ(FileExists(path) && ReadBytes(path) != "old", c.Saved) << c.Name;
    EXPECT_EQ(f.F().Modified(), !c.Saved) << c.Name;
    EXPECT_EQ(f.F().FileName, c.Saved || c.FileName ? path : "") << c.Name;
    if (c.Exists) {
      ASSERT_EQ(f.Ui.Messages.size(), 2u) << c.Name;
      EXPECT_EQ(f.Ui.Messages[1].Buttons, TMsgDlgButtons::YesCancel) << c.Name;
    }
  }
  // Nothing to save: no question.
  TDocFixture f;
  f.Start();
  EXPECT_TRUE(f.F().QuerySave());
  EXPECT_TRUE(f.Ui.Messages.empty());
}

// Saving the project adds the observer to its history and then writes the configuration, so the
// name is already in the file after the save. Closing writes it again with the history as a
// CRLF-separated element.
TEST(MainFormDocument, HistoriesReachTheConfigurationWithTheSave) {
  TDocFixture f;
  f.Start();
  f.F().Pozorovatel.SetText("N. N.");
  f.Ui.SaveAnswers.push_back(TFakeUi::TFileAnswer{f.Dir.PathOf("a.xml"), 1});
  f.F().SaveBtnClick();
  // The configuration is written after the project, which updated the
  // history.
  EXPECT_NE(ReadBytes(f.Config.FilePath).find("N. N."), std::string::npos);
  EXPECT_EQ(f.F().Pozorovatel.Items(), TTexts{"N. N."});
  ASSERT_TRUE(f.F().FormCloseQuery());
  f.F().FormClose();
  EXPECT_NE(ReadBytes(f.Config.FilePath).find("<pozorovatel>\r\nN. N.\r\n</pozorovatel>"), std::string::npos);
}

// Two grid rows with a time and an estimate make Pocet "2". A catalogue field, the observer and
// Sestupnych each mark the protocol modified.
TEST(MainFormDocument, ChangeHandlersMarkTheProtocolModified) {
  TDocFixture f;
  f.Start();
  TMainForm &m = f.F();
  m.Grid.SetRowCount(3);
  m.Grid.SetCell(1, 1, "20:00");
  m.Grid.SetCell(2, 1, "a1v1b");
  m.Grid.SetCell(1, 2, "20:10");
  m.Grid.SetCell(2, 2, "a1v1b");
  // A catalogue field is part of the document as much as the observer.
  m.RA.SetText("123456.7");
  EXPECT_TRUE(m.Modified());
  EXPECT_EQ(m.Pocet.Text(), "2");
  m.MarkSaved();
  m.Pozorovatel.SetText("N. N.");
  EXPECT_TRUE(m.Modified());
  EXPECT_EQ(m.Pocet.Text(), "2");
  m.MarkSaved();
  m.Sestupnych.SetText("1");
  EXPECT_TRUE(m.Modified());
  // The caption follows the star at once, also while the program fills it.
  m.Hvezda.SetText("RZ Cas");
  EXPECT_EQ(m.Caption, "Kalvorna [RZ Cas]");
  m.MarkSaved();
  {
    TUpdatingGuard updating(m);
    m.Hvezda.SetText("TV Cas");
    m.Podminky.SetText("jasno");
  }
  EXPECT_EQ(m.Caption, "Kalvorna [TV Cas]");
  EXPECT_FALSE(m.Modified());
}

// Going through every page moves the focus only on the head, grid and comparison pages;
// FootSheetEnter recalculates the grid, filling column 3 for the new row.
TEST(MainFormDocument, PagesMoveTheFocusAndTheClosingPageRecalculates) {
  TDocFixture f;
  f.Start();
  TMainForm &m = f.F();
  for (const TPage page : {TPage::FileSheet, TPage::HeadSheet, TPage::GridSheet, TPage::ImgSheet,
                           TPage::CompSheet, TPage::FootSheet})
    m.PagesChange(page);
  EXPECT_EQ(f.Ui.Focus,
            (std::vector<TFocusTarget>{TFocusTarget::Hvezda, TFocusTarget::Grid, TFocusTarget::Comps}));
  EXPECT_EQ(m.ActivePage, TPage::FootSheet);
  m.Grid.SetCell(1, 1, "20:15");
  m.Grid.SetCell(2, 1, "a2v3b");
  m.FootSheetEnter();
  EXPECT_EQ(m.Grid.Cell(3, 1), "2,0");
}

// The help context depends on the page and, on the grid page, on the kind: 103 for Visual, 104 for
// CCD.
TEST(MainFormDocument, HelpGoesToTheContextOfTheActivePage) {
  struct Case {
    TProtocolKind Kind;
    TPage Page;
    int Context;
  } cases[] = {
      {TProtocolKind::Visual, TPage::FileSheet, 100}, {TProtocolKind::Visual, TPage::HeadSheet, 101},
      {TProtocolKind::Visual, TPage::GridSheet, 103}, {TProtocolKind::CCD, TPage::GridSheet, 104},
      {TProtocolKind::CCD, TPage::ImgSheet, 105},     {TProtocolKind::Visual, TPage::CompSheet, 106},
      {TProtocolKind::CCD, TPage::FootSheet, 107},
  };
  for (const auto &c : cases) {
    TFormFixture f(c.Kind);
    f.Form.ActivePage = c.Page;
    f.Form.ContextHelp();
    EXPECT_EQ(f.Ui.HelpContexts, std::vector<int>{c.Context});
  }
  TFormFixture f(TProtocolKind::CCD);
  f.Form.ActivePage = TPage::GridSheet;
  // The help button always opens context 100, whatever the active page; the about box is only
  // counted.
  f.Form.HelpBtnClick();
  f.Form.AboutBtnClick();
  EXPECT_EQ(f.Ui.HelpContexts, std::vector<int>{100});
  EXPECT_EQ(f.Ui.AboutBoxes, 1);
}

// A modified protocol is asked about before printing: Cancel shows no preview, No shows one.
TEST(MainFormDocument, PrintAsksTheSaveQuestionFirst) {
  TDocFixture f;
  f.Start();
  f.Edit();
  f.Ui.MessageAnswers.push_back(TModalResult::Cancel);
  f.F().PrintBtnClick();
  EXPECT_EQ(f.Ui.Previews, 0);
  f.Ui.MessageAnswers.push_back(TModalResult::No);
  f.F().PrintBtnClick();
  EXPECT_EQ(f.Ui.Previews, 1);
}

// Cancel keeps the window open. After Yes with a file name, the failing save shows an error as the
// third message, the window stays, and no file exists.
TEST(MainFormDocument, ClosingAsksAboutChangesAndKeepsTheWindowWhenTheSaveFails) {
  TDocFixture f;
  f.Start();
  f.Edit();
  f.Ui.MessageAnswers.push_back(TModalResult::Cancel);
  EXPECT_FALSE(f.F().FormCloseQuery());

  f.F().FileName = f.Dir.PathOf("night.xml");
  f.Ui.MessageAnswers.push_back(TModalResult::Yes);
  {
    TFileFaultScope fault(0);
    EXPECT_FALSE(f.F().FormCloseQuery());
  }
  ASSERT_EQ(f.Ui.Messages.size(), 3u);
  EXPECT_EQ(f.Ui.Messages[2].Type, TMsgDlgType::Error);
  EXPECT_TRUE(f.F().Modified());
  EXPECT_FALSE(FileExists(f.F().FileName));

  // An unwritable configuration is shown as the window closes.
  {
    TFileFaultScope fault(0);
    f.F().FormClose();
  }
  ASSERT_EQ(f.Ui.Messages.size(), 4u);
  EXPECT_EQ(f.Ui.Messages[3].Type, TMsgDlgType::Error);
}

// The name keeps the ASCII letters and digits of the star in lower case, drops a leading V, and
// adds the evening as yymmdd: 12 May 2005 gives "050512", and "VW Cep" gives "wcep050512".
TEST(MainFormDocument, DefaultFileNameIsTheStarAndTheEveningDate) {
  struct Case {
    const char *Star;
    const char *Expected;
  } cases[] = {
      {"RZ Cas", "rzcas050512"}, {"V1143 Cyg", "1143cyg050512"},
      {"VW Cep", "wcep050512"},  {"", "050512"},
      {"Ž Čas-1", "as1050512"},  {"v", "050512"},
  };
  for (const auto &c : cases) {
    TFormFixture f(TProtocolKind::Visual, EncodeDate(2005, 5, 12));
    f.Form.Hvezda.SetText(c.Star);
    EXPECT_EQ(f.Form.DefaultFileName(), c.Expected) << c.Star;
  }
}
