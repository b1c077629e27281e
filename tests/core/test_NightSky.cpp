#include "analysis/NightSky.h"
#include "analysis/Prediction.h"
#include "astro/juldat.h"
#include "util/DateTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct TReference {
  std::string Site;
  TSite Where;
  double JD = 0;
  double RAHours = 0;
  double DecDegrees = 0;
  double StarAltitude = 0;
  double StarAzimuth = 0;
  double SunAltitude = 0;
  double MoonAltitude = 0;
  double MoonIlluminated = 0;
  bool MoonWaxing = false;
  double MoonStarDistance = 0;
};

// Reference values written by an independent implementation
// (tests/data/night_sky_generate.py); the numbers use the decimal point.
std::vector<TReference> ReadReferences() {
  std::vector<TReference> rows;
  std::ifstream in(KALVORNA_TEST_DATA "/night_sky.csv");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#')
      continue;
    std::replace(line.begin(), line.end(), ',', ' ');
    std::istringstream fields(line);
    fields.imbue(std::locale::classic());
    TReference r;
    int waxing = 0;
    fields >> r.Site >> r.Where.Latitude >> r.Where.Longitude >> r.Where.Altitude >> r.JD >> r.RAHours >>
        r.DecDegrees >> r.StarAltitude >> r.StarAzimuth >> r.SunAltitude >> r.MoonAltitude >>
        r.MoonIlluminated >> waxing >> r.MoonStarDistance;
    r.MoonWaxing = waxing != 0;
    if (fields.fail())
      ADD_FAILURE() << "unreadable line: " << line;
    else
      rows.push_back(r);
  }
  return rows;
}

double AngleBetween(const TVector3 &a, const TVector3 &b) {
  const double c = (a.X * b.X + a.Y * b.Y + a.Z * b.Z) /
                   std::sqrt((a.X * a.X + a.Y * a.Y + a.Z * a.Z) * (b.X * b.X + b.Y * b.Y + b.Z * b.Z));
  return std::acos(std::clamp(c, -1.0, 1.0)) * 180.0 / M_PI;
}

double AzimuthDifference(double a, double b) {
  return std::abs(std::remainder(a - b, 360.0));
}

struct TWorst {
  double StarAltitude = 0, StarAzimuth = 0, SunAltitude = 0, MoonAltitude = 0, Illuminated = 0, Distance = 0;
  void Print(const char *what) const {
    std::printf("%s: star alt %.4f°, star az %.4f°, Sun alt %.4f°, Moon alt %.4f°, illuminated %.4f, "
                "Moon-star %.4f°\n",
                what, StarAltitude, StarAzimuth, SunAltitude, MoonAltitude, Illuminated, Distance);
  }
};

} // namespace

// Sites at 50° N, 35° S and near the equator, 1990-2040: the values the
// predictions are made of, both computed at the moment itself and read from
// the grid of a night around it, agree with astropy.
TEST(NightSky, AgreesWithIndependentReference) {
  const std::vector<TReference> rows = ReadReferences();
  ASSERT_GE(rows.size(), 39u);
  TWorst exact;
  TWorst grid;
  for (const TReference &r : rows) {
    const std::string where = r.Site + " JD " + std::to_string(r.JD);
    // The moment itself.
    const THorizontal star = TNightSky::StarHorizontal(r.Where, r.JD, r.RAHours, r.DecDegrees);
    const THorizontal sun = TNightSky::SunHorizontal(r.Where, r.JD);
    const TMoonState moon = TNightSky::MoonAt(r.Where, r.JD);
    // A night whose grid the moment falls into somewhere between points.
    const TNightSky sky(r.Where, r.JD - 0.3013, 1.0);
    const TVector3 direction = sky.StarDirection(r.RAHours, r.DecDegrees);
    const THorizontal gridStar = sky.Horizontal(direction, r.JD);
    const TMoonState gridMoon = sky.Moon(r.JD);

    struct TCheck {
      TWorst &Worst;
      THorizontal Star;
      double Sun;
      TMoonState Moon;
      double Distance;
    } checks[] = {
        {exact, star, sun.Altitude, moon,
         AngleBetween(moon.Direction, sky.StarDirection(r.RAHours, r.DecDegrees))},
        {grid, gridStar, sky.SunAltitude(r.JD), gridMoon, AngleBetween(gridMoon.Direction, direction)},
    };
    for (TCheck &c : checks) {
      EXPECT_NEAR(c.Star.Altitude, r.StarAltitude, 0.1) << where;
      // The azimuth is undefined at the zenith; it is compared below 80°.
      if (r.StarAltitude < 80.0) {
        EXPECT_LT(AzimuthDifference(c.Star.Azimuth, r.StarAzimuth), 0.1) << where;
      }
      EXPECT_NEAR(c.Sun, r.SunAltitude, 0.1) << where;
      EXPECT_NEAR(c.Moon.Altitude, r.MoonAltitude, 0.1) << where;
      EXPECT_NEAR(c.Moon.Illuminated, r.MoonIlluminated, 0.02) << where;
      if (std::abs(r.MoonIlluminated - 1.0) > 0.002 && r.MoonIlluminated > 0.002) {
        EXPECT_EQ(c.Moon.Waxing, r.MoonWaxing) << where;
      }
      EXPECT_NEAR(c.Distance, r.MoonStarDistance, 0.5) << where;
      TWorst &w = c.Worst;
      w.StarAltitude = std::max(w.StarAltitude, std::abs(c.Star.Altitude - r.StarAltitude));
      if (r.StarAltitude < 80.0)
        w.StarAzimuth = std::max(w.StarAzimuth, AzimuthDifference(c.Star.Azimuth, r.StarAzimuth));
      w.SunAltitude = std::max(w.SunAltitude, std::abs(c.Sun - r.SunAltitude));
      w.MoonAltitude = std::max(w.MoonAltitude, std::abs(c.Moon.Altitude - r.MoonAltitude));
      w.Illuminated = std::max(w.Illuminated, std::abs(c.Moon.Illuminated - r.MoonIlluminated));
      w.Distance = std::max(w.Distance, std::abs(c.Distance - r.MoonStarDistance));
    }
  }
  exact.Print("largest difference, exact");
  grid.Print("largest difference, grid ");
}

namespace {

// The lines of night_plan.csv (tests/data/night_plan_generate.py) of one
// kind, split at the commas.
std::vector<std::vector<std::string>> PlanReferences(const std::string &kind) {
  std::vector<std::vector<std::string>> rows;
  std::ifstream in(KALVORNA_TEST_DATA "/night_plan.csv");
  std::string line;
  while (std::getline(in, line)) {
    if (!line.starts_with(kind + ","))
      continue;
    std::vector<std::string> fields;
    std::istringstream parts(line);
    for (std::string field; std::getline(parts, field, ',');)
      fields.push_back(field);
    rows.push_back(fields);
  }
  return rows;
}

double Number(const std::string &text) {
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  double value = std::nan("");
  in >> value;
  return value;
}

TSite SiteOf(const std::vector<std::string> &fields) {
  return {fields[1], Number(fields[2]), Number(fields[3]), Number(fields[4])};
}

} // namespace

// The dark part of a night for the civil, nautical and astronomical limits:
// where it begins and ends agrees with the Sun's crossings that astropy
// finds, at 50 N, 35 S, on the equator and north of the polar circle
// (where some nights have no such darkness).
TEST(NightSky, TwilightsAgreeWithIndependentReference) {
  const auto rows = PlanReferences("twilight");
  ASSERT_EQ(rows.size(), 60u);
  double worst = 0.0;
  for (const auto &r : rows) {
    const TSite site = SiteOf(r);
    int year = 0, month = 0, day = 0;
    ASSERT_EQ(std::sscanf(r[5].c_str(), "%d-%d-%d", &year, &month, &day), 3);
    const TNightSky sky = TNightSky::ForEvening(site, DateTimeToJD(EncodeDate(year, month, day)));
    const double limit = Number(r[6]);
    const auto spans = sky.DarkSpans(limit);
    const std::string where = r[1] + " " + r[5] + " " + r[6];
    const bool evening = r[7] != "-";
    const bool morning = r[8] != "-";
    if (!evening && !morning) {
      // Never crossed: dark all night or not at all.
      const bool dark = sky.SunAltitude((sky.Start() + sky.End()) / 2.0) < limit;
      if (dark) {
        ASSERT_EQ(spans.size(), 1u) << where;
        EXPECT_DOUBLE_EQ(spans.front().Begin, sky.Start()) << where;
        EXPECT_DOUBLE_EQ(spans.front().End, sky.End()) << where;
      } else {
        EXPECT_TRUE(spans.empty()) << where;
      }
      continue;
    }
    ASSERT_FALSE(spans.empty()) << where;
    if (evening) {
      const double d = std::abs(spans.front().Begin - Number(r[7])) * 1440.0;
      EXPECT_LT(d, 1.0) << where << ": evening off by " << d << " min";
      worst = std::max(worst, d);
    }
    if (morning) {
      const double d = std::abs(spans.back().End - Number(r[8])) * 1440.0;
      EXPECT_LT(d, 1.0) << where << ": morning off by " << d << " min";
      worst = std::max(worst, d);
    }
  }
  std::printf("twilights: largest difference %.3f min\n", worst);
}

// The air mass shown with a minimum, from the altitude the prediction
// computes: within 1 % of astropy's sec z above 20 degrees, and growing
// towards the horizon as sec z does.
TEST(NightSky, AirmassAgreesWithSecZ) {
  const auto rows = PlanReferences("airmass");
  ASSERT_EQ(rows.size(), 40u);
  double worst = 0.0;
  size_t high = 0;
  for (const auto &r : rows) {
    const TSite site = SiteOf(r);
    const THorizontal h = TNightSky::StarHorizontal(site, Number(r[5]), Number(r[6]), Number(r[7]));
    const double altitude = Number(r[8]);
    const double secz = Number(r[9]);
    const std::string where = r[1] + " JD " + r[5];
    EXPECT_NEAR(h.Altitude, altitude, 0.1) << where;
    const double airmass = Airmass(h.Altitude);
    if (altitude <= 0.0) {
      EXPECT_TRUE(std::isnan(airmass)) << where;
      continue;
    }
    if (altitude >= 20.0) {
      const double relative = std::abs(airmass / secz - 1.0);
      EXPECT_LT(relative, 0.01) << where << ": " << airmass << " against " << secz;
      worst = std::max(worst, relative);
      ++high;
    } else {
      // Lower down sec z runs away; the formula stays finite and below it.
      EXPECT_GT(airmass, 2.9) << where;
      EXPECT_LE(airmass, secz * 1.001) << where;
    }
  }
  EXPECT_GT(high, 10u);
  std::printf("air mass above 20 degrees: largest difference from sec z %.2f %%\n", worst * 100.0);
}
