/*
 * Builds and draws the page layout. During layout the engine keeps a cursor (X, Y) relative to the
 * current box, and each write, line, ellipse or frame call appends a box to that box in units.
 * Frames and table cells make a new current box, and EndFrame returns to the enclosing frame.
 * Reset and AddPage build each page from optional header and footer bands, written from their
 * templates, and one or more body columns. A stack of open tables moves the cursor across padded
 * cells and rules. Drawing walks a page's box tree, turning units into device pixels through
 * ScaleX, ScaleY and the offsets that DrawPage and Print set for their target.
 */
#include "print/PrintEngine.h"

#include "util/Numbers.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Clamps v to [0, high] by raising it to 0 first and then cutting it at
// high: a box narrower than nothing (a cell that begins beyond the right
// edge of its table's box) pulls everything onto its own right edge.
std::int32_t ClampToBox(std::int64_t v, std::int32_t high) {
  return static_cast<std::int32_t>(std::min<std::int64_t>(std::max<std::int64_t>(v, 0), high));
}

// Pins a 64-bit sum into int32, so cursor and rectangle arithmetic does not wrap around.
std::int32_t Saturate(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// Cuts a 64-bit end coordinate at a box edge; only the upper side is bounded.
std::int32_t MinI(std::int64_t a, std::int32_t b) {
  return static_cast<std::int32_t>(std::min<std::int64_t>(a, b));
}

double PixelsPerUnit(int pixelsPerInch) {
  return pixelsPerInch / 100.0 / 25.4;
}

// Length of the UTF-8 sequence whose lead byte is b (a stray byte counts 1).
std::size_t Utf8SequenceLength(unsigned char b) {
  // Continuation bytes and lead bytes of 0xF8 and above fall through to 1, so a malformed name is
  // one byte long.
  if (b >= 0xF0 && b < 0xF8)
    return 4;
  if (b >= 0xE0 && b < 0xF0)
    return 3;
  if (b >= 0xC0 && b < 0xE0)
    return 2;
  return 1;
}

bool IsEmpty(const TRect &r) {
  return r.Right <= r.Left || r.Bottom <= r.Top;
}

} // namespace

// ---------------------------------------------------------------- boxes ---

void TPrintBox::Draw(TPrintEngine &, const TRect &, IPrintSurface &) {}

// Adds the parent's corner to both ends and cuts each end at the parent's right or bottom edge.
// For example, parent Left 1000 Right 5000 and child Left 3000 Right 6000 give 4000..5000.
TRect TPrintBox::AbsoluteRect(const TRect &parentRect) const {
  const auto &p = parentRect;
  return TRect{
      MinI(std::int64_t{p.Left} + Rect.Left, p.Right), MinI(std::int64_t{p.Top} + Rect.Top, p.Bottom),
      MinI(std::int64_t{p.Left} + Rect.Right, p.Right), MinI(std::int64_t{p.Top} + Rect.Bottom, p.Bottom)};
}

TRect TPrintBox::DeviceRect(const TPrintEngine &engine, const TRect &r) {
  return TRect{engine.DeviceX(r.Left), engine.DeviceY(r.Top), engine.DeviceX(r.Right),
               engine.DeviceY(r.Bottom)};
}

TWriteBox::TWriteBox(const TRect &rect, std::uint8_t alignment, std::string text, TFontSpec font)
    : TPrintBox(rect), Alignment(alignment), Text(std::move(text)), Font(std::move(font)) {}

void TWriteBox::Draw(TPrintEngine &engine, const TRect &parentRect, IPrintSurface &surface) {
  DrawString(engine, parentRect, surface, Text);
}

// Centred and right-aligned texts are placed again with the target device's
// own metrics, over the whole parent box: layout widths come from the screen
// and would leave a printed right edge ragged.
void TWriteBox::DrawString(TPrintEngine &engine, const TRect &parentRect, IPrintSurface &surface,
                           const std::string &text) const {
  // Text is clipped to the whole parent box, not to its own rectangle, so it may run past the
  // width it was laid out with.
  const TRect clip = DeviceRect(engine, parentRect);
  if (IsEmpty(clip))
    return;
  surface.SetFont(Font);
  TRect a = DeviceRect(engine, AbsoluteRect(parentRect));
  if (Alignment == AlignCenter || Alignment == AlignRight) {
    // Measured on the drawing surface with the box's font, in device pixels like clip.
    const std::int64_t tw = surface.TextExtent(text).Width;
    // A text wider than its box keeps the start the layout gave it and is
    // cut at the end: a note's first words matter more than its last.
    if (tw <= std::int64_t{clip.Right} - clip.Left) {
      if (Alignment == AlignCenter)
        a.Left = Saturate((std::int64_t{clip.Left} + clip.Right - tw) / 2);
      else
        a.Left = Saturate(clip.Right - tw);
    }
  }
  surface.PaintClippedText(a.Left, a.Top, clip, text);
}

void TTextBox::Draw(TPrintEngine &engine, const TRect &parentRect, IPrintSurface &surface) {
  // Without any '#' the text is drawn as laid out, with no copy made.
  if (Text.find('#') == std::string::npos) {
    DrawString(engine, parentRect, surface, Text);
    return;
  }
  // Every round removes at least one '#' (numbers hold none), so this ends.
  std::string text = Text;
  for (;;) {
    auto pos = text.find("##");
    if (pos == std::string::npos && text.find("#*") == std::string::npos)
      break;
    // PageNo is the page being drawn, set by DrawPageBox before any of the page's boxes are drawn.
    if (pos != std::string::npos)
      text.replace(pos, 2, FormatInt(engine.PageNo));
    pos = text.find("#*");
    if (pos != std::string::npos)
      text.replace(pos, 2, FormatInt(engine.PageCount()));
  }
  DrawString(engine, parentRect, surface, text);
}

TLineBox::TLineBox(const TRect &rect, std::int32_t width, const TPenSpec &pen)
    : TPrintBox(rect), Width(width), Pen(pen) {}

void TLineBox::Draw(TPrintEngine &engine, const TRect &parentRect, IPrintSurface &surface) {
  // A mostly vertical line is as thick as its width across, horizontally.
  const std::int64_t dx = std::int64_t{Rect.Right} - Rect.Left;
  const std::int64_t dy = std::int64_t{Rect.Bottom} - Rect.Top;
  // The scale is chosen by the line's direction in units: dx 100 and dy 500 count as vertical and
  // use ScaleX.
  const double scale = std::llabs(dx) < std::llabs(dy) ? engine.ScaleX : engine.ScaleY;
  TPenSpec pen = Pen;
  // Width 15 at 600 pixels per inch is about 3.5 device pixels before rounding; a width that
  // rounds to 0 still gets one pixel.
  pen.Width = std::max(1, RoundToInt32(Width * scale));
  surface.SetPen(pen);
  const TRect r = DeviceRect(engine, AbsoluteRect(parentRect));
  surface.Line(r.Left, r.Top, r.Right, r.Bottom);
}

TEllipseBox::TEllipseBox(const TRect &rect, const TBrushSpec &brush, const TPenSpec &pen)
    : TPrintBox(rect), Brush(brush), Pen(pen) {}

void TEllipseBox::Draw(TPrintEngine &engine, const TRect &parentRect, IPrintSurface &surface) {
  TPenSpec pen = Pen;
  // The outline width is given in units and scaled by ScaleX alone, whatever the direction.
  pen.Width = std::max(1, RoundToInt32(Pen.Width * engine.ScaleX));
  surface.SetPen(pen);
  surface.SetBrush(Brush);
  TRect r = DeviceRect(engine, AbsoluteRect(parentRect));
  const std::int64_t dx = std::int64_t{Rect.Right} - Rect.Left;
  const std::int64_t dy = std::int64_t{Rect.Bottom} - Rect.Top;
  // Only a box with equal width and height in units is treated as a circle.
  if (std::llabs(dx) == std::llabs(dy)) {
    // A circle stays round on a device whose pixels are not square.
    const std::int32_t cx = RoundToInt32(std::abs(std::int64_t{r.Left} + r.Right) / 2.0);
    const std::int32_t cy = RoundToInt32(std::abs(std::int64_t{r.Top} + r.Bottom) / 2.0);
    // The radius is the mean of the two half-axes in device pixels. With dx = dy = 1000 at 0.236
    // pixels per unit on both axes, 59 + 59 gives 118, so the circle spans cx − 118 to cx + 117.
    const std::int32_t rho = RoundToInt32(dx / 4.0 * engine.ScaleX + dy / 4.0 * engine.ScaleY);
    r = TRect{Saturate(std::int64_t{cx} - rho), Saturate(std::int64_t{cy} - rho),
              Saturate(std::int64_t{cx} + rho - 1), Saturate(std::int64_t{cy} + rho - 1)};
  }
  surface.Ellipse(r);
}

// Width and Height are copied from the rectangle here, and the cursor code reads them as the box's
// size.
TParentBox::TParentBox(TParentBox *parent, const TRect &rect)
    : TPrintBox(rect), Parent(parent), Width(rect.Width()), Height(rect.Height()) {}

void TParentBox::Draw(TPrintEngine &engine, const TRect &parentRect, IPrintSurface &surface) {
  // Children are drawn in the order they were added, each relative to this box's page position.
  const TRect own = AbsoluteRect(parentRect);
  for (const auto &child : Children)
    child->Draw(engine, own, surface);
}

TFrameBox::TFrameBox(TParentBox *parent, const TRect &rect, std::uint8_t alignment)
    : TParentBox(parent, rect), Alignment(alignment) {}

// ------------------------------------------------------ bands and body ---

void TPrintHeader::Draw(TPrintEngine &engine) {
  const TFontSpec saved = engine.Font;
  engine.Font = Font;
  engine.SetPosition(0, 0, 0);
  // The cursor is not reset between the three texts: each is placed from
  // where the previous one ended, but centred and right-aligned texts are
  // placed over the whole band when drawn.
  if (!LeftText.empty()) {
    engine.SetAlignment(AlignLeft);
    engine.WriteTemplate(LeftText);
  }
  if (!CenterText.empty()) {
    engine.SetAlignment(AlignCenter);
    engine.WriteTemplate(CenterText);
  }
  if (!RightText.empty()) {
    engine.SetAlignment(AlignRight);
    engine.WriteTemplate(RightText);
  }
  // The engine's font is restored, so text written later into the body does not take the band's
  // font.
  engine.Font = saved;
}

// --------------------------------------------------------------- engine ---

TPrintEngine::TPrintEngine(IPrintSurface &measureDC) : MeasureDC(measureDC) {
  // Reset sets the paper size and the measuring surface's scale, so text can be measured before a
  // document begins.
  Reset();
}

TPrintEngine::~TPrintEngine() {
  // Unwind the table stack iteratively rather than through nested
  // destructors of Outer.
  while (Table)
    Table = std::move(Table->Outer);
}

void TPrintEngine::Reset() {
  // Box and Page point into Pages and are cleared along with it, dropping any earlier layout.
  Box = nullptr;
  Page = nullptr;
  Pages.clear();
  PageNo = 1;
  const TSize paper = GetPaperSize();
  PageWidth = paper.Width;
  PageHeight = paper.Height;
  // Negative margins are raised to zero and written back into the properties themselves.
  TopMargin = std::max(TopMargin, 0);
  BottomMargin = std::max(BottomMargin, 0);
  LeftMargin = std::max(LeftMargin, 0);
  RightMargin = std::max(RightMargin, 0);
  // The header runs down from the top margin, and the body starts Gap below it; the footer mirrors
  // this from the bottom. A top margin of 2000 with height 350 and gap 350 puts the body's top at
  // 2700.
  Body.Rect = TRect{LeftMargin, TopMargin, PageWidth - RightMargin, PageHeight - BottomMargin};
  if (Header.Enabled) {
    Header.Rect = TRect{LeftMargin, TopMargin, PageWidth - RightMargin, TopMargin + Header.Height};
    Body.Rect.Top = Header.Rect.Bottom + Header.Gap;
  }
  if (Footer.Enabled) {
    Footer.Rect = TRect{LeftMargin, PageHeight - BottomMargin - Footer.Height, PageWidth - RightMargin,
                        PageHeight - BottomMargin};
    Body.Rect.Bottom = Footer.Rect.Top - Footer.Gap;
  }
  // Layout measures at the measuring surface's scale; DrawPage and Print replace it with their
  // target's, and Reset sets it back.
  ScaleX = PixelsPerUnit(MeasureDC.PixelsPerInchX());
  ScaleY = PixelsPerUnit(MeasureDC.PixelsPerInchY());
  OffsetX = 0;
  OffsetY = 0;
}

void TPrintEngine::BeginDocument() {
  // BeginDocument starts again from page 1; NewPage keeps the pages laid out so far and adds one.
  Reset();
  AddPage();
}

void TPrintEngine::NewPage() {
  ++PageNo;
  AddPage();
}

TSize TPrintEngine::GetPaperSize() const {
  // Any PaperSize other than 0 and 2 gives this default size; Landscape swaps the sides
  // afterwards.
  TSize size{21000, 29700};
  if (PaperSize == 0)
    size = TSize{29700, 42000};
  else if (PaperSize == 2)
    size = TSize{14850, 21000};
  if (Landscape)
    std::swap(size.Width, size.Height);
  return size;
}

void TPrintEngine::AddPage() {
  // Pages owns the page box; Page points at it for adding bands and columns.
  Page = Pages.emplace_back(std::make_unique<TPageBox>(TRect{0, 0, PageWidth, PageHeight})).get();
  if (Header.Enabled) {
    // The band becomes the current box so that the band's Draw writes into it, with the cursor at
    // its corner.
    Box = Page->Add(std::make_unique<THeaderBox>(Page, Header.Rect, AlignLeft));
    X = Y = 0;
    Header.Draw(*this);
  }
  if (Footer.Enabled) {
    Box = Page->Add(std::make_unique<TFooterBox>(Page, Footer.Rect, AlignLeft));
    X = Y = 0;
    Footer.Draw(*this);
  }
  // A column count below one is treated as one and stored back.
  const int n = std::max<int>(1, Body.Columns);
  Body.Columns = static_cast<std::uint8_t>(n);
  const TRect &body = Body.Rect;
  // The columns share the body width minus the gaps. A 17000-unit body with 2 columns and gap 1000
  // gives (17000 − 1000) / 2 = 8000 each, the second starting 9000 after the first.
  const std::int32_t w = RoundToInt32((double(body.Right) - body.Left - double(n - 1) * Body.ColumnGap) / n);
  TColumnBox *first = nullptr;
  for (int i = 0; i < n; ++i) {
    const std::int32_t left = Saturate(body.Left + std::int64_t{i} * (std::int64_t{w} + Body.ColumnGap));
    auto *column = Page->Add(std::make_unique<TColumnBox>(
        Page, TRect{left, body.Top, Saturate(std::int64_t{left} + w), body.Bottom}, AlignLeft));
    if (!first)
      first = column;
  }
  ColumnNo = 1;
  // Layout resumes in the first column at its top-left corner.
  Box = first;
  X = Y = 0;
}

void TPrintEngine::SetPosition(std::uint8_t anchor, std::int32_t x, std::int32_t y) {
  // The top bit of anchor is ignored; values 0–8 pick a corner, an edge's middle or the centre of
  // the box, and higher values leave the cursor unchanged.
  anchor &= 0x7F;
  if (anchor > 8)
    return;
  const std::int32_t w = BoxWidth();
  const std::int32_t h = BoxHeight();
  // anchor / 3 picks the horizontal offset and anchor % 3 the vertical one: anchor 5 gives x + w/2
  // and y + h.
  const int column = anchor / 3;
  const int row = anchor % 3;
  X = Saturate(std::int64_t{x} + (column == 0 ? 0 : column == 1 ? w / 2 : w));
  Y = Saturate(std::int64_t{y} + (row == 0 ? 0 : row == 1 ? h / 2 : h));
}

void TPrintEngine::MoveBy(std::int32_t dx, std::int32_t dy) {
  X = Saturate(std::int64_t{X} + dx);
  Y = Saturate(std::int64_t{Y} + dy);
}

void TPrintEngine::CarriageReturn() {
  X = 0;
}

void TPrintEngine::NewLine(std::int32_t n) {
  // n may be negative to move up; the step is the line height of the engine's current font.
  Y = Saturate(std::int64_t{Y} + std::int64_t{n} * LineHeight());
}

void TPrintEngine::SetAlignment(std::uint8_t alignment) {
  // Without a current box, for instance before BeginDocument, the alignment is not kept anywhere.
  if (Box)
    Box->Alignment = alignment;
}

std::int32_t TPrintEngine::BoxWidth() const {
  return Box ? Box->Width : 0;
}

std::int32_t TPrintEngine::BoxHeight() const {
  return Box ? Box->Height : 0;
}

std::int32_t TPrintEngine::LineHeight() {
  MeasureDC.SetFont(Font);
  // The height of "A" in measuring pixels, converted to units with the current ScaleY.
  return RoundToInt32(MeasureDC.TextExtent("A").Height / ScaleY);
}

std::int32_t TPrintEngine::TextWidth(const std::string &s) {
  return TextExtent(s).Width;
}

TSize TPrintEngine::TextExtent(const std::string &s) {
  // Empty text measures zero without touching the measuring surface.
  if (s.empty())
    return TSize{};
  MeasureDC.SetFont(Font);
  const TSize px = MeasureDC.TextExtent(s);
  return TSize{RoundToInt32(px.Width / ScaleX), RoundToInt32(px.Height / ScaleY)};
}

void TPrintEngine::PlaceText(const std::string &s, bool isTemplate) {
  if (!Box)
    return;
  const TSize ext = TextExtent(s);
  // Centring uses the room right of the cursor and never places text left of X, while right
  // alignment ignores X. Box width 10000, X 2000 and a text 4000 wide give (2000 + 10000 − 4000) /
  // 2 = 4000.
  std::int64_t x = X;
  if (Box->Alignment == AlignCenter)
    x = std::max<std::int64_t>(X, (std::int64_t{X} + Box->Width - ext.Width) / 2);
  else if (Box->Alignment == AlignRight)
    x = std::int64_t{Box->Width} - ext.Width;
  const TRect r{ClampToBox(x, Box->Width), ClampToBox(Y, Box->Height), ClampToBox(x + ext.Width, Box->Width),
                ClampToBox(std::int64_t{Y} + ext.Height, Box->Height)};
  // Template text keeps its "##" and "#*" so that TTextBox can fill in page numbers at draw time.
  if (isTemplate)
    Box->Add(std::make_unique<TTextBox>(r, Box->Alignment, s, Font));
  else
    Box->Add(std::make_unique<TWriteBox>(r, Box->Alignment, s, Font));
  // The cursor advances from X by the text's width, not from where an aligned text was placed.
  X = Saturate(std::int64_t{X} + ext.Width);
}

void TPrintEngine::WriteText(const std::string &s) {
  if (!s.empty())
    PlaceText(s, false);
}

void TPrintEngine::WriteLn(const std::string &s) {
  WriteText(s);
  NewLine(1);
  CarriageReturn();
}

void TPrintEngine::WriteTemplate(const std::string &s) {
  // Lines end at CR; an LF right after a CR belongs to the break, a lone LF
  // is text. Blank lines vanish without feeding a line.
  std::size_t start = 0;
  for (;;) {
    const std::size_t cr = s.find('\r', start);
    const bool last = cr == std::string::npos;
    // "a\r\n\rb" gives the lines "a", "" and "b": one line feed after "a", none for the blank line
    // and none after the last.
    const std::string_view line = std::string_view(s).substr(start, last ? std::string::npos : cr - start);
    if (!line.empty()) {
      const std::string expanded = ExpandMacros(line);
      // A line whose macros all expand to nothing still moves the cursor to the next line.
      if (!expanded.empty())
        PlaceText(expanded, true);
      if (!last) {
        NewLine(1);
        CarriageReturn();
      }
    }
    if (last)
      break;
    start = cr + 1;
    if (start < s.size() && s[start] == '\n')
      ++start;
  }
}

std::string TPrintEngine::ExpandMacros(std::string_view s) const {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] != '#') {
      out += s[i++];
      continue;
    }
    if (i + 1 == s.size())
      break; // a trailing '#' is dropped
    // The macro name is one character, which in UTF-8 may take several bytes.
    const std::size_t len =
        std::min(Utf8SequenceLength(static_cast<unsigned char>(s[i + 1])), s.size() - i - 1);
    const std::string_view name = s.substr(i + 1, len);
    const auto macro =
        std::find_if(Macros.begin(), Macros.end(), [&](const TMacro &m) { return m.Name == name; });
    if (macro != Macros.end())
      out += macro->Value;
    else
      out.append(s.substr(i, 1 + len));
    i += 1 + len;
  }
  return out;
}

void TPrintEngine::BeginFrame(std::int32_t w, std::int32_t h) {
  if (!Box)
    return;
  // The frame starts at the cursor, and its far edges are cut at the current box's right and
  // bottom. It inherits the box's alignment, then becomes the current box with the cursor at its
  // corner.
  const TRect r{X, Y, MinI(std::int64_t{X} + w, Box->Width), MinI(std::int64_t{Y} + h, Box->Height)};
  Box = Box->Add(std::make_unique<TFrameBox>(Box, r, Box->Alignment));
  X = Y = 0;
}

void TPrintEngine::EndFrame() {
  if (!Box)
    return;
  // A column or band has no enclosing frame: it is never closed this way.
  auto *outer = dynamic_cast<TFrameBox *>(Box->Parent);
  if (!outer)
    return;
  // The cursor goes to the frame's top-right corner in the outer box, so content continues beside
  // the frame.
  X = Box->Rect.Right;
  Y = Box->Rect.Top;
  Box = outer;
}

void TPrintEngine::AddLine(std::int32_t dx, std::int32_t dy, std::int32_t width) {
  if (!Box)
    return;
  // Only the end point is clipped to the box; the start is the cursor as it is, and the line takes
  // the engine's current Pen.
  const TRect r{X, Y, MinI(std::int64_t{X} + dx, Box->Width), MinI(std::int64_t{Y} + dy, Box->Height)};
  Box->Add(std::make_unique<TLineBox>(r, width, Pen));
}

void TPrintEngine::HLine(std::int32_t length, std::int32_t width) {
  AddLine(length, 0, width);
}

void TPrintEngine::VLine(std::int32_t length, std::int32_t width) {
  AddLine(0, length, width);
}

void TPrintEngine::LineRel(std::int32_t dx, std::int32_t dy, std::int32_t width) {
  AddLine(dx, dy, width);
}

void TPrintEngine::Ellipse(std::int32_t w, std::int32_t h, bool filled) {
  if (!Box)
    return;
  // Centred on the cursor; an odd width or height loses one unit because w / 2 truncates.
  const TRect r{Saturate(std::int64_t{X} - w / 2), Saturate(std::int64_t{Y} - h / 2),
                Saturate(std::int64_t{X} + w / 2), Saturate(std::int64_t{Y} + h / 2)};
  TBrushSpec brush = Brush;
  brush.Solid = filled;
  Box->Add(std::make_unique<TEllipseBox>(r, brush, Pen));
}

// --------------------------------------------------------------- tables ---

TTable *TPrintEngine::BeginTable(std::uint8_t alignment, std::int32_t padX, std::int32_t padY) {
  auto table = std::make_unique<TTable>();
  // The new table goes on top of the stack and owns the tables opened before it through Outer.
  table->Outer = std::move(Table);
  table->Alignment = alignment;
  table->PadX = padX;
  table->PadY = padY;
  Table = std::move(table);
  return Table.get();
}

TTableColumn *TPrintEngine::AddColumn(std::int32_t width, std::uint8_t alignment) {
  if (!Table)
    return nullptr;
  auto column = std::make_unique<TTableColumn>();
  column->Width = width;
  column->Alignment = alignment;
  // Each content column adds its width and the padding on both sides; rules add nothing to Width.
  Table->Width = Saturate(std::int64_t{Table->Width} + width + 2 * std::int64_t{Table->PadX});
  return Table->Columns.emplace_back(std::move(column)).get();
}

TTableColumn *TPrintEngine::AddRule(std::int32_t width) {
  if (!Table)
    return nullptr;
  auto column = std::make_unique<TTableColumn>();
  column->IsRule = true;
  column->Width = width;
  return Table->Columns.emplace_back(std::move(column)).get();
}

std::int32_t TPrintEngine::TableLeft() const {
  const std::int32_t w = BoxWidth();
  // A table wider than the box gets a negative left offset when centred or right-aligned.
  if (Table->Alignment == AlignCenter)
    return Saturate((std::int64_t{w} - Table->Width) / 2);
  if (Table->Alignment == AlignRight)
    return Saturate(std::int64_t{w} - Table->Width);
  return 0;
}

// A vertical rule at the cursor over the whole height of the row.
void TPrintEngine::DrawTableRule(std::int32_t width) {
  const std::uint32_t saved = Pen.Color;
  Pen.Color = Table->LineColor;
  // The rule runs from the cursor down through both paddings and the row height, in the table's
  // line colour; the cursor does not move.
  LineRel(0, Saturate(2 * std::int64_t{Table->PadY} + Table->RowHeight), width);
  Pen.Color = saved;
}

void TPrintEngine::TableRule(std::int32_t width) {
  if (!Table)
    return;
  // The open row is closed first, so the line lies at the next row's top, across the table's full
  // Width from its left edge.
  EndCell();
  EndRow();
  const std::uint32_t saved = Pen.Color;
  Pen.Color = Table->LineColor;
  X = TableLeft();
  LineRel(Table->Width, 0, width);
  Pen.Color = saved;
}

void TPrintEngine::BeginRow(std::int32_t minHeight) {
  if (!Table)
    return;
  EndCell();
  EndRow();
  Table->ColumnIndex = 0;
  // A row is never lower than one line of the current font.
  Table->RowHeight = std::max(minHeight, LineHeight());
  X = TableLeft();
  Table->RowOpen = true;
}

void TPrintEngine::BeginCell(std::uint8_t span) {
  if (!Table)
    return;
  EndCell();
  // A cell outside a row opens one with no minimum height.
  if (!Table->RowOpen)
    BeginRow(0);
  TTable &t = *Table;
  const auto count = static_cast<std::int32_t>(t.Columns.size());
  // Rule columns ahead of the cell are drawn at the cursor now, without advancing X.
  while (t.ColumnIndex < count && t.Columns[t.ColumnIndex]->IsRule) {
    DrawTableRule(t.Columns[t.ColumnIndex]->Width);
    ++t.ColumnIndex;
  }
  // With every column used, the cell is dropped, no frame opens and CellOpen stays false.
  if (t.ColumnIndex >= count)
    return;
  // The cell's frame starts inside the padding; EndCell undoes the vertical part.
  MoveBy(t.PadX, t.PadY);
  const TTableColumn &column = *t.Columns[t.ColumnIndex];
  // This also sets the alignment of the box that holds the table, which it
  // keeps after the table ends.
  SetAlignment(column.Alignment);
  std::int64_t w = column.Width;
  // Rules inside the span are passed over and not drawn. A span reaching
  // past the last column stops there.
  int remaining = span;
  while (remaining > 0 && t.ColumnIndex + 1 < count) {
    ++t.ColumnIndex;
    const TTableColumn &next = *t.Columns[t.ColumnIndex];
    if (!next.IsRule) {
      // Spanning one column from A (1000) over a rule to B (2000), with PadX 100, gives 1000 +
      // 2000 + 200 = 3200.
      w += next.Width + 2 * std::int64_t{t.PadX};
      --remaining;
    }
  }
  // The frame is exactly one row high; its content cannot make the row taller.
  BeginFrame(Saturate(w), t.RowHeight);
  t.CellOpen = true;
}

void TPrintEngine::EndCell() {
  if (!Table || !Table->CellOpen)
    return;
  // EndFrame leaves the cursor at the frame's top-right, at the padded top. This step adds the
  // right padding and returns to the row's top.
  EndFrame();
  MoveBy(Table->PadX, -Table->PadY);
  // ColumnIndex moves past the last column that the cell spanned.
  ++Table->ColumnIndex;
  Table->CellOpen = false;
}

void TPrintEngine::EndRow() {
  if (!Table)
    return;
  EndCell();
  TTable &t = *Table;
  if (!t.RowOpen)
    return;
  // Columns the row left unfilled still get their rules, and their widths are skipped, so the
  // cursor reaches the table's right edge.
  for (auto i = static_cast<std::size_t>(std::max(t.ColumnIndex, 0)); i < t.Columns.size(); ++i) {
    const TTableColumn &column = *t.Columns[i];
    if (column.IsRule)
      DrawTableRule(column.Width);
    else
      MoveBy(Saturate(column.Width + 2 * std::int64_t{t.PadX}), 0);
  }
  // The cursor ends at the next row's top; BeginRow moves it back to the table's left.
  MoveBy(0, Saturate(std::int64_t{t.RowHeight} + 2 * std::int64_t{t.PadY}));
  t.RowOpen = false;
}

void TPrintEngine::EndTable() {
  if (Table) {
    EndCell();
    EndRow();
    // The enclosing table, if any, becomes current again. The cursor goes to the box's left edge
    // but stays below the last row.
    Table = std::move(Table->Outer);
  }
  X = 0;
}

// -------------------------------------------------------------- drawing ---

std::int32_t TPrintEngine::PageCount() const {
  return static_cast<std::int32_t>(Pages.size());
}

std::int32_t TPrintEngine::DeviceX(std::int32_t x) const {
  // x = 2000 at 0.236 pixels per unit with offset 0 gives about 472.
  return RoundToInt32(x * ScaleX + OffsetX);
}

std::int32_t TPrintEngine::DeviceY(std::int32_t y) const {
  return RoundToInt32(y * ScaleY + OffsetY);
}

void TPrintEngine::DrawPageBox(std::int32_t index, IPrintSurface &surface) {
  // PageNo is set to the page being drawn so that its band texts show it, and it keeps that value
  // afterwards.
  PageNo = index + 1;
  Pages[static_cast<std::size_t>(index)]->Draw(*this, TRect{0, 0, PageWidth, PageHeight}, surface);
}

void TPrintEngine::DrawPage(std::int32_t pageNo, IPageImage &image) {
  ScaleX = PixelsPerUnit(image.PixelsPerInchX());
  ScaleY = PixelsPerUnit(image.PixelsPerInchY());
  OffsetX = 0;
  OffsetY = 0;
  // The image is sized to the whole paper at its resolution and cleared to white before any box is
  // drawn.
  const int width = RoundToInt32(PageWidth * ScaleX);
  const int height = RoundToInt32(PageHeight * ScaleY);
  image.Resize(width, height);
  image.FillRect(TRect{0, 0, width, height}, ColorWhite);
  image.SetBrush(TBrushSpec{ColorWhite, false});
  // Without pages (no document laid out) the page stays blank.
  if (Pages.empty())
    return;
  // pageNo counts from 1: with 3 pages, 0 draws the first and 99 draws the last.
  DrawPageBox(std::max(0, std::min(PageCount() - 1, Saturate(std::int64_t{pageNo} - 1))), image);
}

void TPrintEngine::Print(std::int32_t first, std::int32_t last, IPrinterSurface &printer) {
  // The job begins even when the clamped range is empty, and then ends with no page drawn.
  printer.BeginJob(Title, Landscape);
  ScaleX = PixelsPerUnit(printer.PixelsPerInchX());
  ScaleY = PixelsPerUnit(printer.PixelsPerInchY());
  // Unit 0 is the paper's edge, so margins count from the edge and not from
  // where the printer's printable area happens to begin.
  OffsetX = -double(printer.PhysicalOffsetX());
  OffsetY = -double(printer.PhysicalOffsetY());
  // Indexes outside the laid-out pages are skipped: a range past the end
  // prints what exists instead of failing.
  first = std::max(first, 0);
  last = std::min(last, PageCount() - 1);
  for (std::int32_t index = first; index <= last; ++index) {
    DrawPageBox(index, printer);
    // New sheets are requested only between pages, so n pages need n − 1 of them.
    if (index < last)
      printer.NewSheet();
  }
  printer.EndJob();
}
