/*
 * Holds the prediction window's state: the inputs the user edits (site, evening or season,
 * options, instrument) and a snapshot of them that Compute takes. The table, chart, headings and
 * exports are drawn from that snapshot. Compute copies the inputs into the F-prefixed fields, so
 * later edits do not change what the shown rows describe. Each row names a star by index into a
 * catalog built on first use from the main form's catalog. Cell, Sort and CopyText format and
 * order the rows, and PaintChart draws one night. RememberLimits keeps the magnitude limits of
 * each instrument in the configuration.
 */
#include "form/PredictionForm.h"

#include "astro/juldat.h"
#include "catalog/Katalog.h"
#include "form/MainForm.h"
#include "io/Konfig.h"
#include "model/NightChart.h"
#include "model/Formular.h"
#include "platform/ChartCanvas.h"
#include "util/Error.h"
#include "util/LocalTime.h"
#include "util/Numbers.h"
#include "util/Utils.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>

namespace {

// The Julian date of the Unix epoch, 1970-01-01 00:00 UT.
constexpr double UnixEpochJD = 2440587.5;

// A moment rounded to the nearest multiple of a part of a day.
double RoundTo(double jd, double part) {
  // With part 1/48 (half an hour), jd 0.51 gives 24.48 halves, which round to 24 and return 0.5.
  return std::round(jd / part) * part;
}

std::string Degrees(double value) {
  // Rounded to whole degrees.
  return FormatInt(std::llround(value)) + "°";
}

std::string Decimal(double value, int decimals) {
  return std::isfinite(value) ? FormatFloat(value, decimals) : std::string("–");
}

// A magnitude of the side file with the decimal separator in force, or a
// dash for none.
std::string SideText(const std::string &text) {
  return text.empty() ? std::string("–") : ToLocalDecimal(text);
}

// A number a star may lack, for sorting: NaN sorts after every value.
double KnownOrNaN(const std::optional<double> &value) {
  return value ? *value : std::nan("");
}

// A limit as typed: "12", "12,5", "0,25".
std::string LimitText(double value) {
  // Zeros after the separator are trimmed, and then the separator itself, so 12.50 reads 12,5 and
  // 12.00 reads 12. This happens only when a separator is present, so the zeros of a whole number
  // such as 10 are never stripped.
  std::string text = FormatFloat(value, 2);
  if (text.find(DecimalSeparator()) != std::string::npos) {
    while (text.back() == '0')
      text.pop_back();
    if (text.back() == DecimalSeparator())
      text.pop_back();
  }
  return text;
}

std::string SunAltitudeText(double value) {
  // The typographic minus of the window's texts.
  const std::string number = FormatFloat(std::abs(value), value == std::round(value) ? 0 : 1);
  return (value < 0 ? "−" : "") + number + "°";
}

} // namespace

double SystemLocalOffset(double jd) {
  // Gives the offset of the local zone, in days, at that moment, rounded to whole minutes; 3600 s
  // becomes 1/24 day.
  const double seconds = std::floor((jd - UnixEpochJD) * 86400.0);
  // Outside what the time-zone rules can hold: UT.
  if (!(std::abs(seconds) < 1e11))
    return 0.0;
  const std::optional<std::int64_t> offset = LocalOffsetSeconds(static_cast<std::int64_t>(seconds));
  return offset ? RoundTo(static_cast<double>(*offset) / 86400.0, 1.0 / 1440.0) : 0.0;
}

// The current moment as a Julian date: seconds since the Unix epoch over 86400, added to its JD.
double SystemClockJD() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return UnixEpochJD + std::chrono::duration<double>(now).count() / 86400.0;
}

// Sets today as the evening and as the season's start, with the end SeasonNights − 1 days later so
// the season spans SeasonNights nights inclusive.
TPredictionForm::TPredictionForm(TMainForm &form)
    : Form(form), LocalOffset(SystemLocalOffset), Now(SystemClockJD) {
  const TDateTime today = DateOf(Form.Ui.Today());
  Evening = today;
  SeasonFrom = today;
  SeasonTo = today + (SeasonNights - 1);
  const std::vector<TSite> &sites = Form.Config.Sites;
  // Takes the default site when its index is valid, otherwise the first site, or -1 when there are
  // no sites.
  SiteIndex = Form.Config.DefaultSite >= 0 && Form.Config.DefaultSite < static_cast<int>(sites.size())
                  ? Form.Config.DefaultSite
                  : (sites.empty() ? -1 : 0);
  // Times are rounded to half hours unless the configured protocol is CCD, which also picks the
  // instrument whose stored limits are loaded.
  RoundTimes = Form.Config.ProtocolType != KindCodeCCD;
  FInstrument = Form.Config.ProtocolType == KindCodeCCD ? TProtocolKind::CCD : TProtocolKind::Visual;
  const TKonfig::TPlanLimits &limits = Form.Config.PlanLimits[static_cast<size_t>(FInstrument)];
  Options.MaxMagnitude = limits.MaxMagnitude;
  Options.MinDepth = limits.MinDepth;
}

std::vector<std::string> TPredictionForm::TwilightChoices() {
  std::vector<std::string> choices;
  for (const TTwilight &twilight : Twilights)
    choices.push_back(TwilightChoice(twilight.SunAltitude));
  return choices;
}

// Only an altitude equal to a named twilight gets the name; any other shows just the number.
std::string TPredictionForm::TwilightChoice(double sunAltitude) {
  for (const TTwilight &twilight : Twilights)
    if (twilight.SunAltitude == sunAltitude)
      return std::string(twilight.Name) + " (" + SunAltitudeText(sunAltitude) + ")";
  return SunAltitudeText(sunAltitude);
}

// The exact text of a choice maps back to its altitude; anything else goes to ReadTwilight.
double TPredictionForm::ReadTwilightChoice(std::string_view text) {
  const std::string trimmed = Trim(text);
  for (const TTwilight &twilight : Twilights)
    if (trimmed == TwilightChoice(twilight.SunAltitude))
      return twilight.SunAltitude;
  return ReadTwilight(trimmed);
}

std::string TPredictionForm::LimitFieldText(const std::optional<double> &limit) {
  return limit ? LimitText(*limit) : std::string();
}

// An empty field means no limit. A trailing mag and a typographic minus are accepted, so −0,5 mag
// becomes -0,5 and then -0.5. Text that is not a number, or an infinite value, throws with the
// field's name.
std::optional<double> TPredictionForm::ReadLimitField(std::string_view text, std::string_view what) {
  std::string number = Trim(text);
  if (number.empty())
    return std::nullopt;
  if (number.ends_with("mag"))
    number = Trim(std::string_view(number).substr(0, number.size() - 3));
  // The typographic minus, for a limit brighter than zero.
  if (number.starts_with("−"))
    number.replace(0, std::string_view("−").size(), "-");
  double value = 0.0;
  if (!TryStrToFloat(ToLocalDecimal(number), value) || !std::isfinite(value))
    throw EKalvornaError(std::string(what) + " „" + Trim(text) +
                         "“ není číslo: zadejte počet magnitud (například 12,5), nebo pole nechte "
                         "prázdné.");
  return value;
}

// SetInstrument calls this before switching, so the limits typed for the old instrument are kept
// under it rather than lost.
void TPredictionForm::RememberLimits() {
  Form.Config.PlanLimits[static_cast<size_t>(FInstrument)] = {Options.MaxMagnitude, Options.MinDepth};
}

void TPredictionForm::SetInstrument(TProtocolKind kind) {
  RememberLimits();
  FInstrument = kind;
  const TKonfig::TPlanLimits &limits = Form.Config.PlanLimits[static_cast<size_t>(kind)];
  Options.MaxMagnitude = limits.MaxMagnitude;
  Options.MinDepth = limits.MinDepth;
}

TPredictionForm::~TPredictionForm() = default;

// Null when there are no sites or the index is out of range.
const TSite *TPredictionForm::Site() const {
  const std::vector<TSite> &sites = Form.Config.Sites;
  return SiteIndex >= 0 && SiteIndex < static_cast<int>(sites.size()) ? &sites[static_cast<size_t>(SiteIndex)]
                                                                      : nullptr;
}

void TPredictionForm::ReloadCatalog() {
  FCatalog.reset();
}

// Loads the main catalog's files and builds the prediction catalog on the first call only; after
// ReloadCatalog the next call builds it again.
const TPredictionCatalog &TPredictionForm::Catalog() {
  if (!FCatalog) {
    TKatalog &katalog = *Form.Catalog;
    katalog.LoadFiles();
    FCatalog = std::make_unique<TPredictionCatalog>(katalog.Records());
  }
  return *FCatalog;
}

void TPredictionForm::Clear() {
  FRows.clear();
  FStatus.clear();
  FComputed = false;
}

// Clears the rows and resets the sort to UT ascending, then checks the site and options before
// taking the snapshot.
void TPredictionForm::Compute() {
  Clear();
  FSortColumn = TPredictionColumn::UT;
  FSortDescending = false;
  const TSite *site = Site();
  if (!site)
    throw EKalvornaError("Nejprve zadejte stanoviště (tlačítko „Stanoviště…“).");
  CheckPredictionOptions(Options);
  // The limits reach the configuration even when a later check throws.
  RememberLimits();
  TBusyCursor busy(Form.Ui);
  const TPredictionCatalog &catalog = Catalog();
  // From here on, the snapshot fields describe the table, also when a season check below throws
  // and leaves it empty.
  FComputed = true;
  FSite = *site;
  FOptions = Options;
  FSeason = Season;
  FEvening = DateOf(Evening);
  if (Season) {
    FSeasonFrom = DateOf(SeasonFrom);
    FSeasonTo = DateOf(SeasonTo);
    if (FSeasonTo < FSeasonFrom)
      throw EKalvornaError("Konec období je před jeho začátkem.");
    // Both ends count, so a season from the 1st to the 3rd of a month has 3 nights.
    const double nights = FSeasonTo - FSeasonFrom + 1;
    if (nights > MaxSeasonNights)
      throw EKalvornaError("Období může mít nejvýše " + CzechCount(MaxSeasonNights, "noc", "noci", "nocí") +
                           ".");
    if (Trim(SeasonStar).empty())
      throw EKalvornaError("Zadejte hvězdu, jejíž minima se mají vypsat za celé období.");
    // Find gives npos for a star it does not know or that lacks elements, which the message below
    // covers.
    const size_t star = catalog.Find(SeasonStar);
    if (star == std::string::npos)
      throw EKalvornaError("Hvězda „" + Trim(SeasonStar) +
                           "“ v katalogu není nebo nemá základní minimum a periodu.");
    FRows = PredictSeason(catalog, star, FSite, FSeasonFrom, FSeasonTo, FOptions);
    FStatus = catalog.Stars()[star].Name + ", " +
              CzechCount(static_cast<long long>(nights), "noc", "noci", "nocí") + " od " +
              FormatDateTime("d. m. yyyy", FSeasonFrom) + ": " +
              CzechCount(static_cast<long long>(FRows.size()), "minimum", "minima", "minim") + ".";
    // An empty list for want of data must not look like a star without
    // minima in those nights.
    const TPredictionStar &chosen = catalog.Stars()[star];
    // A limit that is set hides a star that lacks the value, and a depth limit needs at least one
    // of the primary and secondary depths.
    if ((FOptions.MaxMagnitude && !chosen.MaxMagnitude) ||
        (FOptions.MinDepth && !chosen.Depth[0] && !chosen.Depth[1]))
      FStatus += " Katalog u této hvězdy neuvádí jasnost v maximu nebo hloubku minima, a tak ji výběr podle "
                 "jasnosti a hloubky vynechává.";
    return;
  }
  // Night mode: the sky of that evening, the stars the filter matches, and their minima.
  const TNightSky sky = TNightSky::ForEvening(FSite, DateTimeToJD(FEvening));
  const std::vector<size_t> stars = catalog.Matching(FOptions.Filter);
  FRows = PredictNight(catalog, stars, sky, FEvening, FOptions);
  FStatus = "Noc " + NightDateText(FEvening) + ": " +
            CzechCount(static_cast<long long>(FRows.size()), "minimum", "minima", "minim") + " u " +
            CzechCount(static_cast<long long>(stars.size()), "hvězdy", "hvězd", "hvězd");
  if (const auto skipped = static_cast<long long>(catalog.Skipped()); skipped > 0)
    FStatus += " (" + CzechCount(skipped, "hvězda", "hvězdy", "hvězd") + " katalogu " +
               CzechPlural(skipped, "nemá", "nemají", "nemá") + " základní minimum a periodu)";
  FStatus += ".";
  // With no extra data in the catalog, any magnitude or depth limit removes every star, so an
  // empty table gets this explanation.
  if ((FOptions.MaxMagnitude || FOptions.MinDepth) && catalog.WithExtra() == 0)
    FStatus += " Katalog nemá údaje o jasnosti (soubor gcvs-eb-extra.tsv), a tak výběr podle jasnosti a "
               "hloubky nepropustí žádnou hvězdu.";
  // No dark span means the sun never sinks below the chosen altitude that night.
  if (sky.DarkSpans(FOptions.SunAltitude).empty())
    FStatus += " Slunce v tuto noc neklesne pod " + SunAltitudeText(FOptions.SunAltitude) + ".";
}

// Needs the catalog built and the row in range.
const TPredictionStar &TPredictionForm::StarOf(size_t row) const {
  return FCatalog->Stars()[FRows[row].Star];
}

std::string TPredictionForm::ColumnTitle(TPredictionColumn column) {
  switch (column) {
  case TPredictionColumn::Night:
    return "Noc";
  case TPredictionColumn::UT:
    return "UT";
  case TPredictionColumn::Local:
    return "Místní čas";
  case TPredictionColumn::Star:
    return "Hvězda";
  case TPredictionColumn::Kind:
    return "Min.";
  case TPredictionColumn::MaxMagnitude:
    return "Mag. max.";
  case TPredictionColumn::MinMagnitude:
    return "Mag. min.";
  case TPredictionColumn::Duration:
    return "Trvání";
  case TPredictionColumn::Epoch:
    return "Epocha";
  case TPredictionColumn::Altitude:
    return "Výška";
  case TPredictionColumn::Azimuth:
    return "Azimut";
  case TPredictionColumn::Airmass:
    return "Vzduch. hm.";
  case TPredictionColumn::LowestAltitude:
    return "Nejníže";
  case TPredictionColumn::Moon:
    return "Měsíc";
  case TPredictionColumn::MoonDistance:
    return "Od Měsíce";
  }
  return {};
}

// The Night column appears only in season mode, since in one night every row has the same evening.
bool TPredictionForm::ColumnShown(TPredictionColumn column) const {
  return column != TPredictionColumn::Night || FSeason;
}

// With rounding, 21:44 (0.9056 day × 48 = 43.47) becomes 43 halves, i.e. 21:30.
std::string TPredictionForm::TimeText(double jd) const {
  // To the nearest minute, or to the nearest half hour when rounded.
  return FormatDateTime("hh:nn", JDToDateTime(RoundTo(jd, RoundTimes ? 1.0 / 48.0 : 1.0 / 1440.0)));
}

std::string TPredictionForm::Cell(size_t row, TPredictionColumn column) const {
  const TPredictedMinimum &m = FRows[row];
  switch (column) {
  case TPredictionColumn::Night:
    return NightDateText(m.Evening);
  case TPredictionColumn::UT:
    return TimeText(m.JD);
  case TPredictionColumn::Local:
    // LocalOffset may be unset, in which case the local column repeats UT.
    return TimeText(m.JD + (LocalOffset ? LocalOffset(m.JD) : 0.0));
  case TPredictionColumn::Star:
    return StarOf(row).Name;
  case TPredictionColumn::Kind:
    return m.Secondary ? "s" : "p";
  case TPredictionColumn::MaxMagnitude:
    return SideText(StarOf(row).MaxText());
  case TPredictionColumn::MinMagnitude:
    return SideText(StarOf(row).MinText(m.Secondary));
  case TPredictionColumn::Duration: {
    const TPredictionStar &star = StarOf(row);
    return star.Duration ? FormatFloat(*star.Duration * 24.0, 2) + " h" : std::string("–");
  }
  case TPredictionColumn::Epoch:
    return m.Secondary ? FormatFloat(m.Epoch, 1) : FormatInt(std::llround(m.Epoch));
  case TPredictionColumn::Altitude:
    return Degrees(m.Altitude);
  case TPredictionColumn::Azimuth:
    return FormatInt(std::llround(m.Azimuth) % 360) + "° " + CompassPoint(m.Azimuth);
  case TPredictionColumn::Airmass:
    return Decimal(m.Airmass, 2);
  case TPredictionColumn::LowestAltitude:
    return Degrees(m.LowestAltitude);
  case TPredictionColumn::Moon: {
    // The illuminated percentage, then an arrow up when waxing and down when waning.
    std::string text =
        FormatInt(std::llround(m.MoonIlluminated * 100.0)) + " % " + (m.MoonWaxing ? "↑" : "↓");
    if (m.MoonAltitude < 0.0)
      text += " (pod obzorem)";
    return text;
  }
  case TPredictionColumn::MoonDistance:
    return Degrees(m.MoonDistance);
  }
  return {};
}

// Each column maps to one numeric key. UT, Local and Star all use the moment, though Star compares
// the stars' keys first. Without a built catalog the star list is empty, so the keys that need a
// star become NaN.
void TPredictionForm::Sort(TPredictionColumn column, bool descending) {
  static const std::vector<TPredictionStar> none;
  const std::vector<TPredictionStar> &stars = FCatalog ? FCatalog->Stars() : none;
  const auto key = [column, &stars](const TPredictedMinimum &m) -> double {
    const TPredictionStar *star = m.Star < stars.size() ? &stars[m.Star] : nullptr;
    switch (column) {
    case TPredictionColumn::Night:
      return m.Evening;
    case TPredictionColumn::UT:
    case TPredictionColumn::Local:
    case TPredictionColumn::Star:
      return m.JD;
    case TPredictionColumn::Kind:
      return m.Secondary ? 1.0 : 0.0;
    case TPredictionColumn::MaxMagnitude:
      return star ? KnownOrNaN(star->MaxMagnitude) : std::nan("");
    case TPredictionColumn::MinMagnitude:
      // The brightness at the minimum: maximum plus depth.
      return star && star->MaxMagnitude && star->Depth[m.Secondary ? 1 : 0]
                 ? *star->MaxMagnitude + *star->Depth[m.Secondary ? 1 : 0]
                 : std::nan("");
    case TPredictionColumn::Duration:
      return star ? KnownOrNaN(star->Duration) : std::nan("");
    case TPredictionColumn::Epoch:
      return m.Epoch;
    case TPredictionColumn::Altitude:
      return m.Altitude;
    case TPredictionColumn::Azimuth:
      return m.Azimuth;
    case TPredictionColumn::Airmass:
      return m.Airmass;
    case TPredictionColumn::LowestAltitude:
      return m.LowestAltitude;
    case TPredictionColumn::Moon:
      return m.MoonIlluminated;
    case TPredictionColumn::MoonDistance:
      return m.MoonDistance;
    }
    return 0.0;
  };
  std::stable_sort(FRows.begin(), FRows.end(), [&](const TPredictedMinimum &a, const TPredictedMinimum &b) {
    if (column == TPredictionColumn::Star && a.Star != b.Star && a.Star < stars.size() &&
        b.Star < stars.size()) {
      const std::string &ka = stars[a.Star].Key;
      const std::string &kb = stars[b.Star].Key;
      if (ka != kb)
        return descending ? kb < ka : ka < kb;
    }
    const double ka = key(a);
    const double kb = key(b);
    // What is not known comes last, whichever the direction.
    if (std::isnan(ka) != std::isnan(kb))
      return std::isnan(kb);
    // Two NaN keys, or equal keys, fall through to the moment; equal moments keep their earlier
    // order through stable_sort.
    if (ka != kb && !std::isnan(ka))
      return descending ? kb < ka : ka < kb;
    // Rows equal in the column stay in the order of time.
    return a.JD < b.JD;
  });
  // The column and direction are kept for the table to show.
  FSortColumn = column;
  FSortDescending = descending;
}

// The same columns as the table, separated by tabs: a header line of titles, then one line per
// row, each ended by a line feed.
std::string TPredictionForm::CopyText() const {
  std::string text;
  const auto line = [&](const std::function<std::string(TPredictionColumn)> &cell) {
    bool first = true;
    for (int c = 0; c < PredictionColumnCount; ++c) {
      const auto column = static_cast<TPredictionColumn>(c);
      if (!ColumnShown(column))
        continue;
      if (!first)
        text += '\t';
      text += cell(column);
      first = false;
    }
    text += '\n';
  };
  line([](TPredictionColumn column) { return ColumnTitle(column); });
  for (size_t row = 0; row < FRows.size(); ++row)
    line([&](TPredictionColumn column) { return Cell(row, column); });
  return text;
}

// Uses the snapshot after a computation and the current inputs before one; with neither a
// computation nor a site it only paints the canvas white.
void TPredictionForm::PaintChart(IChartCanvas &canvas, const std::vector<size_t> &rows) const {
  if (!FComputed && !Site()) {
    canvas.FillRect(0, 0, canvas.Width(), canvas.Height(), clWhite);
    return;
  }
  const TSite site = FComputed ? FSite : *Site();
  TPredictionOptions limits = FComputed ? FOptions : Options;
  TDateTime evening = FComputed ? FEvening : DateOf(Evening);
  std::vector<size_t> shown;
  for (const size_t row : rows)
    if (row < FRows.size())
      shown.push_back(row);
  // A season spans many nights, but the chart shows one: that of the first selected row, or the
  // season's start when none is selected. Rows of other nights are dropped.
  if (FComputed && FSeason) {
    if (shown.empty())
      evening = FSeasonFrom;
    else
      evening = FRows[shown.front()].Evening;
    std::erase_if(shown, [&](size_t row) { return FRows[row].Evening != evening; });
  }
  const TNightSky sky = TNightSky::ForEvening(site, DateTimeToJD(evening));
  std::vector<TNightChartStar> stars;
  for (const size_t row : shown) {
    const TPredictedMinimum &m = FRows[row];
    const TPredictionStar &star = FCatalog->Stars()[m.Star];
    // Minima of the same star are merged under one chart star, matched by name.
    auto found = std::find_if(stars.begin(), stars.end(),
                              [&](const TNightChartStar &s) { return s.Name == star.Name; });
    if (found == stars.end()) {
      stars.push_back({star.Name, star.RAHours, star.DecDegrees, {}});
      found = stars.end() - 1;
    }
    found->Minima.push_back({m.JD, m.Secondary, m.EclipseBegin, m.EclipseEnd});
  }
  TNightChartOptions options;
  options.Title = NightDateText(evening) + " – " + site.Name;
  options.SunAltitude = limits.SunAltitude;
  options.MinAltitude = limits.MinAltitude;
  options.WindowHours = limits.WindowHours;
  PaintNightChart(canvas, sky, stars, options);
}

void TPredictionForm::NewProtocol(size_t row) {
  // An out-of-range row is ignored.
  if (row >= FRows.size())
    return;
  const TPredictedMinimum &m = FRows[row];
  const TPredictionStar &star = StarOf(row);
  Form.Files.NewProtocolForMinimum(star.Name, star.Record.RA, star.Record.DEC, star.Record.M0,
                                   star.Record.PER, m.Evening, m.JD);
}

std::string TPredictionForm::Heading() const {
  // The star's name comes from the first row, or from the typed name when the season gave no rows.
  if (FSeason)
    return "Předpověď minim – " + (FRows.empty() ? Trim(SeasonStar) : StarOf(0).Name) + ", " +
           FormatDateTime("d. m. yyyy", FSeasonFrom) + " až " + FormatDateTime("d. m. yyyy", FSeasonTo);
  return "Předpověď minim – noc " + NightDateText(FEvening);
}

// Describes the snapshot's site and options, so it matches the shown rows and not later edits.
std::string TPredictionForm::Conditions() const {
  std::string text = FSite.Name + " (" + FormatSite(FSite) + "); " + TwilightText(FOptions.SunAltitude) +
                     ", hvězda nad " + Degrees(FOptions.MinAltitude) + " v minimu a ±" +
                     FormatFloat(FOptions.WindowHours, 1) + " h kolem něj";
  if (FOptions.WholeEclipse)
    text += " i po celý zákryt";
  if (FOptions.MaxMagnitude)
    text += ", v maximu nejvýše " + LimitText(*FOptions.MaxMagnitude) + " mag";
  if (FOptions.MinDepth)
    text += ", hloubka minima aspoň " + LimitText(*FOptions.MinDepth) + " mag";
  if (FOptions.PrimariesOnly)
    text += ", jen primární minima";
  // The filter is named only in night mode, since a season follows a single star.
  if (!FSeason && !Trim(FOptions.Filter).empty())
    text += ", výběr „" + Trim(FOptions.Filter) + "“";
  if (RoundTimes)
    text += "; časy zaokrouhleny na půlhodiny";
  return text + ".";
}

std::string TPredictionForm::ProposedFileName() const {
  std::string name = "predpoved";
  // In season mode the name gets the lowercase ASCII letters and digits of the star's name and the
  // season's start as yyyy-mm-dd; otherwise it gets the evening.
  if (FSeason && !FRows.empty()) {
    for (const char c : AsciiLowerCase(StarOf(0).Name))
      if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        name += c;
    return name + "-" + FormatDateTime("yyyy-mm-dd", FSeasonFrom);
  }
  return name + "-" + FormatDateTime("yyyy-mm-dd", FEvening);
}
