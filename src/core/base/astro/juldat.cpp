#include "juldat.h"

#include "util/Numbers.h"

#include <erfa.h>

#include <cmath>
#include <limits>
#include <mutex>
#include <numbers>
#include <shared_mutex>
#include <unordered_map>

TDateTime JDToDateTime(double jd) {
  if (jd < ReducedJDLimit)
    jd += ReducedJDOffset;
  return jd - DateTimeJDOffset;
}

double DateTimeToJD(TDateTime t) {
  return t + DateTimeJDOffset;
}

double ArcSin(double x) {
  if (x >= 1.0)
    return std::numbers::pi / 2;
  if (x <= -1.0)
    return -std::numbers::pi / 2;
  return std::atan(x / std::sqrt(1.0 - x * x));
}

void EquatorialToEcliptic(double raHours, double decDegrees, double &lambda, double &beta) {
  constexpr double pi = std::numbers::pi;
  double alpha = raHours / 12.0 * pi;
  const double delta = decDegrees / 180.0 * pi;
  // A far-away right ascension would make a loop of 2*pi steps run for ever;
  // fmod brings it into range in one step with the same result.
  if (!std::isfinite(alpha))
    alpha = 0.0;
  alpha = std::fmod(alpha, 2 * pi);
  while (alpha < 0)
    alpha += 2 * pi;
  while (alpha >= 2 * pi)
    alpha -= 2 * pi;
  const double eps = Obliquity;
  beta = ArcSin(std::sin(delta) * std::cos(eps) - std::cos(delta) * std::sin(eps) * std::sin(alpha));
  lambda = std::atan((std::sin(alpha) * std::cos(delta) * std::cos(eps) + std::sin(delta) * std::sin(eps)) /
                     (std::cos(alpha) * std::cos(delta)));
  if (std::cos(alpha) < 0)
    lambda += pi;
}

void SunPosition(double jd, double &radius, double &longitude) {
  constexpr double pi = std::numbers::pi;
  const double t = jd - 2451545.0;
  const double T = t / 36525.0 + 1.0;
  const double L = (0.779072 + 0.00273790931 * t) * 2 * pi;
  const double g = (0.993126 + 0.0027377785 * t) * 2 * pi;
  const double g2 = (0.140023 + 0.00445036173 * t) * 2 * pi;
  const double g4 = (0.053856 + 0.00145561327 * t) * 2 * pi;
  const double g5 = (0.056531 + 0.00023080893 * t) * 2 * pi;
  const double Lm = (0.606434 + 0.03660110129 * t) * 2 * pi;

  double S = L * 3600.0 * 180.0 / pi;
  S += 6910 * std::sin(g);
  S += 72 * std::sin(2 * g);
  S += -17 * T * std::sin(g);
  S += -7 * std::cos(g - g5);
  S += 6 * std::sin(Lm - L);
  S += 5 * std::sin(4 * g - 8 * g4 + 3 * g5);
  S += -5 * std::cos(2 * g - 2 * g2);
  S += -4 * std::sin(g - g2);
  S += 4 * std::cos(4 * g - 8 * g4 + 3 * g5);
  S += 3 * std::sin(2 * g - 2 * g2);
  S += -3 * std::sin(g5);
  S += -3 * std::sin(2 * g - 2 * g5);

  longitude = S / 3600.0 / 180.0 * pi;
  radius = 1.00014 - 0.01675 * std::cos(g) - 0.00014 * std::cos(2 * g);
}

namespace {

constexpr double MJDEpoch = 2400000.5;

// The Earth's place and velocity from the Sun (au, au/day, ICRS axes) at
// 0 h of one day (days from the MJD epoch).
struct TEarthNode {
  double Day = std::numeric_limits<double>::quiet_NaN();
  double P[3] = {0, 0, 0};
  double V[3] = {0, 0, 0};
};

TEarthNode EarthNode(double day) {
  // A few recent days: a night crosses 0 h UT in Europe, and the stars of
  // a prediction take turns on both of its days.
  thread_local TEarthNode cache[4];
  thread_local int next = 0;
  for (const TEarthNode &node : cache)
    if (node.Day == day)
      return node;
  // Behind them every day computed so far, for every thread: a season's
  // list reads its nights in no order, on several threads at once.
  static std::shared_mutex lock;
  static std::unordered_map<double, TEarthNode> days;
  TEarthNode node;
  bool known = false;
  {
    const std::shared_lock reading(lock);
    if (const auto found = days.find(day); found != days.end()) {
      node = found->second;
      known = true;
    }
  }
  if (!known) {
    node.Day = day;
    double pvh[2][3];
    double pvb[2][3];
    // The status only flags years outside 1900-2100, where the series still
    // holds far better than the correction is shown.
    (void)eraEpv00(MJDEpoch, day, pvh, pvb);
    for (int k = 0; k < 3; ++k) {
      node.P[k] = pvh[0][k];
      node.V[k] = pvh[1][k];
    }
    const std::unique_lock writing(lock);
    // Three centuries of days at most, a few megabytes.
    if (days.size() > 100000)
      days.clear();
    days.emplace(day, node);
  }
  cache[next] = node;
  next = (next + 1) % 4;
  return node;
}

// The Earth's place from the Sun at a moment, days from the MJD epoch. The
// full series costs tens of microseconds, and a night's predictions or a
// long table ask for it thousands of times: the places at the day's two
// ends, with their velocities, give it by a cubic to under a microsecond of
// light time, and a night needs the series for only two or three days.
void EarthFromSunAt(double days, double p[3]) {
  const double day = std::floor(days);
  const TEarthNode a = EarthNode(day);
  const TEarthNode b = EarthNode(day + 1);
  const double s = days - day;
  const double h00 = (2 * s - 3) * s * s + 1;
  const double h10 = ((s - 2) * s + 1) * s;
  const double h01 = (3 - 2 * s) * s * s;
  const double h11 = (s - 1) * s * s;
  for (int k = 0; k < 3; ++k)
    p[k] = h00 * a.P[k] + h10 * a.V[k] + h01 * b.P[k] + h11 * b.V[k];
}

} // namespace

double HeliocentricCorrection(double raHours, double decDegrees, double jd) {
  if (jd < ReducedJDLimit)
    jd += ReducedJDOffset;
  const double days = jd - MJDEpoch;
  // The Earth's place from the Sun on the axes of the star's J2000 (ICRS)
  // coordinates: both refer to one equinox, whereas a solar longitude of
  // date against J2000 coordinates drifts by a tenth of a second a year.
  // The moment is UT and is used as it is: the minute or so to TDB moves
  // the Earth by under 10 ms of light time.
  if (!std::isfinite(days))
    return std::numeric_limits<double>::quiet_NaN();
  double earth[3];
  EarthFromSunAt(days, earth);
  const double ra = raHours / 12.0 * std::numbers::pi;
  const double dec = decDegrees / 180.0 * std::numbers::pi;
  const double toward[3] = {std::cos(dec) * std::cos(ra), std::cos(dec) * std::sin(ra), std::sin(dec)};
  const double projection = earth[0] * toward[0] + earth[1] * toward[1] + earth[2] * toward[2];
  // Light reaches the Earth before the Sun when the Earth lies toward the
  // star: the correction is added to the geocentric moment.
  return projection * AULightTimeDays;
}

std::string NightDateText(TDateTime evening) {
  const TDateParts first = DecodeDateTime(DateOf(evening));
  const TDateParts next = DecodeDateTime(DateOf(evening) + 1);
  return FormatIntPadded(first.Day, 2) + "./" + FormatIntPadded(next.Day, 2) + ". " +
         FormatIntPadded(next.Month, 2) + ". " + FormatIntPadded(next.Year, 4);
}
