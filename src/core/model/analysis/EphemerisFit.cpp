#include "analysis/EphemerisFit.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using TMatrix = std::array<std::array<double, 3>, 3>;

// Inverts the leading k x k block of a symmetric positive definite matrix by
// Gauss-Jordan elimination with partial pivoting; false when it is singular.
bool Invert(TMatrix a, int k, TMatrix &inverse) {
  inverse = {};
  for (int i = 0; i < k; ++i)
    inverse[i][i] = 1.0;
  for (int col = 0; col < k; ++col) {
    int pivot = col;
    for (int row = col + 1; row < k; ++row)
      if (std::fabs(a[row][col]) > std::fabs(a[pivot][col]))
        pivot = row;
    if (!(std::fabs(a[pivot][col]) > 1e-300))
      return false;
    std::swap(a[col], a[pivot]);
    std::swap(inverse[col], inverse[pivot]);
    const double d = a[col][col];
    for (int j = 0; j < k; ++j) {
      a[col][j] /= d;
      inverse[col][j] /= d;
    }
    for (int row = 0; row < k; ++row) {
      if (row == col)
        continue;
      const double f = a[row][col];
      for (int j = 0; j < k; ++j) {
        a[row][j] -= f * a[col][j];
        inverse[row][j] -= f * inverse[col][j];
      }
    }
  }
  return true;
}

// One weighted solution in the centred, scaled epochs x = (E - meanE) /
// scale: the coefficients of 1, x, x^2, the inverse of the normal matrix
// and the residuals; false when the normal equations are singular.
struct TSolution {
  std::array<double, 3> C{};
  TMatrix Inverse{};
  std::vector<double> Residuals;
};

bool Solve(const std::vector<TFitPoint> &points, const std::vector<double> &w, int k, double meanE,
           double scale, double t0, TSolution &solution) {
  TMatrix normal{};
  std::array<double, 3> rhs{};
  for (size_t i = 0; i < points.size(); ++i) {
    const double x = (points[i].Epoch - meanE) / scale;
    const std::array<double, 3> row{1.0, x, x * x};
    const double y = points[i].Time - t0;
    for (int a = 0; a < k; ++a) {
      rhs[a] += w[i] * row[a] * y;
      for (int b = 0; b < k; ++b)
        normal[a][b] += w[i] * row[a] * row[b];
    }
  }
  if (!Invert(normal, k, solution.Inverse))
    return false;
  solution.C = {};
  for (int a = 0; a < k; ++a)
    for (int b = 0; b < k; ++b)
      solution.C[a] += solution.Inverse[a][b] * rhs[b];
  solution.Residuals.resize(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    // Residuals from the centred solution, which keeps their last digits.
    const double x = (points[i].Epoch - meanE) / scale;
    solution.Residuals[i] =
        (points[i].Time - t0) - (solution.C[0] + solution.C[1] * x + solution.C[2] * x * x);
  }
  return true;
}

double Median(std::vector<double> values) {
  const size_t middle = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + static_cast<long>(middle), values.end());
  double m = values[middle];
  if (values.size() % 2 == 0)
    m = (m + *std::max_element(values.begin(), values.begin() + static_cast<long>(middle))) / 2.0;
  return m;
}

// The Huber tuning constant: 95 % efficiency for normally distributed errors.
constexpr double HuberK = 1.345;

} // namespace

std::optional<TEphemerisFit> FitEphemeris(const std::vector<TFitPoint> &points, const TFitOptions &options) {
  const bool quadratic = options.Quadratic;
  const int k = quadratic ? 3 : 2;
  const int n = static_cast<int>(points.size());
  if (n <= k)
    return std::nullopt;
  for (const TFitPoint &p : points)
    if (!std::isfinite(p.Epoch) || !std::isfinite(p.Time) || !std::isfinite(p.Sigma))
      return std::nullopt;

  double worstSigma = 0.0;
  int unstated = 0;
  for (const TFitPoint &p : points) {
    worstSigma = std::max(worstSigma, p.Sigma);
    unstated += p.Sigma > 0.0 ? 0 : 1;
  }
  const bool weighted = worstSigma > 0.0;
  const bool mixed = weighted && unstated > 0;
  // The error of a point without one starts as the least precise stated
  // one and then follows the scatter of those points' residuals.
  double scatterSigma = worstSigma;
  std::vector<double> robust(points.size(), 1.0);
  const auto sigmaOf = [&](size_t i) {
    if (!weighted)
      return 1.0;
    return points[i].Sigma > 0.0 ? points[i].Sigma : scatterSigma;
  };

  // The epochs are centred on their mean and scaled to [-1, 1] and the
  // moments taken from the first one, so that the normal equations stay
  // well conditioned also with a quadratic term over thousands of epochs
  // and with moments near 2.45e6 days.
  double meanE = 0.0;
  for (const TFitPoint &p : points)
    meanE += p.Epoch;
  meanE /= n;
  double scale = 0.0;
  for (const TFitPoint &p : points)
    scale = std::max(scale, std::fabs(p.Epoch - meanE));
  if (!(scale > 0.0))
    return std::nullopt;
  const double t0 = points.front().Time;

  std::vector<double> w(points.size());
  TSolution solution;
  // Iterated only while the errors of unstated points or the robust weights
  // still move; a plain weighted fit is solved once.
  const int rounds = mixed || options.Robust ? 100 : 1;
  for (int round = 0; round < rounds; ++round) {
    for (size_t i = 0; i < points.size(); ++i) {
      const double s = sigmaOf(i);
      w[i] = robust[i] / (s * s);
    }
    if (!Solve(points, w, k, meanE, scale, t0, solution))
      return std::nullopt;
    bool moved = false;
    if (mixed) {
      double sum = 0.0;
      for (size_t i = 0; i < points.size(); ++i)
        if (!(points[i].Sigma > 0.0))
          sum += solution.Residuals[i] * solution.Residuals[i];
      const double next = std::sqrt(sum / unstated);
      if (next > 0.0 && std::fabs(next - scatterSigma) > 1e-9 * scatterSigma) {
        scatterSigma = next;
        moved = true;
      }
    }
    if (options.Robust) {
      std::vector<double> standardised(points.size());
      for (size_t i = 0; i < points.size(); ++i)
        standardised[i] = std::fabs(solution.Residuals[i]) / sigmaOf(i);
      // The scale of the residuals from their median, which outliers do not move.
      const double spread = 1.4826 * Median(standardised);
      for (size_t i = 0; i < points.size(); ++i) {
        const double limit = HuberK * spread;
        const double next = spread > 0.0 && standardised[i] > limit ? limit / standardised[i] : 1.0;
        if (std::fabs(next - robust[i]) > 1e-9) {
          robust[i] = next;
          moved = true;
        }
      }
    }
    if (!moved)
      break;
  }

  const std::array<double, 3> &c = solution.C;
  double chi2 = 0.0;
  double sumSquares = 0.0;
  for (size_t i = 0; i < points.size(); ++i) {
    const double r = solution.Residuals[i];
    chi2 += w[i] * r * r;
    sumSquares += r * r;
  }
  const double reduced = chi2 / (n - k);

  TEphemerisFit fit;
  fit.Quadratic = quadratic;
  fit.N = n;
  fit.Weighted = weighted;
  fit.Residuals = solution.Residuals;
  fit.Rms = std::sqrt(sumSquares / n);
  if (weighted) {
    fit.ReducedChiSquare = reduced;
    fit.Rescaled = reduced > 1.0;
  }
  if (mixed)
    fit.ScatterSigma = scatterSigma;
  if (options.Robust) {
    fit.Robust = true;
    fit.RobustWeights = robust;
    fit.Downweighted =
        static_cast<int>(std::count_if(robust.begin(), robust.end(), [](double h) { return h < 1.0; }));
  }
  // Without weights the covariance is scaled by the scatter of the
  // residuals; with them only ever enlarged by it.
  const double factor = weighted ? std::max(1.0, reduced) : reduced;
  TMatrix covariance{}; // of the coefficients in x, scaled
  for (int a = 0; a < k; ++a)
    for (int b = 0; b < k; ++b)
      covariance[a][b] = solution.Inverse[a][b] * factor;

  // The zero epoch: 0 as given, or the whole epoch within the data where
  // the moment is known best.
  double zero = 0.0;
  if (options.Centred) {
    double lowest = points.front().Epoch;
    double highest = lowest;
    for (const TFitPoint &p : points) {
      lowest = std::min(lowest, p.Epoch);
      highest = std::max(highest, p.Epoch);
    }
    const double first = std::ceil(lowest);
    const double steps = std::floor(highest) - first;
    // Every whole epoch, or 200 000 of them evenly over a longer span.
    const double stride = std::max(1.0, std::ceil(steps / 200000.0));
    const int count = steps >= 0.0 ? static_cast<int>(std::min(200000.0, std::floor(steps / stride))) : -1;
    double best = -1.0;
    for (int i = 0; i <= count; ++i) {
      const double e = first + i * stride;
      const double x = (e - meanE) / scale;
      const std::array<double, 3> g{1.0, x, x * x};
      double variance = 0.0;
      for (int a = 0; a < k; ++a)
        for (int b = 0; b < k; ++b)
          variance += g[a] * covariance[a][b] * g[b];
      if (best < 0.0 || variance < best) {
        best = variance;
        zero = e;
      }
    }
  }

  // From the coefficients in x to the elements at the zero epoch:
  // T = M0 + P (E - zero) + Q (E - zero)^2.
  const double x0 = (zero - meanE) / scale;
  const double s = scale;
  TMatrix jacobian{};
  jacobian[0] = {1.0, x0, x0 * x0};
  jacobian[1] = {0.0, 1.0 / s, 2.0 * x0 / s};
  jacobian[2] = {0.0, 0.0, 1.0 / (s * s)};
  std::array<double, 3> element{};
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < k; ++b)
      element[a] += jacobian[a][b] * c[b];
  fit.ZeroEpoch = zero;
  fit.M0 = t0 + element[0];
  fit.P = element[1];
  fit.Q = quadratic ? element[2] : 0.0;

  TMatrix elements{};
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b)
      for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j)
          elements[a][b] += jacobian[a][i] * covariance[i][j] * jacobian[b][j];
  fit.SigmaM0 = std::sqrt(std::max(0.0, elements[0][0]));
  fit.SigmaP = std::sqrt(std::max(0.0, elements[1][1]));
  fit.SigmaQ = quadratic ? std::sqrt(std::max(0.0, elements[2][2])) : 0.0;
  return fit;
}
