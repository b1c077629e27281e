/*
 * Runs the program without a window. ParseCommandLine turns the arguments into a TBatchCommand: a
 * mode with its inputs, output and options. Wrong usage comes back as a Usage command that carries
 * its message, not as an exception. RunBatch checks that a job has its files, then hands it to one
 * Run function per mode. Jobs that open or write protocols go through a TBatchSession, which holds
 * the document, a form of the protocol's kind and a TBatchUi; the TBatchUi writes every dialog to
 * the error stream as one line and answers questions itself. The listing jobs write tab-separated
 * lines to out, failures become ErrorLine lines on err, and the status is ExitOk, ExitFailure or
 * ExitUsage.
 */
#include "batch/Batch.h"

#include "io/ImportTable.h"

#include "analysis/Ephemeris.h"
#include "analysis/EphemerisFit.h"
#include "analysis/SeasonMinima.h"
#include "form/SeasonForm.h"

#include "astro/Coordinates.h"
#include "astro/Sites.h"
#include "astro/juldat.h"
#include "catalog/Katalog.h"
#include "io/AavsoExport.h"
#include "io/ProtocolFile.h"
#include "model/FormularCCD.h"
#include "model/Formular.h"
#include "util/DateTime.h"
#include "util/Error.h"
#include "util/FileIO.h"
#include "util/Numbers.h"
#include "util/StarNames.h"
#include "util/Utils.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <exception>
#include <map>
#include <optional>
#include <ostream>
#include <string_view>
#include <utility>
#include <vector>

#ifndef KALVORNA_VERSION
// Used only when the build defines no version; VersionText prints it after the program's name.
#define KALVORNA_VERSION "1.0.0"
#endif

namespace {

// The prefix of every line on the error stream, from ErrorLine and from TBatchUi::MessageDlg
// alike.
constexpr std::string_view ProgramName = "kalvorna";

// An option and the number of arguments after it that ParseCommandLine takes as its values; if one
// is missing, the whole command is a usage error.
struct TOptionSpec {
  std::string_view Name;
  int Values; // how many arguments follow the option
};

// Every option of the main jobs. Which job an option may go with is checked after parsing, not
// here. --export takes two values (layout, output file); the optional degree after --fit is read
// separately, so --fit counts zero values.
constexpr TOptionSpec Options[] = {
    {"--save", 1},      {"--import", 1},  {"--star", 1},    {"--date", 1},     {"--export", 2},
    {"--info", 0},      {"--pdf", 1},     {"--help", 0},    {"--version", 0},  {"--predict", 1},
    {"--site", 1},      {"--sun-alt", 1}, {"--min-alt", 1}, {"--window", 1},   {"--minimum", 1},
    {"--trend", 0},     {"--minima", 0},  {"--fit", 0},     {"--twilight", 1}, {"--max-mag", 1},
    {"--min-depth", 1}, {"--whole", 0},   {"--night", 1},
};

// The options of a season's list besides --fit: literature, elements and
// coordinates of a star, the kinds of fit.
constexpr TOptionSpec SeasonOptions[] = {
    {"--literature", 1}, {"--elements", 1}, {"--coords", 1}, {"--robust", 0}, {"--center", 0},
};

// The options that belong to --minima alone.
constexpr std::string_view MinimaOptions[] = {"--fit",    "--literature", "--elements",
                                              "--coords", "--robust",     "--center"};

// The options that belong to --predict alone.
constexpr std::string_view PredictOptions[] = {"--site",     "--sun-alt", "--min-alt",   "--window",
                                               "--twilight", "--max-mag", "--min-depth", "--whole"};

// Searches both tables and returns a pointer into a static table, so option->Name is a string_view
// that stays valid as a key of ParseCommandLine's map. nullptr means the option is unknown.
const TOptionSpec *FindOption(std::string_view name) {
  for (const TOptionSpec &option : Options)
    if (option.Name == name)
      return &option;
  for (const TOptionSpec &option : SeasonOptions)
    if (option.Name == name)
      return &option;
  return nullptr;
}

// RunBatch prints the message of such a command with the help hint and returns ExitUsage.
TBatchCommand UsageError(std::string text) {
  TBatchCommand command;
  command.Mode = TBatchMode::Usage;
  command.Error = std::move(text);
  return command;
}

// An empty text counts as no number. Signs and blanks are refused too, so "+3" or " 3" never reach
// the integer parser.
bool AllDigits(std::string_view text) {
  if (text.empty())
    return false;
  for (const char c : text)
    if (c < '0' || c > '9')
      return false;
  return true;
}

// "YYYY-MM-DD" within the range of the evening-date field; false otherwise.
bool ParseEveningDate(std::string_view text, TDateTime &date) {
  // The fixed shape is checked before any parsing, so "2024-3-15" or "2024/03/15" fail outright.
  // "2024-03-15" gives year 2024, month 3, day 15.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !AllDigits(text.substr(0, 4)) ||
      !AllDigits(text.substr(5, 2)) || !AllDigits(text.substr(8, 2)))
    return false;
  const int year = StrToIntDef(text.substr(0, 4), 0);
  const int month = StrToIntDef(text.substr(5, 2), 0);
  const int day = StrToIntDef(text.substr(8, 2), 0);
  // TryEncodeDate refuses days that do not exist, such as month 13 or 30 February.
  if (!TryEncodeDate(year, month, day, date))
    return false;
  // The field would silently move a date outside its range to the nearest
  // end; a script is better told.
  return date >= FirstNightDate() && date <= LastNightDate();
}

// Declared ahead of Quoted, which its definition below uses.
std::string DateError(const std::string &text);

// Adds double quotes without escaping anything inside. ErrorLine looks for a file name in exactly
// this form to avoid naming the file twice.
std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '"';
  quoted += text;
  quoted += '"';
  return quoted;
}

// The year bounds come from FirstNightYear and LastNightYear, the same limits ParseEveningDate
// enforces through its date range.
std::string DateError(const std::string &text) {
  return "neplatné datum " + Quoted(text) + " (očekává se RRRR-MM-DD mezi " + FormatInt(FirstNightYear) +
         "-01-01 a " + FormatInt(LastNightYear) + "-12-31)";
}

// A number with a decimal point (or comma).
bool ReadNumber(std::string_view text, double &value) {
  // Both '.' and ',' become the separator in force, so "49.2" and "49,2" read the same whatever
  // that separator is. The text is trimmed first, and a parsed value that is not finite is
  // refused.
  std::string local(Trim(text));
  for (char &c : local)
    if (c == '.' || c == ',')
      c = DecimalSeparator();
  return TryStrToFloat(local, value) && std::isfinite(value);
}

// "LAT,LON[,ALT]": each part in any form the site dialog takes, without
// commas of its own. Empty error: the site was read.
std::string ReadSite(const std::string &text, TSite &site) {
  // Splits at every comma and keeps empty parts. "49.2,,300" gives three parts with an empty
  // middle one, which ParseCoordinates then judges; a text with no comma gives one part and fails
  // the count below.
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos)
      break;
    start = comma + 1;
  }
  // Two parts are latitude and longitude, a third is the altitude; four or more cannot be a site.
  if (parts.size() < 2 || parts.size() > 3)
    return "neplatné stanoviště " + Quoted(text) +
           " (očekává se ŠÍŘKA,DÉLKA[,VÝŠKA], například 49.2,16.58,300)";
  try {
    // The whole text, as typed, becomes the site's name.
    site.Name = text;
    ParseCoordinates(parts[0], parts[1], site.Latitude, site.Longitude);
    // Without a third part the altitude is 0.
    site.Altitude = parts.size() == 3 ? ParseAltitude(parts[2]) : 0.0;
  } catch (const EKalvornaError &error) {
    return "neplatné stanoviště " + Quoted(text) + ": " + error.what();
  }
  return {};
}

// "kalvorna --predict": one line per minimum, tab-separated, with a decimal
// point: star, p or s, epoch, JD (UT), UT, altitude, azimuth, the Moon's
// illuminated fraction and its distance from the star; then air mass, the
// magnitudes at maximum and at this minimum as the side file writes them,
// and the duration of the eclipse in hours, "-" for what is not known.
std::string PredictionLine(const TPredictionCatalog &catalog, const TPredictedMinimum &m) {
  // FormatFloat's separator is turned into a point by ToPointDecimal, so the columns read the same
  // whichever separator is in force.
  const auto point = [](double value, int decimals) { return ToPointDecimal(FormatFloat(value, decimals)); };
  const auto text = [](const std::string &value) { return value.empty() ? std::string("-") : value; };
  // m.Star is an index into the catalogue's star list.
  const TPredictionStar &star = catalog.Stars()[m.Star];
  std::string line = star.Name;
  line += '\t';
  line += m.Secondary ? 's' : 'p';
  line += '\t';
  // A primary epoch is rounded to a whole number. A secondary one carries a half and keeps one
  // decimal, for example 1234.5.
  line += m.Secondary ? point(m.Epoch, 1) : FormatInt(std::llround(m.Epoch));
  line += '\t';
  line += point(m.JD, 5);
  line += '\t';
  // The JD is rounded to the nearest whole minute (1440 per day) before formatting, so a minimum
  // at 21:37:40 shows as 21:38 in a format without seconds.
  line += FormatDateTime("hh:nn", JDToDateTime(std::round(m.JD * 1440.0) / 1440.0));
  line += '\t';
  line += point(m.Altitude, 1);
  line += '\t';
  line += point(m.Azimuth, 1);
  line += '\t';
  line += point(m.MoonIlluminated, 2);
  line += '\t';
  // The Moon's distance is rounded to a whole number.
  line += FormatInt(std::llround(m.MoonDistance));
  line += '\t';
  // A non-finite air mass is written as "-" rather than as a number.
  line += std::isfinite(m.Airmass) ? point(m.Airmass, 2) : "-";
  line += '\t';
  line += text(star.MaxText());
  line += '\t';
  line += text(star.MinText(m.Secondary));
  line += '\t';
  // Duration is in days; times 24 gives hours, so 0.125 d is written 3.00.
  line += star.Duration ? point(*star.Duration * 24.0, 2) : "-";
  return line;
}

// One line for the error stream: line breaks of a message become blanks.
std::string OneLine(std::string text) {
  // A "\r\n" pair makes one blank, not two: "a\r\nb" becomes "a b". A lone '\r' or '\n' also
  // becomes one blank.
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
        ++i;
      line += ' ';
    } else {
      line += text[i];
    }
  }
  return line;
}

// --night N beyond the nights of the file.
std::string NightMissing(int nights, int night) {
  // Shared by RunImport and TBatchUi::SelectNight, so both report a missing night in the same
  // words.
  return "Soubor obsahuje jen " + CzechCount(nights, "noc", "noci", "nocí") + ", noc " + FormatInt(night) +
         " v něm není.";
}

// Runs one step of a batch job; a failure is reported against the file it
// concerns and ends the job.
template <typename F> bool Step(std::ostream &err, const std::string &file, F &&step) {
  // Catches only exceptions derived from std::exception. The caller ends the job on false, so a
  // later step never runs after a failed one.
  try {
    step();
    return true;
  } catch (const std::exception &error) {
    err << ErrorLine(file, ErrorMessage(error)) << '\n';
    return false;
  }
}

int RunPredict(const TBatchCommand &command, const TAppPaths &paths, std::ostream &out, std::ostream &err) {
  // Each prediction loads the catalogue files afresh from the configured folders.
  TKatalog katalog(paths.CatalogDirs, paths.UserCatalogDir);
  katalog.LoadFiles();
  // Find gives npos for a star the prediction catalogue lacks; the message below says this covers
  // both a missing star and one without a base minimum and a period.
  const TPredictionCatalog catalog(katalog.Records());
  std::vector<size_t> stars;
  if (command.HasStar) {
    const size_t star = catalog.Find(command.Star);
    if (star == std::string::npos) {
      err << ErrorLine("", "Hvězda „" + Trim(command.Star) +
                               "“ v katalogu není nebo nemá základní minimum a periodu.")
          << '\n';
      return ExitFailure;
    }
    stars.push_back(star);
  } else {
    // Without --star, the stars come from Matching with an empty pattern.
    stars = catalog.Matching("");
  }
  // The sky of the night that begins on the evening of command.Date at the chosen site.
  const TNightSky sky = TNightSky::ForEvening(command.Site, DateTimeToJD(command.Date));
  // Lines are written in the order PredictNight returns its minima.
  for (const TPredictedMinimum &m : PredictNight(catalog, stars, sky, command.Date, command.Prediction))
    out << PredictionLine(catalog, m) << '\n';
  return ExitOk;
}

// Builds one protocol's block for --info as "label value" lines, each ending in '\n'. RunInfo puts
// a blank line between blocks.
std::string InfoText(const TProtocol &p, const std::string &file) {
  const bool ccd = p.Kind == TProtocolKind::CCD;
  std::string text;
  const auto line = [&text](std::string_view label, const std::string &value) {
    text += label;
    text += ' ';
    text += value;
    text += '\n';
  };
  line("Soubor:", file);
  line("Typ:", ccd ? "CCD" : "vizuální");
  line("Hvězda:", p.Hvezda);
  line("Noc:", NightDateText(p.Datum));
  // The label depends on the kind: measurements for CCD, estimates for a visual protocol.
  line(ccd ? "Počet měření:" : "Počet odhadů:", p.Pocet);
  line("Sestupných:", p.Sestupnych);
  line("Okamžik minima (UT):", FormatDateTime("d. m. yyyy hh:nn", MinimumDateTime(p.MinimumJD)));
  line("JD (geoc.):", FormatFloat(p.MinimumJD, 5));
  // What a report of the minimum states, for either kind as far as the
  // star's coordinates and light elements allow. The zeros of an empty
  // header (an older visual file) are no position of a star.
  const TCoordinateReading ra = ParseRightAscension(p.RA);
  const TCoordinateReading dec = ParseDeclination(p.DEC);
  // The heliocentric lines need a heliocentric report and two readable coordinates that are not
  // both zero.
  const bool located = p.Report.Heliocentric && ra.Ok && dec.Ok && !(ra.Value == 0.0 && dec.Value == 0.0);
  if (located) {
    line("Helioc. korekce:", FormatFloat(p.Report.HelCorrection, 5));
    line("JD (hel.):", FormatFloat(p.Report.MinimumHJD, 5));
  } else if (ccd) {
    // No values for the point 0 h, 0 degrees: the lines say why they are empty.
    const std::string why = "(bez čitelné rektascenze a deklinace nelze spočítat)";
    line("Helioc. korekce:", why);
    line("JD (hel.):", why);
  }
  // BJD, epoch and O−C are shown only with a usable position, like the heliocentric lines.
  if (located && p.Report.BJDTDB)
    line("BJD (TDB):", FormatFloat(*p.Report.BJDTDB, 5));
  if (located && p.Report.Epoch && p.Report.OC) {
    line("Epocha:", EpochText(*p.Report.Epoch));
    // O−C is given in days and in minutes: 0.00347 d is 5.0 min.
    line("O−C:", FormatFloat(*p.Report.OC, 5) + " d (" + FormatFloat(*p.Report.OC * 1440.0, 1) + " min)");
  }
  // A moment accepted from the minimum assistant, with its uncertainty.
  if (const auto method = MethodFromKey(p.Report.Method); method && p.Report.Sigma)
    line("Určeno metodou:", std::string(MethodName(*method)) + ", nejistota ± " +
                                FormatFloat(*p.Report.Sigma * 1440.0, 1) + " min");
  return text;
}

// A text field of a line of --minima: "-" when empty; a tab, a line end,
// a backslash and other control characters escaped, so that every record
// is one line of as many fields as any other, whatever names files and
// stars carry.
std::string MinimaField(const std::string &text) {
  // An empty value is written as "-" so that no field of a line is blank.
  if (text.empty())
    return "-";
  std::string field;
  field.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // The backslash itself is escaped, so escapes read back unambiguously: a name holding a
    // backslash followed by 't' becomes "\\t", never "\t".
    switch (c) {
    case '\\':
      field += "\\\\";
      break;
    case '\t':
      field += "\\t";
      break;
    case '\n':
      field += "\\n";
      break;
    case '\r':
      field += "\\r";
      break;
    default:
      // Other control bytes and DEL become "\x" and two lowercase hex digits, so byte 0x1b becomes
      // "\x1b". Bytes 0x80 and above pass unchanged, which keeps UTF-8 names as they are.
      if (byte < 0x20 || byte == 0x7f) {
        static constexpr char Hex[] = "0123456789abcdef";
        field += "\\x";
        field += Hex[byte >> 4];
        field += Hex[byte & 15];
      } else {
        field += c;
      }
    }
  }
  return field;
}

// "kalvorna --minima": one line per minimum, tab-separated, decimal points;
// "-" for what the protocol and the catalogue cannot give.
std::string MinimumLine(const TSeasonMinimum &m) {
  // An absent value becomes "-"; a present one is formatted with a decimal point.
  const auto point = [](const std::optional<double> &value, int decimals) {
    return value ? ToPointDecimal(FormatFloat(*value, decimals)) : std::string("-");
  };
  std::string line = MinimaField(m.Star);
  line += '\t' + point(m.HJD, 5);
  line += '\t' + point(m.BJD, 5);
  line += '\t';
  // p or s is written only when the epoch is known, since the epoch decides which one it is.
  line += m.Epoch ? (m.Secondary() ? "s" : "p") : "-";
  line += '\t' + point(m.Epoch, 1);
  line += '\t' + point(m.OC, 5);
  line += '\t';
  // A literature minimum is marked "lit" whatever its kind; the others are "ccd" or "vis".
  line += m.Literature ? "lit" : m.Kind == TProtocolKind::CCD ? "ccd" : "vis";
  line += '\t' + MinimaField(m.Filter);
  line += '\t' + MinimaField(m.File);
  return line;
}

// The elements and coordinates of the star --star names: the catalogue's,
// with what --elements and --coords give in their place.
TElementsLookup StarLookup(const TBatchCommand &command, const TElementsLookup &catalogue) {
  // Without --star, or without --elements and --coords, the catalogue's lookup is used unchanged.
  if (!command.HasStar || (!command.Elements && command.RA.empty()))
    return catalogue;
  // The lambda holds command by reference, so it must not outlive the command; RunMinima uses it
  // only within its own call. The catalogue lookup is copied in because the parameter is only a
  // reference.
  return [&command, catalogue](const std::string &star) -> std::optional<TStarElements> {
    std::optional<TStarElements> known = catalogue(star);
    // Only the star that --star names (as SameStar compares names) gets the values from the
    // command line.
    if (!SameStar(star, command.Star))
      return known;
    // A star the catalogue lacks starts from default values, so --elements and --coords can still
    // give it elements and a position.
    TStarElements values = known.value_or(TStarElements{});
    if (command.Elements) {
      values.M0 = command.Elements->first;
      values.Period = command.Elements->second;
    }
    if (!command.RA.empty()) {
      // RA and DEC are replaced together, since --coords always gives both.
      values.RA = command.RA;
      values.DEC = command.DEC;
    }
    return values;
  };
}

// "# fit" of a star: today's fields, then the quadratic term and its error,
// chi^2/dof, dP/dt and its error (s/yr) and the epoch M0 belongs to; "-"
// where the fit has no such value.
std::string FitLine(const std::string &star, const TEphemerisFit &fit) {
  // Fields in order: M0, σ(M0), P, σ(P), rms, N, then the extra columns below.
  const auto point = [](double value, int decimals) { return ToPointDecimal(FormatFloat(value, decimals)); };
  // "1.5945e-09": five significant digits of a small term.
  const auto scientific = [](double value) {
    // Zero and non-finite values get a fixed "e+00" exponent instead of the logarithm, which would
    // not be finite for them.
    if (value == 0.0 || !std::isfinite(value))
      return ToPointDecimal(FormatFloat(value, 4)) + "e+00";
    // For 1.59451e-9, log10 is about -8.797, the floor is -9 and the mantissa is 1.59451, which
    // prints as "1.5945e-09".
    int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    double mantissa = value / std::pow(10.0, exponent);
    // Rounding to four decimals can carry the mantissa to 10. For 9.99996e-5 the floor gives
    // exponent -5 and mantissa 9.99996, which would print as 10.0000; dividing by ten gives
    // 1.0000e-04 instead.
    if (std::fabs(std::round(mantissa * 1e4) / 1e4) >= 10.0) {
      mantissa /= 10.0;
      ++exponent;
    }
    // The exponent always has at least two digits, with its sign written separately.
    return ToPointDecimal(FormatFloat(mantissa, 4)) + (exponent < 0 ? "e-" : "e+") +
           FormatIntPadded(std::abs(exponent), 2);
  };
  std::string line = "# fit\t" + MinimaField(star) + '\t' + point(fit.M0, 5) + '\t' + point(fit.SigmaM0, 5) +
                     '\t' + point(fit.P, 8) + '\t' + point(fit.SigmaP, 8) + '\t' + point(fit.Rms, 5) + '\t' +
                     FormatInt(fit.N);
  // The quadratic columns are "-" for a linear fit, so every fit line has the same number of
  // fields.
  line += '\t' + (fit.Quadratic ? scientific(fit.Q) : std::string("-"));
  line += '\t' + (fit.Quadratic ? scientific(fit.SigmaQ) : std::string("-"));
  // χ²/dof exists only for a fit weighted by the minima's uncertainties.
  line += '\t' + (fit.Weighted ? point(fit.ReducedChiSquare, 3) : std::string("-"));
  line += '\t' + (fit.Quadratic ? point(fit.PeriodChange(), 4) : std::string("-"));
  line += '\t' + (fit.Quadratic ? point(fit.SigmaPeriodChange(), 4) : std::string("-"));
  // The epoch that M0 refers to: 0 for an ordinary fit, the middle of the data with --center.
  line += '\t' + point(fit.ZeroEpoch, 1);
  return line;
}

// Lists the minima of every protocol found under the inputs, optionally for one star, adds
// literature minima, and with --fit writes new elements per star after the list.
int RunMinima(const TBatchCommand &command, const TAppPaths &paths, std::ostream &out, std::ostream &err) {
  TKatalog katalog(paths.CatalogDirs, paths.UserCatalogDir);
  katalog.LoadFiles();
  // The lookup with the command-line overrides is built before the scan, so --elements and
  // --coords also set the epochs and O−C of the scanned protocols.
  const TElementsLookup lookup = StarLookup(command, CatalogueLookup(katalog));
  TScanProgress progress;
  TProtocolFiles files;
  // A folder that cannot be walked whole ends the run before anything is
  // listed: a script must not take part of a season for all of it.
  if (!Step(err, "", [&] { files = CollectProtocolFiles(command.Inputs); }))
    return ExitFailure;
  // Files that cannot be read are reported one by one and the scan goes on; they do not change the
  // status.
  const TScanResult scan = ScanMinima(files, lookup, progress);
  for (const TScanError &error : scan.Errors)
    err << ErrorLine(error.File, error.Message) << '\n';
  std::vector<TSeasonMinimum> minima;
  // The star filter compares names with SameStar, as StarLookup does.
  for (const TSeasonMinimum &m : scan.Minima)
    if (!command.HasStar || SameStar(m.Star, command.Star))
      minima.push_back(m);
  if (!command.Literature.empty()) {
    // The star as its protocols write it, and their coordinates when
    // neither --coords nor the catalogue gives any.
    std::string name = Trim(command.Star);
    // The elements are looked up by the typed name, overrides included; the name then takes the
    // protocols' spelling from the first minimum, if there is one.
    TStarElements star = lookup(name).value_or(TStarElements{});
    if (!minima.empty())
      name = minima.front().Star;
    if (star.RA.empty() || star.DEC.empty())
      for (const TSeasonMinimum &m : minima)
        if (!m.RA.empty()) {
          star.RA = m.RA;
          star.DEC = m.DEC;
          break;
        }
    // A list that cannot be used at all (BJD without coordinates) ends the
    // run as a file that cannot be read does: nothing is listed.
    std::vector<TSeasonMinimum> literature;
    // Every literature file must be read; one that fails ends the run before any line is written.
    for (const std::string &file : command.Literature) {
      const bool read = Step(err, file, [&] {
        const TLiteratureFile list = ParseLiteratureMinima(ReadFileBytes(file));
        for (const std::string &skipped : list.Skipped)
          err << ErrorLine(file, skipped) << '\n';
        const std::vector<TSeasonMinimum> found = LiteratureSeasonMinima(list, name, file, star);
        literature.insert(literature.end(), found.begin(), found.end());
      });
      if (!read)
        return ExitFailure;
    }
    // Literature minima follow the protocols' minima, so indices into minima stay valid for the
    // fit below.
    minima.insert(minima.end(), literature.begin(), literature.end());
  }
  for (const TSeasonMinimum &m : minima)
    out << MinimumLine(m) << '\n';
  if (command.Fit) {
    TFitOptions options;
    options.Quadratic = command.FitQuadratic;
    options.Robust = command.FitRobust;
    options.Centred = command.FitCentred;
    // SeasonStars groups the minima per star. The code pairs RobustWeights[i] with star.Minima[i],
    // an index into minima.
    for (const TSeasonStar &star : SeasonStars(minima)) {
      const auto fit = FitEphemeris(star.Points, options);
      // A star for which FitEphemeris gives no fit gets no fit line and no error.
      if (!fit)
        continue;
      out << FitLine(star.Name, *fit) << '\n';
      // The minima the robust fit gave less weight, with the share kept.
      for (size_t i = 0; i < fit->RobustWeights.size(); ++i)
        if (fit->RobustWeights[i] < 1.0) {
          const TSeasonMinimum &m = minima[star.Minima[i]];
          // The HJD is written with a decimal point like the minimum lines, followed by the weight
          // the robust fit kept.
          out << "# down-weighted\t" << MinimaField(m.Star) << '\t' << ToPointDecimal(FormatFloat(*m.HJD, 5))
              << '\t' << ToPointDecimal(FormatFloat(fit->RobustWeights[i], 3)) << '\t' << MinimaField(m.File)
              << '\n';
        }
    }
  }
  // A run that lists no minimum fails even when no error was reported, so a script can tell an
  // empty result.
  return minima.empty() ? ExitFailure : ExitOk;
}

// Reads a project and writes it again to the output. Each step sets the subject first, so warnings
// name the file they concern.
int RunSave(const TBatchCommand &command, const TAppPaths &paths, std::ostream &err) {
  TBatchSession session(paths, err);
  const std::string &input = command.Inputs.front();
  session.Ui.SetSubject(input);
  if (!Step(err, input, [&] { session.OpenProject(input); }))
    return ExitFailure;
  session.Ui.SetSubject(command.Output);
  if (!Step(err, command.Output, [&] { session.SaveProject(command.Output); }))
    return ExitFailure;
  return ExitOk;
}

// Builds a new CCD protocol from an imported table and saves it; the steps run in a fixed order.
int RunImport(const TBatchCommand &command, const TAppPaths &paths, std::ostream &err) {
  TBatchSession session(paths, err);
  const std::string &input = command.Inputs.front();
  // Every import starts from an empty CCD protocol, whatever the session held before.
  session.NewProtocol(TProtocolKind::CCD);
  // The star comes first: the heliocentric times of a report are read with
  // its coordinates.
  if (command.HasStar && !Step(err, "", [&] { session.SetStar(command.Star); }))
    return ExitFailure;
  session.Ui.SetSubject(input);
  // SelectNight reads this value when the import asks which night to take; a value below 1 takes
  // the first night with a warning.
  session.Ui.Night = command.Night;
  TImportReport report;
  if (!Step(err, input, [&] { report = session.ImportTable(input); }))
    return ExitFailure;
  // A question nobody could answer; the batch interface said which.
  if (report.Cancelled)
    return ExitFailure;
  // The night is checked against the nights the report counted too, not only in SelectNight.
  if (command.Night > report.Nights) {
    err << ErrorLine(input, NightMissing(report.Nights, command.Night)) << '\n';
    return ExitFailure;
  }
  // Counts and the report are brought up to date before the summary states them.
  session.Refresh();
  // The window shows this summary; a script converting a night hears it
  // too, so that lines left out are not lost without a word.
  session.Ui.MessageDlg(ImportSummary(report), TMsgDlgType::Information, TMsgDlgButtons::Ok);
  // Messages from setting the date belong to no file, so the subject is cleared.
  session.Ui.SetSubject("");
  // The date is set after the import, so --date replaces the one taken from the first measurement,
  // and the minimum moves into that night.
  if (command.HasDate)
    session.SetEveningDate(command.Date);
  session.Ui.SetSubject(command.Output);
  if (!Step(err, command.Output, [&] { session.SaveProject(command.Output); }))
    return ExitFailure;
  return ExitOk;
}

// Writes the table of a CCD protocol in the chosen layout.
int RunExport(const TBatchCommand &command, const TAppPaths &paths, std::ostream &err) {
  TBatchSession session(paths, err);
  const std::string &input = command.Inputs.front();
  session.Ui.SetSubject(input);
  if (!Step(err, input, [&] {
        session.OpenProject(input);
        // The check runs in the same step as the reading, so a visual protocol is reported against
        // the input file.
        if (session.Formular->Kind() != TProtocolKind::CCD)
          throw EKalvornaError("Export je možný jen u CCD protokolu.");
      }))
    return ExitFailure;
  session.Ui.SetSubject(command.Output);
  if (!Step(err, command.Output, [&] {
        const TProtocol protocol = session.Protocol();
        // Layout 4 goes to the AAVSO extended writer with an empty second argument; layouts 1 to 3
        // go to PlainTableFile.
        WriteFileAtomic(command.Output, command.Layout == 4 ? AavsoExtendedFile(protocol, "")
                                                            : PlainTableFile(protocol, command.Layout));
      }))
    return ExitFailure;
  return ExitOk;
}

// Describes every input file in turn; a file that cannot be read sets the status but does not stop
// the rest.
int RunInfo(const TBatchCommand &command, const TAppPaths &paths, std::ostream &out, std::ostream &err) {
  int status = ExitOk;
  bool first = true;
  for (const std::string &input : command.Inputs) {
    // Every file starts from a fresh window, so that nothing of one file
    // (such as a date another file lacks) shows in the next one's values.
    TBatchSession session(paths, err);
    session.Ui.SetSubject(input);
    if (!Step(err, input, [&] { session.OpenProject(input); })) {
      // The other files are still described; the status tells of the failure.
      status = ExitFailure;
      continue;
    }
    // A blank line goes only between two blocks; a failed file adds none.
    if (!first)
      out << '\n';
    first = false;
    out << InfoText(session.Protocol(), input);
  }
  out.flush();
  return status;
}

} // namespace

// Works in two passes. First every option is collected with its values into given, and everything
// else goes into files. Then the job is chosen, options that belong to another job are refused,
// and the command for that job is filled and checked.
TBatchCommand ParseCommandLine(const std::vector<std::string> &arguments) {
  std::map<std::string_view, std::vector<std::string>> given;
  std::vector<std::string> files;
  bool optionsEnded = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string &argument = arguments[i];
    // An argument without a leading "--" is a file, "-x" included. After "--" every argument is a
    // file, even one such as "--save".
    if (optionsEnded || !argument.starts_with("--")) {
      files.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    const TOptionSpec *option = FindOption(argument);
    if (!option)
      return UsageError("neznámá volba " + Quoted(argument));
    // Literature files may be many; any other option is given once.
    if (given.contains(option->Name) && option->Name != "--literature")
      return UsageError("volba " + argument + " je uvedena vícekrát");
    // The map's key is the table's string_view, which stays valid for the whole parse.
    std::vector<std::string> &values = given[option->Name];
    // "--fit 2" asks for the quadratic term; the degree is optional.
    if (option->Name == "--fit" && i + 1 < arguments.size() &&
        (arguments[i + 1] == "1" || arguments[i + 1] == "2"))
      values.push_back(arguments[++i]);
    for (int k = 0; k < option->Values; ++k) {
      // A value never starts with "--": "--save --info" lacks the file.
      if (i + 1 >= arguments.size() || arguments[i + 1].starts_with("--"))
        return UsageError("chybí argument volby " + argument);
      values.push_back(arguments[++i]);
      // An empty name would only fail later, and less clearly.
      if (values.back().empty())
        return UsageError("prázdný argument volby " + argument);
    }
  }

  TBatchCommand command;
  // --help wins over every other option and over any conflict between them; --version comes next.
  // Errors of the first pass, such as an unknown option, still come first.
  if (given.contains("--help")) {
    command.Mode = TBatchMode::Help;
    return command;
  }
  if (given.contains("--version")) {
    command.Mode = TBatchMode::Version;
    return command;
  }

  // The options that choose a job; --save goes with --import as its output.
  std::vector<std::string_view> jobs;
  // Each option here chooses its own job. If two are given, the message names the first two in
  // this list's order.
  for (const std::string_view name :
       {"--import", "--export", "--info", "--pdf", "--predict", "--minimum", "--minima"})
    if (given.contains(name))
      jobs.push_back(name);
  // --save is a job of its own only when no other job is given; otherwise it is that job's output.
  if (jobs.empty() && given.contains("--save"))
    jobs.push_back("--save");
  if (jobs.size() > 1)
    return UsageError("volby " + std::string(jobs[0]) + " a " + std::string(jobs[1]) + " nelze kombinovat");
  // Options that belong to one job only.
  const std::string_view job = jobs.empty() ? std::string_view() : jobs.front();
  // Each of these checks refuses an option given without its job before the job's own fields are
  // read.
  if (job != "--import" && given.contains("--date"))
    return UsageError("volba --date patří jen k volbě --import");
  if (job != "--import" && given.contains("--night"))
    return UsageError("volba --night patří jen k volbě --import");
  if (job != "--import" && job != "--predict" && job != "--minima" && given.contains("--star"))
    return UsageError("volba --star patří jen k volbám --import, --predict a --minima");
  if (job != "--minima")
    for (const std::string_view name : MinimaOptions)
      if (given.contains(name))
        return UsageError("volba " + std::string(name) + " patří jen k volbě --minima");
  if (job != "--minimum" && given.contains("--trend"))
    return UsageError("volba --trend patří jen k volbě --minimum");
  if (job != "--predict")
    for (const std::string_view name : PredictOptions)
      if (given.contains(name))
        return UsageError("volba " + std::string(name) + " patří jen k volbě --predict");
  // Only files and a "--" can remain at this point, so the raw arguments go to the window as they
  // are.
  if (jobs.empty()) {
    command.Mode = TBatchMode::Window;
    command.Inputs = arguments;
    return command;
  }
  // --save is also refused with --predict, --minima, --info, --export and --pdf.
  if (job != "--import" && job != "--save" && job != "--minimum" && given.contains("--save"))
    return UsageError("volby --save a " + std::string(job) + " nelze kombinovat");

  if (job == "--predict") {
    command.Mode = TBatchMode::Predict;
    if (!files.empty())
      return UsageError("nadbytečný argument " + Quoted(files.front()));
    // given is used through operator[] only for names already known to be present, so no empty
    // entry is made.
    const std::string &date = given["--predict"].front();
    if (!ParseEveningDate(date, command.Date))
      return UsageError(DateError(date));
    command.HasDate = true;
    if (!given.contains("--site"))
      return UsageError("volba --predict vyžaduje --site ŠÍŘKA,DÉLKA[,VÝŠKA]");
    if (const std::string error = ReadSite(given["--site"].front(), command.Site); !error.empty())
      return UsageError(error);
    // An option that is not given leaves its field at its default; the help text names -12, 20 and
    // 1.
    const struct {
      std::string_view Name;
      double *Value;
    } numbers[] = {{"--sun-alt", &command.Prediction.SunAltitude},
                   {"--min-alt", &command.Prediction.MinAltitude},
                   {"--window", &command.Prediction.WindowHours}};
    for (const auto &number : numbers) {
      if (!given.contains(number.Name))
        continue;
      const std::string &text = given[number.Name].front();
      if (!ReadNumber(text, *number.Value))
        return UsageError("neplatné číslo " + Quoted(text) + " u volby " + std::string(number.Name));
    }
    // --twilight sets the same sun altitude as --sun-alt, so the two are exclusive.
    if (given.contains("--twilight")) {
      if (given.contains("--sun-alt"))
        return UsageError("volby --sun-alt a --twilight nelze kombinovat");
      const std::string &text = given["--twilight"].front();
      // Numbers too ("-15"), though a value never starts with "--".
      try {
        command.Prediction.SunAltitude = ReadTwilight(text);
      } catch (const EKalvornaError &) {
        return UsageError(
            "neplatný soumrak " + Quoted(text) +
            " u volby --twilight (civil, nautical, astronomical nebo výška Slunce ve stupních)");
      }
    }
    // These limits stay empty unless given; an empty limit does not filter.
    const struct {
      std::string_view Name;
      std::optional<double> *Value;
    } limits[] = {{"--max-mag", &command.Prediction.MaxMagnitude},
                  {"--min-depth", &command.Prediction.MinDepth}};
    for (const auto &limit : limits) {
      if (!given.contains(limit.Name))
        continue;
      const std::string &text = given[limit.Name].front();
      double value = 0.0;
      if (!ReadNumber(text, value))
        return UsageError("neplatné číslo " + Quoted(text) + " u volby " + std::string(limit.Name));
      *limit.Value = value;
    }
    command.Prediction.WholeEclipse = given.contains("--whole");
    // CheckPredictionOptions judges the values together after each one was read.
    try {
      CheckPredictionOptions(command.Prediction);
    } catch (const EKalvornaError &error) {
      return UsageError(error.what());
    }
    if (given.contains("--star")) {
      command.HasStar = true;
      command.Star = given["--star"].front();
    }
    return command;
  }

  // The project comes from the option's own value, so extra files are refused; --save is optional
  // here.
  if (job == "--minimum") {
    command.Mode = TBatchMode::Minimum;
    command.Inputs = given["--minimum"];
    command.Trend = given.contains("--trend");
    if (given.contains("--save"))
      command.Output = given["--save"].front();
    if (!files.empty())
      return UsageError("nadbytečný argument " + Quoted(files.front()));
    return command;
  }

  // Paths may be folders or files; with --literature alone no paths are needed.
  if (job == "--minima") {
    command.Mode = TBatchMode::Minima;
    if (given.contains("--literature"))
      command.Literature = given["--literature"];
    if (files.empty() && command.Literature.empty())
      return UsageError("volba --minima vyžaduje složku nebo soubor s protokoly");
    command.Inputs = files;
    command.Fit = given.contains("--fit");
    // Only "--fit 2" asks for the quadratic term; "--fit 1" and a bare --fit give a linear fit.
    command.FitQuadratic = command.Fit && given["--fit"] == std::vector<std::string>{"2"};
    command.FitRobust = given.contains("--robust");
    command.FitCentred = given.contains("--center");
    if (!command.Fit && (command.FitRobust || command.FitCentred))
      return UsageError(std::string("volba ") + (command.FitRobust ? "--robust" : "--center") +
                        " patří k volbě --fit");
    if (given.contains("--star")) {
      command.HasStar = true;
      command.Star = given["--star"].front();
    }
    // Literature minima, elements and coordinates belong to one star.
    for (const std::string_view name : {"--literature", "--elements", "--coords"})
      if (given.contains(name) && !command.HasStar)
        return UsageError("volba " + std::string(name) + " vyžaduje --star NÁZEV");
    if (given.contains("--elements")) {
      const std::string &text = given["--elements"].front();
      const size_t comma = text.find(',');
      double m0 = 0.0;
      double period = 0.0;
      if (comma == std::string::npos || !ReadNumber(text.substr(0, comma), m0) ||
          !ReadNumber(text.substr(comma + 1), period) || !(m0 > 0) || !(period > 0))
        return UsageError("neplatné elementy " + Quoted(text) +
                          " u volby --elements (očekává se M0,P: HJD základního minima a perioda ve dnech)");
      // An M0 below ReducedJDLimit is taken as a reduced date and ReducedJDOffset is added to it.
      command.Elements = std::make_pair(m0 < ReducedJDLimit ? m0 + ReducedJDOffset : m0, period);
    }
    if (given.contains("--coords")) {
      const std::string &text = given["--coords"].front();
      const size_t comma = text.find(',');
      // Both parts only have to be readable; the trimmed text is kept, not the parsed value.
      if (comma == std::string::npos || !ParseRightAscension(text.substr(0, comma)).Ok ||
          !ParseDeclination(text.substr(comma + 1)).Ok)
        return UsageError("neplatné souřadnice " + Quoted(text) +
                          " u volby --coords (očekává se rektascenze,deklinace, např. 024855.5,+693803)");
      command.RA = Trim(text.substr(0, comma));
      command.DEC = Trim(text.substr(comma + 1));
    }
    return command;
  }

  if (job == "--import") {
    command.Mode = TBatchMode::Import;
    command.Inputs = given["--import"];
    if (!given.contains("--save"))
      return UsageError("volba --import vyžaduje --save VÝSTUP.xml");
    command.Output = given["--save"].front();
    if (!files.empty())
      return UsageError("nadbytečný argument " + Quoted(files.front()));
    if (given.contains("--star")) {
      command.HasStar = true;
      command.Star = given["--star"].front();
    }
    if (given.contains("--date")) {
      const std::string &text = given["--date"].front();
      if (!ParseEveningDate(text, command.Date))
        return UsageError(DateError(text));
      command.HasDate = true;
    }
    if (given.contains("--night")) {
      const std::string &text = given["--night"].front();
      // AllDigits refuses "+2" and " 2", and the check below refuses 0.
      if (!AllDigits(text) || !TryStrToInt(text, command.Night) || command.Night < 1)
        return UsageError("neplatné číslo noci " + Quoted(text) + " (očekává se 1, 2, ...)");
    }
    return command;
  }

  // The jobs left (--info, --save, --pdf, --export) need at least one project file.
  if (files.empty())
    return UsageError("chybí projektový soubor");
  if (job == "--info") {
    command.Mode = TBatchMode::Info;
    command.Inputs = files;
    return command;
  }
  // All the jobs below --info take exactly one project.
  if (files.size() > 1)
    return UsageError("nadbytečný argument " + Quoted(files[1]));
  command.Inputs = files;
  if (job == "--save") {
    command.Mode = TBatchMode::Save;
    command.Output = given["--save"].front();
  } else if (job == "--pdf") {
    command.Mode = TBatchMode::Pdf;
    command.Output = given["--pdf"].front();
  } else {
    command.Mode = TBatchMode::Export;
    const std::vector<std::string> &values = given["--export"];
    int layout = 0;
    // The layout must be a plain number from 1 to ExportLayoutCount; the message names that range.
    if (!AllDigits(values[0]) || !TryStrToInt(values[0], layout) || layout < 1 ||
        layout > TFormularCCD::ExportLayoutCount)
      return UsageError("neplatný formát exportu " + Quoted(values[0]) + " (povoleno 1 až " +
                        FormatInt(TFormularCCD::ExportLayoutCount) + ")");
    command.Layout = layout;
    command.Output = values[1];
  }
  return command;
}

// The help text that --help prints and that every usage error refers to.
std::string UsageText() {
  return "Kalvorna – protokoly pozorování minim zákrytových proměnných hvězd.\n"
         "\n"
         "Použití:\n"
         "  kalvorna [PROJEKT.xml]               otevře okno programu (s projektem, je-li zadán)\n"
         "  kalvorna VOLBY SOUBORY...            dávkový režim, bez okna\n"
         "\n"
         "Volby:\n"
         "  --save VÝSTUP.xml PROJEKT.xml        načte projekt a uloží ho znovu (převede i starší soubory)\n"
         "  --import DATA.txt --save VÝSTUP.xml  nový CCD protokol s měřeními z importovaného souboru\n"
         "  --star NÁZEV                         (s --import) hvězda; její údaje se doplní z katalogu;\n"
         "                                       (s --predict) jen minima této hvězdy\n"
         "  --date RRRR-MM-DD                    (s --import) datum večera; jinak podle prvního měření\n"
         "  --night N                            (s --import) N-tá noc souboru s měřeními z více nocí;\n"
         "                                       bez ní se načte první noc s varováním\n"
         "  --export N VÝSTUP.txt PROJEKT.xml    tabulka CCD protokolu ve formátu exportu N "
         "(1 Dravenna, 2 čárka, 3 tečka, 4 AAVSO)\n"
         "  --info PROJEKT.xml...                vypíše údaje závěru protokolů (hvězda, noc, minimum)\n"
         "  --pdf VÝSTUP.pdf PROJEKT.xml         uloží vytištěný protokol jako PDF\n"
         "  --predict RRRR-MM-DD                 předpověď minim na noc začínající tímto večerem, jedno "
         "minimum\n"
         "                                       na řádek: hvězda, p/s, epocha, JD (UT), UT, výška, azimut,\n"
         "                                       osvětlení Měsíce, vzdálenost od Měsíce, vzdušná hmota,\n"
         "                                       jasnost v maximu a v tomto minimu, trvání zákrytu v "
         "hodinách\n"
         "                                       (odděleno tabulátory; - pro neznámé)\n"
         "  --site ŠÍŘKA,DÉLKA[,VÝŠKA]           (s --predict) stanoviště: stupně (délka kladná na východ), "
         "metry\n"
         "  --sun-alt STUPNĚ                     (s --predict) Slunce pod touto výškou, výchozí -12\n"
         "  --twilight SOUMRAK                   (s --predict) mez Slunce jako soumrak: civil (-6), "
         "nautical\n"
         "                                       (-12), astronomical (-18), nebo výška Slunce ve stupních\n"
         "  --min-alt STUPNĚ                     (s --predict) hvězda nad touto výškou, výchozí 20\n"
         "  --window HODINY                      (s --predict) podmínky platí i tolik hodin kolem minima, "
         "výchozí 1\n"
         "  --max-mag MAG                        (s --predict) jen hvězdy se známou jasností v maximu, "
         "nejvýše MAG\n"
         "  --min-depth MAG                      (s --predict) jen minima se známou hloubkou, aspoň MAG\n"
         "  --whole                              (s --predict) jen minima, jejichž celý zákryt (D·P) je za "
         "tmy\n"
         "                                       a nad nejmenší výškou; hvězdy bez D podle --window\n"
         "  --minimum PROJEKT.xml                okamžik minima všemi metodami asistenta, jedna na řádek:\n"
         "                                       metoda (mirror, kvw, fit), JD (UT), sigma ve dnech, počet\n"
         "                                       bodů (odděleno tabulátory), u doporučené metody ještě *;\n"
         "                                       odmítnutí: metoda, -, -, 0, důvod\n"
         "  --trend                              (s --minimum) metody proloží i lineární trend\n"
         "  --minimum PROJEKT.xml --save VÝSTUP.xml\n"
         "                                       přijme okamžik doporučené metody (jako tlačítko Použít)\n"
         "                                       a uloží protokol; bez doporučené metody nic neuloží (kód "
         "1)\n"
         "  --minima CESTA...                    minima ze všech protokolů ve složkách (i vnořených) a "
         "souborech,\n"
         "                                       jedno na řádek: hvězda, HJD, BJD (TDB), p/s, epocha, O-C "
         "(d),\n"
         "                                       vis/ccd, filtr, soubor (odděleno tabulátory)\n"
         "  --star NÁZEV                         (s --minima) jen minima této hvězdy\n"
         "  --literature SOUBOR                  (s --minima a --star) i minima z literatury: řádky ČAS [σ] "
         "[p|s] [zdroj],\n"
         "                                       HJD, nebo BJD (TDB) po řádku \"# BJD\"; lze zadat vícekrát\n"
         "  --elements M0,P                      (s --minima a --star) elementy hvězdy místo katalogu\n"
         "  --coords RA,DEC                      (s --minima a --star) souřadnice hvězdy místo katalogu, "
         "např. 024855.5,+693803\n"
         "  --fit [2]                            (s --minima) nové elementy každé hvězdy s aspoň třemi "
         "minimy:\n"
         "                                       # fit, hvězda, M0, σ(M0), P, σ(P), rms (d), N, Q, σ(Q), "
         "χ²/dof,\n"
         "                                       dP/dt a σ (s/rok), epocha M0; s 2 i kvadratický člen\n"
         "  --robust                             (s --fit) odlehlá minima váží méně (Huber); řádky # "
         "down-weighted\n"
         "  --center                             (s --fit) M0 v epoše uprostřed dat (nejmenší σ(M0))\n"
         "  --help                               vypíše tuto nápovědu\n"
         "  --version                            vypíše verzi programu\n"
         "\n"
         "Konfigurační soubor se v dávkovém režimu nečte ani nezapisuje.\n"
         "Návratový kód: 0 úspěch, 1 chyba při čtení nebo zápisu souboru (u --minima: žádné minimum),\n"
         "2 chybně zadaný příkaz.\n";
}

std::string VersionText() {
  return std::string("Kalvorna ") + KALVORNA_VERSION;
}

// Gives "kalvorna: FILE: MESSAGE" on one line. The file is left out when it is empty or when the
// message already names it in quotes.
std::string ErrorLine(const std::string &file, const std::string &message) {
  std::string line(ProgramName);
  line += ": ";
  // Most messages name their file themselves; it is not said twice.
  if (!file.empty() && message.find("\"" + file + "\"") == std::string::npos)
    line += file + ": ";
  return line + OneLine(message);
}

// ------------------------------------------------------------- TBatchUi ---

TBatchUi::TBatchUi(std::ostream &err) : Err(err) {}

// Writes the dialog as one line: its kind in words, the subject when set, then the text. The
// default answer passed in is ignored.
TModalResult TBatchUi::MessageDlg(const std::string &text, TMsgDlgType type, TMsgDlgButtons buttons,
                                  TModalResult) {
  std::string kind;
  switch (type) {
  case TMsgDlgType::Information:
    kind = "Informace";
    break;
  case TMsgDlgType::Warning:
    kind = "Varování";
    break;
  case TMsgDlgType::Error:
    kind = "Chyba";
    break;
  case TMsgDlgType::Confirmation:
    kind = "Dotaz";
    break;
  }
  std::string line = std::string(ProgramName) + ": " + kind + ": ";
  if (!Subject.empty())
    line += Subject + ": ";
  Err << line << OneLine(text) << '\n';
  // Nobody is there to answer: a question takes the answer that changes
  // nothing.
  switch (buttons) {
  case TMsgDlgButtons::Ok:
    return TModalResult::Ok;
  case TMsgDlgButtons::YesNo:
    return TModalResult::No;
  case TMsgDlgButtons::YesNoCancel:
  case TMsgDlgButtons::YesCancel:
    break;
  }
  return TModalResult::Cancel;
}

// Today's date by the local clock; if localtime fails, a fixed date is used instead.
TDateTime TBatchUi::Today() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  const std::tm *local = std::localtime(&now);
  if (!local)
    return EncodeDate(2000, 1, 1);
  return EncodeDate(local->tm_year + 1900, local->tm_mon + 1, local->tm_mday);
}

// No one can choose, so the prompt and the items are reported as an error, the index stays
// unchanged and false ends the action.
bool TBatchUi::SelectItem(const std::string &, const std::string &prompt,
                          const std::vector<std::string> &items, int &) {
  std::string text = prompt;
  for (size_t i = 0; i < items.size(); ++i)
    text += (i == 0 ? " " : "; ") + items[i];
  MessageDlg(text + ". Dávkový režim vybrat nemůže, nic nebylo načteno.", TMsgDlgType::Error,
             TMsgDlgButtons::Ok);
  return false;
}

// Takes the night that --night named. Without --night the first night is taken with a warning that
// names how many nights there are.
bool TBatchUi::SelectNight(const std::vector<TNightChoice> &nights, int &index) {
  const int count = static_cast<int>(nights.size());
  // A night past the end is an error, and false cancels the import.
  if (Night > count) {
    MessageDlg(NightMissing(count, Night), TMsgDlgType::Error, TMsgDlgButtons::Ok);
    return false;
  }
  if (Night >= 1) {
    index = Night - 1;
    return true;
  }
  index = 0;
  MessageDlg("Soubor obsahuje " + CzechCount(count, "noc", "noci", "nocí") + "; načtena je první, " +
                 nights[0].Night + " (" + CzechCount(nights[0].Count, "měření", "měření", "měření") +
                 "). Jinou noc vyberte volbou --night N (1 až " + FormatInt(count) + ").",
             TMsgDlgType::Warning, TMsgDlgButtons::Ok);
  return true;
}

// -------------------------------------------------------- TBatchSession ---

TBatchSession::TBatchSession(const TAppPaths &paths, std::ostream &err) : Ui(err), Paths(paths) {
  // The separator is set through a free function, not for this session alone; the listing lines
  // make it a point again with ToPointDecimal.
  SetDecimalSeparator(',');
  // Until a protocol or --date sets one, the evening is yesterday.
  Doc.SetDatum(Ui.Today() - 1);
  // Starts with a visual protocol, so there is always a form before anything is opened.
  NewProtocol(TProtocolKind::Visual);
}

void TBatchSession::OpenProject(const std::string &path) {
  // The file is read against the session's current header, and every warning becomes a dialog
  // line.
  const TProtocolReadResult read = ReadProtocol(ReadFileBytes(path), Doc.HeaderProtocol(), path);
  for (const std::string &warning : read.Warnings)
    Ui.MessageDlg(warning, TMsgDlgType::Warning, TMsgDlgButtons::Ok);
  const TProtocol &p = read.Protocol;
  // The form is made again for the file's kind before the header and rows are loaded into it.
  NewProtocol(p.Kind);
  Doc.SetHeader(p);
  Formular->Load(p);
  Refresh();
}

void TBatchSession::SaveProject(const std::string &path) {
  // The protocol is written with WriteFileAtomic.
  WriteFileAtomic(path, WriteProtocol(Protocol()));
}

void TBatchSession::NewProtocol(TProtocolKind kind) {
  // The new form is built on the session's document and interface and takes the previous form's
  // place.
  Formular = TFormular::Create(kind, Doc, Ui);
  Doc.Kind = kind;
  Refresh();
}

void TBatchSession::Refresh() {
  // The estimates are counted first, then the report is updated.
  Formular->CountEstimates();
  Doc.UpdateReport();
}

TImportReport TBatchSession::ImportTable(const std::string &fileName) {
  // A cancelled import returns at once, without recalculating anything.
  TImportReport report = Formular->ImportFile(fileName);
  if (report.Cancelled)
    return report;
  // The import sorts its rows by time itself.
  Formular->RecalculateAll();
  return report;
}

void TBatchSession::AcceptMinimum(TMinimumMethod method, const TMinimumTiming &timing) {
  // The document takes the moment from the method, then counts and the report are refreshed.
  Doc.AcceptMinimum(method, timing);
  Refresh();
}

// The first catalogue record whose key matches is used. Without a match only the name is set and a
// warning is written; the result reports which case happened.
bool TBatchSession::SetStar(const std::string &name) {
  TKatalog catalog(Paths.CatalogDirs, Paths.UserCatalogDir);
  catalog.LoadFiles();
  // The name as the catalogue writes it, also when typed without the zeros
  // of a V-number ("V441 And" for "V0441 And").
  const std::string wanted = StarNameKey(name);
  for (const TKatEntry &entry : catalog.Records()) {
    if (StarNameKey(entry.Name) != wanted)
      continue;
    Doc.SetCatalogValues(entry.Name, entry.Record.RA, entry.Record.DEC, entry.Record.M0, entry.Record.PER);
    // The phases follow the new elements.
    Formular->RecalculateAll();
    Refresh();
    return true;
  }
  Doc.Hvezda = name;
  Ui.MessageDlg("Hvězda " + Quoted(name) + " v katalogu není, katalogové údaje zůstávají výchozí.",
                TMsgDlgType::Warning, TMsgDlgButtons::Ok);
  return false;
}

void TBatchSession::SetEveningDate(TDateTime evening) {
  Doc.SetDatum(evening);
  // The minimum is moved into the new night and the report follows it.
  Doc.MoveMinimumToNight();
  Refresh();
}

// Checks that the job has its files, then hands it to its Run function and flushes both streams.
int RunBatch(const TBatchCommand &command, const TAppPaths &paths, std::ostream &out, std::ostream &err) {
  // A command made by hand rather than by ParseCommandLine may lack its files.
  const bool job = command.Mode == TBatchMode::Save || command.Mode == TBatchMode::Import ||
                   command.Mode == TBatchMode::Export || command.Mode == TBatchMode::Info ||
                   command.Mode == TBatchMode::Minimum;
  // --info and --minimum have no required output; for --minimum, --save is optional.
  const bool output = command.Mode != TBatchMode::Info && command.Mode != TBatchMode::Minimum;
  if (job && (command.Inputs.empty() || (output && command.Output.empty()))) {
    err << ErrorLine("", "chybí projektový soubor (nápověda: kalvorna --help)") << '\n';
    return ExitUsage;
  }
  int status = ExitOk;
  switch (command.Mode) {
  case TBatchMode::Help:
    out << UsageText();
    break;
  case TBatchMode::Version:
    out << VersionText() << '\n';
    break;
  case TBatchMode::Usage:
    err << ErrorLine("", command.Error + " (nápověda: kalvorna --help)") << '\n';
    status = ExitUsage;
    break;
  case TBatchMode::Save:
    status = RunSave(command, paths, err);
    break;
  case TBatchMode::Import:
    status = RunImport(command, paths, err);
    break;
  case TBatchMode::Export:
    status = RunExport(command, paths, err);
    break;
  case TBatchMode::Info:
    status = RunInfo(command, paths, out, err);
    break;
  case TBatchMode::Predict:
    status = RunPredict(command, paths, out, err);
    break;
  case TBatchMode::Minimum:
    status = RunMinimum(command, paths, out, err);
    break;
  case TBatchMode::Minima:
    status = RunMinima(command, paths, out, err);
    break;
  case TBatchMode::Window:
  case TBatchMode::Pdf:
    // These need the desktop's toolkit; the program's main runs them.
    err << ErrorLine("", "tento režim dávkové zpracování neobsahuje") << '\n';
    status = ExitUsage;
    break;
  }
  // Both streams are flushed before the status goes back, so a script sees all the lines first.
  out.flush();
  err.flush();
  return status;
}
