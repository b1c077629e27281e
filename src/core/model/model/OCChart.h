#pragma once

#include "analysis/EphemerisFit.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class IChartCanvas;

// The O - C diagram of a star: the epoch across, O - C in minutes up, the
// minima with their error bars and the fitted ephemeris as a curve; under
// it, sharing the axis across, the residuals of the minima from the fit. Drawn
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
  // The share of its weight a robust fit left it (1 = all of it); a point
  // given less is ringed, so that the observer sees what the fit doubted.
  double RobustWeight = 1.0;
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
  int Bottom = 0;         // of the O - C panel
  double EpochFrom = 0.0; // the value across at Left
  double EpochTo = 1.0;   // and at Right
  double OCFrom = -1.0;   // minutes at Bottom
  double OCTo = 1.0;      // minutes at Top
  // The panel of the residuals from the fit, under the O - C panel; none
  // (ResidualTop == ResidualBottom) without a fit.
  int ResidualTop = 0;
  int ResidualBottom = 0;
  double ResidualFrom = -1.0; // minutes at ResidualBottom
  double ResidualTo = 1.0;    // minutes at ResidualTop
  bool HasResiduals() const { return ResidualBottom > ResidualTop; }
  int X(double epoch) const;
  int Y(double ocMinutes) const;
  int YResidual(double minutes) const;
};

// O - C of a point against the data's elements, minutes.
double OCMinutes(const TOCChartData &data, const TOCPoint &point);
// Where a point lies across: its epoch, or HJD - 2400000.
double OCAcross(const TOCChartData &data, const TOCPoint &point);
// A point's residual from the fitted elements, minutes; nothing without a fit.
std::optional<double> OCResidualMinutes(const TOCChartData &data, const TOCPoint &point);

TOCChartLayout LayoutOCChart(IChartCanvas &canvas, const TOCChartData &data);

void PaintOCChart(IChartCanvas &canvas, const TOCChartData &data);

// Every point drawn within a few pixels of (x, y), in the diagram or among
// the residuals, the nearest first: minima of one epoch often lie on one
// spot, and each of them must stay reachable.
std::vector<int> OCChartHits(const TOCChartLayout &layout, const TOCChartData &data, int x, int y);
