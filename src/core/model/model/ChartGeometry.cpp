#include "model/ChartGeometry.h"

#include "astro/juldat.h"
#include "model/Document.h"
#include "util/DateTime.h"
#include "util/Numbers.h"

#include <algorithm>
#include <cmath>

namespace {

bool TooMany(double span, double step, int maxIntervals) {
  return span / step > maxIntervals;
}

} // namespace

TAxisStep ChooseAxisStep(double span, std::span<const TAxisStep> steps, int maxIntervals) {
  std::size_t index = steps.size() - 1;
  while (index > 0 && TooMany(span, steps[index].Step, maxIntervals))
    --index;
  TAxisStep chosen = steps[index];
  if (!TooMany(span, chosen.Step, maxIntervals))
    return chosen;
  // Beyond the table: the next of 1, 2 and 5 times a power of ten above its
  // largest step, until the range fits (or the doubles run out).
  const double largest = chosen.Step;
  double decade = 1.0;
  while (decade * 10.0 <= largest)
    decade *= 10.0;
  while (decade > largest)
    decade /= 10.0;
  for (;;) {
    for (const double mantissa : {1.0, 2.0, 5.0}) {
      const double candidate = mantissa * decade;
      if (candidate <= largest)
        continue;
      if (!std::isfinite(candidate))
        return chosen;
      chosen = TAxisStep{candidate, 0};
      if (!TooMany(span, candidate, maxIntervals))
        return chosen;
    }
    decade *= 10.0;
  }
}

TChartAxis MakeChartAxis(double min, double max, double minSpan, std::span<const TAxisStep> steps,
                         int maxIntervals) {
  // Ranges are built from finite values only; this keeps a broken caller
  // from feeding NaN into the step search.
  if (!std::isfinite(min) || !std::isfinite(max)) {
    min = 0.0;
    max = 0.0;
  }
  if (max - min < minSpan) {
    const double d = (minSpan - (max - min)) / 2;
    max += d;
    min -= d;
  }
  const TAxisStep step = ChooseAxisStep(max - min, steps, maxIntervals);
  TChartAxis axis;
  axis.Step = step.Step;
  axis.Decimals = step.Decimals;
  // Rounding outward can overflow only at the very end of the doubles;
  // the unrounded end is kept then.
  const double low = step.Step * std::floor(min / step.Step);
  const double high = step.Step * std::ceil(max / step.Step);
  axis.Min = std::isfinite(low) ? low : min;
  axis.Max = std::isfinite(high) ? high : max;
  // At most maxIntervals before rounding, two more after it, one tick more
  // than intervals, and one for the last tick's rounding.
  axis.TickLimit = maxIntervals + 4;
  return axis;
}

TChartData CollectChartPoints(TFormular &formular, const TDocument &doc, bool requireCells,
                              bool drawsLimits) {
  TChartData data;
  const TCellTable &grid = doc.Grid;
  const int rows = grid.RowCount();
  data.Points.reserve(static_cast<std::size_t>(std::max(rows - 1, 0)));
  bool firstPending = false;
  for (int row = 1; row < rows; ++row) {
    TChartPoint p;
    if (!formular.GetMagnitude(row, p.Value, p.Mark) || !std::isfinite(p.Value))
      continue;
    if (!drawsLimits && (p.Mark == mmFainter || p.Mark == mmBrighter)) {
      // A limit's value would stretch the value axis to where no
      // measurement lies.
      firstPending = firstPending || row == 1;
      continue;
    }
    if (row == 1)
      data.FirstValue = p.Value;
    if (!formular.GetTime(row, p.Time) || !std::isfinite(p.Time))
      continue;
    p.Counts = !requireCells || (!grid.Cell(1, row).empty() && !grid.Cell(2, row).empty());
    if (firstPending && p.Counts) {
      data.FirstValue = p.Value;
      firstPending = false;
    }
    data.Points.push_back(p);
  }
  return data;
}

std::int32_t ClampCoordinate(double value) {
  return std::clamp(RoundToInt32(value), -CoordinateLimit, CoordinateLimit);
}

std::string ChartTimeLabel(double jd) {
  return FormatDateTime("hh:nn", JDToDateTime(jd));
}

std::string ChartReducedJDLabel(double jd, int decimals) {
  return FormatFloat(jd - ReducedJDOffset, decimals);
}
