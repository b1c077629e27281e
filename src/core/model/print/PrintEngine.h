#pragma once

#include "platform/Geometry.h"
#include "platform/PrintSurface.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A small page layout engine. A document is laid out once as a tree of
// positioned boxes on fixed-size pages; afterwards any page can be drawn into
// a preview image or a range of pages sent to a printer. Every layout length
// is an int32 in hundredths of a millimetre (a "unit") from the top-left
// corner of the enclosing box; lengths become device pixels only when drawn.
// The engine never breaks lines or pages by itself: callers measure, compare
// the cursor with limits of their own and start new pages.

class TPrintEngine;

// Alignment of text in a box and of a table in its box.
constexpr std::uint8_t AlignLeft = 0;
constexpr std::uint8_t AlignCenter = 1;
constexpr std::uint8_t AlignRight = 2;

// ---------------------------------------------------------------- boxes ---

class TPrintBox {
public:
  explicit TPrintBox(const TRect &rect) : Rect(rect) {}
  virtual ~TPrintBox() = default;
  TPrintBox(const TPrintBox &) = delete;
  TPrintBox &operator=(const TPrintBox &) = delete;

  // parentRect is the parent's rectangle in page units.
  virtual void Draw(TPrintEngine &engine, const TRect &parentRect, IPrintSurface &surface);

  // The box moved into page units, clipped at the parent's right and bottom
  // edges only.
  TRect AbsoluteRect(const TRect &parentRect) const;
  // A rectangle in page units mapped to device pixels.
  static TRect DeviceRect(const TPrintEngine &engine, const TRect &r);

  // Relative to the parent's top-left corner.
  TRect Rect;
};

class TWriteBox : public TPrintBox {
public:
  TWriteBox(const TRect &rect, std::uint8_t alignment, std::string text, TFontSpec font);
  void Draw(TPrintEngine &engine, const TRect &parentRect, IPrintSurface &surface) override;

  std::uint8_t Alignment;
  std::string Text;
  TFontSpec Font;

protected:
  void DrawString(TPrintEngine &engine, const TRect &parentRect, IPrintSurface &surface,
                  const std::string &text) const;
};

// Text of a header or footer band: "##" shows the number of the page being
// drawn and "#*" the number of pages.
class TTextBox : public TWriteBox {
public:
  using TWriteBox::TWriteBox;
  void Draw(TPrintEngine &engine, const TRect &parentRect, IPrintSurface &surface) override;
};

// A line from (Left, Top) to (Right, Bottom) of its rectangle.
class TLineBox : public TPrintBox {
public:
  TLineBox(const TRect &rect, std::int32_t width, const TPenSpec &pen);
  void Draw(TPrintEngine &engine, const TRect &parentRect, IPrintSurface &surface) override;

  std::int32_t Width; // units
  TPenSpec Pen;
};

class TEllipseBox : public TPrintBox {
public:
  TEllipseBox(const TRect &rect, const TBrushSpec &brush, const TPenSpec &pen);
  void Draw(TPrintEngine &engine, const TRect &parentRect, IPrintSurface &surface) override;

  TBrushSpec Brush;
  TPenSpec Pen; // Width in units
};

class TParentBox : public TPrintBox {
public:
  TParentBox(TParentBox *parent, const TRect &rect);
  void Draw(TPrintEngine &engine, const TRect &parentRect, IPrintSurface &surface) override;

  // Appends a child and returns it; the box owns it from now on.
  template <class T> T *Add(std::unique_ptr<T> child) {
    T *raw = child.get();
    Children.push_back(std::move(child));
    return raw;
  }

  TParentBox *Parent; // none for a page
  std::vector<std::unique_ptr<TPrintBox>> Children;
  std::int32_t Width;
  std::int32_t Height;
};

class TFrameBox : public TParentBox {
public:
  TFrameBox(TParentBox *parent, const TRect &rect, std::uint8_t alignment);

  // Alignment of text written directly into this box.
  std::uint8_t Alignment;
};

class THeaderBox : public TFrameBox {
public:
  using TFrameBox::TFrameBox;
};

class TFooterBox : public TFrameBox {
public:
  using TFrameBox::TFrameBox;
};

class TColumnBox : public TFrameBox {
public:
  using TFrameBox::TFrameBox;
};

class TPageBox : public TParentBox {
public:
  explicit TPageBox(const TRect &rect) : TParentBox(nullptr, rect) {}
};

// ------------------------------------------------------ bands and body ---

class TPrintHeader {
public:
  TPrintHeader() = default;
  virtual ~TPrintHeader() = default;
  TPrintHeader(const TPrintHeader &) = delete;
  TPrintHeader &operator=(const TPrintHeader &) = delete;

  // Writes the band's texts into the engine's current box (the new band).
  virtual void Draw(TPrintEngine &engine);

  bool Enabled = false;
  std::string LeftText;
  std::string CenterText;
  std::string RightText;
  std::int32_t Height = 350;
  std::int32_t Gap = 350; // between band and body
  TRect Rect;             // on the page, set by Reset
  TFontSpec Font;
};

class TPrintFooter : public TPrintHeader {
public:
  TPrintFooter() {
    Enabled = true;
    CenterText = "Strana ##/#*";
  }
};

struct TPrintBody {
  TRect Rect; // on the page, set by Reset
  std::uint8_t Columns = 1;
  std::int32_t ColumnGap = 1000;
};

// --------------------------------------------------------------- tables ---

class TTableColumn {
public:
  bool IsRule = false;
  // A content column: the width of its cells' frames; a rule: the line width.
  std::int32_t Width = 0;
  std::uint8_t Alignment = AlignLeft;
};

class TTable {
public:
  // The table that was innermost when this one was opened.
  std::unique_ptr<TTable> Outer;
  std::uint8_t Alignment = AlignLeft;
  std::int32_t PadX = 0;
  std::int32_t PadY = 0;
  std::vector<std::unique_ptr<TTableColumn>> Columns;
  std::int32_t RowHeight = 0;
  // Sum of width + 2 * PadX over the content columns.
  std::int32_t Width = 0;
  std::int32_t ColumnIndex = 0;
  bool RowOpen = false;
  bool CellOpen = false;
  std::uint32_t LineColor = ColorBlack;
};

// One-character macros of header and footer texts: "#c" becomes the value of
// the entry named c.
struct TMacro {
  std::string Name;
  std::string Value;
};

// --------------------------------------------------------------- engine ---

class TPrintEngine {
public:
  // All text is measured on measureDC during layout; it must outlive the
  // engine. The platform makes it (a surface compatible with the screen).
  explicit TPrintEngine(IPrintSurface &measureDC);
  ~TPrintEngine();
  TPrintEngine(const TPrintEngine &) = delete;
  TPrintEngine &operator=(const TPrintEngine &) = delete;

  void Reset();
  void BeginDocument();
  void NewPage();
  TSize GetPaperSize() const;

  void SetPosition(std::uint8_t anchor, std::int32_t x, std::int32_t y);
  void MoveBy(std::int32_t dx, std::int32_t dy);
  void CarriageReturn();
  void NewLine(std::int32_t n);
  void SetAlignment(std::uint8_t alignment);
  std::int32_t BoxWidth() const;
  std::int32_t BoxHeight() const;

  std::int32_t LineHeight();
  std::int32_t TextWidth(const std::string &s);
  TSize TextExtent(const std::string &s);

  void WriteText(const std::string &s);
  void WriteLn(const std::string &s);
  void WriteTemplate(const std::string &s);
  std::string ExpandMacros(std::string_view s) const;

  void BeginFrame(std::int32_t w, std::int32_t h);
  void EndFrame();
  void HLine(std::int32_t length, std::int32_t width);
  void VLine(std::int32_t length, std::int32_t width);
  void LineRel(std::int32_t dx, std::int32_t dy, std::int32_t width);
  void Ellipse(std::int32_t w, std::int32_t h, bool filled);

  // Tables: every operation acts on the innermost open table and does
  // nothing without one (the column operations then return nullptr).
  TTable *BeginTable(std::uint8_t alignment, std::int32_t padX, std::int32_t padY);
  TTableColumn *AddColumn(std::int32_t width, std::uint8_t alignment);
  TTableColumn *AddRule(std::int32_t width);
  void TableRule(std::int32_t width);
  void BeginRow(std::int32_t minHeight);
  void BeginCell(std::uint8_t span);
  void EndCell();
  void EndRow();
  void EndTable();

  std::int32_t PageCount() const;
  // Draws page pageNo (from 1, clamped to the existing pages) at the image's
  // resolution and true size.
  void DrawPage(std::int32_t pageNo, IPageImage &image);
  // Prints pages first..last (indexes from 0, both included) as one job.
  void Print(std::int32_t first, std::int32_t last, IPrinterSurface &printer);

  // Device pixels of a layout coordinate at the current scale and offset.
  std::int32_t DeviceX(std::int32_t x) const;
  std::int32_t DeviceY(std::int32_t y) const;

  // During layout the number of the page being built; while drawing the
  // number of the page being drawn.
  std::int32_t PageNo = 1;
  std::int32_t ColumnNo = 1;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::vector<std::unique_ptr<TPageBox>> Pages;
  TPageBox *Page = nullptr;
  TFrameBox *Box = nullptr;
  std::unique_ptr<TTable> Table;
  IPrintSurface &MeasureDC;
  std::uint8_t PaperSize = 1; // 0 A3, 1 A4, 2 A5
  bool Landscape = false;
  std::int32_t TopMargin = 2000;
  std::int32_t BottomMargin = 2000;
  std::int32_t LeftMargin = 2000;
  std::int32_t RightMargin = 2000;
  TPrintHeader Header;
  TPrintFooter Footer;
  TPrintBody Body;
  std::int32_t PageWidth = 0;
  std::int32_t PageHeight = 0;
  double ScaleX = 0; // device pixels per unit
  double ScaleY = 0;
  double OffsetX = 0; // device pixels added to every x
  double OffsetY = 0;
  TFontSpec Font;
  TBrushSpec Brush;
  TPenSpec Pen; // Width: the ellipse outline in units
  std::vector<TMacro> Macros;
  std::string Title;

private:
  void AddPage();
  void PlaceText(const std::string &s, bool isTemplate);
  void AddLine(std::int32_t dx, std::int32_t dy, std::int32_t width);
  std::int32_t TableLeft() const;
  void DrawTableRule(std::int32_t width);
  void DrawPageBox(std::int32_t index, IPrintSurface &surface);
};
