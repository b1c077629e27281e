#pragma once

#include "platform/ChartCanvas.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>

class QPainter;

// The chart canvas on a QPainter, with the conventions the chart is drawn
// in: a line leaves out its end pixel, an ellipse fills the box from
// (left, top) up to but not including (right, bottom), and text is drawn
// with its top-left corner at the given point. A dashed line is the same
// line with every pixel of its gaps left out.
class TQtChartCanvas final : public IChartCanvas {
public:
  TQtChartCanvas(QPainter &painter, int width, int height);

  // "MS Sans Serif", 11 pixels: the desktop's sans-serif face.
  static QFont ChartFont();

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
  QPainter &Painter;
  int FWidth;
  int FHeight;
  QColor Pen = Qt::black;
  TPenStyle Style = TPenStyle::Solid;
  bool BrushClear = false;
  QFont Font;
  QFontMetrics Metrics;
};
