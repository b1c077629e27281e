#pragma once

#include "platform/Geometry.h"

#include <cstdint>
#include <string>

// Colours are 0xRRGGBB.
constexpr std::uint32_t ColorBlack = 0x000000;
constexpr std::uint32_t ColorWhite = 0xFFFFFF;

// A font by name ("Arial CE", "Symbol", "MS Sans Serif"), size in points,
// bold or regular, and colour. The defaults are those of a freshly made font.
struct TFontSpec {
  std::string Name = "MS Sans Serif";
  double Size = 8;
  bool Bold = false;
  std::uint32_t Color = ColorBlack;
  bool operator==(const TFontSpec &) const = default;
};

// A pen: colour and width. The page layout engine keeps widths in hundredths
// of a millimetre; a surface always receives them in device pixels.
struct TPenSpec {
  std::uint32_t Color = ColorBlack;
  std::int32_t Width = 1;
  bool operator==(const TPenSpec &) const = default;
};

// A brush: colour and whether it fills (solid) or not (clear).
struct TBrushSpec {
  std::uint32_t Color = ColorWhite;
  bool Solid = true;
  bool operator==(const TBrushSpec &) const = default;
};

// What the page layout engine draws on: the screen, a preview image, a
// printer or a PDF. Every coordinate is in device pixels.
//
// A text measured on one surface and drawn on another must agree: a font is
// always realised at its size in points at the surface's own resolution, so
// measured extents are physical lengths that differ between surfaces only by
// whole-pixel font sizes. Text in the font "Symbol" arrives unchanged (a "D"
// stands for a capital delta); mapping it to what that font shows is the
// surface's business.
class IPrintSurface {
public:
  virtual ~IPrintSurface() = default;

  virtual int PixelsPerInchX() const = 0;
  virtual int PixelsPerInchY() const = 0;

  // Selects the font used by TextExtent and PaintClippedText.
  virtual void SetFont(const TFontSpec &font) = 0;
  // Width and height in pixels of a UTF-8 text in the selected font; the
  // height is the font's full line height, the same for every text.
  virtual TSize TextExtent(const std::string &text) = 0;
  // Draws a text with its top-left corner at (x, y) on a transparent
  // background, clipped to clip (Right and Bottom exclusive; never empty).
  virtual void PaintClippedText(int x, int y, const TRect &clip, const std::string &text) = 0;

  virtual void SetPen(const TPenSpec &pen) = 0;
  virtual void SetBrush(const TBrushSpec &brush) = 0;
  // A straight line from (x1, y1) to (x2, y2) with the current pen.
  virtual void Line(int x1, int y1, int x2, int y2) = 0;
  // The ellipse inscribed in bounds (Right and Bottom exclusive), outlined
  // with the current pen and filled only when the current brush is solid.
  virtual void Ellipse(const TRect &bounds) = 0;
  // Fills a rectangle (Right and Bottom exclusive) with a solid colour.
  virtual void FillRect(const TRect &rect, std::uint32_t color) = 0;
};

// A printer: the page surface of a print job.
class IPrinterSurface : public IPrintSurface {
public:
  // Starts a job with the given title and orientation; the paper size is the
  // printer's own.
  virtual void BeginJob(const std::string &title, bool landscape) = 0;
  // Ends the current sheet and starts the next one.
  virtual void NewSheet() = 0;
  virtual void EndJob() = 0;
  // Where the printable area begins, in pixels from the paper's top-left
  // edge; the engine subtracts it so that its lengths count from the edge.
  virtual int PhysicalOffsetX() const = 0;
  virtual int PhysicalOffsetY() const = 0;
};

// The picture of one preview page at screen resolution.
class IPageImage : public IPrintSurface {
public:
  // Makes the picture (creating it if there is none yet) width x height
  // pixels; the widget showing it takes that size.
  virtual void Resize(int width, int height) = 0;
};
