/*
 * Adapts the chart canvas interface to the print engine, so each drawing call adds boxes to the
 * engine's current box. Canvas pixels are converted to layout units with one scale per axis, fixed
 * at construction from that box's size. Lines and ellipses borrow the engine's pen only for the
 * call, and text borrows its font the same way; both are restored afterwards. The engine's cursor
 * is moved by these calls and left where they put it. Drawing after the engine has moved to
 * another box still uses the first box's scale.
 */
#include "print/PrintCanvas.h"

#include "print/PrintEngine.h"
#include "util/Numbers.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Lines of a printed picture: 0.15 mm.
constexpr std::int32_t LineWidth = 15;

// A rectangle filled with one colour; the engine has no box of its own for it.
class TFillBox final : public TPrintBox {
public:
  // The rectangle is already in units relative to the box it is added to.
  TFillBox(const TRect &rect, std::uint32_t color) : TPrintBox(rect), Color(color) {}
  void Draw(TPrintEngine &engine, const TRect &parentRect, IPrintSurface &surface) override {
    // The rectangle is mapped to device pixels only at draw time, so the same box prints at any
    // resolution.
    const TRect r = DeviceRect(engine, AbsoluteRect(parentRect));
    if (r.Right > r.Left && r.Bottom > r.Top)
      surface.FillRect(r, Color);
  }

private:
  std::uint32_t Color;
};

} // namespace

TPrintCanvas::TPrintCanvas(TPrintEngine &engine, int width, int height, TFontSpec font)
    : Engine(engine), FWidth(std::max(1, width)), FHeight(std::max(1, height)), Font(std::move(font)) {
  // A box without room still takes the calls; it only stays empty.
  ScaleX = std::max(1e-3, static_cast<double>(engine.BoxWidth()) / FWidth);
  // Units per canvas pixel, at least 1e-3 so TextWidth and TextHeight never divide by zero. For
  // example, a box 17000 units wide and a canvas 850 pixels wide give 20.
  ScaleY = std::max(1e-3, static_cast<double>(engine.BoxHeight()) / FHeight);
  // Text must land where PaintText puts the cursor, and a centred or right box alignment would
  // move it; the setting stays on the box afterwards.
  Engine.SetAlignment(AlignLeft);
}

std::int32_t TPrintCanvas::UnitX(double x) const {
  // Coordinates outside the canvas are pulled onto its edge before scaling.
  return RoundToInt32(std::clamp(x, 0.0, static_cast<double>(FWidth)) * ScaleX);
}

std::int32_t TPrintCanvas::UnitY(double y) const {
  return RoundToInt32(std::clamp(y, 0.0, static_cast<double>(FHeight)) * ScaleY);
}

void TPrintCanvas::FillRect(int left, int top, int right, int bottom, std::uint32_t color) {
  if (!Engine.Box || right <= left || bottom <= top)
    return;
  const TRect r{UnitX(left), UnitY(top), UnitX(right), UnitY(bottom)};
  if (r.Right > r.Left && r.Bottom > r.Top)
    Engine.Box->Add(std::make_unique<TFillBox>(r, color));
}

void TPrintCanvas::SetPenColor(std::uint32_t color) {
  Pen = color;
}

void TPrintCanvas::SetPenStyle(TPenStyle style) {
  Style = style;
}

void TPrintCanvas::SetBrushClear() {}

void TPrintCanvas::Segment(double x1, double y1, double x2, double y2) {
  const std::int32_t ux = UnitX(x1);
  const std::int32_t uy = UnitY(y1);
  const std::uint32_t saved = Engine.Pen.Color;
  Engine.Pen.Color = Pen;
  Engine.SetPosition(0, ux, uy);
  // The cursor is relative to the current box, and both ends go through UnitX and UnitY, so a line
  // meets a FillRect corner at the same rounded unit.
  Engine.LineRel(UnitX(x2) - ux, UnitY(y2) - uy, LineWidth);
  Engine.Pen.Color = saved;
}

void TPrintCanvas::Line(int x1, int y1, int x2, int y2) {
  if (Style == TPenStyle::Solid) {
    Segment(x1, y1, x2, y2);
    return;
  }
  // Dashes of five canvas pixels with gaps of three, as on the screen.
  const double length = std::hypot(x2 - x1, y2 - y1);
  if (length <= 0.0)
    return;
  const double ux = (x2 - x1) / length;
  const double uy = (y2 - y1) / length;
  for (double s = 0.0; s < length; s += 8.0) {
    const double e = std::min(s + 5.0, length);
    Segment(x1 + ux * s, y1 + uy * s, x1 + ux * e, y1 + uy * e);
  }
}

void TPrintCanvas::Ellipse(int left, int top, int right, int bottom) {
  const std::uint32_t saved = Engine.Pen.Color;
  const std::int32_t savedWidth = Engine.Pen.Width;
  Engine.Pen.Color = Pen;
  Engine.Pen.Width = LineWidth;
  Engine.SetPosition(0, UnitX((left + right) / 2.0), UnitY((top + bottom) / 2.0));
  // The engine centres the ellipse on the cursor and takes its full width and height; the pen
  // width is the fixed printed line width.
  Engine.Ellipse(RoundToInt32((right - left) * ScaleX), RoundToInt32((bottom - top) * ScaleY), false);
  Engine.Pen.Color = saved;
  Engine.Pen.Width = savedWidth;
}

void TPrintCanvas::PaintText(int x, int y, const std::string &text) {
  const TFontSpec saved = Engine.Font;
  Engine.Font = Font;
  // The cursor is set at the text's top-left; the engine advances it by the text's width and it is
  // not restored.
  Engine.SetPosition(0, UnitX(x), UnitY(y));
  Engine.WriteText(text);
  Engine.Font = saved;
}

int TPrintCanvas::TextWidth(const std::string &text) {
  const TFontSpec saved = Engine.Font;
  Engine.Font = Font;
  const std::int32_t units = Engine.TextWidth(text);
  Engine.Font = saved;
  // Units are turned back to canvas pixels rounded up, so a measured text is not narrower than the
  // printed one: 1010 units at 20 per pixel give 51.
  return static_cast<int>(std::ceil(units / ScaleX));
}

// The text itself is not measured; every string gets the line height of the canvas font.
int TPrintCanvas::TextHeight(const std::string &) {
  const TFontSpec saved = Engine.Font;
  Engine.Font = Font;
  const std::int32_t units = Engine.LineHeight();
  Engine.Font = saved;
  return static_cast<int>(std::ceil(units / ScaleY));
}
