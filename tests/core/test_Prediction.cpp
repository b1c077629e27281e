#include "analysis/Prediction.h"

#include "CatalogTestKit.h"
#include "astro/juldat.h"
#include "catalog/CatalogValues.h"
#include "catalog/Katalog.h"
#include "util/Error.h"
#include "util/Numbers.h"
#include "util/StarNames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

namespace {

// The catalogue the program ships, read as the window reads it.
const TPredictionCatalog &ShippedCatalog() {
  static const TPredictionCatalog catalog = [] {
    const TDecimalSeparatorScope comma(',');
    catalogtest::TScratchDir user;
    TKatalog katalog({std::string(KALVORNA_TEST_DATA) + "/../../data/catalog"}, user.Sub("user"));
    katalog.LoadFiles();
    return TPredictionCatalog(katalog.Records());
  }();
  return catalog;
}

TPredictionOptions Limits(double sun, double minAltitude, double window, bool primaries) {
  TPredictionOptions options;
  options.SunAltitude = sun;
  options.MinAltitude = minAltitude;
  options.WindowHours = window;
  options.PrimariesOnly = primaries;
  return options;
}

TPredictionOptions Brightness(std::optional<double> maxMagnitude, std::optional<double> minDepth) {
  TPredictionOptions options;
  options.MaxMagnitude = maxMagnitude;
  options.MinDepth = minDepth;
  return options;
}

const TSite Brno{"Brno", 49.2, 16.5833, 300.0};
const TSite Canberra{"Canberra", -35.3, 149.1, 600.0};
const TSite Quito{"Quito", -0.2, -78.5, 2850.0};

} // namespace

TEST(Prediction, ShippedCatalogueIsReadWithItsElements) {
  const TPredictionCatalog &catalog = ShippedCatalog();
  EXPECT_GT(catalog.Stars().size(), 6000u);
  const size_t rz = catalog.Find("rz cas");
  ASSERT_NE(rz, std::string::npos);
  const TPredictionStar &star = catalog.Stars()[rz];
  EXPECT_EQ(star.Name, "RZ Cas");
  EXPECT_NEAR(star.Period, 1.1952, 1e-3);
  EXPECT_GT(star.M0, 2400000.0);
}

// The moment at the Earth plus the protocol's heliocentric correction of
// that moment (from the catalogue texts, as the protocol reads them) is
// M0 + E * P, to far below a second, for every minimum of a night.
TEST(Prediction, MomentPlusTheProtocolsCorrectionIsTheEphemeris) {
  const TPredictionCatalog &catalog = ShippedCatalog();
  TPredictionOptions options;
  options.MinAltitude = 0.0;
  options.SunAltitude = 0.0;
  options.WindowHours = 0.0;
  size_t checked = 0;
  for (const TSite &site : {Brno, Canberra, Quito}) {
    for (const TDateTime evening :
         {EncodeDate(1995, 1, 10), EncodeDate(2005, 3, 14), EncodeDate(2033, 8, 1)}) {
      for (const TPredictedMinimum &m : PredictNight(catalog, site, evening, options)) {
        const TPredictionStar &star = catalog.Stars()[m.Star];
        const double correction =
            HeliocentricCorrection(CatalogRAHours(star.Record.RA), CatalogDECDegrees(star.Record.DEC), m.JD);
        const double ephemeris = CatalogEpochJD(star.Record.M0) + m.Epoch * CatalogPeriod(star.Record.PER);
        ASSERT_NEAR((m.JD + correction - ephemeris) * 86400.0, 0.0, 1e-3) << star.Name;
        ASSERT_EQ(m.Epoch - std::floor(m.Epoch), m.Secondary ? 0.5 : 0.0) << star.Name;
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 1000u);
  // The correction applied is that of the moment itself, not of M0 + E * P.
  const double hjd = 2453600.4 + 0.0019980;
  const double t = GeocentricMoment(hjd, 18.0, 30.0);
  EXPECT_NEAR(t + HeliocentricCorrection(18.0, 30.0, t), hjd, 1e-10);
  EXPECT_NEAR(t, 2453600.4, 1e-6);
}

// A second, blunt method: every epoch of a star near the night, its
// darkness and altitude sampled every two minutes over the window. It must
// find the same minima, apart from cases within a whisker of a limit.
TEST(Prediction, SameMinimaAsSamplingTheNight) {
  const TPredictionCatalog &catalog = ShippedCatalog();
  const struct {
    TSite Site;
    TDateTime Evening;
    TPredictionOptions Options;
  } nights[] = {
      {Brno, EncodeDate(2005, 3, 14), {}},
      {Brno, EncodeDate(2021, 6, 20), Limits(-6.0, 30.0, 0.5, false)},
      {Canberra, EncodeDate(1998, 7, 1), Limits(-18.0, 15.0, 1.5, false)},
      {Quito, EncodeDate(2037, 11, 5), Limits(-12.0, 25.0, 2.0, true)},
  };
  for (const auto &night : nights) {
    const TNightSky sky = TNightSky::ForEvening(night.Site, DateTimeToJD(night.Evening));
    // Every 7th star: a thousand stars of all declinations and periods.
    std::vector<size_t> stars;
    for (size_t i = 0; i < catalog.Stars().size(); i += 7)
      stars.push_back(i);
    const auto predicted = PredictNight(catalog, stars, sky, night.Evening, night.Options);
    std::set<std::tuple<size_t, double>> found;
    for (const TPredictedMinimum &m : predicted)
      found.insert({m.Star, m.Epoch});

    const double w = night.Options.WindowHours / 24.0;
    const double step = 2.0 / 1440.0;
    size_t expected = 0;
    for (const size_t i : stars) {
      const TPredictionStar &star = catalog.Stars()[i];
      const TVector3 direction = sky.StarDirection(star.RAHours, star.DecDegrees);
      const double from = std::floor((sky.Start() - star.M0) / star.Period) - 1;
      const double to = std::ceil((sky.End() - star.M0) / star.Period) + 1;
      for (double e = from; e <= to; e += 0.5) {
        if (night.Options.PrimariesOnly && e != std::floor(e))
          continue;
        const double t = GeocentricMoment(star.M0 + e * star.Period, star.RAHours, star.DecDegrees);
        bool ok = t - w >= sky.Start() && t + w <= sky.End();
        bool marginal = std::abs(t - w - sky.Start()) < 0.001 || std::abs(t + w - sky.End()) < 0.001;
        for (double s = t - w; ok && s <= t + w + 1e-9; s += std::min(step, 2 * w + 1e-9)) {
          const double sun = sky.SunAltitude(s);
          const double alt = sky.Horizontal(direction, s).Altitude;
          marginal = marginal || std::abs(sun - night.Options.SunAltitude) < 0.2 ||
                     std::abs(alt - night.Options.MinAltitude) < 0.2;
          ok = sun < night.Options.SunAltitude && alt >= night.Options.MinAltitude;
        }
        if (marginal)
          continue;
        const bool listed = found.contains({i, e});
        EXPECT_EQ(listed, ok) << star.Name << " epoch " << e << " at JD " << t;
        expected += ok ? 1 : 0;
      }
    }
    EXPECT_GT(expected, 20u);
  }
}

TEST(Prediction, EachMinimumCarriesItsCircumstances) {
  const TPredictionCatalog &catalog = ShippedCatalog();
  TPredictionOptions options;
  const auto minima = PredictNight(catalog, Brno, EncodeDate(2005, 3, 14), options);
  ASSERT_FALSE(minima.empty());
  const TNightSky sky = TNightSky::ForEvening(Brno, DateTimeToJD(EncodeDate(2005, 3, 14)));
  double previous = 0;
  for (const TPredictedMinimum &m : minima) {
    EXPECT_GE(m.JD, previous);
    previous = m.JD;
    const TPredictionStar &star = catalog.Stars()[m.Star];
    const THorizontal h = TNightSky::StarHorizontal(Brno, m.JD, star.RAHours, star.DecDegrees);
    EXPECT_NEAR(m.Altitude, h.Altitude, 0.01);
    EXPECT_NEAR(m.Azimuth, h.Azimuth, 0.05);
    EXPECT_GE(m.LowestAltitude, options.MinAltitude);
    EXPECT_LE(m.LowestAltitude, m.Altitude);
    EXPECT_NEAR(m.Airmass, Airmass(m.Altitude), 1e-12);
    const TMoonState moon = TNightSky::MoonAt(Brno, m.JD);
    EXPECT_NEAR(m.MoonIlluminated, moon.Illuminated, 0.005);
    EXPECT_NEAR(m.MoonAltitude, moon.Altitude, 0.05);
    EXPECT_LT(sky.SunAltitude(m.JD - 1.0 / 24), -12.0);
    EXPECT_LT(sky.SunAltitude(m.JD + 1.0 / 24), -12.0);
    EXPECT_EQ(m.Evening, EncodeDate(2005, 3, 14));
  }
}

TEST(Prediction, FiltersChooseStarsAndPrimaries) {
  const TPredictionCatalog &catalog = ShippedCatalog();
  const auto names = [&](const std::string &filter) {
    std::set<std::string> out;
    for (const size_t i : catalog.Matching(filter))
      out.insert(catalog.Stars()[i].Name);
    return out;
  };
  EXPECT_EQ(names(" rz cas "), (std::set<std::string>{"RZ Cas"}));
  const auto cas = names("cas");
  EXPECT_GT(cas.size(), 20u);
  for (const std::string &name : cas)
    EXPECT_TRUE(name.ends_with(" Cas")) << name;
  const auto v11 = names("V11");
  EXPECT_GT(v11.size(), 5u);
  // As written or without the zeros of a V-number.
  for (const std::string &name : v11)
    EXPECT_NE(StarNameKey(name).find("V11"), std::string::npos) << name;
  EXPECT_TRUE(names("no such star").empty());
  EXPECT_EQ(catalog.Matching("").size(), catalog.Stars().size());

  TPredictionOptions options;
  options.Filter = "Cyg";
  const auto all = PredictNight(catalog, Brno, EncodeDate(2005, 8, 10), options);
  options.PrimariesOnly = true;
  const auto primaries = PredictNight(catalog, Brno, EncodeDate(2005, 8, 10), options);
  size_t secondaries = 0;
  for (const auto &m : all) {
    EXPECT_TRUE(catalog.Stars()[m.Star].Name.ends_with(" Cyg"));
    secondaries += m.Secondary ? 1 : 0;
  }
  EXPECT_GT(secondaries, 0u);
  EXPECT_EQ(primaries.size(), all.size() - secondaries);
  for (const auto &m : primaries)
    EXPECT_FALSE(m.Secondary);
}

TEST(Prediction, NightsWithoutDarknessAndNightsWithoutDay) {
  const TPredictionCatalog &catalog = ShippedCatalog();
  const TSite north{"Tromsø", 69.65, 18.96, 0.0};
  EXPECT_TRUE(PredictNight(catalog, north, EncodeDate(2010, 6, 21), {}).empty());
  const TNightSky polarNight = TNightSky::ForEvening(north, DateTimeToJD(EncodeDate(2010, 12, 21)));
  // At noon the Sun stays three degrees below the horizon.
  const auto spans = polarNight.DarkSpans(-2.0);
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_DOUBLE_EQ(spans[0].Begin, polarNight.Start());
  EXPECT_DOUBLE_EQ(spans[0].End, polarNight.End());
  EXPECT_GT(PredictNight(catalog, north, EncodeDate(2010, 12, 21), Limits(-2.0, 20.0, 1.0, false)).size(),
            100u);
}

TEST(Prediction, SeasonIsTheStarsNightsOneAfterAnother) {
  const TPredictionCatalog &catalog = ShippedCatalog();
  TPredictionOptions options;
  options.Filter = "RZ Cas";
  const size_t star = catalog.Find("RZ Cas");
  const TDateTime first = EncodeDate(2005, 3, 1);
  const auto season = PredictSeason(catalog, star, Brno, first, first + 29, options);
  std::vector<TPredictedMinimum> nights;
  for (int d = 0; d < 30; ++d)
    for (const auto &m : PredictNight(catalog, Brno, first + d, options))
      nights.push_back(m);
  ASSERT_EQ(season.size(), nights.size());
  EXPECT_GT(season.size(), 10u);
  for (size_t i = 0; i < season.size(); ++i) {
    EXPECT_EQ(season[i].JD, nights[i].JD);
    EXPECT_EQ(season[i].Evening, nights[i].Evening);
    // The night of an evening runs from its local noon to the next one.
    const double noon = TNightSky::LocalNoonJD(Brno, DateTimeToJD(season[i].Evening));
    EXPECT_GE(season[i].JD, noon);
    EXPECT_LT(season[i].JD, noon + 1);
  }
}

TEST(Prediction, OptionsOutsideTheirLimitsAreRefused) {
  const struct {
    TPredictionOptions Options;
    const char *Message;
  } cases[] = {
      {Limits(1.0, 20.0, 1.0, false), "Výška Slunce musí ležet mezi −30° a 0°."},
      {Limits(-31.0, 20.0, 1.0, false), "Výška Slunce musí ležet mezi −30° a 0°."},
      {Limits(-12.0, -1.0, 1.0, false), "Nejmenší výška hvězdy musí ležet mezi 0° a 90°."},
      {Limits(-12.0, 90.0, 1.0, false), "Nejmenší výška hvězdy musí ležet mezi 0° a 90°."},
      {Limits(-12.0, 20.0, -0.5, false), "Okno kolem minima musí ležet mezi 0 a 12 hodinami."},
      {Limits(-12.0, 20.0, std::nan(""), false), "Okno kolem minima musí ležet mezi 0 a 12 hodinami."},
      {Brightness(31.0, std::nullopt), "Nejslabší jasnost v maximu musí ležet mezi −2 a 30 mag."},
      {Brightness(std::nan(""), std::nullopt), "Nejslabší jasnost v maximu musí ležet mezi −2 a 30 mag."},
      {Brightness(std::nullopt, -0.1), "Nejmenší hloubka minima musí ležet mezi 0 a 10 mag."},
      {Brightness(std::nullopt, std::nan("")), "Nejmenší hloubka minima musí ležet mezi 0 a 10 mag."},
  };
  for (const auto &c : cases) {
    try {
      PredictNight(ShippedCatalog(), Brno, EncodeDate(2005, 3, 14), c.Options);
      ADD_FAILURE() << c.Message;
    } catch (const EKalvornaError &e) {
      EXPECT_STREQ(e.what(), c.Message);
    }
  }
}

TEST(Prediction, AirmassAndCompassPoints) {
  EXPECT_NEAR(Airmass(90.0), 1.0, 1e-3);
  EXPECT_NEAR(Airmass(30.0), 1.995, 0.005);
  EXPECT_NEAR(Airmass(10.0), 5.6, 0.1);
  EXPECT_TRUE(std::isnan(Airmass(0.0)));
  const std::map<double, std::string> points = {{0.0, "S"},    {11.2, "S"},    {11.3, "SSV"},  {90.0, "V"},
                                                {135.0, "JV"}, {180.0, "J"},   {247.5, "ZJZ"}, {270.0, "Z"},
                                                {359.0, "S"},  {-22.5, "SSZ"}, {720.0, "S"}};
  for (const auto &[azimuth, point] : points)
    EXPECT_EQ(CompassPoint(azimuth), point) << azimuth;
}

namespace {

// The stars of tests/data/plan: the same elements for all (a primary minimum
// every six hours near the pole, so that every night at Brno has some), and
// a side file with every form a magnitude and D take.
const TPredictionCatalog &PlanCatalog() {
  static const TPredictionCatalog catalog = [] {
    const TDecimalSeparatorScope comma(',');
    catalogtest::TScratchDir user;
    TKatalog katalog({std::string(KALVORNA_TEST_DATA) + "/plan"}, user.Sub("user"));
    katalog.LoadFiles();
    return TPredictionCatalog(katalog.Records());
  }();
  return catalog;
}

// "AA Tst p" for every minimum, in time order.
std::vector<std::string> Listed(const TPredictionCatalog &catalog,
                                const std::vector<TPredictedMinimum> &minima) {
  std::vector<std::string> out;
  for (const TPredictedMinimum &m : minima)
    out.push_back(catalog.Stars()[m.Star].Name + (m.Secondary ? " s" : " p"));
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

} // namespace

// The magnitude at maximum counts only as a number, uncertain or not; the
// depth is an amplitude in parentheses or minimum - maximum of the same
// system; whatever is unknown is left out once a limit asks for it.
TEST(Prediction, BrightnessAndDepthLeaveOutWhatIsNotKnown) {
  const TPredictionCatalog &catalog = PlanCatalog();
  ASSERT_EQ(catalog.Stars().size(), 10u);
  EXPECT_EQ(catalog.WithExtra(), 9u); // AI Tst has no line; XX Tst no star
  const TDateTime evening = EncodeDate(2005, 3, 14);
  // Without limits every star has a primary and a secondary minimum.
  const auto all = Listed(catalog, PredictNight(catalog, Brno, evening, {}));
  ASSERT_EQ(all.size(), 20u);

  const struct {
    std::optional<double> MaxMagnitude;
    std::optional<double> MinDepth;
    std::vector<std::string> Expected;
  } cases[] = {
      // 10.5, 11.2: (equal to the limit), 9.8, 8.9; not 12.4, <13.5, 13.1,
      // an empty one, a missing line, "bright".
      {11.2,
       std::nullopt,
       {"AA Tst p", "AA Tst s", "AB Tst p", "AB Tst s", "AD Tst p", "AD Tst s", "AG Tst p", "AG Tst s"}},
      // Depths: AA 1.5 and 0.3 (10.8 - 10.5, at the limit), AB 0.7 (11.9: -
      // 11.2:), AD (0.6) and (0.2):, AE (0.5) beside a limit at maximum, AF
      // 0.8 in its own system V (its "13.4 ?" is of no known system), AG
      // (0.2) R (its "9.1 B" is of another system), AJ (0.3): *; limits
      // "<14" and "<13.6:" and the unreadable "12..3" are no depth.
      {std::nullopt,
       0.3,
       {"AA Tst p", "AA Tst s", "AB Tst p", "AD Tst p", "AE Tst p", "AF Tst p", "AJ Tst s"}},
      {std::nullopt,
       0.0,
       {"AA Tst p", "AA Tst s", "AB Tst p", "AD Tst p", "AD Tst s", "AE Tst p", "AF Tst p", "AG Tst p",
        "AJ Tst s"}},
      {10.0, 0.5, {"AD Tst p"}},
      {5.0, std::nullopt, {}},
  };
  for (const auto &c : cases) {
    TPredictionOptions options;
    options.MaxMagnitude = c.MaxMagnitude;
    options.MinDepth = c.MinDepth;
    EXPECT_EQ(Listed(catalog, PredictNight(catalog, Brno, evening, options)), c.Expected)
        << c.MaxMagnitude.value_or(-1) << " / " << c.MinDepth.value_or(-1);
  }

  const auto star = [&](const char *name) -> const TPredictionStar & {
    return catalog.Stars()[catalog.Find(name)];
  };
  EXPECT_EQ(star("AB Tst").MaxText(), "11.2:");
  EXPECT_EQ(star("AG Tst").MinText(false), "(0.2) R");
  EXPECT_EQ(star("AG Tst").MinText(true), "9.1 B");
  EXPECT_EQ(star("AI Tst").MaxText(), "");
  // D in percent of the period: 10 % of 6 h; "8:" counts; 140 % is no value.
  EXPECT_NEAR(*star("AA Tst").Duration * 24.0, 0.6, 1e-12);
  EXPECT_NEAR(*star("AB Tst").Duration * 24.0, 0.48, 1e-12);
  EXPECT_FALSE(star("AC Tst").Duration);
  EXPECT_FALSE(star("AJ Tst").Duration);
}

// With --whole a minimum stays only when its whole eclipse is dark and high
// enough; a star without D keeps the window, and a short eclipse does not
// shorten the window.
TEST(Prediction, WholeEclipsesLieInTheDark) {
  const TPredictionCatalog &catalog = PlanCatalog();
  const TDateTime evening = EncodeDate(2005, 3, 14);
  const TNightSky sky = TNightSky::ForEvening(Brno, DateTimeToJD(evening));
  TPredictionOptions options;
  options.WindowHours = 0.5;
  const auto around = PredictNight(catalog, Brno, evening, options);
  options.WholeEclipse = true;
  const auto whole = PredictNight(catalog, Brno, evening, options);
  ASSERT_LT(whole.size(), around.size());
  const auto dark = sky.DarkSpans(options.SunAltitude);
  const auto inDark = [&](double from, double to) {
    return std::any_of(dark.begin(), dark.end(),
                       [&](const TTimeSpan &s) { return s.Begin <= from && to <= s.End; });
  };
  std::set<std::tuple<size_t, double>> kept;
  for (const TPredictedMinimum &m : whole) {
    kept.insert({m.Star, m.Epoch});
    const TPredictionStar &star = catalog.Stars()[m.Star];
    const double half = std::max(star.Duration.value_or(0.0) / 2.0, options.WindowHours / 24.0);
    EXPECT_TRUE(inDark(m.JD - half, m.JD + half)) << star.Name;
    if (star.Duration) {
      EXPECT_NEAR(m.EclipseEnd - m.EclipseBegin, *star.Duration, 1e-9);
      EXPECT_NEAR((m.EclipseBegin + m.EclipseEnd) / 2.0, m.JD, 1e-9);
    } else {
      EXPECT_FALSE(m.HasEclipse());
    }
  }
  size_t dropped = 0;
  for (const TPredictedMinimum &m : around) {
    if (kept.contains({m.Star, m.Epoch}))
      continue;
    ++dropped;
    const TPredictionStar &star = catalog.Stars()[m.Star];
    // Only the long eclipses of AG Tst (80 % of 6 h) reach into twilight.
    EXPECT_EQ(star.Name, "AG Tst");
    EXPECT_FALSE(inDark(m.EclipseBegin, m.EclipseEnd));
  }
  EXPECT_GT(dropped, 0u);
}

// The whole catalogue with its side file: every star has its line, and the
// limits an observer sets bring the night's list down to what can be
// watched.
TEST(Prediction, ShippedSideFileGivesEveryStarItsBrightness) {
  const TPredictionCatalog &catalog = ShippedCatalog();
  EXPECT_EQ(catalog.WithExtra(), catalog.Stars().size());
  const TPredictionStar &rz = catalog.Stars()[catalog.Find("RZ Cas")];
  EXPECT_EQ(rz.MaxText(), "6.18");
  EXPECT_EQ(rz.MinText(false), "7.72");
  EXPECT_NEAR(*rz.Depth[0], 1.54, 1e-9);
  EXPECT_NEAR(*rz.Depth[1], 0.08, 1e-9);
  EXPECT_NEAR(*rz.Duration * 24.0, 0.17 * 1.195247 * 24.0, 1e-3);
  const TDateTime evening = EncodeDate(2005, 3, 14);
  const size_t all = PredictNight(catalog, Brno, evening, {}).size();
  TPredictionOptions options;
  options.MaxMagnitude = 12.0;
  options.MinDepth = 0.3;
  const size_t chosen = PredictNight(catalog, Brno, evening, options).size();
  options.WholeEclipse = true;
  const size_t whole = PredictNight(catalog, Brno, evening, options).size();
  std::printf("one night at Brno: %zu minima; brighter than 12 mag and 0.3 mag deep: %zu; and whole: %zu\n",
              all, chosen, whole);
  EXPECT_GT(all, 1000u);
  EXPECT_LT(chosen, all / 4);
  EXPECT_GT(chosen, 50u);
  EXPECT_LT(whole, chosen);
}

TEST(Prediction, NamesAsObserversWriteThem) {
  const TPredictionCatalog &catalog = ShippedCatalog();
  const size_t v441 = catalog.Find("V0441 And");
  ASSERT_NE(v441, std::string::npos);
  for (const char *typed : {"V441 And", "v441 and", " V 441  And ", "V00441 AND"})
    EXPECT_EQ(catalog.Find(typed), v441) << typed;
  EXPECT_EQ(catalog.Matching("V441 And"), std::vector<size_t>{v441});
  // A part of a name: the padded and the unpadded number alike.
  std::set<std::string> names;
  for (const size_t i : catalog.Matching("v441"))
    names.insert(catalog.Stars()[i].Name);
  EXPECT_TRUE(names.contains("V0441 And"));
  EXPECT_TRUE(names.contains("V0441 Cen"));
  for (const std::string &name : names)
    EXPECT_TRUE(name.starts_with("V0441 ") || name.starts_with("V441")) << name;
}

TEST(Prediction, TwilightsByNameOrNumber) {
  const TDecimalSeparatorScope comma(',');
  const struct {
    const char *Text;
    double Altitude;
  } good[] = {{"civil", -6.0},    {"Nautical", -12.0}, {" astronomical ", -18.0},
              {"občanský", -6.0}, {"NAUTICKÝ", -12.0}, {"astronomicky", -18.0},
              {"-15", -15.0},     {"−15,5", -15.5},    {"-9.5°", -9.5},
              {"0", 0.0}};
  for (const auto &c : good)
    EXPECT_DOUBLE_EQ(ReadTwilight(c.Text), c.Altitude) << c.Text;
  for (const char *bad : {"", "dusk", "5", "-31", "nan"})
    EXPECT_THROW(ReadTwilight(bad), EKalvornaError) << bad;
  EXPECT_EQ(TwilightText(-12.0), "nautický soumrak (−12°)");
  EXPECT_EQ(TwilightText(-15.5), "Slunce pod −15,5°");
}
