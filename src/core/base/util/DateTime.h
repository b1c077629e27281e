#pragma once

#include <string>
#include <string_view>

// Days since 30 December 1899 00:00; the fraction is the time of day.
using TDateTime = double;

struct TDateParts {
  int Year = 1899;
  int Month = 12;
  int Day = 30;
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  int MSec = 0;
};

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
bool IsValidDate(int year, int month, int day);
bool IsValidTime(int hour, int minute, int second, int msec);

// Range-checked encoding (years 1..9999). The throwing forms raise
// EConvertError with a Czech message naming the impossible value.
bool TryEncodeDate(int year, int month, int day, TDateTime &result);
TDateTime EncodeDate(int year, int month, int day);
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime &result);
TDateTime EncodeTime(int hour, int minute, int second = 0, int msec = 0);

// Decoding first rounds the whole value to the nearest millisecond, so a
// moment of 23:59:59.9996 decodes as 00:00:00.000 of the next day. For a
// negative value the date is the truncated day and the time of day is the
// magnitude of the fraction, as the platform this format comes from has it.
// Values outside years 1..9999 are clamped to that range before decoding.
TDateParts DecodeDateTime(TDateTime value);
void DecodeDate(TDateTime value, int &year, int &month, int &day);
void DecodeTime(TDateTime value, int &hour, int &minute, int &second, int &msec);

// The evenings a protocol can be of: old observations and far-off plans
// alike, loaded, shown and saved unchanged.
constexpr int FirstNightYear = 1900;
constexpr int LastNightYear = 2199;

// The whole day of a value (time of day dropped).
TDateTime DateOf(TDateTime value);

// A small subset of the usual date-time format letters: d, dd, m, mm, yy,
// yyyy, h, hh, n, nn, s, ss; "..." quoted literals; every other character is
// copied. "m" is always the month and "n" the minute.
std::string FormatDateTime(std::string_view format, TDateTime value);

// Reads a time of day: an hour, optionally ":" and minutes, optionally ":" and
// seconds, each part at most two digits, blanks around the whole allowed
// ("22:52", "22", "1:05", "23:59:59"). Returns the fraction of the day. A text
// that is not such a time raises EConvertError ("... není platný čas.").
double StrToTime(std::string_view text);
bool TryStrToTime(std::string_view text, double &fraction);

// Reads a calendar date as it is typed in Czech: "14.11.2024",
// "14. 11. 2024", "14/11/2024", digits alone ("14112024", "141124") and the
// ISO form "2024-11-14". A two-digit year is 1980-2079. False for anything
// else and for days that do not exist.
bool TryStrToDate(std::string_view text, TDateTime &date);
