#pragma once

#include "catalog/StarExtra.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The star catalogue: text files "*.dat" of fixed-column lines in
// Windows-1250, one star per line. Names and values are UTF-8 inside the
// program; the code page exists only at the file boundary.

// The data of one star, held as text.
class TKatZaznam {
public:
  TKatZaznam() = default;
  // line: a catalogue line as the file holds it (Windows-1250 bytes).
  explicit TKatZaznam(std::string_view line);

  // Cuts the four values from their column windows. The window set depends
  // on the line (see the layouts in Katalog.cpp); the windows are cut from
  // the raw bytes, trimmed, and only then decoded. Every "." of M0 and PER
  // becomes the decimal separator in force.
  void ParseLine(std::string_view line);

  std::string RA;  // right ascension J2000, "hhmmss.s"
  std::string DEC; // declination J2000, "+ddmmss"
  std::string M0;  // epoch of a reference minimum, full or reduced JD
  std::string PER; // period in days
};

// A star of the catalogue: its name is the key, not part of the record.
struct TKatEntry {
  std::string Name;
  TKatZaznam Record;
  // What a side file tells of the star; none when no side file has it.
  std::shared_ptr<const TStarExtra> Extra;
};

class TKatalog {
public:
  // The entry of the constellation list that stands for every name without a
  // constellation code.
  static constexpr std::string_view Others = "OSTATNÍ";
  // The first line of a newly created user catalogue; it stands over the
  // columns of the lines the program writes.
  static constexpr std::string_view Heading = " NAZEV                     RA2000   DE2000   M0          PER";

  // catalogDirs: the directories whose "*.dat" files are read, in this order;
  // userDir: the writable directory of "user.dat" (read last of all, so that
  // the user's own values win, also when userDir is not in catalogDirs).
  // Reads no file.
  TKatalog(std::vector<std::string> catalogDirs, std::string userDir);

  const std::vector<std::string> &CatalogDirs() const { return FCatalogDirs; }
  // The user catalogue's directory without a trailing separator.
  const std::string &Directory() const { return FDirectory; }
  const std::string &UserFile() const { return FUserFile; }
  const std::string &TempFile() const { return FTempFile; }

  // One entry per star name, in the order in which the names were first
  // read. Names are compared without regard to letter case, accented
  // letters included.
  const std::vector<TKatEntry> &Records() const { return FRecords; }

  // The catalogue files LoadFiles reads, in the order it reads them: the
  // directories in order (each once), in each the files by name, every
  // "user.dat" after all other files, the one of the user's directory last.
  std::vector<std::string> CatalogFiles() const;

  // Rebuilds Records from all catalogue files, then adds what their side
  // files tell. A file that cannot be read is skipped without a word.
  void LoadFiles();
  // Adds the star lines of one catalogue file's content (Windows-1250
  // bytes); a name already held takes the later line's values but keeps its
  // place and the letter case of its first occurrence.
  void AddFileBytes(std::string_view bytes);

  // The side file of a catalogue file, read by LoadFiles when it is there:
  // "gcvs-eb.dat" has "gcvs-eb-extra.tsv" beside it (see StarExtra.h).
  static std::string SideFileOf(const std::string &catalogFile);
  // Gives the stars Records holds what the lines of one side file's content
  // (Windows-1250 bytes) tell of them; a later line of a name replaces an
  // earlier one, and lines of names the catalogue lacks are passed over.
  // Names are compared as Find compares them.
  void AddSideFileBytes(std::string_view bytes);

  // The four values of a star; a name the catalogue does not hold gives
  // "000000.0", "+000000", "52000,0", "1,5".
  void Lookup(const std::string &name, std::string &ra, std::string &dec, std::string &m0,
              std::string &per) const;

  // The user-catalogue line of a star as the file holds it (Windows-1250
  // bytes, no line end). Raises EKalvornaError when a value fails its check.
  static std::string FormatRecord(const std::string &name, const std::string &ra, const std::string &dec,
                                  const std::string &m0, const std::string &per);

  // Writes the star into the user catalogue (values with decimal points):
  // replaces every line of that name (ASCII letters compared without regard
  // to case) or appends it, and returns true. A value that fails its check
  // raises its own message ("Chyba v zápisu rektascenze."), a file that
  // cannot be read or written EInOutError with the reason; "user.dat" then
  // stays as it was. When "user.dat" is a symbolic link, the file it points
  // to is rewritten (through a temporary file beside it) and the link stays.
  bool SaveRecord(const std::string &name, const std::string &ra, const std::string &dec,
                  const std::string &m0, const std::string &per);

  // Removes every line of that name from the user catalogue. False when
  // there is no user catalogue or no such line. Raises EInOutError when the
  // file cannot be read or rewritten; "user.dat" then stays as it was.
  bool DeleteRecord(const std::string &name);

  // Fills target with the constellation codes in the order of their first
  // occurrence, then "OSTATNÍ"; returns the index of the entry to select for
  // the current star name.
  int FillConstellations(std::vector<std::string> &target, const std::string &current) const;
  // Fills target with the names of one constellation (a code, "OSTATNÍ" or
  // empty); returns the index of the name matching the current one, or -1.
  int FillStars(std::vector<std::string> &target, const std::string &constellation,
                const std::string &current) const;

  // The entry of a star (names compared as Lookup compares them), or null.
  // Safe to call from several threads while the catalogue does not change.
  const TKatEntry *Find(const std::string &name) const;

private:
  // Rewrites the user catalogue from lines through the temporary file.
  // Returns false (temporary file removed, "user.dat" untouched) when
  // writing or replacing fails.
  bool WriteUserFile(const std::vector<std::string_view> &lines, bool replaceExisting);
  // The index: an open-addressing hash table over the folded names (every
  // letter of the code page in lower case). A slot holds part of the hash
  // and the record's position + 1; 0 marks an empty slot.
  struct TSlot {
    std::uint32_t Tag = 0;
    std::uint32_t Position = 0;
  };
  // Position of the record with this folded name, or npos; slot receives
  // the slot that holds it or the empty slot where it would go.
  size_t Probe(std::string_view key, std::uint64_t hash, size_t &slot) const;
  // Makes room for count records at no more than half load.
  void ReserveIndex(size_t count);
  void RebuildIndex();

  std::vector<std::string> FCatalogDirs;
  std::string FDirectory;
  std::string FUserFile;
  std::string FTempFile;
  std::vector<TKatEntry> FRecords;
  std::vector<TSlot> FSlots;
};
