/*
 * Gathers times of minima for the season list and the O−C diagram. TSeasonForm takes the minima
 * that a scan of protocol files returns (Scan, then SetResult), appends the literature minima it
 * keeps in FLiterature, and serves a table model (Cell, ColumnTitle, Sort, StatusText) and two
 * exports: CSV and a list of minima in fixed columns. ParseLiteratureMinima reads a list of
 * published minima, and LiteratureSeasonMinima turns it into season minima with HJD, BJD, epoch
 * and O−C, as far as the star's position and elements allow. TOCForm takes one star's minima and
 * fits an ephemeris to those not excluded; its constructor, Toggle and AddLiterature each end in
 * Refit. TOCForm also gives the texts, the diagram and the elements to write to the user
 * catalogue.
 */
#include "form/SeasonForm.h"

#include "analysis/Barycentric.h"
#include "analysis/Ephemeris.h"
#include "astro/Coordinates.h"
#include "astro/juldat.h"
#include "catalog/Katalog.h"
#include "io/ProtocolFile.h"
#include "util/CodePage.h"
#include "util/Error.h"
#include "util/FileIO.h"
#include "util/Numbers.h"
#include "util/StarNames.h"
#include "util/Utils.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <variant>

namespace {

// The table's text of an optional number, or an empty cell when there is no value. Point below
// does the same with PointFloat, the form the CSV export uses.
std::string Fixed(const std::optional<double> &value, int decimals) {
  return value ? FormatFloat(*value, decimals) : std::string();
}

std::string Point(const std::optional<double> &value, int decimals) {
  return value ? PointFloat(*value, decimals) : std::string();
}

// Primary or secondary is only known once an epoch has been counted against elements, so a minimum
// without an epoch has no type.
std::string TypeText(const TSeasonMinimum &m) {
  return m.Epoch ? (m.Secondary() ? "s" : "p") : "";
}

std::string KindText(const TSeasonMinimum &m) {
  if (m.Literature)
    return "literatura";
  return m.Kind == TProtocolKind::CCD ? "CCD" : "vizuální";
}

// O−C from days to minutes (1440 minutes a day): 0.00347 d gives 5.0 min.
std::optional<double> OCMinutesOf(const TSeasonMinimum &m) {
  return m.OC ? std::optional<double>(*m.OC * 1440.0) : std::nullopt;
}

// The value a column sorts by: a number, or a text.
using TSortKey = std::variant<std::optional<double>, std::string>;

// Numeric columns give an optional<double> and text columns a string. The alternative depends only
// on the column, so both keys in one comparison of Sort hold the same alternative, which its
// std::get relies on. Star names are upper-cased so that case does not change their order.
TSortKey KeyOf(const TSeasonMinimum &m, TSeasonColumn column) {
  switch (column) {
  case TSeasonColumn::Evening:
    return std::optional<double>(m.Evening);
  case TSeasonColumn::HJD:
    return m.HJD;
  case TSeasonColumn::BJD:
    return m.BJD;
  case TSeasonColumn::Epoch:
    return m.Epoch;
  case TSeasonColumn::OCDays:
  // Both O−C columns sort by the same value in days.
  case TSeasonColumn::OCMinutes:
    return m.OC;
  case TSeasonColumn::Points:
    return std::optional<double>(m.Points);
  case TSeasonColumn::Sigma:
    return m.Sigma;
  case TSeasonColumn::Star:
    return AsciiUpperCase(m.Star);
  case TSeasonColumn::Type:
    return TypeText(m);
  case TSeasonColumn::Kind:
    return KindText(m);
  case TSeasonColumn::Filter:
    return m.Filter;
  case TSeasonColumn::Observer:
    return m.Observer;
  case TSeasonColumn::Method:
    return m.Method;
  case TSeasonColumn::Source:
    return SourceText(m);
  case TSeasonColumn::File:
    return m.File;
  }
  // Reached only for a value outside the enumeration; every such row then sorts as an empty text.
  return std::string();
}

// Quotes a field only when it holds a comma, a quote, CR or LF, and doubles each inner quote: a"b
// becomes "a""b".
std::string CsvField(const std::string &text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos)
    return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"')
      quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

// Year-month-day, so that a spreadsheet reads the night's date the same whatever the system's date
// format.
std::string IsoDate(TDateTime evening) {
  return FormatDateTime("yyyy-mm-dd", evening);
}

// The first count characters of UTF-8 text.
std::string Utf8Prefix(const std::string &text, size_t count) {
  // Steps over whole characters by skipping UTF-8 continuation bytes (10xxxxxx). For "Žár" with
  // count 1, the two bytes of Ž are kept and the cut falls before "á". A count beyond the text
  // gives the whole text.
  size_t end = 0;
  for (size_t characters = 0; end < text.size() && characters < count; ++characters) {
    ++end;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
      ++end;
  }
  return text.substr(0, end);
}

// "1,59e-9": a small number with three significant digits.
std::string ScientificText(double value) {
  // Zero and non-finite values have no exponent to take (log10 of 0 is −infinity), so they are
  // written plainly.
  if (value == 0 || !std::isfinite(value))
    return FormatFloat(value, 0);
  // For 1.59e-9, log10 gives −8.8 and floor gives −9, so the mantissa is 1.59 and the text is the
  // mantissa with two decimals, "e" and −9.
  const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
  return FormatFloat(value / std::pow(10.0, exponent), 2) + "e" + FormatInt(exponent);
}

// Remarks of the list of minima: "kvw" is written "KvW", and a missing method is written "-" so
// that the column never stays blank.
std::string MethodLabel(const std::string &method) {
  if (method == "kvw")
    return "KvW";
  if (method.empty())
    return "-";
  return method;
}

// The UTC moment whose BJD (TDB) is bjd, found by correcting a guess
// until it agrees (the relation is nearly a shift of a minute or so).
std::optional<double> UtcOfBarycentric(double bjd, double ra, double dec) {
  // The first guess is 69 s before the BJD. Each pass shifts the guess by the remaining difference
  // between the BJD asked for and the one BarycentricTime gives; four passes are taken. If any
  // pass cannot be computed there is no answer.
  double utc = bjd - 69.0 / 86400.0;
  for (int i = 0; i < 4; ++i) {
    const auto t = BarycentricTime(utc, ra, dec);
    if (!t)
      return std::nullopt;
    utc += bjd - t->BJDTDB;
  }
  return utc;
}

} // namespace

// Own minima are "vlastní"; literature minima name the file they came from, without its folder.
std::string SourceText(const TSeasonMinimum &minimum) {
  if (!minimum.Literature)
    return "vlastní";
  return minimum.File.empty() ? "literatura" : "literatura: " + ExtractFileName(minimum.File);
}

TSeasonForm::TSeasonForm(const TKatalog &catalog) : Catalog(catalog) {}

// Scanning leaves the form untouched; its result takes effect only when passed to SetResult.
TScanResult TSeasonForm::Scan(TScanProgress &progress) const {
  return ScanMinima(CollectProtocolFiles(Paths), CatalogueLookup(Catalog), progress, 2);
}

// The literature minima are appended again after each new scan, so a rescan keeps them; until the
// next Sort they stand after the scanned minima.
void TSeasonForm::SetResult(TScanResult result) {
  FResult = std::move(result);
  FResult.Minima.insert(FResult.Minima.end(), FLiterature.begin(), FLiterature.end());
}

std::string TSeasonForm::Cell(size_t row, TSeasonColumn column) const {
  const TSeasonMinimum &m = FResult.Minima[row];
  switch (column) {
  case TSeasonColumn::Star:
    return m.Star;
  case TSeasonColumn::Evening:
    return NightDateText(m.Evening);
  case TSeasonColumn::HJD:
    return Fixed(m.HJD, 5);
  case TSeasonColumn::BJD:
    return Fixed(m.BJD, 5);
  case TSeasonColumn::Type:
    return TypeText(m);
  case TSeasonColumn::Epoch:
    return m.Epoch ? EpochText(*m.Epoch) : std::string();
  case TSeasonColumn::OCDays:
    return Fixed(m.OC, 5);
  case TSeasonColumn::OCMinutes:
    return Fixed(OCMinutesOf(m), 1);
  case TSeasonColumn::Kind:
    return KindText(m);
  case TSeasonColumn::Filter:
    return m.Filter;
  case TSeasonColumn::Observer:
    return m.Observer;
  case TSeasonColumn::Points:
    return FormatInt(m.Points);
  case TSeasonColumn::Method:
    return m.Method;
  case TSeasonColumn::Sigma:
    return Fixed(m.Sigma, 5);
  case TSeasonColumn::Source:
    return SourceText(m);
  case TSeasonColumn::File:
    return m.File;
  }
  return {};
}

std::string TSeasonForm::ColumnTitle(TSeasonColumn column) {
  switch (column) {
  case TSeasonColumn::Star:
    return "Hvězda";
  case TSeasonColumn::Evening:
    return "Noc";
  case TSeasonColumn::HJD:
    return "HJD (UTC)";
  case TSeasonColumn::BJD:
    return "BJD (TDB)";
  case TSeasonColumn::Type:
    return "Typ";
  case TSeasonColumn::Epoch:
    return "Epocha";
  case TSeasonColumn::OCDays:
    return "O−C (d, HJD)";
  case TSeasonColumn::OCMinutes:
    return "O−C (min)";
  case TSeasonColumn::Kind:
    return "Druh";
  case TSeasonColumn::Filter:
    return "Filtr";
  case TSeasonColumn::Observer:
    return "Pozorovatel";
  case TSeasonColumn::Points:
    return "Bodů";
  case TSeasonColumn::Method:
    return "Metoda";
  case TSeasonColumn::Sigma:
    return "σ (d)";
  case TSeasonColumn::Source:
    return "Zdroj";
  case TSeasonColumn::File:
    return "Soubor";
  }
  return {};
}

// A stable sort, so rows equal in the column keep the order they had, for instance time order from
// an earlier sort.
void TSeasonForm::Sort(TSeasonColumn column, bool descending) {
  std::stable_sort(FResult.Minima.begin(), FResult.Minima.end(),
                   [column, descending](const TSeasonMinimum &a, const TSeasonMinimum &b) {
                     const TSortKey ka = KeyOf(a, column);
                     const TSortKey kb = KeyOf(b, column);
                     if (const auto *na = std::get_if<std::optional<double>>(&ka)) {
                       const auto &nb = std::get<std::optional<double>>(kb);
                       // Rows without a value stay at the end either way.
                       if (!*na || !nb)
                         return *na && !nb;
                       // Here and for texts below, the comparator returns true only when a has a
                       // value and b has none, so empty cells come last whether the sort is
                       // ascending or descending.
                       return descending ? **na > *nb : **na < *nb;
                     }
                     const auto &sa = std::get<std::string>(ka);
                     const auto &sb = std::get<std::string>(kb);
                     if (sa.empty() || sb.empty())
                       return !sa.empty() && sb.empty();
                     return descending ? sa > sb : sa < sb;
                   });
}

std::string TSeasonForm::StatusText() const {
  // Own minima are counted as all rows less the literature ones, which works because every entry
  // of FLiterature is also in FResult.Minima: 12 rows with 2 from literature report 10 own minima.
  const auto own = static_cast<long long>(FResult.Minima.size() - FLiterature.size());
  std::string text = CzechCount(own, "minimum", "minima", "minim") + " z " +
                     CzechCount(static_cast<long long>(FResult.Files), "souboru", "souborů", "souborů");
  if (!FLiterature.empty())
    text += " a " + FormatInt(static_cast<long long>(FLiterature.size())) + " z literatury";
  if (!FResult.Errors.empty())
    text += "; nelze přečíst: " + FormatInt(static_cast<long long>(FResult.Errors.size()));
  if (FResult.Cancelled)
    text += " (čtení přerušeno)";
  return text + ".";
}

// Each star once, under the spelling of its first row in the current order; SameStar decides which
// spellings are the same star.
std::vector<std::string> TSeasonForm::Stars() const {
  std::vector<std::string> stars;
  for (const TSeasonMinimum &m : FResult.Minima)
    if (!m.Star.empty() &&
        std::none_of(stars.begin(), stars.end(), [&](const std::string &s) { return SameStar(s, m.Star); }))
      stars.push_back(m.Star);
  return stars;
}

std::string TSeasonForm::CsvText() const {
  std::string out;
  // The header takes ColumnTitle of each column value from 0 to SeasonColumnCount − 1; each row
  // then writes the fields of the array below in the array's order.
  for (int c = 0; c < SeasonColumnCount; ++c) {
    if (c > 0)
      out += ',';
    out += CsvField(ColumnTitle(static_cast<TSeasonColumn>(c)));
  }
  out += "\r\n";
  for (const TSeasonMinimum &m : FResult.Minima) {
    // The epoch keeps one decimal so that secondary epochs such as 1234.5 show. The kind is
    // written short as "lit", "CCD" or "vis".
    const std::string fields[SeasonColumnCount] = {m.Star,
                                                   IsoDate(m.Evening),
                                                   Point(m.HJD, 5),
                                                   Point(m.BJD, 5),
                                                   TypeText(m),
                                                   Point(m.Epoch, 1),
                                                   Point(m.OC, 5),
                                                   Point(OCMinutesOf(m), 1),
                                                   m.Literature                   ? "lit"
                                                   : m.Kind == TProtocolKind::CCD ? "CCD"
                                                                                  : "vis",
                                                   SourceText(m),
                                                   m.Filter,
                                                   m.Observer,
                                                   FormatInt(m.Points),
                                                   m.Method,
                                                   Point(m.Sigma, 5),
                                                   m.File};
    for (int c = 0; c < SeasonColumnCount; ++c) {
      if (c > 0)
        out += ',';
      out += CsvField(fields[c]);
    }
    out += "\r\n";
  }
  return out;
}

std::string TSeasonForm::TableText(bool bjd) const {
  const std::string scale = bjd ? "BJD (TDB)" : "HJD (UTC)";
  // Star by star in the order of their names, each star's minima in time
  // order, whatever order the screen shows; minima without a moment on the
  // scale asked for have nothing to report.
  std::vector<const TSeasonMinimum *> rows;
  // Pointers into FResult.Minima: the list is sorted for the export without changing the order on
  // screen.
  for (const TSeasonMinimum &m : FResult.Minima)
    if (bjd ? m.BJD.has_value() : m.HJD.has_value())
      rows.push_back(&m);
  // StarNameKey groups the spellings of one star together; within a star the minima go by the
  // moment on the chosen scale, which the filter above guarantees is present.
  std::stable_sort(rows.begin(), rows.end(), [bjd](const TSeasonMinimum *a, const TSeasonMinimum *b) {
    const std::string ka = StarNameKey(a->Star);
    const std::string kb = StarNameKey(b->Star);
    if (ka != kb)
      return ka < kb;
    return bjd ? *a->BJD < *b->BJD : *a->HJD < *b->HJD;
  });

  std::string out = "Times of minima, " + scale + "; O-C in days from HJD against the elements below\r\n";
  // Every set of elements used, once per star.
  std::set<std::string> listed;
  // Sets of elements are deduplicated by their whole line, so a star whose minima used the
  // catalogue's elements and a protocol's, or two different ones, gets a line for each.
  for (const TSeasonMinimum *m : rows) {
    if (m->Elements == TElementsSource::None)
      continue;
    const std::string line = "  " + m->Star + ": Min I = HJD " + PointFloat(m->M0, 5) + " + " +
                             PointFloat(m->Period, 8) + " * E (" +
                             (m->Elements == TElementsSource::Catalogue ? "catalogue" : "protocol") + ")";
    if (listed.insert(line).second)
      out += line + "\r\n";
  }
  if (listed.empty())
    out += "  (no elements: no O-C)\r\n";
  out += "\r\n";
  // The byte layout of published lists of minima: name A12 (bytes 1-12),
  // Tmin F13.5 (16-28), its error F7.5 (30-36), type A2 (38-39), filter A5
  // (41-45), remarks A50 (47-96). A field too long for its columns is cut,
  // so that every column stays where readers of such lists look for it.
  const auto field = [](const std::string &text, size_t width, bool right = false) {
    // The cut text is never wider than width, so the padding cannot underflow: "Tmin"
    // right-aligned in 13 columns gets 9 blanks before it.
    std::string cut = Utf8Length(text) > width ? Utf8Prefix(text, width) : text;
    const std::string padding(width - Utf8Length(cut), ' ');
    return right ? padding + cut : cut + padding;
  };
  // The name's 12 columns and 3 blanks fill columns 1–15, so Tmin starts at column 16; each single
  // blank that follows keeps the next field at its column.
  out += field("Star", 12) + "   " + field("Tmin", 13, true) + ' ' + field("Error", 7, true) + ' ' +
         field("Ty", 2) + ' ' + field("Filt", 5) + ' ' + "Remarks\r\n";
  for (const TSeasonMinimum *m : rows) {
    const double moment = bjd ? *m->BJD : *m->HJD;
    // In a literature minimum, Observer holds the source text of its line. An own minimum gives
    // its method, the number of points and the observer.
    std::string remarks = m->Literature ? m->Observer : MethodLabel(m->Method);
    if (!m->Literature)
      remarks += " N=" + FormatInt(m->Points) + (m->Observer.empty() ? "" : " " + m->Observer);
    if (m->OC)
      remarks = "O-C=" + PointFloat(*m->OC, 5) + " " + remarks;
    std::string line =
        field(m->Star, 12) + "   " + field(PointFloat(moment, 5), 13, true) + ' ' +
        field(m->Sigma ? PointFloat(*m->Sigma, 5) : "", 7, true) + ' ' +
        field(m->Epoch ? TypeText(*m) : "", 2) + ' ' +
        field(m->Filter.empty() ? (m->Kind == TProtocolKind::Visual && !m->Literature ? "vis" : "")
                                : m->Filter,
              5) +
        ' ' + field(remarks, 50);
    // Trailing blanks are cut, so a line without remarks ends after its last field; a line of
    // blanks alone becomes empty.
    out += line.substr(0, line.find_last_not_of(' ') + 1) + "\r\n";
  }
  return out;
}

void TSeasonForm::SaveCsv(const std::string &path) const {
  // The whole text is built first and written in one call to WriteFileAtomic.
  WriteFileAtomic(path, CsvText());
}

void TSeasonForm::SaveTable(const std::string &path, bool bjd) const {
  WriteFileAtomic(path, TableText(bjd));
}

int TSeasonForm::AddLiterature(std::string_view text, const std::string &file, const std::string &star) {
  // The literature minima need a star to belong to: an empty or blank name raises the Czech
  // message.
  std::string name = Trim(star);
  if (name.empty())
    throw EKalvornaError("Vyberte v seznamu minimum hvězdy, ke které minima z literatury patří.");
  // The star as its protocols write it, with what they were counted with
  // where the catalogue has nothing.
  TStarElements elements = CatalogueLookup(Catalog)(name).value_or(TStarElements{});
  bool named = false;
  for (const TSeasonMinimum &m : FResult.Minima) {
    if (m.Literature || !SameStar(m.Star, name))
      continue;
    // The literature minima take the spelling of the star's first own minimum in the current
    // order, so that they group with it.
    if (!named) {
      name = m.Star;
      named = true;
    }
    // The first own minimum with elements fills missing catalogue elements; once those values are
    // positive, later minima leave them unchanged.
    if (!(elements.M0 > 0 && elements.Period > 0) && m.Elements != TElementsSource::None) {
      elements.M0 = m.M0;
      elements.Period = m.Period;
    }
    // When the right ascension or the declination is blank, both are taken together from the first
    // own minimum that has a right ascension.
    if ((Trim(elements.RA).empty() || Trim(elements.DEC).empty()) && !m.RA.empty()) {
      elements.RA = m.RA;
      elements.DEC = m.DEC;
    }
  }
  const TLiteratureFile list = ParseLiteratureMinima(text);
  const std::vector<TSeasonMinimum> minima = LiteratureSeasonMinima(list, name, file, elements);
  // The messages of skipped lines replace those of the previous file rather than adding to them.
  Skipped = list.Skipped;
  FLiterature.insert(FLiterature.end(), minima.begin(), minima.end());
  FResult.Minima.insert(FResult.Minima.end(), minima.begin(), minima.end());
  return static_cast<int>(minima.size());
}

TLiteratureFile ParseLiteratureMinima(std::string_view text) {
  TLiteratureFile file;
  int number = 0;
  for (const std::string &raw : SplitLines(text)) {
    // Blank and comment lines are counted too, so the numbers in the messages match the lines of
    // the file.
    ++number;
    const std::string line = Trim(raw);
    if (line.empty())
      continue;
    if (line.front() == '#') {
      if (AsciiUpperCase(line).find("BJD") != std::string::npos)
        file.Barycentric = true;
      continue;
    }
    std::vector<std::string> words;
    size_t start = 0;
    while (start < line.size()) {
      const size_t end = line.find_first_of(" \t;", start);
      const std::string word = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (!word.empty())
        words.push_back(word);
      if (end == std::string::npos)
        break;
      start = end + 1;
    }
    const auto skip = [&](const std::string &what) {
      file.Skipped.push_back("Řádek " + FormatInt(number) + " souboru minim nelze přečíst: " + what + " (" +
                             line + ").");
    };
    // A line of separators alone (";" of a spreadsheet's empty row) has no
    // moment to read.
    if (words.empty()) {
      skip("chybí okamžik minima");
      continue;
    }
    TLiteratureMinimum m;
    size_t next = 0;
    // ToLocalDecimal lets both decimal signs be read. A moment that is not a positive finite
    // number skips the whole line.
    if (!TryStrToFloat(ToLocalDecimal(words[0]), m.Time) || !std::isfinite(m.Time) || m.Time <= 0) {
      skip("okamžik minima není číslo");
      continue;
    }
    // Moments below ReducedJDLimit are taken as reduced and restored by adding ReducedJDOffset.
    if (m.Time < ReducedJDLimit)
      m.Time += ReducedJDOffset;
    next = 1;
    double sigma = 0;
    // The second word counts as the error only when it reads as a number. Otherwise it is tried as
    // the type and then as the source, so "59000.1234 s note" has no error, is secondary, and has
    // the source "note".
    if (next < words.size() && TryStrToFloat(ToLocalDecimal(words[next]), sigma)) {
      // !(sigma >= 0) also catches NaN, which plain comparisons would let through.
      if (!(sigma >= 0) || !std::isfinite(sigma)) {
        skip("chyba nesmí být záporná");
        continue;
      }
      m.Sigma = sigma;
      ++next;
    }
    // A word that is no type starts the source, and Secondary then stays unset: the epoch is then
    // chosen without a stated type.
    if (next < words.size()) {
      const std::string type = AsciiUpperCase(words[next]);
      if (type == "P" || type == "I") {
        m.Secondary = false;
        ++next;
      } else if (type == "S" || type == "II") {
        m.Secondary = true;
        ++next;
      }
    }
    // The source words are joined by single blanks, so tabs and semicolons between them become
    // blanks.
    for (; next < words.size(); ++next)
      m.Source += (m.Source.empty() ? "" : " ") + words[next];
    file.Minima.push_back(std::move(m));
  }
  return file;
}

std::vector<TSeasonMinimum> LiteratureSeasonMinima(const TLiteratureFile &literature, const std::string &name,
                                                   const std::string &file, const TStarElements &star) {
  const TCoordinateReading ra = ParseRightAscension(star.RA);
  const TCoordinateReading dec = ParseDeclination(star.DEC);
  // A position of exactly 0 and 0 counts as none, as does one that cannot be read.
  const bool located = ra.Ok && dec.Ok && !(ra.Value == 0.0 && dec.Value == 0.0);
  // BJD moments cannot be brought to HJD without the star's direction, so the whole file is
  // refused rather than read in part.
  if (literature.Barycentric && !located)
    throw EKalvornaError("Okamžiky souboru minim" + (file.empty() ? std::string() : " \"" + file + "\"") +
                         " jsou BJD (TDB); bez souřadnic hvězdy " + name + " je nelze převést na HJD.");
  const bool elements = star.M0 > 0 && star.Period > 0;
  std::vector<TSeasonMinimum> minima;
  for (const TLiteratureMinimum &lit : literature.Minima) {
    TSeasonMinimum m;
    m.Star = name;
    m.Literature = true;
    // Literature minima are kept as CCD minima; Literature marks them apart in the texts and
    // exports.
    m.Kind = TProtocolKind::CCD;
    m.File = file;
    m.Observer = lit.Source;
    if (lit.Sigma > 0)
      m.Sigma = lit.Sigma;
    // The geocentric moment (UT) behind the published one, when the star's
    // direction tells it; otherwise the published moment stands for it.
    double utc = lit.Time;
    // A BJD moment is traced back to its UTC moment; HJD follows from that UTC with the
    // heliocentric correction, and the published value stays as the BJD.
    if (literature.Barycentric) {
      const auto back = UtcOfBarycentric(lit.Time, ra.Value, dec.Value);
      if (!back)
        throw EKalvornaError("Okamžik " + PointFloat(lit.Time, 5) + " nelze převést na HJD.");
      utc = *back;
      m.HJD = utc + HeliocentricCorrection(ra.Value, dec.Value, utc);
      m.BJD = lit.Time;
    } else {
      // An HJD moment is kept as it stands; the BJD is only added when the star is located and
      // BarycentricTime gives a value.
      m.HJD = lit.Time;
      if (located) {
        // The correction hardly changes within a minute: one step back suffices.
        utc = lit.Time - HeliocentricCorrection(ra.Value, dec.Value, lit.Time);
        if (const auto barycentric = BarycentricTime(utc, ra.Value, dec.Value))
          m.BJD = barycentric->BJDTDB;
      }
    }
    m.JD = utc;
    // Half a day back, so that a minimum before noon belongs to the previous evening: 03:00 on the
    // 5th becomes 15:00 on the 4th, the night of the 4th.
    m.Evening = DateOf(JDToDateTime(utc) - 0.5);
    if (located) {
      m.RA = star.RA;
      m.DEC = star.DEC;
    }
    if (elements) {
      m.Elements = TElementsSource::Catalogue;
      m.M0 = star.M0;
      m.Period = star.Period;
      // With elements, the epoch follows the stated type. With no type it is the epoch
      // CompareWithEphemeris gives. A secondary gets the nearest half epoch: 1234.47 cycles give
      // 1234.5. A primary gets the nearest whole one: 1234.47 gives 1234.
      const double cycles = (*m.HJD - star.M0) / star.Period;
      double epoch = 0;
      if (!lit.Secondary)
        epoch = CompareWithEphemeris(*m.HJD, star.M0, star.Period)->Epoch;
      else if (*lit.Secondary)
        epoch = std::round(cycles - 0.5) + 0.5; // the nearest secondary, as the file says
      else
        epoch = std::round(cycles);
      // Adding 0.0 turns the −0.0 that rounding a small negative count gives into 0.0.
      m.Epoch = epoch + 0.0;
      m.OC = *m.HJD - (star.M0 + epoch * star.Period);
    }
    minima.push_back(std::move(m));
  }
  return minima;
}

// Every season star that SameStar matches to star adds its points; the elements are those of the
// last such star. Origin keeps each point's index into minima and FMinima a copy of its minimum,
// both in step with Data.Points. With no match there are no points and Refit has nothing to fit.
TOCForm::TOCForm(const std::vector<TSeasonMinimum> &minima, const std::string &star) : Star(star) {
  for (const TSeasonStar &s : SeasonStars(minima)) {
    if (!SameStar(s.Name, star))
      continue;
    Data.M0 = s.M0;
    Data.Period = s.Period;
    for (size_t i = 0; i < s.Points.size(); ++i) {
      const TSeasonMinimum &m = minima[s.Minima[i]];
      const TFitPoint &p = s.Points[i];
      const TOCSource source = m.Literature                   ? TOCSource::Literature
                               : m.Kind == TProtocolKind::CCD ? TOCSource::CCD
                                                              : TOCSource::Visual;
      // A point with a fractional epoch is a secondary minimum; only literature points carry their
      // source as a label.
      Data.Points.push_back({p.Epoch, p.Time, p.Sigma, p.Epoch != std::floor(p.Epoch), source, false,
                             m.Literature ? m.Observer : "", 1.0});
      Origin.push_back(static_cast<int>(s.Minima[i]));
      FMinima.push_back(m);
      // The first known position serves AddLiterature. Positions collects every distinct one, so
      // that ElementsToSave can check that they agree.
      if (RA.empty() && !m.RA.empty()) {
        RA = m.RA;
        DEC = m.DEC;
      }
      if (!m.RA.empty() &&
          std::find(Positions.begin(), Positions.end(), std::make_pair(m.RA, m.DEC)) == Positions.end())
        Positions.emplace_back(m.RA, m.DEC);
    }
  }
  Data.Title = star;
  Refit();
}

// Excluded points are left out of the fit. The fit's RobustWeights come in the order of the
// included points, so the counter below maps each weight back to its point; excluded points, and
// all points when there is no fit, get weight 1.
void TOCForm::Refit() {
  std::vector<TFitPoint> points;
  for (const TOCPoint &p : Data.Points)
    if (!p.Excluded)
      points.push_back({p.Epoch, p.Time, p.Sigma});
  TFitOptions options;
  options.Quadratic = Quadratic;
  options.Robust = Robust;
  options.Centred = Centred;
  Data.Fit = FitEphemeris(points, options);
  // The weights a robust fit kept, back to the points they belong to.
  size_t fitted = 0;
  for (TOCPoint &p : Data.Points) {
    p.RobustWeight = 1.0;
    if (p.Excluded)
      continue;
    if (Data.Fit && fitted < Data.Fit->RobustWeights.size())
      p.RobustWeight = Data.Fit->RobustWeights[fitted];
    ++fitted;
  }
}

void TOCForm::Toggle(int point) {
  // An index outside the points is ignored.
  if (point < 0 || point >= static_cast<int>(Data.Points.size()))
    return;
  Data.Points[static_cast<size_t>(point)].Excluded = !Data.Points[static_cast<size_t>(point)].Excluded;
  Refit();
}

int TOCForm::AddLiterature(std::string_view text, const std::string &file) {
  // Literature minima are counted against the star's elements; without a period there is no epoch
  // or O−C to give them.
  if (!(Data.Period > 0))
    throw EKalvornaError("Hvězda " + Star + " nemá elementy, proti kterým by se O−C počítalo.");
  const TLiteratureFile list = ParseLiteratureMinima(text);
  const std::vector<TSeasonMinimum> minima =
      LiteratureSeasonMinima(list, Star, file, TStarElements{Data.M0, Data.Period, RA, DEC});
  for (const TSeasonMinimum &m : minima) {
    TOCPoint point{*m.Epoch,   *m.HJD, m.Sigma.value_or(0.0), m.Secondary(), TOCSource::Literature, false,
                   m.Observer, 1.0};
    Data.Points.push_back(std::move(point));
    // −1: a literature point added here has no row in the season list.
    Origin.push_back(-1);
    FMinima.push_back(m);
  }
  // As in TSeasonForm, the skipped lines of this file replace those of the last one.
  Skipped = list.Skipped;
  Refit();
  return static_cast<int>(minima.size());
}

std::string TOCForm::FitText() const {
  // With no elements there is nothing to fit. With no fit the text tells how many included minima
  // each kind of ephemeris needs.
  if (!(Data.Period > 0))
    return "Hvězda nemá elementy (katalog ani protokoly): O−C nelze spočítat.";
  if (!Data.Fit)
    return Quadratic ? "Na efemeridu s kvadratickým členem jsou potřeba aspoň čtyři zahrnutá minima."
                     : "Na novou efemeridu jsou potřeba aspoň tři zahrnutá minima s různými epochami.";
  const TEphemerisFit &f = *Data.Fit;
  // A nonzero ZeroEpoch means that M0 is given at that epoch rather than at epoch 0. The rms is
  // given in days and in minutes, and χ²/dof only for a fit weighted by the errors.
  std::string text = std::string(f.Quadratic ? "Kvadratická" : "Lineární") + " efemerida (" +
                     (f.Weighted ? "váženo chybami σ" : "bez vah") + ", N = " + FormatInt(f.N) +
                     "):  M0 = " + FormatFloat(f.M0, 5) + " ± " + FormatFloat(f.SigmaM0, 5) + " HJD" +
                     (f.ZeroEpoch != 0.0 ? " (epocha " + EpochText(f.ZeroEpoch) + ")" : "") +
                     ",  P = " + FormatFloat(f.P, 8) + " ± " + FormatFloat(f.SigmaP, 8) + " d";
  if (f.Quadratic)
    text += ",  Q = " + ScientificText(f.Q) + " ± " + ScientificText(f.SigmaQ) +
            " d (dP/dt = " + FormatFloat(f.PeriodChange(), 4) + " ± " +
            FormatFloat(f.SigmaPeriodChange(), 4) + " s/rok)";
  text += ",  rms = " + FormatFloat(f.Rms, 5) + " d (" + FormatFloat(f.Rms * 1440.0, 1) + " min)";
  if (f.Weighted)
    text += ",  χ²/dof = " + FormatFloat(f.ReducedChiSquare, 2);
  // What the errors of the elements rest on, where the stated errors alone do not tell.
  if (f.Rescaled)
    text += "; chyby zvětšeny √(χ²/dof), rozptyl je větší než uvedené chyby";
  if (f.ScatterSigma > 0)
    text += "; minima bez uvedené chyby mají chybu z rozptylu odchylek (" + FormatFloat(f.ScatterSigma, 5) +
            " d)";
  if (f.Robust && f.Downweighted > 0)
    text += "; odlehlá minima s menší vahou: " + FormatInt(f.Downweighted);
  return text;
}

namespace {

// A position as the catalogue writes it: kept as it is when already so
// written (with the tenths of a second that a reading drops).
std::pair<std::string, std::string> CatalogueFormOf(const std::string &ra, const std::string &dec) {
  // digits(text, from, count) holds when text has count decimal digits starting at from.
  const auto digits = [](const std::string &text, size_t from, size_t count) {
    return text.size() >= from + count &&
           std::all_of(text.begin() + static_cast<long>(from), text.begin() + static_cast<long>(from + count),
                       [](char c) { return c >= '0' && c <= '9'; });
  };
  // The right ascension is kept as written when it reads hhmmss or hhmmss.s once a decimal comma
  // is turned into a point ("123456,7" is kept as "123456.7"). The declination is kept when it is
  // a sign and six digits. Anything else is read and written anew in the catalogue's form.
  const std::string raText = ToPointDecimal(Trim(ra));
  const std::string decText = Trim(dec);
  const bool raAsIs =
      (raText.size() == 6 && digits(raText, 0, 6)) ||
      (raText.size() == 8 && digits(raText, 0, 6) && raText[6] == '.' && digits(raText, 7, 1));
  const bool decAsIs =
      decText.size() == 7 && (decText[0] == '+' || decText[0] == '-') && digits(decText, 1, 6);
  return {raAsIs ? raText : CatalogueRA(ParseRightAscension(ra).Value),
          decAsIs ? decText : CatalogueDEC(ParseDeclination(dec).Value)};
}

// Two positions of one star agree within the catalogue's precision: a
// tenth of a second of right ascension, a second of declination.
bool SamePosition(const std::pair<std::string, std::string> &a,
                  const std::pair<std::string, std::string> &b) {
  const TCoordinateReading raA = ParseRightAscension(a.first);
  const TCoordinateReading raB = ParseRightAscension(b.first);
  const TCoordinateReading decA = ParseDeclination(a.second);
  const TCoordinateReading decB = ParseDeclination(b.second);
  // A position that cannot be read never counts as the same, so ElementsToSave refuses rather than
  // saving it.
  if (!raA.Ok || !raB.Ok || !decA.Ok || !decB.Ok)
    return false;
  double dRa = std::fabs(raA.Value - raB.Value);
  // The difference in right ascension is taken around 24 h, so 23.99 h and 0.01 h lie 0.02 h
  // apart; 0.15 s of time leaves room for the rounding of tenths.
  dRa = std::min(dRa, 24.0 - dRa);
  return dRa * 3600.0 <= 0.15 && std::fabs(decA.Value - decB.Value) * 3600.0 <= 1.0;
}

} // namespace

std::string TOCForm::TElementsToSave::Question() const {
  return "Uložit do uživatelského katalogu tyto údaje?\n\n"
         "Hvězda: " +
         Name + " (" + NameFrom +
         ")\n"
         "RA: " +
         RA + ", DEC: " + DEC + " (" + PositionFrom +
         ")\n"
         "M0: " +
         M0 + ", P: " + PER + " (" + ElementsFrom + ")";
}

// The position comes from the catalogue when the star has a readable one there. Otherwise every
// readable position of the protocols must agree, and the first is taken; no readable position, or
// any disagreement, raises a Czech message. The protocols' name is replaced by the catalogue's
// when the catalogue finds the star.
TOCForm::TElementsToSave TOCForm::ElementsToSave(const TKatalog &catalog) const {
  if (!Data.Fit)
    throw EKalvornaError("Nové elementy zatím nejsou spočítány.");
  TElementsToSave save;
  save.Name = Star;
  save.NameFrom = "název v protokolech";
  const TKatEntry *entry = catalog.Find(Star);
  if (entry) {
    save.Name = entry->Name;
    save.NameFrom = "katalog";
  }
  if (entry && ParseRightAscension(entry->Record.RA).Ok && ParseDeclination(entry->Record.DEC).Ok) {
    // The catalogue's own position stays: predictions and the heliocentric
    // moments of every other protocol of the star rest on it.
    const std::pair<std::string, std::string> kept = CatalogueFormOf(entry->Record.RA, entry->Record.DEC);
    save.RA = kept.first;
    save.DEC = kept.second;
    save.PositionFrom = "katalog, beze změny";
  } else {
    std::vector<std::pair<std::string, std::string>> known;
    for (const auto &position : Positions)
      if (ParseRightAscension(position.first).Ok && ParseDeclination(position.second).Ok)
        known.push_back(position);
    if (known.empty())
      throw EKalvornaError("Souřadnice hvězdy " + Star + " nejsou známé; elementy do katalogu nelze uložit.");
    for (const auto &position : known)
      if (!SamePosition(position, known.front()))
        throw EKalvornaError("Protokoly hvězdy " + Star + " uvádějí různé souřadnice (" +
                             known.front().first + " " + known.front().second + ", " + position.first + " " +
                             position.second +
                             "); elementy do katalogu nelze uložit, dokud je katalogový dialog nesjednotí.");
    const std::pair<std::string, std::string> taken =
        CatalogueFormOf(known.front().first, known.front().second);
    save.RA = taken.first;
    save.DEC = taken.second;
    save.PositionFrom = "protokoly, všechny shodné";
  }
  // M0 is stored reduced, less ReducedJDOffset, with five decimals; the period with eight.
  save.M0 = PointFloat(Data.Fit->M0 - ReducedJDOffset, 5);
  save.PER = PointFloat(Data.Fit->P, 8);
  save.ElementsFrom = "nové elementy proložené " + CzechCount(Data.Fit->N, "minimem", "minimy", "minimy");
  if (Data.Fit->ZeroEpoch != 0.0)
    save.ElementsFrom += ", M0 v epoše " + EpochText(Data.Fit->ZeroEpoch);
  return save;
}

bool TOCForm::SaveElements(TKatalog &catalog) const {
  const TElementsToSave save = ElementsToSave(catalog);
  // The result of SaveRecord is passed on unchanged.
  return catalog.SaveRecord(save.Name, save.RA, save.DEC, save.M0, save.PER);
}

void TOCForm::Paint(IChartCanvas &canvas) const {
  // A copy, so that the note of the fitted elements shows on the diagram without changing the
  // form's data.
  TOCChartData data = Data;
  // The elements in short, so that a printed diagram states them.
  if (Data.Fit) {
    const TEphemerisFit &f = *Data.Fit;
    // Epochs counted from the centre of the data when M0 was put there.
    const std::string e = f.ZeroEpoch != 0.0 ? "(E − " + EpochText(f.ZeroEpoch) + ")" : "E";
    data.Note =
        "HJD = " + FormatFloat(f.M0, 5) + " (" + FormatFloat(f.SigmaM0, 5) + ") + " + FormatFloat(f.P, 8) +
        " (" + FormatFloat(f.SigmaP, 8) + ") × " + e +
        (f.Quadratic ? " + " + ScientificText(f.Q) + " (" + ScientificText(f.SigmaQ) + ") × " + e + "²"
                     : "") +
        ";  rms " + FormatFloat(f.Rms * 1440.0, 1) + " min;  N = " + FormatInt(f.N);
  }
  PaintOCChart(canvas, data);
}

std::vector<int> TOCForm::Hits(IChartCanvas &canvas, int x, int y) const {
  // Lays the diagram out again on the given canvas, so that the points found are those drawn at x,
  // y on it.
  return OCChartHits(LayoutOCChart(canvas, Data), Data, x, y);
}

std::string TOCForm::PointText(int point) const {
  const TSeasonMinimum &m = MinimumOf(point);
  // Star, night, kind with filter or "literatura", observer and the file's name, joined by middle
  // dots; empty parts are left out.
  std::string text = m.Star + " · " + NightDateText(m.Evening) + " · ";
  if (m.Literature) {
    text += "literatura";
  } else {
    text += KindText(m);
    if (!m.Filter.empty())
      text += " " + m.Filter;
  }
  if (!m.Observer.empty())
    text += " · " + m.Observer;
  if (!m.File.empty())
    text += " · " + ExtractFileName(m.File);
  return text;
}

std::string TOCForm::ToggleText(int point) const {
  // The label of the menu command that Toggle carries out: to bring the point back or to leave it
  // out. point must be an index of Data.Points.
  return (Data.Points[static_cast<size_t>(point)].Excluded ? "Vrátit do výpočtu: " : "Vynechat z výpočtu: ") +
         PointText(point);
}

std::string TOCForm::PointDetails(int point) const {
  const TSeasonMinimum &m = MinimumOf(point);
  const TOCPoint &p = Data.Points[static_cast<size_t>(point)];
  // O−C in minutes is taken against the elements the diagram was drawn with, not against the new
  // fit.
  std::string text = PointText(point) + "\nHJD " + FormatFloat(p.Time, 5) + ", E = " + EpochText(p.Epoch) +
                     (p.Secondary ? " (sekundární)" : "") + ", O−C = " + FormatFloat(OCMinutes(Data, p), 1) +
                     " min";
  if (p.Sigma > 0)
    text += ", σ = " + FormatFloat(p.Sigma, 5) + " d";
  text += "\nzdroj: " + (m.Literature ? "literatura" + (m.Observer.empty() ? "" : ", " + m.Observer)
                                      : std::string("vlastní pozorování"));
  if (!m.File.empty())
    text += " (" + m.File + ")";
  // The deviation from the new fit is shown only for included points for which OCResidualMinutes
  // gives a value, and the robust weight only when the fit lowered it below 1.
  if (p.Excluded)
    text += "\nvynecháno z výpočtu elementů";
  else if (const auto r = OCResidualMinutes(Data, p)) {
    text += "\nodchylka od proložení " + FormatFloat(*r, 1) + " min";
    if (p.RobustWeight < 1.0)
      text += ", robustní váha " + FormatFloat(p.RobustWeight, 2);
  }
  return text;
}

std::string TOCForm::ToolTip(IChartCanvas &canvas, int x, int y) const {
  std::string text;
  // Every point under the cursor, each with its details, separated by a blank line; an empty text
  // when no point is hit.
  for (const int point : Hits(canvas, x, y))
    text += (text.empty() ? "" : "\n\n") + PointDetails(point);
  return text;
}
