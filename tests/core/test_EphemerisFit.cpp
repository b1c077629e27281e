#include "analysis/EphemerisFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Fifty minima of a star whose period grows slowly (M0 = 2455000.3125,
// P = 0.8345671 d, Q = 1.5e-9 d), primaries and secondaries, with errors of
// 0.2 to 4 minutes of a day and five without a stated error. Made, with the
// reference solutions below, by tests/data/ephemeris_fit_generate.py
// (numpy.polyfit with the weights 1/sigma, the unstated errors iterated to
// the scatter of their residuals, the covariance enlarged by chi^2/dof > 1).
const std::vector<TFitPoint> Season = {
    {-383.0, 2454680.67179, 0.0024}, {-278.0, 2454768.30665, 0.0030}, {-211.5, 2454823.80124, 0.0004},
    {-144.5, 2454879.71569, 0.0000}, {-138.0, 2454885.13924, 0.0000}, {-81.0, 2454932.70355, 0.0000},
    {-47.5, 2454960.67091, 0.0010},  {32.0, 2455027.01927, 0.0009},   {82.5, 2455069.16802, 0.0000},
    {360.0, 2455300.75655, 0.0016},  {389.0, 2455324.96020, 0.0013},  {459.0, 2455383.37854, 0.0037},
    {486.0, 2455405.91244, 0.0003},  {529.0, 2455441.79579, 0.0000},  {565.0, 2455471.84298, 0.0026},
    {566.5, 2455473.09260, 0.0028},  {594.5, 2455496.46401, 0.0014},  {679.0, 2455566.98162, 0.0039},
    {784.5, 2455655.02870, 0.0025},  {825.0, 2455688.83107, 0.0029},  {1045.5, 2455872.85402, 0.0004},
    {1056.5, 2455882.03144, 0.0017}, {1192.0, 2455995.11744, 0.0011}, {1201.0, 2456002.62770, 0.0035},
    {1238.0, 2456033.50948, 0.0016}, {1280.0, 2456068.56142, 0.0011}, {1459.0, 2456217.95175, 0.0034},
    {1566.0, 2456307.24802, 0.0009}, {1581.0, 2456319.76541, 0.0017}, {1586.0, 2456323.93436, 0.0037},
    {1805.5, 2456507.12832, 0.0003}, {1819.0, 2456518.39468, 0.0008}, {1886.0, 2456574.31226, 0.0021},
    {1923.0, 2456605.19246, 0.0019}, {1961.0, 2456636.91208, 0.0039}, {2076.0, 2456732.87708, 0.0036},
    {2107.5, 2456759.17082, 0.0027}, {2128.0, 2456776.27758, 0.0003}, {2357.0, 2456967.39642, 0.0009},
    {2492.0, 2457080.06022, 0.0023}, {2514.5, 2457098.84071, 0.0018}, {2749.0, 2457294.54449, 0.0039},
    {2768.0, 2457310.40883, 0.0020}, {2781.0, 2457321.25729, 0.0038}, {2857.0, 2457384.68375, 0.0009},
    {2893.0, 2457414.72719, 0.0034}, {2903.0, 2457423.07442, 0.0026}, {2916.0, 2457433.91905, 0.0035},
    {2961.0, 2457471.47743, 0.0029}, {3117.0, 2457601.67628, 0.0026},
};

struct TReference {
  bool Quadratic;
  double M0, SigmaM0, P, SigmaP, Q, SigmaQ, Rms, ChiSquare, ScatterSigma;
  // The same fit centred: its zero epoch, M0 there and the period there.
  double ZeroEpoch, CentredM0, CentredSigmaM0, CentredP, CentredSigmaP;
};

} // namespace

TEST(EphemerisFit, EqualsAnIndependentWeightedSolution) {
  // The linear fit leaves more scatter than the stated errors (its errors
  // are enlarged); the quadratic one less (they are not made smaller).
  const TReference references[] = {
      {false, 2455000.3114837895, 3.4323853569e-04, 0.834570615300, 2.2614785860e-07, 0.0, 0.0,
       3.1927493515e-03, 2.4108224373, 4.3441959012e-03, 1239, 2456034.3444761465, 1.9832057033e-04,
       0.834570615300, 2.2614785860e-07},
      {true, 2455000.3123837690, 2.4407737265e-04, 0.834566925364, 4.4799644518e-07, 1.5944584911e-09,
       1.8315239277e-10, 2.6587934495e-03, 0.8304729553, 4.7966614954e-03, 1861, 2456553.4469539925,
       1.6474367137e-04, 0.834572859938, 2.9638928641e-07},
  };
  for (const TReference &ref : references) {
    SCOPED_TRACE(ref.Quadratic ? "quadratic" : "linear");
    const auto fit = FitEphemeris(Season, ref.Quadratic);
    ASSERT_TRUE(fit);
    EXPECT_EQ(fit->N, 50);
    EXPECT_TRUE(fit->Weighted);
    EXPECT_EQ(fit->ZeroEpoch, 0.0);
    EXPECT_NEAR(fit->M0, ref.M0, 1e-6);
    EXPECT_NEAR(fit->P, ref.P, 1e-9);
    EXPECT_NEAR(fit->Q, ref.Q, 1e-13);
    EXPECT_NEAR(fit->SigmaM0, ref.SigmaM0, ref.SigmaM0 * 1e-5);
    EXPECT_NEAR(fit->SigmaP, ref.SigmaP, ref.SigmaP * 1e-5);
    EXPECT_NEAR(fit->SigmaQ, ref.SigmaQ, ref.SigmaQ * 1e-5 + 1e-20);
    EXPECT_NEAR(fit->Rms, ref.Rms, 1e-9);
    EXPECT_NEAR(fit->ReducedChiSquare, ref.ChiSquare, 1e-6);
    EXPECT_EQ(fit->Rescaled, ref.ChiSquare > 1.0);
    EXPECT_NEAR(fit->ScatterSigma, ref.ScatterSigma, 1e-8);
    ASSERT_EQ(fit->Residuals.size(), Season.size());
    EXPECT_NEAR(fit->Residuals[7], Season[7].Time - fit->Computed(Season[7].Epoch), 1e-8);

    TFitOptions centre;
    centre.Quadratic = ref.Quadratic;
    centre.Centred = true;
    const auto centred = FitEphemeris(Season, centre);
    ASSERT_TRUE(centred);
    EXPECT_EQ(centred->ZeroEpoch, ref.ZeroEpoch);
    EXPECT_NEAR(centred->M0, ref.CentredM0, 1e-6);
    EXPECT_NEAR(centred->SigmaM0, ref.CentredSigmaM0, ref.CentredSigmaM0 * 1e-5);
    EXPECT_NEAR(centred->P, ref.CentredP, 1e-9);
    EXPECT_NEAR(centred->SigmaP, ref.CentredSigmaP, ref.CentredSigmaP * 1e-5);
    EXPECT_LT(centred->SigmaM0, fit->SigmaM0);
    // The same curve, only counted from another epoch.
    for (const double e : {-383.0, 1500.5, 3117.0})
      EXPECT_NEAR(centred->Computed(e), fit->Computed(e), 1e-8);
  }
}

TEST(EphemerisFit, TheRobustFitWithstandsABadTimingAndNamesIt) {
  std::vector<TFitPoint> points = Season;
  points[20].Time += 0.05; // 72 minutes off: a misread night
  const auto plain = FitEphemeris(points, false);
  TFitOptions options;
  options.Robust = true;
  const auto robust = FitEphemeris(points, options);
  const auto clean = FitEphemeris(Season, options);
  ASSERT_TRUE(plain && robust && clean);
  EXPECT_TRUE(robust->Robust);
  ASSERT_EQ(robust->RobustWeights.size(), points.size());
  EXPECT_LT(robust->RobustWeights[20], 0.05);
  EXPECT_GE(robust->Downweighted, 1);
  EXPECT_LT(robust->Downweighted, 15);
  // The bad timing pulls the plain fit away; the robust one stays with the
  // others.
  EXPECT_GT(std::fabs(plain->M0 - clean->M0), 5 * std::fabs(robust->M0 - clean->M0));
  EXPECT_LT(std::fabs(robust->P - clean->P), clean->SigmaP);
  EXPECT_FALSE(plain->Robust);
  EXPECT_TRUE(plain->RobustWeights.empty());
}

TEST(EphemerisFit, PeriodChangeInSecondsPerYear) {
  TEphemerisFit fit;
  fit.P = 0.8345671;
  fit.Q = 1.5e-9;
  fit.SigmaQ = 2e-10;
  // dP/dt = 2 Q / P: 3.59e-9 days per day, 0.1134 s a year.
  EXPECT_NEAR(fit.PeriodChange(), 0.11344, 1e-5);
  EXPECT_NEAR(fit.SigmaPeriodChange(), 0.015125, 1e-6);
}

TEST(EphemerisFit, ExactElementsComeBackWithoutWeights) {
  // Moments on the elements exactly, without any stated error: the fit
  // returns the elements, with zero errors and equal weights.
  std::vector<TFitPoint> points;
  for (double e : {-1200.0, -3.5, 0.0, 17.0, 800.5, 5123.0})
    points.push_back({e, 2451234.56789 + 2.4567891 * e + 3e-10 * e * e, 0.0});
  const auto quadratic = FitEphemeris(points, true);
  ASSERT_TRUE(quadratic);
  EXPECT_FALSE(quadratic->Weighted);
  EXPECT_EQ(quadratic->ReducedChiSquare, 0.0);
  EXPECT_EQ(quadratic->ScatterSigma, 0.0);
  EXPECT_NEAR(quadratic->M0, 2451234.56789, 1e-7);
  EXPECT_NEAR(quadratic->P, 2.4567891, 1e-11);
  EXPECT_NEAR(quadratic->Q, 3e-10, 1e-15);
  EXPECT_LT(quadratic->Rms, 1e-7);
  const auto linear = FitEphemeris(points, false);
  ASSERT_TRUE(linear);
  EXPECT_GT(linear->Rms, 1e-4); // the period change shows in the residuals
}

TEST(EphemerisFit, RefusesWhatCannotBeSolved) {
  const std::vector<TFitPoint> three = {
      {0, 2450000.1, 0.001}, {10, 2450010.2, 0.001}, {20, 2450020.3, 0.001}};
  EXPECT_TRUE(FitEphemeris(three, false));
  EXPECT_FALSE(FitEphemeris(three, true)); // three points, three unknowns
  EXPECT_FALSE(FitEphemeris({three[0], three[1]}, false));
  EXPECT_FALSE(FitEphemeris({{5, 2450000.1, 0}, {5, 2450000.2, 0}, {5, 2450000.3, 0}}, false));
  EXPECT_FALSE(FitEphemeris({three[0], three[1], {NAN, 2450000.0, 0}}, false));
}
