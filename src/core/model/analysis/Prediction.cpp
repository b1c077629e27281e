#include "analysis/Prediction.h"

#include "astro/juldat.h"
#include "catalog/CatalogValues.h"
#include "util/Error.h"
#include "util/Numbers.h"
#include "util/StarNames.h"
#include "util/Utils.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double DegPerRad = 180.0 / std::numbers::pi;
// The heliocentric correction never exceeds the light time across 1.02 au.
constexpr double MaxCorrection = 0.0059;

// The constellation code of a name ("RZ Cas": "CAS" in the key's upper
// case), or empty: a name of at least five characters whose fourth
// character from the end is a blank or a colon.
std::string_view ConstellationCode(std::string_view key) {
  if (key.size() < 5)
    return {};
  const char c = key[key.size() - 4];
  return c == ' ' || c == ':' ? key.substr(key.size() - 3) : std::string_view{};
}

std::string NameKey(std::string_view name) {
  return AsciiUpperCase(Trim(name));
}

// Limits typed as a round number are met by values that equal them, though
// a depth is a difference of two magnitudes (12.5 - 12.2 = 0.2999...).
constexpr double LimitSlack = 1e-9;

// Letters without their accents, for the Czech names of the twilights.
std::string WithoutCzechAccents(std::string_view text) {
  static const struct {
    std::string_view From;
    char To;
  } letters[] = {{"á", 'a'}, {"č", 'c'}, {"é", 'e'}, {"ě", 'e'}, {"í", 'i'}, {"ý", 'y'}, {"ú", 'u'},
                 {"ů", 'u'}, {"š", 's'}, {"ž", 'z'}, {"Á", 'a'}, {"Č", 'c'}, {"É", 'e'}, {"Ě", 'e'},
                 {"Í", 'i'}, {"Ý", 'y'}, {"Ú", 'u'}, {"Ů", 'u'}, {"Š", 's'}, {"Ž", 'z'}};
  std::string out;
  for (size_t i = 0; i < text.size();) {
    bool replaced = false;
    for (const auto &letter : letters)
      if (text.substr(i).starts_with(letter.From)) {
        out += letter.To;
        i += letter.From.size();
        replaced = true;
        break;
      }
    if (!replaced)
      out += text[i++];
  }
  return AsciiLowerCase(out);
}

void PredictStar(const TPredictionCatalog &catalog, size_t index, const TNightSky &sky,
                 const std::vector<TTimeSpan> &spans, TDateTime evening, const TPredictionOptions &options,
                 std::vector<TPredictedMinimum> &out) {
  const TPredictionStar &star = catalog.Stars()[index];
  if (options.MaxMagnitude &&
      !(star.MaxMagnitude && *star.MaxMagnitude <= *options.MaxMagnitude + LimitSlack))
    return;
  const TVector3 direction = sky.StarDirection(star.RAHours, star.DecDegrees);
  // A star whose upper culmination stays below the limit has nothing to do.
  const double declination = std::asin(std::clamp(direction.Z, -1.0, 1.0)) * DegPerRad;
  if (90.0 - std::abs(sky.Site().Latitude - declination) < options.MinAltitude)
    return;
  // The time on either side of the minimum that must be dark and high
  // enough: the window, or the whole eclipse when that is longer.
  double window = options.WindowHours / 24.0;
  if (options.WholeEclipse && star.Duration)
    window = std::max(window, *star.Duration / 2.0);
  const double phases[2] = {0.0, 0.5};
  const int phaseCount = options.PrimariesOnly ? 1 : 2;
  for (const TTimeSpan &span : spans) {
    const double earliest = span.Begin + window;
    const double latest = span.End - window;
    if (earliest > latest)
      continue;
    for (int p = 0; p < phaseCount; ++p) {
      if (options.MinDepth && !(star.Depth[p] && *star.Depth[p] >= *options.MinDepth - LimitSlack))
        continue;
      const double phase = phases[p];
      // Epochs whose heliocentric moment can fall into the span at all.
      const double first = std::ceil((earliest - MaxCorrection - star.M0) / star.Period - phase);
      const double last = std::floor((latest + MaxCorrection - star.M0) / star.Period - phase);
      for (double e = first; e <= last; e += 1.0) {
        const double epoch = e + phase;
        const double hjd = star.M0 + epoch * star.Period;
        const double jd = GeocentricMoment(hjd, star.RAHours, star.DecDegrees);
        if (jd < earliest || jd > latest)
          continue;
        const double lowest = sky.LowestAltitude(direction, jd - window, jd + window);
        if (lowest < options.MinAltitude)
          continue;
        TPredictedMinimum m;
        m.Star = index;
        m.Secondary = phase != 0.0;
        m.Epoch = epoch;
        m.HJD = hjd;
        m.JD = jd;
        m.Evening = evening;
        const THorizontal h = sky.Horizontal(direction, jd);
        m.Altitude = h.Altitude;
        m.Azimuth = h.Azimuth;
        m.Airmass = Airmass(h.Altitude);
        m.LowestAltitude = lowest;
        const TMoonState moon = sky.Moon(jd);
        m.MoonIlluminated = moon.Illuminated;
        m.MoonWaxing = moon.Waxing;
        m.MoonAltitude = moon.Altitude;
        const double c =
            direction.X * moon.Direction.X + direction.Y * moon.Direction.Y + direction.Z * moon.Direction.Z;
        m.MoonDistance = std::acos(std::clamp(c, -1.0, 1.0)) * DegPerRad;
        if (star.Duration) {
          m.EclipseBegin = jd - *star.Duration / 2.0;
          m.EclipseEnd = jd + *star.Duration / 2.0;
        }
        out.push_back(m);
      }
    }
  }
}

void SortByTime(std::vector<TPredictedMinimum> &minima) {
  std::stable_sort(minima.begin(), minima.end(),
                   [](const TPredictedMinimum &a, const TPredictedMinimum &b) { return a.JD < b.JD; });
}

} // namespace

void CheckPredictionOptions(const TPredictionOptions &options) {
  if (!std::isfinite(options.SunAltitude) || options.SunAltitude < MinSunAltitudeLimit ||
      options.SunAltitude > 0.0)
    throw EKalvornaError("Výška Slunce musí ležet mezi −30° a 0°.");
  if (!std::isfinite(options.MinAltitude) || options.MinAltitude < 0.0 || options.MinAltitude >= 90.0)
    throw EKalvornaError("Nejmenší výška hvězdy musí ležet mezi 0° a 90°.");
  if (!std::isfinite(options.WindowHours) || options.WindowHours < 0.0 ||
      options.WindowHours > MaxWindowHours)
    throw EKalvornaError("Okno kolem minima musí ležet mezi 0 a 12 hodinami.");
  if (options.MaxMagnitude &&
      !(*options.MaxMagnitude >= MagnitudeLimitLow && *options.MaxMagnitude <= MagnitudeLimitHigh))
    throw EKalvornaError("Nejslabší jasnost v maximu musí ležet mezi −2 a 30 mag.");
  if (options.MinDepth && !(*options.MinDepth >= 0.0 && *options.MinDepth <= MaxDepthLimit))
    throw EKalvornaError("Nejmenší hloubka minima musí ležet mezi 0 a 10 mag.");
}

double ReadTwilight(std::string_view text) {
  const std::string trimmed = Trim(text);
  const std::string plain = WithoutCzechAccents(trimmed);
  for (const TTwilight &twilight : Twilights)
    if (plain == twilight.Key || plain == WithoutCzechAccents(twilight.Name))
      return twilight.SunAltitude;
  std::string number = trimmed;
  // The typographic minus the window writes.
  if (number.starts_with("−"))
    number.replace(0, std::string_view("−").size(), "-");
  if (number.ends_with("°"))
    number.resize(number.size() - std::string_view("°").size());
  double altitude = 0.0;
  if (!TryStrToFloat(ToLocalDecimal(Trim(number)), altitude) || !std::isfinite(altitude))
    throw EKalvornaError("Soumrak „" + trimmed +
                         "“ neznám: zadejte občanský, nautický, astronomický nebo výšku Slunce ve stupních "
                         "(například −15).");
  TPredictionOptions check;
  check.SunAltitude = altitude;
  CheckPredictionOptions(check);
  return altitude;
}

std::string TwilightText(double sunAltitude) {
  const std::string degrees =
      (sunAltitude < 0 ? "−" : "") +
      FormatFloat(std::abs(sunAltitude), sunAltitude == std::round(sunAltitude) ? 0 : 1) + "°";
  for (const TTwilight &twilight : Twilights)
    if (twilight.SunAltitude == sunAltitude)
      return std::string(twilight.Name) + " soumrak (" + degrees + ")";
  return "Slunce pod " + degrees;
}

std::string TPredictionStar::MaxText() const {
  return Extra ? Extra->Max.Text : std::string();
}

std::string TPredictionStar::MinText(bool secondary) const {
  return Extra ? Extra->Min[secondary ? 1 : 0].Text : std::string();
}

TPredictionCatalog::TPredictionCatalog(const std::vector<TKatEntry> &records) {
  FStars.reserve(records.size());
  for (const TKatEntry &entry : records) {
    TPredictionStar star;
    star.M0 = CatalogEpochJD(entry.Record.M0);
    star.Period = CatalogPeriod(entry.Record.PER);
    if (!(star.M0 > 0.0) || !(star.Period >= ShortestPeriod) || !std::isfinite(star.M0) ||
        !std::isfinite(star.Period)) {
      ++FSkipped;
      continue;
    }
    star.Name = entry.Name;
    star.Record = entry.Record;
    star.RAHours = CatalogRAHours(entry.Record.RA);
    star.DecDegrees = CatalogDECDegrees(entry.Record.DEC);
    star.Key = NameKey(entry.Name);
    star.MatchKey = StarNameKey(entry.Name);
    if (entry.Extra) {
      ++FWithExtra;
      star.Extra = entry.Extra;
      star.MaxMagnitude = entry.Extra->MaxMagnitude();
      star.Depth[0] = entry.Extra->Depth(0);
      star.Depth[1] = entry.Extra->Depth(1);
      if (entry.Extra->Duration)
        star.Duration = *entry.Extra->Duration / 100.0 * star.Period;
    }
    FStars.push_back(std::move(star));
  }
}

size_t TPredictionCatalog::Find(const std::string &name) const {
  const std::string key = StarNameKey(name);
  for (size_t i = 0; i < FStars.size(); ++i)
    if (FStars[i].MatchKey == key)
      return i;
  return std::string::npos;
}

std::vector<size_t> TPredictionCatalog::Matching(const std::string &filter) const {
  std::vector<size_t> result;
  const std::string key = NameKey(filter);
  if (key.empty()) {
    result.resize(FStars.size());
    for (size_t i = 0; i < FStars.size(); ++i)
      result[i] = i;
    return result;
  }
  if (const size_t exact = Find(filter); exact != std::string::npos)
    return {exact};
  if (key.size() == 3)
    for (size_t i = 0; i < FStars.size(); ++i)
      if (ConstellationCode(FStars[i].Key) == key)
        result.push_back(i);
  if (!result.empty())
    return result;
  // A part of a name, as written or as names are compared ("V441" is part
  // of "V0441 And" only in the second way).
  const std::string matchKey = StarNameKey(filter);
  for (size_t i = 0; i < FStars.size(); ++i)
    if (FStars[i].Key.find(key) != std::string::npos ||
        FStars[i].MatchKey.find(matchKey) != std::string::npos)
      result.push_back(i);
  return result;
}

double GeocentricMoment(double hjd, double raHours, double decDegrees) {
  // The correction changes by less than 1e-4 of itself per day, so each
  // round gains four orders of magnitude; two reach the microsecond.
  double t = hjd;
  for (int round = 0; round < 3; ++round)
    t = hjd - HeliocentricCorrection(raHours, decDegrees, t);
  return t;
}

std::vector<TPredictedMinimum> PredictNight(const TPredictionCatalog &catalog,
                                            const std::vector<size_t> &stars, const TNightSky &sky,
                                            TDateTime evening, const TPredictionOptions &options) {
  CheckPredictionOptions(options);
  std::vector<TPredictedMinimum> minima;
  const std::vector<TTimeSpan> spans = sky.DarkSpans(options.SunAltitude);
  if (spans.empty())
    return minima;
  for (const size_t index : stars)
    if (index < catalog.Stars().size())
      PredictStar(catalog, index, sky, spans, evening, options, minima);
  SortByTime(minima);
  return minima;
}

std::vector<TPredictedMinimum> PredictNight(const TPredictionCatalog &catalog, const TSite &site,
                                            TDateTime evening, const TPredictionOptions &options) {
  CheckPredictionOptions(options);
  const TNightSky sky = TNightSky::ForEvening(site, DateTimeToJD(DateOf(evening)));
  return PredictNight(catalog, catalog.Matching(options.Filter), sky, DateOf(evening), options);
}

std::vector<TPredictedMinimum> PredictSeason(const TPredictionCatalog &catalog, size_t star,
                                             const TSite &site, TDateTime first, TDateTime last,
                                             const TPredictionOptions &options) {
  CheckPredictionOptions(options);
  std::vector<TPredictedMinimum> minima;
  if (star >= catalog.Stars().size())
    return minima;
  const std::vector<size_t> stars{star};
  for (TDateTime evening = DateOf(first); evening <= DateOf(last); evening += 1.0) {
    const TNightSky sky = TNightSky::ForEvening(site, DateTimeToJD(evening));
    const std::vector<TTimeSpan> spans = sky.DarkSpans(options.SunAltitude);
    PredictStar(catalog, star, sky, spans, evening, options, minima);
  }
  SortByTime(minima);
  return minima;
}

double Airmass(double altitude) {
  if (!(altitude > 0.0))
    return std::nan("");
  const double h = std::min(altitude, 90.0);
  return 1.0 / std::sin((h + 244.0 / (165.0 + 47.0 * std::pow(h, 1.1))) / DegPerRad);
}

std::string CompassPoint(double azimuth) {
  static const char *const points[16] = {"S", "SSV", "SV", "VSV", "V", "VJV", "JV", "JJV",
                                         "J", "JJZ", "JZ", "ZJZ", "Z", "ZSZ", "SZ", "SSZ"};
  if (!std::isfinite(azimuth))
    return {};
  double a = std::fmod(azimuth, 360.0);
  if (a < 0)
    a += 360.0;
  return points[static_cast<int>(std::floor(a / 22.5 + 0.5)) % 16];
}
