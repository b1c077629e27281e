#pragma once

#include "platform/PrintSurface.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <memory>

class QPagedPaintDevice;
class QPdfWriter;
class QPrinter;

// The fonts the printed form names, mapped to what a Linux desktop has:
// "Arial CE" is Liberation Sans (metric-compatible with Arial), "MS Sans
// Serif" the desktop's sans-serif, and "Symbol" shows Greek letters drawn
// with Liberation Sans ("D" is a capital delta).
QFont MapPrintFont(const TFontSpec &font, int pixelsPerInch);
QString MapPrintText(const TFontSpec &font, const std::string &text);

// The layout engine's surface over a QPainter at a given resolution. Fonts
// are realised at their size in points at that resolution, rounded to whole
// pixels, so text measured at one resolution scales to another.
//
// A template over the interface it implements (IPrintSurface, IPageImage or
// IPrinterSurface), instantiated for those three in the .cpp.
template <typename TBase> class TQtPainterSurface : public TBase {
public:
  TQtPainterSurface(int ppiX, int ppiY);

  int PixelsPerInchX() const override { return PpiX; }
  int PixelsPerInchY() const override { return PpiY; }
  void SetFont(const TFontSpec &font) override;
  TSize TextExtent(const std::string &text) override;
  void PaintClippedText(int x, int y, const TRect &clip, const std::string &text) override;
  void SetPen(const TPenSpec &pen) override;
  void SetBrush(const TBrushSpec &brush) override;
  void Line(int x1, int y1, int x2, int y2) override;
  void Ellipse(const TRect &bounds) override;
  void FillRect(const TRect &rect, std::uint32_t color) override;

protected:
  // The painter drawing calls go to; none while measuring only.
  QPainter *Painter = nullptr;
  int PpiX;
  int PpiY;

private:
  TFontSpec Font;
  QFont QtFont;
  TPenSpec Pen;
  TBrushSpec Brush;
};

// Measures text as the screen would show it; draws nothing.
class TQtMeasureSurface final : public TQtPainterSurface<IPrintSurface> {
public:
  // The screen's logical resolution (96 on the offscreen platform).
  TQtMeasureSurface();
};

// One preview page as an image at screen resolution.
class TQtPageImage final : public TQtPainterSurface<IPageImage> {
public:
  explicit TQtPageImage(int ppi);
  ~TQtPageImage() override;
  void Resize(int width, int height) override;
  // Ends painting and returns the finished page.
  const QImage &Image();

private:
  QImage Picture;
  std::unique_ptr<QPainter> OwnPainter;
};

// A print job on a QPrinter (a real printer), or on a QPdfWriter (a PDF
// drawn into memory, whose margins must be zero: the layout places
// everything from the paper's edge).
class TQtPrinterSurface final : public TQtPainterSurface<IPrinterSurface> {
public:
  explicit TQtPrinterSurface(QPrinter &printer);
  explicit TQtPrinterSurface(QPdfWriter &writer);
  ~TQtPrinterSurface() override;
  void BeginJob(const std::string &title, bool landscape) override;
  void NewSheet() override;
  void EndJob() override;
  int PhysicalOffsetX() const override;
  int PhysicalOffsetY() const override;

private:
  QPagedPaintDevice &Device;
  QPrinter *Printer = nullptr;
  QPdfWriter *Pdf = nullptr;
  std::unique_ptr<QPainter> OwnPainter;
};
