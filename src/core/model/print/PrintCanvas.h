#pragma once

#include "platform/ChartCanvas.h"
#include "platform/PrintSurface.h"

#include <cstdint>

class TPrintEngine;

// A chart canvas laid out onto the page layout engine: whatever is drawn on
// it becomes boxes of the engine's current box, which it fills at the given
// size in canvas pixels. A picture drawn for the screen thus prints and
// goes into a PDF through the engine, unchanged.
class TPrintCanvas final : public IChartCanvas {
public:
  // width, height: the picture's size in canvas pixels; font: the text of
  // the picture, measured and drawn by the engine.
  TPrintCanvas(TPrintEngine &engine, int width, int height, TFontSpec font);

  int Width() const override { return FWidth; }
  int Height() const override { return FHeight; }
  void FillRect(int left, int top, int right, int bottom, std::uint32_t color) override;
  void SetPenColor(std::uint32_t color) override;
  void SetPenStyle(TPenStyle style) override;
  void SetBrushClear() override;
  void Line(int x1, int y1, int x2, int y2) override;
  void Ellipse(int left, int top, int right, int bottom) override;
  void PaintText(int x, int y, const std::string &text) override;
  int TextWidth(const std::string &text) override;
  int TextHeight(const std::string &text) override;

private:
  std::int32_t UnitX(double x) const;
  std::int32_t UnitY(double y) const;
  void Segment(double x1, double y1, double x2, double y2);

  TPrintEngine &Engine;
  int FWidth;
  int FHeight;
  double ScaleX; // units per canvas pixel
  double ScaleY;
  TFontSpec Font;
  std::uint32_t Pen = 0;
  TPenStyle Style = TPenStyle::Solid;
};
