#include "analysis/MinimumAssistant.h"

#include "astro/juldat.h"
#include "util/DateTime.h"
#include "util/Numbers.h"
#include "util/Utils.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

const char *const MinimumTooFewPoints = "Pro určení minima je potřeba alespoň 7 použitelných bodů. "
                                        "Doplňte odhady nebo zkontrolujte časy a hodnoty v tabulce.";
const char *const MinimumMissingBranch = "Minimum nelze určit: chybí body na sestupné nebo vzestupné větvi. "
                                         "Bez obou větví souměrnost nic neurčí; minimum umístěte ručně.";
const char *const MinimumMissingAscending = "Minimum nelze určit: chybí vzestupná větev (měření po minimu). "
                                            "Bez obou větví souměrnost nic neurčí; minimum umístěte ručně.";
const char *const MinimumMissingDescending = "Minimum nelze určit: chybí sestupná větev (měření před minimem). "
                                             "Bez obou větví souměrnost nic neurčí; minimum umístěte ručně.";
const char *const MinimumNoDip = "Minimum nelze určit: křivka nemá pokles zřetelně větší než rozptyl bodů. "
                                 "Zkontrolujte, zda noc zachytila zákryt, nebo minimum umístěte ručně.";

const char *const MinimumTrendUndetermined =
    "Lineární trend nelze z této noci určit: jasnost mimo zákryt se mění i sama (nebo tam chybí měření), "
    "takže trend nejde oddělit od tvaru křivky. Nejistoty proto zahrnují i posun, který trend způsobil.";

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr int MinPoints = 7;
// Each side of the minimum must give at least this many comparisons.
constexpr int MinPairsPerSide = 2;
// A stretch between two neighbouring points longer than this many local
// spacings (the median of the neighbouring spacings) is a gap: the curve is
// not known there, and a straight line across it would bend the result, so
// nothing is compared, interpolated or binned across it. Randomly timed
// points leave a stretch this long by chance once in a few hundred.
constexpr double GapFactor = 8.0;
constexpr int GapWindow = 4; // spacings on either side that set the local spacing
// Comparisons fade out over this many median spacings toward a gap or an end.
constexpr double TaperSpacings = 2.0;
// Trial moments of the coarse search over the bottom of the dip.
constexpr int CoarseSteps = 64;
// The search stops when the moment is known to about a millisecond.
constexpr double Tolerance = 1e-8;
// A misfit is fitted by a parabola over a span where it has risen by this
// many times its own noise: wide enough that the small-scale structure of a
// misfit built from straight-line pieces between noisy points does not
// decide the curvature, narrow enough that a parabola still describes it.
constexpr double CurvatureRise = 50.0;
constexpr int ParabolaHalfSamples = 8;
// Above this many rows the curve is binned in equal stretches of time
// (never across a gap): dense data lose nothing that way as long as a bin is
// short against the eclipse, and it bounds the work.
constexpr size_t MaxRows = 1000;
// The mirror fit and Kwee and van Woerden compare the curve with straight
// lines between its points; dense data must not be taken point by point
// there: the lines between close noisy points have slopes so noisy that
// they, not the eclipse, shape the misfit at the scale of the error, and
// both the moment and its error suffer (a factor of 2 to 5 in simulations).
// They work on at most this many bins of equal length in time.
constexpr size_t MaxFoldRows = 100;
// No misfit is taken to scatter less than this fraction of the
// point-to-point noise: a misfit that small is chance, and an uncertainty
// built on it would claim more than the points hold.
constexpr double NoiseFloor = 0.8;
// The least uncertainty stated at all, days (a millisecond): a curve without
// noise still has rounding in its times.
constexpr double SigmaFloor = 1e-8;

// A point of the prepared curve, time in days from the curve's origin, and
// the stretch of data without gaps it belongs to.
struct TRow {
  double X = 0;
  double M = 0;
  double W = 0;
  int Seg = 0;
};

double Median(std::vector<double> values) {
  if (values.empty())
    return 0;
  const size_t mid = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid), values.end());
  double median = values[mid];
  if (values.size() % 2 == 0)
    median =
        (median + *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid))) / 2;
  return median;
}

// The light curve as the methods see it: sorted by time, points of equal time
// merged into one (weighted mean, summed weight).
struct TCurve {
  std::vector<double> X;
  std::vector<double> M;
  std::vector<double> W;
  std::vector<int> Seg;
  double Taper = 0;
  double Spacing = 0; // median distance of neighbouring points
  // For every segment (X[j], X[j + 1]): where the nearest gap before it ends
  // and where the next one begins (infinitely far when there is none).
  std::vector<double> KnownFrom;
  std::vector<double> KnownTo;

  int Size() const { return static_cast<int>(X.size()); }
  bool InGap(int segment) const {
    return Seg[static_cast<size_t>(segment)] != Seg[static_cast<size_t>(segment) + 1];
  }
  // How far a time x in segment j may be trusted: 0 in a gap, rising
  // linearly to 1 over the taper width away from it. Comparisons fade in and
  // out instead of switching, so a misfit changes continuously with the
  // trial moment and has no steps for the search to fall into.
  double GapTrust(int segment, double x) const {
    if (InGap(segment))
      return 0;
    const size_t j = static_cast<size_t>(segment);
    return std::clamp(std::min(x - KnownFrom[j], KnownTo[j] - x) / Taper, 0.0, 1.0);
  }
  // The same, fading out toward the ends of the data too.
  double MirrorTrust(int segment, double x) const {
    const double fromEnds = std::min(x - X.front(), X.back() - x) / Taper;
    return std::min(GapTrust(segment, x), std::clamp(fromEnds, 0.0, 1.0));
  }
  // The segment (X[j], X[j + 1]) that holds x, for x within the data.
  int SegmentOf(double x) const {
    const int j = static_cast<int>(std::upper_bound(X.begin(), X.end(), x) - X.begin()) - 1;
    return std::clamp(j, 0, Size() - 2);
  }
};

TCurve MakeCurve(const std::vector<TRow> &rows) {
  TCurve curve;
  curve.X.reserve(rows.size());
  curve.M.reserve(rows.size());
  curve.W.reserve(rows.size());
  curve.Seg.reserve(rows.size());
  for (const TRow &row : rows) {
    if (!curve.X.empty() && curve.X.back() == row.X) {
      curve.M.back() += row.W * row.M;
      curve.W.back() += row.W;
    } else {
      curve.X.push_back(row.X);
      curve.M.push_back(row.W * row.M);
      curve.W.push_back(row.W);
      curve.Seg.push_back(row.Seg);
    }
  }
  for (size_t i = 0; i < curve.X.size(); ++i)
    curve.M[i] /= curve.W[i];
  if (curve.Size() >= 2) {
    std::vector<double> spacings;
    for (size_t i = 0; i + 1 < curve.X.size(); ++i)
      if (curve.Seg[i] == curve.Seg[i + 1])
        spacings.push_back(curve.X[i + 1] - curve.X[i]);
    const double median = Median(std::move(spacings));
    curve.Spacing = std::max(median, 1e-12);
    curve.Taper = std::max(TaperSpacings * median, 1e-12);
    const size_t segments = curve.X.size() - 1;
    curve.KnownFrom.resize(segments);
    curve.KnownTo.resize(segments);
    double from = -Inf;
    for (size_t j = 0; j < segments; ++j) {
      if (curve.InGap(static_cast<int>(j)))
        from = curve.X[j + 1];
      curve.KnownFrom[j] = from;
    }
    double to = Inf;
    for (size_t j = segments; j-- > 0;) {
      if (curve.InGap(static_cast<int>(j)))
        to = curve.X[j];
      curve.KnownTo[j] = to;
    }
  }
  return curve;
}

// Numbers the stretches of sorted rows between gaps: a spacing is a gap when
// it is GapFactor times longer than the median of the spacings around it.
void MarkGaps(std::vector<TRow> &rows) {
  const size_t n = rows.size();
  if (n < 3)
    return;
  std::vector<double> spacing(n - 1);
  for (size_t i = 0; i + 1 < n; ++i)
    spacing[i] = rows[i + 1].X - rows[i].X;
  int seg = 0;
  rows[0].Seg = 0;
  std::vector<double> around;
  for (size_t i = 0; i + 1 < n; ++i) {
    const size_t a = i >= GapWindow ? i - GapWindow : 0;
    const size_t b = std::min(spacing.size(), i + GapWindow + 1);
    around.assign(spacing.begin() + static_cast<std::ptrdiff_t>(a), spacing.begin() + static_cast<std::ptrdiff_t>(b));
    const double local = Median(around);
    if (spacing[i] > GapFactor * local && spacing[i] > 0)
      ++seg;
    rows[i + 1].Seg = seg;
  }
}

// Rows merged into bins of equal length in time, about `limit` of them,
// none across a gap (weighted mean time and brightness, summed weight).
std::vector<TRow> Binned(const std::vector<TRow> &rows, size_t limit) {
  if (rows.size() <= limit)
    return rows;
  double known = 0;
  for (size_t i = 0; i + 1 < rows.size(); ++i)
    if (rows[i].Seg == rows[i + 1].Seg)
      known += rows[i + 1].X - rows[i].X;
  const double width = known / static_cast<double>(limit);
  std::vector<TRow> bins;
  size_t i = 0;
  while (i < rows.size()) {
    const double start = rows[i].X;
    const int seg = rows[i].Seg;
    TRow bin;
    bin.Seg = seg;
    for (; i < rows.size() && rows[i].Seg == seg && (rows[i].X - start < width || bin.W == 0); ++i) {
      bin.X += rows[i].W * (rows[i].X - start);
      bin.M += rows[i].W * rows[i].M;
      bin.W += rows[i].W;
    }
    bin.X = start + bin.X / bin.W;
    bin.M /= bin.W;
    bins.push_back(bin);
  }
  return bins;
}

// Scatter of one point of unit weight from the misfit of each point to the
// straight line through its neighbours, robust against the few points where
// the curve bends.
double PointNoise(const TCurve &c) {
  std::vector<double> scaled;
  for (int i = 1; i + 1 < c.Size(); ++i) {
    const size_t k = static_cast<size_t>(i);
    if (c.Seg[k - 1] != c.Seg[k + 1])
      continue;
    const double u = (c.X[k] - c.X[k - 1]) / (c.X[k + 1] - c.X[k - 1]);
    const double line = c.M[k - 1] + u * (c.M[k + 1] - c.M[k - 1]);
    const double v = 1 / c.W[k] + (1 - u) * (1 - u) / c.W[k - 1] + u * u / c.W[k + 1];
    scaled.push_back(std::fabs(c.M[k] - line) / std::sqrt(v));
  }
  return 1.4826 * Median(std::move(scaled));
}

// ----- one-dimensional minimisation and parabolas

template <class F> double GoldenSection(F &&f, double a, double b, double &best) {
  constexpr double ratio = 0.6180339887498949;
  double x1 = b - ratio * (b - a);
  double x2 = a + ratio * (b - a);
  double f1 = f(x1);
  double f2 = f(x2);
  for (int guard = 0; guard < 200 && b - a > Tolerance; ++guard) {
    if (f1 <= f2) {
      b = x2;
      x2 = x1;
      f2 = f1;
      x1 = b - ratio * (b - a);
      f1 = f(x1);
    } else {
      a = x1;
      x1 = x2;
      f1 = f2;
      x2 = a + ratio * (b - a);
      f2 = f(x2);
    }
  }
  best = std::min(f1, f2);
  return f1 <= f2 ? x1 : x2;
}

// The smallest value of f on an even grid over [lo, hi], refined by the
// golden section between the grid neighbours. False when f is nowhere finite.
// The trial moments of the grid and their values go to `grid` when given.
using TGridValues = std::vector<std::pair<double, double>>;

template <class F>
bool Minimise(F &&f, double lo, double hi, int steps, double &x, double &value, TGridValues *grid = nullptr) {
  const double step = (hi - lo) / steps;
  int best = -1;
  double bestValue = Inf;
  for (int k = 0; k <= steps; ++k) {
    const double v = f(lo + k * step);
    if (grid)
      grid->emplace_back(lo + k * step, v);
    if (v < bestValue) {
      bestValue = v;
      best = k;
    }
  }
  if (best < 0)
    return false;
  x = lo + best * step;
  value = bestValue;
  if (step > 0) {
    double refined = Inf;
    const double t = GoldenSection(f, std::max(lo, x - step), std::min(hi, x + step), refined);
    if (refined < value) {
      x = t;
      value = refined;
    }
  }
  return true;
}

// The parabola S(x) = A + B (x - X0) / H + C ((x - X0) / H)^2 fitted to f by
// least squares at 17 even samples over [X0 - H, X0 + H] (samples where f is
// not finite are left out).
struct TParabola {
  bool Ok = false;
  double X0 = 0;
  double H = 1;
  double A = 0;
  double B = 0;
  double C = 0;

  double Vertex() const { return X0 - B / (2 * C) * H; }
  double MinValue() const { return A - B * B / (4 * C); }
  double Curvature() const { return C / (H * H); } // S = S_min + Curvature (x - vertex)^2
};

double Det3(const double a[3][3]) {
  return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
         a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}

// Solves the 3 x 3 system m c = r by Cramer's rule; false when singular.
bool Solve3(const double m[3][3], const double r[3], double c[3]) {
  const double det = Det3(m);
  if (!(std::fabs(det) > 0))
    return false;
  for (int k = 0; k < 3; ++k) {
    double mk[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        mk[i][j] = j == k ? r[i] : m[i][j];
    c[k] = Det3(mk) / det;
  }
  return std::isfinite(c[0]) && std::isfinite(c[1]) && std::isfinite(c[2]);
}

// Solves the normal equations of a least-squares parabola in u; returns
// false when they are singular.
bool ParabolaLeastSquares(const std::vector<double> &u, const std::vector<double> &v, double coef[3]) {
  double s[5] = {0, 0, 0, 0, 0};
  double r[3] = {0, 0, 0};
  for (size_t i = 0; i < u.size(); ++i) {
    double p = 1;
    for (double &sk : s) {
      sk += p;
      p *= u[i];
    }
    r[0] += v[i];
    r[1] += v[i] * u[i];
    r[2] += v[i] * u[i] * u[i];
  }
  const double m[3][3] = {{s[0], s[1], s[2]}, {s[1], s[2], s[3]}, {s[2], s[3], s[4]}};
  return u.size() >= 3 && Solve3(m, r, coef);
}

template <class F> TParabola FitParabola(F &&f, double x0, double h) {
  TParabola p;
  p.X0 = x0;
  p.H = h;
  std::vector<double> u;
  std::vector<double> v;
  for (int k = -ParabolaHalfSamples; k <= ParabolaHalfSamples; ++k) {
    const double uk = static_cast<double>(k) / ParabolaHalfSamples;
    const double value = f(x0 + uk * h);
    if (std::isfinite(value)) {
      u.push_back(uk);
      v.push_back(value);
    }
  }
  double coef[3];
  if (u.size() < 5 || !ParabolaLeastSquares(u, v, coef))
    return p;
  p.A = coef[0];
  p.B = coef[1];
  p.C = coef[2];
  p.Ok = p.C > 0 && std::isfinite(p.Vertex());
  return p;
}

// The half-width over which a misfit f is fitted by a parabola: starting at
// h, doubled until f at both ends lies `wanted` above the minimum sMin, or
// until f runs out.
template <class F> double FitSpan(F &&f, double t, double sMin, double wanted, double h) {
  for (int grow = 0; grow < 60; ++grow) {
    const double up = f(t + h);
    const double down = f(t - h);
    if (!std::isfinite(up) || !std::isfinite(down))
      return grow > 0 ? h / 2 : h;
    if ((up + down) / 2 - sMin >= wanted && (up + down) / 2 > sMin)
      return h;
    h *= 2;
  }
  return h;
}

// The vertex of the parabola of f over span h around t, fitted once more
// around that vertex. False when f does not curve upward there.
template <class F> bool Vertex(F &&f, double t, double h, TParabola &parabola) {
  parabola = FitParabola(f, t, h);
  if (!parabola.Ok || std::fabs(parabola.Vertex() - t) > h)
    return false;
  const TParabola again = FitParabola(f, parabola.Vertex(), h);
  if (again.Ok && std::fabs(again.Vertex() - t) <= h)
    parabola = again;
  return true;
}

// How far from the moment t found the misfit stays as low as at two
// standard deviations (within `rise` of its least value sMin) anywhere on
// the grid of the coarse search, halved: one standard deviation. Where the
// misfit is one parabola this is never more than the uncertainty from its
// curvature; where it has a second low place or a long flat bottom (a flat
// eclipse with a short branch), the moment could as well lie there, and the
// uncertainty must say so.
double Ambiguity(const TGridValues &grid, double t, double sMin, double rise) {
  double widest = 0;
  for (const auto &[x, v] : grid)
    if (std::isfinite(v) && v <= sMin + rise)
      widest = std::max(widest, std::fabs(x - t));
  return widest / 2;
}

// Slope of the least-squares line through points [from, to) of the curve.
double Slope(const TCurve &c, int from, int to) {
  double sx = 0;
  double sm = 0;
  const double n = to - from;
  for (int i = from; i < to; ++i) {
    sx += c.X[static_cast<size_t>(i)];
    sm += c.M[static_cast<size_t>(i)];
  }
  double sxx = 0;
  double sxm = 0;
  for (int i = from; i < to; ++i) {
    const double dx = c.X[static_cast<size_t>(i)] - sx / n;
    sxx += dx * dx;
    sxm += dx * (c.M[static_cast<size_t>(i)] - sm / n);
  }
  return sxx > 0 ? sxm / sxx : 0;
}

// ----- the check of the data, the eclipse timed and the bottom of its dip

struct TDip {
  const char *Error = nullptr;
  int From = 0; // the rows of the eclipse timed
  int To = 0;
  double Lo = 0; // the bottom of the dip, where the minimum is sought
  double Hi = 0;
  int Eclipses = 0;
  bool ByLine = false; // chosen because the minimum line falls on it
  // How far from its bottom the eclipse reaches, with a margin, as far as
  // the curve shows it come back to the level outside; infinite when it
  // does not show that on either side.
  double HalfWidth = Inf;
};

// Running median of the brightness over an odd window, shortened at the ends.
std::vector<double> RunningMedian(const TCurve &c, int window) {
  const int n = c.Size();
  const int half = window / 2;
  std::vector<double> smooth(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const int a = std::max(0, i - half);
    const int b = std::min(n - 1, i + half);
    smooth[static_cast<size_t>(i)] = Median(std::vector<double>(c.M.begin() + a, c.M.begin() + b + 1));
  }
  return smooth;
}

// The scatter of the points of curve c (smoothed s, brightest level base,
// depth of the dip): from neighbouring points, and from the points outside
// the eclipse (their median absolute deviation). On a sparse night, and on
// a precise one with rounded contacts, the neighbours see the bends of the
// curve as scatter; the points outside the eclipse do not, but as they are
// picked by their brightness they may understate it, so they lower the
// estimate by at most a little.
double RobustNoise(const TCurve &c, const std::vector<double> &s, double base, double depth) {
  const double pointNoise = PointNoise(c);
  std::vector<double> quiet;
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i] <= base + depth / 4)
      quiet.push_back(c.M[i]);
  if (quiet.size() < 6)
    return pointNoise;
  const double centre = Median(quiet);
  for (double &m : quiet)
    m = std::fabs(m - centre);
  return std::min(pointNoise, std::max(1.4826 * Median(quiet), 0.6 * pointNoise));
}

double RobustNoise(const TCurve &c) {
  if (c.Size() < 3)
    return PointNoise(c);
  const std::vector<double> s = RunningMedian(c, c.Size() >= 40 ? 5 : 3);
  std::vector<double> sorted = s;
  std::sort(sorted.begin(), sorted.end());
  const double base = sorted[sorted.size() / 10];
  return RobustNoise(c, s, base, sorted.back() - base);
}

// Finds the eclipses of the night, chooses the one to time (the one the
// minimum line at `near` falls on, else the deepest), checks that it has
// both branches and finds the bottom of its dip. The dip is judged against
// the robust point-to-point scatter, so that a clear dip of three or four
// visual estimates counts.
TDip FindDip(const TCurve &c, double hint) {
  TDip dip;
  const int n = c.Size();
  const int window = n >= 40 ? 5 : 3;
  const std::vector<double> s = RunningMedian(c, window);
  std::vector<double> sorted = s;
  std::sort(sorted.begin(), sorted.end());
  const double base = sorted[static_cast<size_t>(n / 10)];
  const double depth = sorted.back() - base;
  const double noise = RobustNoise(c, s, base, depth);
  // A median of w points scatters by about 1.25 sigma / sqrt(w); a noisy
  // flat curve's smoothed extremes reach a few of those.
  const double smoothNoise = 1.25 * noise / std::sqrt(static_cast<double>(window));
  const double threshold = std::max(6.0 * smoothNoise, 1e-9);
  if (depth < threshold) {
    dip.Error = MinimumNoDip;
    return dip;
  }
  // Runs of the smoothed curve in the fainter half of the deepest dip; two
  // runs are one eclipse unless the curve between them comes back up close
  // to the base.
  struct TRun {
    int From, To, Bottom;
  };
  std::vector<TRun> runs;
  const double half = base + depth / 2;
  for (int i = 0; i < n; ++i) {
    if (s[static_cast<size_t>(i)] <= half)
      continue;
    if (!runs.empty()) {
      double brightest = Inf;
      for (int k = runs.back().To + 1; k < i; ++k)
        brightest = std::min(brightest, s[static_cast<size_t>(k)]);
      if (brightest > base + depth / 4) {
        runs.back().To = i;
        if (s[static_cast<size_t>(i)] > s[static_cast<size_t>(runs.back().Bottom)])
          runs.back().Bottom = i;
        continue;
      }
    }
    runs.push_back({i, i, i});
  }
  // Faint only at both ends and bright between: a brightening, not a dip.
  if (runs.size() == 2 && runs.front().From == 0 && runs.back().To == n - 1) {
    dip.Error = MinimumNoDip;
    return dip;
  }
  dip.Eclipses = static_cast<int>(runs.size());
  size_t chosen = 0;
  bool byLine = false;
  for (size_t k = 0; k < runs.size(); ++k) {
    const TRun &r = runs[k];
    const double widen = (c.X[static_cast<size_t>(r.To)] - c.X[static_cast<size_t>(r.From)]) / 2;
    if (std::isfinite(hint) && hint >= c.X[static_cast<size_t>(r.From)] - widen &&
        hint <= c.X[static_cast<size_t>(r.To)] + widen) {
      chosen = k;
      byLine = true;
      break;
    }
    if (s[static_cast<size_t>(r.Bottom)] > s[static_cast<size_t>(runs[chosen].Bottom)])
      chosen = k;
  }
  dip.ByLine = byLine && runs.size() > 1;
  // The eclipse reaches to the brightest point between it and its
  // neighbours.
  auto brightestBetween = [&s](int a, int b) {
    int best = a;
    for (int k = a; k <= b; ++k)
      if (s[static_cast<size_t>(k)] < s[static_cast<size_t>(best)])
        best = k;
    return best;
  };
  const int from = chosen > 0 ? brightestBetween(runs[chosen - 1].To, runs[chosen].From) : 0;
  const int to = chosen + 1 < runs.size() ? brightestBetween(runs[chosen].To, runs[chosen + 1].From) : n - 1;
  dip.From = from;
  dip.To = to;
  const int top = runs[chosen].Bottom;
  // How far the smoothed curve comes back up (brighter) on each side.
  double riseLeft = 0;
  double riseRight = 0;
  for (int i = from; i < top; ++i)
    riseLeft = std::max(riseLeft, s[static_cast<size_t>(top)] - s[static_cast<size_t>(i)]);
  for (int i = top + 1; i <= to; ++i)
    riseRight = std::max(riseRight, s[static_cast<size_t>(top)] - s[static_cast<size_t>(i)]);
  // With the dip itself established, a branch needs to rise less: a night
  // that ends soon after the minimum still shows its ascending branch.
  const double branch = threshold / 3;
  const bool left = riseLeft >= branch;
  const bool right = riseRight >= branch;
  if (!left && !right) {
    dip.Error = MinimumNoDip;
    return dip;
  }
  if (!left || !right) {
    // The faintest part lies at one end. A branch that levels off there has
    // reached the bottom and lacks its other half; a curve that keeps or
    // steepens its course toward that end has no dip at all.
    const int m = to - from + 1;
    const int third = std::max(2, m / 3);
    const bool faintAtEnd = top >= from + m / 2;
    const double endSlope = std::fabs(faintAtEnd ? Slope(c, to + 1 - third, to + 1) : Slope(c, from, from + third));
    const double otherSlope =
        std::max(std::fabs(Slope(c, from + third, to + 1 - third)),
                 std::fabs(faintAtEnd ? Slope(c, from, from + third) : Slope(c, to + 1 - third, to + 1)));
    dip.Error = endSlope >= 0.75 * otherSlope ? MinimumNoDip
                : faintAtEnd                     ? MinimumMissingAscending
                                                 : MinimumMissingDescending;
    return dip;
  }
  // The bottom: the run of points around the faintest part that lie in the
  // lower half of the shallower side.
  const double level = s[static_cast<size_t>(top)] - std::min(riseLeft, riseRight) / 2;
  int a = top;
  int b = top;
  while (a > from && s[static_cast<size_t>(a - 1)] >= level)
    --a;
  while (b < to && s[static_cast<size_t>(b + 1)] >= level)
    ++b;
  // Where the smoothed curve is back within a tenth of the depth of the
  // level outside the eclipse.
  const double outside = base + 0.1 * depth;
  double reach = 0;
  for (int i = top; i >= from; --i)
    if (s[static_cast<size_t>(i)] <= outside) {
      reach = c.X[static_cast<size_t>(top)] - c.X[static_cast<size_t>(i)];
      break;
    }
  for (int i = top; i <= to; ++i)
    if (s[static_cast<size_t>(i)] <= outside) {
      reach = std::max(reach, c.X[static_cast<size_t>(i)] - c.X[static_cast<size_t>(top)]);
      break;
    }
  if (reach > 0)
    dip.HalfWidth = 1.25 * reach;
  dip.Lo = c.X[static_cast<size_t>(std::max(a - 1, from))];
  dip.Hi = c.X[static_cast<size_t>(std::min(b + 1, to))];
  return dip;
}

// ----- the data prepared once for all methods

struct TPrepared {
  const char *Error = nullptr;
  double Origin = 0;
  TCurve Curve; // the eclipse timed
  TCurve Folded; // the same in at most MaxFoldRows bins
  TDip Dip;
  double Noise = 0; // point-to-point scatter of one point of unit weight
  double FoldedNoise = 0;
  std::vector<double> Smooth; // running median of Curve
  int SmoothWindow = 1;
  int Steps = CoarseSteps; // trial moments of the coarse search
  bool MomentOnly = false;  // the moment is wanted, not its uncertainty
  bool Trend = false;
};

TPrepared Prepare(const std::vector<TLightPoint> &points, const TMinimumAssistantOptions &options) {
  TPrepared p;
  p.Trend = options.Trend;
  std::vector<TLightPoint> usable;
  for (const TLightPoint &point : points)
    if (std::isfinite(point.T) && std::isfinite(point.M) && std::isfinite(point.Weight) && point.Weight > 0)
      usable.push_back(point);
  std::sort(usable.begin(), usable.end(), [](const TLightPoint &a, const TLightPoint &b) { return a.T < b.T; });
  // Times are kept as days from the first point, so that the differences
  // the methods take keep their precision.
  if (!usable.empty())
    p.Origin = usable.front().T;
  std::vector<TRow> rows;
  rows.reserve(usable.size());
  for (const TLightPoint &point : usable) {
    const double x = point.T - p.Origin;
    // Points at the same moment count once: they give no shape to the curve.
    if (!rows.empty() && rows.back().X == x) {
      TRow &last = rows.back();
      last.M = (last.W * last.M + point.Weight * point.M) / (last.W + point.Weight);
      last.W += point.Weight;
    } else {
      rows.push_back({x, point.M, point.Weight, 0});
    }
  }
  if (rows.size() < static_cast<size_t>(MinPoints)) {
    p.Error = MinimumTooFewPoints;
    return p;
  }
  MarkGaps(rows);
  rows = Binned(rows, MaxRows);
  const TCurve night = MakeCurve(rows);
  const double hint = options.Near > 0 ? options.Near - p.Origin : std::numeric_limits<double>::quiet_NaN();
  p.Dip = FindDip(night, hint);
  p.Error = p.Dip.Error;
  if (p.Error)
    return p;
  // Only the eclipse timed takes part.
  const std::vector<TRow> eclipse(rows.begin() + p.Dip.From, rows.begin() + p.Dip.To + 1);
  p.Curve = MakeCurve(eclipse);
  p.Folded = MakeCurve(Binned(eclipse, MaxFoldRows));
  if (p.Curve.Size() < MinPoints || p.Folded.Size() < MinPoints) {
    p.Error = MinimumTooFewPoints;
    return p;
  }
  p.Noise = RobustNoise(p.Curve);
  p.FoldedNoise = RobustNoise(p.Folded);
  p.SmoothWindow = p.Curve.Size() >= 40 ? 5 : 3;
  p.Smooth = RunningMedian(p.Curve, p.SmoothWindow);
  return p;
}

// A moment needs the curve to come back up on both sides of it: the
// symmetry of a branch with itself says nothing. Each side must rise by a
// good part of what the other shows and clearly above the noise; else the
// night does not hold the minimum and the branch that is missing is named.
// (A night that ended before the minimum may still look like a dip to a
// fit: the last points, fading on, then pass for the bottom and a moment
// far too early comes out.)
constexpr double MinBranchRise = 0.15;

const char *MissingBranch(const TPrepared &p, double t) {
  const TCurve &c = p.Curve;
  const std::vector<double> &s = p.Smooth;
  if (s.size() != c.X.size() || s.empty())
    return nullptr;
  // The level at the moment: the faintest of the smoothed curve close by.
  double level = -Inf;
  size_t nearest = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (std::fabs(c.X[i] - t) <= 2 * c.Spacing)
      level = std::max(level, s[i]);
    if (std::fabs(c.X[i] - t) < std::fabs(c.X[nearest] - t))
      nearest = i;
  }
  if (!std::isfinite(level))
    level = s[nearest];
  double before = -Inf;
  double after = -Inf;
  int countBefore = 0;
  int countAfter = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (c.X[i] < t - c.Spacing / 2) {
      before = std::max(before, level - s[i]);
      ++countBefore;
    } else if (c.X[i] > t + c.Spacing / 2) {
      after = std::max(after, level - s[i]);
      ++countAfter;
    }
  }
  const double smoothNoise = 1.25 * p.Noise / std::sqrt(static_cast<double>(p.SmoothWindow));
  const double need = std::max(MinBranchRise * std::max(before, after), 2 * smoothNoise);
  const bool ascending = countAfter >= MinPairsPerSide && after >= need;
  const bool descending = countBefore >= MinPairsPerSide && before >= need;
  if (!ascending && (descending || after <= before))
    return MinimumMissingAscending;
  if (!descending)
    return MinimumMissingDescending;
  return nullptr;
}

void SetTexts(TMinimumTiming &timing) {
  // The time is shown to the nearest minute: 22:57:40 reads 22:58, as an
  // observer would round it, not the 22:57 that dropping the seconds gives.
  const double minutes = std::round(timing.T * 1440.0);
  timing.TimeText = FormatDateTime("hh:nn", JDToDateTime(minutes / 1440.0));
  timing.JDText = FormatFloat(timing.T, 5);
  timing.SigmaText = FormatFloat(timing.Sigma * 1440.0, 1);
}

// The misfit scatter of a method agrees with the point-to-point noise
// within what the number of points allows.
bool ScatterAgrees(double scatter, double noise, int used) {
  return scatter <= (1.4 + 2.0 / std::sqrt(std::max(used, 1))) * noise + 1e-12;
}

// Ends a timing: the floor of the uncertainty, the texts, and a refusal
// when nothing finite came out.
template <class T> void Finish(T &result, const TPrepared &p, double noise, double t, double sigma) {
  // An uncertainty longer than the night itself says the curve holds no
  // moment at all (a flat misfit on a few scattered estimates).
  if (!std::isfinite(sigma) || !std::isfinite(t) ||
      (!p.Curve.X.empty() && sigma > p.Curve.X.back() - p.Curve.X.front())) {
    result.Error = MinimumNoDip;
    return;
  }
  if (!p.MomentOnly)
    if (const char *missing = MissingBranch(p, t)) {
      result.Error = missing;
      return;
    }
  result.T = p.Origin + t;
  result.Sigma = std::max(sigma, SigmaFloor);
  result.ResidualsOk = ScatterAgrees(result.Scatter, noise, result.Used);
  SetTexts(result);
}

// ----- a misfit of the curve with its mirror image

// The sums of one mirror comparison at a trial moment; with a trend, the
// trend b changes every difference by -2 b (x - T) and is fitted at each
// trial moment by least squares.
struct TMisfit {
  double S = Inf;       // weighted sum of squared differences (trend removed); Inf when the fold is too short
  double SumP = 0;      // sum of the comparison weights
  double SumPV = 0;     // sum of the weights times the variance factors of the differences
  double SumTrust = 0;  // sum of the trust of the comparisons
  double SumTrustW = 0; // the same times the points' weights
  double Slope = 0;     // the trend fitted, mag per day
  int Pairs = 0;
};

// Compares the points in [t - reach, t + reach] whose mirror image 2t - x
// falls on known curve with the straight line between the points there.
// With inverse-variance weights each difference counts by how well it is
// known (the mirror fit); without, every point counts by its own weight (Kwee
// and van Woerden). As x grows the mirror time falls, so one pass with a
// falling segment index does it in linear time.
// With a trend fitted, the half-width of the eclipse beyond which the curve
// is flat but for the trend (infinite when the night does not show it);
// negative without a trend.
double TrendWidth(const TPrepared &p) { return p.Trend ? p.Dip.HalfWidth : -1; }

TMisfit Fold(const TCurve &c, double t, double reach, bool inverseVariance, double trendWidth) {
  const bool trend = trendWidth >= 0;
  TMisfit result;
  const int n = c.Size();
  int left = 0;
  int right = 0;
  int j = n - 2;
  double spr2 = 0;
  double spxr = 0;
  double spxx = 0;
  const int first =
      static_cast<int>(std::lower_bound(c.X.begin(), c.X.end(), t - reach) - c.X.begin());
  for (int i = first; i < n; ++i) {
    const size_t ii = static_cast<size_t>(i);
    const double offset = c.X[ii] - t;
    if (offset > reach)
      break;
    const double tau = 2 * t - c.X[ii];
    if (tau > c.X.back())
      continue;
    if (tau < c.X.front())
      break;
    while (j > 0 && c.X[static_cast<size_t>(j)] > tau)
      --j;
    // A point near the moment sees its own mirror image on the stretch of
    // the curve next to it; that comparison tells nothing about the moment,
    // so it fades out within a spacing or two of the point. The edge of a
    // fixed reach fades too.
    double trust = c.MirrorTrust(j, tau) * std::clamp(std::fabs(tau - c.X[ii]) / c.Spacing - 1, 0.0, 1.0);
    if (std::isfinite(reach))
      trust *= std::clamp((reach - std::fabs(offset)) / c.Taper, 0.0, 1.0);
    if (trust <= 0)
      continue;
    const size_t a = static_cast<size_t>(j);
    const double u = (tau - c.X[a]) / (c.X[a + 1] - c.X[a]);
    const double r = c.M[ii] - (c.M[a] + u * (c.M[a + 1] - c.M[a]));
    // Variance of the difference for points of unit variance at unit
    // weight; when the segment ends in the point itself, the point partly
    // cancels.
    double v = 0;
    if (a == ii)
      v = u * u * (1 / c.W[ii] + 1 / c.W[a + 1]);
    else if (a + 1 == ii)
      v = (1 - u) * (1 - u) * (1 / c.W[ii] + 1 / c.W[a]);
    else
      v = 1 / c.W[ii] + (1 - u) * (1 - u) / c.W[a] + u * u / c.W[a + 1];
    const double p = inverseVariance ? trust / v : trust * c.W[ii];
    const double x = 2 * offset;
    spr2 += p * r * r;
    spxr += p * x * r;
    spxx += p * x * x;
    result.SumP += p;
    result.SumPV += p * v;
    result.SumTrust += trust;
    result.SumTrustW += trust * c.W[ii];
    ++result.Pairs;
    if (offset < 0)
      ++left;
    else
      ++right;
  }
  if (!(left >= MinPairsPerSide && right >= MinPairsPerSide && result.SumP > 0))
    return result;
  if (!trend || !(spxx > 0)) {
    result.S = spr2;
    return result;
  }
  // The points outside the eclipse lie on a straight line of the same
  // slope: they hold the trend where the differences alone cannot tell it
  // from a shift of the moment (a straight branch folded about any moment
  // on it differs from itself by exactly a linear trend).
  double sw = 0;
  double swx = 0;
  double swm = 0;
  double swxx = 0;
  double swxm = 0;
  if (std::isfinite(trendWidth))
    for (size_t i = 0; i < c.X.size(); ++i) {
      const double x = c.X[i] - t;
      const double w = c.W[i] * std::clamp((std::fabs(x) - trendWidth) / c.Taper, 0.0, 1.0);
      if (w <= 0)
        continue;
      sw += w;
      swx += w * x;
      swm += w * c.M[i];
      swxx += w * x * x;
      swxm += w * x * c.M[i];
    }
  double outXX = 0;
  double outXM = 0;
  if (sw > 0) {
    outXX = swxx - swx * swx / sw;
    outXM = swxm - swx * swm / sw;
  }
  const double b = (spxr + outXM) / (spxx + outXX);
  result.S = std::max(spr2 - 2 * b * spxr + b * b * spxx, 0.0);
  result.Slope = b;
  return result;
}

// ----- what correlated noise does to a moment found by symmetry

// Every method finds the moment from how the curve differs from its mirror
// image: only the part of the noise that is odd about the moment moves it.
// The differences D(x) = m(x) - m(2T - x) (the trend removed) are that part.
// Their scatter gives the variance of a point of unit weight that matters
// for the moment (a symmetric misfit of the shape does not move it, and a
// flexible profile soaks up part of slow noise, so the residuals of a fit
// may say either more or less), and their means over stretches of time
// tell whether neighbouring points wander together: slow changes of the
// sky or the instrument lasting tens of minutes move whole stretches of a
// branch, and an uncertainty that assumes independent points is too small
// by the factor beta = sqrt(observed / expected variance of the stretch
// means), the time-averaging test of transit timing. Stretches run up to
// the length of a branch, the scale on which the moment feels the noise.
struct TOddNoise {
  double Unit = 0; // variance of a point of unit weight in the differences
  double Beta = 1;
  int Count = 0; // differences
};

TOddNoise OddNoise(const TCurve &c, double t, double slope, double branch) {
  TOddNoise result;
  const int n = c.Size();
  if (n < 4)
    return result;
  struct TDifference {
    double X;
    double D;
    double U;
    int I;
    int A; // the segment (A, A + 1) of the mirror image
  };
  std::vector<TDifference> before;
  std::vector<TDifference> after;
  double sumD2 = 0;
  double sumV = 0;
  for (int i = 0; i < n; ++i) {
    const size_t ii = static_cast<size_t>(i);
    const double tau = 2 * t - c.X[ii];
    if (tau < c.X.front() || tau > c.X.back())
      continue;
    const int a = c.SegmentOf(tau);
    // A point that sees itself on the other side tells nothing; a mirror
    // image in a gap has no curve to be compared with.
    if (a == i || a + 1 == i || c.InGap(a))
      continue;
    const size_t aa = static_cast<size_t>(a);
    const double u = std::clamp((tau - c.X[aa]) / (c.X[aa + 1] - c.X[aa]), 0.0, 1.0);
    const double d = c.M[ii] - ((1 - u) * c.M[aa] + u * c.M[aa + 1]) - 2 * slope * (c.X[ii] - t);
    sumD2 += d * d;
    sumV += 1 / c.W[ii] + (1 - u) * (1 - u) / c.W[aa] + u * u / c.W[aa + 1];
    (c.X[ii] < t ? before : after).push_back({c.X[ii], d, u, i, a});
  }
  result.Count = static_cast<int>(before.size() + after.size());
  if (!(sumV > 0) || result.Count < 8)
    return result;
  result.Unit = sumD2 / sumV;
  if (!(result.Unit > 0))
    return result;
  // One side holds all there is: the other side's differences are the same
  // ones with the sign turned.
  const std::vector<TDifference> &side = after.size() >= before.size() ? after : before;
  const int m = static_cast<int>(side.size());
  if (m < 8)
    return result;
  const double span = side.back().X - side.front().X;
  if (!(span > 0))
    return result;
  // The moment itself is chosen so that the differences along a branch
  // cancel (and a trend, so that they do not grow along it): stretches
  // longer than half a branch lose the very wandering that moved it and
  // would show too little. They are left out, and the ratio at the length
  // of a branch is found from the shorter ones below.
  const double longest = std::min(branch / 2, span / 3);
  // The coefficient of every point in a stretch's sum of differences: a
  // point can be the compared one and part of a mirror image at once.
  std::vector<double> coefficient(static_cast<size_t>(n), 0.0);
  std::vector<int> touched;
  struct TRatio {
    double Length;
    double Ratio;  // observed over expected variance of the stretch sums
    double Weight; // independent stretches of this length
  };
  std::vector<TRatio> ratios;
  for (double length = 2 * c.Spacing; length <= longest; length *= 2) {
    double observed = 0;
    double expected = 0;
    // Stretches start at every difference (overlapping), which steadies the
    // estimate on a night that holds only a few stretches of this length.
    for (int from = 0; from < m; ++from) {
      const double end = side[static_cast<size_t>(from)].X + length;
      if (end > side.back().X + c.Spacing / 2)
        break;
      double sum = 0;
      touched.clear();
      auto add = [&](int k, double value) {
        double &slot = coefficient[static_cast<size_t>(k)];
        if (slot == 0)
          touched.push_back(k);
        slot += value;
      };
      for (int k = from; k < m && side[static_cast<size_t>(k)].X < end; ++k) {
        const TDifference &e = side[static_cast<size_t>(k)];
        sum += e.D;
        add(e.I, 1);
        add(e.A, -(1 - e.U));
        add(e.A + 1, -e.U);
      }
      double variance = 0;
      for (const int k : touched) {
        double &slot = coefficient[static_cast<size_t>(k)];
        variance += slot * slot / c.W[static_cast<size_t>(k)];
        slot = 0;
      }
      observed += sum * sum;
      expected += result.Unit * variance;
    }
    if (expected > 0)
      ratios.push_back({length, observed / expected, span / length});
  }
  if (ratios.empty())
    return result;
  // A night holds few stretches as long as a branch, so the ratio is read
  // from all lengths at once: noise that forgets itself over a time tau
  // raises the variance of a stretch of length L by R(L) = 1 + A h(L / tau),
  // with h(z) = 1 - (1 - exp(-z)) / z. A and tau are fitted (the short
  // stretches, of which there are many, count most) and the ratio taken at
  // the length of the branch, R(B).
  auto h = [](double z) { return z < 1e-6 ? z / 2 : 1 - (1 - std::exp(-z)) / z; };
  double bestMisfit = Inf;
  double best2 = 1;
  for (double tau = c.Spacing / 2; tau <= 4 * branch; tau *= std::sqrt(2.0)) {
    double shh = 0;
    double shr = 0;
    for (const TRatio &r : ratios) {
      const double hk = h(r.Length / tau);
      shh += r.Weight * hk * hk;
      shr += r.Weight * hk * (r.Ratio - 1);
    }
    const double a = shh > 0 ? std::max(shr / shh, 0.0) : 0;
    double misfit = 0;
    for (const TRatio &r : ratios) {
      const double d = r.Ratio - 1 - a * h(r.Length / tau);
      misfit += r.Weight * d * d;
    }
    if (misfit < bestMisfit) {
      bestMisfit = misfit;
      best2 = 1 + a * h(branch / tau);
    }
  }
  // The excess rests on about S / B independent stretches of a branch's
  // length, and its estimate scatters by about sqrt(B / S) of itself; a
  // night whose estimate came out low would claim too much, so the excess
  // is taken one such standard deviation up.
  const double excess = std::max(best2 - 1, 0.0) * (1 + 1.5 * std::sqrt(std::min(branch / span, 1.0)));
  result.Beta = std::sqrt(1 + excess);
  return result;
}

// The length of a branch: from the bottom to where the curve is back
// outside the eclipse, or what the night shows of it.
double BranchLength(const TPrepared &p, const TCurve &c) {
  if (std::isfinite(p.Dip.HalfWidth))
    return p.Dip.HalfWidth / 1.25;
  return (c.X.back() - c.X.front()) / 2;
}

// ----- the mirror fit

TMirrorTiming MirrorFitCore(const TPrepared &p) {
  TMirrorTiming result;
  if (p.Error) {
    result.Error = p.Error;
    return result;
  }
  const TCurve &c = p.Folded;
  // Every point whose mirror image falls on the curve takes part; the
  // misfit is the weighted mean of the squared differences.
  auto f = [&c, &p](double x) {
    const TMisfit m = Fold(c, x, Inf, true, TrendWidth(p));
    return m.S / m.SumP;
  };
  double t = 0;
  double s = 0;
  TGridValues grid;
  if (!Minimise(f, p.Dip.Lo, p.Dip.Hi, p.Steps, t, s, &grid)) {
    result.Error = MinimumMissingBranch;
    return result;
  }
  // The moment is the vertex of a parabola fitted over a span where the
  // misfit has risen well above the small-scale structure that the straight
  // lines between noisy points give it.
  const TMisfit atMoment = Fold(c, t, Inf, true, TrendWidth(p));
  const double h =
      FitSpan(f, t, s, CurvatureRise * s / std::max(atMoment.Pairs, 1), std::max(c.Spacing / 4, 1e-7));
  TParabola parabola;
  if (!Vertex(f, t, h, parabola)) {
    result.Error = MinimumNoDip;
    return result;
  }
  t = parabola.Vertex();
  const TMisfit at = Fold(c, t, Inf, true, TrendWidth(p));
  result.Pairs = at.Pairs;
  result.Used = at.Pairs;
  if (!std::isfinite(at.S)) {
    result.Error = MinimumMissingBranch;
    return result;
  }
  // The curvature: with sigma^2 the variance of a point of unit weight,
  // estimated from the differences at the moment (each difference has the
  // variance sigma^2 v and counts by trust / v), a shift dT of the moment
  // changes every difference by 2 f' dT, and each point's noise enters
  // twice, as a point and as a witness for the other branch; the moment then
  // scatters by sigma^2 / sum(trust w f'^2), which with the curvature a of
  // the mean misfit is 4 sigma^2 / (a sum(trust w)).
  result.Scatter = std::sqrt(at.S / at.SumTrust);
  const double sigma2 = std::max(at.S / at.SumTrust, NoiseFloor * p.FoldedNoise * p.FoldedNoise);
  result.SigmaCurvature = std::sqrt(4 * sigma2 / (parabola.Curvature() * at.SumTrustW));
  // Two standard deviations raise the mean misfit by a (2 sigma_T)^2.
  const double ambiguity = p.MomentOnly ? 0 : Ambiguity(grid, t, f(t), 16 * sigma2 / at.SumTrustW);
  if (!p.MomentOnly)
    result.RedNoise = OddNoise(c, t, at.Slope, BranchLength(p, c)).Beta;
  Finish(result, p, p.FoldedNoise, t, std::max(result.RedNoise * result.SigmaCurvature, ambiguity));
  return result;
}

// ----- Kwee and van Woerden

TKweeVanWoerdenTiming KweeVanWoerdenCore(const TPrepared &p) {
  TKweeVanWoerdenTiming result;
  if (p.Error) {
    result.Error = p.Error;
    return result;
  }
  const TCurve &c = p.Folded;
  // S(T): the sum of squared differences of the original points in a fold
  // of fixed reach about T with the curve interpolated on the other branch
  // (the method's interpolation to equal steps adds values that hold no
  // information of their own). The reach is what the shorter branch allows
  // around the bottom, so that every trial moment compares the same stretch.
  const double reach = std::max(std::min(p.Dip.Hi - c.X.front(), c.X.back() - p.Dip.Lo), 4 * c.Spacing);
  // Near an end of the data the fold loses comparisons; S is therefore
  // taken as the mean difference times the number of comparisons at the
  // best trial moment, or a trial moment with fewer comparisons would look
  // better for that alone.
  auto mean = [&c, &p, reach](double x) {
    const TMisfit m = Fold(c, x, reach, false, TrendWidth(p));
    return m.S / m.SumP;
  };
  double t1 = 0;
  double s1 = 0;
  TGridValues grid;
  if (!Minimise(mean, p.Dip.Lo, p.Dip.Hi, p.Steps, t1, s1, &grid)) {
    result.Error = MinimumMissingBranch;
    return result;
  }
  const double count = Fold(c, t1, reach, false, p.Trend).SumP;
  auto sum = [&mean, count](double x) { return mean(x) * count; };
  s1 *= count;
  // Fitted by least squares over many trial moments, over a span where S has
  // risen well above its noise; not through three neighbouring trials,
  // whose curvature the noise of the interpolated slopes decides.
  const TMisfit atMoment = Fold(c, t1, reach, false, TrendWidth(p));
  const double h =
      FitSpan(sum, t1, s1, CurvatureRise * s1 / std::max(atMoment.Pairs, 1), std::max(c.Spacing / 4, 1e-7));
  TParabola parabola;
  if (!Vertex(sum, t1, h, parabola)) {
    result.Error = MinimumNoDip;
    return result;
  }
  const double t = parabola.Vertex();
  const TMisfit at = Fold(c, t, reach, false, TrendWidth(p));
  if (!std::isfinite(at.S)) {
    result.Error = MinimumMissingBranch;
    return result;
  }
  result.GridPoints = at.Pairs;
  result.Used = at.Pairs;
  // sigma^2 = S_min / (a (Z - 1)), S = S_min + a (T - T0)^2. S_min is S at
  // the moment found, not the low point of the fitted parabola, which noise
  // can push to zero or below. Z - 1 counts the independent differences:
  // each point's noise enters twice (as a point and as a witness for the
  // other branch), and a difference's variance holds that of the
  // interpolated value too; carried through, Z - 1 = sum(w v) / 4 with v the
  // variance factor of each difference. The classic Z = N / 4 is kept for
  // comparison.
  const double curvature = parabola.Curvature();
  const double zMinus1 = at.SumPV / 4;
  result.Scatter = std::sqrt(at.S / at.SumPV);
  // When S_min is smaller than the noise of the points allows, the error
  // rests on the noise instead.
  const double sMin = std::max(at.S, NoiseFloor * p.FoldedNoise * p.FoldedNoise * at.SumPV);
  result.SigmaDeeg = std::sqrt(sMin / (curvature * zMinus1));
  const double zClassic = at.Pairs / 4.0;
  result.SigmaClassic = zClassic > 1 ? std::sqrt(at.S / (curvature * (zClassic - 1))) : Inf;
  // Two standard deviations raise S by a (2 sigma_T)^2; the grid holds S
  // over the number of comparisons.
  const double ambiguity =
      p.MomentOnly ? 0 : Ambiguity(grid, t, mean(t), 4 * result.SigmaDeeg * result.SigmaDeeg * curvature / count);
  if (!p.MomentOnly)
    result.RedNoise = OddNoise(c, t, at.Slope, BranchLength(p, c)).Beta;
  Finish(result, p, p.FoldedNoise, t, std::max(result.RedNoise * result.SigmaDeeg, ambiguity));
  return result;
}

// ----- the model fit

// The centred cubic B-spline, nonzero on (-2, 2).
double CubicBSpline(double u) {
  const double a = std::fabs(u);
  if (a >= 2)
    return 0;
  if (a >= 1)
    return (2 - a) * (2 - a) * (2 - a) / 6;
  return (4 - 6 * a * a + 3 * a * a * a) / 6;
}

// A symmetric eclipse profile: a cubic spline in (t - T) with knots every h
// days, even about T (the coefficients of the knots at -kh and +kh are
// one), plus a linear trend when asked for. For a trial moment the profile
// is linear in its coefficients, so the least squares is exact; the moment
// is then found by minimising the sum of squared residuals over T.
struct TProfileFit {
  double Chi2 = Inf; // weighted sum of squared residuals
  double Slope = 0;
  int Parameters = 0;
};

int ProfileKnots(int points) { return std::clamp(points / 12, 2, 20); }

TProfileFit FitProfile(const TCurve &c, double t, bool trend, double halfWidth) {
  TProfileFit fit;
  const int n = c.Size();
  const int knots = ProfileKnots(n);
  const int np = knots + 2 + (trend ? 1 : 0); // spline coefficients 0 .. knots + 1, and the trend
  fit.Parameters = np;
  if (n <= np + 1)
    return fit;
  // Outside the eclipse the profile is flat, so that there the trend, not
  // the profile, follows the curve: without that, on a night that covers
  // one side only, a profile even about any moment and a trend could follow
  // a straight stretch of a branch equally well.
  const double reach = std::min(std::max(t - c.X.front(), c.X.back() - t), halfWidth);
  if (!(reach > 0))
    return fit;
  const double h = reach / knots;
  // Brightness about its mean, so that the sums keep their precision.
  double mean = 0;
  double sw = 0;
  for (int i = 0; i < n; ++i) {
    mean += c.W[static_cast<size_t>(i)] * c.M[static_cast<size_t>(i)];
    sw += c.W[static_cast<size_t>(i)];
  }
  mean /= sw;
  std::vector<double> g(static_cast<size_t>(np * np), 0.0);
  std::vector<double> r(static_cast<size_t>(np), 0.0);
  // The basis of a point: at most four spline coefficients and the trend.
  auto basis = [&](size_t i, std::array<int, 5> &index, std::array<double, 5> &value) {
    const double x = c.X[i] - t;
    const double u = std::min(std::fabs(x), reach) / h;
    const int k0 = static_cast<int>(std::floor(u)) - 1;
    int count = 0;
    for (int k = k0; k <= k0 + 3; ++k) {
      const double b = CubicBSpline(u - k);
      const int coef = std::abs(k);
      if (b == 0 || coef > knots + 1)
        continue;
      // The knot at -h mirrors the one at +h.
      bool merged = false;
      for (int q = 0; q < count; ++q)
        if (index[static_cast<size_t>(q)] == coef) {
          value[static_cast<size_t>(q)] += b;
          merged = true;
        }
      if (!merged) {
        index[static_cast<size_t>(count)] = coef;
        value[static_cast<size_t>(count)] = b;
        ++count;
      }
    }
    if (!trend)
      return count;
    index[static_cast<size_t>(count)] = np - 1;
    value[static_cast<size_t>(count)] = x;
    return count + 1;
  };
  std::array<int, 5> index{};
  std::array<double, 5> value{};
  for (int i = 0; i < n; ++i) {
    const size_t ii = static_cast<size_t>(i);
    const int count = basis(ii, index, value);
    const double w = c.W[ii];
    const double m = c.M[ii] - mean;
    for (int a = 0; a < count; ++a) {
      const size_t ia = static_cast<size_t>(index[static_cast<size_t>(a)]);
      r[ia] += w * value[static_cast<size_t>(a)] * m;
      for (int b = 0; b < count; ++b)
        g[ia * static_cast<size_t>(np) + static_cast<size_t>(index[static_cast<size_t>(b)])] +=
            w * value[static_cast<size_t>(a)] * value[static_cast<size_t>(b)];
    }
  }
  // Cholesky; a coefficient without data (a knot no point reaches) is held
  // at zero by a tiny ridge rather than failing.
  const size_t N = static_cast<size_t>(np);
  double scale = 0;
  for (size_t k = 0; k < N; ++k)
    scale = std::max(scale, g[k * N + k]);
  for (size_t k = 0; k < N; ++k)
    g[k * N + k] += 1e-12 * scale + 1e-300;
  for (size_t j = 0; j < N; ++j) {
    double d = g[j * N + j];
    for (size_t k = 0; k < j; ++k)
      d -= g[j * N + k] * g[j * N + k];
    if (!(d > 0))
      return fit;
    const double l = std::sqrt(d);
    g[j * N + j] = l;
    for (size_t i = j + 1; i < N; ++i) {
      double e = g[i * N + j];
      for (size_t k = 0; k < j; ++k)
        e -= g[i * N + k] * g[j * N + k];
      g[i * N + j] = e / l;
    }
  }
  std::vector<double> coef(N);
  for (size_t i = 0; i < N; ++i) {
    double e = r[i];
    for (size_t k = 0; k < i; ++k)
      e -= g[i * N + k] * coef[k];
    coef[i] = e / g[i * N + i];
  }
  for (size_t i = N; i-- > 0;) {
    double e = coef[i];
    for (size_t k = i + 1; k < N; ++k)
      e -= g[k * N + i] * coef[k];
    coef[i] = e / g[i * N + i];
  }
  double chi2 = 0;
  for (int i = 0; i < n; ++i) {
    const size_t ii = static_cast<size_t>(i);
    const int count = basis(ii, index, value);
    double model = 0;
    for (int a = 0; a < count; ++a)
      model += coef[static_cast<size_t>(index[static_cast<size_t>(a)])] * value[static_cast<size_t>(a)];
    const double d = c.M[ii] - mean - model;
    chi2 += c.W[ii] * d * d;
  }
  fit.Chi2 = chi2;
  fit.Slope = trend ? coef[N - 1] : 0;
  return fit;
}

TModelFitTiming ModelFitCore(const TPrepared &p) {
  TModelFitTiming result;
  if (p.Error) {
    result.Error = p.Error;
    return result;
  }
  const TCurve &c = p.Curve;
  const int n = c.Size();
  const int np = ProfileKnots(n) + 2 + (p.Trend ? 1 : 0);
  if (n < np + 3) {
    result.Error = MinimumTooFewPoints;
    return result;
  }
  auto chi2 = [&c, &p](double x) { return FitProfile(c, x, p.Trend, p.Dip.HalfWidth).Chi2; };
  double t = 0;
  double s = 0;
  TGridValues grid;
  if (!Minimise(chi2, p.Dip.Lo, p.Dip.Hi, p.Steps, t, s, p.MomentOnly ? nullptr : &grid)) {
    result.Error = MinimumNoDip;
    return result;
  }
  if (p.MomentOnly) {
    result.T = p.Origin + t;
    return result;
  }
  // The variance of a point of unit weight from the residuals; the moment's
  // variance is that over the curvature of the sum of squares (the profile
  // of the least squares in T, which holds the correlation of T with the
  // shape and the trend).
  const double dof = n - np - 1;
  const double unit = s / dof;
  const double h = FitSpan(chi2, t, s, 9 * std::max(unit, 1e-30), std::max(c.Spacing / 4, 1e-7));
  TParabola parabola;
  if (!Vertex(chi2, t, h, parabola)) {
    result.Error = MinimumNoDip;
    return result;
  }
  // The sum of squares has no small-scale structure: its least value is
  // the moment; the parabola gives its curvature.
  const TProfileFit at = FitProfile(c, t, p.Trend, p.Dip.HalfWidth);
  if (!std::isfinite(at.Chi2)) {
    result.Error = MinimumNoDip;
    return result;
  }
  result.Parameters = np + 1; // with the moment
  result.Slope = at.Slope;
  result.Used = n;
  result.Scatter = std::sqrt(at.Chi2 / dof);
  // The variance that moves the moment is that of the odd part of the
  // residuals (see OddNoise); the sum of squares speaks only where the
  // curve has too few mirror pairs to tell it.
  const TOddNoise odd = OddNoise(c, t, at.Slope, BranchLength(p, c));
  result.RedNoise = odd.Beta;
  const double odd2 = odd.Count >= 8 ? odd.Unit : at.Chi2 / dof;
  const double sigma2 = std::max(odd2, NoiseFloor * p.Noise * p.Noise);
  // Two standard deviations raise the sum of squares by 4 sigma^2.
  const double ambiguity = Ambiguity(grid, t, at.Chi2, 4 * sigma2);
  Finish(result, p, p.Noise, t, std::max(result.RedNoise * std::sqrt(sigma2 / parabola.Curvature()), ambiguity));
  return result;
}

// On a sparse curve (a visual night) the moment also depends on which
// points happened to be taken: straight lines between a few points across a
// curved bottom, a point more or less on one branch. The uncertainty from
// the misfit misses that part; the spread of the moments with one point
// left out at a time (the jackknife) holds it, and the larger of the two is
// stated.
constexpr int JackknifeBelow = 40;

TCurve Without(const TCurve &c, int left) {
  std::vector<TRow> rows;
  for (int i = 0; i < c.Size(); ++i)
    if (i != left) {
      const size_t k = static_cast<size_t>(i);
      rows.push_back({c.X[k], c.M[k], c.W[k], c.Seg[k]});
    }
  return MakeCurve(rows);
}

template <class F> auto WithJackknife(const TPrepared &p, F &&method) {
  auto result = method(p);
  const int n = p.Curve.Size();
  if (!result.Ok() || n > JackknifeBelow)
    return result;
  TPrepared q = p;
  // Leaving out one point moves the moment by a fraction of its
  // uncertainty: each search needs to cover only the neighbourhood.
  const double around = std::max(10 * result.Sigma, 4 * p.Curve.Spacing);
  const double t = result.T - p.Origin;
  q.Dip.Lo = std::max(p.Dip.Lo, t - around);
  q.Dip.Hi = std::min(p.Dip.Hi, t + around);
  q.Steps = 16;
  q.MomentOnly = true;
  std::vector<double> moments;
  for (int i = 0; i < n; ++i) {
    q.Curve = Without(p.Curve, i);
    q.Folded = q.Curve;
    if (q.Curve.Size() < MinPoints)
      continue;
    if (const auto r = method(q); r.Ok())
      moments.push_back(r.T);
  }
  // A point whose absence makes the method refuse is one the moment rests
  // on; then only the misfit speaks.
  if (moments.size() + 1 < static_cast<size_t>(n))
    return result;
  double mean = 0;
  for (const double m : moments)
    mean += m;
  mean /= static_cast<double>(moments.size());
  double sum = 0;
  for (const double m : moments)
    sum += (m - mean) * (m - mean);
  const double jackknife = std::sqrt(sum * static_cast<double>(moments.size() - 1) / static_cast<double>(moments.size()));
  if (jackknife > result.Sigma) {
    result.Sigma = jackknife;
    SetTexts(result);
  }
  return result;
}

TMirrorTiming MirrorFitPrepared(const TPrepared &p) { return WithJackknife(p, MirrorFitCore); }
TKweeVanWoerdenTiming KweeVanWoerdenPrepared(const TPrepared &p) { return WithJackknife(p, KweeVanWoerdenCore); }
TModelFitTiming ModelFitPrepared(const TPrepared &p) { return WithJackknife(p, ModelFitCore); }

std::string MinutesText(double days) { return FormatFloat(days * 1440.0, 1); }

// The method offered first: the smallest uncertainty among the methods
// whose misfit agrees with the noise of the points.
void Recommend(TMinimumAssistantResult &result) {
  // A moment that lies apart from every other method's by more than three
  // times their joint uncertainty did not find the eclipse the others found
  // (on a sparse night the model can follow the points about a wrong
  // moment); its residuals do not count as passed.
  int found = 0;
  for (const TMinimumMethod method : AllMinimumMethods)
    found += result.Timing(method).Ok() ? 1 : 0;
  if (found >= 2)
    for (const TMinimumMethod method : AllMinimumMethods) {
      TMinimumTiming &timing = result.Timing(method);
      if (!timing.Ok())
        continue;
      bool agrees = false;
      for (const TMinimumMethod other : AllMinimumMethods) {
        const TMinimumTiming &o = result.Timing(other);
        if (other != method && o.Ok() &&
            std::fabs(o.T - timing.T) <= 3 * std::sqrt(o.Sigma * o.Sigma + timing.Sigma * timing.Sigma))
          agrees = true;
      }
      timing.ResidualsOk = timing.ResidualsOk && agrees;
    }
  std::optional<TMinimumMethod> best;
  std::optional<TMinimumMethod> bestAny;
  for (const TMinimumMethod method : AllMinimumMethods) {
    const TMinimumTiming &timing = result.Timing(method);
    if (!timing.Ok())
      continue;
    if (!bestAny || timing.Sigma < result.Timing(*bestAny).Sigma)
      bestAny = method;
    if (timing.ResidualsOk && (!best || timing.Sigma < result.Timing(*best).Sigma))
      best = method;
  }
  if (best) {
    result.Recommended = best;
    result.Reason = std::string("Doporučeno: ") + MethodName(*best) + " – nejmenší nejistota (±" +
                    MinutesText(result.Timing(*best).Sigma) +
                    " min) mezi metodami, jejichž rozptyl odpovídá šumu bodů.";
  } else if (bestAny) {
    result.Recommended = bestAny;
    result.Reason = std::string("Doporučeno: ") + MethodName(*bestAny) + " – nejmenší nejistota (±" +
                    MinutesText(result.Timing(*bestAny).Sigma) +
                    " min), ale rozptyl žádné metody neodpovídá šumu bodů: zákryt není souměrný, "
                    "v datech je trend nebo proměnný šum. Zkuste odečíst lineární trend.";
  }
}

// Whether a linear trend can be told apart from the star's own light
// outside the eclipse timed (around moment t): the points beyond the
// eclipse on either side must exist and lie on one straight line. A star
// that varies all the time (W UMa) curves there, and a trend fitted to the
// curve then takes up part of the star's light and moves the moment.
bool TrendDetermined(const TPrepared &p, double t) {
  const TCurve &c = p.Curve;
  const double width = p.Dip.HalfWidth;
  if (!std::isfinite(width))
    return false;
  // Weighted least squares of m = a + b x + q x^2 over the points outside.
  double s[5] = {0, 0, 0, 0, 0};
  double r[3] = {0, 0, 0};
  int outside = 0;
  std::vector<size_t> used;
  for (size_t i = 0; i < c.X.size(); ++i) {
    const double x = c.X[i] - t;
    if (std::fabs(x) <= width)
      continue;
    used.push_back(i);
    const double u = x / width;
    double power = c.W[i];
    for (double &sk : s) {
      sk += power;
      power *= u;
    }
    r[0] += c.W[i] * c.M[i];
    r[1] += c.W[i] * c.M[i] * u;
    r[2] += c.W[i] * c.M[i] * u * u;
    ++outside;
  }
  if (outside < 8)
    return false;
  const double g[3][3] = {{s[0], s[1], s[2]}, {s[1], s[2], s[3]}, {s[2], s[3], s[4]}};
  double coef[3];
  if (!Solve3(g, r, coef))
    return false;
  const double det = Det3(g);
  double rss = 0;
  for (const size_t i : used) {
    const double u = (c.X[i] - t) / width;
    const double d = c.M[i] - (coef[0] + coef[1] * u + coef[2] * u * u);
    rss += c.W[i] * d * d;
  }
  const double unit = std::max(rss / (outside - 3), p.Noise * p.Noise);
  // The variance of q: unit times the (3, 3) element of the inverse.
  const double minor = g[0][0] * g[1][1] - g[0][1] * g[1][0];
  const double varQ = unit * minor / det;
  return varQ > 0 && std::fabs(coef[2]) <= 3 * std::sqrt(varQ);
}

} // namespace

TMinimumTiming &TMinimumAssistantResult::Timing(TMinimumMethod method) {
  const TMinimumAssistantResult &self = *this;
  return const_cast<TMinimumTiming &>(self.Timing(method));
}

const TMinimumTiming &TMinimumAssistantResult::Timing(TMinimumMethod method) const {
  switch (method) {
  case TMinimumMethod::Mirror:
    return Mirror;
  case TMinimumMethod::KweeVanWoerden:
    return KweeVanWoerden;
  case TMinimumMethod::ModelFit:
    break;
  }
  return ModelFit;
}

const char *MethodKey(TMinimumMethod method) {
  switch (method) {
  case TMinimumMethod::Mirror:
    return "mirror";
  case TMinimumMethod::KweeVanWoerden:
    return "kvw";
  case TMinimumMethod::ModelFit:
    break;
  }
  return "fit";
}

const char *MethodName(TMinimumMethod method) {
  switch (method) {
  case TMinimumMethod::Mirror:
    return "Zrcadlení";
  case TMinimumMethod::KweeVanWoerden:
    return "Kwee–van Woerden";
  case TMinimumMethod::ModelFit:
    break;
  }
  return "Proložení modelu";
}

std::optional<TMinimumMethod> MethodFromKey(const std::string &key) {
  for (const TMinimumMethod method : AllMinimumMethods)
    if (key == MethodKey(method))
      return method;
  return std::nullopt;
}

TMirrorTiming MirrorFit(const std::vector<TLightPoint> &points, const TMinimumAssistantOptions &options) {
  return MirrorFitPrepared(Prepare(points, options));
}

TKweeVanWoerdenTiming KweeVanWoerden(const std::vector<TLightPoint> &points,
                                     const TMinimumAssistantOptions &options) {
  return KweeVanWoerdenPrepared(Prepare(points, options));
}

TModelFitTiming ModelFit(const std::vector<TLightPoint> &points, const TMinimumAssistantOptions &options) {
  return ModelFitPrepared(Prepare(points, options));
}

TMinimumAssistantResult FindMinimum(const std::vector<TLightPoint> &points,
                                    const TMinimumAssistantOptions &options) {
  TMinimumAssistantResult result;
  result.Points = static_cast<int>(points.size());
  const TPrepared prepared = Prepare(points, options);
  result.Mirror = MirrorFitPrepared(prepared);
  result.KweeVanWoerden = KweeVanWoerdenPrepared(prepared);
  result.ModelFit = ModelFitPrepared(prepared);
  // With a trend asked for, whether the night tells it apart from the
  // star's own changes outside the eclipse.
  std::vector<double> moments;
  for (const TMinimumMethod method : AllMinimumMethods)
    if (result.Timing(method).Ok())
      moments.push_back(result.Timing(method).T - prepared.Origin);
  result.TrendUndetermined = options.Trend && !moments.empty() && !TrendDetermined(prepared, Median(moments));
  // Correlated noise is a property of the night, not of a method. It is
  // read from every point of the night, as the model fit reads it; the
  // mirror fit and Kwee and van Woerden, working on fewer bins, read it
  // less surely. One reading holds for the two, so that neither is offered
  // first merely because its own estimate of the wandering came out low.
  // The reading is taken about the middle moment of the methods: about a
  // moment that is off (a profile that cannot follow the curve, as on a
  // total eclipse that the night leaves early), the steep branches alone
  // make the differences wander, and that is no noise of the night. The
  // model keeps its own reading where that is the larger, as its moment
  // is then the one that is off. A trend the model took up wrongly raises
  // the reading without any noise; then each method keeps its own.
  if (result.ModelFit.Ok() && !result.TrendUndetermined && !moments.empty()) {
    const double shared =
        OddNoise(prepared.Curve, Median(moments), result.ModelFit.Slope, BranchLength(prepared, prepared.Curve)).Beta;
    auto take = [](TMinimumTiming &timing, double beta) {
      if (!timing.Ok() || timing.RedNoise == beta)
        return;
      timing.Sigma *= beta / timing.RedNoise;
      timing.RedNoise = beta;
      SetTexts(timing);
    };
    take(result.Mirror, shared);
    take(result.KweeVanWoerden, shared);
    take(result.ModelFit, std::max(shared, result.ModelFit.RedNoise));
  }
  // A trend that the night cannot tell from the star's own changes is not
  // allowed to move a moment unnoticed. The methods take up such a trend
  // each in its own way (the model's flat level outside the eclipse most of
  // all), so they part: each uncertainty takes in how far its moment lies
  // from the middle one of the methods, and the note says why.
  if (result.TrendUndetermined) {
    result.TrendNote = MinimumTrendUndetermined;
    const double middle = prepared.Origin + Median(moments);
    for (const TMinimumMethod method : AllMinimumMethods) {
      TMinimumTiming &timing = result.Timing(method);
      if (!timing.Ok())
        continue;
      const double apart = timing.T - middle;
      timing.Sigma = std::sqrt(timing.Sigma * timing.Sigma + apart * apart);
      SetTexts(timing);
    }
  }
  result.Eclipses = prepared.Dip.Eclipses;
  if (!prepared.Error && prepared.Dip.Eclipses > 1)
    result.EclipseNote = std::string("V noci ") + CzechPlural(prepared.Dip.Eclipses, "je", "jsou", "je") +
                         " " + CzechCount(prepared.Dip.Eclipses, "pokles", "poklesy", "poklesů") +
                         "; určen " +
                         (prepared.Dip.ByLine ? "ten, na kterém leží čára minima." : "nejhlubší.");
  Recommend(result);
  return result;
}
