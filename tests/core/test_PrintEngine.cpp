/*
 * Drives TPrintEngine against a fake measuring surface at 96 ppi. Each test builds a layout with
 * BeginDocument and the cursor, frame, text, line, ellipse and table calls, then checks either the
 * box tree the engine records or what DrawPage and Print paint onto fake page images and printers.
 * Layout units are hundredths of a millimetre: A4 is 21000 x 29700, and ScaleX is ppi / 100 / 25.4
 * pixels per unit. Layout calls made before BeginDocument find no page or box and add nothing. The
 * fixture gives every test a 10-point Arial CE font, so measured heights and widths are fixed
 * numbers.
 */
#include "print/PrintEngine.h"

#include "FakeSurface.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// At 96 ppi the fake's 10-point line is 15 px = 397 units and a character
// 7.33 px wide.
constexpr std::int32_t LineHeight10 = 397;

// Collects only the direct TLineBox children of a box, in the order they were laid out; lines
// inside nested frames or cells are not searched.
std::vector<const TLineBox *> LineBoxes(const TParentBox &box) {
  std::vector<const TLineBox *> lines;
  for (const auto &child : box.Children)
    if (const auto *line = dynamic_cast<const TLineBox *>(child.get()))
      lines.push_back(line);
  return lines;
}

// Collects the direct TWriteBox children in layout order; the tests then use dynamic_cast to tell
// TTextBox apart from a plain TWriteBox.
std::vector<const TWriteBox *> WriteBoxes(const TParentBox &box) {
  std::vector<const TWriteBox *> texts;
  for (const auto &child : box.Children)
    if (const auto *text = dynamic_cast<const TWriteBox *>(child.get()))
      texts.push_back(text);
  return texts;
}

// The measuring surface is declared before the engine because the engine is built from it, and
// members are initialised in declaration order.
class PrintEngineTest : public ::testing::Test {
protected:
  // 10 points on the fake is 15 px, and 15 px at 96 ppi is 15 * 2540 / 96 = 396.875, rounded to
  // the 397 of LineHeight10.
  PrintEngineTest() { Engine.Font = TFontSpec{"Arial CE", 10, false, ColorBlack}; }

  // The protocol's page: A4, margins 1500 / 2000, no bands, body 17000 x 26700.
  void ProtocolPage() {
    // With both bands off the body runs from margin to margin: 21000 - 2 * 2000 = 17000 wide and
    // 29700 - 2 * 1500 = 26700 tall.
    Engine.Header.Enabled = false;
    Engine.Footer.Enabled = false;
    Engine.TopMargin = Engine.BottomMargin = 1500;
    Engine.LeftMargin = Engine.RightMargin = 2000;
    // BeginDocument comes after the margins are set, because it computes the body from them and
    // opens the first page.
    Engine.BeginDocument();
  }

  TFakeSurface Measure{96};
  TPrintEngine Engine{Measure};
};

} // namespace

// ------------------------------------------------------------ geometry ---

TEST_F(PrintEngineTest, PaperSizesAndBandGeometry) {
  // Paper 0 is 29700 x 42000, 1 is 21000 x 29700 and 2 is 14850 x 21000; the unlisted 7 gets the
  // A4 size. Landscape swaps width and height. A band is 350 tall with a 350 gap to the body: a
  // header at 2000..2350 moves the body top to 2700, and a footer at 27350..27700 pulls the body
  // bottom up to 27000.
  struct Case {
    std::uint8_t Paper;
    bool Landscape;
    bool HeaderOn;
    bool FooterOn;
    TSize Page;
    TRect Body;
    TRect HeaderRect;
    TRect FooterRect;
  } cases[] = {
      // The defaults: A4 portrait, margins 2000, footer on, header off.
      {1, false, false, true, {21000, 29700}, {2000, 2000, 19000, 27000}, {}, {2000, 27350, 19000, 27700}},
      {1,
       false,
       true,
       true,
       {21000, 29700},
       {2000, 2700, 19000, 27000},
       {2000, 2000, 19000, 2350},
       {2000, 27350, 19000, 27700}},
      {1, false, false, false, {21000, 29700}, {2000, 2000, 19000, 27700}, {}, {}},
      {0, false, false, false, {29700, 42000}, {2000, 2000, 27700, 40000}, {}, {}},
      {0, true, false, false, {42000, 29700}, {2000, 2000, 40000, 27700}, {}, {}},
      {1, true, false, false, {29700, 21000}, {2000, 2000, 27700, 19000}, {}, {}},
      {2, false, false, false, {14850, 21000}, {2000, 2000, 12850, 19000}, {}, {}},
      {2, true, false, false, {21000, 14850}, {2000, 2000, 19000, 12850}, {}, {}},
      {7, false, false, false, {21000, 29700}, {2000, 2000, 19000, 27700}, {}, {}},
  };
  for (const auto &c : cases) {
    Engine.PaperSize = c.Paper;
    Engine.Landscape = c.Landscape;
    Engine.Header.Enabled = c.HeaderOn;
    Engine.Footer.Enabled = c.FooterOn;
    // Reset recomputes page and band geometry from the fields just set; without it the previous
    // case's geometry would be checked.
    Engine.Reset();
    // Paper * 10 + landscape names the case in failures, e.g. 21 for paper 2 in landscape.
    SCOPED_TRACE(int(c.Paper) * 10 + c.Landscape);
    EXPECT_EQ(Engine.GetPaperSize(), c.Page);
    EXPECT_EQ(Engine.PageWidth, c.Page.Width);
    EXPECT_EQ(Engine.PageHeight, c.Page.Height);
    EXPECT_EQ(Engine.Body.Rect, c.Body);
    // A disabled band's rectangle is not checked, so the cases leave it empty.
    if (c.HeaderOn) {
      EXPECT_EQ(Engine.Header.Rect, c.HeaderRect);
    }
    if (c.FooterOn) {
      EXPECT_EQ(Engine.Footer.Rect, c.FooterRect);
    }
  }
}

TEST_F(PrintEngineTest, ProtocolMarginsGiveOneColumnOfTheWholeBody) {
  ProtocolPage();
  // The bottom margin of 1500 gives a body bottom of 29700 - 1500 = 28200.
  EXPECT_EQ(Engine.Body.Rect, (TRect{2000, 1500, 19000, 28200}));
  ASSERT_EQ(Engine.PageCount(), 1);
  ASSERT_EQ(Engine.Page->Children.size(), 1u);
  ASSERT_NE(dynamic_cast<TColumnBox *>(Engine.Box), nullptr);
  EXPECT_EQ(Engine.Box, Engine.Page->Children[0].get());
  EXPECT_EQ(Engine.Box->Rect, Engine.Body.Rect);
  EXPECT_EQ(Engine.BoxWidth(), 17000);
  EXPECT_EQ(Engine.BoxHeight(), 26700);
  EXPECT_EQ(Engine.Page->Rect, (TRect{0, 0, 21000, 29700}));
  // The scale comes from the 96 ppi measuring surface: about 0.0378 pixels per unit.
  EXPECT_EQ(Engine.ScaleX, 96 / 100.0 / 25.4);
}

TEST_F(PrintEngineTest, NegativeMarginsCountAsZero) {
  Engine.Footer.Enabled = false;
  Engine.TopMargin = -5;
  Engine.LeftMargin = -1;
  // Reset clamps both margins to 0 and writes the clamped value back into the field; right and
  // bottom keep their 2000, so the body is 0..19000 by 0..27700.
  Engine.Reset();
  EXPECT_EQ(Engine.TopMargin, 0);
  EXPECT_EQ(Engine.Body.Rect, (TRect{0, 0, 19000, 27700}));
}

TEST_F(PrintEngineTest, BodyColumnsAreSpacedByTheGap) {
  Engine.Footer.Enabled = false;
  Engine.Body.Columns = 2;
  Engine.BeginDocument();
  ASSERT_EQ(Engine.Page->Children.size(), 2u);
  // The 17000 wide body less a 1000 gap leaves two columns of 8000: 2000..10000 and 11000..19000.
  EXPECT_EQ(Engine.Page->Children[0]->Rect, (TRect{2000, 2000, 10000, 27700}));
  EXPECT_EQ(Engine.Page->Children[1]->Rect, (TRect{11000, 2000, 19000, 27700}));
  EXPECT_EQ(Engine.Box, Engine.Page->Children[0].get());
  // ColumnNo counts from 1, and the cursor's box is the first column.
  EXPECT_EQ(Engine.ColumnNo, 1);

  // A column count below one is stored back as 1 by BeginDocument.
  Engine.Body.Columns = 0; // taken as one column
  Engine.BeginDocument();
  EXPECT_EQ(Engine.Body.Columns, 1);
  EXPECT_EQ(Engine.BoxWidth(), 17000);
}

TEST_F(PrintEngineTest, NewPageAppendsAPageAndKeepsOpenTables) {
  ProtocolPage();
  Engine.MoveBy(100, 200);
  Engine.BeginTable(0, 0, 0);
  // The new page gets a fresh column with the cursor at its top left, while the open table
  // survives so it can continue across the break.
  Engine.NewPage();
  EXPECT_EQ(Engine.PageCount(), 2);
  EXPECT_EQ(Engine.PageNo, 2);
  EXPECT_EQ(Engine.Page, Engine.Pages[1].get());
  EXPECT_EQ(Engine.Box->Parent, Engine.Page);
  EXPECT_EQ(Engine.X, 0);
  EXPECT_EQ(Engine.Y, 0);
  EXPECT_NE(Engine.Table.get(), nullptr);

  // BeginDocument discards every page laid out before and starts again at page 1.
  Engine.BeginDocument(); // a new layout drops the old pages
  EXPECT_EQ(Engine.PageCount(), 1);
  EXPECT_EQ(Engine.PageNo, 1);
}

TEST_F(PrintEngineTest, BandsAreWrittenOnEveryPageWithTheirOwnFont) {
  Engine.Header.Enabled = true;
  Engine.Header.LeftText = "L";
  Engine.Header.CenterText = "C";
  Engine.Header.RightText = "R";
  Engine.Header.Font = TFontSpec{"Arial CE", 8, true, ColorBlack};
  Engine.BeginDocument();
  Engine.NewPage();
  for (const auto &page : Engine.Pages) {
    // On each page the header box comes first, then the footer, then the single body column.
    ASSERT_EQ(page->Children.size(), 3u); // header, footer, one column
    auto *header = dynamic_cast<THeaderBox *>(page->Children[0].get());
    auto *footer = dynamic_cast<TFooterBox *>(page->Children[1].get());
    ASSERT_NE(header, nullptr);
    ASSERT_NE(footer, nullptr);
    const auto texts = WriteBoxes(*header);
    ASSERT_EQ(texts.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NE(dynamic_cast<const TTextBox *>(texts[i]), nullptr);
      // The left, centre and right texts carry alignments 0, 1 and 2 in that order, and take the
      // band's bold 8-point font.
      EXPECT_EQ(texts[i]->Alignment, i);
      EXPECT_TRUE(texts[i]->Font.Bold);
    }
    // The footer's default text keeps its page placeholders in the layout; they are filled only
    // when a page is drawn.
    EXPECT_EQ(WriteBoxes(*footer).at(0)->Text, "Strana ##/#*");
  }
  // Writing the bands switches to their font, then restores the engine's font and puts the cursor
  // back in the body column.
  EXPECT_EQ(Engine.Font.Size, 10); // the engine's font is back
  EXPECT_NE(dynamic_cast<TColumnBox *>(Engine.Box), nullptr);
}

// ------------------------------------------------------ cursor, frames ---

TEST_F(PrintEngineTest, SetPositionAnchorsOnNinePointsOfTheBox) {
  ProtocolPage();
  // A 1001 x 501 frame has halves 500 and 250, so centre anchors land at 10 + 500 and 20 + 250.
  Engine.BeginFrame(1001, 501); // odd sizes: halves truncate
  struct Case {
    std::uint8_t Anchor;
    std::int32_t X, Y;
  } cases[] = {{0, 10, 20},    {1, 10, 270},  {2, 10, 521},   {3, 510, 20},   {4, 510, 270},
               {5, 510, 521},  {6, 1011, 20}, {7, 1011, 270}, {8, 1011, 521}, {0x88, 1011, 521},
               {0x80, 10, 20}, {9, -1, -1},   {0x89, -1, -1}, {255, -1, -1}};
  for (const auto &c : cases) {
    Engine.X = Engine.Y = -1;
    Engine.SetPosition(c.Anchor, 10, 20);
    EXPECT_EQ(Engine.X, c.X) << int(c.Anchor);
    EXPECT_EQ(Engine.Y, c.Y) << int(c.Anchor);
  }
  // Offsets add to the anchor point: bottom right is (1001, 501), and -300 in y gives 201.
  Engine.SetPosition(8, 0, -300);
  EXPECT_EQ(Engine.X, 1001);
  EXPECT_EQ(Engine.Y, 201);
}

TEST_F(PrintEngineTest, FramesNestAndClosingPutsTheCursorAtTheTopRight) {
  ProtocolPage();
  TFrameBox *column = Engine.Box;
  Engine.SetAlignment(AlignRight);
  // The frame opens at the cursor, so its rectangle starts at (500, 200) in the column.
  Engine.SetPosition(0, 500, 200);
  Engine.BeginFrame(3000, 1000);
  ASSERT_NE(Engine.Box, column);
  EXPECT_EQ(Engine.Box->Rect, (TRect{500, 200, 3500, 1200}));
  EXPECT_EQ(Engine.Box->Parent, column);
  EXPECT_EQ(Engine.Box->Alignment, AlignRight);
  // Inside a new frame the cursor is relative to the frame and starts at its top left.
  EXPECT_EQ(Engine.X, 0);
  EXPECT_EQ(Engine.Y, 0);
  Engine.EndFrame();
  EXPECT_EQ(Engine.Box, column);
  // EndFrame returns to the parent box and leaves the cursor at the frame's top right, (3500,
  // 200), so laying out continues beside it.
  EXPECT_EQ(Engine.X, 3500);
  EXPECT_EQ(Engine.Y, 200);

  // Clamped at the right and bottom edges of the box.
  Engine.SetPosition(0, 16000, 26000);
  Engine.BeginFrame(3000, 1000);
  // A frame that would cross the box edge is cut: 3000 x 1000 at (16000, 26000) becomes 17000 -
  // 16000 = 1000 wide and 26700 - 26000 = 700 tall.
  EXPECT_EQ(Engine.Box->Rect, (TRect{16000, 26000, 17000, 26700}));
  EXPECT_EQ(Engine.BoxWidth(), 1000);
  EXPECT_EQ(Engine.BoxHeight(), 700);
  Engine.EndFrame();

  // A column has no enclosing frame: an extra EndFrame changes nothing.
  Engine.SetPosition(0, 7, 8);
  // A body column has no parent frame, so EndFrame there keeps both box and cursor as they were.
  Engine.EndFrame();
  EXPECT_EQ(Engine.Box, column);
  EXPECT_EQ(Engine.X, 7);
  EXPECT_EQ(Engine.Y, 8);
}

TEST_F(PrintEngineTest, OperationsWithoutACurrentBoxDoNothing) {
  // No BeginDocument: there is no page and no box.
  Engine.WriteText("x");
  Engine.WriteTemplate("y");
  Engine.BeginFrame(100, 100);
  Engine.EndFrame();
  Engine.HLine(100, 10);
  Engine.Ellipse(10, 10, true);
  Engine.SetAlignment(AlignRight);
  Engine.BeginTable(0, 0, 0);
  Engine.AddColumn(100, 0);
  Engine.BeginCell(0);
  Engine.TableRule(10);
  Engine.EndTable();
  EXPECT_EQ(Engine.BoxWidth(), 0);
  EXPECT_EQ(Engine.PageCount(), 0);
  EXPECT_EQ(Engine.Table.get(), nullptr);
  // With no pages DrawPage still paints a blank A4 image: 21000 units at 96 ppi is 793.7, rounded
  // to 794 px.
  TFakePageImage image(96);
  Engine.DrawPage(1, image); // a blank page
  EXPECT_EQ(image.Width, 794);
  EXPECT_TRUE(image.Texts.empty());
}

TEST_F(PrintEngineTest, ExtremeCoordinatesSaturateInsteadOfOverflowing) {
  ProtocolPage();
  constexpr std::int32_t big = INT32_MAX;
  // Coordinate arithmetic saturates: a second step of INT32_MAX leaves X at INT32_MAX.
  Engine.MoveBy(big, big);
  Engine.MoveBy(big, big);
  EXPECT_EQ(Engine.X, big);
  Engine.WriteText("x");
  Engine.Ellipse(big, big, true);
  Engine.LineRel(INT32_MIN, INT32_MIN, big);
  Engine.SetPosition(0, INT32_MIN, INT32_MIN);
  Engine.BeginFrame(big, big);
  Engine.MoveBy(INT32_MIN, 0);
  Engine.MoveBy(INT32_MIN, 0);
  EXPECT_EQ(Engine.X, INT32_MIN);
  Engine.SetAlignment(AlignCenter);
  Engine.WriteText("y");
  Engine.Ellipse(big, 1, false);
  Engine.BeginTable(AlignCenter, big, big);
  Engine.AddColumn(big, AlignRight);
  Engine.AddRule(big);
  Engine.BeginCell(3);
  Engine.WriteText("z");
  Engine.EndTable();
  Engine.EndFrame();
  TFakePageImage image(600);
  Engine.DrawPage(1, image);
  TFakePrinter printer(600, 600, big, big);
  // The test requires only that layout, drawing and printing at these limits run to the end of the
  // print job.
  Engine.Print(0, 0, printer);
  EXPECT_EQ(printer.Events.back(), "EndJob");
}

// ---------------------------------------------------------------- text ---

TEST_F(PrintEngineTest, MeasuringUsesTheEngineFontOnTheMeasuringSurface) {
  ProtocolPage();
  EXPECT_EQ(Engine.LineHeight(), LineHeight10);
  // Two characters of 7.33 px round to 15 px, which is 397 units; the height is one line.
  EXPECT_EQ(Engine.TextExtent("AB"), (TSize{RoundToInt32(15 / Engine.ScaleX), LineHeight10}));
  EXPECT_EQ(Engine.TextWidth(""), 0);
  EXPECT_EQ(Engine.TextExtent(""), (TSize{0, 0}));
  // The fake measures code points, so two-byte characters such as Č and Š are as wide as A and B.
  EXPECT_EQ(Engine.TextWidth("ČŠ"), Engine.TextWidth("AB")); // code points, not bytes
  Engine.Font.Size = 12;
  EXPECT_EQ(Engine.LineHeight(), 476);
  // Measuring pushes the engine's current font onto the measuring surface.
  EXPECT_EQ(Measure.Font.Size, 12);
  Engine.NewLine(2);
  // NewLine(2) moves down two 12-point lines: 2 * 476 = 952.
  EXPECT_EQ(Engine.Y, 952);
}

TEST_F(PrintEngineTest, WriteTextPlacesByAlignmentAndAdvancesFromTheOldCursor) {
  ProtocolPage();
  const std::int32_t w = Engine.TextWidth("abc");
  Engine.SetPosition(0, 1000, 300);
  Engine.WriteText("abc");
  // WriteText advances the cursor by the text's width from where it stood, whatever the alignment.
  EXPECT_EQ(Engine.X, 1000 + w);
  Engine.SetAlignment(AlignCenter);
  Engine.WriteText("abc");
  Engine.SetAlignment(AlignRight);
  Engine.WriteText("abc");
  // The centred and right-aligned texts were placed elsewhere, yet each still moved the cursor by
  // one width, giving 1000 + 3w.
  EXPECT_EQ(Engine.X, 1000 + 3 * w);
  Engine.WriteText(""); // no box, no move
  EXPECT_EQ(Engine.X, 1000 + 3 * w);
  const auto texts = WriteBoxes(*Engine.Box);
  ASSERT_EQ(texts.size(), 3u);
  // WriteText makes a plain TWriteBox, not a TTextBox.
  EXPECT_EQ(dynamic_cast<const TTextBox *>(texts[0]), nullptr);
  EXPECT_EQ(texts[0]->Rect, (TRect{1000, 300, 1000 + w, 300 + LineHeight10}));
  // Centred text lies midway between the cursor, 1000 + w after the first write, and the last
  // start that still fits, 17000 - w.
  const std::int32_t centred = (1000 + w + 17000 - w) / 2;
  EXPECT_EQ(texts[1]->Rect.Left, centred);
  EXPECT_EQ(texts[1]->Alignment, AlignCenter);
  EXPECT_EQ(texts[2]->Rect.Left, 17000 - w);
  EXPECT_EQ(texts[2]->Font.Name, "Arial CE");

  // Centred, but never left of the cursor.
  Engine.SetPosition(0, 16800, 0);
  Engine.SetAlignment(AlignCenter);
  Engine.WriteText("abc");
  // Centred text near the edge is not pushed left of the cursor; its box is cut to 16800..17000
  // instead.
  EXPECT_EQ(WriteBoxes(*Engine.Box).back()->Rect, (TRect{16800, 0, 17000, LineHeight10}));

  Engine.SetPosition(0, 0, 300);
  // WriteLn with empty text still feeds one line and returns the cursor to the left edge.
  Engine.WriteLn("");
  EXPECT_EQ(Engine.Y, 300 + LineHeight10);
  EXPECT_EQ(Engine.X, 0);
}

TEST_F(PrintEngineTest, CentredTextAfterALeftOneIsDrawnCentredOverTheWholeBox) {
  // The default footer shortens the column, so it runs 2000..19000 across and 2000..27000 down on
  // the page.
  Engine.BeginDocument(); // column (2000, 2000) .. (19000, 27000)
  Engine.WriteText(std::string(60, 'x'));
  const std::int32_t left = Engine.X;
  Engine.SetAlignment(AlignCenter);
  Engine.WriteText("Mid");
  const auto texts = WriteBoxes(*Engine.Box);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_GE(texts[1]->Rect.Left, left); // laid out right of the first text
  // In the layout the centred text sits in the span between the first text's end and the right
  // edge.
  EXPECT_EQ(texts[1]->Rect.Left, (left + 17000 - Engine.TextWidth("Mid")) / 2);

  TFakePageImage image(96);
  Engine.DrawPage(1, image);
  const TFakeText *mid = image.FindPainted("Mid");
  ASSERT_NE(mid, nullptr);
  // Column in pixels: 76 .. 718; "Mid" is 22 px wide on the image.
  EXPECT_EQ(mid->Clip, (TRect{76, 76, 718, 1020}));
  // When drawn, centred text is centred over the whole column with the device's width: (76 + 718 -
  // 22) / 2 = 386. 2000 units at 96 ppi is 75.6, i.e. 76 px, and 19000 units is 718 px.
  EXPECT_EQ(mid->X, (76 + 718 - 22) / 2);
  EXPECT_EQ(mid->Y, 76);
  EXPECT_EQ(mid->Font.Name, "Arial CE");
  const TFakeText *first = image.FindPainted(std::string(60, 'x'));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->X, 76); // left-aligned text keeps its layout place
}

TEST_F(PrintEngineTest, CentredAndRightAlignedTextWiderThanItsBoxKeepsItsStart) {
  Engine.BeginDocument();
  Engine.BeginFrame(1000, 1000);
  Engine.SetAlignment(AlignRight);
  // Ten characters of 7.33 px make 73 px, and 73 * 2540 / 96 = 1931.5 units, stored as 1931.
  Engine.WriteText("0123456789"); // 73 px, 1931 units
  const auto texts = WriteBoxes(*Engine.Box);
  ASSERT_EQ(texts.size(), 1u);
  // The box is cut to the 1000-wide frame, but the cursor still advances by the full 1931.
  EXPECT_EQ(texts[0]->Rect, (TRect{0, 0, 1000, LineHeight10}));
  EXPECT_EQ(Engine.X, 1931);

  TFakePageImage image(96);
  Engine.DrawPage(1, image);
  // The footer is painted before the body, so the frame's text is the second painted text.
  ASSERT_EQ(image.Texts.size(), 2u); // and the footer
  const TFakeText &t = image.Texts[1];
  // The 1000-unit frame is 37.8 px wide, so its clip ends at 76 + 37 = 113.
  EXPECT_EQ(t.Clip, (TRect{76, 76, 113, 113}));
  EXPECT_EQ(t.X, 76); // its start on the frame's, cut at the end by the clip

  // The same for a centred text; one that fits is centred with the
  // device's own metrics.
  Engine.SetAlignment(AlignCenter);
  Engine.SetPosition(0, 0, 300);
  Engine.WriteText("0123456789");
  Engine.SetPosition(0, 0, 600);
  Engine.WriteText("01");
  TFakePageImage centred(96);
  Engine.DrawPage(1, centred);
  ASSERT_EQ(centred.Texts.size(), 4u);
  EXPECT_EQ(centred.Texts[2].X, 76);
  // "01" is 15 px and fits in the frame, so it is centred with the device's metrics: (76 + 113 -
  // 15) / 2 = 87. The wider text starts at the frame's left instead.
  EXPECT_EQ(centred.Texts[3].X, (76 + 113 - 15) / 2);
}

TEST_F(PrintEngineTest, TextIsClampedToItsBoxOnAllSides) {
  ProtocolPage();
  Engine.BeginFrame(1000, 300);
  Engine.SetPosition(0, -500, 100);
  Engine.WriteText("abcdefghij");
  // The negative x is raised to 0, the width cut to the frame's 1000 and the bottom cut from 100 +
  // 397 to the frame's 300.
  EXPECT_EQ(WriteBoxes(*Engine.Box).at(0)->Rect, (TRect{0, 100, 1000, 300}));
}

TEST_F(PrintEngineTest, WriteTemplateBreaksAtCarriageReturnsAndDropsBlankLines) {
  ProtocolPage();
  struct Case {
    const char *Text;
    std::vector<std::string> Boxes;
    // Lines fed counts each line that ends with a carriage return; a last line without one is
    // written but feeds no line.
    std::int32_t Lines; // lines fed
  } cases[] = {
      {"A\r\n\r\nB", {"A", "B"}, 1},
      {"A\nB", {"A\nB"}, 0},
      {"A\r", {"A"}, 1},
      {"A\rB\r\n", {"A", "B"}, 2},
      {"\r\r\n", {}, 0},
      {"", {}, 0},
      {"#", {}, 0},
  };
  for (const auto &c : cases) {
    Engine.BeginDocument();
    Engine.WriteTemplate(c.Text);
    const auto texts = WriteBoxes(*Engine.Box);
    ASSERT_EQ(texts.size(), c.Boxes.size()) << c.Text;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(texts[i]->Text, c.Boxes[i]);
      // Template lines are written as TTextBox, unlike the plain boxes WriteText makes.
      EXPECT_NE(dynamic_cast<const TTextBox *>(texts[i]), nullptr);
      EXPECT_EQ(texts[i]->Rect.Top, std::int32_t(i) * LineHeight10) << c.Text;
    }
    EXPECT_EQ(Engine.Y, c.Lines * LineHeight10) << c.Text;
  }
}

TEST_F(PrintEngineTest, ExpandMacrosReplacesKnownOneCharacterNames) {
  // Macro names are single characters and may be multibyte UTF-8, as with č.
  Engine.Macros = {{"d", "12"}, {"č", "Č"}};
  struct Case {
    const char *In;
    const char *Out;
  } cases[] = {{"#d/#x#", "12/#x"}, {"##/#*", "##/#*"}, {"#", ""},
               {"a#", "a"},         {"#dd", "12d"},     {"###d", "##12"},
               {"#čx", "Čx"},       {"#ř", "#ř"},       {"no macro", "no macro"}};
  for (const auto &c : cases)
    EXPECT_EQ(Engine.ExpandMacros(c.In), c.Out) << c.In;
  // Once * is defined, #* expands while ## is still left alone.
  Engine.Macros.push_back({"*", "9"});
  EXPECT_EQ(Engine.ExpandMacros("##/#*"), "##/9");

  Engine.BeginDocument();
  // WriteTemplate expands macros before writing.
  Engine.WriteTemplate("Den #d");
  EXPECT_EQ(WriteBoxes(*Engine.Box).at(0)->Text, "Den 12");
}

TEST_F(PrintEngineTest, PagePlaceholdersShowThePageDrawnInPreviewAndOnPaper) {
  Engine.BeginDocument();
  Engine.NewPage();
  Engine.NewPage();

  TFakePageImage image(96);
  Engine.DrawPage(2, image);
  // When a page is drawn, ## becomes that page's number and #* the page count.
  const TFakeText *footer = image.FindPainted("Strana 2/3");
  ASSERT_NE(footer, nullptr);
  // Footer band in pixels: 76 .. 718 across, from 1034; the text (8 points)
  // is 59 px wide.
  EXPECT_EQ(footer->X, (76 + 718 - 59) / 2);
  EXPECT_EQ(footer->Y, 1034);
  Engine.DrawPage(3, image);
  EXPECT_NE(image.FindPainted("Strana 3/3"), nullptr);

  TFakePrinter printer(600);
  // Print counts pages from 0, so 0..2 prints all three, one footer text each.
  Engine.Print(0, 2, printer);
  ASSERT_EQ(printer.Texts.size(), 3u);
  EXPECT_EQ(printer.Texts[1].Text, "Strana 2/3");
  EXPECT_EQ(printer.Texts[1].Sheet, 1);
  // At 600 ppi the column is 472..4488 px and the footer text 367 px wide, so it starts at (472 +
  // 4488 - 367) / 2 = 2296.
  EXPECT_EQ(printer.Texts[1].X, (472 + 4488 - 367) / 2);
  // The layout keeps its placeholders for the next drawing.
  EXPECT_EQ(WriteBoxes(*dynamic_cast<TFooterBox *>(Engine.Pages[1]->Children[0].get())).at(0)->Text,
            "Strana ##/#*");
}

// ------------------------------------------------- lines and ellipses ---

TEST_F(PrintEngineTest, LineWidthsFollowTheDeviceResolution) {
  struct Case {
    int PpiX, PpiY;
    bool Vertical;
    std::int32_t Width;
    int Pixels;
  } cases[] = {
      {96, 96, false, 50, 2},
      {600, 600, false, 50, 12},
      {96, 96, false, 10, 1},
      {96, 96, true, 10, 1},
      // Across a vertical line counts horizontally, across a horizontal one vertically.
      {96, 600, true, 50, 2},
      {96, 600, false, 50, 12},
  };
  for (const auto &c : cases) {
    Engine.BeginDocument();
    Engine.SetPosition(0, 1000, 500);
    if (c.Vertical)
      Engine.VLine(1000, c.Width);
    else
      Engine.HLine(1000, c.Width);
    TFakePageImage image(c.PpiX, c.PpiY);
    Engine.DrawPage(1, image);
    ASSERT_EQ(image.Lines.size(), 1u);
    EXPECT_EQ(image.Lines[0].Pen.Width, c.Pixels) << c.PpiX << " " << c.PpiY << " " << c.Width;
  }
}

TEST_F(PrintEngineTest, LinesRunFromTheCursorAndAreCutAtTheRightAndBottom) {
  ProtocolPage();
  Engine.Pen.Color = 0x112233;
  Engine.SetPosition(0, 1000, 500);
  // HLine and VLine run from the cursor and leave it in place.
  Engine.HLine(1000, 50);
  Engine.VLine(30000, 50);
  Engine.LineRel(-800, -300, 50);
  Engine.HLine(30000, 50);
  EXPECT_EQ(Engine.X, 1000); // lines never move the cursor
  const auto lines = LineBoxes(*Engine.Box);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0]->Rect, (TRect{1000, 500, 2000, 500}));
  // The vertical line is cut at the column's bottom, 26700.
  EXPECT_EQ(lines[1]->Rect, (TRect{1000, 500, 1000, 26700}));
  // LineRel ends at (1000 - 800, 500 - 300) = (200, 200); lines are cut only at the right and
  // bottom edges, so one running up and left stays whole.
  EXPECT_EQ(lines[2]->Rect, (TRect{1000, 500, 200, 200}));
  // A horizontal line of 30000 stops at the column's right edge, 17000.
  EXPECT_EQ(lines[3]->Rect, (TRect{1000, 500, 17000, 500}));
  EXPECT_EQ(lines[0]->Pen.Color, 0x112233u);

  TFakePageImage image(96);
  Engine.DrawPage(1, image);
  ASSERT_EQ(image.Lines.size(), 4u);
  const TFakeLine &h = image.Lines[0]; // (3000, 2000) .. (4000, 2000) on the page
  // 3000 units is 113.4 px, 4000 units 151.2 px and 2000 units 75.6 px, giving 113, 151 and 76.
  EXPECT_EQ((std::vector<int>{h.X1, h.Y1, h.X2, h.Y2}), (std::vector<int>{113, 76, 151, 76}));
  EXPECT_EQ(h.Pen.Color, 0x112233u);
  const TFakeLine &back = image.Lines[2]; // keeps its direction
  EXPECT_GT(back.X1, back.X2);
  EXPECT_GT(back.Y1, back.Y2);
}

TEST_F(PrintEngineTest, EllipsesAreCentredOnTheCursor) {
  Engine.BeginDocument();
  Engine.Brush.Color = ColorBlack;
  Engine.SetPosition(0, 1000, 1000);
  // Each ellipse is centred on the cursor, its size split in halves on either side.
  Engine.Ellipse(150, 150, true);
  Engine.Ellipse(300, 100, false);
  Engine.Ellipse(100, 300, false);
  Engine.Ellipse(151, 151, false);
  EXPECT_EQ(Engine.X, 1000);
  // The fill flag belongs to each ellipse, so outlined ellipses do not clear the engine's solid
  // brush.
  EXPECT_TRUE(Engine.Brush.Solid); // the engine's brush is not touched

  TFakePageImage fine(600);
  Engine.DrawPage(1, fine);
  ASSERT_EQ(fine.Ellipses.size(), 4u);
  // (2925, 2925) .. (3075, 3075) on the page: pixels 691 .. 726, centre 708
  // (708.5 to even), radius 18.
  EXPECT_EQ(fine.Ellipses[0].Bounds, (TRect{690, 690, 725, 725}));
  EXPECT_TRUE(fine.Ellipses[0].Brush.Solid);
  EXPECT_EQ(fine.Ellipses[0].Brush.Color, ColorBlack);
  EXPECT_EQ(fine.Ellipses[0].Pen.Width, 1);
  EXPECT_FALSE(fine.Ellipses[1].Brush.Solid);

  TFakePageImage screen(96);
  Engine.DrawPage(1, screen);
  ASSERT_EQ(screen.Ellipses.size(), 4u);
  EXPECT_EQ(screen.Ellipses[1].Bounds, (TRect{108, 111, 119, 115}));       // wide: as laid out
  EXPECT_EQ(screen.Ellipses[2].Bounds, (TRect{111, 108, 115, 119}));       // tall: as laid out too
  // 151 halves to 75, so the fourth ellipse's box is 1000 - 75 .. 1000 + 75, only 150 across.
  EXPECT_EQ(Engine.Box->Children[3]->Rect, (TRect{925, 925, 1075, 1075})); // halves truncate
}

// ------------------------------------------------------------- drawing ---

TEST_F(PrintEngineTest, DrawPageClampsThePageNumberAndPaintsAWhitePage) {
  Engine.BeginDocument();
  Engine.WriteText("P1");
  Engine.NewPage();
  Engine.WriteText("P2");
  struct Case {
    std::int32_t Asked;
    const char *Shown;
    std::int32_t PageNo;
  } cases[] = {{0, "P1", 1}, {1, "P1", 1}, {2, "P2", 2}, {99, "P2", 2}, {-5, "P1", 1}};
  TFakePageImage image(96);
  for (const auto &c : cases) {
    Engine.DrawPage(c.Asked, image);
    EXPECT_NE(image.FindPainted(c.Shown), nullptr) << c.Asked;
    EXPECT_EQ(image.Texts.size(), 2u) << c.Asked; // one page and its footer
    EXPECT_EQ(Engine.PageNo, c.PageNo);
  }
  EXPECT_EQ(image.Width, 794);
  EXPECT_EQ(image.Height, 1123);
  // The page is first filled white over its full pixel size, 29700 units at 96 ppi being 1122.5,
  // i.e. 1123.
  ASSERT_EQ(image.Fills.size(), 1u);
  EXPECT_EQ(image.Fills[0].Rect, (TRect{0, 0, 794, 1123}));
  EXPECT_EQ(image.Fills[0].Color, ColorWhite);
  // The brush is left non-solid after the white fill.
  EXPECT_FALSE(image.Brush.Solid);

  TFakePageImage fine(600);
  Engine.DrawPage(1, fine);
  // At 600 ppi the page is 21000 * 600 / 2540 = 4960.6 and 29700 * 600 / 2540 = 7015.7 px, rounded
  // up.
  EXPECT_EQ(fine.Width, 4961);
  EXPECT_EQ(fine.Height, 7016);
}

TEST_F(PrintEngineTest, PrintMeasuresFromThePaperEdgeAndSheetsEachPage) {
  Engine.Title = "Protokol";
  Engine.Landscape = false;
  Engine.BeginDocument();
  Engine.WriteText("P1");
  Engine.NewPage();
  Engine.WriteText("P2");
  Engine.NewPage();
  Engine.WriteText("P3");

  // The fake printer cannot print 100 px from the left and 150 px from the top of the sheet.
  TFakePrinter printer(600, 600, 100, 150);
  Engine.Print(0, 2, printer);
  // A sheet break comes before each page after the first, inside one job.
  EXPECT_EQ(printer.Events, (std::vector<std::string>{"BeginJob", "NewSheet", "NewSheet", "EndJob"}));
  EXPECT_EQ(printer.Title, "Protokol");
  EXPECT_FALSE(printer.Landscape);
  const TFakeText *p1 = printer.FindPainted("P1");
  ASSERT_NE(p1, nullptr);
  // (2000, 2000) on the page is 472.44 px from the edge.
  EXPECT_EQ(p1->X, 372);
  EXPECT_EQ(p1->Y, 322);
  EXPECT_EQ(p1->Sheet, 0);
  EXPECT_EQ(printer.FindPainted("P3")->Sheet, 2);
  // Print switches the scale to the printer's 600 ppi.
  EXPECT_EQ(Engine.ScaleX, 600 / 100.0 / 25.4);

  struct Case {
    std::int32_t First, Last;
    std::vector<std::string> Pages;
  } ranges[] = {{1, 2, {"P2", "P3"}}, {2, 1, {}}, {0, 0, {"P1"}}, {-3, 0, {"P1"}}, {2, 10, {"P3"}}};
  for (const auto &r : ranges) {
    TFakePrinter p(300);
    Engine.Landscape = true;
    Engine.Print(r.First, r.Last, p);
    ASSERT_EQ(p.Events.front(), "BeginJob");
    EXPECT_EQ(p.Events.back(), "EndJob");
    EXPECT_TRUE(p.Landscape);
    std::vector<std::string> printed;
    for (const auto &t : p.Texts)
      if (t.Text[0] == 'P')
        printed.push_back(t.Text);
    EXPECT_EQ(printed, r.Pages) << r.First << ".." << r.Last;
    EXPECT_EQ(p.Sheet + 1, std::max<int>(1, int(r.Pages.size())));
  }
}

// -------------------------------------------------------------- tables ---

namespace {

// Rules of width 50 before, between and after the content columns.
void RuledColumns(TPrintEngine &engine, std::initializer_list<std::int32_t> widths, std::uint8_t alignment) {
  // A table with n content columns thus gets n + 1 rules, one before, between and after them.
  engine.AddRule(50);
  for (const auto w : widths) {
    engine.AddColumn(w, alignment);
    engine.AddRule(50);
  }
}

// A line counts as vertical if it has no width across or runs over some height; table rules across
// lie at a single y.
std::vector<std::int32_t> VerticalRuleXs(const TParentBox &box) {
  std::vector<std::int32_t> xs;
  for (const auto *line : LineBoxes(box))
    if (line->Rect.Left == line->Rect.Right || line->Rect.Top != line->Rect.Bottom)
      xs.push_back(line->Rect.Left);
  return xs;
}

} // namespace

TEST_F(PrintEngineTest, TableWidthAndAlignmentInItsBox) {
  ProtocolPage();
  TTable *table = Engine.BeginTable(AlignLeft, 100, 10);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(Engine.Table.get(), table);
  RuledColumns(Engine, {700, 1600, 1600, 1600, 3000}, AlignCenter);
  // Rules add nothing to the table's width; each content column adds its width plus 100 padding on
  // both sides: 8500 + 5 * 200 = 9500.
  EXPECT_EQ(table->Width, 9500);
  EXPECT_EQ(table->Columns.size(), 11u);
  EXPECT_TRUE(table->Columns[0]->IsRule);
  EXPECT_EQ(table->Columns[0]->Width, 50);
  EXPECT_EQ(table->Columns[1]->Alignment, AlignCenter);
  Engine.EndTable();
  EXPECT_EQ(Engine.Table.get(), nullptr);

  struct Case {
    std::uint8_t Alignment;
    std::int32_t Left;
  } cases[] = {{AlignLeft, 0}, {AlignCenter, 5100}, {AlignRight, 10200}};
  for (const auto &c : cases) {
    Engine.BeginDocument();
    Engine.BeginTable(c.Alignment, 100, 10);
    RuledColumns(Engine, {1600, 1600, 3000}, AlignCenter);
    EXPECT_EQ(Engine.Table->Width, 6800);
    Engine.TableRule(50);
    Engine.BeginRow(0);
    EXPECT_EQ(Engine.X, c.Left);
    Engine.BeginCell(0);
    // A cell's box starts after the left padding of its column.
    EXPECT_EQ(Engine.Box->Rect.Left, c.Left + 100);
    Engine.EndTable();
    const TColumnBox *column = dynamic_cast<TColumnBox *>(Engine.Box);
    ASSERT_NE(column, nullptr);
    const auto lines = LineBoxes(*column);
    // The vertical rules are drawn when the table closes its open row, after the top rule.
    ASSERT_EQ(lines.size(), 5u); // the top rule and four vertical rules
    EXPECT_EQ(lines[0]->Rect, (TRect{c.Left, 0, c.Left + 6800, 0}));
    // Rules lie at the padded column bounds: 1600 + 200 = 1800, and 1800 + 1800 = 3600.
    EXPECT_EQ(VerticalRuleXs(*column),
              (std::vector<std::int32_t>{c.Left, c.Left + 1800, c.Left + 3600, c.Left + 6800}));
  }
}

TEST_F(PrintEngineTest, RowsTakeTheirHeightPlusPaddingAndRulesLieUnderThem) {
  ProtocolPage();
  Engine.SetPosition(0, 0, 1000);
  Engine.BeginTable(AlignLeft, 100, 10);
  Engine.Table->LineColor = 0xFF0000;
  RuledColumns(Engine, {1600, 1600}, AlignLeft);
  Engine.BeginRow(423);
  EXPECT_EQ(Engine.Table->RowHeight, 423);
  Engine.BeginCell(0);
  // The cell box starts 10 below the row for the vertical padding and is as tall as the row:
  // 1010..1433. Across it spans the column inside its padding, 100..1700.
  EXPECT_EQ(Engine.Box->Rect, (TRect{100, 1010, 1700, 1433}));
  Engine.WriteText("a");
  Engine.BeginCell(0);
  EXPECT_EQ(Engine.Box->Rect, (TRect{1900, 1010, 3500, 1433}));
  Engine.EndRow();
  // EndRow moves the cursor below the row, 1000 + 423 + 2 * 10 = 1443, and right to the table's
  // width, 3600.
  EXPECT_EQ(Engine.Y, 1443);
  EXPECT_EQ(Engine.X, 3600);
  Engine.TableRule(50);
  Engine.TableRule(50);
  Engine.EndTable();
  // EndTable returns the cursor to the left edge without moving it down.
  EXPECT_EQ(Engine.X, 0);
  EXPECT_EQ(Engine.Y, 1443);
  // The table draws with its own line colour; the engine's pen colour is back afterwards.
  EXPECT_EQ(Engine.Pen.Color, ColorBlack); // restored after the table's colour

  const auto lines = LineBoxes(*Engine.Box);
  ASSERT_EQ(lines.size(), 5u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(lines[i]->Rect.Bottom - lines[i]->Rect.Top, 443); // whole row height
    EXPECT_EQ(lines[i]->Pen.Color, 0xFF0000u);
  }
  // TableRule draws across the whole table at the cursor and does not move down, so the second
  // rule falls on the first.
  EXPECT_EQ(lines[3]->Rect, (TRect{0, 1443, 3600, 1443}));
  EXPECT_EQ(lines[4]->Rect, lines[3]->Rect); // twice at the same height
}

TEST_F(PrintEngineTest, RowHeightIsAtLeastOneLineOfTheCurrentFont) {
  ProtocolPage();
  Engine.Font.Size = 12;
  Engine.BeginTable(AlignLeft, 100, 25);
  RuledColumns(Engine, {1500}, AlignCenter);
  struct Case {
    std::int32_t MinHeight, RowHeight;
  } cases[] = {{700, 700}, {0, 476}, {476, 476}, {-10, 476}};
  for (const auto &c : cases) {
    Engine.BeginRow(c.MinHeight);
    EXPECT_EQ(Engine.Table->RowHeight, c.RowHeight) << c.MinHeight;
  }
  EXPECT_EQ(Engine.LineHeight(), 476);
}

TEST_F(PrintEngineTest, SpanningCellCoversFurtherContentColumnsAndSkipsTheirRules) {
  Engine.Footer.Enabled = false;
  // Without margins or footer the body is the whole 21000-wide page, so the 17800-wide table fits.
  Engine.LeftMargin = Engine.RightMargin = 0; // a box 21000 wide
  Engine.BeginDocument();
  TFrameBox *column = Engine.Box;
  Engine.BeginTable(AlignLeft, 100, 25);
  // Padded columns are 4000, 5800, 2200 and 5800, making 17800 in all.
  RuledColumns(Engine, {3800, 5600, 2000, 5600}, AlignLeft);
  Engine.BeginRow(0);
  Engine.BeginCell(0);
  Engine.BeginCell(2);
  // BeginCell(2) spans the next content column and two more. The box runs from 4000 + 100 to 17800
  // - 100, i.e. 5600 + 2000 + 5600 plus the 400 of inner padding.
  EXPECT_EQ(Engine.Box->Rect, (TRect{4100, 25, 17700, 25 + LineHeight10}));
  EXPECT_EQ(Engine.BoxWidth(), 13600);
  Engine.EndRow();
  // The rules inside the spanning cell are left out.
  EXPECT_EQ(VerticalRuleXs(*column), (std::vector<std::int32_t>{0, 4000, 17800}));
  Engine.EndTable();
  EXPECT_EQ(Engine.X, 0);
  // The row is one 10-point line plus 25 padding above and below.
  EXPECT_EQ(Engine.Y, LineHeight10 + 50);
}

TEST_F(PrintEngineTest, TableWiderThanItsBoxIsCutAtTheEdge) {
  ProtocolPage(); // box 17000 wide; the table is 17800
  TFrameBox *column = Engine.Box;
  Engine.SetPosition(0, 0, 3900);
  Engine.BeginTable(AlignLeft, 100, 25);
  RuledColumns(Engine, {3800, 5600, 2000, 5600}, AlignLeft);
  Engine.TableRule(50);
  Engine.BeginRow(0);
  std::vector<std::int32_t> widths;
  for (int i = 0; i < 4; ++i) {
    Engine.BeginCell(0);
    widths.push_back(Engine.BoxWidth());
    Engine.WriteText("x");
  }
  // The fourth cell starts at 11800 + 100 and is cut at the box edge: 17000 - 12100 = 4900.
  EXPECT_EQ(widths, (std::vector<std::int32_t>{3800, 5600, 2000, 4900}));
  Engine.TableRule(50);
  Engine.BeginRow(0);
  Engine.BeginCell(0);
  Engine.BeginCell(2);
  // The spanning cell runs from 4100 to the box edge, 17000, i.e. 12900.
  EXPECT_EQ(Engine.BoxWidth(), 12900);
  Engine.TableRule(50);
  Engine.EndTable();
  // Each of the two rows is one line plus 2 * 25 padding.
  EXPECT_EQ(Engine.Y, 3900 + 2 * (LineHeight10 + 50));

  const auto lines = LineBoxes(*column);
  EXPECT_EQ(lines[0]->Rect.Right, 17000); // horizontal rules end at the edge

  TFakePageImage image(96);
  Engine.DrawPage(1, image);
  int maxX = 0;
  for (const auto &l : image.Lines)
    maxX = std::max({maxX, l.X1, l.X2});
  // 19000 units at 96 ppi is 718.1 px, so no drawn line passes the body's right edge.
  EXPECT_EQ(maxX, 718); // the body's right edge, 19000 units
  const auto closing = std::count_if(image.Lines.begin(), image.Lines.end(), [](const TFakeLine &l) {
    return l.X1 == 718 && l.X2 == 718 && l.Y1 != l.Y2;
  });
  // The rule after the last column would lie at 17800, past the edge; each row's closing rule is
  // drawn at the edge instead.
  EXPECT_EQ(closing, 2); // each row's closing rule lies on the edge
}

TEST_F(PrintEngineTest, CellsSetTheAlignmentOfTheBoxHoldingTheTable) {
  ProtocolPage();
  Engine.BeginTable(AlignLeft, 100, 10);
  Engine.AddRule(50);
  Engine.AddColumn(1000, AlignRight);
  Engine.AddColumn(1000, AlignCenter);
  Engine.BeginCell(0);
  // Opening a cell sets the alignment of the box holding the table to the column's alignment.
  EXPECT_EQ(Engine.Box->Alignment, AlignRight);
  Engine.BeginCell(0);
  EXPECT_EQ(Engine.Box->Alignment, AlignCenter);
  Engine.EndTable();
  EXPECT_NE(dynamic_cast<TColumnBox *>(Engine.Box), nullptr);
  // EndTable leaves the holding box with the last cell's alignment.
  EXPECT_EQ(Engine.Box->Alignment, AlignCenter);
}

TEST_F(PrintEngineTest, CellAfterTheLastContentColumnOpensNothing) {
  ProtocolPage();
  TFrameBox *column = Engine.Box;
  Engine.BeginTable(AlignLeft, 100, 10);
  RuledColumns(Engine, {1000}, AlignLeft);
  Engine.BeginCell(0);
  EXPECT_TRUE(Engine.Table->CellOpen);
  // The second BeginCell finds no content column left, so it draws the closing rule and opens no
  // cell.
  Engine.BeginCell(0); // only the closing rule is left
  EXPECT_FALSE(Engine.Table->CellOpen);
  EXPECT_EQ(Engine.Box, column);
  // The rules lie at 0 and at 1000 + 2 * 100 = 1200.
  EXPECT_EQ(VerticalRuleXs(*column), (std::vector<std::int32_t>{0, 1200}));
  Engine.WriteText("z"); // goes into the box holding the table
  EXPECT_EQ(WriteBoxes(*column).size(), 1u);
  // The closing rule is already drawn, so EndRow does not draw it again.
  Engine.EndRow(); // no rule is drawn twice
  EXPECT_EQ(VerticalRuleXs(*column).size(), 2u);
}

TEST_F(PrintEngineTest, TablesNestAndOperationsWithoutATableDoNothing) {
  ProtocolPage();
  // Without a table, columns and rules cannot be added and their getters return nullptr.
  EXPECT_EQ(Engine.AddColumn(100, 0), nullptr);
  EXPECT_EQ(Engine.AddRule(100), nullptr);
  Engine.SetPosition(0, 300, 400);
  Engine.BeginRow(0);
  Engine.BeginCell(0);
  Engine.TableRule(50);
  Engine.EndRow();
  EXPECT_TRUE(Engine.Box->Children.empty());
  EXPECT_EQ(Engine.Y, 400);
  // EndTable without a table still returns the cursor to the left edge, as it does after a table.
  Engine.EndTable(); // the cursor still goes to the left edge
  EXPECT_EQ(Engine.X, 0);

  TTable *outer = Engine.BeginTable(AlignLeft, 100, 10);
  Engine.AddColumn(5000, AlignLeft);
  Engine.BeginRow(2000);
  Engine.BeginCell(0);
  TFrameBox *cell = Engine.Box;
  // A table begun inside a cell nests: Outer links it to the enclosing table and its boxes go into
  // the cell.
  TTable *inner = Engine.BeginTable(AlignRight, 0, 0);
  EXPECT_EQ(inner->Outer.get(), outer);
  Engine.AddColumn(1000, AlignLeft);
  Engine.BeginCell(0);
  EXPECT_EQ(Engine.Box->Parent, cell);
  // The inner table is 1000 wide with no padding, so right-aligned in the 5000 cell it starts at
  // 4000.
  EXPECT_EQ(Engine.Box->Rect.Left, 4000); // right-aligned in the 5000 cell
  Engine.EndTable();
  // Closing the inner table restores the outer table and the cell as the current box.
  EXPECT_EQ(Engine.Table.get(), outer);
  EXPECT_EQ(Engine.Box, cell);
  Engine.EndTable();
  EXPECT_EQ(Engine.Table.get(), nullptr);
}
