// Simulated nights for the minimum assistant: for each scenario and method,
// the bias and scatter of the moments found, the median stated uncertainty,
// the fraction of nights whose true moment lies within 2 sigma, and the
// refusals. The seed is fixed; the output is the same on every run.
//
// Usage: assistant-check [nights per scenario, default 300] [seed]
//
// A second seed checks that the figures were not tuned to one set of nights.

#include "analysis/MinimumAssistant.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

// Reproducible on every platform: the uniform and normal draws are made here
// rather than by the library's distributions.
struct TRandom {
  explicit TRandom(std::uint64_t seed) : Engine(seed) {}
  double Uniform() { return static_cast<double>(Engine() >> 11) * (1.0 / 9007199254740992.0); }
  double Normal() {
    const double u1 = std::max(Uniform(), 1e-300);
    return std::sqrt(-2 * std::log(u1)) * std::cos(2 * std::numbers::pi * Uniform());
  }
  std::mt19937_64 Engine;
};

// A W UMa star varies all the time: its two minima are the troughs of a
// curve with no flat stretch outside the eclipse.
enum class TShape { V, Flat, WUMa };
enum class TSampling { Even, Visual, Random };

constexpr double Minute = 1.0 / 1440;
constexpr double Hour = 1.0 / 24;

struct TScenario {
  const char *Name;
  TShape Shape;
  double HalfWidth; // days, first to last contact over two
  double Bottom;    // days, half-length of a flat bottom
  double Depth;     // mag
  TSampling Sampling;
  double Cadence; // days (even sampling)
  int Count;      // points (random sampling); visual nights draw 15..35
  double From;    // days from the minimum
  double To;
  double GapAt = 0; // centre of a gap, days from the minimum; 0 for none
  double GapLength = 0;
  double White = 0;    // mag
  double Red = 0;      // mag, correlated over RedTime
  double Trend = 0;    // mag per hour
  bool UseTrend = false;
  bool Visual = false;
  double RedTime = 15 * Minute; // correlation time of the red noise
  // The night covers one branch only (or barely the minimum): the methods
  // may refuse, but what they offer must hold within 3 sigma.
  bool OneBranch = false;
  double Within = 0.9; // the share of nights wanted within 2 sigma
};

constexpr double WUMaPeriod = 0.35;

// An eclipse of a limb-darkened star: flat at the bottom when total, with
// rounded contacts; the V eclipse is rounded at its bottom.
double Drop(const TScenario &s, double x) {
  const double a = std::fabs(x);
  if (s.Shape == TShape::WUMa) {
    // Two ellipsoidal troughs a period apart, the primary deeper: Depth is
    // the flux lost at the primary minimum.
    const double phase = 2 * std::numbers::pi * x / WUMaPeriod;
    const double flux = 1 - 0.85 * s.Depth * (1 + std::cos(2 * phase)) / 2 - 0.15 * s.Depth * (1 + std::cos(phase)) / 2;
    return -2.5 * std::log10(flux);
  }
  if (s.Shape == TShape::Flat) {
    const double u = std::clamp((a - s.Bottom) / (s.HalfWidth - s.Bottom), 0.0, 1.0);
    return s.Depth * (1 - u * u * (3 - 2 * u));
  }
  const double r = 0.15 * s.HalfWidth;
  const double v = (std::sqrt(a * a + r * r) - r) / (std::sqrt(s.HalfWidth * s.HalfWidth + r * r) - r);
  const double w = std::clamp(v, 0.0, 1.0);
  return s.Depth * (1 - w) * (1 - w * 0.3) / (1.0);
}

struct TNight {
  std::vector<TLightPoint> Points;
  double T0 = 0;
  int InDip = 0; // points where the eclipse is deeper than half its depth
  int Before = 0; // points on the branches before and after the minimum
  int After = 0;
};

TNight MakeNight(const TScenario &s, TRandom &random) {
  TNight night;
  night.T0 = 2460000.5 + (random.Uniform() - 0.5) * 20 * Minute;
  std::vector<double> xs;
  if (s.Sampling == TSampling::Even) {
    const double phase = random.Uniform() * s.Cadence;
    for (double x = s.From + phase; x <= s.To; x += s.Cadence)
      xs.push_back(x + (random.Uniform() - 0.5) * 0.05 * s.Cadence);
  } else {
    const int n = s.Sampling == TSampling::Visual ? 15 + static_cast<int>(random.Uniform() * 21) : s.Count;
    for (int i = 0; i < n; ++i)
      xs.push_back(s.From + (s.To - s.From) * random.Uniform());
    std::sort(xs.begin(), xs.end());
  }
  double red = s.Red * random.Normal();
  double last = xs.empty() ? 0 : xs.front();
  for (const double x : xs) {
    if (s.GapLength > 0 && std::fabs(x - s.GapAt) < s.GapLength / 2)
      continue;
    const double rho = std::exp(-(x - last) / s.RedTime);
    red = rho * red + std::sqrt(1 - rho * rho) * s.Red * random.Normal();
    last = x;
    const double drop = Drop(s, x);
    if (drop > s.Depth / 2)
      ++night.InDip;
    if (drop > 0 && drop < 0.8 * s.Depth)
      ++(x < 0 ? night.Before : night.After);
    double m = 10.0 + drop + s.Trend * (x / Hour) + s.White * random.Normal() + red;
    double weight = 1.0;
    if (s.Visual) {
      m = std::round(m * 10) / 10; // estimates in tenths
      if (random.Uniform() < 0.1)
        weight = 0.5; // an uncertain estimate
    }
    night.Points.push_back({night.T0 + x, m, weight});
  }
  return night;
}

struct TStats {
  std::vector<double> Errors;
  std::vector<double> Sigmas;
  int Within = 0;
  int Beyond3 = 0; // nights more than 3 sigma from the truth
  int Refused = 0;
  int Zero = 0;
  int Counted = 0; // nights where a refusal counts against the method
  int Nights = 0;

  void Add(const TMinimumTiming &timing, double t0, bool counts) {
    ++Nights;
    if (counts)
      ++Counted;
    if (!timing.Ok()) {
      if (counts)
        ++Refused;
      return;
    }
    const double error = timing.T - t0;
    Errors.push_back(error);
    Sigmas.push_back(timing.Sigma);
    if (timing.Sigma <= 0)
      ++Zero;
    if (std::fabs(error) <= 2 * timing.Sigma)
      ++Within;
    if (std::fabs(error) > 3 * timing.Sigma)
      ++Beyond3;
  }
};

double Median(std::vector<double> v) {
  if (v.empty())
    return NAN;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void Print(const TScenario &scenario, const char *method, const TStats &s, bool judge) {
  const size_t n = s.Errors.size();
  double mean = 0;
  for (double e : s.Errors)
    mean += e;
  mean = n ? mean / static_cast<double>(n) : NAN;
  double var = 0;
  for (double e : s.Errors)
    var += (e - mean) * (e - mean);
  const double scatter = n > 1 ? std::sqrt(var / static_cast<double>(n - 1)) : NAN;
  const double median = Median(s.Sigmas);
  const double within = n ? static_cast<double>(s.Within) / static_cast<double>(n) : NAN;
  const double ratio = median / scatter;
  std::vector<double> deviations;
  for (double e : s.Errors)
    deviations.push_back(std::fabs(e - Median(s.Errors)));
  const double robust = 1.4826 * Median(deviations);
  const double refusals = s.Counted ? static_cast<double>(s.Refused) / s.Counted : 0;
  // Of the nights offered; on nights with one branch, of all nights, as a
  // refusal is the right answer there.
  const double offered = scenario.OneBranch ? s.Nights : static_cast<double>(n);
  const double beyond = offered > 0 ? static_cast<double>(s.Beyond3) / offered : 0;
  std::string verdict;
  if (judge) {
    // A night with one branch may be refused; what is offered must not
    // mislead.
    const bool ok = scenario.OneBranch
                        ? s.Zero == 0 && beyond <= 0.05
                        : n > 10 && std::fabs(mean) <= scatter / 3 && within >= scenario.Within && ratio >= 0.67 &&
                              ratio <= 1.5 && s.Zero == 0 && refusals <= 0.05;
    verdict = ok ? "splněno" : "NESPLNĚNO";
  }
  std::printf("%-20s %-6s %9.2f %9.2f %9.2f %9.2f %6.2f %6.1f %% %5.1f %%  %4d/%-4d %s\n", scenario.Name, method,
              mean * 86400, scatter * 86400, robust * 86400, median * 86400, ratio, within * 100, beyond * 100,
              s.Refused, s.Counted, verdict.c_str());
}

} // namespace

int main(int argc, char **argv) {
  const int nights = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
  const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 20260314;
  const double s30 = 30.0 / 86400;
  const double s60 = 60.0 / 86400;
  const double m2 = 2 * Minute;
  const double vEnd = 0.35 * 2 * 0.0625; // night ends 0.35 of the eclipse's length after the minimum
  const TScenario scenarios[] = {
      {"vis V", TShape::V, 0.06, 0, 1.2, TSampling::Visual, 0, 0, -0.13, 0.13, 0, 0, 0.1, 0, 0, false, true},
      {"vis flat", TShape::Flat, 0.07, 0.025, 1.3, TSampling::Visual, 0, 0, -0.14, 0.14, 0, 0, 0.1, 0, 0, false,
       true},
      {"vis V early", TShape::V, 0.06, 0, 1.2, TSampling::Visual, 0, 0, -0.13, 0.035, 0, 0, 0.1, 0, 0, false,
       true},
      {"vis flat early", TShape::Flat, 0.07, 0.025, 1.3, TSampling::Visual, 0, 0, -0.14, 0.055, 0, 0, 0.1, 0, 0,
       false, true},
      {"ccd60 0.01", TShape::V, 0.06, 0, 0.8, TSampling::Even, s60, 0, -0.12, 0.12, 0, 0, 0.01},
      {"gap25 desc", TShape::V, 0.06, 0, 0.8, TSampling::Even, s30, 0, -0.12, 0.12, -0.03, 25 * Minute, 0.005},
      {"gap25 asc", TShape::V, 0.06, 0, 0.8, TSampling::Even, s30, 0, -0.12, 0.12, 0.03, 25 * Minute, 0.005},
      {"gap50 desc", TShape::V, 0.06, 0, 0.8, TSampling::Even, s30, 0, -0.12, 0.12, -0.035, 50 * Minute, 0.005},
      {"gap50 asc", TShape::V, 0.06, 0, 0.8, TSampling::Even, s30, 0, -0.12, 0.12, 0.035, 50 * Minute, 0.005},
      {"trend .002 flat", TShape::Flat, 0.104, 0.035, 0.8, TSampling::Even, s60, 0, -0.17, 0.17, 0, 0, 0.005, 0,
       0.002, true},
      {"trend .01 flat", TShape::Flat, 0.104, 0.035, 0.8, TSampling::Even, s60, 0, -0.17, 0.17, 0, 0, 0.005, 0,
       0.01, true},
      {"trend .002 V end", TShape::V, 0.0625, 0, 0.8, TSampling::Even, s60, 0, -0.12, vEnd, 0, 0, 0.005, 0,
       0.002, true},
      {"trend .01 V end", TShape::V, 0.0625, 0, 0.8, TSampling::Even, s60, 0, -0.12, vEnd, 0, 0, 0.005, 0, 0.01,
       true},
      {"2min 0.003", TShape::V, 0.05, 0, 0.5, TSampling::Even, m2, 0, -0.15, 0.15, 0, 0, 0.003},
      {"2min 0.002", TShape::V, 0.05, 0, 0.5, TSampling::Even, m2, 0, -0.15, 0.15, 0, 0, 0.002},
      {"2min 0.003 end20", TShape::V, 0.05, 0, 0.5, TSampling::Even, m2, 0, -0.15, 20 * Minute, 0, 0, 0.003},
      {"2min 0.002 end20", TShape::V, 0.05, 0, 0.5, TSampling::Even, m2, 0, -0.15, 20 * Minute, 0, 0, 0.002},
      {"2800 pts 0.03", TShape::V, 0.06, 0, 0.8, TSampling::Random, 0, 2800, -0.12, 0.12, 0, 0, 0.03},
      {"red 0.005+0.005", TShape::V, 0.06, 0, 0.8, TSampling::Even, s60, 0, -0.12, 0.12, 0, 0, 0.005, 0.005},
      {"red 10 min", TShape::V, 0.06, 0, 0.8, TSampling::Even, s60, 0, -0.12, 0.12, 0, 0, 0.005, 0.005, 0, false,
       false, 10 * Minute},
      {"red 20 min", TShape::V, 0.06, 0, 0.8, TSampling::Even, s60, 0, -0.12, 0.12, 0, 0, 0.005, 0.005, 0, false,
       false, 20 * Minute, false, 0.85},
      {"red 10 min flat", TShape::Flat, 0.07, 0.02, 1.0, TSampling::Even, s60, 0, -0.14, 0.14, 0, 0, 0.004, 0.004,
       0, false, false, 10 * Minute},
      {"ends 19 min before", TShape::V, 0.06, 0, 0.8, TSampling::Even, s60, 0, -0.14, -19 * Minute, 0, 0, 0.01, 0,
       0, false, false, 15 * Minute, true},
      {"ends 5 min after", TShape::V, 0.06, 0, 0.8, TSampling::Even, s60, 0, -0.14, 5 * Minute, 0, 0, 0.01, 0, 0,
       false, false, 15 * Minute, true},
      {"starts 10 min after", TShape::Flat, 0.07, 0.02, 1.0, TSampling::Even, s60, 0, 10 * Minute, 0.15, 0, 0,
       0.01, 0, 0, false, false, 15 * Minute, true},
      {"vis ends 19 min bef", TShape::V, 0.06, 0, 1.2, TSampling::Visual, 0, 0, -0.15, -19 * Minute, 0, 0, 0.1, 0,
       0, false, true, 15 * Minute, true},
      {"W UMa ±0.1", TShape::WUMa, 0, 0, 0.25, TSampling::Even, s60, 0, -0.1, 0.1, 0, 0, 0.005},
      {"W UMa ±0.1 trend", TShape::WUMa, 0, 0, 0.25, TSampling::Even, s60, 0, -0.1, 0.1, 0, 0, 0.005, 0, 0, true},
      {"W UMa off .02", TShape::WUMa, 0, 0, 0.25, TSampling::Even, s60, 0, -0.08, 0.12, 0, 0, 0.005},
      {"W UMa off .02 trend", TShape::WUMa, 0, 0, 0.25, TSampling::Even, s60, 0, -0.08, 0.12, 0, 0, 0.005, 0, 0,
       true},
      {"W UMa off +.005/h", TShape::WUMa, 0, 0, 0.25, TSampling::Even, s60, 0, -0.08, 0.12, 0, 0, 0.005, 0, 0.005,
       true},
      {"total ends early", TShape::Flat, 0.07, 0.025, 1.0, TSampling::Even, s60, 0, -0.14, 0.055, 0, 0, 0.002},
      {"total ends earlier", TShape::Flat, 0.07, 0.025, 1.0, TSampling::Even, s60, 0, -0.14, 0.04, 0, 0, 0.002},
      {"total 30 s 0.001", TShape::Flat, 0.05, 0.015, 0.8, TSampling::Even, s30, 0, -0.1, 0.035, 0, 0, 0.001},
  };
  std::printf("%d nocí na scénář; časy v sekundách; σ/rozptyl = medián uvedené σ / skutečný rozptyl\n", nights);
  std::printf("%-20s %-6s %9s %9s %9s %9s %6s %8s %7s  %9s\n", "scénář", "metoda", "posun", "rozptyl",
              "rob.rozp", "med. σ", "σ/rozp", "v 2σ", "nad 3σ", "odmítnuto");
  for (const TScenario &s : scenarios) {
    if (std::getenv("ASSISTANT_CHECK_ONLY") && std::string(std::getenv("ASSISTANT_CHECK_ONLY")) != s.Name)
      continue;
    TRandom random(seed);
    TStats stats[3];
    TStats recommended;
    for (int k = 0; k < nights; ++k) {
      const TNight night = MakeNight(s, random);
      TMinimumAssistantOptions options;
      options.Trend = s.UseTrend;
      const TMinimumAssistantResult result = FindMinimum(night.Points, options);
      // A visual refusal counts only where the dip holds three estimates
      // and each branch two: with one estimate on a branch, no method that
      // rests on symmetry can time the night.
      const bool counts = !s.Visual || (night.InDip >= 3 && night.Before >= 2 && night.After >= 2);
      if (std::getenv("ASSISTANT_CHECK_DEBUG") && result.Recommended &&
          std::fabs(result.Timing(*result.Recommended).T - night.T0) > 600.0 / 86400)
        std::printf("  %s night %d: %s off by %.1f s, sigma %.1f s; mirror %.1f/%.1f kvw %.1f/%.1f fit %.1f/%.1f\n",
                    s.Name, k, MethodKey(*result.Recommended),
                    (result.Timing(*result.Recommended).T - night.T0) * 86400,
                    result.Timing(*result.Recommended).Sigma * 86400, (result.Mirror.T - night.T0) * 86400,
                    result.Mirror.Sigma * 86400, (result.KweeVanWoerden.T - night.T0) * 86400,
                    result.KweeVanWoerden.Sigma * 86400, (result.ModelFit.T - night.T0) * 86400,
                    result.ModelFit.Sigma * 86400);
      if (std::getenv("ASSISTANT_CHECK_DUMP") && std::string(std::getenv("ASSISTANT_CHECK_DUMP")) == s.Name && k < 12 &&
          !result.ModelFit.Ok())
        for (const TLightPoint &point : night.Points)
          std::printf("    %d %.4f %.2f\n", k, (point.T - night.T0) * 24, point.M);
      if (std::getenv("ASSISTANT_CHECK_DEBUG") && !result.ModelFit.Ok() && night.InDip >= 3)
        std::printf("  %s night %d: %s (%d in dip, %zu points)\n", s.Name, k, result.ModelFit.Error.substr(0, 60).c_str(),
                    night.InDip, night.Points.size());
      for (int m = 0; m < 3; ++m)
        stats[m].Add(result.Timing(AllMinimumMethods[m]), night.T0, counts);
      if (result.Recommended)
        recommended.Add(result.Timing(*result.Recommended), night.T0, counts);
      else
        recommended.Add(result.Mirror, night.T0, counts && !s.OneBranch);
    }
    for (int m = 0; m < 3; ++m)
      Print(s, MethodKey(AllMinimumMethods[m]), stats[m], false);
    Print(s, "dopor.", recommended, true);
  }
  return 0;
}
