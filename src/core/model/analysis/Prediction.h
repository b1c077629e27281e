#pragma once

#include "analysis/NightSky.h"
#include "catalog/Katalog.h"
#include "util/DateTime.h"

#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Predicted minima of the catalogue's stars for an observing site.
//
// The catalogue's epochs are heliocentric, so the moment of a minimum at the
// Earth is M0 + E * P less the heliocentric correction of that very moment,
// computed by the same function and from the same reading of the catalogue
// values as the protocol uses: a protocol made from a prediction puts its
// minimum back on M0 + E * P.

struct TPredictionOptions {
  // The Sun stays below this altitude (degrees) over the whole window.
  double SunAltitude = -12.0;
  // The star stays above this altitude (degrees) over the whole window.
  double MinAltitude = 20.0;
  // Hours on either side of the minimum that must be observable too.
  double WindowHours = 1.0;
  bool PrimariesOnly = false;
  // A star's name, a constellation code ("Cyg") or a part of a name; empty
  // for every star. Names are compared as observers write them: "V441 And"
  // finds "V0441 And" (see StarNameKey).
  std::string Filter;
  // The faintest magnitude at maximum: only stars whose magnitude at
  // maximum is known (a number, also an uncertain one) and no fainter.
  std::optional<double> MaxMagnitude;
  // The smallest depth of a minimum (magnitudes): only minima whose depth is
  // known (see TStarExtra::Depth) and at least this.
  std::optional<double> MinDepth;
  // Only minima whose whole eclipse, the minimum -+ half its duration D * P,
  // lies in the dark with the star above MinAltitude, as well as the window
  // around the minimum; a star without D keeps the window alone.
  bool WholeEclipse = false;
};

// Limits of the options; CheckPredictionOptions raises EKalvornaError with a
// Czech message for values outside them.
constexpr double MinSunAltitudeLimit = -30.0;
constexpr double MaxWindowHours = 12.0;
constexpr double MagnitudeLimitLow = -2.0;
constexpr double MagnitudeLimitHigh = 30.0;
constexpr double MaxDepthLimit = 10.0;
void CheckPredictionOptions(const TPredictionOptions &options);

// The twilights by which observers name the Sun's limit.
struct TTwilight {
  const char *Key;  // "civil", as the command line takes it
  const char *Name; // "občanský", as the window offers it
  double SunAltitude;
};
constexpr TTwilight Twilights[3] = {
    {"civil", "občanský", -6.0}, {"nautical", "nautický", -12.0}, {"astronomical", "astronomický", -18.0}};
// The Sun's altitude of a twilight named in English or Czech (letter case
// and the accents of the Czech names aside, "astronomicky" too), or of a
// number of degrees ("-15", "-15,5", "−15"). Raises EKalvornaError with a
// Czech message for anything else and for an altitude outside -30..0.
double ReadTwilight(std::string_view text);
// "občanský soumrak (−6°)" for a twilight's altitude, "Slunce pod −15°"
// for any other.
std::string TwilightText(double sunAltitude);

// A catalogue star with what a prediction needs, read once.
struct TPredictionStar {
  std::string Name;
  // The catalogue values as the catalogue holds them (for a new protocol).
  TKatZaznam Record;
  double RAHours = 0.0;
  double DecDegrees = 0.0;
  double M0 = 0.0; // full JD, heliocentric
  double Period = 0.0;
  // The name with ASCII letters in upper case, for sorting.
  std::string Key;
  // The name as names are compared (StarNameKey), for filters and lookups.
  std::string MatchKey;
  // What the side file tells of the star, or none.
  std::shared_ptr<const TStarExtra> Extra;
  // From the side file, when known: the magnitude at maximum, the depths of
  // the primary and the secondary minimum (magnitudes) and the duration of
  // the eclipse (D * P, days).
  std::optional<double> MaxMagnitude;
  std::optional<double> Depth[2];
  std::optional<double> Duration;

  // The magnitudes as the side file writes them: at maximum, and at the
  // primary or secondary minimum; empty when not given.
  std::string MaxText() const;
  std::string MinText(bool secondary) const;
};

// The stars of a catalogue that have an epoch and a period. Stars without
// them (or with a period under 0.01 d, which no eclipsing binary of the
// catalogues has and which would flood a night) are counted and left out.
class TPredictionCatalog {
public:
  static constexpr double ShortestPeriod = 0.01;

  TPredictionCatalog() = default;
  explicit TPredictionCatalog(const std::vector<TKatEntry> &records);

  const std::vector<TPredictionStar> &Stars() const { return FStars; }
  // Stars of the catalogue left out for want of an epoch or a period.
  size_t Skipped() const { return FSkipped; }
  // The star of a name as observers write it (StarNameKey: letter case,
  // blanks and the zeros of a V-number aside), or npos.
  size_t Find(const std::string &name) const;
  // The stars a filter lets through: the one star of that name when there
  // is one; else the stars of a constellation when the filter is its code;
  // else every star whose name contains the filter (ASCII letters compared
  // without regard to case, also without the zeros of a V-number: "V44"
  // finds "V0441 And"). An empty filter lets every star through.
  std::vector<size_t> Matching(const std::string &filter) const;
  // Stars of the catalogue with a line in a side file.
  size_t WithExtra() const { return FWithExtra; }

private:
  std::vector<TPredictionStar> FStars;
  size_t FSkipped = 0;
  size_t FWithExtra = 0;
};

struct TPredictedMinimum {
  size_t Star = 0; // index into TPredictionCatalog::Stars
  bool Secondary = false;
  double Epoch = 0.0;    // E, or E + 0.5 for a secondary minimum
  double HJD = 0.0;      // M0 + Epoch * P
  double JD = 0.0;       // the moment at the Earth, UT
  TDateTime Evening = 0; // the evening the night begins on
  double Altitude = 0.0; // of the star at the minimum, degrees
  double Azimuth = 0.0;  // degrees from north through east
  double Airmass = 0.0;
  double LowestAltitude = 0.0; // over the window around the minimum
  double MoonIlluminated = 0.0;
  bool MoonWaxing = false;
  double MoonDistance = 0.0; // degrees between the Moon and the star
  double MoonAltitude = 0.0;
  // Begin and end of the eclipse (JD, UT): the minimum -+ D * P / 2; NaN
  // when the side file gives no D.
  double EclipseBegin = std::numeric_limits<double>::quiet_NaN();
  double EclipseEnd = std::numeric_limits<double>::quiet_NaN();
  bool HasEclipse() const { return EclipseBegin == EclipseBegin; }
};

// The geocentric moment (UT) whose heliocentric moment is hjd: the solution
// of t + HeliocentricCorrection(t) = hjd, to far below a second.
double GeocentricMoment(double hjd, double raHours, double decDegrees);

// Every minimum of the chosen stars in one night that meets the options,
// sorted by time. stars: indexes into the catalogue (see Matching).
std::vector<TPredictedMinimum> PredictNight(const TPredictionCatalog &catalog,
                                            const std::vector<size_t> &stars, const TNightSky &sky,
                                            TDateTime evening, const TPredictionOptions &options);
// The same for the night that begins on an evening at a site, for every
// star the options' filter lets through.
std::vector<TPredictedMinimum> PredictNight(const TPredictionCatalog &catalog, const TSite &site,
                                            TDateTime evening, const TPredictionOptions &options);
// Every minimum of one star over the nights that begin on the evenings from
// first to last (both included), sorted by time; the filter is not used.
std::vector<TPredictedMinimum> PredictSeason(const TPredictionCatalog &catalog, size_t star,
                                             const TSite &site, TDateTime first, TDateTime last,
                                             const TPredictionOptions &options);

// The air mass at a geometric altitude (degrees), Pickering (2002): within
// 1 % of sec z above 20 degrees, and finite down to the horizon; NaN at or
// below it.
double Airmass(double altitude);
// The point of a sixteen-point Czech compass ("S", "SSV", "SV", ... "SSZ").
std::string CompassPoint(double azimuth);
