#pragma once

#include <optional>
#include <vector>

// New light elements from a season's minima: the weighted least-squares fit
// of the moments T against their epochs E,
//
//   T = M0 + P * E            (linear ephemeris)
//   T = M0 + P * E + Q * E^2  (with a quadratic term, a steadily changing period)
//
// M0 is the moment of epoch 0 of the epochs given, so the new elements keep
// the numbering of the elements the epochs were counted with, unless the
// zero epoch is moved to the centre of the data.

struct TFitPoint {
  double Epoch = 0.0;
  double Time = 0.0;  // full JD (HJD or BJD, one scale for all points)
  double Sigma = 0.0; // stated error in days; 0 or less when none is stated
};

struct TFitOptions {
  bool Quadratic = false;
  // Huber weights: a minimum far from the others counts less the farther
  // it lies, so that one bad timing does not pull the elements.
  bool Robust = false;
  // M0 at the whole epoch where it is known best (the smallest sigma(M0)),
  // near the middle of the data, as timing papers give elements.
  bool Centred = false;
};

struct TEphemerisFit {
  double M0 = 0.0;
  double SigmaM0 = 0.0;
  double P = 0.0;
  double SigmaP = 0.0;
  bool Quadratic = false;
  double Q = 0.0; // days per epoch squared
  double SigmaQ = 0.0;
  // The epoch, in the numbering of the points given, that M0 belongs to:
  // 0 unless the fit was centred.
  double ZeroEpoch = 0.0;
  // Root mean square of the residuals O - C (days, every point counted once).
  double Rms = 0.0;
  int N = 0;
  // Whether stated errors weighted the points; without any, all weigh the same.
  bool Weighted = false;
  // Chi-square per degree of freedom of a weighted fit: near 1 when the
  // stated errors describe the scatter; 0 for a fit without weights.
  double ReducedChiSquare = 0.0;
  // The errors of the elements were multiplied by the square root of
  // ReducedChiSquare, the scatter being larger than the stated errors.
  bool Rescaled = false;
  // The error given to the points that state none, from the scatter of
  // their residuals (days); 0 when every point or none states one.
  double ScatterSigma = 0.0;
  bool Robust = false;
  // Robust fits: the share of its weight each point kept (1 = all of it).
  std::vector<double> RobustWeights;
  int Downweighted = 0;
  // O - C of every point given against the fitted elements, in their order.
  std::vector<double> Residuals;

  double Computed(double epoch) const {
    const double e = epoch - ZeroEpoch;
    return M0 + P * e + Q * e * e;
  }
  // dP/dt of the quadratic term, seconds per year, and its error.
  double PeriodChange() const { return P > 0 ? 2.0 * Q / P * 86400.0 * 365.25 : 0.0; }
  double SigmaPeriodChange() const { return P > 0 ? 2.0 * SigmaQ / P * 86400.0 * 365.25 : 0.0; }
};

// Weights are 1 / sigma^2. When some points state an error and others do
// not, those without one get the scatter of their own residuals as their
// error; when no point states an error, all weigh the same and the errors
// of the elements follow the scatter of the residuals. In a weighted fit
// the errors of the elements come from the stated errors, multiplied by
// sqrt(chi^2 / dof) when that exceeds 1 (never made smaller than the
// stated errors allow). Empty unless there are more points than unknowns
// (three for the linear fit, four with the quadratic term) and the epochs
// are not all alike.
std::optional<TEphemerisFit> FitEphemeris(const std::vector<TFitPoint> &points, const TFitOptions &options);

inline std::optional<TEphemerisFit> FitEphemeris(const std::vector<TFitPoint> &points, bool quadratic) {
  TFitOptions options;
  options.Quadratic = quadratic;
  return FitEphemeris(points, options);
}
