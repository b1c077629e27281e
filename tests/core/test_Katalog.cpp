#include "catalog/Katalog.h"

#include "CatalogTestKit.h"
#include "Unprivileged.h"
#include "util/Error.h"
#include "util/FileIO.h"
#include "util/Numbers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif
#include <vector>

using namespace catalogtest;

namespace {

std::vector<std::string> Names(const TKatalog &catalog) {
  std::vector<std::string> names;
  for (const TKatEntry &entry : catalog.Records())
    names.push_back(entry.Name);
  return names;
}

struct TValues {
  std::string RA, DEC, M0, PER;
  bool operator==(const TValues &) const = default;
};

std::ostream &operator<<(std::ostream &out, const TValues &v) {
  return out << '{' << v.RA << ' ' << v.DEC << ' ' << v.M0 << ' ' << v.PER << '}';
}

TValues LookupOf(const TKatalog &catalog, const std::string &name) {
  TValues v;
  catalog.Lookup(name, v.RA, v.DEC, v.M0, v.PER);
  return v;
}

TValues ParsedOf(const std::string &line) {
  const TKatZaznam record(line);
  return {record.RA, record.DEC, record.M0, record.PER};
}

const TValues Defaults = {"000000.0", "+000000", "52000,0", "1,5"};

class Katalog : public testing::Test {
protected:
  TDecimalSeparatorScope Comma{','};
  TScratchDir Dir;
};

} // namespace

TEST_F(Katalog, ParseLineChoosesTheLayoutByColumns34And41) {
  // Column ruler:          1         2         3         4         5         6
  //                1234567890123456789012345678901234567890123456789012345678901234567890
  const struct {
    const char *Line;
    TValues Expected;
  } cases[] = {
      // A: the program's own lines, "." of the RA in column 34.
      {" RZ Cas                    012345.6 +654321  52000.0     1.5        ",
       {"012345.6", "+654321", "52000,0", "1,5"}},
      // A with a six-character RA: a blank in column 34.
      {" NSV 12                    121212   -050505  50000.5     10.25",
       {"121212", "-050505", "50000,5", "10,25"}},
      // B: sign of the declination in 33, a digit in 34, a blank in 41.
      {" V1234 Cyg             203040.5 -101112  48000.123   2.25",
       {"203040.5", "-101112", "48000,123", "2,25"}},
      // C: M0 starts in column 41, PER may run to column 64.
      {" AB And                001122.3 +334455 2451000.5   0.987654321",
       {"001122.3", "+334455", "2451000,5", "0,987654321"}},
      // Short lines: the windows give what is there.
      {" RZ Cas                    0123", {"0123", "", "", ""}},
      {" RZ Cas", {"", "", "", ""}},
      {"", {"", "", "", ""}},
  };
  for (const auto &c : cases)
    if (const TValues got = ParsedOf(c.Line); got != c.Expected) {
      EXPECT_EQ(got, c.Expected) << c.Line;
    }
}

TEST_F(Katalog, ParseLineDecodesTrimmedWindowsFromWindows1250) {
  // A value window holding an accented byte: cut first, decoded afterwards.
  EXPECT_EQ(ParsedOf(" X                         0123\xE8"
                     "5.6 +654321  1.5         2.5")
                .RA,
            "0123č5.6");
}

TEST_F(Katalog, LongValueRoundTrip) {
  // A twelve-character M0 pushes PER one column right: M0's window loses
  // its last digit, PER's window still holds all of it.
  const std::string line = TKatalog::FormatRecord("RZ Cas", "012345.6", "+654321", "2452000.1234", "1.5");
  EXPECT_EQ(line.size(), 69u);
  EXPECT_EQ(ParsedOf(line), (TValues{"012345.6", "+654321", "2452000,123", "1,5"}));
}

TEST_F(Katalog, FormatRecordBuildsTheUserCatalogueLine) {
  // A blank; the name padded to 13; 13 blanks; RA, DEC, M0, PER padded to
  // 8, 8, 11, 11 and separated by single blanks.
  const std::string expected = std::string(" RZ Cas") + std::string(7, ' ') + std::string(13, ' ') +
                               "012345.6 " + "+654321  " + "52000.0    " + " " + "1.5        ";
  const std::string line = TKatalog::FormatRecord("RZ Cas", "012345.6", "+654321", "52000,0", "1,5");
  EXPECT_EQ(line, expected);
  EXPECT_EQ(line.size(), 68u);
  EXPECT_EQ(ParsedOf(line), (TValues{"012345.6", "+654321", "52000,0", "1,5"}));

  // Accented names are padded by characters, in Windows-1250 bytes.
  const std::string accented = TKatalog::FormatRecord("Čáp Xyz", "012345.6", "+654321", "1", "1");
  EXPECT_EQ(accented.substr(0, 27), std::string(" \xC8\xE1p Xyz") + std::string(6 + 13, ' '));
  EXPECT_EQ(accented.size(), 68u);
}

TEST_F(Katalog, FormatRecordChecks) {
  const struct {
    const char *RA, *DEC, *M0, *PER, *Message;
  } cases[] = {
      {"12345", "+123456", "52000.0", "1.5", "Chyba v zápisu rektascenze."},
      {"12345", "+12345", "abc", "0", "Chyba v zápisu rektascenze."}, // the first failing check wins
      {"123456", "+12345", "52000.0", "1.5", "Chyba v zápisu deklinace."},
      {"123456", "+123456", "abc", "1.5", "Chyba v zápisu základního minima."},
      {"123456", "+123456", "-1", "1.5", "Chyba v zápisu základního minima."},
      {"123456", "+123456", "", "1.5", "Chyba v zápisu základního minima."},
      {"123456", "+123456", "52000.0", "", "Chyba v zápisu periody."},
      {"123456", "+123456", "52000.0", "0", "Chyba v zápisu periody."},
      {"123456", "+123456", "52000.0", "-0,5", "Chyba v zápisu periody."},
      {"123456", "+123456", "52000.0", "x", "Chyba v zápisu periody."},
  };
  for (const auto &c : cases) {
    try {
      TKatalog::FormatRecord("RZ Cas", c.RA, c.DEC, c.M0, c.PER);
      ADD_FAILURE() << "no error for " << c.RA << ' ' << c.DEC << ' ' << c.M0 << ' ' << c.PER;
    } catch (const EKalvornaError &e) {
      if (std::string(e.what()) != c.Message) {
        EXPECT_EQ(std::string(e.what()), c.Message);
      }
    }
  }
  // M0 of 0 passes, and the values go out with decimal points.
  const std::string line = TKatalog::FormatRecord("RZ Cas", "123456", "+123456", "0", "0,001");
  EXPECT_EQ(line.substr(45), "0           0.001      ");
}

TEST_F(Katalog, LoadFilesReadsStarLinesInFileOrder) {
  TKatalog catalog({Fixture("catalog")}, Dir / "none");
  catalog.LoadFiles();
  // Remarks and a line starting in column 1, the heading and a blank line
  // give no entry; "rz cas" of the second file is the same star as "RZ Cas".
  EXPECT_EQ(Names(catalog),
            (std::vector<std::string>{"RZ Cas", "V1234 Cyg", "AB And", "NSV 12", "XY Cas", "ŘÍ Xyz"}));
  // The later line's values, the first line's place and letter case.
  EXPECT_EQ(LookupOf(catalog, "RZ Cas"), (TValues{"012346.0", "+654322", "52001,5", "1,75"}));
  EXPECT_EQ(LookupOf(catalog, "V1234 Cyg"), (TValues{"203040.5", "-101112", "48000,123", "2,25"}));

  // Lookup ignores letter case, accented letters included.
  EXPECT_EQ(LookupOf(catalog, "rz CAS").M0, "52001,5");
  EXPECT_EQ(LookupOf(catalog, "ří xyz").RA, "100000.0");
  EXPECT_EQ(LookupOf(catalog, "ŘÍ XYZ").RA, "100000.0");
  for (const char *unknown : {"QQ Cas", "", "RZ Cas ", "RZ Ca", "ri xyz", "ŘÍ Xyz\xFF"})
    if (LookupOf(catalog, unknown) != Defaults) {
      EXPECT_EQ(LookupOf(catalog, unknown), Defaults) << unknown;
    }

  // Loading again rebuilds rather than adds.
  catalog.LoadFiles();
  EXPECT_EQ(catalog.Records().size(), 6u);
}

TEST_F(Katalog, FilesAreReadInAFixedOrderWithTheUserCatalogueLast) {
  const std::string shipped = Dir.Sub("shipped");
  const std::string extra = Dir.Sub("extra");
  const std::string user = Dir.Sub("user");
  const auto line = [](const char *name, const char *m0) {
    return TKatalog::FormatRecord(name, "012345.6", "+654321", m0, "1.5") + "\r\n";
  };
  Dir.Write("shipped/b.dat", line("QQ Xyz", "2"));
  Dir.Write("shipped/a.dat", line("QQ Xyz", "1") + line("QR Xyz", "1"));
  Dir.Write("shipped/user.dat", line("QQ Xyz", "5"));
  Dir.Write("extra/c.DAT", line("QQ Xyz", "3") + line("QR Xyz", "3"));
  Dir.Write("extra/user.dat", line("QR Xyz", "6"));
  Dir.Write("user/user.dat", line("QQ Xyz", "7"));
  Dir.Write("user/d.dat", line("QS Xyz", "1")); // its directory is not a catalogue directory

  // A directory named twice, once in another spelling, is read once.
  TKatalog catalog({shipped, extra, shipped + "/", extra + "/../extra"}, user + "/");
  EXPECT_EQ(catalog.CatalogFiles(),
            (std::vector<std::string>{shipped + "/a.dat", shipped + "/b.dat", extra + "/c.DAT",
                                      shipped + "/user.dat", extra + "/user.dat", user + "/user.dat"}));
  catalog.LoadFiles();
  EXPECT_EQ(Names(catalog), (std::vector<std::string>{"QQ Xyz", "QR Xyz"}));
  EXPECT_EQ(LookupOf(catalog, "QQ Xyz").M0, "7");
  EXPECT_EQ(LookupOf(catalog, "QR Xyz").M0, "6");
  EXPECT_EQ(catalog.Directory(), user);
  EXPECT_EQ(catalog.UserFile(), user + "/user.dat");
  EXPECT_EQ(catalog.TempFile(), user + "/user.$$$");

  // The user catalogue's directory is also read when it is itself listed.
  TKatalog both({user, shipped}, user);
  EXPECT_EQ(both.CatalogFiles(),
            (std::vector<std::string>{user + "/d.dat", shipped + "/a.dat", shipped + "/b.dat",
                                      shipped + "/user.dat", user + "/user.dat"}));
}

TEST_F(Katalog, BadFilesNeverBreakTheLoad) {
  const std::string dir = Dir.Sub("bad");
  std::string binary;
  for (int i = 0; i < 4096; ++i)
    binary.push_back(static_cast<char>((i * 7 + i / 256) & 0xFF));
  Dir.Write("bad/binary.dat", binary);
  // One megabyte in one star line, and a line without any line end.
  Dir.Write("bad/long.dat", " QQ Xyz" + std::string(1 << 20, '7') + "\n \x81\x83\x88\x90\x98 Xyz");
  // A line of every length up to past the last column.
  std::string prefixes;
  const std::string full = TKatalog::FormatRecord("QR Xyz", "012345.6", "+654321", "52000.0", "1.5");
  for (size_t n = 0; n <= full.size() + 2; ++n)
    prefixes += full.substr(0, n) + "\n";
  Dir.Write("bad/prefixes.dat", prefixes);
  Dir.Write("bad/z.dat", TKatalog::FormatRecord("QS Xyz", "012345.6", "+654321", "52000.0", "1.5"));

  TKatalog catalog({dir, Dir / "missing"}, Dir / "missing-too");
  catalog.LoadFiles();
  EXPECT_EQ(LookupOf(catalog, "QS Xyz").M0, "52000,0");
  EXPECT_EQ(LookupOf(catalog, "QR Xyz").PER, "1,5");
  // Undefined bytes of the code page still give a name that finds itself.
  for (const TKatEntry &entry : catalog.Records())
    if (LookupOf(catalog, entry.Name) !=
        TValues{entry.Record.RA, entry.Record.DEC, entry.Record.M0, entry.Record.PER}) {
      ADD_FAILURE() << "cannot look up " << entry.Name;
    }
  std::vector<std::string> list;
  const int index = catalog.FillConstellations(list, "QQ Xyz");
  EXPECT_EQ(list[static_cast<size_t>(index)], "Xyz");
}

#ifdef _WIN32
// A file another program holds without sharing it is what cannot be read
// there.
TEST_F(Katalog, UnreadableFileIsSkipped) {
  const std::string dir = Dir.Sub("cat");
  Dir.Write("cat/a.dat", TKatalog::FormatRecord("QQ Xyz", "012345.6", "+654321", "1", "1"));
  Dir.Write("cat/b.dat", TKatalog::FormatRecord("QR Xyz", "012345.6", "+654321", "1", "1"));
  const HANDLE held = CreateFileW(U8(Dir / "cat/a.dat").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  TKatalog catalog({dir}, dir);
  catalog.LoadFiles();
  CloseHandle(held);
  EXPECT_EQ(Names(catalog), std::vector<std::string>{"QR Xyz"});
}
#else
TEST_F(Katalog, UnreadableFileIsSkipped) {
  const std::string dir = Dir.Sub("cat");
  Dir.Write("cat/a.dat", TKatalog::FormatRecord("QQ Xyz", "012345.6", "+654321", "1", "1"));
  Dir.Write("cat/b.dat", TKatalog::FormatRecord("QR Xyz", "012345.6", "+654321", "1", "1"));
  std::filesystem::permissions(U8(Dir / "cat/a.dat"), std::filesystem::perms::none);
  // Permissions bind an ordinary user only.
  RunUnprivileged([&] {
    TKatalog catalog({dir}, dir);
    catalog.LoadFiles();
    EXPECT_EQ(Names(catalog), std::vector<std::string>{"QR Xyz"});
  });
}
#endif

TEST_F(Katalog, SaveRecordCreatesReplacesAndAppends) {
  const std::string userDir = Dir / "new/user"; // made on the first save
  TKatalog catalog({}, userDir);
  const std::string rz = TKatalog::FormatRecord("RZ Cas", "012345.6", "+654321", "52000.0", "1.5");
  const std::string heading(TKatalog::Heading);

  ASSERT_TRUE(catalog.SaveRecord("RZ Cas", "012345.6", "+654321", "52000.0", "1.5"));
  EXPECT_EQ(ReadFileBytes(catalog.UserFile()), heading + "\r\n" + rz + "\r\n");
  // Saved twice: still one line.
  ASSERT_TRUE(catalog.SaveRecord("RZ Cas", "012345.6", "+654321", "52000.0", "1.5"));
  EXPECT_EQ(ReadFileBytes(catalog.UserFile()), heading + "\r\n" + rz + "\r\n");
  EXPECT_FALSE(FileExists(catalog.TempFile()));

  catalog.LoadFiles();
  EXPECT_EQ(LookupOf(catalog, "RZ Cas"), (TValues{"012345.6", "+654321", "52000,0", "1,5"}));
  // A name Records holds takes the saved values at once, as passed in.
  ASSERT_TRUE(catalog.SaveRecord("rz cas", "012345.6", "+654321", "52001.5", "1.5"));
  EXPECT_EQ(LookupOf(catalog, "RZ Cas").M0, "52001.5");
  // A new name enters Records only with the next load.
  ASSERT_TRUE(catalog.SaveRecord("QQ Xyz", "012345.6", "+654321", "1", "1"));
  EXPECT_EQ(LookupOf(catalog, "QQ Xyz"), Defaults);
  catalog.LoadFiles();
  EXPECT_EQ(Names(catalog), (std::vector<std::string>{"rz cas", "QQ Xyz"}));
}

TEST_F(Katalog, SaveRecordMatchesNamesIgnoringAsciiCase) {
  const std::string user = Dir.CopyFixture("catalog-user", "user");
  TKatalog catalog({}, user);
  const std::vector<std::string> before = SplitLines(Dir.Read("user/user.dat"));
  ASSERT_EQ(before.size(), 4u);

  // "rz cas" in the file is replaced in place.
  ASSERT_TRUE(catalog.SaveRecord("RZ Cas", "012345.6", "+654321", "2452000.25", "0.5"));
  std::vector<std::string> lines = SplitLines(Dir.Read("user/user.dat"));
  const std::string rz = TKatalog::FormatRecord("RZ Cas", "012345.6", "+654321", "2452000.25", "0.5");
  EXPECT_EQ(lines, (std::vector<std::string>{before[0], rz, before[2], before[3]}));

  // Both lines of a name held twice are replaced.
  ASSERT_TRUE(catalog.SaveRecord("Qq XYZ", "012345.6", "+654321", "1", "1"));
  const std::string qq = TKatalog::FormatRecord("Qq XYZ", "012345.6", "+654321", "1", "1");
  EXPECT_EQ(SplitLines(Dir.Read("user/user.dat")), (std::vector<std::string>{before[0], rz, qq, qq}));

  // A trailing blank makes another name: the line is appended.
  ASSERT_TRUE(catalog.SaveRecord("RZ Cas ", "012345.6", "+654321", "1", "1"));
  lines = SplitLines(Dir.Read("user/user.dat"));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1], rz);
  EXPECT_EQ(lines[4], TKatalog::FormatRecord("RZ Cas ", "012345.6", "+654321", "1", "1"));
  // Every line ends in CR LF.
  std::string joined;
  for (const std::string &l : lines)
    joined += l + "\r\n";
  EXPECT_EQ(Dir.Read("user/user.dat"), joined);
}

TEST_F(Katalog, SaveRecordFailuresLeaveTheUserCatalogueIntact) {
  const std::string user = Dir.CopyFixture("catalog-user", "user");
  const std::string original = Dir.Read("user/user.dat");
  TKatalog catalog({}, user);

  // A value that fails its check: its own message, no file touched.
  EXPECT_THROW(catalog.SaveRecord("RZ Cas", "0123", "+654321", "52000.0", "1.5"), EKalvornaError);
  EXPECT_THROW(catalog.SaveRecord("RZ Cas", "012345.6", "+654321", "52000.0", "0"), EKalvornaError);

  // A value wider than its columns would be read back as other values: the
  // save is refused with a message naming it.
  const struct {
    const char *Name, *RA, *DEC, *M0, *PER, *Message;
  } wide[] = {
      // Seven characters put the decimal point where another layout is
      // recognised: read back as RA "1234".
      {"RZ Cas", "12345.6", "+654321", "52000.0", "1.5", "Rektascenze \"12345.6\""},
      {"RZ Cas", "0123456.7", "+654321", "52000.0", "1.5", "Rektascenze \"0123456.7\""},
      {"RZ Cas", "012345.6", "+6543210", "52000.0", "1.5", "Deklinace \"+6543210\""},
      {"RZ Cas", "012345.6", "+654321", "2452000.123456", "1.5", "Základní minimum \"2452000.123456\""},
      {"RZ Cas", "012345.6", "+654321", "52000.0", "0.123456789012", "Perioda \"0.123456789012\""},
      {"ASAS J123456-1234.5", "012345.6", "+654321", "52000.0", "1.5",
       "Jméno hvězdy \"ASAS J123456-1234.5\""},
  };
  for (const auto &c : wide) {
    try {
      catalog.SaveRecord(c.Name, c.RA, c.DEC, c.M0, c.PER);
      ADD_FAILURE() << c.Message << ": saved";
    } catch (const EKalvornaError &e) {
      EXPECT_EQ(std::string(e.what()),
                std::string(c.Message) +
                    " se nevejde do sloupců uživatelského katalogu; záznam nebyl uložen.");
    }
  }
  EXPECT_EQ(Dir.Read("user/user.dat"), original);

  // Characters Windows-1250 lacks would come back as "?": refused, each
  // named once.
  try {
    catalog.SaveRecord("Жук Ж😀", "012345.6", "+654321", "52000.0", "1.5");
    ADD_FAILURE() << "a Cyrillic name was saved";
  } catch (const EKalvornaError &e) {
    EXPECT_EQ(std::string(e.what()), "Jméno hvězdy \"Жук Ж😀\" obsahuje znaky, které uživatelský katalog "
                                     "(kódování windows-1250) neumí uložit: Жук😀; záznam nebyl uložen.");
  }
  EXPECT_EQ(Dir.Read("user/user.dat"), original);

  // The temporary file cannot be created: the error reaches the caller.
  std::filesystem::create_directory(U8(Dir / "user/user.$$$"));
  EXPECT_THROW(catalog.SaveRecord("RZ Cas", "012345.6", "+654321", "52000.0", "1.5"), EInOutError);
  EXPECT_THROW(catalog.DeleteRecord("RZ Cas"), EInOutError);
  std::filesystem::remove(U8(Dir / "user/user.$$$"));

  // Writing fails half-way (a full disk): the reason reaches the caller,
  // and nothing is left behind.
  {
    const TFileFaultScope fault(10);
    EXPECT_THROW(catalog.SaveRecord("RZ Cas", "012345.6", "+654321", "52000.0", "1.5"), EInOutError);
    EXPECT_FALSE(Dir.Exists("user/user.$$$"));
    EXPECT_THROW(catalog.DeleteRecord("RZ Cas"), EInOutError);
    EXPECT_FALSE(Dir.Exists("user/user.$$$"));
  }
  EXPECT_EQ(Dir.Read("user/user.dat"), original);

  // "user.dat" that cannot be replaced (here: a directory).
  const std::string blocked = Dir.Sub("blocked");
  Dir.Sub("blocked/user.dat");
  TKatalog blockedCatalog({}, blocked);
  EXPECT_THROW(blockedCatalog.SaveRecord("RZ Cas", "012345.6", "+654321", "52000.0", "1.5"), EInOutError);
  EXPECT_FALSE(Dir.Exists("blocked/user.$$$"));
}

TEST_F(Katalog, DeleteRecordRemovesEveryLineOfTheName) {
  const std::string user = Dir.CopyFixture("catalog-user", "user");
  const std::string other = Dir.CopyFixture("catalog", "other");
  const std::vector<std::string> before = SplitLines(Dir.Read("user/user.dat"));
  TKatalog catalog({other, user}, user);
  catalog.LoadFiles();
  ASSERT_EQ(LookupOf(catalog, "QQ Xyz").RA, "222222.2");

  EXPECT_TRUE(catalog.DeleteRecord("qQ xYZ"));
  EXPECT_EQ(SplitLines(Dir.Read("user/user.dat")), (std::vector<std::string>{before[0], before[1]}));
  EXPECT_EQ(LookupOf(catalog, "QQ Xyz"), Defaults);
  EXPECT_FALSE(Dir.Exists("user/user.$$$"));

  // A name no line holds: false, the file is rewritten with the same lines.
  EXPECT_FALSE(catalog.DeleteRecord("QQ Xyz"));
  EXPECT_FALSE(catalog.DeleteRecord("XY Cas")); // only in another file
  EXPECT_EQ(Dir.Read("user/user.dat"), before[0] + "\r\n" + before[1] + "\r\n");

  // RZ Cas is in both: gone from Records now, back from the other file on
  // the next load.
  EXPECT_TRUE(catalog.DeleteRecord("RZ Cas"));
  EXPECT_EQ(LookupOf(catalog, "RZ Cas"), Defaults);
  catalog.LoadFiles();
  EXPECT_EQ(LookupOf(catalog, "RZ Cas").RA, "012346.0");

  TKatalog missing({}, Dir / "nothing");
  EXPECT_FALSE(missing.DeleteRecord("RZ Cas"));
  EXPECT_FALSE(Dir.Exists("nothing"));
}

namespace {

TKatalog CatalogOfNames(const std::vector<std::string> &names) {
  TKatalog catalog({}, "");
  std::string bytes;
  for (const std::string &name : names)
    bytes += TKatalog::FormatRecord(name, "012345.6", "+654321", "52000.0", "1.5") + "\r\n";
  catalog.AddFileBytes(bytes);
  return catalog;
}

} // namespace

TEST_F(Katalog, FillConstellations) {
  const TKatalog catalog = CatalogOfNames({"RZ Cas", "V1234 Cyg", "AB And", "NSV 12", "XY Cas"});
  const struct {
    const char *Current;
    int Expected;
  } cases[] = {{"AB And", 2}, {"RZ Cas", 0}, {"V 1 Cyg", 1}, {"NSV 12", 3}, {"QQ Xyz", 3},
               {"QQ CAS", 0}, {"", 0},       {"X:Cyg", 1},   {"Cas", 3},    {"v441 and", 2}};
  for (const auto &c : cases) {
    std::vector<std::string> list = {"stale"};
    const int index = catalog.FillConstellations(list, c.Current);
    EXPECT_EQ(list, (std::vector<std::string>{"Cas", "Cyg", "And", "OSTATNÍ"}));
    if (index != c.Expected) {
      EXPECT_EQ(index, c.Expected) << c.Current;
    }
  }

  // Codes differing in letter case give one entry, in the case met first;
  // the current name's code finds it whatever its case.
  const TKatalog mixed = CatalogOfNames({"RZ Cas", "XY CAS", "AB And"});
  std::vector<std::string> list;
  EXPECT_EQ(mixed.FillConstellations(list, "XY CAS"), 0);
  EXPECT_EQ(list, (std::vector<std::string>{"Cas", "And", "OSTATNÍ"}));
  EXPECT_EQ(mixed.FillStars(list, "Cas", ""), -1);
  EXPECT_EQ(list, std::vector<std::string>{"RZ Cas"});
  EXPECT_EQ(mixed.FillStars(list, "OSTATNÍ", ""), -1);
  EXPECT_TRUE(list.empty());

  // No names at all: only "OSTATNÍ".
  EXPECT_EQ(CatalogOfNames({}).FillConstellations(list, "RZ Cas"), 0);
  EXPECT_EQ(list, std::vector<std::string>{"OSTATNÍ"});
}

TEST_F(Katalog, FillStars) {
  const TKatalog catalog =
      CatalogOfNames({"RZ Cas", "V1234 Cyg", "AB And", "NSV 12", "XY Cas", "RZ:Cas", "Ž 5", "ŽŽ Cas"});
  const struct {
    const char *Constellation, *Current;
    std::vector<std::string> List;
    int Expected;
  } cases[] = {
      // "ŽŽ" strips to the empty stem, like the empty name.
      {"Cas", "", {"RZ Cas", "XY Cas", "RZ:Cas", "ŽŽ Cas"}, 3},
      {"Cas", "XY Cas", {"RZ Cas", "XY Cas", "RZ:Cas", "ŽŽ Cas"}, 1},
      {"Cas", "RZ Cas", {"RZ Cas", "XY Cas", "RZ:Cas", "ŽŽ Cas"}, 0},
      {"Cas", "RZ:Cas", {"RZ Cas", "XY Cas", "RZ:Cas", "ŽŽ Cas"}, 2},  // the colon must agree
      {"Cas", "R Z Cyg", {"RZ Cas", "XY Cas", "RZ:Cas", "ŽŽ Cas"}, 0}, // only the stem counts
      {"Cas", "rz Cas", {"RZ Cas", "XY Cas", "RZ:Cas", "ŽŽ Cas"}, 0},  // as typed: letter case aside
      {"Cas", "QQ Cas", {"RZ Cas", "XY Cas", "RZ:Cas", "ŽŽ Cas"}, -1},
      {"Cyg", "V 1234 Cyg", {"V1234 Cyg"}, 0},
      {"Cyg", "v01234 cyg", {"V1234 Cyg"}, 0}, // the zeros of a V-number aside
      {"Cyg", "V12340 Cyg", {"V1234 Cyg"}, -1},
      {"cas", "RZ Cas", {}, -1},
      {"OSTATNÍ", "", {"NSV 12", "Ž 5"}, -1},
      {"OSTATNÍ", "NSV12", {"NSV 12", "Ž 5"}, 0},
      {"", "N SV12", {"NSV 12", "Ž 5"}, 0},
      {"", "N S V 1 2", {"NSV 12", "Ž 5"}, -1}, // has a code: its stem is "NSV"
      // Accented letters fall out of the stem; "ŽŽ" and "" are equal stems.
      {"OSTATNÍ", "5", {"NSV 12", "Ž 5"}, 1},
  };
  for (const auto &c : cases) {
    std::vector<std::string> list = {"stale"};
    const int index = catalog.FillStars(list, c.Constellation, c.Current);
    if (list != c.List || index != c.Expected) {
      EXPECT_EQ(list, c.List) << c.Constellation << " / " << c.Current;
      EXPECT_EQ(index, c.Expected) << c.Constellation << " / " << c.Current;
    }
  }
  // The last match wins.
  const TKatalog twice = CatalogOfNames({"V1 Cyg", "V 1 Cyg"});
  std::vector<std::string> list;
  EXPECT_EQ(twice.FillStars(list, "Cyg", "V1 Cyg"), 1);
}

TEST_F(Katalog, ShippedCatalogueParsesEveryLine) {
  const std::string file = std::string(KALVORNA_TEST_DATA) + "/../../data/catalog/gcvs-eb.dat";
  TKatalog catalog({ExtractFileDir(file)}, Dir / "user");
  catalog.LoadFiles();

  size_t starLines = 0;
  for (const std::string &line : SplitLines(ReadFileBytes(file)))
    if (!line.empty() && line[0] == ' ')
      ++starLines;
  EXPECT_GT(starLines, 6000u);
  EXPECT_EQ(catalog.Records().size(), starLines);
  EXPECT_EQ(LookupOf(catalog, "RT And"), (TValues{"231110.1", "+530133", "51421,737", "0,6289216"}));

  const std::regex ra(R"(\d{6}\.\d)");
  const std::regex dec(R"([+-]\d{6})");
  size_t bad = 0;
  for (const TKatEntry &entry : catalog.Records()) {
    double m0 = 0, per = 0;
    if (!std::regex_match(entry.Record.RA, ra) || !std::regex_match(entry.Record.DEC, dec) ||
        !TryStrToFloat(entry.Record.M0, m0) || !TryStrToFloat(entry.Record.PER, per) || per <= 0 ||
        entry.Name.empty())
      if (++bad < 5) {
        ADD_FAILURE() << entry.Name << ": " << entry.Record.RA << ' ' << entry.Record.DEC << ' '
                      << entry.Record.M0 << ' ' << entry.Record.PER;
      }
  }
  EXPECT_EQ(bad, 0u);
}

// A catalogue's side file, "NAME-extra.tsv" beside "NAME.dat", gives its
// stars their magnitudes; the catalogue files keep their layout, and a star
// whose elements the user's catalogue replaces keeps what the side file says.
TEST_F(Katalog, SideFilesBesideTheCatalogueFiles) {
  const std::string shipped = Dir.CopyFixture("plan", "shipped");
  const std::string user = Dir.Sub("user");
  Dir.Write("user/user.dat", std::string(TKatalog::Heading) + "\r\n" +
                                 TKatalog::FormatRecord("aa tst", "010203.4", "+111213", "53000.5", "0.5") +
                                 "\r\n");
  // A side file of the user's catalogue: a later line of a name wins.
  Dir.Write("user/user-extra.tsv", "AB Tst\tEA\t7.5\t8.5\t\tV\t\t\n");
  TKatalog catalog({shipped}, user);
  catalog.LoadFiles();
  const auto extraOf = [&](const char *name) { return catalog.Find(name)->Extra; };
  ASSERT_TRUE(extraOf("AA Tst"));
  EXPECT_EQ(LookupOf(catalog, "AA Tst"), (TValues{"010203.4", "+111213", "53000,5", "0,5"}));
  EXPECT_EQ(extraOf("AA Tst")->Max.Text, "10.5");
  EXPECT_EQ(extraOf("AB Tst")->Max.Text, "7.5");
  EXPECT_FALSE(extraOf("AI Tst"));
  // A name of the side file that no catalogue holds adds no star.
  EXPECT_FALSE(catalog.Find("XX Tst"));
  EXPECT_EQ(catalog.Records().size(), 10u);

  // Without the side file everything but the magnitudes is as before.
  std::filesystem::remove(U8(shipped + "/plan-extra.tsv"));
  TKatalog bare({shipped}, user);
  bare.LoadFiles();
  EXPECT_EQ(Names(bare), Names(catalog));
  EXPECT_FALSE(bare.Find("AA Tst")->Extra);
  EXPECT_EQ(TKatalog::SideFileOf("/data/gcvs-eb.dat"), "/data/gcvs-eb-extra.tsv");
  EXPECT_EQ(TKatalog::SideFileOf("/data/OLD.DAT"), "/data/OLD-extra.tsv");
}
