#pragma once

#include "analysis/EphemerisFit.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class IChartCanvas;

// The O - C diagram of a star: the epoch across, O - C in minutes up, the
// minima with their error bars and the fitted ephemeris as a curve. Drawn
// through the chart canvas, so the same picture goes to the screen, to
// paper and into an image.

enum class TOCSource { Visual, CCD, Literature };

struct TOCPoint {
  double Epoch = 0.0;
  double Time = 0.0;  // HJD
  double Sigma = 0.0; // days; 0 when none is stated
  bool Secondary = false;
  TOCSource Source = TOCSource::Visual;
  bool Excluded = false;
  // Where the minimum comes from in words (a literature source), for a tooltip.
  std::string Label;
};

struct TOCChartData {
  std::string Title;
  // A line under the diagram (the fitted elements), drawn where it fits.
  std::string Note;
  // The elements O - C is counted from.
  double M0 = 0.0;
  double Period = 0.0;
  std::vector<TOCPoint> Points;
  std::optional<TEphemerisFit> Fit;
  // Across: the moment (HJD - 2400000) instead of the epoch.
  bool ByDate = false;
};

// Colours: primaries, secondaries, minima from the literature, excluded
// minima, the fitted curve.
inline constexpr std::uint32_t OCPrimaryColor = 0x1F3F9F;
inline constexpr std::uint32_t OCSecondaryColor = 0xC0392B;
inline constexpr std::uint32_t OCLiteratureColor = 0x1E8449;
inline constexpr std::uint32_t OCExcludedColor = 0xA0A0A0;
inline constexpr std::uint32_t OCFitColor = 0x7D3C98;

// Where the diagram puts a value across (an epoch, or HJD - 2400000 when
// the data are shown by date) and an O - C (minutes).
struct TOCChartLayout {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  double EpochFrom = 0.0; // the value across at Left
  double EpochTo = 1.0;   // and at Right
  double OCFrom = -1.0;   // minutes at Bottom
  double OCTo = 1.0;      // minutes at Top
  int X(double epoch) const;
  int Y(double ocMinutes) const;
};

// O - C of a point against the data's elements, minutes.
double OCMinutes(const TOCChartData &data, const TOCPoint &point);
// Where a point lies across: its epoch, or HJD - 2400000.
double OCAcross(const TOCChartData &data, const TOCPoint &point);

TOCChartLayout LayoutOCChart(IChartCanvas &canvas, const TOCChartData &data);

void PaintOCChart(IChartCanvas &canvas, const TOCChartData &data);

// The point drawn nearest to (x, y) within a few pixels, or -1.
int OCChartHit(const TOCChartLayout &layout, const TOCChartData &data, int x, int y);
