#pragma once

#include "analysis/NightSky.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

class IChartCanvas;

// The picture of a night: the altitude of chosen stars over the night with
// their minima marked and their eclipses drawn thick, the Sun's twilights shaded behind them and the Moon's
// altitude dashed. Drawn through the chart canvas, so the same picture goes
// to the screen, to paper and into an image.

struct TNightChartMark {
  double JD = 0.0;
  bool Secondary = false;
  // Begin and end of the eclipse (JD), drawn as a thick stretch of the
  // star's curve; NaN when the duration is not known.
  double Begin = std::numeric_limits<double>::quiet_NaN();
  double End = std::numeric_limits<double>::quiet_NaN();
};

struct TNightChartStar {
  std::string Name;
  double RAHours = 0.0;
  double DecDegrees = 0.0;
  std::vector<TNightChartMark> Minima;
};

struct TNightChartOptions {
  std::string Title;
  // The limits of the prediction: the observing night (Sun below) and the
  // lowest useful altitude of a star.
  double SunAltitude = -12.0;
  double MinAltitude = 20.0;
  // Hours on either side of a minimum, marked on its curve.
  double WindowHours = 1.0;
};

// Backgrounds by the Sun's altitude: day, civil, nautical and astronomical
// twilight, night.
inline constexpr std::uint32_t NightChartSkyColors[5] = {0xFFF3C8, 0xD3DEEC, 0xE3EAF3, 0xF1F4F9, 0xFFFFFF};
// The curves of the stars, in turn.
inline constexpr std::uint32_t NightChartStarColors[8] = {0xC0392B, 0x1F5FBF, 0x1E8449, 0x8E44AD,
                                                          0xD35400, 0x00838F, 0x7D6608, 0xC2185B};
inline constexpr std::uint32_t NightChartMoonColor = 0x707070;

// Where the chart puts a moment and an altitude.
struct TNightChartLayout {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  double From = 0.0; // JD at Left
  double To = 0.0;   // JD at Right
  int X(double jd) const;
  int Y(double altitude) const;
};

// The time range shown: from an hour before sunset to an hour after sunrise
// in whole hours of UT, or the whole span of the sky when the Sun does not
// set or does not rise.
TNightChartLayout LayoutNightChart(const IChartCanvas &canvas, const TNightSky &sky);

void PaintNightChart(IChartCanvas &canvas, const TNightSky &sky, const std::vector<TNightChartStar> &stars,
                     const TNightChartOptions &options);
