#pragma once

#include "model/ChartGeometry.h"

#include <span>

class IChartCanvas;
class TPrintEngine;
class TFormular;
class TDocument;
struct TMinimumSuggestion;

// What the light curve of one kind of protocol needs to know: its time
// steps and labels, and the constants of its axes on the screen.
struct TLightCurveKind {
  // Visual: clock-time labels; CCD: reduced Julian Dates.
  bool ClockLabels = true;
  std::span<const TAxisStep> TimeSteps;
  // The screen chart only; the printed one has constants of its own.
  double MinTimeSpan = 0.125;
  int MaxTimeIntervals = 10;
  double MinValueSpan = 8.0;
  int TimeScaleRightInset = 24;
  int MinimumLineBottomInset = 16;
  // A CCD row widens the ranges only when both its cells hold text.
  bool RangeNeedsCells = false;
  // Visual limits ("<" and ">" estimates) are drawn as such; a CCD limit
  // (an AAVSO fainter-than value) is no measurement of the curve and is
  // left out, also from the ranges.
  bool DrawsLimits = true;
};

inline constexpr TLightCurveKind VisualLightCurve{true, VisualTimeSteps, 0.125, 10, 8.0, 24, 16, false, true};
inline constexpr TLightCurveKind CCDLightCurve{false, CCDTimeSteps, 1.0 / 12, 8, 0.3, 32, 24, true, false};

// The chart page: each point in black at its time and in red at its time
// mirrored about the minimum, with the minimum line and its label.
// The assistant's proposal, while one is shown, adds a dashed line at each
// moment it found.
void PaintLightCurve(TFormular &formular, const TDocument &doc, const TMinimumSuggestion &suggestion,
                     IChartCanvas &canvas, const TLightCurveKind &kind);

// The printed light curve, drawn into the engine's current box (the chart
// frame). A reduced moment of minimum is first moved onto the protocol's
// night, in the main window.
void PrintLightCurve(TFormular &formular, TDocument &doc, TPrintEngine &engine, const TLightCurveKind &kind);
