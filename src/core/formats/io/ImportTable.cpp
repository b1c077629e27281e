/*
 * Turns a loosely formatted text table of times and magnitudes into imported rows, and builds the
 * messages that report the result. ImportText and WithoutByteOrderMark bring the bytes to
 * single-byte text. ReadImportTable then passes each line to ReadImportLine, which picks a field
 * split (blanks, semicolons or commas, refusing lines whose commas are ambiguous), reads time and
 * magnitude, and maps a reduced JD to a full one through ImportedJD. Failures accumulate in
 * TImportReport, which keeps counts plus only the first skipped and first ambiguous line.
 * ImportNights groups JD-sorted rows by Julian day, and ImportSummary and NothingImportedMessage
 * render a report as Czech text.
 */
#include "io/ImportTable.h"

#include "astro/juldat.h"
#include "util/FileIO.h"
#include "util/Numbers.h"
#include "util/Utils.h"

#include <algorithm>
#include <cmath>

namespace {

// Magnitudes outside this range are not differential magnitudes.
constexpr double MagnitudeLimit = 99.0;
// A field quoted in a message is cut to this many characters.
constexpr size_t QuotedLength = 20;

// The UTF-8 byte-order mark.
constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";

bool ReadNumber(std::string_view field, double &value) {
  return TryStrToFloat(ToLocalDecimal(field), value);
}

bool IsNumber(std::string_view field) {
  double value = 0.0;
  return ReadNumber(field, value);
}

// A field as a message shows it: ASCII only (import files are ASCII; any
// other byte becomes "?"), cut when long.
std::string Quoted(std::string_view field) {
  std::string out = "„";
  for (size_t i = 0; i < field.size() && i < QuotedLength; ++i) {
    const auto c = static_cast<unsigned char>(field[i]);
    out.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
  }
  if (field.size() > QuotedLength)
    out += "…";
  return out + "“";
}

bool IsQuoted(std::string_view field) {
  return field.size() >= 2 && field.front() == '"' && field.back() == '"';
}

// Removes one pair of surrounding double quotes and trims both outside and inside, so "\" 12 \""
// gives "12". A lone quote character is left as it is.
std::string_view Unquoted(std::string_view field) {
  field = TrimView(field);
  if (IsQuoted(field))
    field = TrimView(field.substr(1, field.size() - 2));
  return field;
}

// The pieces between separators, trimmed but with their quotes.
std::vector<std::string> Split(std::string_view line, char separator) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t end = line.find(separator, start);
    fields.emplace_back(TrimView(line.substr(start, end == std::string_view::npos ? end : end - start)));
    if (end == std::string_view::npos)
      return fields;
    start = end + 1;
  }
}

std::vector<std::string> Unquote(std::vector<std::string> fields) {
  for (std::string &field : fields)
    field = std::string(Unquoted(field));
  return fields;
}

// Runs of blanks and tabs count as one separator and each piece is unquoted. A quoted field that
// contains a blank is still split at that blank.
std::vector<std::string> SplitBlanks(std::string_view line) {
  std::vector<std::string> fields;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
      ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t')
      ++i;
    if (i > start)
      fields.emplace_back(Unquoted(line.substr(start, i - start)));
  }
  return fields;
}

// A sign is allowed only when sign is set, and a bare "+" or "-" is not digits.
bool AllDigits(std::string_view text, bool sign) {
  if (sign && !text.empty() && (text.front() == '+' || text.front() == '-'))
    text.remove_prefix(1);
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Whether an integer field and the digits after it could be one number
// with a decimal comma: the time (fields 0 and 1) or the magnitude (1 and 2)
// of a comma-separated line. A quoted field is a field of its own.
bool CommaCouldBeDecimal(const std::vector<std::string> &raw) {
  // "2453444.41234,12,3" is ambiguous through the pair at 1 and 2, since "12,3" may be one
  // magnitude or two fields.
  for (size_t k = 0; k < 2 && k + 1 < raw.size(); ++k)
    if (!IsQuoted(raw[k]) && !IsQuoted(raw[k + 1]) && AllDigits(raw[k], true) && AllDigits(raw[k + 1], false))
      return true;
  return false;
}

enum class TFields { Read, Ambiguous };

// The fields of a line, or that its commas cannot be told apart.
TFields Fields(std::string_view line, std::vector<std::string> &fields) {
  // Blank separation wins when its first two pieces read as numbers, as in "2453444.4 12.1".
  fields = SplitBlanks(line);
  if (fields.size() >= 2 && IsNumber(fields[0]) && IsNumber(fields[1]))
    return TFields::Read;
  // With a semicolon present, commas are left inside the fields.
  if (line.find(';') != std::string_view::npos) {
    fields = Unquote(Split(line, ';'));
    return TFields::Read;
  }
  // Without commas, the blank-split fields stand even if fewer than two, and the caller reports
  // that.
  if (line.find(',') == std::string_view::npos)
    return TFields::Read;
  const std::vector<std::string> raw = Split(line, ',');
  fields = Unquote(raw);
  // When a point is present, a comma is taken as a separator unless one of the integer pairs could
  // be a decimal number.
  if (line.find('.') != std::string_view::npos)
    return CommaCouldBeDecimal(raw) ? TFields::Ambiguous : TFields::Read;
  // Without a decimal point anywhere, an even number of four or more fields
  // of digits are numbers with decimal commas ("2453444,41234,0,512"). Two
  // or an odd number of them could be either.
  for (const std::string &field : fields)
    if (field.empty() || field.find_first_not_of("+-0123456789") != std::string::npos)
      return TFields::Read;
  if (fields.size() < 4 || fields.size() % 2 != 0)
    return TFields::Ambiguous;
  std::vector<std::string> numbers;
  // Pairs are rejoined with their comma, so "2453444,41234,0,512" becomes "2453444,41234" and
  // "0,512".
  for (size_t i = 0; i < fields.size(); i += 2) {
    std::string number = fields[i];
    number.push_back(',');
    number.append(fields[i + 1]);
    numbers.push_back(std::move(number));
  }
  fields = std::move(numbers);
  return TFields::Read;
}

TImportLine Unreadable(std::string reason) {
  TImportLine line;
  line.Kind = TImportLine::TKind::Unreadable;
  line.Reason = std::move(reason);
  return line;
}

std::string FirstSkip(const TImportReport &report) {
  // The wording differs when this was the only skipped line and when it is the first of several.
  const std::string where = report.Skipped == 1 ? "řádek " : "první z nich je řádek ";
  return where + FormatInt(report.FirstSkippedLine) + ": " + report.FirstSkipReason + ".";
}

} // namespace

std::string_view WithoutByteOrderMark(std::string_view bytes) {
  return bytes.starts_with(Utf8Mark) ? bytes.substr(Utf8Mark.size()) : bytes;
}

std::string ImportText(std::string_view bytes) {
  // Checks for a UTF-16 byte-order mark in either byte order. Without one, the bytes are taken as
  // they are, minus a UTF-8 mark.
  const bool little = bytes.starts_with("\xFF\xFE");
  const bool big = bytes.starts_with("\xFE\xFF");
  if (!little && !big)
    return std::string(WithoutByteOrderMark(bytes));
  std::string text;
  text.reserve(bytes.size() / 2);
  // Starts after the two-byte mark, so the mark itself is dropped. A final odd byte is ignored.
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
    const auto lo = static_cast<unsigned char>(bytes[little ? i : i + 1]);
    const auto hi = static_cast<unsigned char>(bytes[little ? i + 1 : i]);
    const unsigned unit = hi * 256u + lo;
    // The second half of a surrogate pair adds nothing to its "?".
    if (unit >= 0xDC00 && unit <= 0xDFFF)
      continue;
    // A unit of 0x80 or more, including the first half of a surrogate pair, becomes one "?".
    text.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
  }
  return text;
}

bool ImportedJD(double value, double &fullJD) {
  // A NaN or infinite value is rejected here, because the comparisons below would not reliably
  // exclude it.
  if (!std::isfinite(value))
    return false;
  // A value at or above ReducedJDLimit is a full JD, accepted up to HighestImportJD. A smaller
  // positive value is a reduced JD and gets ReducedJDOffset added, within the same upper bound.
  if (value >= ReducedJDLimit) {
    if (value > HighestImportJD)
      return false;
    fullJD = value;
    return true;
  }
  if (!(value > 0) || value > HighestImportJD - ReducedJDOffset)
    return false;
  fullJD = value + ReducedJDOffset;
  return true;
}

// Counts digits after the first point or comma in the mantissa and subtracts the exponent.
// "12.345" gives 3, "1.5e-3" gives 1 + 3 = 4, and "1.2e3" gives 1 - 3 = -2, clamped to 0. A long
// long keeps the subtraction of an extreme exponent from overflowing before the clamp.
int DecimalsOf(std::string_view number, int most) {
  const size_t exponentAt = number.find_first_of("eE");
  const std::string_view mantissa = number.substr(0, exponentAt);
  const size_t separator = mantissa.find_first_of(".,");
  long long decimals = 0;
  if (separator != std::string_view::npos)
    for (const char c : mantissa.substr(separator + 1))
      decimals += c >= '0' && c <= '9';
  int exponent = 0;
  if (exponentAt != std::string_view::npos && TryStrToInt(number.substr(exponentAt + 1), exponent))
    decimals -= exponent;
  return static_cast<int>(std::clamp<long long>(decimals, 0, most));
}

// A blank line returns a default-constructed TImportLine, which the caller neither keeps nor
// reports.
TImportLine ReadImportLine(std::string_view raw) {
  const std::string_view text = TrimView(raw);
  if (text.empty())
    return {};
  if (text.front() == '#') {
    TImportLine comment;
    comment.Kind = TImportLine::TKind::Comment;
    return comment;
  }
  std::vector<std::string> fields;
  if (Fields(text, fields) == TFields::Ambiguous) {
    TImportLine line = Unreadable("nelze poznat, které čárky oddělují údaje a které jsou desetinné");
    line.Ambiguous = true;
    return line;
  }
  // Fields after the second are ignored.
  if (fields.size() < 2)
    return Unreadable("řádek nemá dva údaje (čas a jasnost)");
  double time = 0.0;
  TImportLine line;
  if (!ReadNumber(fields[0], time))
    return Unreadable("čas " + Quoted(fields[0]) + " není číslo");
  if (!ReadNumber(fields[1], line.Magnitude))
    return Unreadable("jasnost " + Quoted(fields[1]) + " není číslo");
  // The magnitude is checked before the time range, so a line with both faults reports the
  // magnitude.
  if (line.Magnitude < -MagnitudeLimit || line.Magnitude > MagnitudeLimit)
    return Unreadable("jasnost " + Quoted(fields[1]) + " leží mimo rozsah −99 až 99");
  if (!ImportedJD(time, line.JD))
    return Unreadable("čas " + Quoted(fields[0]) +
                      " není juliánské datum mezi 2 000 000 a 2 600 000 ani jeho zkrácený tvar");
  // Decimals come from the text as written, so rows can be shown again with the precision the file
  // had.
  line.JDDecimals = DecimalsOf(fields[0], MostJDDecimals);
  line.MagnitudeDecimals = DecimalsOf(fields[1], MostMagnitudeDecimals);
  line.Kind = TImportLine::TKind::Measurement;
  return line;
}

std::string ImportedTimeText(const TImportedRow &row) {
  // A full JD is shown in its reduced form, with the decimals the file had.
  const double shown = row.JD >= ReducedJDOffset ? row.JD - ReducedJDOffset : row.JD;
  return FormatFloat(shown, row.JDDecimals);
}

std::string ImportedMagnitudeText(const TImportedRow &row) {
  std::string value = FormatFloat(row.Magnitude, row.MagnitudeDecimals);
  if (row.Fainter)
    value.insert(0, 1, '<');
  return value;
}

// JD N.0 is noon, so the floor is the noon that opens the night, and its calendar date is that
// evening.
TDateTime EveningOf(double fullJD) {
  // A Julian day begins at noon, the evening of its own date.
  return DateOf(JDToDateTime(std::floor(fullJD)));
}

// sorted must be ordered by JD. Each night is a half-open index range [Begin, End) of rows sharing
// floor(JD), compared with the night's first row. JD 2453444.3, 2453444.6 and 2453445.4 give [0,2)
// and [2,3).
std::vector<TImportNight> ImportNights(const std::vector<TImportedRow> &sorted) {
  std::vector<TImportNight> nights;
  for (size_t i = 0; i < sorted.size(); ++i) {
    const double day = std::floor(sorted[i].JD);
    if (nights.empty() || day != std::floor(sorted[nights.back().Begin].JD))
      nights.push_back({EveningOf(sorted[i].JD), i, i});
    nights.back().End = i + 1;
  }
  return nights;
}

void TImportReport::Skip(int line, const std::string &reason) {
  // Every skip is counted, but only the first one's line and reason are kept.
  if (Skipped++ == 0) {
    FirstSkippedLine = line;
    FirstSkipReason = reason;
  }
}

void TImportReport::SkipAmbiguous(int line, const std::string &reason) {
  if (Ambiguous++ == 0)
    FirstAmbiguousLine = line;
  // An ambiguous line is counted in Skipped as well, so Skipped covers both kinds.
  Skip(line, reason);
}

std::vector<TImportedRow> ReadImportTable(std::string_view bytes, TImportReport &report) {
  std::vector<TImportedRow> rows;
  int number = 0;
  for (const std::string &text : SplitLines(WithoutByteOrderMark(bytes))) {
    // Blank lines and remarks are numbered too but are neither kept nor counted as skipped.
    ++number;
    const TImportLine line = ReadImportLine(text);
    if (line.Kind == TImportLine::TKind::Measurement)
      rows.push_back({line.JD, line.Magnitude, false, line.JDDecimals, line.MagnitudeDecimals, number});
    else if (line.Kind == TImportLine::TKind::Unreadable && line.Ambiguous)
      report.SkipAmbiguous(number, line.Reason);
    else if (line.Kind == TImportLine::TKind::Unreadable)
      report.Skip(number, line.Reason);
  }
  report.Read = static_cast<int>(rows.size());
  return rows;
}

namespace {

std::string SkippedText(const TImportReport &report) {
  // Returns empty when nothing was skipped. Otherwise the text starts with a blank, so the callers
  // can append it directly.
  if (report.Skipped == 0)
    return {};
  std::string text(" ");
  text.append(CzechPlural(report.Skipped, "Vynechán", "Vynechány", "Vynecháno"));
  text.append(" ");
  text.append(CzechCount(report.Skipped, "řádek", "řádky", "řádků"));
  text.append("; ");
  text.append(FirstSkip(report));
  // A heading line left out first must not hide lines read two ways.
  if (report.Ambiguous > 0 && report.FirstAmbiguousLine != report.FirstSkippedLine)
    text.append(" Na " + CzechCount(report.Ambiguous, "řádku", "řádcích", "řádcích") +
                " nelze poznat, které čárky jsou desetinné; poprvé na řádku " +
                FormatInt(report.FirstAmbiguousLine) + ".");
  return text;
}

} // namespace

std::string ImportSummary(const TImportReport &report) {
  std::string text("Načteno ");
  text.append(CzechCount(report.Read, "měření", "měření", "měření"));
  // The night's date and the count of other nights appear only when the file spans more than one
  // night.
  if (report.Nights > 1)
    text.append(" z noci " + NightDateText(report.Evening));
  text.append(".");
  if (report.Nights > 1) {
    text.append(" Soubor obsahuje " + CzechCount(report.Nights, "noc", "noci", "nocí") + "; " +
                CzechCount(report.OtherNightsRead, "měření", "měření", "měření") + " ostatních nocí " +
                CzechPlural(report.OtherNightsRead, "nebylo načteno.", "nebyla načtena.", "nebylo načteno."));
  }
  if (report.Limits > 0)
    text.append(" Meze „slabší než“ (" + FormatInt(report.Limits) +
                ") zůstávají v tabulce; graf a asistent je nepoužijí.");
  for (const std::string &note : report.Notes)
    text.append(" " + note);
  return text.append(SkippedText(report));
}

std::string NothingImportedMessage(const TImportReport &report) {
  std::string text("Soubor neobsahuje žádné měření, tabulka zůstala beze změny.");
  return text.append(SkippedText(report));
}
