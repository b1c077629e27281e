#pragma once

#include <string>
#include <string_view>

// How the cells of a visual protocol are read: the short time forms an
// observer types and the step notation of an estimate. Pure functions of the
// cell text, so that the table, the chart and the view agree on what can be
// read.

enum class TTimeCellForm {
  // Nothing but blanks: the row has no time, and carries none to the rows
  // below it.
  Missing,
  // Minutes alone: the hour comes from the rows above.
  MinutesOnly,
  HourAndMinute,
  // Letters, a missing minute, a number that overflows: nothing is read.
  Unreadable,
};

struct TTimeCellText {
  TTimeCellForm Form = TTimeCellForm::MinutesOnly;
  // As written, before clamping into 0..23 and 0..59.
  int Hour = 0;
  int Minute = 0;
};

// Blanks around the time are ignored. Hour and minute are separated by a
// colon, a blank, a full stop or a comma ("21:52", "21 52", "21.52",
// "21,52"); seconds after the minute are ignored ("21:52:30"). Digits alone
// are minutes when there are at most two of them ("55"), otherwise the last
// two are the minute ("2152", "152"); a leading separator also means minutes
// alone (":07"). The hour may carry a sign ("-3:10" reads as hour -3).
TTimeCellText ReadTimeCellText(std::string_view utf8);

// The time text with blanks around it cut and every run of separators made
// one colon ("21 52" -> "21:52"); empty when the text holds anything a time
// cannot hold. One character per byte (the text is in the code page of the
// tables).
std::string NormalisedTimeText(std::string_view utf8, bool &readable);

// Whether an estimate names its comparison stars in the step notation: the
// variable "v" with a lettered star on one or both sides and whole steps
// between ("a2v3b", "a3v", "v2b", "a=v", "a 2 v 3 b:"), or a limit "<b" or
// ">a". A text without the variable ("a", "a3b", "a2q"), digits in place of
// a star ("2l:30") or a text with no star at all ("??") are not.
bool EstimateReadable(std::string_view text);
