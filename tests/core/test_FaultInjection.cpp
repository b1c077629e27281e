// Every file the program writes, written when writing fails: the disk runs
// full part-way, the directory refuses new files, the target is a
// directory, a FIFO, a device or a file marked read-only, or a path under
// /dev or /proc. Each command then shows a Czech error with the reason (raised
// to the caller or as its own error box) and leaves the previous file byte
// for byte, with no temporary file left behind. Saving through a symbolic
// link replaces the file it points to and keeps the link, and a
// configuration that cannot be written never stops a project command.

#include "FakeUi.h"
#include "TestFiles.h"

#include "catalog/Katalog.h"
#include "io/Konfig.h"
#include "util/Error.h"
#include "util/FileIO.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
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
    Form.History.ForgetSaved();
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
      {"project (CCD)", TProtocolKind::CCD, "night.xml", Fixture("example_ccd.xml"), nullptr,
       [](TFaultFixture &f) { f.Form.SaveProject(f.PathOf("night.xml")); }},
      {"project (visual)", TProtocolKind::Visual, "night.xml", Fixture("example_visual.xml"), nullptr,
       [](TFaultFixture &f) { f.Form.SaveProject(f.PathOf("night.xml")); }},
      {"project through Save", TProtocolKind::CCD, "night.xml", Fixture("example_ccd.xml"), nullptr,
       [](TFaultFixture &f) {
         // The configuration is saved after the project, in a directory of
         // its own.
         f.Form.FileName = f.PathOf("night.xml");
         f.Form.SaveBtnClick();
       }},
      {"configuration", TProtocolKind::Visual, "kalvorna.cfg", "<konfig>old</konfig>\r\n", nullptr,
       [](TFaultFixture &f) {
         f.Form.Pozorovatel.AddItem("N. N.");
         f.Config.FilePath = f.PathOf("kalvorna.cfg");
         f.Form.WriteConfig();
       }},
      {"export", TProtocolKind::CCD, "rzcas.txt", "2453444.00000 0.100\r\n", nullptr,
       [](TFaultFixture &f) { f.Formular().ExportFile(3, f.PathOf("rzcas.txt")); }},
      {"AAVSO export", TProtocolKind::CCD, "rzcas.txt", "#TYPE=EXTENDED\r\n", nullptr,
       [](TFaultFixture &f) { f.Formular().ExportFile(4, f.PathOf("rzcas.txt")); }},
      {"user catalogue save", TProtocolKind::CCD, "user.dat", OldUserCatalog, SaveKatFailed,
       [](TFaultFixture &f) { f.Form.SaveKatClick(); }},
      {"user catalogue delete", TProtocolKind::CCD, "user.dat", OldUserCatalog, DelKatFailed,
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
// with the reason ("Soubor ... nelze uložit: disk je plný.") or the
// command's own box.
void ExpectCzechFailure(const TTarget &t, const std::string &shown, const std::string &mode,
                        const std::string &reason) {
  if (shown.empty()) {
    ADD_FAILURE() << t.Name << " (" << mode << "): no error shown";
    return;
  }
  const bool fileError = shown.rfind("Soubor \"", 0) == 0 && shown.find("nelze") != std::string::npos &&
                         shown.find(": " + reason + ".") != std::string::npos;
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
    EXPECT_TRUE(f.Form.Modified()) << t.Name << " (" << mode << "): a failed save cleared Modified";
  }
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
    // The disk fills after 0, 1, a few hundred bytes, or just before or at
    // the end of the file (the hook fails then too, as a failed close would).
    std::size_t size = 0;
    {
      TFaultFixture probe(t.Kind);
      probe.Dir.Put(t.File, t.Old);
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
      ExpectCzechFailure(t, shown, mode, "disk je plný");
      ExpectUnharmed(f, t, entries, mode);
    }
  }
}

#ifndef _WIN32
// Directory permissions that bind an ordinary user, symbolic links (only
// privileged users may make them on Windows), FIFOs, device nodes and
// /dev and /proc exist on POSIX systems only; Windows' read-only attribute
// is checked below for both.
TEST(FaultInjection, ADirectoryWithoutWritePermissionLeavesTheOldFile) {
  for (const TTarget &t : Targets()) {
    TFaultFixture f(t.Kind);
    f.Dir.Put(t.File, t.Old);
    // The file itself may be written by anyone: only the directory refuses.
    fs::permissions(f.Dir.Dir / t.File, fs::perms::others_write | fs::perms::group_write,
                    fs::perm_options::add);
    const TTexts entries = f.Dir.Entries();
    fs::permissions(f.Dir.Dir,
                    fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                        fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::replace);
    // Permissions bind an ordinary user only.
    RunUnprivileged([&] {
      const std::string shown = FailureShown(f, t);
      ExpectCzechFailure(t, shown, "read-only directory", "chybí oprávnění");
    });
    fs::permissions(f.Dir.Dir, fs::perms::owner_all, fs::perm_options::replace);
    ExpectUnharmed(f, t, entries, "read-only directory");
  }
}

TEST(FaultInjection, SavingThroughASymbolicLinkKeepsTheLink) {
  // The link may lead to another file system (a catalogue kept on a shared
  // disk): a rename cannot cross it, so the temporary file must be made
  // beside the file the link points to. The hook makes "real" another
  // file system.
  for (const bool otherDevice : {false, true}) {
    for (const TTarget &t : Targets()) {
      const std::string mode = otherDevice ? " (another file system)" : "";
      TFaultFixture f(t.Kind);
      fs::create_directory(f.Dir.Dir / "real");
      f.Dir.Put(std::string("real/") + t.File, t.Old);
      fs::create_symlink(fs::path("real") / t.File, f.Dir.Dir / t.File);
      {
        const TOtherDeviceScope device(otherDevice ? f.PathOf("real") : std::string());
        EXPECT_EQ(FailureShown(f, t), "") << t.Name << mode;
      }
      EXPECT_TRUE(fs::is_symlink(f.Dir.Dir / t.File))
          << t.Name << mode << ": the link was replaced by a file";
      const std::string written = ReadBytes(f.PathOf(std::string("real/") + t.File));
      EXPECT_NE(written, t.Old) << t.Name << mode << ": the file the link points to was not written";
      EXPECT_EQ(ReadBytes(f.PathOf(t.File)), written) << t.Name << mode;
      TTexts entries = f.Dir.Entries();
      std::sort(entries.begin(), entries.end());
      TTexts expected{"real", t.File};
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(entries, expected) << t.Name << mode;
      EXPECT_EQ(std::distance(fs::directory_iterator(f.Dir.Dir / "real"), fs::directory_iterator{}), 1)
          << t.Name << mode << ": a temporary file was left beside the target";
    }
  }
}

#endif

TEST(FaultInjection, TheHookRefusesRenamesAcrossItsFileSystem) {
  // Without this the test above would pass with a hook that does nothing.
  TTempDir dir;
  fs::create_directory(dir.Dir / "other");
  const std::string from = dir.Put("a.tmp", "new");
  const TOtherDeviceScope device(dir.PathOf("other"));
  try {
    RenameOver(from, dir.PathOf("other/a.txt"));
    ADD_FAILURE() << "renamed across file systems";
  } catch (const EInOutError &e) {
    EXPECT_NE(std::string(e.what()).find("cíl leží na jiném souborovém systému"), std::string::npos)
        << e.what();
  }
  EXPECT_FALSE(PathExists(dir.PathOf("other/a.txt")));
  EXPECT_NO_THROW(RenameOver(from, dir.PathOf("b.txt")));
}

#ifndef _WIN32
TEST(FaultInjection, ATargetThatIsNotARegularFileIsRefused) {
  // A FIFO and, where the system lets the suite make one, a device node (a
  // copy of /dev/null's, in the test's directory, so that a fault can never
  // touch the real one), also reached through a link: each stays what it
  // was, and nothing is written into it (a FIFO nobody reads would also hang
  // the program).
  enum class TKind { Fifo, DeviceNode, LinkToDeviceNode };
  for (const TKind kind : {TKind::Fifo, TKind::DeviceNode, TKind::LinkToDeviceNode}) {
    for (const TTarget &t : Targets()) {
      TFaultFixture f(t.Kind);
      const fs::path file = f.Dir.Dir / t.File;
      std::string mode;
      switch (kind) {
      case TKind::Fifo:
        mode = "FIFO";
        ASSERT_EQ(::mkfifo(file.c_str(), 0666), 0);
        break;
      case TKind::DeviceNode:
        mode = "device node";
        if (::mknod(file.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0)
          continue; // not allowed here (an ordinary user, a container)
        break;
      case TKind::LinkToDeviceNode:
        mode = "link to a device node";
        if (::mknod((f.Dir.Dir / "device").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0)
          continue;
        fs::create_symlink("device", file);
        break;
      }
      const TTexts entries = f.Dir.Entries();
      struct stat before {};
      ASSERT_EQ(::lstat(file.c_str(), &before), 0);
      const std::string shown = FailureShown(f, t);
      ExpectCzechFailure(t, shown, mode, "není to obyčejný soubor");
      struct stat after {};
      ASSERT_EQ(::lstat(file.c_str(), &after), 0) << t.Name << " (" << mode << ")";
      EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT) << t.Name << " (" << mode << ") replaced";
      if (kind == TKind::LinkToDeviceNode) {
        EXPECT_TRUE(fs::is_character_file(f.Dir.Dir / "device")) << t.Name << " (" << mode << ") replaced";
      }
      auto now = f.Dir.Entries();
      auto was = entries;
      std::sort(now.begin(), now.end());
      std::sort(was.begin(), was.end());
      EXPECT_EQ(now, was) << t.Name << " (" << mode << "): files left behind";
      EXPECT_EQ(f.Ui.BusyDepth, 0) << t.Name << " (" << mode << ")";
    }
  }
}

TEST(FaultInjection, SystemPathsAreRefused) {
  // "--export 3 /dev/stdout ... >> log.txt": /dev/stdout leads through
  // /proc to the file the shell opened, which a rename would replace. The
  // suite's standard output is pointed at such a file for the test.
  TTempDir dir;
  const std::string log = dir.Put("log.txt", "earlier lines\n");
  std::fflush(stdout);
  const int saved = ::dup(1);
  ASSERT_GE(saved, 0);
  const int logFd = ::open(log.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(logFd, 0);
  ASSERT_EQ(::dup2(logFd, 1), 1);
  const struct {
    std::string Path;
    const char *Reason;
  } cases[] = {
      {"/dev/stdout", "leží v systémovém adresáři /dev"},
      {"/proc/self/fd/" + std::to_string(logFd), "leží v systémovém adresáři /proc"},
      {"/dev/../dev/./stdout", "leží v systémovém adresáři /dev"},
  };
  std::vector<std::string> shown;
  for (const auto &c : cases) {
    const std::function<void()> writers[] = {
        [&] { WriteFileAtomic(c.Path, "replaced"); },
        [&] { RenameOver(dir.Put("new.tmp", "replaced"), c.Path); },
    };
    for (const auto &write : writers) {
      try {
        write();
        shown.push_back(c.Path + ": written");
      } catch (const EInOutError &e) {
        shown.push_back(e.what());
      }
    }
  }
  ::dup2(saved, 1);
  ::close(saved);
  ::close(logFd);
  size_t i = 0;
  for (const auto &c : cases)
    for (int writer = 0; writer < 2; ++writer, ++i)
      EXPECT_EQ(shown[i], "Soubor \"" + c.Path + "\" nelze uložit: " + c.Reason + ".") << writer;
  EXPECT_EQ(ReadBytes(log), "earlier lines\n");
  // A link of the user's own that leads into /proc is refused the same way.
  fs::create_symlink("/proc/self/fd", dir.Dir / "fds");
  EXPECT_THROW(WriteFileAtomic(dir.PathOf("fds/1"), "x"), EInOutError);
  EXPECT_THROW(WriteNewFile("/dev/shm/kalvorna-new-file-test", "x"), EInOutError);
  EXPECT_FALSE(PathExists("/dev/shm/kalvorna-new-file-test"));
}

#endif

TEST(FaultInjection, AReadOnlyFileStaysAsItWasAlsoForRoot) {
  // Decided by the permission bits, so the suite checks it as whoever runs
  // it, root included (who could replace the file).
  for (const TTarget &t : Targets()) {
    TFaultFixture f(t.Kind);
    f.Dir.Put(t.File, t.Old);
    fs::permissions(f.Dir.Dir / t.File,
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                    fs::perm_options::replace);
    const TTexts entries = f.Dir.Entries();
    const size_t before = f.Ui.Messages.size();
    const std::string shown = FailureShown(f, t);
    bool asked = false;
    for (size_t i = before; i < f.Ui.Messages.size(); ++i)
      asked = asked || (f.Ui.Messages[i].Type == TMsgDlgType::Confirmation &&
                        f.Ui.Messages[i].Text.find("je jen pro čtení") != std::string::npos);
    // The window's Save asks for another name instead (answered No here).
    if (!asked)
      ExpectCzechFailure(t, shown, "read-only file", "soubor je jen pro čtení");
    ExpectUnharmed(f, t, entries, "read-only file");
    EXPECT_EQ(fs::status(f.Dir.Dir / t.File).permissions(),
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read)
        << t.Name;
  }
}

TEST(FaultInjection, AStaleTemporaryCatalogueFileIsRemovedNeverWrittenThrough) {
  // "user.$$$" has a fixed name: a file left by a crash, or a link someone
  // put there, must not receive the catalogue.
#ifdef _WIN32
  const bool kinds[] = {false}; // links need privileges there
#else
  const bool kinds[] = {true, false};
#endif
  for (const bool link : kinds) {
    TFaultFixture f(TProtocolKind::CCD);
    f.Dir.Put("user.dat", OldUserCatalog);
    f.Dir.Put("victim.txt", "keep me");
    if (link)
      fs::create_symlink(f.Dir.Dir / "victim.txt", f.Dir.Dir / "user.$$$");
    else
      f.Dir.Put("user.$$$", "stale");
    f.Form.SaveKatClick();
    EXPECT_EQ(f.Ui.Messages.back().Type, TMsgDlgType::Information) << link;
    EXPECT_EQ(ReadBytes(f.PathOf("victim.txt")), "keep me") << link;
    EXPECT_FALSE(PathExists(f.PathOf("user.$$$"))) << link;
    EXPECT_NE(ReadBytes(f.PathOf("user.dat")).find("025103.9"), std::string::npos) << link;
  }
}

TEST(FaultInjection, AConfigurationThatCannotBeWrittenNeverStopsAProjectCommand) {
  struct TCommand {
    const char *Name;
    std::function<void(TFaultFixture &)> Run;
    // What the project command did, checked afterwards.
    std::function<void(TFaultFixture &)> Check;
  };
  const TCommand commands[] = {
      {"Save",
       [](TFaultFixture &f) {
         f.Form.FileName = f.PathOf("night.xml");
         f.Form.SaveBtnClick();
       },
       [](TFaultFixture &f) {
         EXPECT_NE(ReadBytes(f.PathOf("night.xml")).find("RZ Cas"), std::string::npos);
         EXPECT_FALSE(f.Form.Modified());
       }},
      {"Save As",
       [](TFaultFixture &f) {
         f.Ui.SaveAnswers.push_back(TFakeUi::TFileAnswer{f.PathOf("night.xml")});
         f.Form.SaveAsBtnClick();
       },
       [](TFaultFixture &f) {
         EXPECT_EQ(f.Form.FileName, f.PathOf("night.xml"));
         EXPECT_FALSE(f.Form.Modified());
       }},
      {"Open",
       [](TFaultFixture &f) {
         f.Form.MarkSaved();
         f.Ui.OpenAnswers.push_back(TFakeUi::TFileAnswer{FixturePath("example_visual.xml")});
         f.Form.OpenBtnClick();
       },
       [](TFaultFixture &f) {
         EXPECT_EQ(f.Form.FileName, FixturePath("example_visual.xml"));
         EXPECT_EQ(f.Form.Formular->Kind(), TProtocolKind::Visual);
       }},
      {"import",
       [](TFaultFixture &f) {
         f.Ui.OpenAnswers.push_back(TFakeUi::TFileAnswer{FixturePath("import_example.txt")});
         f.Form.ToolButton8Click();
       },
       [](TFaultFixture &f) { EXPECT_EQ(f.Form.Grid.Cell(1, 1), "53444,41234"); }},
      {"close",
       [](TFaultFixture &f) {
         f.Form.FileName = f.PathOf("night.xml");
         f.Ui.MessageAnswers.push_back(TModalResult::Yes);
         EXPECT_TRUE(f.Form.FormCloseQuery());
         f.Form.FormClose();
       },
       [](TFaultFixture &f) {
         EXPECT_NE(ReadBytes(f.PathOf("night.xml")).find("RZ Cas"), std::string::npos);
       }},
  };
  for (const TCommand &c : commands) {
    SCOPED_TRACE(c.Name);
    TFaultFixture f(TProtocolKind::CCD);
    // The configuration's directory is a file: it can never be written.
    f.Dir.Put("not-a-directory", "");
    f.Config.FilePath = f.PathOf("not-a-directory/kalvorna.cfg");
    EXPECT_NO_THROW(c.Run(f));
    c.Check(f);
    bool warned = false;
    for (const auto &message : f.Ui.Messages)
      warned = warned || (message.Type != TMsgDlgType::Confirmation &&
                          message.Text.find("kalvorna.cfg") != std::string::npos &&
                          message.Text.find("část cesty není adresář") != std::string::npos);
    EXPECT_TRUE(warned) << "the configuration failure was not shown";
  }
}

TEST(FaultInjection, ATargetThatIsADirectoryStaysAsItWas) {
  for (const TTarget &t : Targets()) {
    TFaultFixture f(t.Kind);
    fs::create_directory(f.Dir.Dir / t.File);
    f.Dir.Put(std::string(t.File) + "/keep", "keep");
    const TTexts entries = f.Dir.Entries();
    const std::string shown = FailureShown(f, t);
    ExpectCzechFailure(t, shown, "directory", "je to adresář");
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
