#include "catalog/Katalog.h"

#include "util/CodePage.h"
#include "util/Error.h"
#include "util/FileIO.h"
#include "util/Numbers.h"
#include "util/StarNames.h"
#include "util/Utils.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unordered_set>
#include <utility>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view UserFileName = "user.dat";
constexpr std::string_view TempFileName = "user.$$$";

fs::path ToPath(const std::string &utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

// Columns first..last (counted from 1, inclusive) of a line; a window that
// runs past the end of the line gives what is there.
std::string_view Window(std::string_view line, size_t first, size_t last) {
  if (first > line.size())
    return {};
  return line.substr(first - 1, last - first + 1);
}

// The name of a catalogue line: columns 2-14, trimmed, still in Windows-1250.
std::string_view RawName(std::string_view line) {
  return TrimView(Window(line, 2, 14));
}

std::string Field(std::string_view line, size_t first, size_t last) {
  const std::string_view bytes = TrimView(Window(line, first, last));
  // Nearly every value is plain ASCII, which needs no decoding.
  for (const char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80)
      return Win1250ToUtf8(bytes);
  return std::string(bytes);
}

std::uint64_t HashKey(std::string_view key) {
  return std::hash<std::string_view>{}(key);
}

std::uint32_t TagOf(std::uint64_t hash) {
  return static_cast<std::uint32_t>(hash >> 32);
}

char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualsAsciiUpper(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size())
    return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (AsciiUpper(text[i]) != upper[i])
      return false;
  return true;
}

// The lower-case partner of every upper-case letter of Windows-1250, as
// Unicode code points (all of them lie below U+0180).
class TCaseFold {
public:
  TCaseFold() {
    for (char32_t c = 0; c < Lower.size(); ++c)
      Lower[c] = c;
    for (char32_t c = 'A'; c <= 'Z'; ++c)
      Lower[c] = c - 'A' + 'a';
    // Upper/lower byte pairs of the code page: Š Ś Ť Ž Ź Ł Ą Ş Ż Ľ and the
    // block 0xC0-0xDE with its partners 0x20 higher (× and ÷ are no letters).
    std::vector<std::pair<unsigned char, unsigned char>> pairs = {
        {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D}, {0x8E, 0x9E}, {0x8F, 0x9F},
        {0xA3, 0xB3}, {0xA5, 0xB9}, {0xAA, 0xBA}, {0xAF, 0xBF}, {0xBC, 0xBE},
    };
    for (unsigned b = 0xC0; b <= 0xDE; ++b)
      if (b != 0xD7)
        pairs.emplace_back(static_cast<unsigned char>(b), static_cast<unsigned char>(b + 0x20));
    for (const auto &[upper, lower] : pairs) {
      const char32_t u = Decode(Win1250ToUtf8(std::string(1, static_cast<char>(upper))));
      const char32_t l = Decode(Win1250ToUtf8(std::string(1, static_cast<char>(lower))));
      if (u < Lower.size())
        Lower[u] = l;
    }
  }

  // The name with every letter of the code page in lower case; everything
  // else (malformed bytes included) is kept as it is.
  std::string Fold(std::string_view utf8) const {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
      const auto b = static_cast<unsigned char>(utf8[i]);
      if (b < 0x80) {
        out.push_back(static_cast<char>(Lower[b]));
      } else if ((b & 0xE0) == 0xC0 && i + 1 < utf8.size() &&
                 (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) {
        const char32_t cp =
            (static_cast<char32_t>(b & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F);
        const char32_t folded = cp < Lower.size() ? Lower[cp] : cp;
        out.push_back(static_cast<char>(0xC0 | (folded >> 6)));
        out.push_back(static_cast<char>(0x80 | (folded & 0x3F)));
        ++i;
      } else {
        out.push_back(static_cast<char>(b));
      }
    }
    return out;
  }

private:
  static char32_t Decode(const std::string &utf8) {
    if (utf8.size() == 1)
      return static_cast<unsigned char>(utf8[0]);
    if (utf8.size() == 2)
      return (static_cast<char32_t>(utf8[0] & 0x1F) << 6) | (utf8[1] & 0x3F);
    return 0xFFFD;
  }

  std::array<char32_t, 0x180> Lower{};
};

const TCaseFold &CaseFold() {
  static const TCaseFold fold;
  return fold;
}

// A name of at least five characters whose fourth character from the end is
// a blank or a colon ends in a constellation code ("RZ Cas": code "Cas",
// stem "RZ").
struct TNameParts {
  bool HasCode = false;
  std::string_view Code;
  std::string_view Stem;
};

TNameParts SplitName(std::string_view name) {
  // Start of the fourth code point from the end.
  size_t pos = name.size();
  for (int count = 0; count < 4; ++count) {
    if (pos == 0)
      return {};
    --pos;
    while (pos > 0 && (static_cast<unsigned char>(name[pos]) & 0xC0) == 0x80)
      --pos;
  }
  if (pos == 0 || (name[pos] != ' ' && name[pos] != ':'))
    return {};
  return {true, name.substr(pos + 1), name.substr(0, pos)};
}

// The stem of a name as names are compared when the dialog looks for the
// current star: without blanks, letter case and the zeros of a V-number,
// so that "V 441" and "v0441" both find "V0441".
std::string StemKey(std::string_view stem) {
  return StripBlanks(StarNameKey(stem));
}

bool HasColon(std::string_view name) {
  return name.find(':') != std::string_view::npos;
}

// Calls f for every line of a file's bytes: a line ends at LF or CR LF.
template <typename F> void ForEachLine(std::string_view bytes, F &&f) {
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t lf = bytes.find('\n', start);
    size_t end = lf == std::string_view::npos ? bytes.size() : lf;
    if (end > start && bytes[end - 1] == '\r')
      --end;
    f(bytes.substr(start, end - start));
    if (lf == std::string_view::npos)
      break;
    start = lf + 1;
  }
}

// A directory in a form that lets the same directory be recognised when it
// is named twice in different ways.
std::string DirectoryKey(const std::string &directory) {
  std::error_code ec;
  fs::path path = fs::weakly_canonical(ToPath(directory), ec);
  if (ec)
    path = ToPath(directory).lexically_normal();
  const std::u8string text = path.generic_u8string();
  return ExcludeTrailingPathDelimiter(std::string(text.begin(), text.end()));
}

} // namespace

// --- TKatZaznam

TKatZaznam::TKatZaznam(std::string_view line) {
  ParseLine(line);
}

void TKatZaznam::ParseLine(std::string_view line) {
  // Three column layouts are in use. The program's own lines put the
  // decimal point of "hhmmss.s" into column 34 (or a blank there for a
  // six-character RA); the older layouts have the declination's first digit
  // there and differ in where M0 starts, which column 41 tells.
  const auto column = [&](size_t c) { return c <= line.size() ? line[c - 1] : '\0'; };
  const char c34 = column(34);
  if (c34 == '.' || c34 == ' ') {
    RA = Field(line, 28, 35);
    DEC = Field(line, 37, 43);
    M0 = Field(line, 46, 56);
    PER = Field(line, 58, 68);
  } else if (column(41) == ' ') {
    RA = Field(line, 24, 31);
    DEC = Field(line, 33, 39);
    M0 = Field(line, 42, 52);
    PER = Field(line, 54, 64);
  } else {
    RA = Field(line, 24, 31);
    DEC = Field(line, 33, 39);
    M0 = Field(line, 41, 51);
    PER = Field(line, 53, 64);
  }
  const char separator = DecimalSeparator();
  for (std::string *value : {&M0, &PER})
    for (char &c : *value)
      if (c == '.')
        c = separator;
}

// --- TKatalog

TKatalog::TKatalog(std::vector<std::string> catalogDirs, std::string userDir)
    : FCatalogDirs(std::move(catalogDirs)), FDirectory(ExcludeTrailingPathDelimiter(std::move(userDir))) {
  FUserFile = IncludeTrailingPathDelimiter(FDirectory) + std::string(UserFileName);
  FTempFile = IncludeTrailingPathDelimiter(FDirectory) + std::string(TempFileName);
}

std::vector<std::string> TKatalog::CatalogFiles() const {
  // The file system lists a directory in no useful order; reading in a fixed
  // order makes clear whose values win when several files hold a star: the
  // user catalogues come after every other file, the user's own at the very
  // end.
  const std::string userKey = DirectoryKey(FDirectory);
  std::unordered_set<std::string> seen;
  std::vector<std::string> files;
  std::vector<std::string> userFiles;
  for (const std::string &directory : FCatalogDirs) {
    const std::string key = DirectoryKey(directory);
    if (!seen.insert(key).second)
      continue;
    for (std::string &file : ListFiles(directory, ".dat")) {
      if (ExtractFileName(file) != UserFileName)
        files.push_back(std::move(file));
      else if (key != userKey)
        userFiles.push_back(std::move(file));
    }
  }
  files.insert(files.end(), userFiles.begin(), userFiles.end());
  if (FileExists(FUserFile))
    files.push_back(FUserFile);
  return files;
}

void TKatalog::LoadFiles() {
  FRecords.clear();
  std::fill(FSlots.begin(), FSlots.end(), TSlot{});
  std::vector<std::string> contents;
  size_t lines = 0;
  const std::vector<std::string> files = CatalogFiles();
  for (const std::string &file : files) {
    try {
      contents.push_back(ReadFileBytes(file));
    } catch (const EKalvornaError &) {
      continue; // an unreadable file is left out; the others still count
    }
    lines += static_cast<size_t>(std::count(contents.back().begin(), contents.back().end(), '\n')) + 1;
  }
  // Room for every line at once: no regrowth of the list or the index while
  // a large catalogue is read.
  FRecords.reserve(lines);
  ReserveIndex(lines);
  for (const std::string &bytes : contents)
    AddFileBytes(bytes);
  // Side files after every catalogue file, so that a star whose elements a
  // later file (the user's) replaces keeps its brightness.
  for (const std::string &file : files) {
    const std::string side = SideFileOf(file);
    if (!FileExists(side))
      continue;
    try {
      AddSideFileBytes(ReadFileBytes(side));
    } catch (const EKalvornaError &) {
      continue; // as with the catalogue files: the others still count
    }
  }
}

std::string TKatalog::SideFileOf(const std::string &catalogFile) {
  std::string stem = catalogFile;
  if (stem.size() >= 4 && AsciiLowerCase(stem.substr(stem.size() - 4)) == ".dat")
    stem.resize(stem.size() - 4);
  return stem + "-extra.tsv";
}

void TKatalog::AddSideFileBytes(std::string_view bytes) {
  ForEachLine(bytes, [&](std::string_view line) {
    // Nearly every line is plain ASCII, which needs no decoding.
    bool ascii = true;
    for (const char c : line)
      ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    const std::string decoded = ascii ? std::string() : Win1250ToUtf8(line);
    std::string name;
    auto extra = std::make_shared<TStarExtra>();
    if (!ReadSideLine(ascii ? line : std::string_view(decoded), name, *extra))
      return;
    if (const TKatEntry *entry = Find(name))
      FRecords[static_cast<size_t>(entry - FRecords.data())].Extra = std::move(extra);
  });
}

void TKatalog::AddFileBytes(std::string_view bytes) {
  const TCaseFold &fold = CaseFold();
  ForEachLine(bytes, [&](std::string_view line) {
    // Star lines start with a blank; headings and remarks start in column 1.
    if (line.empty() || line[0] != ' ' || line.substr(0, 6) == " NAZEV")
      return;
    const std::string_view raw = RawName(line);
    if (raw.empty())
      return; // a blank line carries no star
    std::string name = Win1250ToUtf8(raw);
    const std::string key = fold.Fold(name);
    const std::uint64_t hash = HashKey(key);
    size_t slot = 0;
    const size_t position = Probe(key, hash, slot);
    if (position != std::string::npos) {
      FRecords[position].Record.ParseLine(line);
      return;
    }
    if ((FRecords.size() + 1) * 2 > FSlots.size()) {
      ReserveIndex(FRecords.size() + 1);
      Probe(key, hash, slot);
    }
    FRecords.push_back({std::move(name), TKatZaznam(line), nullptr});
    FSlots[slot] = {TagOf(hash), static_cast<std::uint32_t>(FRecords.size())};
  });
}

size_t TKatalog::Probe(std::string_view key, std::uint64_t hash, size_t &slot) const {
  if (FSlots.empty()) {
    slot = 0;
    return std::string::npos;
  }
  const size_t mask = FSlots.size() - 1;
  const std::uint32_t tag = TagOf(hash);
  for (size_t i = static_cast<size_t>(hash) & mask;; i = (i + 1) & mask) {
    const TSlot &s = FSlots[i];
    if (s.Position == 0) {
      slot = i;
      return std::string::npos;
    }
    if (s.Tag == tag && CaseFold().Fold(FRecords[s.Position - 1].Name) == key) {
      slot = i;
      return s.Position - 1;
    }
  }
}

void TKatalog::ReserveIndex(size_t count) {
  size_t size = 16;
  while (size < count * 2)
    size *= 2;
  if (size <= FSlots.size())
    return;
  FSlots.assign(size, TSlot{});
  RebuildIndex();
}

void TKatalog::RebuildIndex() {
  std::fill(FSlots.begin(), FSlots.end(), TSlot{});
  const TCaseFold &fold = CaseFold();
  for (size_t i = 0; i < FRecords.size(); ++i) {
    const std::string key = fold.Fold(FRecords[i].Name);
    const std::uint64_t hash = HashKey(key);
    size_t slot = 0;
    Probe(key, hash, slot);
    FSlots[slot] = {TagOf(hash), static_cast<std::uint32_t>(i + 1)};
  }
}

const TKatEntry *TKatalog::Find(const std::string &name) const {
  const std::string key = CaseFold().Fold(name);
  size_t slot = 0;
  const size_t position = Probe(key, HashKey(key), slot);
  return position == std::string::npos ? nullptr : &FRecords[position];
}

void TKatalog::Lookup(const std::string &name, std::string &ra, std::string &dec, std::string &m0,
                      std::string &per) const {
  if (const TKatEntry *entry = Find(name)) {
    ra = entry->Record.RA;
    dec = entry->Record.DEC;
    m0 = entry->Record.M0;
    per = entry->Record.PER;
  } else {
    ra = "000000.0";
    dec = "+000000";
    m0 = "52000,0";
    per = "1,5";
  }
}

std::string TKatalog::FormatRecord(const std::string &name, const std::string &ra, const std::string &dec,
                                   const std::string &m0, const std::string &per) {
  // Only the lengths of RA and DEC are checked, not their digits.
  if (Utf8Length(ra) < 6)
    throw EKalvornaError("Chyba v zápisu rektascenze.");
  if (Utf8Length(dec) < 7)
    throw EKalvornaError("Chyba v zápisu deklinace.");
  double value = 0;
  if (!TryStrToFloat(ToLocalDecimal(m0), value))
    value = -1;
  if (value < 0)
    throw EKalvornaError("Chyba v zápisu základního minima.");
  if (!TryStrToFloat(ToLocalDecimal(per), value))
    value = 0;
  if (!(value > 0))
    throw EKalvornaError("Chyba v zápisu periody.");

  // " %-13s             %-8s %-8s %-11s %-11s" over Windows-1250 bytes: the
  // widths are minimums, a longer value pushes the later columns right.
  std::string line = " ";
  const auto append = [&line](const std::string &utf8, size_t width) {
    const std::string bytes = Utf8ToWin1250(utf8);
    line += bytes;
    if (bytes.size() < width)
      line.append(width - bytes.size(), ' ');
  };
  append(name, 13);
  line.append(13, ' ');
  append(ra, 8);
  line += ' ';
  append(dec, 8);
  line += ' ';
  append(ToPointDecimal(m0), 11);
  line += ' ';
  append(ToPointDecimal(per), 11);
  return line;
}

namespace {

// Writes the lines, each ended by CR LF, into the temporary file and moves
// it over the user catalogue in one rename, so that there is never a moment
// without "user.dat": a failure at any step leaves the old file as it was and
// raises EInOutError with the reason. A temporary file left by an earlier
// run, or a link put in its place, is removed first and never written
// through; the new one is created exclusively. When "user.dat" is a link,
// the temporary file is made beside the file it points to: a rename cannot
// cross from one file system to another.
void WriteThroughTemp(const std::string &tempName, const std::string &userLink,
                      const std::vector<std::string_view> &lines) {
  std::error_code ec;
  const fs::path directory = ToPath(userLink).parent_path();
  if (!directory.empty() && !fs::is_directory(directory, ec))
    fs::create_directories(directory, ec);
  const std::string userFile = CheckedWriteTarget(userLink);
  const std::string tempFile =
      IncludeTrailingPathDelimiter(ExtractFileDir(userFile)) + ExtractFileName(tempName);

  std::string bytes;
  for (const std::string_view line : lines) {
    bytes += line;
    bytes += "\r\n";
  }
  RemoveFile(tempFile);
  WriteNewFile(tempFile, bytes);
  try {
    // A catalogue the user made private stays private.
    const fs::file_status old = fs::status(ToPath(userFile), ec);
    if (!ec && fs::is_regular_file(old))
      fs::permissions(ToPath(tempFile), old.permissions(), fs::perm_options::replace, ec);
    RenameOver(tempFile, userLink);
  } catch (...) {
    RemoveFile(tempFile);
    throw;
  }
}

// A value wider than its column window pushes the later columns out of
// place; such a line would be read back as other values than were saved.
void CheckReadsBack(const std::string &line, const std::string &name, const std::string &ra,
                    const std::string &dec, const std::string &m0, const std::string &per) {
  const TKatZaznam back(line);
  const auto point = [](std::string text) { return ToPointDecimal(Trim(text)); };
  const struct {
    const char *Label;
    std::string Wanted;
    std::string Read;
  } values[] = {
      {"Jméno hvězdy", Trim(name), Win1250ToUtf8(RawName(line))},
      {"Rektascenze", Trim(ra), back.RA},
      {"Deklinace", Trim(dec), back.DEC},
      {"Základní minimum", point(m0), point(back.M0)},
      {"Perioda", point(per), point(back.PER)},
  };
  for (const auto &value : values) {
    // The catalogue's columns are Windows-1250 bytes: a character outside
    // that code page would come back as "?", another name than was saved.
    const std::string outside = CharactersOutsideWin1250(value.Wanted);
    if (!outside.empty())
      throw EKalvornaError(std::string(value.Label) + " \"" + value.Wanted + "\" obsahuje znaky, které " +
                           "uživatelský katalog (kódování windows-1250) neumí uložit: " + outside +
                           "; záznam nebyl uložen.");
    if (value.Wanted != value.Read)
      throw EKalvornaError(std::string(value.Label) + " \"" + value.Wanted +
                           "\" se nevejde do sloupců uživatelského katalogu; záznam nebyl uložen.");
  }
}

} // namespace

bool TKatalog::SaveRecord(const std::string &name, const std::string &ra, const std::string &dec,
                          const std::string &m0, const std::string &per) {
  // A value that fails its check is reported as such: the observer has to
  // know which field to correct, not be told the disk refused the file.
  const std::string line = FormatRecord(name, ra, dec, m0, per);
  CheckReadsBack(line, name, ra, dec, m0, per);
  // Records follows at once only for a name it already holds; a new name
  // enters with the next LoadFiles.
  if (const TKatEntry *entry = Find(name)) {
    TKatZaznam &record = FRecords[static_cast<size_t>(entry - FRecords.data())].Record;
    record.RA = ra;
    record.DEC = dec;
    record.M0 = m0;
    record.PER = per;
  }

  if (!FileExists(FUserFile)) {
    WriteThroughTemp(FTempFile, FUserFile, {Heading, line});
    return true;
  }

  const std::string old = ReadFileBytes(FUserFile);
  const std::string wanted = AsciiUpperCase(Utf8ToWin1250(name));
  std::vector<std::string_view> lines;
  bool replaced = false;
  ForEachLine(old, [&](std::string_view existing) {
    if (EqualsAsciiUpper(RawName(existing), wanted)) {
      lines.push_back(line);
      replaced = true;
    } else {
      lines.push_back(existing);
    }
  });
  if (!replaced)
    lines.push_back(line);
  WriteThroughTemp(FTempFile, FUserFile, lines);
  return true;
}

bool TKatalog::DeleteRecord(const std::string &name) {
  if (!FileExists(FUserFile))
    return false;
  const std::string old = ReadFileBytes(FUserFile);
  const std::string wanted = AsciiUpperCase(Utf8ToWin1250(name));
  std::vector<std::string_view> lines;
  bool removed = false;
  ForEachLine(old, [&](std::string_view existing) {
    if (EqualsAsciiUpper(RawName(existing), wanted))
      removed = true;
    else
      lines.push_back(existing);
  });
  WriteThroughTemp(FTempFile, FUserFile, lines);
  if (!removed)
    return false;
  // Another catalogue file may hold the star too; it comes back, with that
  // file's values, at the next LoadFiles.
  if (const TKatEntry *entry = Find(name)) {
    FRecords.erase(FRecords.begin() + (entry - FRecords.data()));
    RebuildIndex();
  }
  return true;
}

int TKatalog::FillConstellations(std::vector<std::string> &target, const std::string &current) const {
  const TNameParts wanted = SplitName(current);
  target.clear();
  std::unordered_set<std::string> held; // codes in ASCII upper case
  int found = -1;
  for (const TKatEntry &entry : FRecords) {
    const TNameParts parts = SplitName(entry.Name);
    if (!parts.HasCode || !held.insert(AsciiUpperCase(parts.Code)).second)
      continue;
    target.emplace_back(parts.Code);
    // The current name as typed: "v441 and" opens on "And".
    if (found < 0 && wanted.HasCode && AsciiUpperCase(parts.Code) == AsciiUpperCase(wanted.Code))
      found = static_cast<int>(target.size()) - 1;
  }
  target.emplace_back(Others);
  if (found >= 0)
    return found;
  return current.empty() ? 0 : static_cast<int>(target.size()) - 1;
}

int TKatalog::FillStars(std::vector<std::string> &target, const std::string &constellation,
                        const std::string &current) const {
  const TNameParts currentParts = SplitName(current);
  const bool currentColon = HasColon(current);
  const std::string stem = StemKey(currentParts.HasCode ? currentParts.Stem : std::string_view(current));
  // A code has three characters; "OSTATNÍ" and the empty text stand for the
  // names without one.
  const bool byCode = Utf8Length(constellation) == 3;

  target.clear();
  int result = -1;
  for (const TKatEntry &entry : FRecords) {
    const TNameParts parts = SplitName(entry.Name);
    if (parts.HasCode != byCode || (byCode && parts.Code != constellation))
      continue;
    target.push_back(entry.Name);
    const std::string_view own = parts.HasCode ? parts.Stem : std::string_view(entry.Name);
    if (HasColon(entry.Name) == currentColon && StemKey(own) == stem)
      result = static_cast<int>(target.size()) - 1;
  }
  return result;
}
