/*
 * Reads AAVSO Extended Format text into observations grouped by star and filter. Lines are walked
 * in order, and "#KEY=value" parameters change state (the delimiter and whether dates are
 * heliocentric) for the observation lines that follow them. Each data line is checked field by
 * field, and a failing line goes to the TImportReport. A kept line either joins the series of its
 * star and filter or opens a new one. SeriesCaption labels a series for the user, and
 * GeocentricFromHeliocentric converts HJD dates once coordinates are known.
 */
#include "io/AavsoImport.h"

#include "astro/juldat.h"
#include "util/Error.h"
#include "util/FileIO.h"
#include "util/Numbers.h"
#include "util/Utils.h"

namespace {

constexpr double MagnitudeLimit = 99.0;

// "#KEY=value" as the upper-case key and the trimmed value; false for other
// lines.
bool Parameter(std::string_view line, std::string &key, std::string &value) {
  // A line with "#" but no "=" is not a parameter and is later skipped as a remark. "# DELIM = ;"
  // gives the key "DELIM" and the value ";".
  line = TrimView(line);
  if (line.empty() || line.front() != '#')
    return false;
  const size_t equals = line.find('=');
  if (equals == std::string_view::npos)
    return false;
  key = AsciiUpperCase(TrimView(line.substr(1, equals - 1)));
  value = Trim(line.substr(equals + 1));
  return true;
}

// The delimiter a DELIM parameter names: a character, or the words the
// format allows for characters that cannot be written there.
char Delimiter(const std::string &value) {
  // The words are matched in any letter case. An empty value falls back to the comma, and anything
  // else counts by its first character, so "|x" gives '|'.
  const std::string word = AsciiLowerCase(value);
  if (word == "tab")
    return '\t';
  if (word == "comma")
    return ',';
  if (word.empty())
    return ',';
  return value.front();
}

// Fields are trimmed. A trailing delimiter yields a final empty field.
std::vector<std::string> Split(std::string_view line, char delimiter) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t end = line.find(delimiter, start);
    fields.emplace_back(Trim(line.substr(start, end == std::string_view::npos ? end : end - start)));
    if (end == std::string_view::npos)
      return fields;
    start = end + 1;
  }
}

bool PointNumber(std::string_view text, double &value) {
  return TryStrToFloat(ToLocalDecimal(text), value);
}

// Quotes at most 20 bytes, printable ASCII only, with each other byte shown as "?" and an ellipsis
// added when the field was cut.
std::string Shown(std::string_view field) {
  std::string out;
  for (const char c : field.substr(0, 20))
    out.push_back(static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F ? c : '?');
  return "„" + out + (field.size() > 20 ? "…" : "") + "“";
}

} // namespace

bool IsAavsoExtended(std::string_view bytes) {
  // The first TYPE parameter decides. Blank lines and remarks may precede it, but any data line
  // before it means no.
  for (const std::string &line : SplitLines(WithoutByteOrderMark(bytes))) {
    std::string key, value;
    if (Parameter(line, key, value) && key == "TYPE")
      return AsciiUpperCase(value) == "EXTENDED";
    // The parameters stand at the top of the file.
    if (!TrimView(line).empty() && TrimView(line).front() != '#')
      return false;
  }
  return false;
}

TAavsoFile ReadAavsoExtended(std::string_view bytes, TImportReport &report) {
  TAavsoFile file;
  char delimiter = ',';
  bool heliocentric = false;
  // Counts every line, parameters and remarks included, so Line and the report point at real line
  // numbers.
  int number = 0;
  for (const std::string &line : SplitLines(WithoutByteOrderMark(bytes))) {
    ++number;
    std::string key, value;
    if (Parameter(line, key, value)) {
      if (key == "DELIM") {
        // The new delimiter applies only to lines after this one.
        delimiter = Delimiter(value);
      } else if (key == "DATE") {
        // A DATE other than JD or HJD aborts the whole read, even after observations have been
        // collected.
        const std::string kind = AsciiUpperCase(value);
        if (kind == "JD")
          heliocentric = false;
        else if (kind == "HJD")
          heliocentric = true;
        else
          throw EKalvornaError("Soubor uvádí časy jako " + Shown(value) +
                               "; načíst lze jen juliánské datum (#DATE=JD nebo #DATE=HJD).");
      }
      continue;
    }
    const std::string_view text = TrimView(line);
    if (text.empty() || text.front() == '#')
      continue;
    const std::vector<std::string> fields = Split(text, delimiter);
    if (fields.size() < 5) {
      report.Skip(number, "řádek nemá pole hvězda, datum, jasnost, chyba a filtr");
      continue;
    }
    TAavsoObservation o;
    o.Line = number;
    o.Heliocentric = heliocentric;
    o.Star = fields[0];
    o.Filter = AsciiUpperCase(fields[4]);
    std::string magnitude = fields[2];
    // The "<" is stripped before the number is read and before the decimals are counted.
    if (!magnitude.empty() && magnitude.front() == '<') {
      o.Fainter = true;
      magnitude.erase(0, 1);
    }
    double date = 0.0;
    if (!PointNumber(fields[1], date) || !ImportedJD(date, o.Date)) {
      report.Skip(number, "datum " + Shown(fields[1]) +
                              " není juliánské datum mezi 2 000 000 a 2 600 000 ani jeho zkrácený tvar");
      continue;
    }
    if (!PointNumber(magnitude, o.Magnitude)) {
      report.Skip(number, "jasnost " + Shown(fields[2]) + " není číslo");
      continue;
    }
    // Checked after parsing, so a NaN magnitude fails both comparisons and passes this check.
    if (o.Magnitude < -MagnitudeLimit || o.Magnitude > MagnitudeLimit) {
      report.Skip(number, "jasnost " + Shown(fields[2]) + " leží mimo rozsah −99 až 99");
      continue;
    }
    o.DateDecimals = DecimalsOf(fields[1], MostJDDecimals);
    o.MagnitudeDecimals = DecimalsOf(magnitude, MostMagnitudeDecimals);
    // Names are compared without regard to letter case, as the format asks.
    const std::string star = AsciiUpperCase(o.Star);
    // There is at most one match, since a series is appended only when none fits. The pointer is
    // taken after emplace_back, so reallocation cannot leave it dangling.
    TAavsoSeries *series = nullptr;
    for (TAavsoSeries &s : file.Series)
      if (AsciiUpperCase(s.Star) == star && s.Filter == o.Filter)
        series = &s;
    if (!series)
      series = &file.Series.emplace_back(TAavsoSeries{o.Star, o.Filter, 0});
    ++series->Count;
    // Every observation of a series takes the series' first spelling: after "RZ Cas", a later "rz
    // cas" is stored as "RZ Cas".
    o.Star = series->Star;
    file.Observations.push_back(std::move(o));
  }
  return file;
}

std::string SeriesCaption(const TAavsoSeries &series) {
  const std::string star = series.Star.empty() ? std::string("hvězda bez jména") : series.Star;
  const std::string filter = series.Filter.empty() ? std::string("bez filtru") : "filtr " + series.Filter;
  return star + ", " + filter + " (" + CzechCount(series.Count, "měření", "měření", "měření") + ")";
}

double GeocentricFromHeliocentric(double hjd, double raHours, double decDegrees) {
  // The correction changes by less than a second a day, so one more round
  // from the first estimate gives the geocentric moment to the microsecond.
  double jd = hjd - HeliocentricCorrection(raHours, decDegrees, hjd);
  // The first estimate evaluates the correction at the HJD itself. The second evaluates it at that
  // estimate and subtracts from the HJD again.
  jd = hjd - HeliocentricCorrection(raHours, decDegrees, jd);
  return jd;
}
