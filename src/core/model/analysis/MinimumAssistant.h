#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The minimum assistant proposes the moment of minimum of a light curve, with
// an uncertainty, by three methods: the mirror fit (the numerical form of
// folding the chart about the minimum), the method of Kwee and van Woerden,
// and a least-squares fit of a symmetric eclipse profile with a linear trend.
// The observer still places the minimum on the chart; these numbers are a
// second opinion.

// One usable observation: full JD (UT), brightness (larger is fainter) and
// weight (1 for a plain value, 0.5 for an uncertain one).
struct TLightPoint {
  double T = 0;
  double M = 0;
  double Weight = 1;
};

enum class TMinimumMethod { Mirror, KweeVanWoerden, ModelFit };

// A moment with its uncertainty, and the texts that show it.
struct TMinimumTiming {
  // Empty when the moment was found; else why not, in Czech.
  std::string Error;
  double T = 0;          // full JD (UT)
  double Sigma = 0;      // stated uncertainty, one standard deviation, days
  std::string TimeText;  // "hh:nn" UT
  std::string JDText;    // the JD with five decimals
  std::string SigmaText; // Sigma in minutes, one decimal
  int Used = 0;          // points (after merging) that took part
  // Scatter of one point of unit weight that the method's misfit implies,
  // and whether the method passes its check: the scatter agrees with the
  // point-to-point noise of the curve (else the symmetric shape the method
  // assumes does not describe the night) and the moment with another
  // method's.
  double Scatter = 0;
  bool ResidualsOk = false;
  // The factor by which neighbouring points wandering together (correlated
  // noise) raised Sigma; 1 when the points scatter independently.
  double RedNoise = 1;

  bool Ok() const { return Error.empty(); }
};

struct TMirrorTiming : TMinimumTiming {
  double SigmaCurvature = 0; // from the curvature of the mirror misfit at its minimum
  int Pairs = 0;             // points compared with the mirrored curve at T
};

struct TKweeVanWoerdenTiming : TMinimumTiming {
  // Sigma is SigmaDeeg unless the misfit has another low place or the
  // points are few (see MinimumAssistant.cpp).
  double SigmaClassic = 0; // Kwee and van Woerden (1956), Z = N / 4 of the points in the fold
  double SigmaDeeg = 0;    // misfit fitted over many trial moments, Z from the independent pairs
  int GridPoints = 0;      // original points in the fold at T
};

struct TModelFitTiming : TMinimumTiming {
  int Parameters = 0; // of the profile and the trend
  double Slope = 0;   // fitted trend, mag per day
};

struct TMinimumAssistantOptions {
  // A linear trend in time (extinction, a drifting comparison star) is
  // fitted together with the moment by the mirror fit and Kwee and van
  // Woerden too; the model fit always carries it.
  bool Trend = false;
  // The moment of the minimum line on the chart (full JD, 0 for none): of
  // two eclipses in one night, the one it falls on is timed.
  double Near = 0;
};

struct TMinimumAssistantResult {
  int Points = 0; // usable points given
  TMirrorTiming Mirror;
  TKweeVanWoerdenTiming KweeVanWoerden;
  TModelFitTiming ModelFit;
  // Eclipses recognised in the night, and which of them was timed, in Czech
  // (empty for a night with one eclipse).
  int Eclipses = 0;
  std::string EclipseNote;
  // With a trend asked for: whether the night tells a linear trend apart
  // from the star's own changes outside the eclipse; when it does not, the
  // uncertainties include how far the trend moved each moment, and the note
  // says so in Czech (empty otherwise).
  bool TrendUndetermined = false;
  std::string TrendNote;
  // The method offered first and why, in Czech.
  std::optional<TMinimumMethod> Recommended;
  std::string Reason;

  const TMinimumTiming &Timing(TMinimumMethod method) const;
  TMinimumTiming &Timing(TMinimumMethod method);
};

TMirrorTiming MirrorFit(const std::vector<TLightPoint> &points, const TMinimumAssistantOptions &options = {});
TKweeVanWoerdenTiming KweeVanWoerden(const std::vector<TLightPoint> &points,
                                     const TMinimumAssistantOptions &options = {});
TModelFitTiming ModelFit(const std::vector<TLightPoint> &points, const TMinimumAssistantOptions &options = {});
TMinimumAssistantResult FindMinimum(const std::vector<TLightPoint> &points,
                                    const TMinimumAssistantOptions &options = {});

// "mirror", "kvw", "fit": the keys of the methods in files and on the
// command line, and their names as the user sees them.
const char *MethodKey(TMinimumMethod method);
const char *MethodName(TMinimumMethod method);
std::optional<TMinimumMethod> MethodFromKey(const std::string &key);
inline constexpr TMinimumMethod AllMinimumMethods[] = {TMinimumMethod::Mirror, TMinimumMethod::KweeVanWoerden,
                                                       TMinimumMethod::ModelFit};

// The refusals, as shown to the user.
extern const char *const MinimumTooFewPoints;
extern const char *const MinimumMissingBranch;
extern const char *const MinimumMissingAscending;  // the night ended before the minimum or at it
extern const char *const MinimumMissingDescending; // the night began at the minimum or after it
extern const char *const MinimumNoDip;
extern const char *const MinimumTrendUndetermined;
