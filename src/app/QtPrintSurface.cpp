/*
 * Draws the printed reports onto Qt devices. Every surface keeps the font, pen and brush specs it
 * is given and turns them into Qt objects only when it draws. Drawing does nothing while no
 * painter is active. TQtPageImage paints into a QImage: Resize creates the painter and Image ends
 * it. TQtPrinterSurface opens its painter in BeginJob, turns pages with NewSheet and finishes in
 * EndJob. Measured text height and the baseline PaintClippedText uses both rest on the same room
 * above and below the font.
 */
#include "QtPrintSurface.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrinter>
#include <QScreen>

#include <cmath>

namespace {

// The colour is packed as 0xRRGGBB: 0x336699 gives red 0x33, green 0x66 and blue 0x99.
QColor ToQColor(std::uint32_t rgb) {
  return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// The Greek letters the Symbol typeface puts on the Latin keys.
QChar SymbolLetter(char c) {
  // Indexed by the letter's offset from 'A' (or from 'a' for the lower table), so 'D' picks the
  // fourth entry.
  static const char16_t upper[26] = {u'Α', u'Β', u'Χ', u'Δ', u'Ε', u'Φ', u'Γ', u'Η', u'Ι',
                                     u'ϑ', u'Κ', u'Λ', u'Μ', u'Ν', u'Ο', u'Π', u'Θ', u'Ρ',
                                     u'Σ', u'Τ', u'Υ', u'ς', u'Ω', u'Ξ', u'Ψ', u'Ζ'};
  static const char16_t lower[26] = {u'α', u'β', u'χ', u'δ', u'ε', u'φ', u'γ', u'η', u'ι',
                                     u'ϕ', u'κ', u'λ', u'μ', u'ν', u'ο', u'π', u'θ', u'ρ',
                                     u'σ', u'τ', u'υ', u'ϖ', u'ω', u'ξ', u'ψ', u'ζ'};
  // Anything outside A–Z and a–z, such as digits or punctuation, passes through unchanged as
  // Latin-1.
  if (c >= 'A' && c <= 'Z')
    return QChar(upper[c - 'A']);
  if (c >= 'a' && c <= 'z')
    return QChar(lower[c - 'a']);
  return QChar::fromLatin1(c);
}

// Room a line of printed text keeps above the font's ascent and below its
// descent, in ems: the accents of bold capitals reach above the ascent
// ("Č", "Ř"), and the table rules, half of whose width lies inside a row,
// must keep clear of them and of the descenders.
constexpr double LineRoomAbove = 0.13;
constexpr double LineRoomBelow = 0.07;

} // namespace

// "MS Sans Serif" becomes DejaVu Sans and every other name becomes Liberation Sans, both
// sans-serif. The point size is converted to pixels at the given resolution.
QFont MapPrintFont(const TFontSpec &font, int pixelsPerInch) {
  QFont f;
  if (font.Name == "MS Sans Serif") {
    f.setFamily(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
  } else {
    f.setFamily(QStringLiteral("Liberation Sans"));
    f.setStyleHint(QFont::SansSerif);
  }
  // Whole pixels, as a font realised at this resolution would have.
  const int pixels = std::max(1, static_cast<int>(std::lround(font.Size * pixelsPerInch / 72.0)));
  // For example, 8 pt at 600 ppi is 8 * 600 / 72 = 66.67, which rounds to 67 pixels. The max keeps
  // any size at one pixel or more.
  f.setPixelSize(pixels);
  f.setBold(font.Bold);
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

// Only Symbol text is remapped, byte by byte, to Greek letters; all other text is decoded as
// UTF-8.
QString MapPrintText(const TFontSpec &font, const std::string &text) {
  if (font.Name != "Symbol")
    return QString::fromStdString(text);
  QString out;
  for (char c : text)
    out.append(SymbolLetter(c));
  return out;
}

template <typename TBase>
TQtPainterSurface<TBase>::TQtPainterSurface(int ppiX, int ppiY) : PpiX(ppiX), PpiY(ppiY) {
  // The base class's default font spec is realised at the vertical resolution.
  QtFont = MapPrintFont(Font, PpiY);
}

template <typename TBase> void TQtPainterSurface<TBase>::SetFont(const TFontSpec &font) {
  Font = font;
  QtFont = MapPrintFont(font, PpiY);
}

template <typename TBase> TSize TQtPainterSurface<TBase>::TextExtent(const std::string &text) {
  const QFontMetricsF metrics(QtFont);
  const QString shown = MapPrintText(Font, text);
  // The extra room is 0.20 em, so a 50-pixel font adds 10 pixels to ascent plus descent. The width
  // is that of the mapped text, so Symbol text is measured as Greek.
  const double room = (LineRoomAbove + LineRoomBelow) * QtFont.pixelSize();
  return TSize{static_cast<std::int32_t>(std::lround(metrics.horizontalAdvance(shown))),
               static_cast<std::int32_t>(std::lround(metrics.ascent() + metrics.descent() + room))};
}

template <typename TBase>
void TQtPainterSurface<TBase>::PaintClippedText(int x, int y, const TRect &clip, const std::string &text) {
  if (!Painter)
    return;
  // Saving and restoring keeps the clip, font and pen from leaking into later drawing.
  Painter->save();
  Painter->setClipRect(QRect(clip.Left, clip.Top, clip.Width(), clip.Height()));
  Painter->setFont(QtFont);
  Painter->setPen(ToQColor(Font.Color));
  const QFontMetricsF metrics(QtFont);
  // The baseline sits LineRoomAbove em plus the ascent below y, which matches TextExtent, so the
  // text fits inside the box it measured.
  Painter->drawText(QPointF(x, y + LineRoomAbove * QtFont.pixelSize() + metrics.ascent()),
                    MapPrintText(Font, text));
  Painter->restore();
}

// Only stored; Line and Ellipse build a QPen from it at each call.
template <typename TBase> void TQtPainterSurface<TBase>::SetPen(const TPenSpec &pen) {
  Pen = pen;
}

template <typename TBase> void TQtPainterSurface<TBase>::SetBrush(const TBrushSpec &brush) {
  Brush = brush;
}

template <typename TBase> void TQtPainterSurface<TBase>::Line(int x1, int y1, int x2, int y2) {
  if (!Painter)
    return;
  QPen pen(ToQColor(Pen.Color));
  // A width of zero or less still draws one device pixel wide.
  pen.setWidth(std::max(1, Pen.Width));
  pen.setCapStyle(Qt::SquareCap);
  Painter->setPen(pen);
  Painter->drawLine(x1, y1, x2, y2);
}

template <typename TBase> void TQtPainterSurface<TBase>::Ellipse(const TRect &bounds) {
  if (!Painter)
    return;
  QPen pen(ToQColor(Pen.Color));
  pen.setWidth(std::max(1, Pen.Width));
  Painter->setPen(pen);
  Painter->setBrush(Brush.Solid ? QBrush(ToQColor(Brush.Color)) : QBrush(Qt::NoBrush));
  Painter->drawEllipse(QRectF(bounds.Left, bounds.Top, bounds.Width(), bounds.Height()));
  // The fill is cleared afterwards so that later drawing on this painter is not filled.
  Painter->setBrush(Qt::NoBrush);
}

template <typename TBase> void TQtPainterSurface<TBase>::FillRect(const TRect &rect, std::uint32_t color) {
  if (!Painter)
    return;
  Painter->fillRect(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()), ToQColor(color));
}

// Member definitions live in this file, so only these three bases can be instantiated.
template class TQtPainterSurface<IPrintSurface>;
template class TQtPainterSurface<IPageImage>;
template class TQtPainterSurface<IPrinterSurface>;

namespace {
int ScreenPpi() {
  const QScreen *screen = QGuiApplication::primaryScreen();
  // Without a primary screen, 96 ppi is assumed.
  return screen ? std::max(1, static_cast<int>(std::lround(screen->logicalDotsPerInch()))) : 96;
}
} // namespace

TQtMeasureSurface::TQtMeasureSurface() : TQtPainterSurface<IPrintSurface>(ScreenPpi(), ScreenPpi()) {}

TQtPageImage::TQtPageImage(int ppi) : TQtPainterSurface<IPageImage>(ppi, ppi) {}

TQtPageImage::~TQtPageImage() {
  if (OwnPainter)
    OwnPainter->end();
}

// Any painter on the old image is ended before the image it paints on is replaced.
void TQtPageImage::Resize(int width, int height) {
  if (OwnPainter) {
    OwnPainter->end();
    OwnPainter.reset();
  }
  Picture = QImage(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
  // For example, 300 ppi / 0.0254 gives 11811 dots per metre, so the image records its resolution.
  const int dotsPerMeter = static_cast<int>(std::lround(PpiX / 0.0254));
  Picture.setDotsPerMeterX(dotsPerMeter);
  Picture.setDotsPerMeterY(dotsPerMeter);
  // A freshly constructed QImage holds undefined pixels, so it is cleared to white first.
  Picture.fill(Qt::white);
  OwnPainter = std::make_unique<QPainter>(&Picture);
  OwnPainter->setRenderHint(QPainter::Antialiasing, true);
  OwnPainter->setRenderHint(QPainter::TextAntialiasing, true);
  Painter = OwnPainter.get();
}

// Ending the painter completes all drawing into Picture. After this, drawing does nothing until
// Resize is called again.
const QImage &TQtPageImage::Image() {
  if (OwnPainter) {
    OwnPainter->end();
    OwnPainter.reset();
    Painter = nullptr;
  }
  return Picture;
}

TQtPrinterSurface::TQtPrinterSurface(QPrinter &printer)
    : TQtPainterSurface<IPrinterSurface>(printer.resolution(), printer.resolution()), Device(printer),
      Printer(&printer) {}

TQtPrinterSurface::TQtPrinterSurface(QPdfWriter &writer)
    : TQtPainterSurface<IPrinterSurface>(writer.resolution(), writer.resolution()), Device(writer),
      Pdf(&writer) {}

TQtPrinterSurface::~TQtPrinterSurface() {
  // A job left open by a failure is abandoned rather than half printed (a
  // PDF in memory is simply not saved).
  if (OwnPainter && OwnPainter->isActive()) {
    if (Printer)
      Printer->abort();
    OwnPainter->end();
  }
}

// Orientation is set before the painter begins, so it applies to the first page as well.
void TQtPrinterSurface::BeginJob(const std::string &title, bool landscape) {
  if (Printer)
    Printer->setDocName(QString::fromStdString(title));
  else
    Pdf->setTitle(QString::fromStdString(title));
  Device.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  OwnPainter = std::make_unique<QPainter>();
  // If begin fails, Painter stays unset, so no drawing reaches the device after the exception.
  if (!OwnPainter->begin(&Device))
    throw std::runtime_error("Tisk nelze zahájit: tiskárna není dostupná.");
  OwnPainter->setRenderHint(QPainter::Antialiasing, true);
  Painter = OwnPainter.get();
}

void TQtPrinterSurface::NewSheet() {
  if (!Device.newPage())
    throw std::runtime_error("Tiskárna odmítla další stránku.");
}

// Painter is cleared first, so drawing after this point does nothing even if end fails.
void TQtPrinterSurface::EndJob() {
  Painter = nullptr;
  if (OwnPainter) {
    // The last pages reach the printer or the file only here.
    const bool ended = OwnPainter->end();
    OwnPainter.reset();
    if (!ended)
      throw std::runtime_error("Tisk nelze dokončit.");
  }
}

int TQtPrinterSurface::PhysicalOffsetX() const {
  // With full-page printing, coordinates already start at the paper edge. Otherwise the offset is
  // the printable area's left edge in device pixels.
  if (Printer && Printer->fullPage())
    return 0;
  return Device.pageLayout().paintRectPixels(PpiX).left();
}

int TQtPrinterSurface::PhysicalOffsetY() const {
  if (Printer && Printer->fullPage())
    return 0;
  return Device.pageLayout().paintRectPixels(PpiY).top();
}
