// Every file the program writes, written when writing fails: the disk runs
// full part-way, the directory refuses new files, or the target is a
// directory. Each command then shows a Czech error (raised to the caller or
// as its own error box) and leaves the previous file byte for byte, with no
// temporary file left behind.

#include "FakeUi.h"
#include "TestFiles.h"

#include "catalog/Katalog.h"
#include "io/Konfig.h"
#include "util/Error.h"
#include "util/FileIO.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using TTexts = std::vector<std::string>;

const char *const SaveKatFailed =
    "Uložení záznamu nebylo úspěšné, pravděpodobně není povolen zápis do adresáře.";
const char *const DelKatFailed =
    "Vymazání nebylo úspěšné, protože takový záznam v uživatelském katalogu neexistuje.";

// A protocol with a star, its catalogue values and two measured rows; the
// user catalogue lives in the fixture's directory.
struct TFaultFixture : TFormFixture {
  explicit TFaultFixture(TProtocolKind kind) : TFormFixture(kind) {
    Form.Paths.UserCatalogDir = Dir.Path();
    Config.FilePath = ConfigDir.PathOf("kalvorna.cfg");
    Form.Hvezda.SetText("RZ Cas");
    Form.RA.SetText("025103.9");
    Form.DEC.SetText("+694013");
    Form.Min.SetText("52000,5");
    Form.PER.SetText("1,195");
    if (kind == TProtocolKind::CCD) {
      SetColumn(1, {"53444,41234", "53444,41456"});
      SetColumn(2, {"0,512", "0,498"});
    } else {
      SetColumn(1, {"21:50", "22:05"});
      SetColumn(2, {"a2v3b", "b1v2c"});
    }
    Formular().RecalculateAll();
    Form.Modified = true;
  }

  std::string PathOf(const std::string &name) const { return Dir.PathOf(name); }

  TTempDir Dir;
  TTempDir ConfigDir;
};

struct TTarget {
  const char *Name;
  TProtocolKind Kind;
  // The file the command writes, in the fixture's directory, and what it
  // held before.
  const char *File;
  std::string Old;
  // The user catalogue goes through its own temporary file "user.$$$"; the
  // others through WriteFileAtomic and its fault hook.
  bool CatalogTemp;
  // The error box the command shows for a failed write, if it shows one
  // instead of raising.
  const char *FailureBox;
  std::function<void(TFaultFixture &)> Run;
};

const std::string OldUserCatalog =
    Crlf(std::string(TKatalog::Heading) + "\n" +
         TKatalog::FormatRecord("RZ Cas", "012345.6", "+654321", "52000.0", "1.5") + "\n" +
         TKatalog::FormatRecord("QQ Xyz", "111111.1", "+111111", "51111.1", "1.1") + "\n");

std::vector<TTarget> Targets() {
  return {
      {"project (CCD)", TProtocolKind::CCD, "night.xml", Fixture("example_ccd.xml"), false, nullptr,
       [](TFaultFixture &f) { f.Form.SaveProject(f.PathOf("night.xml")); }},
      {"project (visual)", TProtocolKind::Visual, "night.xml", Fixture("example_visual.xml"), false, nullptr,
       [](TFaultFixture &f) { f.Form.SaveProject(f.PathOf("night.xml")); }},
      {"project through Save", TProtocolKind::CCD, "night.xml", Fixture("example_ccd.xml"), false, nullptr,
       [](TFaultFixture &f) {
         // The configuration is saved first, in a directory of its own.
         f.Form.FileName = f.PathOf("night.xml");
         f.Form.SaveBtnClick();
       }},
      {"configuration", TProtocolKind::Visual, "kalvorna.cfg", "<konfig>old</konfig>\r\n", false, nullptr,
       [](TFaultFixture &f) {
         f.Form.Pozorovatel.AddItem("N. N.");
         f.Config.FilePath = f.PathOf("kalvorna.cfg");
         f.Config.Save();
       }},
      {"export", TProtocolKind::CCD, "rzcas.txt", "2453444.00000 0.100\r\n", false, nullptr,
       [](TFaultFixture &f) { f.Formular().ExportFile(3, f.PathOf("rzcas.txt")); }},
      {"user catalogue save", TProtocolKind::CCD, "user.dat", OldUserCatalog, true, SaveKatFailed,
       [](TFaultFixture &f) { f.Form.SaveKatClick(); }},
      {"user catalogue delete", TProtocolKind::CCD, "user.dat", OldUserCatalog, true, DelKatFailed,
       [](TFaultFixture &f) {
         f.Ui.MessageAnswers.push_back(TModalResult::Yes);
         f.Form.DelKatClick();
       }},
  };
}

// Runs a command and returns what the user is shown of its failure: the
// message of the error that reached the caller, or the text of the error
// box it showed itself. Empty when nothing failed.
std::string FailureShown(TFaultFixture &f, const TTarget &t) {
  const size_t before = f.Ui.Messages.size();
  std::string raised;
  try {
    t.Run(f);
  } catch (const EKalvornaError &error) {
    raised = error.what();
  }
  std::string boxed;
  for (size_t i = before; i < f.Ui.Messages.size(); ++i)
    if (f.Ui.Messages[i].Type == TMsgDlgType::Error)
      boxed = f.Ui.Messages[i].Text;
  if (!raised.empty() && !boxed.empty())
    ADD_FAILURE() << t.Name << ": raised \"" << raised << "\" and also showed \"" << boxed << "\"";
  return raised.empty() ? boxed : raised;
}

// The failure was shown in Czech: the file error of the platform layer
// ("Soubor ... nelze uložit.", "... nelze vytvořit.") or the command's own
// box. Save writes the configuration first, so its error may name that file.
void ExpectCzechFailure(const TTarget &t, const std::string &shown, const std::string &mode) {
  if (shown.empty()) {
    ADD_FAILURE() << t.Name << " (" << mode << "): no error shown";
    return;
  }
  const bool fileError = shown.rfind("Soubor \"", 0) == 0 && shown.find("nelze") != std::string::npos;
  const bool box = t.FailureBox != nullptr && shown == t.FailureBox;
  if (!fileError && !box)
    ADD_FAILURE() << t.Name << " (" << mode << "): unexpected message \"" << shown << "\"";
}

// What must hold after every failed command.
void ExpectUnharmed(TFaultFixture &f, const TTarget &t, const TTexts &entries, const std::string &mode) {
  EXPECT_EQ(ReadBytes(f.PathOf(t.File)), t.Old) << t.Name << " (" << mode << ")";
  auto now = f.Dir.Entries();
  auto was = entries;
  std::sort(now.begin(), now.end());
  std::sort(was.begin(), was.end());
  EXPECT_EQ(now, was) << t.Name << " (" << mode << "): files left behind";
  EXPECT_FALSE(f.Form.Updating) << t.Name << " (" << mode << ")";
  EXPECT_EQ(f.Ui.BusyDepth, 0) << t.Name << " (" << mode << ")";
  if (t.File == std::string("night.xml")) {
    EXPECT_TRUE(f.Form.Modified) << t.Name << " (" << mode << "): a failed save cleared Modified";
  }
}

// A directory the current user cannot add files to; false when permissions
// do not bind this user (root), so that there is nothing to test.
bool LockDirectory(const fs::path &dir) {
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
  std::ofstream probe(dir / "probe");
  if (!probe.is_open())
    return true;
  probe.close();
  fs::remove(dir / "probe");
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
  return false;
}

} // namespace

TEST(FaultInjection, EveryTargetWritesItsFileWhenNothingFails) {
  // Without this the failure tests below would pass for a command that
  // writes nothing at all.
  for (const TTarget &t : Targets()) {
    TFaultFixture f(t.Kind);
    f.Dir.Put(t.File, t.Old);
    const std::string shown = FailureShown(f, t);
    EXPECT_EQ(shown, "") << t.Name;
    EXPECT_NE(ReadBytes(f.PathOf(t.File)), t.Old) << t.Name;
    EXPECT_FALSE(FileExists(f.PathOf("user.$$$"))) << t.Name;
  }
}

TEST(FaultInjection, AFullDiskPartWayLeavesTheOldFile) {
  for (const TTarget &t : Targets()) {
    if (t.CatalogTemp) {
      // The user catalogue's temporary file has a fixed name: it is made the
      // device that reports a full disk on every write.
      if (!fs::exists("/dev/full"))
        continue;
      TFaultFixture f(t.Kind);
      f.Dir.Put(t.File, t.Old);
      const TTexts entries = f.Dir.Entries();
      fs::create_symlink("/dev/full", f.Dir.Dir / "user.$$$");
      ExpectCzechFailure(t, FailureShown(f, t), "/dev/full");
      ExpectUnharmed(f, t, entries, "/dev/full");
      continue;
    }
    // The disk fills after 0, 1, a few hundred bytes, or just before or at
    // the end of the file (the hook fails then too, as a failed close would).
    std::size_t size = 0;
    {
      TFaultFixture probe(t.Kind);
      t.Run(probe);
      size = ReadBytes(probe.PathOf(t.File)).size();
    }
    ASSERT_GT(size, 2u) << t.Name;
    for (const long long limit :
         {0LL, 1LL, 300LL, static_cast<long long>(size) - 1, static_cast<long long>(size)}) {
      const std::string mode = "full after " + std::to_string(limit) + " bytes";
      TFaultFixture f(t.Kind);
      f.Dir.Put(t.File, t.Old);
      const TTexts entries = f.Dir.Entries();
      std::string shown;
      {
        const TFileFaultScope fault(limit);
        shown = FailureShown(f, t);
      }
      ExpectCzechFailure(t, shown, mode);
      ExpectUnharmed(f, t, entries, mode);
    }
  }
}

TEST(FaultInjection, ADirectoryWithoutWritePermissionLeavesTheOldFile) {
  for (const TTarget &t : Targets()) {
    TFaultFixture f(t.Kind);
    f.Dir.Put(t.File, t.Old);
    const TTexts entries = f.Dir.Entries();
    if (!LockDirectory(f.Dir.Dir))
      GTEST_SKIP() << "permissions do not restrict this user";
    const std::string shown = FailureShown(f, t);
    fs::permissions(f.Dir.Dir, fs::perms::owner_all, fs::perm_options::replace);
    ExpectCzechFailure(t, shown, "read-only directory");
    ExpectUnharmed(f, t, entries, "read-only directory");
  }
}

TEST(FaultInjection, ATargetThatIsADirectoryStaysAsItWas) {
  for (const TTarget &t : Targets()) {
    TFaultFixture f(t.Kind);
    fs::create_directory(f.Dir.Dir / t.File);
    f.Dir.Put(std::string(t.File) + "/keep", "keep");
    const TTexts entries = f.Dir.Entries();
    const std::string shown = FailureShown(f, t);
    ExpectCzechFailure(t, shown, "directory");
    EXPECT_TRUE(DirectoryExists(f.PathOf(t.File))) << t.Name;
    EXPECT_EQ(ReadBytes(f.PathOf(std::string(t.File) + "/keep")), "keep") << t.Name;
    auto now = f.Dir.Entries();
    auto was = entries;
    std::sort(now.begin(), now.end());
    std::sort(was.begin(), was.end());
    EXPECT_EQ(now, was) << t.Name << ": files left behind";
    EXPECT_EQ(f.Ui.BusyDepth, 0) << t.Name;
  }
}
