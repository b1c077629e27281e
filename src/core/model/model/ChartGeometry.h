#pragma once

#include "model/Formular.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class TDocument;

// The range, step and scale rules that the light curve on the screen and on
// paper share, for both kinds of protocol.

// One entry of a step table: the step and the decimals of its labels.
struct TAxisStep {
  double Step = 1.0;
  int Decimals = 0;
};

// Times of a visual protocol, in days: 1 d, 12 h, 6 h, 3 h, 2 h, 1 h, 30, 15,
// 10, 5, 2 and 1 min (the labels are clock times, the decimals unused).
inline constexpr TAxisStep VisualTimeTable[] = {
    {1.0, 0},      {1.0 / 2, 0},  {1.0 / 4, 0},   {1.0 / 8, 0},   {1.0 / 12, 0},  {1.0 / 24, 0},
    {1.0 / 48, 0}, {1.0 / 96, 0}, {1.0 / 144, 0}, {1.0 / 288, 0}, {1.0 / 720, 0}, {1.0 / 1440, 0},
};
// Times of a CCD protocol, in days, labelled as reduced Julian Dates.
inline constexpr TAxisStep CCDTimeTable[] = {
    {1.0, 0},  {0.5, 1},  {0.2, 1},   {0.1, 1},   {0.05, 2},
    {0.02, 2}, {0.01, 2}, {0.005, 3}, {0.002, 3}, {0.001, 3},
};
// Brightness of both kinds: steps or magnitudes.
inline constexpr TAxisStep ValueTable[] = {
    {10.0, 0}, {5.0, 0}, {2.0, 0}, {1.0, 0}, {0.5, 1}, {0.2, 1}, {0.1, 1}, {0.05, 2}, {0.02, 2}, {0.01, 2},
};
inline constexpr std::span<const TAxisStep> VisualTimeSteps{VisualTimeTable};
inline constexpr std::span<const TAxisStep> CCDTimeSteps{CCDTimeTable};
inline constexpr std::span<const TAxisStep> ValueSteps{ValueTable};

// An axis range rounded outward to whole steps.
struct TChartAxis {
  double Min = 0.0;
  double Max = 0.0;
  double Step = 1.0;
  int Decimals = 0;
  // No axis has more ticks than this, whatever the floating-point
  // magnitude of its range: a tick loop always ends.
  int TickLimit = 0;
};

// Widens [min, max] equally to minSpan when narrower, chooses the smallest
// step of the table that gives at most maxIntervals intervals (the largest
// step when none does), and rounds both ends outward to whole steps.
//
// The tables end at 1 d or 10 steps. A wider range (a row far away from the
// rest, a reduced moment of minimum against full dates) goes on with 2, 5
// and 10 times a power of ten (labels without decimals), so that the number
// of intervals stays within maxIntervals instead of growing with the range.
TChartAxis MakeChartAxis(double min, double max, double minSpan, std::span<const TAxisStep> steps,
                         int maxIntervals);

// The step of a range: the table rule, continued beyond the table's largest
// step as described above.
TAxisStep ChooseAxisStep(double span, std::span<const TAxisStep> steps, int maxIntervals);

// Calls tick(value) for Min, Min + Step, ... while the value is below
// Max + Step. Each tick is Min + i * Step, so a step lost in the magnitude of
// Min cannot stall the walk; TickLimit bounds it in any case.
template <class F> void ForEachTick(const TChartAxis &axis, F tick) {
  const double end = axis.Max + axis.Step;
  for (int i = 0; i < axis.TickLimit; ++i) {
    const double value = axis.Min + i * axis.Step;
    if (!(value < end))
      break;
    tick(value);
  }
}

// One row that has a time and a value.
struct TChartPoint {
  double Time = 0.0; // full JD
  double Value = 0.0;
  TMagnitudeMark Mark = mmNone;
  // Whether the row widens the ranges (a CCD row also needs both cells).
  bool Counts = true;
};

struct TChartData {
  std::vector<TChartPoint> Points;
  // The value of row 1, or 0 when it has none: where the value range starts.
  double FirstValue = 0.0;
};

// Reads every row of Grid once. Rows whose time or value cannot be read,
// or is not a finite number, are left out, and limits ("<", ">") unless
// drawsLimits; a limit in row 1 then leaves FirstValue to the first point.
TChartData CollectChartPoints(TFormular &formular, const TDocument &doc, bool requireCells, bool drawsLimits);

// Pixel and layout coordinates are clamped far outside anything drawn (a
// million pixels or ten metres of paper), so symbols around them can be
// placed without overflowing an int and a painter never meets coordinates
// beyond its own fixed-point range.
constexpr std::int32_t CoordinateLimit = 1 << 20;
std::int32_t ClampCoordinate(double value);

// "hh:nn" of the UT time of a JD.
std::string ChartTimeLabel(double jd);
// A JD as a reduced JD with the given decimals ("53444,40").
std::string ChartReducedJDLabel(double jd, int decimals);
