#include "QtChartCanvas.h"

#include "QtConvert.h"

#include <QPainter>
#include <QPolygon>

#include <cstdlib>

namespace {

QColor ToColor(std::uint32_t rgb) {
  return QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                static_cast<int>(rgb & 0xFF));
}

} // namespace

QFont TQtChartCanvas::ChartFont() {
  QFont font(QStringLiteral("Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  return font;
}

TQtChartCanvas::TQtChartCanvas(QPainter &painter, int width, int height)
    : Painter(painter), FWidth(width), FHeight(height), Font(ChartFont()), Metrics(Font) {
  Painter.setRenderHint(QPainter::Antialiasing, false);
  Painter.setRenderHint(QPainter::TextAntialiasing, true);
  Painter.setFont(Font);
  Painter.setPen(QPen(Pen, 1));
  Painter.setBrush(Qt::white);
}

void TQtChartCanvas::FillRect(int left, int top, int right, int bottom, std::uint32_t color) {
  if (right > left && bottom > top)
    Painter.fillRect(QRect(left, top, right - left, bottom - top), ToColor(color));
}

void TQtChartCanvas::SetPenColor(std::uint32_t color) {
  Pen = ToColor(color);
  Painter.setPen(QPen(Pen, 1));
}

void TQtChartCanvas::SetPenStyle(TPenStyle style) {
  Style = style;
}

void TQtChartCanvas::SetBrushClear() {
  BrushClear = true;
  Painter.setBrush(Qt::NoBrush);
}

void TQtChartCanvas::Line(int x1, int y1, int x2, int y2) {
  // Bresenham from the first point up to, not including, the last, pixel
  // for pixel as the chart's marks were designed.
  const int dx = std::abs(x2 - x1);
  const int dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  QPolygon points;
  points.reserve(std::max(dx, -dy));
  // Dashes of five pixels with gaps of three, counted along the line.
  constexpr int dashOn = 5;
  constexpr int dashPeriod = 8;
  int x = x1;
  int y = y1;
  int step = 0;
  while (x != x2 || y != y2) {
    if (Style == TPenStyle::Solid || step++ % dashPeriod < dashOn)
      points << QPoint(x, y);
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
  if (!points.isEmpty())
    Painter.drawPoints(points);
}

void TQtChartCanvas::Ellipse(int left, int top, int right, int bottom) {
  if (right - left < 1 || bottom - top < 1)
    return;
  // An aliased outline of QRect(x, y, w, h) covers w + 1 by h + 1 pixels.
  Painter.drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
}

void TQtChartCanvas::PaintText(int x, int y, const std::string &text) {
  // Text keeps the font's own colour, black, whatever the pen is.
  Painter.save();
  Painter.setPen(Qt::black);
  Painter.drawText(x, y + Metrics.ascent(), ToQ(text));
  Painter.restore();
}

int TQtChartCanvas::TextWidth(const std::string &text) {
  return Metrics.horizontalAdvance(ToQ(text));
}

int TQtChartCanvas::TextHeight(const std::string &) {
  return Metrics.height();
}
