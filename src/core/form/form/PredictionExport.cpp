/*
 * Turns the computed table of predicted minima into text for other programs: a CSV table with one
 * row per minimum, and an iCalendar file with one event per minimum. Export asks for a path
 * through a save dialog and writes either text there. Both texts read the rows of the last
 * computation (FRows) and the star of each row through StarOf, with every time rounded to the
 * minute. The CSV writes numbers with a decimal point whatever the locale. The calendar's
 * description, read by a person, uses the separator in force.
 */
#include "form/PredictionForm.h"

#include "astro/juldat.h"
#include "form/MainForm.h"
#include "io/Konfig.h"
#include "platform/UiPort.h"
#include "util/Error.h"
#include "util/FileIO.h"
#include "util/Numbers.h"
#include "util/Utils.h"

#include <cmath>
#include <string_view>

namespace {

// A moment rounded to the whole minute.
TDateTime MinuteOf(double jd) {
  // 1440 minutes make a day, so jd 0.50035 gives 720.504 minutes, which rounds to 721 and returns
  // 721/1440.
  return JDToDateTime(std::round(jd * 1440.0) / 1440.0);
}

// A number with a decimal point whatever the locale, or an empty field for NaN or infinity, so an
// unknown value leaves its CSV cell blank.
std::string Point(double value, int decimals) {
  return std::isfinite(value) ? ToPointDecimal(FormatFloat(value, decimals)) : std::string();
}

// A field is quoted only when it holds a comma, a quote or a line break, and each quote inside is
// doubled: a"b,c becomes "a""b,c".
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

std::string CsvLine(const std::vector<std::string> &fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0)
      line += ',';
    line += CsvField(fields[i]);
  }
  // Each record ends with CR LF, also the last one.
  return line + "\r\n";
}

// A moment of the calendar in UTC: 20050320T011300Z.
std::string CalendarTime(double jd) {
  return FormatDateTime("yyyymmdd\"T\"hhnnss\"Z\"", MinuteOf(jd));
}

// The characters a text value of iCalendar escapes.
std::string CalendarText(std::string_view text) {
  // A backslash, semicolon or comma gets a backslash before it, a line feed becomes the two
  // characters \n, and a carriage return is dropped, so a;b CR LF c becomes a\;b\nc.
  std::string out;
  for (const char c : text) {
    switch (c) {
    case '\\':
    case ';':
    case ',':
      out += '\\';
      out += c;
      break;
    case '\n':
      out += "\\n";
      break;
    case '\r':
      break;
    default:
      out += c;
    }
  }
  return out;
}

// One content line, folded into lines of at most 75 octets (a blank opens
// each continuation) without cutting a UTF-8 sequence.
void AddCalendarLine(std::string &out, const std::string &line) {
  size_t start = 0;
  size_t limit = 75;
  // A 160-octet ASCII line comes out as pieces of 75, 74 and 11 octets.
  while (line.size() - start > limit) {
    size_t cut = start + limit;
    // A byte of the form 10xxxxxx continues a UTF-8 sequence, so the cut backs up to the lead byte
    // and the whole character moves to the next line; cut > start keeps the loop from running past
    // the piece's start.
    while (cut > start && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
      --cut;
    out.append(line, start, cut - start);
    out += "\r\n ";
    start = cut;
    limit = 74; // the blank counts
  }
  out.append(line, start, std::string::npos);
  out += "\r\n";
}

} // namespace

// The event covers the eclipse when the minimum has one; otherwise it covers the minimum ±
// WindowHours of the computed options, e.g. 2 h gives ±0.0833 days.
std::pair<double, double> TPredictionForm::EventSpan(const TPredictedMinimum &m) const {
  if (m.HasEclipse())
    return {m.EclipseBegin, m.EclipseEnd};
  const double window = FOptions.WindowHours / 24.0;
  return {m.JD - window, m.JD + window};
}

// One header line and then one line per row, in the table's current order, with the 19 columns in
// the header's order.
std::string TPredictionForm::CsvText() const {
  std::string out =
      CsvLine({"Noc", "Hvězda", "Min.", "Epocha", "JD (UT)", "UT", "Místní čas", "Začátek zákrytu (UT)",
               "Konec zákrytu (UT)", "Výška", "Azimut", "Vzduch. hm.", "Nejníže", "Mag. max.", "Mag. min.",
               "Trvání (h)", "Měsíc (osvětlení)", "Výška Měsíce", "Od Měsíce"});
  const auto time = [](double jd) { return FormatDateTime("yyyy-mm-dd hh:nn", MinuteOf(jd)); };
  for (size_t row = 0; row < FRows.size(); ++row) {
    const TPredictedMinimum &m = FRows[row];
    const TPredictionStar &star = StarOf(row);
    // Secondaries show the epoch with one decimal, primaries as a whole number; the local time
    // adds LocalOffset when set and is UT without it; the duration in days becomes hours.
    out +=
        CsvLine({FormatDateTime("yyyy-mm-dd", m.Evening), star.Name, m.Secondary ? "s" : "p",
                 m.Secondary ? Point(m.Epoch, 1) : FormatInt(std::llround(m.Epoch)), Point(m.JD, 5),
                 time(m.JD), time(m.JD + (LocalOffset ? LocalOffset(m.JD) : 0.0)),
                 m.HasEclipse() ? time(m.EclipseBegin) : std::string(),
                 m.HasEclipse() ? time(m.EclipseEnd) : std::string(), Point(m.Altitude, 1),
                 Point(m.Azimuth, 1), Point(m.Airmass, 2), Point(m.LowestAltitude, 1), star.MaxText(),
                 star.MinText(m.Secondary), star.Duration ? Point(*star.Duration * 24.0, 2) : std::string(),
                 Point(m.MoonIlluminated, 2), Point(m.MoonAltitude, 1), Point(m.MoonDistance, 0)});
  }
  return out;
}

std::string TPredictionForm::ICalendarText() const {
  // One stamp for the whole file, from the injected clock if any.
  const double stamp = Now ? Now() : SystemClockJD();
  std::string out;
  AddCalendarLine(out, "BEGIN:VCALENDAR");
  AddCalendarLine(out, "VERSION:2.0");
  AddCalendarLine(out, "PRODID:-//Kalvorna//Predpoved minim//CS");
  AddCalendarLine(out, "CALSCALE:GREGORIAN");
  AddCalendarLine(out, "METHOD:PUBLISH");
  // The calendar's name exists only after a computation, since Heading reads its snapshot.
  if (FComputed)
    AddCalendarLine(out, "X-WR-CALNAME:" + CalendarText(Heading()));
  for (size_t row = 0; row < FRows.size(); ++row) {
    const TPredictedMinimum &m = FRows[row];
    const TPredictionStar &star = StarOf(row);
    const std::string epoch = m.Secondary ? Point(m.Epoch, 1) : FormatInt(std::llround(m.Epoch));
    // The same minimum of the same star keeps its identity from one export
    // to the next, so that a calendar updates the event instead of doubling it.
    std::string uid;
    // Only ASCII letters and digits of the name are kept, so a star AB And with epoch 1234 gives
    // ABAnd-1234@kalvorna.
    for (const char c : star.Name)
      if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        uid += c;
    uid += "-" + epoch + "@kalvorna";

    // Read by the observer: numbers with the decimal separator in force.
    const auto decimal = [](double value, int decimals) {
      return std::isfinite(value) ? FormatFloat(value, decimals) : std::string("–");
    };
    const auto side = [](const std::string &text) {
      return text.empty() ? std::string("–") : ToLocalDecimal(text);
    };
    std::string description = std::string(m.Secondary ? "Sekundární" : "Primární") + " minimum v " +
                              FormatDateTime("hh:nn", MinuteOf(m.JD)) + " UT (JD " + decimal(m.JD, 5) +
                              "), epocha " + ToLocalDecimal(epoch) + ".\n";
    // The modulo shows an azimuth that rounds to 360 as 0.
    description += "Výška " + FormatInt(std::llround(m.Altitude)) + "°, azimut " +
                   FormatInt(std::llround(m.Azimuth) % 360) + "° " + CompassPoint(m.Azimuth) +
                   ", vzduchová hmota " + decimal(m.Airmass, 2) + ".\n";
    description +=
        "Jasnost v maximu " + side(star.MaxText()) + ", v minimu " + side(star.MinText(m.Secondary));
    // The eclipse's length and its times appear only for a star with a known duration.
    if (star.Duration)
      description += ", zákryt trvá " + decimal(*star.Duration * 24.0, 2) + " h (" +
                     FormatDateTime("hh:nn", MinuteOf(m.EclipseBegin)) + "–" +
                     FormatDateTime("hh:nn", MinuteOf(m.EclipseEnd)) + " UT)";
    description += ".\nMěsíc " + FormatInt(std::llround(m.MoonIlluminated * 100.0)) + " % " +
                   (m.MoonWaxing ? "dorůstá" : "ubývá") + ", " + FormatInt(std::llround(m.MoonDistance)) +
                   "° od hvězdy" + (m.MoonAltitude < 0.0 ? ", pod obzorem." : ".");

    // Both ends pass through CalendarTime below, so they are rounded to the minute like every
    // other time.
    const auto [begin, end] = EventSpan(m);
    AddCalendarLine(out, "BEGIN:VEVENT");
    AddCalendarLine(out, "UID:" + uid);
    AddCalendarLine(out, "DTSTAMP:" + CalendarTime(stamp));
    AddCalendarLine(out, "DTSTART:" + CalendarTime(begin));
    // An event of no length ends where it begins (no window, no D).
    if (CalendarTime(end) != CalendarTime(begin))
      AddCalendarLine(out, "DTEND:" + CalendarTime(end));
    AddCalendarLine(out, "SUMMARY:" + CalendarText(star.Name + " – " +
                                                   (m.Secondary ? "sekundární" : "primární") + " minimum"));
    AddCalendarLine(out, "LOCATION:" + CalendarText(FSite.Name));
    AddCalendarLine(out, "DESCRIPTION:" + CalendarText(description));
    // TRANSP:TRANSPARENT marks the events as not taking busy time in the calendar.
    AddCalendarLine(out, "TRANSP:TRANSPARENT");
    AddCalendarLine(out, "END:VEVENT");
  }
  AddCalendarLine(out, "END:VCALENDAR");
  return out;
}

void TPredictionForm::SaveCsv(const std::string &path) const {
  WriteFileAtomic(path, CsvText());
}

void TPredictionForm::SaveICalendar(const std::string &path) const {
  WriteFileAtomic(path, ICalendarText());
}

// Returns the path written, or an empty string when the dialog is cancelled or overwriting is
// declined; an empty table throws before any dialog appears.
std::string TPredictionForm::Export(TExportKind kind) {
  if (FRows.empty())
    throw EKalvornaError("Tabulka minim je prázdná, a tak není co uložit.");
  const bool csv = kind == TExportKind::Csv;
  const std::string extension = csv ? "csv" : "ics";
  // The dialog opens in the configured export directory with ProposedFileName plus the extension,
  // and the first filter selected.
  TFileDialogRequest request{csv ? "Uložit předpověď jako CSV" : "Uložit předpověď do kalendáře",
                             csv ? "Tabulka CSV|*.csv|Všechny soubory|*"
                                 : "Kalendář iCalendar|*.ics|Všechny soubory|*",
                             extension,
                             Form.Config.ExportDir,
                             ProposedFileName() + "." + extension,
                             1};
  if (!Form.Ui.SaveFileDialog(request))
    return {};
  const std::string path = request.FileName;
  // An existing file is overwritten only after the user answers Yes.
  if (PathExists(path) &&
      Form.Ui.MessageDlg("Soubor " + path + " již existuje. Chcete jej přepsat?", TMsgDlgType::Confirmation,
                         TMsgDlgButtons::YesNo) != TModalResult::Yes)
    return {};
  if (csv)
    SaveCsv(path);
  else
    SaveICalendar(path);
  // Kept with the configuration's next save, as the main window's export
  // keeps it.
  Form.Config.ExportDir = ExtractFileDir(path);
  return path;
}
