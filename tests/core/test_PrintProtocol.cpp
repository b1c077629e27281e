/*
 * Prints protocols of both kinds on a print engine that measures text on a fake 96 ppi surface,
 * then checks the texts, lines and frames placed on each page. Each test builds a TPrintFixture,
 * fills the form's grid columns and header fields, calls Print, and reads one page's body column
 * as a TPrintTree. On that tree it finds text by content or keeps it by position. The geometry in
 * the comment below gives the coordinates every assertion relies on: table top 6188, head row and
 * data rows 417 high, the minimum table at 25000 and a body 17000 wide. Each run of table pages is
 * followed by one chart page, so a page count is the table pages plus one.
 */
#include "FakeSurface.h"
#include "FakeUi.h"
#include "PrintTree.h"

#include "astro/juldat.h"
#include "model/ProtocolPrint.h"
#include "model/FormularCCD.h"
#include "model/FormularVis.h"
#include "print/PrintEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Text is measured on a 96 ppi fake: a 10-point line is 397 units, so the
// observation table begins at 3900 + 4 x (397 + 50) + 500 = 6188, its head
// row is 417 high and rows may begin up to 24500 - 397 = 24103: 42 rows fit
// on a page.

namespace {

// Bundles a form of one protocol kind with the measuring surface and the engine that prints it, so
// each test case starts from fresh pages.
struct TPrintFixture {
  explicit TPrintFixture(TProtocolKind kind) : Form(kind) {}

  // Prints the form's current formular into Engine. Page reads the result afterwards, so Print
  // must come before any Page call.
  void Print() { Form.Formular().Print(Engine); }
  // Builds a searchable tree of page index's body column. The index has to be below
  // Engine.PageCount().
  TPrintTree Page(int index) const { return TPrintTree(BodyColumn(Engine, index)); }
  // Returns the observation table's top as the formular placed it. The visual formular is tried as
  // a pointer first; anything else is cast as a reference to the CCD formular, and that cast
  // throws std::bad_cast if the formular is neither.
  std::int32_t TableTop() {
    if (auto *v = dynamic_cast<TFormularVis *>(&Form.Formular()))
      return v->TableTop;
    return dynamic_cast<TFormularCCD &>(Form.Formular()).TableTop;
  }

  TFormFixture Form;
  // Measure is declared before Engine and so is built first, because Engine is constructed from
  // it. Its 96 ppi gives the 397-unit text line the geometry above uses.
  TFakeSurface Measure{96};
  TPrintEngine Engine{Measure};
};

// The texts of the observation table's first column (the row numbers), on
// one page.
std::vector<std::string> RowNumbers(const TPrintTree &page, std::int32_t tableTop) {
  // Keeps only the texts of the row-number column, from left 100 to right 800, that lie below the
  // head row (tableTop + 417) and above the minimum table at 25000. Head and foot texts in that
  // column therefore never count as row numbers.
  return page.TextsWhere([&](const TPlacedText &t) {
    return t.Rect.Left >= 100 && t.Rect.Right <= 800 && t.Rect.Top > tableTop + 417 && t.Rect.Top < 25000;
  });
}

// Gives the decimal strings from first to last inclusive. For example, Numbered(43, 60) holds 18
// entries.
std::vector<std::string> Numbered(int first, int last) {
  std::vector<std::string> out;
  for (int i = first; i <= last; ++i)
    out.push_back(std::to_string(i));
  return out;
}

} // namespace

// With no rows at all, each kind still prints one table page with its full head, boxes and minimum
// table, followed by the chart page.
TEST(PrintProtocol, EmptyProtocolIsOneTablePageAndTheChartPage) {
  for (const TProtocolKind kind : {TProtocolKind::Visual, TProtocolKind::CCD}) {
    TPrintFixture p(kind);
    p.Print();
    ASSERT_EQ(p.Engine.PageCount(), 2);
    // The engine's own header and footer stay off; the formular draws its title itself, at the
    // very top of the body.
    EXPECT_FALSE(p.Engine.Header.Enabled);
    EXPECT_FALSE(p.Engine.Footer.Enabled);
    const TColumnBox &body = BodyColumn(p.Engine, 0);
    // The body runs 17000 wide (2000 to 19000) and 26700 high. That width is where the right edge
    // of 17000 in the later tests comes from.
    EXPECT_EQ(body.Rect, (TRect{2000, 1500, 19000, 28200}));
    EXPECT_EQ(p.TableTop(), 6188);

    const TPrintTree page = p.Page(0);
    const TPlacedText *title = page.Find("PROTOKOL");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->Rect.Top, 0);
    EXPECT_EQ(title->Font.Size, 20);
    EXPECT_TRUE(title->Font.Bold);
    // The word CCD appears on the first page exactly when the protocol is of the CCD kind.
    EXPECT_EQ(page.Find("CCD") != nullptr, kind == TProtocolKind::CCD);
    // The head row of the observation table and nothing below it.
    const TPlacedText *head = page.Find("Č.");
    ASSERT_NE(head, nullptr);
    // Head texts sit 10 below the table top, in bold.
    EXPECT_EQ(head->Rect.Top, 6188 + 10);
    EXPECT_TRUE(head->Font.Bold);
    EXPECT_TRUE(RowNumbers(page, p.TableTop()).empty());
    // The two empty boxes at the edges, 5400 x 1200 each.
    int boxes = 0;
    // Counts horizontal lines at 2200 that span the left box (0 to 5400) or the right one (11600
    // to 17000, flush with the body's right edge). The boolean sum adds one per match, so exactly
    // one of each gives 2.
    for (const auto &l : page.Lines)
      if (l.Rect.Top == 2200 && l.Rect.Bottom == 2200)
        boxes +=
            (l.Rect.Left == 0 && l.Rect.Right == 5400) || (l.Rect.Left == 11600 && l.Rect.Right == 17000);
    EXPECT_EQ(boxes, 2);
    // The minimum table at the foot.
    EXPECT_EQ(page.Find("Okamžik minima jasnosti")->Rect.Top, 25000 + 25);
    // The chart page states the moment of minimum. Here it shows midnight UT of the fixture's
    // default moment.
    EXPECT_NE(p.Page(1).Find("min.: 15.  3. 2005 00:00 UT"), nullptr);
  }
}

// Row 2 has no time, so it is left out. The printed numbers stay the grid's own, 1 and 3, rather
// than being renumbered 1 and 2.
TEST(PrintProtocol, RowsWithoutTimeOrEstimateAreLeftOutKeepingTheirNumbers) {
  TPrintFixture p(TProtocolKind::Visual);
  p.Form.SetColumn(1, {"21:00", "", "21:20"});
  p.Form.SetColumn(2, {"a1v2b", "a2v1b", "a1v1b"});
  // Values are typed with a point or a comma; they are printed with a comma. "2,7" belongs to the
  // left-out row, so it must be absent.
  p.Form.SetColumn(3, {"1.3", "2,7", "2,0"});
  p.Form.SetColumn(4, {"mraky", "", "vítr"});
  p.Print();
  const TPrintTree page = p.Page(0);
  EXPECT_EQ(RowNumbers(page, p.TableTop()), (std::vector<std::string>{"1", "3"}));
  // Numbers are printed with the decimal comma, notes unchanged.
  EXPECT_NE(page.Find("1,3"), nullptr);
  EXPECT_EQ(page.Find("2,7"), nullptr);
  EXPECT_NE(page.Find("vítr"), nullptr);
  // The first kept row lies directly under the head row: 6188 + 417 + 10 = 6615.
  EXPECT_EQ(page.Find("a1v2b")->Rect.Top, 6188 + 417 + 10);
}

// Sixty rows fill the 42 places of the first page (see the geometry at the top); the other 18 go
// on a second table page, and the chart page makes three.
TEST(PrintProtocol, LongTableContinuesOnASecondPageWithoutTheComparisonStars) {
  TPrintFixture p(TProtocolKind::Visual);
  std::vector<std::string> times, estimates;
  for (int i = 0; i < 60; ++i) {
    // The minutes cycle through 10 to 59, so every row has a time and a readable estimate.
    times.push_back("21:" + std::to_string(10 + i % 50));
    estimates.push_back("a1v1b");
  }
  p.Form.SetColumn(1, times);
  p.Form.SetColumn(2, estimates);
  // Recalculation fills the derived columns and the comparison table, so the comparison head has
  // something to stand for.
  p.Form.Formular().RecalculateAll();
  p.Form.Form.MAPKA.SetText("AAVSO b");
  p.Print();
  ASSERT_EQ(p.Engine.PageCount(), 3);

  const TPrintTree first = p.Page(0);
  const TPrintTree second = p.Page(1);
  EXPECT_EQ(RowNumbers(first, p.TableTop()), Numbered(1, 42));
  EXPECT_EQ(RowNumbers(second, p.TableTop()), Numbered(43, 60));
  // The title, header table, minimum table and table head repeat on every table page. The
  // comparison table and its map line are printed on the first page only.
  for (const char *repeated : {"PROTOKOL", "Proměnná hvězda", "Okamžik minima jasnosti", "Odh. st.", "Č."}) {
    EXPECT_NE(first.Find(repeated), nullptr) << repeated;
    EXPECT_NE(second.Find(repeated), nullptr) << repeated;
  }
  for (const char *firstOnly : {"Srov. hv.", "MAPKA: ", "AAVSO b"}) {
    EXPECT_NE(first.Find(firstOnly), nullptr) << firstOnly;
    EXPECT_EQ(second.Find(firstOnly), nullptr) << firstOnly;
  }
  EXPECT_NE(p.Page(2).Find("min.: 15.  3. 2005 00:00 UT"), nullptr);
}

TEST(PrintProtocol, ComparisonTableStandsBesideTheObservationTable) {
  TPrintFixture p(TProtocolKind::Visual);
  p.Form.SetColumn(1, {"21:00", "21:10"});
  p.Form.SetColumn(2, {"a2v3b", "b1v2c"});
  p.Form.Formular().RecalculateAll();
  p.Form.Form.Comps.SetCell(2, 1, "nejjasnější");
  p.Print();
  const TPrintTree page = p.Page(0);
  bool observationRule = false, comparisonRule = false;
  // Only rules lying exactly on the table top count. Each must be 50 wide, and the two tables must
  // start side by side.
  for (const auto &l : page.Lines) {
    if (l.Rect.Top != 6188 || l.Rect.Bottom != 6188)
      continue;
    EXPECT_EQ(l.Width, 50);
    // The observation table spans 0 to 9500, and the comparison table spans 10200 to 17000,
    // leaving a gap of 700 between them.
    observationRule |= l.Rect.Left == 0 && l.Rect.Right == 9500;
    comparisonRule |= l.Rect.Left == 10200 && l.Rect.Right == 17000;
  }
  EXPECT_TRUE(observationRule);
  EXPECT_TRUE(comparisonRule);
  // Three stars a, b, c: head row and three rows of 417, then 500 below.
  EXPECT_NE(page.Find("5,0"), nullptr);
  EXPECT_NE(page.Find("nejjasnější"), nullptr);
  const TPlacedText *mapka = page.Find("MAPKA: ");
  ASSERT_NE(mapka, nullptr);
  EXPECT_EQ(mapka->Rect.Left, 10200);
  // The map line sits 500 below the comparison table's head row and three star rows, 6188 + 4 ×
  // 417 + 500 = 8356, and is aligned with that table's left edge.
  EXPECT_EQ(mapka->Rect.Top, 6188 + 4 * 417 + 500);
  EXPECT_TRUE(mapka->Font.Bold);
}

// Header cells that would run past the body are cut at its right edge 17000. The night frame
// (12100 + 4900) and the conditions frame (4100 + 12900) both end exactly there.
TEST(PrintProtocol, HeaderTableIsCutAtTheBodyEdge) {
  TPrintFixture p(TProtocolKind::Visual);
  p.Form.Form.Hvezda.SetText("RZ Cas");
  p.Form.Form.Podminky.SetText("jasno, Měsíc");
  p.Print();
  const TPrintTree page = p.Page(0);
  const TPlacedFrame *night = page.FrameOf(NightDateText(p.Form.Form.Datum.Date()));
  ASSERT_NE(night, nullptr);
  EXPECT_EQ(night->Rect.Left, 12100);
  EXPECT_EQ(night->Rect.Width(), 4900);
  // The night stands in the header table's first line, 25 below the line's top.
  EXPECT_EQ(night->Rect.Top, 3900 + 25);
  const TPlacedFrame *conditions = page.FrameOf("jasno, Měsíc");
  ASSERT_NE(conditions, nullptr);
  EXPECT_EQ(conditions->Rect.Left, 4100);
  EXPECT_EQ(conditions->Rect.Width(), 12900);
  // Header lines are 447 apart (397 + 50), so the fourth line's text starts at 3900 + 3 × 447 + 25
  // = 5266.
  EXPECT_EQ(conditions->Rect.Top, 3900 + 3 * 447 + 25);
  EXPECT_FALSE(page.Find("jasno, Měsíc")->Font.Bold);
  EXPECT_TRUE(page.Find("Pozorovací podm.")->Font.Bold);
  // The star's frame does not reach the edge, so it keeps its full width of 5600.
  EXPECT_EQ(page.FrameOf("RZ Cas")->Rect.Width(), 5600);
}

// The instrument line stands at 12100 for both kinds. In the cases below, "bez filtru" and "R
// filtr" are printed as typed, while "V" and "Bez" are preceded by "filtr ".
TEST(PrintProtocol, InstrumentLineOfEachKind) {
  struct Case {
    TProtocolKind Kind;
    const char *Filter;
    const char *Expected;
  } cases[] = {
      {TProtocolKind::Visual, "", "Somet 25x100, zv. 25x"},
      {TProtocolKind::CCD, "bez filtru", "Somet 25x100, CCD ST-7, bez filtru"},
      {TProtocolKind::CCD, "R filtr", "Somet 25x100, CCD ST-7, R filtr"},
      {TProtocolKind::CCD, "V", "Somet 25x100, CCD ST-7, filtr V"},
      {TProtocolKind::CCD, "Bez", "Somet 25x100, CCD ST-7, filtr Bez"},
  };
  for (const auto &c : cases) {
    TPrintFixture p(c.Kind);
    // Every field is set for both kinds: the visual line must ignore camera and filter, and the
    // CCD line must ignore the magnification.
    p.Form.Form.Pristroj.SetText("Somet 25x100");
    p.Form.Form.Zvetseni.SetText("25");
    p.Form.Form.Kamera.SetText("ST-7");
    p.Form.Form.Filtr.SetText(c.Filter);
    p.Print();
    const TPrintTree page = p.Page(0);
    const TPlacedFrame *frame = page.FrameOf(c.Expected);
    ASSERT_NE(frame, nullptr) << c.Expected;
    EXPECT_EQ(frame->Rect.Left, 12100) << c.Expected;
  }
}

// The visual line joins the instrument and the magnification with ", ". The magnification is
// trimmed and gets an "x" unless it already ends in x, X or ×. An empty part drops out together
// with its separator.
TEST(PrintProtocol, InstrumentLinesJoinTheFilledPartsOnly) {
  struct Case {
    const char *Instrument, *Magnification, *Expected;
  } visual[] = {
      {"Somet 25x100", "25", "Somet 25x100, zv. 25x"},
      {"Somet 25x100", "25x", "Somet 25x100, zv. 25x"},
      {"Somet 25x100", " 25X ", "Somet 25x100, zv. 25X"},
      {"Somet 25x100", "25×", "Somet 25x100, zv. 25×"},
      {"Somet 25x100", "", "Somet 25x100"},
      {"", "25", "zv. 25x"},
      {"", "", ""},
  };
  for (const auto &c : visual)
    EXPECT_EQ(VisualInstrumentLine(c.Instrument, c.Magnification), c.Expected) << c.Magnification;
  struct CcdCase {
    const char *Instrument, *Camera, *Filter, *Expected;
  } ccd[] = {
      {"Newton", "G2", "V", "Newton, CCD G2, filtr V"},
      {"Newton", "", "V", "Newton, CCD, filtr V"},
      {"Newton", "G2", "", "Newton, CCD G2"},
      {"", "G2", "bez filtru", "CCD G2, bez filtru"},
      {"", "", "", "CCD"},
  };
  // The CCD line always contains "CCD", with the camera name after it when one is given; the
  // instrument goes before it and the filter phrase after it.
  for (const auto &c : ccd)
    EXPECT_EQ(CCDInstrumentLine(c.Instrument, c.Camera, c.Filter), c.Expected) << c.Expected;
}

TEST(PrintProtocol, RowNumbersFromAThousandUpFitTheirColumn) {
  TPrintFixture p(TProtocolKind::CCD);
  // A thousand rows lacking both cells are left out but keep their numbers, so the one filled row
  // prints as number 1001 on the first page.
  std::vector<std::string> times(1000, "");
  times.push_back("53444,5");
  p.Form.SetColumn(1, times);
  std::vector<std::string> values(1000, "");
  values.push_back("0,5");
  p.Form.SetColumn(2, values);
  p.Print();
  const TPrintTree page = p.Page(0);
  const TPlacedText *number = page.Find("1001");
  ASSERT_NE(number, nullptr);
  // The cell is 700 wide; "1001" in 10 points would be 780.
  EXPECT_LE(number->Rect.Right - number->Rect.Left, 700);
  // The number is shrunk to fit its 700-wide cell rather than cut, but no lower than 8 points.
  EXPECT_LT(number->Font.Size, 10.0);
  EXPECT_GE(number->Font.Size, 8.0);
  // The next cell is back in 10 points.
  const TPlacedText *time = page.Find("53444,5");
  ASSERT_NE(time, nullptr);
  EXPECT_EQ(time->Font.Size, 10.0);
}

TEST(PrintProtocol, CCDRowsAndHead) {
  TPrintFixture p(TProtocolKind::CCD);
  // CCD values typed with decimal points are printed with decimal commas.
  p.Form.SetColumn(1, {"53444.4567"});
  p.Form.SetColumn(2, {"0.512"});
  p.Form.SetColumn(3, {"0.430"});
  p.Print();
  const TPrintTree page = p.Page(0);
  for (const char *text : {"53444,4567", "0,512", "0,430"})
    EXPECT_NE(page.Find(text), nullptr) << text;
  // The delta of the third head in the typeface Symbol, 500 into its cell
  // (which begins at 700 + 200 + 3000 + 200 + 100 = 4200).
  const TPlacedText *delta = page.Find("D");
  ASSERT_NE(delta, nullptr);
  EXPECT_EQ(delta->Font.Name, "Symbol");
  EXPECT_TRUE(delta->Font.Bold);
  // The delta starts 500 into the third head cell, at 4200 + 500 = 4700.
  EXPECT_EQ(delta->Rect.Left, 4200 + 500);
  const TPlacedText *mag = page.Find("mag");
  ASSERT_NE(mag, nullptr);
  EXPECT_EQ(mag->Font.Name, "Arial CE");
  // "mag" continues exactly where the delta ends, in the normal typeface.
  EXPECT_EQ(mag->Rect.Left, delta->Rect.Right);
  EXPECT_NE(page.Find("JD [UT]"), nullptr);
  // A CCD protocol has no comparison table.
  EXPECT_EQ(page.Find("Srov. hv."), nullptr);
}

TEST(PrintProtocol, MomentOfMinimumDropsTheSeconds) {
  TPrintFixture p(TProtocolKind::CCD);
  // The moment 21:07:59 must print as 21h 07min: the seconds are dropped, not rounded up to 08.
  p.Form.Form.Datum.SetDate(EncodeDate(2005, 3, 5));
  p.Form.Form.Doc.MinimumJD = DateTimeToJD(EncodeDate(2005, 3, 5) + EncodeTime(21, 7, 59));
  // Typing into Sestupnych refreshes the view, which recounts Pocet: the
  // count is put in afterwards.
  p.Form.Form.Sestupnych.SetText("21");
  p.Form.Form.Pocet.SetText("57");
  p.Print();
  const TPrintTree page = p.Page(0);
  const std::vector<std::string> values =
      page.TextsWhere([](const TPlacedText &t) { return t.Font.Size == 12; });
  const std::vector<std::string> expected = {
      "PRO POZOROVÁNÍ ZÁKRYTOVÝCH DVOJHVĚZD", "05", "03", "2005", "21h 07min", "57", "21"};
  EXPECT_EQ(values, expected);
  // The moment stands in the minimum table's third line: 25000 + 2 × 447 + 25 + 100 = 26019.
  EXPECT_EQ(page.Find("21h 07min")->Rect.Top, 25000 + 2 * 447 + 25 + 100);
  EXPECT_NE(p.Page(1).Find("min.:  5.  3. 2005 21:07 UT"), nullptr);
  // The day is padded with a blank to two places, so " 5." aligns with two-digit days; the time is
  // given to the minute.
  EXPECT_EQ(ChartPageMinimumText({5, 11, 2005, 1, 2}), "min.:  5. 11. 2005 01:02 UT");
}

// On the chart page, the star's name starts at the body's left edge and the night ends at its
// right edge (17000). All three titles share the top line, and the minimum line follows one
// 556-unit line lower.
TEST(PrintProtocol, ChartPageTitleLineAndFrame) {
  TPrintFixture p(TProtocolKind::Visual);
  p.Form.Form.Hvezda.SetText("RZ Cas");
  p.Form.Form.Pozorovatel.SetText("Jan Novák");
  p.Print();
  const TPrintTree page = p.Page(1);
  // At 96 ppi a 14-point line is 21 px = 556 units.
  const TPlacedText *star = page.Find("RZ Cas");
  const TPlacedText *observer = page.Find("Jan Novák");
  const TPlacedText *night = page.Find("14./15. 03. 2005");
  ASSERT_TRUE(star && observer && night);
  EXPECT_EQ(star->Rect.Left, 0);
  EXPECT_EQ(night->Rect.Right, 17000);
  EXPECT_EQ(star->Rect.Top, 0);
  EXPECT_EQ(observer->Rect.Top, 0);
  EXPECT_EQ(night->Rect.Top, 0);
  EXPECT_EQ(page.Find("min.: 15.  3. 2005 00:00 UT")->Rect.Top, 556);
  // The chart frame is found by its size of 17000 × 13000. It starts below two 14-point lines and
  // a gap: 2 × 556 + 500 = 1612.
  const TPlacedFrame *chart = nullptr;
  for (const auto &f : page.Frames)
    if (f.Rect.Width() == 17000 && f.Rect.Height() == 13000)
      chart = &f;
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->Rect.Top, 2 * 556 + 500);
}

TEST(PrintProtocol, PrintingChangesNothingInTheForm) {
  TPrintFixture p(TProtocolKind::Visual);
  p.Form.SetColumn(1, {"21:00", "21:10"});
  p.Form.SetColumn(2, {"a2v3b", "b1v2c"});
  p.Form.Formular().RecalculateAll();
  p.Form.Form.Doc.MinimumJD = 2453444.41;
  const std::vector<std::string> before = p.Form.Column(3);
  // The revision counters of both grids are added; a cell written while printing would raise the
  // sum.
  const std::uint64_t revision = p.Form.Form.Grid.Revision() + p.Form.Form.Comps.Revision();
  p.Print();
  // Printing twice still ends with two pages, so a second Print replaces the first one's pages
  // instead of adding to them.
  p.Print();
  EXPECT_EQ(p.Form.Column(3), before);
  EXPECT_EQ(p.Form.Form.Grid.Revision() + p.Form.Form.Comps.Revision(), revision);
  EXPECT_EQ(p.Form.Form.Doc.MinimumJD, 2453444.41);
  EXPECT_FALSE(p.Form.Form.Modified());
  EXPECT_EQ(p.Engine.PageCount(), 2);
}

// The O−C line is printed only when PER holds a nonzero number. It appears on each of the two
// table pages, just above the minimum table.
TEST(PrintProtocol, OMinusCLineAboveTheMinimumTableOfEveryTablePage) {
  struct Case {
    TProtocolKind Kind;
    const char *Per;
    bool Line;
  } cases[] = {
      {TProtocolKind::CCD, "1,5", true},  {TProtocolKind::CCD, "", false},
      {TProtocolKind::CCD, "0", false},   {TProtocolKind::Visual, "1,5", true},
      {TProtocolKind::Visual, "", false},
  };
  for (const auto &c : cases) {
    TPrintFixture p(c.Kind);
    TMainForm &m = p.Form.Form;
    m.RA.SetText("012345.6");
    m.DEC.SetText("+654321");
    m.Min.SetText("52000,0");
    m.PER.SetText(c.Per);
    // The moment is 23:30 UT, with coordinates, M0 and period set, so the epoch and O−C can be
    // computed.
    m.Doc.MinimumJD = DateTimeToJD(EncodeDate(2005, 3, 14) + EncodeTime(23, 30));
    // Enough rows for two table pages.
    std::vector<std::string> times, values;
    for (int i = 0; i < 60; ++i) {
      times.push_back(c.Kind == TProtocolKind::CCD ? "53444," + std::to_string(4000 + i)
                                                   : "21:" + std::to_string(10 + i % 50));
      values.push_back(c.Kind == TProtocolKind::CCD ? "0,5" : "a1v1b");
    }
    p.Form.SetColumn(1, times);
    p.Form.SetColumn(2, values);
    p.Print();
    ASSERT_EQ(p.Engine.PageCount(), 3);
    for (int index = 0; index < 2; ++index) {
      const TPrintTree page = p.Page(index);
      const std::vector<std::string> lines =
          page.TextsWhere([](const TPlacedText &t) { return t.Text.starts_with("E = "); });
      if (!c.Line) {
        EXPECT_TRUE(lines.empty()) << c.Per;
        continue;
      }
      ASSERT_EQ(lines.size(), 1u);
      // The O−C value in minutes follows from the value in days: −0,02275 × 1440 = −32,76, printed
      // as −32,8.
      EXPECT_EQ(lines[0], "E = 963   O−C = −0,02275 d (−32,8 min)   BJD(TDB) = 2453444,47800");
      const TPlacedText *line = page.Find(lines[0]);
      EXPECT_EQ(line->Rect.Left, 0);
      EXPECT_EQ(line->Font.Size, 10);
      EXPECT_FALSE(line->Font.Bold);
      EXPECT_EQ(line->Font.Name, "Arial CE");
      // 50 above the minimum table, inside the body, below every row and
      // the rule that closes the observation table.
      EXPECT_EQ(line->Rect.Bottom, 25000 - 50);
      EXPECT_LE(line->Rect.Right, 17000);
      // Every text placed between the table top and the line must end at or above the line's top,
      // so the line never overlaps a row.
      for (const auto &t : page.Texts)
        if (&t != line && t.Rect.Top < line->Rect.Top && t.Rect.Top > 6188) {
          EXPECT_LE(t.Rect.Bottom, line->Rect.Top) << t.Text;
        }
      // Every rule of the observation table, including the closing one, must end at or above the
      // line's top as well.
      for (const auto &l : page.Lines)
        if (l.Rect.Top >= 6188 && l.Rect.Top < line->Rect.Bottom) {
          EXPECT_LE(l.Rect.Bottom, line->Rect.Top);
        }
    }
    // The minimum table itself stays where it was.
    EXPECT_EQ(p.Page(0).Find("Okamžik minima jasnosti")->Rect.Top, 25000 + 25);
  }
}
