#include "util/LocalTime.h"

#include <ctime>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const auto yearOfEra = static_cast<unsigned>(year - era * 400);
  const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

// A civil date and time read as if it were UT, in seconds since 1970.
std::int64_t CivilSeconds(std::int64_t year, unsigned month, unsigned day, int hour, int minute, int second) {
  return DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

} // namespace

std::optional<std::int64_t> LocalOffsetSeconds(std::int64_t unixSeconds) {
#ifdef _WIN32
  // The C library of Windows refuses every moment before 1970; the system's
  // own conversion reaches from 1601 to the year 30827.
  constexpr std::int64_t From1601 = 11644473600;
  constexpr std::int64_t Last = 910692730085; // 30827-12-31 23:59:59 UT
  if (unixSeconds < -From1601 || unixSeconds > Last)
    return std::nullopt;
  const auto ticks = static_cast<std::uint64_t>(unixSeconds + From1601) * 10000000u;
  FILETIME file;
  file.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
  file.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  SYSTEMTIME utc;
  SYSTEMTIME local;
  if (!FileTimeToSystemTime(&file, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
    return std::nullopt;
  return CivilSeconds(local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond) -
         unixSeconds;
#else
  const auto t = static_cast<std::time_t>(unixSeconds);
  if (static_cast<std::int64_t>(t) != unixSeconds)
    return std::nullopt;
  std::tm local{};
  if (!localtime_r(&t, &local))
    return std::nullopt;
  return CivilSeconds(local.tm_year + std::int64_t{1900}, static_cast<unsigned>(local.tm_mon + 1),
                      static_cast<unsigned>(local.tm_mday), local.tm_hour, local.tm_min, local.tm_sec) -
         unixSeconds;
#endif
}
