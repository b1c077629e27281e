/*
 * Tests how the main form saves its combo-box histories, the protocol kind and three directories
 * to an XML configuration file, and how it loads them back. Each test builds a TKonfigFixture,
 * which points the config at a file in a temporary directory with fixed program and home
 * directories. It fills the combos through SetItems, calls WriteConfig or LoadConfig, and checks
 * the file's bytes, the combos' items and texts, and the fake UI's busy counters. A file that
 * cannot be read whole raises EKalvornaError after keeping what was read, and the next save moves
 * it aside under a ".poskozeny" name before writing. UpdateHistory is checked for ordering, the
 * ten-entry cap and visibility.
 */
#include "FakeUi.h"
#include "TestFiles.h"

#include "io/Konfig.h"
#include "io/XMLStream.h"
#include "util/Error.h"
#include "util/FileIO.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

using TTexts = std::vector<std::string>;

// Clears the list before adding, so a combo holds exactly the given entries. The default index -1
// leaves nothing selected, which the save and load paths treat differently from a selection.
void SetItems(TComboBox &combo, const TTexts &items, int selected = -1) {
  combo.ClearItems();
  for (const std::string &item : items)
    combo.AddItem(item);
  combo.SetItemIndex(selected);
}

// ProgramDir and HomeDir differ so that the no-file test can tell which one the directories
// default to. Dir is declared after the base, but all members are built before the constructor
// body runs, so Dir.PathOf can be used there.
struct TKonfigFixture : TFormFixture {
  TKonfigFixture() : TFormFixture(TProtocolKind::Visual) {
    Form.Paths.ProgramDir = "/opt/kalvorna";
    Form.Paths.HomeDir = "/home/pozorovatel";
    Config.FilePath = Dir.PathOf("kalvorna.cfg");
  }
  TTempDir Dir;
};

// The shared prologue declares ISO_8859-2. Table cases append their own body and then Paths.
const char *const Header = "<?xml version=\"1.0\" encoding=\"ISO_8859-2\" ?>\n<konfig>\n";
// Closes the root element. The table test checks ImportDir "/i" to show that elements after the
// varied body were still read.
const char *const Paths = "<typ>VIZUALNI</typ>\n<p_cesta>/p</p_cesta>\n<i_cesta>/i</i_cesta>\n"
                          "<e_cesta>/e</e_cesta>\n</konfig>\n";

} // namespace

// Expects the exact bytes with CRLF line ends. Each history entry is its own element in list
// order, and the selected one carries AKTIVNI="A". Then come typ, the three directories and
// e_format. Markup characters become entities, non-ASCII letters are written as single bytes of
// the declared encoding, and an empty ExportDir still yields an empty element.
TEST(Konfig, TheFileListsEveryHistoryThenTheKindAndTheDirectories) {
  TKonfigFixture f;
  TMainForm &m = f.Form;
  SetItems(m.Pozorovatel, {"N. N.", "Jiří & <syn>"}, 1);
  SetItems(m.Bydliste, {"Brno"}, 0);
  // Nothing is selected here, so neither stanoviste element is marked.
  SetItems(m.Stanoviste, {"Brno", "Praha"});
  SetItems(m.Podminky, {"jasno \"skoro\""}, 0);
  SetItems(m.MAPKA, {"m1"}, 0);
  f.Config.ProtocolType = "CCD";
  f.Config.ProjectDir = "/home/pozorovatel/hvězdy";
  f.Config.ImportDir = "/tmp/a'b";
  f.Config.ExportDir = "";
  f.Form.WriteConfig();
  const std::string expected =
      Crlf("<?xml version=\"1.0\" encoding=\"ISO_8859-2\" ?>\n"
           "<konfig>\n"
           "<pozorovatel>\nN. N.\n</pozorovatel>\n"
           "<pozorovatel AKTIVNI=\"A\">\nJi\xF8\xED &amp; &lt;syn&gt;\n</pozorovatel>\n"
           "<bydliste AKTIVNI=\"A\">\nBrno\n</bydliste>\n"
           "<stanoviste>\nBrno\n</stanoviste>\n"
           "<stanoviste>\nPraha\n</stanoviste>\n"
           "<podminky AKTIVNI=\"A\">\njasno &quot;skoro&quot;\n</podminky>\n"
           "<mapka AKTIVNI=\"A\">\nm1\n</mapka>\n"
           "<typ>CCD</typ>\n"
           "<p_cesta>/home/pozorovatel/hv\xEC"
           "zdy</p_cesta>\n"
           "<i_cesta>/tmp/a&apos;b</i_cesta>\n"
           "<e_cesta></e_cesta>\n"
           "<e_format>1</e_format>\n"
           "</konfig>\n");
  const std::string bytes = ReadBytes(f.Config.FilePath);
  EXPECT_EQ(bytes, expected);
  // A strict parser must accept the file and give the escaped, re-encoded name back unchanged.
  TStrictXml strict(bytes);
  EXPECT_EQ(strict.Texts[2], "Jiří & <syn>");
  // Zero depth means every busy-cursor begin was matched by an end.
  EXPECT_EQ(f.Ui.BusyDepth, 0);
}

TEST(Konfig, WhatIsSavedComesBackOnTheNextStart) {
  TKonfigFixture f;
  TMainForm &m = f.Form;
  SetItems(m.Pozorovatel, {"A", "Jiří & \"syn\" <x>", "C"}, 1);
  // Characters ISO 8859-2 lacks travel as character references.
  SetItems(m.Kamera, {"ST-7", "ST-8 „Жук“ 😀"});
  SetItems(m.Zvetseni, {"25×"}, 0);
  SetItems(m.MAPKA, {"m1", "m2"}, 1);
  TTexts twelve;
  for (int i = 0; i < 12; ++i)
    twelve.push_back("item " + std::to_string(i));
  // Twelve entries with the last one selected show what a save does past its limit of ten.
  SetItems(m.Filtr, twelve, 11);
  f.Config.ProtocolType = "CCD";
  // Quotes and Cyrillic letters in a directory must also survive the single-byte encoding.
  f.Config.ProjectDir = "/p \"q\"/Фото";
  f.Form.WriteConfig();
  // Expects uppercase hexadecimal character references, with a character beyond the basic plane
  // written as one reference.
  EXPECT_NE(ReadBytes(f.Config.FilePath).find("ST-8 &#x201E;&#x416;&#x443;&#x43A;&#x201C; &#x1F600;"),
            std::string::npos);

  // A second fixture stands for the next start. It shares only the file path with the first.
  TFormFixture g(TProtocolKind::Visual);
  g.Config.FilePath = f.Config.FilePath;
  // Leftover text and a saved state before loading show that LoadConfig replaces the text and does
  // not mark the form modified.
  g.Form.Pozorovatel.SetText("leftover");
  g.Form.MarkSaved();
  g.Form.LoadConfig();
  EXPECT_EQ(g.Form.Pozorovatel.Items(), m.Pozorovatel.Items());
  EXPECT_EQ(g.Form.Pozorovatel.Text(), "Jiří & \"syn\" <x>");
  // No entry was selected: the newest is the text.
  EXPECT_EQ(g.Form.Kamera.Items(), m.Kamera.Items());
  EXPECT_EQ(g.Form.Kamera.Text(), "ST-7");
  EXPECT_EQ(g.Form.Zvetseni.Text(), "25×");
  // The finder chart is offered but not filled in.
  EXPECT_EQ(g.Form.MAPKA.Items(), m.MAPKA.Items());
  EXPECT_EQ(g.Form.MAPKA.Text(), "");
  // Twelve entries are written as ten; the selected eleventh is gone, so
  // none is current but the first.
  twelve.resize(10);
  EXPECT_EQ(g.Form.Filtr.Items(), twelve);
  EXPECT_EQ(g.Form.Filtr.Text(), "item 0");
  // The first fixture never filled Bydliste, so no element was written for it.
  EXPECT_TRUE(g.Form.Bydliste.Items().empty());
  EXPECT_EQ(g.Form.Bydliste.Text(), "");
  EXPECT_EQ(g.Config.ProtocolType, "CCD");
  EXPECT_EQ(g.Config.ProjectDir, "/p \"q\"/Фото");
  EXPECT_FALSE(g.Form.Modified());
  // Updating must be cleared again once the load finishes.
  EXPECT_FALSE(g.Form.Updating);
  EXPECT_EQ(g.Ui.BusyDepth, 0);
}

// Covers how the mark is read. "A", "true" and "ano" mark an entry, and the attribute name may be
// lowercase, while "x" and "N" do not mark. Element names match in any letter case, the last
// marked entry wins, empty elements and unknown elements are skipped, and with no mark the text is
// the first entry.
TEST(Konfig, TheEntryMarkedActiveBecomesTheText) {
  struct Case {
    const char *Name;
    const char *Body;
    TTexts Items;
    const char *Text;
  } cases[] = {
      {"second of three marked",
       "<pozorovatel>\nA\n</pozorovatel>\n<pozorovatel AKTIVNI=\"A\">\nB\n</pozorovatel>\n"
       "<pozorovatel>\nC\n</pozorovatel>\n",
       {"A", "B", "C"},
       "B"},
      {"true marks",
       "<pozorovatel>\nA\n</pozorovatel>\n<pozorovatel AKTIVNI=\"true\">\nB\n</pozorovatel>\n",
       {"A", "B"},
       "B"},
      {"ano marks",
       "<pozorovatel>\nA\n</pozorovatel>\n<pozorovatel aktivni=\"ano\">\nB\n</pozorovatel>\n",
       {"A", "B"},
       "B"},
      {"x does not",
       "<pozorovatel>\nA\n</pozorovatel>\n<pozorovatel AKTIVNI=\"x\">\nB\n</pozorovatel>\n",
       {"A", "B"},
       "A"},
      {"N does not",
       "<pozorovatel>\nA\n</pozorovatel>\n<pozorovatel AKTIVNI=\"N\">\nB\n</pozorovatel>\n",
       {"A", "B"},
       "A"},
      {"the last marked wins",
       "<pozorovatel AKTIVNI=\"A\">\nA\n</pozorovatel>\n<pozorovatel>\nB\n</pozorovatel>\n"
       "<POZOROVATEL AKTIVNI=\"A\">\nC\n</POZOROVATEL>\n",
       {"A", "B", "C"},
       "C"},
      {"an empty element adds nothing",
       "<pozorovatel>\n</pozorovatel>\n<pozorovatel>\nB\n</pozorovatel>\n",
       {"B"},
       "B"},
      {"unknown elements are ignored", "<jiny>\nX\n</jiny>\n<pozorovatel>\nB\n</pozorovatel>\n", {"B"}, "B"},
  };
  for (const auto &c : cases) {
    // A fresh fixture per case, so that no history or directory carries over between cases.
    TKonfigFixture f;
    f.Dir.Put("kalvorna.cfg", Crlf(std::string(Header) + c.Body + Paths));
    f.Form.LoadConfig();
    EXPECT_EQ(f.Form.Pozorovatel.Items(), c.Items) << c.Name;
    EXPECT_EQ(f.Form.Pozorovatel.Text(), c.Text) << c.Name;
    EXPECT_EQ(f.Config.ImportDir, "/i") << c.Name;
  }
}

// LoadConfig clears the history and the protocol type set before it and gives all three
// directories the home directory. BusyBegins of zero shows that no busy cursor is shown when there
// is no file.
TEST(Konfig, WithoutAFileTheHistoriesAreEmptyAndTheDirectoriesDefault) {
  TKonfigFixture f;
  SetItems(f.Form.Pozorovatel, {"A"}, 0);
  f.Config.ProtocolType = "CCD";
  f.Form.LoadConfig();
  EXPECT_TRUE(f.Form.Pozorovatel.Items().empty());
  EXPECT_EQ(f.Form.Pozorovatel.Text(), "");
  EXPECT_EQ(f.Config.ProtocolType, "");
  // Projects start in the home directory too, never in the program's.
  EXPECT_EQ(f.Config.ProjectDir, "/home/pozorovatel");
  EXPECT_EQ(f.Config.ImportDir, "/home/pozorovatel");
  EXPECT_EQ(f.Config.ExportDir, "/home/pozorovatel");
  EXPECT_EQ(f.Ui.BusyBegins, 0);
}

// Builds the expected error text. Only the path, the reason and the copy's bare file name vary.
std::string DamagedMessage(const std::string &path, const std::string &reason, const std::string &copy) {
  return "Soubor nastavení \"" + path + "\" nelze přečíst celý (" + reason +
         "). Program použije, co z něj přečetl; soubor sám před uložením nového nastavení přejmenuje na \"" +
         copy + "\", aby se nic z něj neztratilo.";
}

TEST(Konfig, ASyntaxErrorEndsTheLoadWithWhatWasReadSoFar) {
  TKonfigFixture f;
  const std::string damaged =
      Crlf(std::string(Header) + "<pozorovatel AKTIVNI=\"A\">\nA\n</pozorovatel>\n<!-- x -->\n" + Paths);
  f.Dir.Put("kalvorna.cfg", damaged);
  // Checked again after the throw, to show the flag is left as it was before the failed load.
  f.Form.Updating = false;
  try {
    f.Form.LoadConfig();
    ADD_FAILURE() << "no error";
  } catch (const EKalvornaError &error) {
    EXPECT_EQ(std::string(error.what()),
              DamagedMessage(f.Config.FilePath, "6:4 Chybný znak \"!\"", "kalvorna.cfg.poskozeny"));
  }
  // The entry read before the error is kept.
  EXPECT_EQ(f.Form.Pozorovatel.Items(), TTexts{"A"});
  EXPECT_FALSE(f.Form.Updating);
  EXPECT_EQ(f.Ui.BusyDepth, 0);
  // The next save keeps the damaged file under its own name.
  f.Form.WriteConfig();
  EXPECT_EQ(ReadBytes(f.Dir.PathOf("kalvorna.cfg.poskozeny")), damaged);
  EXPECT_NE(ReadBytes(f.Config.FilePath).find("<pozorovatel>\r\nA\r\n"), std::string::npos);
  // Saved once, the file is whole again: later saves replace it as ever.
  f.Form.WriteConfig();
  const TTexts entries = f.Dir.Entries();
  EXPECT_EQ((std::set<std::string>{"kalvorna.cfg", "kalvorna.cfg.poskozeny"}),
            std::set<std::string>(entries.begin(), entries.end()));
}

// Truncated input, a missing end tag and text that is not XML all give the same "incomplete"
// reason. An unknown encoding has its own message.
TEST(Konfig, AFileThatCannotBeReadWholeIsKeptBesideTheNewOne) {
  const std::string whole = Crlf(std::string(Header) + "<typ>CCD</typ>\n" + Paths);
  const struct {
    const char *Name;
    std::string Bytes;
    std::string Reason;
  } cases[] = {
      {"cut off", whole.substr(0, whole.size() - 6), "soubor je neúplný, chybí jeho konec"},
      {"no end tag", whole.substr(0, whole.find("</konfig>")), "soubor je neúplný, chybí jeho konec"},
      {"not XML at all", "pozorovatel=Jan", "soubor je neúplný, chybí jeho konec"},
      {"unknown encoding", "<?xml version=\"1.0\" encoding=\"KOI8-R\"?>\r\n<konfig>\r\n</konfig>\r\n",
       "Kódování \"KOI8-R\" program neumí přečíst."},
  };
  for (const auto &c : cases) {
    TKonfigFixture f;
    f.Dir.Put("kalvorna.cfg", c.Bytes);
    // An older copy is never overwritten: the next free name is taken.
    f.Dir.Put("kalvorna.cfg.poskozeny", "older");
    try {
      f.Config.Load();
      ADD_FAILURE() << c.Name << ": no error";
    } catch (const EKalvornaError &error) {
      EXPECT_EQ(std::string(error.what()),
                DamagedMessage(f.Config.FilePath, c.Reason, "kalvorna.cfg.poskozeny-2"))
          << c.Name;
    }
    // Save on the config alone performs the move aside, without going through the form.
    f.Config.Save();
    EXPECT_EQ(ReadBytes(f.Dir.PathOf("kalvorna.cfg.poskozeny")), "older") << c.Name;
    EXPECT_EQ(ReadBytes(f.Dir.PathOf("kalvorna.cfg.poskozeny-2")), c.Bytes) << c.Name;
    // The newly written file must then load without error.
    EXPECT_NO_THROW(f.Config.Load()) << c.Name;
  }
  // A file of blanks holds nothing to keep.
  TKonfigFixture f;
  // A file of only blanks and line ends loads quietly and leaves DamagedCopy empty.
  f.Dir.Put("kalvorna.cfg", " \r\n");
  EXPECT_NO_THROW(f.Config.Load());
  EXPECT_EQ(f.Config.DamagedCopy, "");
}

TEST(Konfig, ADamagedFileThatCannotBeMovedAsideIsNotOverwritten) {
  TKonfigFixture f;
  f.Dir.Put("kalvorna.cfg", "<konfig><typ>CCD</typ>");
  EXPECT_THROW(f.Config.Load(), EKalvornaError);
  // Someone took the chosen name meanwhile, as a directory that cannot be
  // replaced: the next free name is taken.
  std::filesystem::create_directory(f.Dir.PathOf("kalvorna.cfg.poskozeny"));
  f.Config.Save();
  EXPECT_EQ(ReadBytes(f.Dir.PathOf("kalvorna.cfg.poskozeny-2")), "<konfig><typ>CCD</typ>");

#ifndef _WIN32 // a read-only directory binds only an ordinary user, who exists on POSIX only
  TKonfigFixture g;
  g.Dir.Put("kalvorna.cfg", "<konfig><typ>CCD</typ>");
  EXPECT_THROW(g.Config.Load(), EKalvornaError);
  // The rename itself fails (a read-only directory): nothing is written.
  namespace fs = std::filesystem;
  // Removes every write bit from the temporary directory so that no file in it can be renamed or
  // created.
  fs::permissions(g.Dir.Dir, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  // The save must throw EInOutError and leave the damaged file as it was.
  RunUnprivileged([&g] { EXPECT_THROW(g.Config.Save(), EInOutError); });
  // Gives the owner write access back before the check.
  fs::permissions(g.Dir.Dir, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(ReadBytes(g.Config.FilePath), "<konfig><typ>CCD</typ>");
#endif
}

// The fault scope makes the save fail with EInOutError. The old file must keep its bytes, no other
// file may remain in the directory, and the busy depth must return to zero despite the exception.
TEST(Konfig, ASaveThatFailsLeavesTheOldFile) {
  TKonfigFixture f;
  const std::string path = f.Dir.Put("kalvorna.cfg", "old");
  SetItems(f.Form.Pozorovatel, {"A"}, 0);
  {
    TFileFaultScope fault(20);
    EXPECT_THROW(f.Form.WriteConfig(), EInOutError);
  }
  EXPECT_EQ(ReadBytes(path), "old");
  EXPECT_EQ(f.Dir.Entries(), TTexts{"kalvorna.cfg"});
  EXPECT_EQ(f.Ui.BusyDepth, 0);
}

// A new text goes first, an existing one stays where it is, the match is case-sensitive, and an
// empty text adds nothing. With ten entries already, "N. N." then "name 0" to "name 8" remain.
TEST(Konfig, UpdateHistoryPutsANewTextFirstAndKeepsTenEntries) {
  TTexts ten;
  for (int i = 0; i < 10; ++i)
    ten.push_back("name " + std::to_string(i));
  TTexts withNew = {"N. N."};
  // Dropping the last of the ten leaves the expected list for a full history: ten entries after
  // the new one.
  withNew.insert(withNew.end(), ten.begin(), ten.end() - 1);
  struct Case {
    const char *Name;
    TTexts Items;
    int Selected;
    const char *Text;
    TTexts Expected;
  } cases[] = {
      {"new text, full list", ten, -1, "N. N.", withNew},
      {"new text, short list", {"A"}, -1, "N. N.", {"N. N.", "A"}},
      {"an entry is not repeated", {"A", "N. N."}, -1, "N. N.", {"A", "N. N."}},
      {"letter case makes a new entry", {"N. N."}, -1, "n. n.", {"n. n.", "N. N."}},
      {"an empty field adds nothing", {"A"}, -1, "", {"A"}},
  };
  for (const auto &c : cases) {
    TFormFixture f(TProtocolKind::Visual);
    SetItems(f.Form.Pozorovatel, c.Items, c.Selected);
    f.Form.Pozorovatel.SetText(c.Text);
    f.Form.UpdateHistory(f.Form.Pozorovatel);
    EXPECT_EQ(f.Form.Pozorovatel.Items(), c.Expected) << c.Name;
  }
}

// All nine history combos are taken, including one hidden in the visual protocol.
TEST(Konfig, UpdateHistoriesTakesEveryHistoryFieldVisibleOrNot) {
  TFormFixture f(TProtocolKind::Visual);
  TMainForm &m = f.Form;
  TComboBox *combos[] = {&m.Pozorovatel, &m.Bydliste, &m.Stanoviste, &m.Pristroj, &m.Zvetseni,
                         &m.Kamera,      &m.Filtr,    &m.Podminky,   &m.MAPKA};
  for (TComboBox *combo : combos)
    combo->SetText("t");
  // Guards that the hidden case really occurs, so the loop below checks an invisible combo.
  ASSERT_FALSE(m.Kamera.Visible);
  f.Form.UpdateHistories();
  for (TComboBox *combo : combos)
    EXPECT_EQ(combo->Items(), TTexts{"t"});
}
