#pragma once

// Recording drawing surfaces for tests of the page layout engine and of
// everything that prints through it.
//
// Text metrics are deterministic, in device pixels:
//   width  = nearest(code points x 0.55 x size in points x ppi(x) / 72)
//   height = nearest(1.15 x size in points x ppi(y) / 72)
// with nearest rounding halves to even. The height is the same for every
// text, as a font's line height is. At 96 ppi a 10-point font is 15 pixels
// high (397 units), a 12-point font 18 pixels (476 units).
//
// Every drawing call is recorded with the sheet it was made on (0 until a
// printer starts a new sheet), so tests can assert device coordinates.

#include "platform/PrintSurface.h"
#include "util/CodePage.h"
#include "util/Numbers.h"

#include <string>
#include <vector>

struct TFakeText {
  int Sheet = 0;
  int X = 0;
  int Y = 0;
  TRect Clip;
  std::string Text;
  TFontSpec Font;
};

struct TFakeLine {
  int Sheet = 0;
  int X1 = 0;
  int Y1 = 0;
  int X2 = 0;
  int Y2 = 0;
  TPenSpec Pen;
};

struct TFakeEllipse {
  int Sheet = 0;
  TRect Bounds;
  TPenSpec Pen;
  TBrushSpec Brush;
};

struct TFakeFill {
  int Sheet = 0;
  TRect Rect;
  std::uint32_t Color = 0;
};

template <class Base> class TFakeSurfaceOf : public Base {
public:
  explicit TFakeSurfaceOf(int ppiX = 96, int ppiY = 0) : PpiX(ppiX), PpiY(ppiY > 0 ? ppiY : ppiX) {}

  static TSize Measure(const std::string &text, const TFontSpec &font, int ppiX, int ppiY) {
    const double length = static_cast<double>(Utf8Length(text));
    return TSize{RoundToInt32(length * 0.55 * font.Size * ppiX / 72.0),
                 RoundToInt32(1.15 * font.Size * ppiY / 72.0)};
  }

  int PixelsPerInchX() const override { return PpiX; }
  int PixelsPerInchY() const override { return PpiY; }

  void SetFont(const TFontSpec &font) override { Font = font; }
  TSize TextExtent(const std::string &text) override {
    ++ExtentCalls;
    return Measure(text, Font, PpiX, PpiY);
  }
  void PaintClippedText(int x, int y, const TRect &clip, const std::string &text) override {
    Texts.push_back(TFakeText{Sheet, x, y, clip, text, Font});
  }
  void SetPen(const TPenSpec &pen) override { Pen = pen; }
  void SetBrush(const TBrushSpec &brush) override { Brush = brush; }
  void Line(int x1, int y1, int x2, int y2) override {
    Lines.push_back(TFakeLine{Sheet, x1, y1, x2, y2, Pen});
  }
  void Ellipse(const TRect &bounds) override { Ellipses.push_back(TFakeEllipse{Sheet, bounds, Pen, Brush}); }
  void FillRect(const TRect &rect, std::uint32_t color) override {
    Fills.push_back(TFakeFill{Sheet, rect, color});
  }

  // The first text drawn with exactly this content, or nullptr.
  const TFakeText *FindPainted(const std::string &text) const {
    for (const auto &t : Texts)
      if (t.Text == text)
        return &t;
    return nullptr;
  }

  void ClearRecords() {
    Texts.clear();
    Lines.clear();
    Ellipses.clear();
    Fills.clear();
  }

  int PpiX;
  int PpiY;
  int Sheet = 0;
  int ExtentCalls = 0;
  TFontSpec Font;
  TPenSpec Pen;
  TBrushSpec Brush;
  std::vector<TFakeText> Texts;
  std::vector<TFakeLine> Lines;
  std::vector<TFakeEllipse> Ellipses;
  std::vector<TFakeFill> Fills;
};

// A measuring or drawing surface.
using TFakeSurface = TFakeSurfaceOf<IPrintSurface>;

// A printer: records the job's events ("BeginJob", "NewSheet", "EndJob"),
// title and orientation; NewSheet advances Sheet.
class TFakePrinter : public TFakeSurfaceOf<IPrinterSurface> {
public:
  explicit TFakePrinter(int ppiX = 600, int ppiY = 0, int offsetX = 0, int offsetY = 0)
      : TFakeSurfaceOf(ppiX, ppiY), OffsetX(offsetX), OffsetY(offsetY) {}

  void BeginJob(const std::string &title, bool landscape) override {
    Events.push_back("BeginJob");
    Title = title;
    Landscape = landscape;
  }
  void NewSheet() override {
    Events.push_back("NewSheet");
    ++Sheet;
  }
  void EndJob() override { Events.push_back("EndJob"); }
  int PhysicalOffsetX() const override { return OffsetX; }
  int PhysicalOffsetY() const override { return OffsetY; }

  int OffsetX;
  int OffsetY;
  std::vector<std::string> Events;
  std::string Title;
  bool Landscape = false;
};

// A preview picture: a resize starts a new picture, so the records hold only
// what was drawn since the last one.
class TFakePageImage : public TFakeSurfaceOf<IPageImage> {
public:
  using TFakeSurfaceOf::TFakeSurfaceOf;

  void Resize(int width, int height) override {
    ClearRecords();
    Width = width;
    Height = height;
    ++Resizes;
  }

  int Width = 0;
  int Height = 0;
  int Resizes = 0;
};
