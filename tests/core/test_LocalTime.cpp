#include "util/LocalTime.h"

#include "form/PredictionForm.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#ifndef _WIN32
#include <filesystem>
#endif

// Whatever the computer's zone, a moment from 1900 on has an offset, and a
// plausible one: the C library of some systems knows nothing before 1970.
TEST(LocalTime, KnownBeforeAndAfter1970) {
  for (const std::int64_t moment : {-2207736000LL, -299851200LL, -1LL, 0LL, 1719835200LL}) {
    const std::optional<std::int64_t> offset = LocalOffsetSeconds(moment);
    ASSERT_TRUE(offset.has_value()) << moment;
    EXPECT_LE(std::abs(*offset), 15 * 3600) << moment;
  }
}

#ifndef _WIN32

namespace {

// Sets the process's time zone for one test and puts the old one back.
class TZone {
public:
  explicit TZone(const char *zone) {
    if (const char *old = std::getenv("TZ"))
      FOld = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~TZone() {
    if (FOld)
      ::setenv("TZ", FOld->c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }
  TZone(const TZone &) = delete;
  TZone &operator=(const TZone &) = delete;

private:
  std::optional<std::string> FOld;
};

} // namespace

// The time zone is set through TZ, which only POSIX systems read; Windows
// takes its zone from the system settings, so these cases run here only.
TEST(LocalTime, OffsetBeforeAndAfter1970) {
  const struct {
    const char *Zone;
    std::int64_t Moment; // seconds since 1970-01-01 UT
    std::int64_t Offset;
  } cases[] = {
      {"UTC0", -299851200, 0},
      // Rules written out, so that no time-zone database is needed (the C
      // library applies their summer time from 1970 on only).
      {"CET-1CEST,M3.5.0,M10.5.0/3", -631108800, 3600}, // 1950-01-01 12:00
      {"CET-1CEST,M3.5.0,M10.5.0/3", 1719835200, 7200}, // 2024-07-01 12:00
      {"EST5EDT,M3.2.0,M11.1.0", -2207736000, -18000},  // 1900-01-15 12:00
      {"<+0530>-5:30", -1, 19800},                      // the last second of 1969
      {"<-0330>3:30", -86400LL * 365 * 300, -12600},    // 1670: far back
  };
  for (const auto &c : cases) {
    const TZone zone(c.Zone);
    EXPECT_EQ(LocalOffsetSeconds(c.Moment), std::optional<std::int64_t>(c.Offset))
        << c.Zone << " " << c.Moment;
  }
}

// The offsets the night planner shows, in days, checked against the
// time-zone database as Python's zoneinfo reads it: Prague kept no summer
// time from 1950 to 1978, but did in 1945.
TEST(LocalTime, SystemLocalOffsetInDays) {
  // tools/install-deps installs the database (tzdata) for the tests.
  ASSERT_TRUE(std::filesystem::exists("/usr/share/zoneinfo/Europe/Prague"))
      << "no time-zone database in /usr/share/zoneinfo";
  const TZone zone("Europe/Prague");
  const double unixEpochJD = 2440587.5;
  EXPECT_NEAR(SystemLocalOffset(unixEpochJD - 299851200 / 86400.0), 1.0 / 24, 1e-9); // 1960-07-01 12:00
  EXPECT_NEAR(SystemLocalOffset(unixEpochJD - 773236800 / 86400.0), 2.0 / 24, 1e-9); // 1945-07-01 12:00
  // Beyond every calendar the system keeps: UT rather than a guess.
  EXPECT_EQ(SystemLocalOffset(1e12), 0.0);
}

#endif
