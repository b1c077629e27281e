#include "util/FileIO.h"

#include "TestFiles.h"

#include "util/Error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

fs::path U8(const std::string &utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Str(const fs::path &path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// A fresh directory per test, removed with everything in it afterwards.
class FileIO : public testing::Test {
protected:
  void SetUp() override {
    std::random_device device;
    Dir = fs::temp_directory_path() / ("kalvorna-fileio-" + std::to_string(device()));
    fs::create_directories(Dir);
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(Dir, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(Dir, ec);
  }

  std::string PathOf(const std::string &name) const { return Str(Dir) + "/" + name; }

  void Put(const std::string &name, const std::string &bytes) const {
    std::ofstream(U8(PathOf(name)), std::ios::binary) << bytes;
  }

  // Every entry of the directory by name, to see what a save leaves behind.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(Dir))
      names.push_back(Str(entry.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path Dir;
};

std::string Binary() {
  std::string bytes;
  for (int i = 0; i < 70000; ++i)
    bytes.push_back(static_cast<char>(i * 7 % 256));
  return bytes;
}

TEST_F(FileIO, WriteAndReadRoundTrip) {
  // A non-ASCII name, every byte value, more than one read buffer.
  const std::string path = PathOf("protokol Žluťoučký.xml");
  const std::string bytes = Binary();
  WriteFileAtomic(path, bytes);
  EXPECT_EQ(ReadFileBytes(path), bytes);
  EXPECT_EQ(Entries(), std::vector<std::string>{"protokol Žluťoučký.xml"});

  WriteFileAtomic(path, "short\r\n");
  EXPECT_EQ(ReadFileBytes(path), "short\r\n");
  WriteFileAtomic(path, "");
  EXPECT_EQ(ReadFileBytes(path), "");
  EXPECT_EQ(Entries(), std::vector<std::string>{"protokol Žluťoučký.xml"});
}

TEST_F(FileIO, ReplacingKeepsPermissions) {
  const std::string path = PathOf("private.cfg");
  Put("private.cfg", "old");
#ifdef _WIN32
  // What Windows keeps instead of mode bits: the attributes the user set.
  ASSERT_TRUE(SetFileAttributesW(U8(path).c_str(), FILE_ATTRIBUTE_HIDDEN));
  WriteFileAtomic(path, "new");
  EXPECT_EQ(ReadFileBytes(path), "new");
  EXPECT_TRUE(GetFileAttributesW(U8(path).c_str()) & FILE_ATTRIBUTE_HIDDEN);
#else
  fs::permissions(U8(path), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
  WriteFileAtomic(path, "new");
  EXPECT_EQ(ReadFileBytes(path), "new");
  EXPECT_EQ(fs::status(U8(path)).permissions(), fs::perms::owner_read | fs::perms::owner_write);
#endif
}

// The message of the error a call raises, or "" when it raised none.
template <typename F> std::string Raised(F &&call) {
  try {
    call();
  } catch (const EInOutError &e) {
    return e.what();
  }
  return {};
}

TEST_F(FileIO, InputsThatAreNoOrdinaryFileAreRefusedAtOnceWithTheReason) {
#ifndef _WIN32
  const std::string fifo = PathOf("pipe.xml");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
#endif
  const std::string huge = PathOf("huge.xml");
  // Sparse: it takes no room on the disk.
  { std::ofstream(U8(huge)) << ""; }
  fs::resize_file(U8(huge), static_cast<std::uintmax_t>(MaxInputFileBytes) + 1);
  fs::create_directory(Dir / "dir.xml");
  const struct {
    std::string Path;
    std::string Message;
  } cases[] = {
      {PathOf("missing.xml"), "Soubor \"" + PathOf("missing.xml") + "\" nelze otevřít: soubor neexistuje."},
      {PathOf("dir.xml"), "Soubor \"" + PathOf("dir.xml") + "\" nelze otevřít: je to adresář."},
#ifdef _WIN32
      // Devices answer to these names in every folder.
      {PathOf("NUL"), "Soubor \"" + PathOf("NUL") + "\" nelze otevřít: není to obyčejný soubor."},
      {"CON", "Soubor \"CON\" nelze otevřít: není to obyčejný soubor."},
#else
      // Opening a FIFO for reading would wait for a writer for ever.
      {fifo, "Soubor \"" + fifo + "\" nelze otevřít: není to obyčejný soubor."},
      {"/dev/zero", "Soubor \"/dev/zero\" nelze otevřít: není to obyčejný soubor."},
#endif
      {huge, "Soubor \"" + huge + "\" nelze otevřít: je příliš velký (1024 MB, nejvýše 1024 MB)."},
      {PathOf("missing/x.xml"),
       "Soubor \"" + PathOf("missing/x.xml") + "\" nelze otevřít: soubor neexistuje."},
  };
  for (const auto &c : cases)
    EXPECT_EQ(Raised([&] { ReadFileBytes(c.Path); }), c.Message) << c.Path;
}

#ifdef _WIN32
// A file another program holds open without sharing it (as an editor or a
// spreadsheet may) can be neither read nor replaced; the message says so.
TEST_F(FileIO, AFileHeldByAnotherProgramNamesTheReasonAndStays) {
  Put("held.xml", "old");
  const std::string path = PathOf("held.xml");
  const HANDLE held =
      CreateFileW(U8(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Raised([&] { ReadFileBytes(path); }), "Soubor \"" + path + "\" nelze otevřít: soubor je používán.");
  EXPECT_EQ(Raised([&] { WriteFileAtomic(path, "new"); }),
            "Soubor \"" + path + "\" nelze uložit: soubor je používán.");
  CloseHandle(held);
  EXPECT_EQ(ReadFileBytes(path), "old");
  EXPECT_EQ(Entries(), std::vector<std::string>{"held.xml"});
}

// The names that mean a device in every folder, where a save would write
// to the device (or into nothing, for NUL) and report success.
TEST_F(FileIO, DeviceNamesAreRefusedForWriting) {
  for (const std::string &path : {PathOf("NUL"), PathOf("con.txt"), PathOf("COM1"), std::string("\\\\.\\NUL")}) {
    const std::string refused = "Soubor \"" + path + "\" nelze uložit: není to obyčejný soubor.";
    EXPECT_EQ(Raised([&] { WriteFileAtomic(path, "data"); }), refused);
    EXPECT_EQ(Raised([&] { WriteNewFile(path, "data"); }), refused);
  }
  EXPECT_TRUE(Entries().empty());
}
#else
// Permission bits that bind only an ordinary user, and symbolic links,
// which Windows lets only privileged users make: POSIX only.
TEST_F(FileIO, AFileNotReadableForTheUserNamesTheReason) {
  Put("secret.xml", "x");
  fs::permissions(U8(PathOf("secret.xml")), fs::perms::owner_write, fs::perm_options::replace);
  RunUnprivileged([&] {
    EXPECT_EQ(Raised([&] { ReadFileBytes(PathOf("secret.xml")); }),
              "Soubor \"" + PathOf("secret.xml") + "\" nelze otevřít: chybí oprávnění.");
  });
}

TEST_F(FileIO, SavingThroughSymbolicLinksWritesTheTargetAndKeepsTheLinks) {
  fs::create_directory(Dir / "data");
  Put("data/night.xml", "old");
  // A chain of two links, one relative, one absolute.
  fs::create_symlink(Dir / "data" / "night.xml", Dir / "abs.xml");
  fs::create_symlink("abs.xml", Dir / "rel.xml");
  WriteFileAtomic(PathOf("rel.xml"), "new");
  EXPECT_TRUE(fs::is_symlink(Dir / "rel.xml"));
  EXPECT_TRUE(fs::is_symlink(Dir / "abs.xml"));
  EXPECT_EQ(ReadFileBytes(PathOf("data/night.xml")), "new");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"abs.xml", "data", "rel.xml"}));
  // A dangling link names the file to create.
  fs::create_symlink("data/new.xml", Dir / "dangling.xml");
  WriteFileAtomic(PathOf("dangling.xml"), "created");
  EXPECT_TRUE(fs::is_symlink(Dir / "dangling.xml"));
  EXPECT_EQ(ReadFileBytes(PathOf("data/new.xml")), "created");
  // A loop of links is an error, not a hang.
  fs::create_symlink("loop2", Dir / "loop1");
  fs::create_symlink("loop1", Dir / "loop2");
  EXPECT_EQ(Raised([&] { WriteFileAtomic(PathOf("loop1"), "x"); }),
            "Soubor \"" + PathOf("loop1") + "\" nelze uložit: příliš mnoho symbolických odkazů.");
}

#endif

TEST_F(FileIO, ANewFileIsNeverWrittenThroughWhatAlreadyHasItsName) {
  Put("victim", "keep");
#ifdef _WIN32
  Put("user.$$$", "keep");
  const std::string victim = PathOf("user.$$$");
#else
  fs::create_symlink(Dir / "victim", Dir / "user.$$$");
  const std::string victim = PathOf("victim");
#endif
  EXPECT_EQ(Raised([&] { WriteNewFile(PathOf("user.$$$"), "data"); }),
            "Soubor \"" + PathOf("user.$$$") + "\" nelze uložit: soubor již existuje.");
  EXPECT_EQ(ReadFileBytes(victim), "keep");
  WriteNewFile(PathOf("fresh"), "data");
  EXPECT_EQ(ReadFileBytes(PathOf("fresh")), "data");
}

TEST_F(FileIO, FailedWriteLeavesTheOldFile) {
  const std::string path = PathOf("user.dat");
  const std::string old = "old contents\r\n";
  Put("user.dat", old);
  const std::string bytes = Binary();
  for (const long long limit : {0LL, 1LL, 4096LL, 65536LL, static_cast<long long>(bytes.size()), 1LL << 40}) {
    {
      const TFileFaultScope fault(limit);
      try {
        WriteFileAtomic(path, bytes);
        ADD_FAILURE() << "no error at " << limit;
      } catch (const EInOutError &e) {
        EXPECT_EQ(std::string(e.what()), "Soubor \"" + path + "\" nelze uložit: disk je plný.");
      }
    }
    EXPECT_EQ(ReadFileBytes(path), old) << limit;
    EXPECT_EQ(Entries(), std::vector<std::string>{"user.dat"}) << limit;
  }
  // The scope restored the hook: the next save goes through.
  EXPECT_EQ(TFileFaults::FailWriteAfterBytes, -1);
  WriteFileAtomic(path, bytes);
  EXPECT_EQ(ReadFileBytes(path), bytes);
}

TEST_F(FileIO, FailedFirstWriteCreatesNothing) {
  const TFileFaultScope fault(3);
  EXPECT_THROW(WriteFileAtomic(PathOf("new.xml"), "abcdef"), EInOutError);
  EXPECT_TRUE(Entries().empty());
}

TEST_F(FileIO, TargetThatIsADirectory) {
  fs::create_directory(Dir / "sub");
  Put("sub/keep.txt", "keep");
  // Refused before the rename, which would call it a missing permission.
  EXPECT_EQ(Raised([&] { WriteFileAtomic(PathOf("sub"), "data"); }),
            "Soubor \"" + PathOf("sub") + "\" nelze uložit: je to adresář.");
  EXPECT_TRUE(DirectoryExists(PathOf("sub")));
  EXPECT_EQ(ReadFileBytes(PathOf("sub/keep.txt")), "keep");
  EXPECT_EQ(Entries(), std::vector<std::string>{"sub"});
  // An empty directory is not replaced either.
  fs::create_directory(Dir / "empty");
  EXPECT_THROW(WriteFileAtomic(PathOf("empty"), "data"), EInOutError);
  EXPECT_TRUE(DirectoryExists(PathOf("empty")));
  EXPECT_THROW(WriteFileAtomic(Str(Dir) + "/", "data"), EInOutError);
  EXPECT_THROW(WriteFileAtomic(PathOf("no/such/dir.xml"), "data"), EInOutError);
}

TEST_F(FileIO, AFileMarkedReadOnlyIsRefusedAndStays) {
  const std::string path = PathOf("archive.xml");
  Put("archive.xml", "old");
  // On Windows this sets the read-only attribute.
  fs::permissions(U8(path), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_TRUE(IsReadOnlyFile(path));
  EXPECT_EQ(Raised([&] { WriteFileAtomic(path, "new"); }),
            "Soubor \"" + path + "\" nelze uložit: soubor je jen pro čtení.");
  EXPECT_EQ(Raised([&] { RenameOver(PathOf("archive.xml"), path); }),
            "Soubor \"" + path + "\" nelze uložit: soubor je jen pro čtení.");
  EXPECT_EQ(ReadFileBytes(path), "old");
  EXPECT_EQ(Entries(), std::vector<std::string>{"archive.xml"});
  fs::permissions(U8(path), fs::perms::owner_write, fs::perm_options::add);
  EXPECT_FALSE(IsReadOnlyFile(path));
  WriteFileAtomic(path, "new");
  EXPECT_EQ(ReadFileBytes(path), "new");
}

TEST_F(FileIO, TheCreateFaultHookGivesTheSystemsFailure) {
  // The hook gives the same failure wherever permissions cannot.
  const TFileCreateFaultScope fault(EROFS);
  EXPECT_EQ(Raised([&] { WriteFileAtomic(PathOf("x.cfg"), "new"); }),
            "Soubor \"" + PathOf("x.cfg") + "\" nelze uložit: disk je jen pro čtení.");
}

#ifndef _WIN32
// Mode bits of directories and of the user's class, links and descriptor
// limits have no counterpart on Windows.
TEST_F(FileIO, DirectoryWithoutWritePermission) {
  const fs::path locked = Dir / "locked";
  fs::create_directory(locked);
  Put("locked/kalvorna.cfg", "old");
  // The file itself may be written by anyone: only the directory refuses.
  fs::permissions(Dir / "locked/kalvorna.cfg", fs::perms::others_write | fs::perms::group_write,
                  fs::perm_options::add);
  fs::permissions(
      locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read | fs::perms::others_exec,
      fs::perm_options::replace);
  const std::string path = Str(locked / "kalvorna.cfg");
  RunUnprivileged([&] {
    EXPECT_EQ(Raised([&] { WriteFileAtomic(path, "new"); }),
              "Soubor \"" + path + "\" nelze uložit: chybí oprávnění.");
    EXPECT_EQ(ReadFileBytes(path), "old");
    EXPECT_FALSE(RenameFile(path, Str(locked / "other.cfg")));
    EXPECT_FALSE(RemoveFile(path));
    EXPECT_TRUE(FileExists(path));
  });
}

TEST_F(FileIO, ReadOnlyIsDecidedByThePermissionBitsOfTheUsersClass) {
  // The owner's bits decide for the owner and for root; the others' bits
  // for a user who is neither owner nor in the file's group.
  const struct {
    fs::perms Mode;
    bool ForOwner;
    bool ForOthers;
  } cases[] = {
      {fs::perms(0444), true, true},   {fs::perms(0644), false, true}, {fs::perms(0200), false, true},
      {fs::perms(0666), false, false}, {fs::perms(0446), true, false}, {fs::perms(0000), true, true},
  };
  for (const auto &c : cases) {
    const std::string path = PathOf("f.xml");
    Put("f.xml", "x");
    fs::permissions(U8(path), c.Mode, fs::perm_options::replace);
    EXPECT_EQ(IsReadOnlyFile(path), c.ForOwner) << static_cast<int>(c.Mode);
    if (::geteuid() == 0) {
      // The suite's files belong to root; "nobody" is one of the others.
      RunUnprivileged([&] { EXPECT_EQ(IsReadOnlyFile(path), c.ForOthers) << static_cast<int>(c.Mode); });
    }
    fs::remove(U8(path));
  }
  EXPECT_FALSE(IsReadOnlyFile(PathOf("missing.xml")));
  fs::create_directory(Dir / "dir");
  fs::permissions(Dir / "dir", fs::perms(0555), fs::perm_options::replace);
  EXPECT_FALSE(IsReadOnlyFile(PathOf("dir"))) << "only regular files are read-only files";
  fs::permissions(Dir / "dir", fs::perms(0755), fs::perm_options::replace);
}

#endif

TEST_F(FileIO, ExistenceListingDeletingRenaming) {
  Put("b.dat", "");
  Put("A.DAT", "");
  Put("c.Dat", "");
  Put("notes.txt", "");
  Put("dat", "");
  fs::create_directory(Dir / "dir.dat");
  // Listed as the system writes paths.
  EXPECT_EQ(ListFiles(Str(Dir), ".dat"),
            (std::vector<std::string>{Str(Dir / "A.DAT"), Str(Dir / "b.dat"), Str(Dir / "c.Dat")}));
  EXPECT_EQ(ListFiles(Str(Dir), ".TXT"), std::vector<std::string>{Str(Dir / "notes.txt")});
  EXPECT_TRUE(ListFiles(PathOf("missing"), ".dat").empty());

  EXPECT_TRUE(FileExists(PathOf("b.dat")));
  EXPECT_FALSE(FileExists(PathOf("dir.dat")));
  EXPECT_FALSE(FileExists(PathOf("missing")));
  EXPECT_TRUE(DirectoryExists(PathOf("dir.dat")));
  EXPECT_FALSE(DirectoryExists(PathOf("b.dat")));

  EXPECT_FALSE(RenameFile(PathOf("b.dat"), PathOf("A.DAT"))); // never replaces
  EXPECT_TRUE(RenameFile(PathOf("b.dat"), PathOf("user.$$$")));
  EXPECT_FALSE(FileExists(PathOf("b.dat")));
  EXPECT_TRUE(FileExists(PathOf("user.$$$")));
  EXPECT_FALSE(RenameFile(PathOf("missing"), PathOf("x")));

  EXPECT_TRUE(RemoveFile(PathOf("user.$$$")));
  EXPECT_FALSE(RemoveFile(PathOf("user.$$$")));
  EXPECT_FALSE(RemoveFile(PathOf("dir.dat")));
  EXPECT_TRUE(DirectoryExists(PathOf("dir.dat")));
}

#ifdef _WIN32
TEST_F(FileIO, WalkingATreeListsEachFileOnceAsTheSystemWritesItsPath) {
  fs::create_directories(Dir / "a" / "sub");
  Put("a/x.xml", "");
  Put("a/sub/Y.XML", "");
  Put("a/notes.txt", "");
  fs::create_directory(Dir / "a" / "dir.xml");
  const TTreeWalk walk = WalkTree(Str(Dir), "xml");
  std::vector<std::string> paths;
  for (const TTreeFile &file : walk.Files)
    paths.push_back(file.Path);
  EXPECT_EQ(paths, (std::vector<std::string>{Str(Dir / "a" / "sub" / "Y.XML"), Str(Dir / "a" / "x.xml")}));
  ASSERT_EQ(walk.Files.size(), 2u);
  EXPECT_NE(walk.Files[0].Identity, walk.Files[1].Identity);
  EXPECT_EQ(IdentityOf(PathOf("a/x.xml")), walk.Files[1].Identity);
  EXPECT_TRUE(walk.Unreadable.empty());
  EXPECT_FALSE(IdentityOf(PathOf("missing")));
  const TTreeWalk missing = WalkTree(PathOf("missing"), "xml");
  ASSERT_EQ(missing.Unreadable.size(), 1u);
  EXPECT_EQ(missing.Unreadable[0].Message,
            "Složku \"" + PathOf("missing") + "\" nelze přečíst: soubor neexistuje.");
}
#else
TEST_F(FileIO, WalkingATreeListsEachFileOnceAndReportsWhatItCannotRead) {
  fs::create_directories(Dir / "a" / "sub");
  fs::create_directories(Dir / "locked");
  Put("a/x.xml", "");
  Put("a/sub/Y.XML", "");
  Put("a/notes.txt", "");
  Put("locked/hidden.xml", "");
  fs::create_directory(Dir / "a" / "dir.xml");
  // A second name of a file and a link to a folder (not followed: a loop
  // of links could not end otherwise).
  fs::create_symlink(Dir / "a" / "x.xml", Dir / "link.xml");
  fs::create_directory_symlink(Dir / "a", Dir / "again");
  fs::permissions(Dir / "locked", fs::perms::none, fs::perm_options::replace);
  RunUnprivileged([&] {
    const TTreeWalk walk = WalkTree(Str(Dir), "xml");
    std::vector<std::string> paths;
    for (const TTreeFile &file : walk.Files)
      paths.push_back(file.Path);
    EXPECT_EQ(paths,
              (std::vector<std::string>{PathOf("a/sub/Y.XML"), PathOf("a/x.xml"), PathOf("link.xml")}));
    ASSERT_EQ(walk.Files.size(), 3u);
    EXPECT_EQ(walk.Files[1].Identity, walk.Files[2].Identity);
    EXPECT_NE(walk.Files[0].Identity, walk.Files[1].Identity);
    EXPECT_EQ(IdentityOf(PathOf("link.xml")), walk.Files[1].Identity);
    ASSERT_EQ(walk.Unreadable.size(), 1u);
    EXPECT_EQ(walk.Unreadable[0].Path, PathOf("locked"));
    EXPECT_EQ(walk.Unreadable[0].Message,
              "Složku \"" + PathOf("locked") + "\" nelze přečíst: chybí oprávnění.");
  });
  EXPECT_FALSE(IdentityOf(PathOf("missing")));
}

TEST_F(FileIO, AWalkDeeperThanTheDescriptorLimitEndsOrFailsButIsNeverPartial) {
  // Deeper than the descriptors allowed: a walk that kept each level open
  // would run out of them half way.
  fs::path deep = Dir;
  for (int level = 0; level < 60; ++level)
    deep /= "d";
  fs::create_directories(deep);
  std::ofstream(deep / "bottom.xml") << "";
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit low = saved;
  low.rlim_cur = 40;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<int> held;
  std::string walked;
  std::exception_ptr failure;
  try {
    const TTreeWalk walk = WalkTree(Str(Dir), ".xml");
    walked = walk.Files.size() == 1 ? walk.Files[0].Path : "count " + std::to_string(walk.Files.size());
    // Every descriptor taken: not even the top folder can be read.
    for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;)
      held.push_back(fd);
    // Only kept here: the sanitizers' checks of a call on the error need
    // descriptors of their own, so its message is read once they are free.
    try {
      WalkTree(Str(Dir), ".xml");
    } catch (...) {
      failure = std::current_exception();
    }
  } catch (...) {
    walked = "raised";
  }
  for (const int fd : held)
    ::close(fd);
  ::setrlimit(RLIMIT_NOFILE, &saved);
  const std::string exhausted = Raised([&] {
    if (failure)
      std::rethrow_exception(failure);
  });
  EXPECT_EQ(walked, Str(deep / "bottom.xml"));
  EXPECT_EQ(exhausted.rfind("Složku \"" + Str(Dir) + "\" nelze projít celou: ", 0), 0u) << exhausted;
}
#endif

TEST(FileIOPaths, Pieces) {
  const struct {
    const char *Path;
    const char *Dir;
    const char *Name;
  } cases[] = {
      {"/home/pozorovatel/rz cas.xml", "/home/pozorovatel", "rz cas.xml"},
      {"/kalvorna.cfg", "/", "kalvorna.cfg"},
      {"user.dat", "", "user.dat"},
      {"data/", "data", ""},
      {"", "", ""},
      {"/", "/", ""},
      {"//kalvorna.cfg", "/", "kalvorna.cfg"},
      {"a//b.xml", "a/", "b.xml"},
      {"../rz.xml", "..", "rz.xml"},
#ifdef _WIN32
      // What the system's own listings and dialogs give back.
      {"C:\\Users\\p\\rz cas.xml", "C:\\Users\\p", "rz cas.xml"},
      {"C:\\rz.xml", "C:\\", "rz.xml"},
      {"C:/data/rz.xml", "C:/data", "rz.xml"},
      {"data\\", "data", ""},
      {"C:rz.xml", "C:", "rz.xml"},
      {"\\\\server\\share\\rz.xml", "\\\\server\\share", "rz.xml"},
#else
      // A backslash is an ordinary character of a name here.
      {"a\\b.xml", "", "a\\b.xml"},
      {"/x/a\\b.xml", "/x", "a\\b.xml"},
#endif
  };
  for (const auto &c : cases) {
    EXPECT_EQ(ExtractFileDir(c.Path), c.Dir) << c.Path;
    EXPECT_EQ(ExtractFileName(c.Path), c.Name) << c.Path;
  }
}

TEST(FileIOPaths, TrailingDelimiter) {
  const struct {
    const char *Path;
    const char *Included;
    const char *Excluded;
  } cases[] = {
      {"/home/x", "/home/x/", "/home/x"},
      {"/home/x/", "/home/x/", "/home/x"},
      {"/home/x//", "/home/x//", "/home/x"},
      {"", "", ""},
      {"/", "/", "/"},
      {"//", "//", "/"},
#ifdef _WIN32
      {"..", "..\\", ".."},
      {"C:\\x", "C:\\x\\", "C:\\x"},
      {"C:\\x\\", "C:\\x\\", "C:\\x"},
      {"C:/x/", "C:/x/", "C:/x"},
      {"C:/data", "C:/data/", "C:/data"},
      {"C:\\", "C:\\", "C:\\"},
      {"C:", "C:", "C:"},
#else
      {"..", "../", ".."},
      {"x\\", "x\\/", "x\\"},
#endif
  };
  for (const auto &c : cases) {
    EXPECT_EQ(IncludeTrailingPathDelimiter(c.Path), c.Included) << c.Path;
    EXPECT_EQ(ExcludeTrailingPathDelimiter(c.Path), c.Excluded) << c.Path;
  }
}

TEST(FileIOLines, SplitLines) {
  using TLines = std::vector<std::string>;
  const struct {
    std::string Bytes;
    TLines Lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\nc", {"a", "b", "c"}},
      {"a\r\n", {"a"}},
      {"\n", {""}},
      {"\r\n\r\n", {"", ""}},
      {"a\rb\r\n", {"a\rb"}},
      {"a\r", {"a\r"}},
      {"a\r\r\nb", {"a\r", "b"}},
      {std::string("x\0y\n", 4), {std::string("x\0y", 3)}},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(SplitLines(c.Bytes), c.Lines) << testing::PrintToString(c.Bytes);
  }
}

} // namespace
