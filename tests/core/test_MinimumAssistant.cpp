#include "FakeUi.h"

#include "analysis/MinimumAssistant.h"
#include "astro/juldat.h"
#include "model/LightPoints.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Reproducible on every platform: the engine is fully specified, and the
// uniform and normal draws are made here rather than by the library's
// distributions, whose algorithms differ between implementations.
struct TRandom {
  explicit TRandom(std::uint64_t seed) : Engine(seed) {}
  double Uniform() { return static_cast<double>(Engine() >> 11) * (1.0 / 9007199254740992.0); }
  double Normal() {
    const double u1 = std::max(Uniform(), 1e-300);
    return std::sqrt(-2 * std::log(u1)) * std::cos(2 * std::numbers::pi * Uniform());
  }
  std::mt19937_64 Engine;
};

// A W UMa star varies all the time: two troughs a period apart (Width is
// the period, Depth the flux lost at the deeper one) and no flat stretch.
// A total eclipse (Width is half its length) is flat over the middle 5/14
// of it and turns smoothly towards its contacts.
enum class TProfile { Gaussian, V, WUMa, Total };

// A synthetic night: an eclipse of the given shape at T0 on a baseline of
// 10 mag, sampled over [From, To] days around T0, with Gaussian noise.
struct TScenario {
  const char *Name;
  TProfile Profile;
  int Points;
  double Depth; // mag
  double Width; // days: the Gaussian's sigma, or the V's half-width
  double Noise; // mag
  double From;
  double To;
  bool Even;      // even sampling, else uniformly random times
  double GapFrom; // no points in (GapFrom, GapTo)
  double GapTo;
};

double Brightness(const TScenario &s, double x) {
  if (s.Profile == TProfile::WUMa) {
    const double phase = 2 * std::numbers::pi * x / s.Width;
    return -2.5 * std::log10(1 - 0.85 * s.Depth * (1 + std::cos(2 * phase)) / 2 -
                             0.15 * s.Depth * (1 + std::cos(phase)) / 2);
  }
  if (s.Profile == TProfile::Gaussian)
    return s.Depth * std::exp(-x * x / (2 * s.Width * s.Width));
  if (s.Profile == TProfile::Total) {
    const double u = std::clamp((std::fabs(x) / s.Width - 5.0 / 14) * 14.0 / 9, 0.0, 1.0);
    return s.Depth * (1 - u * u * (3 - 2 * u));
  }
  const double a = std::fabs(x) / s.Width;
  return a < 1 ? s.Depth * (1 - a) : 0;
}

std::vector<TLightPoint> Night(const TScenario &s, TRandom &random, double t0) {
  std::vector<TLightPoint> points;
  for (int i = 0; i < s.Points; ++i) {
    double x = s.From + (s.To - s.From) * (i + 0.5) / s.Points;
    if (!s.Even)
      do
        x = s.From + (s.To - s.From) * random.Uniform();
      while (x > s.GapFrom && x < s.GapTo);
    else if (x > s.GapFrom && x < s.GapTo)
      continue;
    points.push_back({t0 + x, 10.0 + Brightness(s, x) + s.Noise * random.Normal(), 1.0});
  }
  return points;
}

// A night of the scenario about a moment drawn near 2453444.45, with a
// linear trend of the given magnitudes a day added; t0 is the true moment.
std::vector<TLightPoint> TrendedNight(const TScenario &s, TRandom &random, double trend, double &t0) {
  t0 = 2453444.45 + 0.01 * (random.Uniform() - 0.5);
  std::vector<TLightPoint> points = Night(s, random, t0);
  for (TLightPoint &p : points)
    p.M += trend * (p.T - t0);
  return points;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double StandardDeviation(const std::vector<double> &v) {
  double mean = 0;
  for (double x : v)
    mean += x;
  mean /= static_cast<double>(v.size());
  double sum = 0;
  for (double x : v)
    sum += (x - mean) * (x - mean);
  return std::sqrt(sum / static_cast<double>(v.size() - 1));
}

#if defined(__SANITIZE_ADDRESS__)
#define KALVORNA_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KALVORNA_SANITIZED 1
#endif
#endif

// The sanitizer build runs many times slower; it gets fewer trials (the
// statistics are then looser, so the same limits still hold with margin in
// the full runs).
#ifdef KALVORNA_SANITIZED
constexpr int Trials = 200;
#else
constexpr int Trials = 1000;
#endif

struct TMethodStats {
  std::vector<double> Errors; // T - T_true, days
  std::vector<double> Sigmas;
  int Within2Sigma = 0;

  void Add(double error, double sigma) {
    Errors.push_back(error);
    Sigmas.push_back(sigma);
    if (std::fabs(error) <= 2 * sigma)
      ++Within2Sigma;
  }
  double FractionWithin() const {
    return static_cast<double>(Within2Sigma) / static_cast<double>(Errors.size());
  }
  double SigmaOverScatter() const { return Median(Sigmas) / StandardDeviation(Errors); }
  double Bias() const {
    double mean = 0;
    for (double e : Errors)
      mean += e;
    return mean / static_cast<double>(Errors.size());
  }
};

// Adds to the points noise that wanders with the given correlation time
// (days), of the given amplitude, as slow changes of the sky do.
void AddRedNoise(std::vector<TLightPoint> &points, double amplitude, double time, TRandom &random) {
  double red = amplitude * random.Normal();
  for (size_t i = 0; i < points.size(); ++i) {
    const double rho = i > 0 ? std::exp(-(points[i].T - points[i - 1].T) / time) : 0;
    red = rho * red + std::sqrt(1 - rho * rho) * amplitude * random.Normal();
    points[i].M += red;
  }
}

} // namespace

// The stated uncertainty is one standard deviation. Acceptance: the true
// moment lies within 2 sigma in at least 90 % of the nights, and the median
// sigma agrees with the actual scatter of the moments within a factor of 1.5.
TEST(MinimumAssistant, EveryMethodRecoversTheMomentWithinItsStatedUncertainty) {
  const TScenario scenarios[] = {
      {"Gaussian dip, even sampling", TProfile::Gaussian, 60, 0.8, 0.02, 0.03, -0.07, 0.07, true, 1, 1},
      {"V-shaped dip, random times, more of the descending branch", TProfile::V, 50, 0.6, 0.04, 0.02, -0.06,
       0.05, false, 1, 1},
      {"Gaussian dip, random times, a gap on the descending branch", TProfile::Gaussian, 70, 0.8, 0.02, 0.03,
       -0.08, 0.07, false, -0.045, -0.025},
  };
  std::uint64_t seed = 1;
  for (const TScenario &s : scenarios) {
    TRandom random(seed++);
    TMethodStats stats[3];
    int refused = 0;
    for (int trial = 0; trial < Trials; ++trial) {
      const double t0 = 2453444.45 + 0.01 * (random.Uniform() - 0.5);
      const TMinimumAssistantResult result = FindMinimum(Night(s, random, t0));
      bool all = true;
      for (const TMinimumMethod method : AllMinimumMethods)
        all = all && result.Timing(method).Ok();
      if (!all) {
        ++refused;
        continue;
      }
      for (int m = 0; m < 3; ++m)
        stats[m].Add(result.Timing(AllMinimumMethods[m]).T - t0, result.Timing(AllMinimumMethods[m]).Sigma);
    }
    EXPECT_LE(refused, Trials / 100) << s.Name;
    for (int m = 0; m < 3; ++m) {
      const char *name = MethodKey(AllMinimumMethods[m]);
      EXPECT_GE(stats[m].FractionWithin(), 0.90) << s.Name << ", " << name;
      EXPECT_GT(stats[m].SigmaOverScatter(), 1 / 1.5) << s.Name << ", " << name;
      EXPECT_LT(stats[m].SigmaOverScatter(), 1.5) << s.Name << ", " << name;
    }
  }
}

// The nights that used to mislead the assistant: a long gap on one branch,
// a trend in a night that ends soon after the minimum, precise data and a
// sparse visual night. The moments are unbiased, their uncertainty honest,
// and the clear visual dip is timed.
TEST(MinimumAssistant, GapsTrendsPreciseAndSparseNightsAreTimedHonestly) {
  struct TCase {
    const char *Name;
    TScenario Night;
    double Trend; // mag per day, added to the night
    bool UseTrend;
  } cases[] = {
      {"50-min gap on the ascending branch",
       {"", TProfile::V, 690, 0.8, 0.06, 0.005, -0.12, 0.12, true, 0.018, 0.053}, 0, false},
      {"trend of 0.01 mag/h, the night ends soon after the minimum",
       {"", TProfile::V, 230, 0.8, 0.06, 0.005, -0.12, 0.044, true, 1, 1}, 0.24, true},
      {"2-min cadence, 0.002 mag", {"", TProfile::V, 216, 0.5, 0.05, 0.002, -0.15, 0.15, true, 1, 1}, 0, false},
      {"25 visual estimates", {"", TProfile::V, 25, 1.2, 0.06, 0.1, -0.13, 0.13, false, 1, 1}, 0, false},
  };
  constexpr int Nights = 100;
  std::uint64_t seed = 100;
  for (const TCase &c : cases) {
    TRandom random(seed++);
    TMinimumAssistantOptions options;
    options.Trend = c.UseTrend;
    TMethodStats stats[3];
    int refused = 0;
    for (int night = 0; night < Nights; ++night) {
      double t0 = 0;
      const std::vector<TLightPoint> points = TrendedNight(c.Night, random, c.Trend, t0);
      const TMinimumAssistantResult result = FindMinimum(points, options);
      for (int m = 0; m < 3; ++m) {
        const TMinimumTiming &timing = result.Timing(AllMinimumMethods[m]);
        if (!timing.Ok()) {
          ++refused;
          continue;
        }
        EXPECT_GT(timing.Sigma, 0) << c.Name;
        stats[m].Add(timing.T - t0, timing.Sigma);
      }
    }
    EXPECT_LE(refused, 3 * Nights / 20) << c.Name;
    for (int m = 0; m < 3; ++m) {
      const char *name = MethodKey(AllMinimumMethods[m]);
      double mean = 0;
      for (double e : stats[m].Errors)
        mean += e;
      mean /= static_cast<double>(stats[m].Errors.size());
      EXPECT_LE(std::fabs(mean), StandardDeviation(stats[m].Errors) / 3) << c.Name << ", " << name;
      EXPECT_GE(stats[m].FractionWithin(), 0.88) << c.Name << ", " << name;
      EXPECT_GT(stats[m].SigmaOverScatter(), 0.6) << c.Name << ", " << name;
      EXPECT_LT(stats[m].SigmaOverScatter(), 1.6) << c.Name << ", " << name;
    }
  }
}

// No floor: a curve without noise gives an uncertainty far below a second,
// and the uncertainty follows the noise.
TEST(MinimumAssistant, UncertaintyFollowsTheNoiseWithoutAFloor) {
  for (const double noise : {0.0, 0.001, 0.004}) {
    TRandom random(5);
    const TScenario s{"", TProfile::V, 216, 0.5, 0.05, noise, -0.15, 0.15, true, 1, 1};
    const TMinimumAssistantResult result = FindMinimum(Night(s, random, 2453444.45));
    for (const TMinimumMethod method : AllMinimumMethods) {
      const TMinimumTiming &timing = result.Timing(method);
      ASSERT_TRUE(timing.Ok()) << timing.Error;
      EXPECT_GT(timing.Sigma, 0) << MethodKey(method);
      if (noise == 0)
        EXPECT_LT(timing.Sigma * 86400, 0.5) << MethodKey(method);
      else
        EXPECT_LT(timing.Sigma * 86400, noise * 2000) << noise << ", " << MethodKey(method);
      EXPECT_NEAR(timing.T, 2453444.45, std::max(5 * timing.Sigma, 1e-7)) << noise << ", " << MethodKey(method);
    }
  }
}

TEST(MinimumAssistant, RefusesDataThatCannotGiveAMinimum) {
  TRandom random(7);
  auto curve = [&random](int n, double from, double to, auto shape) {
    std::vector<TLightPoint> points;
    for (int i = 0; i < n; ++i) {
      const double x = from + (to - from) * i / (n - 1);
      points.push_back({2453444.45 + x, 10 + shape(x) + 0.02 * random.Normal(), 1.0});
    }
    return points;
  };
  auto gaussian = [](double x) { return 0.8 * std::exp(-x * x / (2 * 0.02 * 0.02)); };
  struct Case {
    const char *Name;
    std::vector<TLightPoint> Points;
    const char *Error;
  } cases[] = {
      {"nothing", {}, MinimumTooFewPoints},
      {"six points of a clear dip", curve(6, -0.05, 0.05, gaussian), MinimumTooFewPoints},
      {"many rows at only six moments",
       [&] {
         std::vector<TLightPoint> p = curve(6, -0.05, 0.05, gaussian);
         const std::vector<TLightPoint> copy = p;
         p.insert(p.end(), copy.begin(), copy.end());
         return p;
       }(),
       MinimumTooFewPoints},
      {"the descending branch to just past the bottom", curve(40, -0.06, 0.005, gaussian),
       MinimumMissingAscending},
      {"the ascending branch from just before the bottom", curve(40, -0.005, 0.06, gaussian),
       MinimumMissingDescending},
      {"a flat curve", curve(40, -0.06, 0.06, [](double) { return 0.0; }), MinimumNoDip},
      {"a steady fading", curve(40, -0.06, 0.06, [](double x) { return 5 * x; }), MinimumNoDip},
      {"a fading that speeds up", curve(40, -0.06, 0.06, [](double x) { return 100 * x * x + 5 * x; }),
       MinimumNoDip},
      {"a brightening instead of a dip", curve(40, -0.06, 0.06, [&](double x) { return -gaussian(x); }),
       MinimumNoDip},
  };
  for (const Case &c : cases) {
    const TMinimumAssistantResult result = FindMinimum(c.Points);
    for (const TMinimumMethod method : AllMinimumMethods) {
      EXPECT_EQ(result.Timing(method).Error, c.Error) << c.Name << ", " << MethodKey(method);
      EXPECT_TRUE(result.Timing(method).TimeText.empty() && result.Timing(method).JDText.empty()) << c.Name;
    }
    EXPECT_FALSE(result.Recommended) << c.Name;
  }
  // A short night of nine estimates across a clear dip is enough.
  const TMinimumAssistantResult seven =
      FindMinimum(curve(9, -0.05, 0.05, [](double x) { return 0.6 * (1 - std::fabs(x) / 0.06); }));
  EXPECT_TRUE(seven.Mirror.Ok()) << seven.Mirror.Error;
  EXPECT_TRUE(seven.KweeVanWoerden.Ok()) << seven.KweeVanWoerden.Error;
  // A sparse visual night whose dip holds only four estimates among
  // brighter ones is timed, not refused.
  std::vector<TLightPoint> sparse;
  const double times[] = {-0.2, -0.17, -0.14, -0.11, -0.08, -0.05, -0.012, -0.004, 0.005, 0.013,
                          0.05, 0.08, 0.11, 0.14, 0.17, 0.2};
  for (const double x : times)
    sparse.push_back({2453444.45 + x, 10 + 1.2 * std::max(0.0, 1 - std::fabs(x) / 0.025) + 0.1 * random.Normal(),
                      1.0});
  const TMinimumAssistantResult four = FindMinimum(sparse);
  for (const TMinimumMethod method : AllMinimumMethods) {
    const TMinimumTiming &timing = four.Timing(method);
    ASSERT_TRUE(timing.Ok()) << MethodKey(method) << ": " << timing.Error;
    EXPECT_NEAR(timing.T, 2453444.45, std::max(3 * timing.Sigma, 3.0 / 1440)) << MethodKey(method);
  }
}

// Slow correlated wandering of the brightness (tens of minutes) is found in
// the residuals and widens every uncertainty; independent noise does not.
TEST(MinimumAssistant, CorrelatedNoiseWidensTheUncertainty) {
  const TScenario s{"", TProfile::V, 345, 0.8, 0.06, 0.005, -0.12, 0.12, true, 1, 1};
  for (const bool correlated : {false, true}) {
    TRandom random(21);
    std::vector<TLightPoint> points = Night(s, random, 2453444.45);
    double red = 0;
    for (TLightPoint &p : points) {
      // A step of 60 s against a correlation time of 15 minutes.
      red = 0.9355 * red + 0.3533 * 0.01 * random.Normal();
      if (correlated)
        p.M += red;
    }
    const TMinimumAssistantResult result = FindMinimum(points);
    ASSERT_TRUE(result.ModelFit.Ok()) << result.ModelFit.Error;
    if (correlated) {
      EXPECT_GT(result.ModelFit.RedNoise, 1.5);
    } else {
      EXPECT_LT(result.ModelFit.RedNoise, 1.3);
    }
  }
}

// White and correlated noise of equal size, correlated over 10 and 20
// minutes: the recommended uncertainty still matches the real scatter of
// the moments and holds the truth within two of it on most nights.
TEST(MinimumAssistant, RecommendedUncertaintyHoldsUnderCorrelatedNoise) {
  const TScenario s{"", TProfile::V, 240, 0.8, 0.06, 0.005, -0.12, 0.12, true, 1, 1};
  constexpr int Nights = 150;
  for (const double minutes : {10.0, 20.0}) {
    TRandom random(static_cast<std::uint64_t>(minutes) + 40);
    TMethodStats recommended;
    for (int night = 0; night < Nights; ++night) {
      const double t0 = 2453444.45 + 0.01 * (random.Uniform() - 0.5);
      std::vector<TLightPoint> points = Night(s, random, t0);
      AddRedNoise(points, 0.005, minutes / 1440, random);
      const TMinimumAssistantResult result = FindMinimum(points);
      ASSERT_TRUE(result.Recommended) << minutes << ", night " << night;
      const TMinimumTiming &timing = result.Timing(*result.Recommended);
      recommended.Add(timing.T - t0, timing.Sigma);
    }
    EXPECT_GT(recommended.SigmaOverScatter(), 0.67) << minutes;
    EXPECT_LT(recommended.SigmaOverScatter(), 1.5) << minutes;
    EXPECT_GE(recommended.FractionWithin(), minutes < 15 ? 0.88 : 0.85) << minutes;
  }
}

// A precise total eclipse that the night leaves soon after the minimum:
// the model's profile cannot follow the flat bottom and its moment goes
// astray, but what it reads as wandering about that moment is its own
// misfit, not the noise of the night; the mirror fit and Kwee and van
// Woerden, which time such a night well, must not be widened by it.
TEST(MinimumAssistant, ATotalEclipseEndingEarlyKeepsTheSymmetryMethodsHonest) {
  const struct TCase {
    const char *Name;
    double To; // days after the minimum
  } cases[] = {{"ends 79 min after", 79.0 / 1440}, {"ends 58 min after", 58.0 / 1440}};
  constexpr int Nights = 120;
  for (const TCase &c : cases) {
    const TScenario s{"", TProfile::Total, 0, 1.0, 0.07, 0.002, -0.14, c.To, true, 1, 1};
    TRandom random(777);
    TMethodStats mirror;
    TMethodStats kvw;
    for (int night = 0; night < Nights; ++night) {
      const double t0 = 2453444.45 + 0.014 * (random.Uniform() - 0.5);
      // One-minute cadence that starts anywhere within its first minute.
      std::vector<TLightPoint> points;
      for (double x = s.From + random.Uniform() / 1440; x <= s.To; x += 1.0 / 1440)
        points.push_back({t0 + x, 10.0 + Brightness(s, x) + s.Noise * random.Normal(), 1.0});
      const TMinimumAssistantResult result = FindMinimum(points);
      ASSERT_TRUE(result.Mirror.Ok() && result.KweeVanWoerden.Ok()) << c.Name << ", night " << night;
      mirror.Add(result.Mirror.T - t0, result.Mirror.Sigma);
      kvw.Add(result.KweeVanWoerden.T - t0, result.KweeVanWoerden.Sigma);
    }
    for (const auto &[name, stats] : {std::pair{"mirror", &mirror}, std::pair{"kvw", &kvw}}) {
      EXPECT_GT(stats->SigmaOverScatter(), 0.67) << c.Name << ", " << name;
      EXPECT_LT(stats->SigmaOverScatter(), 1.5) << c.Name << ", " << name;
      EXPECT_GE(stats->FractionWithin(), 0.88) << c.Name << ", " << name;
    }
  }
}

// A night that ended before the minimum, at it, or began after it: a
// method refuses and names the branch that is missing, or what it offers
// holds the truth within three of its uncertainties.
TEST(MinimumAssistant, ANightWithOneBranchIsRefusedOrTimedWithinItsUncertainty) {
  struct TCase {
    const char *Name;
    TScenario Night;
    const char *Missing;
  } cases[] = {
      {"ends 19 minutes before the minimum",
       {"", TProfile::V, 150, 0.8, 0.06, 0.01, -0.12, -19.0 / 1440, true, 1, 1}, MinimumMissingAscending},
      {"ends at the minimum", {"", TProfile::V, 170, 0.8, 0.06, 0.01, -0.12, 0, true, 1, 1}, MinimumMissingAscending},
      {"begins 10 minutes after the minimum",
       {"", TProfile::V, 160, 0.8, 0.06, 0.01, 10.0 / 1440, 0.12, true, 1, 1}, MinimumMissingDescending},
  };
  constexpr int Nights = 40;
  for (const TCase &c : cases) {
    TRandom random(77);
    int offered = 0;
    int beyond = 0;
    for (int night = 0; night < Nights; ++night) {
      const double t0 = 2453444.45 + 0.01 * (random.Uniform() - 0.5);
      const TMinimumAssistantResult result = FindMinimum(Night(c.Night, random, t0));
      for (const TMinimumMethod method : AllMinimumMethods) {
        const TMinimumTiming &timing = result.Timing(method);
        if (!timing.Ok()) {
          EXPECT_TRUE(timing.Error == c.Missing || timing.Error == MinimumNoDip) << c.Name << ": " << timing.Error;
          continue;
        }
        ++offered;
        beyond += std::fabs(timing.T - t0) > 3 * timing.Sigma ? 1 : 0;
      }
    }
    EXPECT_LE(beyond, std::max(1, offered / 20)) << c.Name << ", " << offered << " offered";
  }
  // The refusal says which branch is missing.
  EXPECT_NE(std::string(MinimumMissingAscending).find("chybí vzestupná větev"), std::string::npos);
  EXPECT_NE(std::string(MinimumMissingDescending).find("chybí sestupná větev"), std::string::npos);
}

// A trend fitted on a star that varies all the time (W UMa) cannot be told
// from the star's own curve: the result says so and the uncertainties take
// in how the trend moved the moments. On an eclipse with a flat level
// outside, the trend is told apart and nothing is said. Wide windows on the
// W UMa curve keep honest uncertainties.
TEST(MinimumAssistant, ATrendOnAStarThatVariesAllTheTimeIsSaidAndCovered) {
  struct TCase {
    const char *Name;
    TScenario Night;
    double Trend; // mag per day added
    bool UseTrend;
    bool Undetermined;
  } cases[] = {
      {"W UMa, +-0.1 d", {"", TProfile::WUMa, 288, 0.25, 0.35, 0.005, -0.1, 0.1, true, 1, 1}, 0, false, false},
      {"W UMa, 0.02 d off centre, trend",
       {"", TProfile::WUMa, 288, 0.25, 0.35, 0.005, -0.08, 0.12, true, 1, 1}, 0, true, true},
      {"W UMa, 0.02 d off centre, a real trend",
       {"", TProfile::WUMa, 288, 0.25, 0.35, 0.005, -0.08, 0.12, true, 1, 1}, 0.12, true, true},
      {"flat level outside, a real trend",
       {"", TProfile::V, 288, 0.8, 0.05, 0.005, -0.15, 0.15, true, 1, 1}, 0.12, true, false},
  };
  constexpr int Nights = 60;
  for (const TCase &c : cases) {
    TRandom random(31);
    TMinimumAssistantOptions options;
    options.Trend = c.UseTrend;
    TMethodStats stats[3];
    TMethodStats recommended;
    int undetermined = 0;
    for (int night = 0; night < Nights; ++night) {
      double t0 = 0;
      const std::vector<TLightPoint> points = TrendedNight(c.Night, random, c.Trend, t0);
      const TMinimumAssistantResult result = FindMinimum(points, options);
      undetermined += result.TrendUndetermined ? 1 : 0;
      EXPECT_EQ(result.TrendNote, result.TrendUndetermined ? MinimumTrendUndetermined : "") << c.Name;
      for (int m = 0; m < 3; ++m) {
        const TMinimumTiming &timing = result.Timing(AllMinimumMethods[m]);
        ASSERT_TRUE(timing.Ok()) << c.Name << ", " << MethodKey(AllMinimumMethods[m]) << ": " << timing.Error;
        stats[m].Add(timing.T - t0, timing.Sigma);
      }
      ASSERT_TRUE(result.Recommended) << c.Name;
      recommended.Add(result.Timing(*result.Recommended).T - t0, result.Timing(*result.Recommended).Sigma);
    }
    // Told by the noise of the points: a night may now and then go the
    // other way.
    if (c.Undetermined)
      EXPECT_GE(undetermined, Nights * 9 / 10) << c.Name;
    else
      EXPECT_LE(undetermined, Nights / 10) << c.Name;
    EXPECT_LE(std::fabs(recommended.Bias()), Median(recommended.Sigmas) / 3) << c.Name;
    EXPECT_GT(recommended.SigmaOverScatter(), 0.67) << c.Name;
    EXPECT_LT(recommended.SigmaOverScatter(), 1.5) << c.Name;
    // A method the trend pulled aside says so in its uncertainty.
    for (int m = 0; m < 3; ++m)
      EXPECT_TRUE(std::fabs(stats[m].Bias()) <= Median(stats[m].Sigmas) / 3 || stats[m].FractionWithin() >= 0.9)
          << c.Name << ", " << MethodKey(AllMinimumMethods[m]);
  }
}

// Two eclipses in one night: the one under the minimum line is timed, else
// the deepest, and the result says so.
TEST(MinimumAssistant, OfTwoEclipsesTimesTheOneUnderTheLine) {
  TRandom random(9);
  std::vector<TLightPoint> points;
  const double primary = 2453444.40;
  const double secondary = 2453444.55;
  for (int i = 0; i < 300; ++i) {
    const double t = 2453444.30 + 0.35 * i / 299;
    const double a = std::max(0.0, 1 - std::fabs(t - primary) / 0.04);
    const double b = std::max(0.0, 1 - std::fabs(t - secondary) / 0.04);
    points.push_back({t, 10 + 0.7 * a + 0.5 * b + 0.005 * random.Normal(), 1.0});
  }
  struct {
    double Near;
    double Expected;
    const char *Note;
  } cases[] = {{0, primary, "V noci jsou 2 poklesy; určen nejhlubší."},
               {secondary + 0.01, secondary, "V noci jsou 2 poklesy; určen ten, na kterém leží čára minima."},
               {primary - 0.02, primary, "V noci jsou 2 poklesy; určen ten, na kterém leží čára minima."},
               {2453444.475, primary, "V noci jsou 2 poklesy; určen nejhlubší."}};
  for (const auto &c : cases) {
    TMinimumAssistantOptions options;
    options.Near = c.Near;
    const TMinimumAssistantResult result = FindMinimum(points, options);
    EXPECT_EQ(result.Eclipses, 2);
    EXPECT_EQ(result.EclipseNote, c.Note) << c.Near;
    for (const TMinimumMethod method : AllMinimumMethods) {
      ASSERT_TRUE(result.Timing(method).Ok()) << result.Timing(method).Error;
      EXPECT_NEAR(result.Timing(method).T, c.Expected, 1.0 / 1440) << c.Near << ", " << MethodKey(method);
    }
  }
  // A night with one eclipse says nothing of it.
  points.resize(150);
  EXPECT_EQ(FindMinimum(points).EclipseNote, "");
}

TEST(MinimumAssistant, HostileInputNeverBreaksIt) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<TLightPoint> points;
  for (int i = 0; i < 41; ++i) {
    const double x = (i - 20) * 0.003;
    points.push_back({2453444.45 + x, 10 + 0.6 * std::max(0.0, 1 - std::fabs(x) / 0.04), 1.0});
  }
  const TMinimumAssistantResult clean = FindMinimum(points);
  ASSERT_TRUE(clean.Mirror.Ok());
  // Values that are not finite and weights that are not positive are left
  // out; they change nothing.
  std::vector<TLightPoint> dirty = points;
  dirty.push_back({nan, 10, 1});
  dirty.push_back({2453444.45, inf, 1});
  dirty.push_back({2453444.46, 3, 0});
  dirty.push_back({2453444.47, 3, -1});
  dirty.push_back({2453444.48, 3, nan});
  std::reverse(dirty.begin(), dirty.end()); // order does not matter either
  const TMinimumAssistantResult result = FindMinimum(dirty);
  ASSERT_TRUE(result.Mirror.Ok() && result.KweeVanWoerden.Ok());
  EXPECT_NEAR(result.Mirror.T, clean.Mirror.T, 1e-9);
  EXPECT_NEAR(result.KweeVanWoerden.T, clean.KweeVanWoerden.T, 1e-9);
  // A noiseless symmetric V: both methods put the moment where it is.
  EXPECT_NEAR(clean.Mirror.T, 2453444.45, 2e-5);
  EXPECT_NEAR(clean.KweeVanWoerden.T, 2453444.45, 2e-5);

  // One wild time far from the night ruins nothing but is not hidden either:
  // the result is still an answer or a refusal, never a crash or a hang.
  std::vector<TLightPoint> stray = points;
  stray.push_back({1e9, 10, 1});
  const TMinimumAssistantResult strayResult = FindMinimum(stray);
  EXPECT_TRUE(strayResult.Mirror.Ok() || !strayResult.Mirror.Error.empty());
}

TEST(MinimumAssistant, ResultCarriesTheTextsTheUserSees) {
  TDecimalSeparatorScope comma(',');
  TRandom random(11);
  // Minimum at 2453444.452 = 14 March 2005, 22:50:52.8 UT: the panel shows
  // it to the nearest minute, not with the seconds cut off.
  const TScenario s{"", TProfile::V, 80, 0.7, 0.04, 0.005, -0.06, 0.06, true, 1, 1};
  const TMinimumAssistantResult result = FindMinimum(Night(s, random, 2453444.452));
  for (const TMinimumTiming *timing : {static_cast<const TMinimumTiming *>(&result.Mirror),
                                       static_cast<const TMinimumTiming *>(&result.KweeVanWoerden)}) {
    ASSERT_TRUE(timing->Ok()) << timing->Error;
    EXPECT_EQ(timing->TimeText, "22:51");
    EXPECT_EQ(timing->JDText.substr(0, 12), "2453444,4520");
    EXPECT_EQ(timing->JDText.size(), 13u);
    // Sigma in minutes with one decimal: well under a minute here.
    EXPECT_TRUE(timing->SigmaText == "0,0" || timing->SigmaText == "0,1" || timing->SigmaText == "0,2")
        << timing->SigmaText;
    EXPECT_GT(timing->Sigma, 0);
  }
  EXPECT_GT(result.Mirror.Pairs, 40);
  EXPECT_GT(result.KweeVanWoerden.GridPoints, 40);
  EXPECT_GE(result.Mirror.Sigma, result.Mirror.SigmaCurvature);
  EXPECT_GE(result.KweeVanWoerden.Sigma, result.KweeVanWoerden.SigmaDeeg);
  EXPECT_GT(result.KweeVanWoerden.SigmaClassic, 0);
  // The recommendation names a method that found a moment, and says why.
  ASSERT_TRUE(result.Recommended);
  EXPECT_TRUE(result.Timing(*result.Recommended).Ok());
  EXPECT_EQ(result.Reason.rfind(std::string("Doporučeno: ") + MethodName(*result.Recommended), 0), 0u)
      << result.Reason;
  for (const TMinimumMethod method : AllMinimumMethods)
    EXPECT_EQ(MethodFromKey(MethodKey(method)), method);
  EXPECT_FALSE(MethodFromKey("Mirror"));
}

TEST(MinimumAssistant, LargeInputStaysBoundedAndAgrees) {
  // Many points are handled without work that grows with the square of
  // their number (the methods then work on bins of neighbouring rows); the
  // moment agrees with the truth to far better than a minute.
  TRandom random(3);
  const TScenario s{"", TProfile::Gaussian, 20000, 0.8, 0.02, 0.03, -0.07, 0.07, false, 1, 1};
  const TMinimumAssistantResult result = FindMinimum(Night(s, random, 2453444.45));
  ASSERT_TRUE(result.Mirror.Ok() && result.KweeVanWoerden.Ok());
  EXPECT_NEAR(result.Mirror.T, 2453444.45, 5 * result.Mirror.Sigma);
  EXPECT_NEAR(result.KweeVanWoerden.T, 2453444.45, 5 * result.KweeVanWoerden.Sigma);
  EXPECT_LT(result.Mirror.Sigma, 1.0 / 1440);
  ASSERT_TRUE(result.ModelFit.Ok()) << result.ModelFit.Error;
  EXPECT_NEAR(result.ModelFit.T, 2453444.45, 5 * result.ModelFit.Sigma);
}

// Rows of a real protocol: limits are left out, uncertain values count half,
// rows without a time or a value are skipped.
TEST(MinimumAssistant, CollectsUsablePointsFromTheProtocol) {
  {
    TFormFixture f(TProtocolKind::CCD);
    f.SetColumn(1,
                {"53444,40", "2453444,41", "53444.42", "", "53444,44", "53444,45", "53444,46", "abc", "0"});
    f.SetColumn(2, {"0,50", "<0,60", "0,70:", "0,80", ">0,90", "1,00", "", "1,10", "1,20"});
    const std::vector<TLightPoint> points = CollectPoints(f.Form);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_DOUBLE_EQ(points[0].T, 2453444.40);
    EXPECT_DOUBLE_EQ(points[0].M, 0.50);
    EXPECT_EQ(points[0].Weight, 1.0);
    EXPECT_DOUBLE_EQ(points[1].T, 2453444.42);
    EXPECT_DOUBLE_EQ(points[1].M, 0.70);
    EXPECT_EQ(points[1].Weight, 0.5);
    EXPECT_DOUBLE_EQ(points[2].T, 2453444.45);
    EXPECT_EQ(points[2].Weight, 1.0);
  }
  {
    TFormFixture f(TProtocolKind::Visual);
    f.SetColumn(1, {"21:50", "22:10", "23:30", "01:15", "01:20"});
    f.SetColumn(3, {"2,0", "<5,0", "6,5:", ">0,0", "3,0"});
    const std::vector<TLightPoint> points = CollectPoints(f.Form);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_NEAR(points[0].T, 2453444.40972, 1e-5); // 21:50 on 14 March
    EXPECT_EQ(points[1].Weight, 0.5);
    EXPECT_DOUBLE_EQ(points[1].M, 6.5);
    EXPECT_NEAR(points[2].T, 2453444.55556, 1e-5); // 01:20 on 15 March
    // The same through the protocol object and a row count.
    EXPECT_EQ(CollectPoints(f.Formular(), f.Form.Grid.RowCount()).size(), 3u);
    EXPECT_EQ(CollectPoints(f.Formular(), 3).size(), 1u);
  }
}

// The marks reach the methods: a visual night whose limits, if they were
// taken as values, would pull the moment away.
TEST(MinimumAssistant, LimitsDoNotPullTheMoment) {
  TFormFixture f(TProtocolKind::Visual);
  std::vector<std::string> times;
  std::vector<std::string> values;
  // A V in steps with its minimum at 22:30 UT, one estimate every 5 minutes.
  for (int k = -12; k <= 12; ++k) {
    const int minutes = 22 * 60 + 30 + 5 * k;
    times.push_back(FormatIntPadded(minutes / 60 % 24, 2) + ":" + FormatIntPadded(minutes % 60, 2));
    values.push_back(FormatFloat(8.0 - 0.5 * std::abs(k), 1));
  }
  // Fainter-than limits on the ascending branch, an uncertain value too.
  values[16] = "<12,0";
  values[18] = "<12,0";
  values[20] = "4,0:";
  f.SetColumn(1, times);
  f.SetColumn(3, values);
  const std::vector<TLightPoint> points = CollectPoints(f.Form);
  ASSERT_EQ(points.size(), 23u);
  const TMinimumAssistantResult result = FindMinimum(points);
  ASSERT_TRUE(result.Mirror.Ok()) << result.Mirror.Error;
  ASSERT_TRUE(result.KweeVanWoerden.Ok()) << result.KweeVanWoerden.Error;
  const double minimum = DateTimeToJD(EncodeDate(2005, 3, 14) + 22.5 / 24);
  EXPECT_NEAR(result.Mirror.T, minimum, 0.25 / 1440);
  EXPECT_NEAR(result.KweeVanWoerden.T, minimum, 0.25 / 1440);
}
