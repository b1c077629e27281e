#pragma once

#include <cstdint>
#include <string>

enum class TPenStyle { Solid, Dash };

// The paint box the light curve is drawn on: its client size, a solid fill,
// pens (solid or dashed), a clear brush, lines, ellipses and text in the
// chart's font.
// Coordinates are pixels from the top-left corner; colours are 0xRRGGBB.
class IChartCanvas {
public:
  virtual ~IChartCanvas() = default;

  virtual int Width() const = 0;
  virtual int Height() const = 0;

  virtual void FillRect(int left, int top, int right, int bottom, std::uint32_t color) = 0;
  virtual void SetPenColor(std::uint32_t color) = 0;
  // Lines are solid until this says otherwise.
  virtual void SetPenStyle(TPenStyle style) = 0;
  // A clear brush: ellipses are drawn hollow.
  virtual void SetBrushClear() = 0;
  // A straight line from (x1, y1) to (x2, y2), the end point excluded.
  virtual void Line(int x1, int y1, int x2, int y2) = 0;
  // The ellipse inscribed in the box (left, top)-(right, bottom).
  virtual void Ellipse(int left, int top, int right, int bottom) = 0;
  // Text in the chart's font with its top-left corner at (x, y), drawn in
  // the font's own colour.
  virtual void PaintText(int x, int y, const std::string &text) = 0;
  virtual int TextWidth(const std::string &text) = 0;
  virtual int TextHeight(const std::string &text) = 0;
};

constexpr std::uint32_t clBlack = 0x000000;
constexpr std::uint32_t clRed = 0xFF0000;
constexpr std::uint32_t clWhite = 0xFFFFFF;
// The proposed moments of the minimum assistant.
constexpr std::uint32_t clMirrorProposal = 0x1F50D0;
constexpr std::uint32_t clKweeVanWoerdenProposal = 0x008000;
constexpr std::uint32_t clModelFitProposal = 0xC000C0;
