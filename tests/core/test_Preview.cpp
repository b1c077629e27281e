/*
 * Tests the print preview's state on top of a fixture that lays out pages named by number. Paging
 * by keys or buttons stays within the document, and the buttons are enabled according to the page
 * shown. A preview with no pages disables all three buttons, and each print dialog answer chooses
 * the pages sent to a fake printer. Engine and Preview are built from earlier fixture members, so
 * they rely on declaration order, and LayOut runs before Start.
 */
#include "print/Preview.h"

#include "print/PrintEngine.h"

#include "FakeSurface.h"

#include <gtest/gtest.h>

namespace {

class PreviewTest : public ::testing::Test {
protected:
  // A document of the given number of pages, each with its name "Pn".
  void LayOut(int pages) {
    Engine.BeginDocument();
    for (int i = 1; i <= pages; ++i) {
      // The first page needs no break, so three pages make two NewPage calls.
      if (i > 1)
        Engine.NewPage();
      std::string name = "P"; // appended, not concatenated: GCC 12 warns wrongly there
      name += std::to_string(i);
      Engine.WriteText(name);
    }
  }

  // FindPainted gives null when the text was not painted on the image.
  bool Shows(const char *text) const { return Image.FindPainted(text) != nullptr; }

  TFakeSurface Measure{96};
  TPrintEngine Engine{Measure};
  TFakePageImage Image{96};
  TPreviewState Preview{Engine, Image};
};

} // namespace

TEST_F(PreviewTest, PagingByButtonsAndKeysStaysWithinTheDocument) {
  LayOut(3);
  EXPECT_EQ(Preview.Caption(), "Ukázka před tiskem");
  Preview.Start();
  EXPECT_EQ(Preview.PageNo(), 1);
  EXPECT_EQ(Preview.Caption(), "Ukázka před tiskem (strana 1)");
  EXPECT_TRUE(Shows("P1"));
  EXPECT_EQ(Image.Width, 794);
  EXPECT_TRUE(Preview.TiskBtnEnabled());
  EXPECT_FALSE(Preview.PrevBtnEnabled());
  EXPECT_TRUE(Preview.NextBtnEnabled());

  EXPECT_FALSE(Preview.FormKeyDown(TPreviewKey::PageUp)); // nothing before page 1
  EXPECT_FALSE(Preview.FormKeyDown(TPreviewKey::Other));
  EXPECT_TRUE(Preview.FormKeyDown(TPreviewKey::PageDown));
  EXPECT_TRUE(Preview.FormKeyDown(TPreviewKey::PageDown));
  EXPECT_EQ(Preview.PageNo(), 3);
  EXPECT_TRUE(Shows("P3"));
  EXPECT_EQ(Preview.Caption(), "Ukázka před tiskem (strana 3)");
  EXPECT_FALSE(Preview.NextBtnEnabled());
  EXPECT_TRUE(Preview.PrevBtnEnabled());
  // Resizes counts redraws, so this snapshot shows that a refused PageDown draws nothing.
  const int drawn = Image.Resizes;
  EXPECT_FALSE(Preview.FormKeyDown(TPreviewKey::PageDown));
  EXPECT_EQ(Preview.PageNo(), 3);
  EXPECT_EQ(Image.Resizes, drawn); // not even redrawn

  Preview.NextBtnClick(); // a click clamps as well
  EXPECT_EQ(Preview.PageNo(), 3);
  EXPECT_TRUE(Preview.FormKeyDown(TPreviewKey::PageUp));
  EXPECT_EQ(Preview.PageNo(), 2);
  EXPECT_TRUE(Shows("P2"));
  EXPECT_TRUE(Preview.NextBtnEnabled());
  Preview.PrevBtnClick();
  Preview.PrevBtnClick();
  EXPECT_EQ(Preview.PageNo(), 1);
}

TEST_F(PreviewTest, APreviewWithoutPagesCannotPrintOrPage) {
  Preview.Start(); // nothing laid out
  EXPECT_FALSE(Preview.TiskBtnEnabled());
  EXPECT_FALSE(Preview.PrevBtnEnabled());
  EXPECT_FALSE(Preview.NextBtnEnabled());
  // With no pages the click changes nothing and the page number stays 1.
  Preview.NextBtnClick();
  EXPECT_EQ(Preview.PageNo(), 1);
}

TEST_F(PreviewTest, PrintDialogAnswerChoosesThePages) {
  LayOut(3);
  Preview.Start();
  const TPrintDialogPages setup = Preview.PrintDialogSetup();
  EXPECT_EQ(setup.MinPage, 1);
  EXPECT_EQ(setup.FromPage, 1);
  EXPECT_EQ(setup.MaxPage, 3);
  EXPECT_EQ(setup.ToPage, 3);

  // The range is zero-based, so from 2 to 3 gives {1, 2}. With the last flag set the whole
  // document, {0, 2}, is chosen.
  struct Case {
    TPrintDialogPages Answer;
    TPageRange Range;
    std::vector<std::string> Sheets;
  } cases[] = {
      {{1, 3, 2, 3, true}, {0, 2}, {"P1", "P2", "P3"}}, // all pages, whatever the range says
      {{1, 3, 2, 3, false}, {1, 2}, {"P2", "P3"}},
      {{1, 3, 2, 2, false}, {1, 1}, {"P2"}},
      {{1, 3, 3, 2, false}, {2, 1}, {}}, // from > to: an empty job
  };
  for (const auto &c : cases) {
    EXPECT_EQ(TPreviewState::PrintRange(c.Answer), c.Range);
    TFakePrinter printer(600);
    Preview.PrintPages(c.Answer, printer);
    std::vector<std::string> sheets;
    // Only page names start with 'P'. Each lands on the next sheet, so its sheet index equals the
    // number of names collected before it.
    for (const auto &t : printer.Texts)
      if (t.Text[0] == 'P') {
        EXPECT_EQ(t.Sheet, int(sheets.size()));
        sheets.push_back(t.Text);
      }
    EXPECT_EQ(sheets, c.Sheets);
    // Every case, even the empty one, still opens and closes a job.
    EXPECT_EQ(printer.Events.front(), "BeginJob");
    EXPECT_EQ(printer.Events.back(), "EndJob");
  }
  EXPECT_EQ(Preview.PageNo(), 1); // printing does not page the preview
}
