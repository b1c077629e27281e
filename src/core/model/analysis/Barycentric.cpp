#include "analysis/Barycentric.h"

#include "astro/juldat.h"

#include <erfa.h>
#include <erfam.h>

#include <cmath>
#include <limits>
#include <mutex>
#include <numbers>
#include <shared_mutex>
#include <unordered_map>

namespace {

// Julian Dates are carried in two parts, a fixed epoch and the days from it,
// so the fraction of the day keeps its full precision through the steps.
constexpr double MJDEpoch = 2400000.5;

// The Earth as a season's list needs it, for many moments a few per
// night: its barycentric position and velocity and its heliocentric
// position at a moment of a grid, from which nearby moments are reached by
// a short expansion instead of the full series.
struct TEarthState {
  double Pvb[2][3];
  double Sun[3]; // heliocentric position, au
  // TDB - TT at the geocentre, days: it changes by microseconds a day, so
  // the grid point's value serves the moments around it.
  double TdbMinusTT;
};

// A grid of three hours: a step of at most an hour and a half, over which
// the expansion below keeps the light time to well under a microsecond.
constexpr double GridDays = 0.125;

// The Earth at the grid point nearest the TDB moment (two parts). One grid
// serves every thread and every later list: the threads of a scan read
// nights in turn, and each point costs the full series (about 0.1 ms), so
// points a thread of its own would compute again are shared instead. A copy
// is returned, as another thread may clear the grid meanwhile.
TEarthState EarthNear(double tdb1, double tdb2, double &step) {
  static std::shared_mutex lock;
  static std::unordered_map<long long, TEarthState> grid;
  const double days = (tdb1 - MJDEpoch) + tdb2;
  const double index = std::round(days / GridDays);
  step = days - index * GridDays;
  const long long key = static_cast<long long>(index);
  {
    const std::shared_lock reading(lock);
    if (const auto found = grid.find(key); found != grid.end())
      return found->second;
  }
  TEarthState state{};
  double pvh[2][3];
  // The status only flags dates outside 1900-2100, where the series still
  // holds to well under a light-millisecond.
  (void)eraEpv00(MJDEpoch, index * GridDays, pvh, state.Pvb);
  for (int i = 0; i < 3; ++i)
    state.Sun[i] = pvh[0][i];
  // The observer's longitude and distance from the axis are zero, so the
  // time of day passed as UT only matters to terms that vanish there.
  const double at = index * GridDays;
  state.TdbMinusTT = eraDtdb(MJDEpoch, at, at - std::floor(at), 0.0, 0.0, 0.0) / ERFA_DAYSEC;
  const std::unique_lock writing(lock);
  if (grid.size() > 16384)
    grid.clear();
  grid.emplace(key, state);
  return state;
}

// The Earth's barycentric position (au) dotted with the direction to the
// star, turned into days of light time. The date is TDB in two parts.
double LightTimeDays(double tdb1, double tdb2, double raHours, double decDegrees) {
  if (!(std::fabs(tdb1 + tdb2) < 1e9))
    return std::numeric_limits<double>::quiet_NaN();
  double step = 0.0;
  const TEarthState earth = EarthNear(tdb1, tdb2, step);
  // Position, velocity and the Sun's pull (the acceleration of the Earth
  // about the barycentre, to the accuracy needed here): the position a
  // step of up to 1.5 hours away is then good to a few metres.
  constexpr double Gauss = 0.01720209895; // au^(3/2) / day
  const double r =
      std::sqrt(earth.Sun[0] * earth.Sun[0] + earth.Sun[1] * earth.Sun[1] + earth.Sun[2] * earth.Sun[2]);
  const double pull = -Gauss * Gauss / (r * r * r);
  const double ra = raHours / 12.0 * std::numbers::pi;
  const double dec = decDegrees / 180.0 * std::numbers::pi;
  const double n[3] = {std::cos(dec) * std::cos(ra), std::cos(dec) * std::sin(ra), std::sin(dec)};
  double projection = 0.0;
  for (int i = 0; i < 3; ++i) {
    const double position =
        earth.Pvb[0][i] + earth.Pvb[1][i] * step + 0.5 * pull * earth.Sun[i] * step * step;
    projection += position * n[i];
  }
  return projection * ERFA_AULT / ERFA_DAYSEC;
}

} // namespace

std::optional<TBarycentricTime> BarycentricTime(double jdUtc, double raHours, double decDegrees) {
  if (!std::isfinite(jdUtc) || !std::isfinite(raHours) || !std::isfinite(decDegrees))
    return std::nullopt;
  // Days from the MJD epoch, taken from a reduced JD without a detour through
  // the full value.
  const double utc2 = jdUtc < ReducedJDLimit ? jdUtc - 0.5 : jdUtc - MJDEpoch;
  double tai1 = 0;
  double tai2 = 0;
  // Negative status: a year ERFA cannot place. A positive one ("dubious")
  // only says that the leap-second table may be out of date for that year;
  // its last offset is used, as every other program does.
  if (eraUtctai(MJDEpoch, utc2, &tai1, &tai2) < 0)
    return std::nullopt;
  double tt1 = 0;
  double tt2 = 0;
  eraTaitt(tai1, tai2, &tt1, &tt2);
  // TDB - TT at the geocentre, from the Earth's grid point.
  if (!(std::fabs(tt1 + tt2) < 1e9))
    return std::nullopt;
  double step = 0.0;
  const double tdbMinusTT = EarthNear(tt1, tt2, step).TdbMinusTT;
  const double tdb2 = tt2 + tdbMinusTT;
  TBarycentricTime result;
  result.LightTime = LightTimeDays(tt1, tdb2, raHours, decDegrees);
  result.JDTDB = tt1 + tdb2;
  result.BJDTDB = tt1 + (tdb2 + result.LightTime);
  return result;
}

double BarycentricLightTime(double jdTdb, double raHours, double decDegrees) {
  if (!std::isfinite(jdTdb) || !std::isfinite(raHours) || !std::isfinite(decDegrees))
    return std::numeric_limits<double>::quiet_NaN();
  const double tdb2 = jdTdb < ReducedJDLimit ? jdTdb - 0.5 : jdTdb - MJDEpoch;
  return LightTimeDays(MJDEpoch, tdb2, raHours, decDegrees);
}
