#pragma once

#include "util/DateTime.h"

#include <string>
#include <string_view>
#include <vector>

// Tables of times and magnitudes as photometry programs write them, read
// line by line for the CCD import.

// The bytes of an import file as the readers take them: a UTF-8 byte-order
// mark is dropped, and a file in UTF-16 with its mark (as Windows tools
// write "Unicode" text) becomes ASCII, any other character a "?". Import
// files are ASCII; the mark must not hide the first line.
std::string ImportText(std::string_view bytes);
// The bytes after a UTF-8 byte-order mark, if there is one.
std::string_view WithoutByteOrderMark(std::string_view bytes);

// The Julian Dates an import takes: full ones from 2 000 000 to 2 600 000,
// or their reduced form (JD - 2 400 000) above 0 up to 200 000. Anything
// else is a number that only looks like a moment.
constexpr double LowestImportJD = 2000000.0;
constexpr double HighestImportJD = 2600000.0;
// A time as read from a file as the full JD; false outside those ranges.
bool ImportedJD(double value, double &fullJD);

// Decimals the table keeps of what the file has, at most: 7 of a JD
// (a hundredth of a second) and 4 of a magnitude.
constexpr int MostJDDecimals = 7;
constexpr int MostMagnitudeDecimals = 4;
// The decimals a number text carries ("53444.41234" 5, "1.5e-2" 3, "12" 0),
// at most `most`.
int DecimalsOf(std::string_view number, int most);

// One line of such a table. Fields are separated by runs of blanks or tabs,
// by semicolons or by commas. A line of commas without a decimal point is
// read as numbers with decimal commas when it has an even number of four or
// more comma-separated fields ("2453444,41234,0,512"); with two or an odd
// number of them it cannot be told apart and is unreadable, and so is a
// line of points and commas where two neighbouring integers of the time or
// the magnitude could be one number with a decimal comma
// ("2453444.41234,12,512": 12 and 512, or 12.512?). The first field is the
// Julian Date (see ImportedJD), the second the magnitude; further fields are
// ignored. A magnitude outside -99..99, a time outside the range and a field
// that is not a number make the line unreadable, with the reason in Czech.
struct TImportLine {
  enum class TKind { Blank, Comment, Measurement, Unreadable };
  TKind Kind = TKind::Blank;
  double JD = 0.0; // full
  double Magnitude = 0.0;
  int JDDecimals = 0;
  int MagnitudeDecimals = 0;
  // The commas of the line could be read two ways (Unreadable).
  bool Ambiguous = false;
  std::string Reason;
};
TImportLine ReadImportLine(std::string_view line);

// One measurement read from a file.
struct TImportedRow {
  double JD = 0.0; // full
  double Magnitude = 0.0;
  // A fainter-than value ("<12.5" of an AAVSO report).
  bool Fainter = false;
  // The decimals the file gave, kept in the table.
  int JDDecimals = 4;
  int MagnitudeDecimals = 3;
  // Its line in the file, from 1.
  int Line = 0;
};

// The cells of an imported row: the time reduced by 2 400 000 (a moment
// before that stays full, its reduced form would be negative) and the
// magnitude with its "<", both with the decimals of the file and the
// decimal separator in force.
std::string ImportedTimeText(const TImportedRow &row);
std::string ImportedMagnitudeText(const TImportedRow &row);

// The rows of one night of an import: times from 12:00 UT on belong to the
// evening of that day, earlier ones to the evening before.
struct TImportNight {
  TDateTime Evening = 0;
  // The range [Begin, End) of the rows, which are sorted by time.
  size_t Begin = 0;
  size_t End = 0;
  size_t Count() const { return End - Begin; }
};
// The nights of rows sorted by time, in their order.
std::vector<TImportNight> ImportNights(const std::vector<TImportedRow> &sorted);
// The evening whose night holds a moment (full JD).
TDateTime EveningOf(double fullJD);

// What an import read: how many measurements, how many lines were left out
// and why the first of them was. Blank lines and "#" comments are not
// counted as left out.
struct TImportReport {
  int Read = 0;
  int Skipped = 0;
  int FirstSkippedLine = 0; // 1-based
  std::string FirstSkipReason;
  // Lines whose commas could be read two ways, and the first of them: told
  // apart from the rest so that a heading line does not hide them.
  int Ambiguous = 0;
  int FirstAmbiguousLine = 0;
  // The user cancelled a question of the import; nothing was read.
  bool Cancelled = false;
  // How many nights the file holds, the one read when there were several,
  // and the measurements of the others, which were not read.
  int Nights = 0;
  TDateTime Evening = 0;
  int OtherNightsRead = 0;
  // Fainter-than values among those read.
  int Limits = 0;
  // Further sentences for the summary (the star and filter of a report).
  std::vector<std::string> Notes;

  void Skip(int line, const std::string &reason);
  void SkipAmbiguous(int line, const std::string &reason);
};

// Every line of a table file, in file order.
std::vector<TImportedRow> ReadImportTable(std::string_view bytes, TImportReport &report);

// "Načteno 12 měření. Vynechány 3 řádky; první z nich je řádek 5: …"
std::string ImportSummary(const TImportReport &report);
// The error of an import that read nothing.
std::string NothingImportedMessage(const TImportReport &report);
