#pragma once

#include "io/ImportTable.h"

#include <string>
#include <string_view>
#include <vector>

// Reading the AAVSO Extended Format, the report photometry programs send to
// the AAVSO: "#KEY=value" parameters (TYPE, DELIM, DATE among them; a
// parameter may change again further down), then one delimited line per
// observation: star, date, magnitude, its error, filter, and more that is
// not read here. The format ignores letter case.

// Whether the file declares itself as that format ("#TYPE=EXTENDED").
bool IsAavsoExtended(std::string_view bytes);

struct TAavsoObservation {
  std::string Star;   // as the file spells it the first time; empty when it has none
  std::string Filter; // the filter code, upper case
  double Date = 0.0;  // JD or HJD as the file has it, full
  bool Heliocentric = false;
  double Magnitude = 0.0;
  bool Fainter = false; // "<" before the magnitude
  // The decimals the file gives (see DecimalsOf).
  int DateDecimals = 0;
  int MagnitudeDecimals = 0;
  int Line = 0;
};

// One star in one filter: the set of observations an import takes.
struct TAavsoSeries {
  std::string Star;
  std::string Filter;
  int Count = 0;
};

struct TAavsoFile {
  std::vector<TAavsoObservation> Observations;
  // In the order of their first observation.
  std::vector<TAavsoSeries> Series;
};

// Lines that are not observations (too few fields, a date or magnitude that
// is not a number, a date outside the range of ImportedJD, a magnitude
// outside -99..99) are counted in report. A byte-order mark before the
// first line is skipped. Observations without a star's name form a series
// of their own.
// Dates as EXCEL serial numbers, or of a kind the format does not know,
// raise EKalvornaError with a Czech message.
TAavsoFile ReadAavsoExtended(std::string_view bytes, TImportReport &report);

// "RZ Cas, filtr V (120 měření)": a series as a choice offered to the user;
// "hvězda bez jména" and "bez filtru" where the file gives none.
std::string SeriesCaption(const TAavsoSeries &series);

// The geocentric JD of a heliocentric one, for a star at these coordinates.
double GeocentricFromHeliocentric(double hjd, double raHours, double decDegrees);
