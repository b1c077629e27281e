/*
 * Checks the main form's protocol layouts and the row logic shared by both protocol kinds through
 * TFormFixture. Each test builds a fixture of one kind and fills grid columns with SetColumn or
 * sets cells and fields directly. It then calls one form or Formular method and compares grid
 * cells, field texts, visibility flags and the cursor. Row 0 of Grid and Comps is the header, so
 * data rows start at 1 throughout.
 */
#include "FakeUi.h"

#include "model/FormularCCD.h"
#include "model/FormularVis.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies every cell of one row, left to right, so a whole row, header included, can be compared in
// one expectation.
std::vector<std::string> Row(const TStringGrid &grid, int row) {
  std::vector<std::string> cells;
  for (int col = 0; col < grid.ColCount(); ++col)
    cells.push_back(grid.Cell(col, row));
  return cells;
}

} // namespace

TEST(Formular, CreateMakesTheKindAsked) {
  TFormFixture f(TProtocolKind::Visual);
  EXPECT_EQ(f.Formular().Kind(), TProtocolKind::Visual);
  EXPECT_NE(dynamic_cast<TFormularVis *>(f.Form.Formular.get()), nullptr);
  f.NewProtocol(TProtocolKind::CCD);
  EXPECT_EQ(f.Formular().Kind(), TProtocolKind::CCD);
  EXPECT_NE(dynamic_cast<TFormularCCD *>(f.Form.Formular.get()), nullptr);
}

TEST(Formular, NewVisualProtocolHasTheEmptyVisualLayout) {
  TFormFixture f(TProtocolKind::Visual);
  const TMainForm &form = f.Form;
  ASSERT_EQ(form.Grid.RowCount(), 2);
  EXPECT_EQ(Row(form.Grid, 0),
            (std::vector<std::string>{"Číslo", "Čas [UT]", "Odhad", "Odh. st.", "Poznámka"}));
  EXPECT_EQ(Row(form.Grid, 1), (std::vector<std::string>{"1", "", "", "", ""}));
  // The last column takes the grid width minus 390, here 660 - 390 = 270; the Clear test checks
  // the same rule at a width of 800.
  EXPECT_EQ(form.Grid.ColWidths, (std::vector<int>{40, 100, 120, 100, 660 - 390}));
  EXPECT_EQ(form.Grid.DefaultRowHeight, 13 + 4);

  ASSERT_EQ(form.Comps.RowCount(), 6);
  ASSERT_EQ(form.Comps.ColCount(), 3);
  EXPECT_EQ(Row(form.Comps, 0), (std::vector<std::string>{"Označení", "Odh. st.", "Poznámka"}));
  for (int row = 1; row < 6; ++row)
    EXPECT_EQ(Row(form.Comps, row), (std::vector<std::string>{"", "", ""})) << row;
  // Comps follows the same rule with 170 held back, giving the note column 660 - 170 = 490.
  EXPECT_EQ(form.Comps.ColWidths, (std::vector<int>{70, 70, 660 - 170}));
  EXPECT_EQ(form.Comps.DefaultRowHeight, 17);

  EXPECT_EQ(form.RA.Text(), "000000.0");
  EXPECT_EQ(form.DEC.Text(), "+000000");
  EXPECT_EQ(form.Sestupnych.Text(), "0");
  EXPECT_EQ(form.Hvezda.Text(), "");
  EXPECT_EQ(form.MAPKA.Text(), "");
  EXPECT_EQ(form.Min.Text(), "");
  EXPECT_EQ(form.PER.Text(), "");
  EXPECT_EQ(form.FileName, "");

  EXPECT_TRUE(form.CompSheet.Visible);
  EXPECT_FALSE(form.Kamera.Visible);
  EXPECT_FALSE(form.Filtr.Visible);
  EXPECT_TRUE(form.Zvetseni.Visible);
  EXPECT_TRUE(form.MAPKA.Visible);
  EXPECT_TRUE(form.Katalog.Visible); // a visual minimum is reported like a CCD one
  EXPECT_FALSE(form.ImportTool.Visible);
  EXPECT_FALSE(form.ExportTool.Visible);

  // The cursor starts on the first data cell, which may be edited; in
  // Comps it starts on the letter column, which may not.
  EXPECT_EQ(form.Grid.Col(), 1);
  EXPECT_EQ(form.Grid.Row(), 1);
  EXPECT_TRUE(form.Grid.Editing);
  EXPECT_EQ(form.Comps.Row(), 1);
  EXPECT_FALSE(form.Comps.Editing);
}

TEST(Formular, NewCcdProtocolHasTheCcdLayoutAndHidesTheComparisonPage) {
  TFormFixture f(TProtocolKind::CCD);
  const TMainForm &form = f.Form;
  ASSERT_EQ(form.Grid.RowCount(), 2);
  EXPECT_EQ(Row(form.Grid, 0), (std::vector<std::string>{"Číslo", "JDgeo", "Dmag", "Fáze", "Poznámka"}));
  EXPECT_EQ(Row(form.Grid, 1), (std::vector<std::string>{"1", "", "", "", ""}));
  // The CCD grid holds back 410 instead of 390, since its phase column is 20 wider than the visual
  // magnitude column.
  EXPECT_EQ(form.Grid.ColWidths, (std::vector<int>{40, 100, 120, 120, 660 - 410}));
  EXPECT_FALSE(form.CompSheet.Visible);
  EXPECT_TRUE(form.Kamera.Visible);
  EXPECT_TRUE(form.Filtr.Visible);
  EXPECT_FALSE(form.Zvetseni.Visible);
  EXPECT_FALSE(form.MAPKA.Visible);
  EXPECT_TRUE(form.Katalog.Visible);
  EXPECT_TRUE(form.ImportTool.Visible);
  EXPECT_TRUE(form.ExportTool.Visible);
}

TEST(Formular, ClearResetsTheProtocolButKeepsObserverSiteAndDate) {
  TFormFixture f(TProtocolKind::Visual, EncodeDate(2005, 5, 12));
  // 2453503.5 is 0 h UT on 13 May 2005, the midnight after the evening of the form's date; Clear
  // must restore it after the test writes 1.0.
  EXPECT_DOUBLE_EQ(f.Form.Doc.MinimumJD, 2453503.5);

  TMainForm &form = f.Form;
  form.Hvezda.SetText("RZ Cas");
  form.Pozorovatel.SetText("Jan Novák");
  form.Podminky.SetText("jasno");
  form.MAPKA.SetText("AAVSO");
  form.RA.SetText("023000.0");
  form.PER.SetText("1.19");
  form.Sestupnych.SetText("7");
  form.FileName = "/tmp/rzcas.xml";
  form.Doc.MinimumJD = 1.0;
  f.SetColumn(1, {"21:50", "22:00", "22:10"});
  f.SetColumn(2, {"a1v2b", "a1v2b", "a1v2b"});
  form.Grid.SetCurrent(2, 3);
  form.Comps.SetRowCount(9);
  form.Comps.SetCell(2, 8, "poznámka");
  form.Grid.Width = 800;
  // Setting NextCompRow to 4 makes its reset to 1 by Clear visible.
  f.Formular().NextCompRow = 4;

  form.ClearProtocol();

  EXPECT_EQ(form.Hvezda.Text(), "");
  EXPECT_EQ(form.MAPKA.Text(), "");
  EXPECT_EQ(form.RA.Text(), "000000.0");
  EXPECT_EQ(form.PER.Text(), "");
  EXPECT_EQ(form.Sestupnych.Text(), "0");
  EXPECT_EQ(form.FileName, "");
  EXPECT_DOUBLE_EQ(form.Doc.MinimumJD, 2453503.5);
  EXPECT_EQ(f.Formular().NextCompRow, 1);
  // Observer, conditions and date survive Clear, while every star field checked above was reset.
  EXPECT_EQ(form.Pozorovatel.Text(), "Jan Novák");
  EXPECT_EQ(form.Podminky.Text(), "jasno");
  EXPECT_EQ(form.Datum.Date(), EncodeDate(2005, 5, 12));

  ASSERT_EQ(form.Grid.RowCount(), 2);
  EXPECT_EQ(Row(form.Grid, 1), (std::vector<std::string>{"1", "", "", "", ""}));
  // The last column is recomputed from the current width: 800 - 390 = 410.
  EXPECT_EQ(form.Grid.ColWidths.back(), 800 - 390);
  EXPECT_EQ(form.Grid.Row(), 1);
  // Comps shrinks back to 6 rows, so the note written in row 8 is gone.
  ASSERT_EQ(form.Comps.RowCount(), 6);
  EXPECT_EQ(form.Comps.Cell(2, 5), "");
}

// A row counts when both its time and its estimate cell are non-empty, whatever they hold. Blanks
// and unreadable text count, but a time alone or an estimate alone does not, so the last case
// gives 2.
TEST(Formular, CountEstimatesCountsRowsWithTimeAndEstimateUnparsed) {
  struct Case {
    std::vector<std::string> Times;
    std::vector<std::string> Estimates;
    std::string Expected;
  } cases[] = {
      {{""}, {""}, "0"},
      {{"abc"}, {"x"}, "1"},
      {{"21:50", ""}, {"", "a1v2b"}, "0"},
      {{" ", "21:50", "21:55"}, {" ", "a1v2b", ""}, "2"},
  };
  for (const auto &c : cases) {
    TFormFixture f(TProtocolKind::Visual);
    f.SetColumn(1, c.Times);
    f.SetColumn(2, c.Estimates);
    f.Formular().CountEstimates();
    EXPECT_EQ(f.Form.Pocet.Text(), c.Expected) << c.Times.size();
  }
}

TEST(Formular, CountDescendingCountsReadableRowsStrictlyBeforeTheMinimum) {
  TFormFixture f(TProtocolKind::CCD);
  f.Form.Doc.MinimumJD = 2453444.45;
  // The reduced date 53444,41 reads as 2453444.41, which lies before the minimum at 2453444.45.
  f.SetColumn(1, {"2453444,40", "53444,41", "2453444,45", "2453444,42", "abc", "2453444,43", "2453444,50"});
  f.SetColumn(2, {"0,5", "<0,6", "0,7", "x", "0,5", "0,4:", "0,3"});
  // Rows 1, 2 and 6 count: row 3 lies at the minimum, row 4 has no value,
  // row 5 no time, row 7 lies after it; marks play no part.
  f.Form.Minimum.CountDescending();
  EXPECT_EQ(f.Form.Sestupnych.Text(), "3");
  // Counting also marks the form as modified.
  EXPECT_TRUE(f.Form.Modified());
}

// Five values fill rows 1 to 5. A change in row 3 adds nothing, while a change in row 5, the last,
// appends row 6 numbered 6.
TEST(Formular, RowChangedAppendsANumberedRowOnlyAfterTheLastRow) {
  for (TProtocolKind kind : {TProtocolKind::Visual, TProtocolKind::CCD}) {
    TFormFixture f(kind);
    f.SetColumn(4, {"a", "b", "c", "d", "e"});
    f.Formular().RowChanged(3);
    EXPECT_EQ(f.Form.Grid.RowCount(), 6);
    f.Formular().RowChanged(5);
    ASSERT_EQ(f.Form.Grid.RowCount(), 7);
    EXPECT_EQ(Row(f.Form.Grid, 6), (std::vector<std::string>{"6", "", "", "", ""}));
  }
}

// In both kinds only column 3, the computed magnitude or phase, turns editing off; in the visual
// Comps only the note column, 2, stays editable.
TEST(Formular, CellSelectionSwitchesEditingOffOnlyForComputedCells) {
  for (TProtocolKind kind : {TProtocolKind::Visual, TProtocolKind::CCD}) {
    TFormFixture f(kind);
    for (int col = 0; col < 5; ++col) {
      f.Form.GridCellSelected(col, 1);
      EXPECT_EQ(f.Form.Grid.Editing, col != 3) << col;
    }
  }
  TFormFixture vis(TProtocolKind::Visual);
  for (int col = 0; col < 3; ++col) {
    vis.Form.CompsCellSelected(col, 2);
    EXPECT_EQ(vis.Form.Comps.Editing, col == 2) << col;
  }
  // A CCD protocol has no comparison page and leaves the switch alone.
  TFormFixture ccd(TProtocolKind::CCD);
  ccd.Form.Comps.Editing = true;
  ccd.Form.CompsCellSelected(0, 1);
  EXPECT_TRUE(ccd.Form.Comps.Editing);
}

// Enter on the time column moves to the estimate in the same row, and on the estimate to the time
// of the next row. On the note column it moves back to the estimate. With 4 rows, row 3 is the
// last data row.
TEST(Formular, GridEnterKeyWalksTimeThenEstimateThenNextTime) {
  struct Case {
    TProtocolKind Kind;
    int Col, Row, Rows;
    int ExpectedCol, ExpectedRow, ExpectedRows;
  } cases[] = {
      {TProtocolKind::Visual, 1, 2, 4, 2, 2, 4},
      {TProtocolKind::Visual, 2, 2, 4, 1, 3, 4},
      {TProtocolKind::Visual, 4, 2, 4, 2, 2, 4},
      {TProtocolKind::CCD, 1, 2, 4, 2, 2, 4},
      {TProtocolKind::CCD, 4, 2, 4, 2, 2, 4},
      {TProtocolKind::CCD, 2, 2, 4, 1, 3, 4},
      // On the last row the CCD kind first appends a row to move into.
      {TProtocolKind::CCD, 2, 3, 4, 1, 4, 5},
  };
  for (const auto &c : cases) {
    TFormFixture f(c.Kind);
    f.Form.Grid.SetRowCount(c.Rows);
    f.Form.Grid.SetCurrent(c.Col, c.Row);
    f.Form.GridEnterKey();
    EXPECT_EQ(f.Form.Grid.Col(), c.ExpectedCol) << c.Col << "," << c.Row;
    EXPECT_EQ(f.Form.Grid.Row(), c.ExpectedRow) << c.Col << "," << c.Row;
    EXPECT_EQ(f.Form.Grid.RowCount(), c.ExpectedRows) << c.Col << "," << c.Row;
  }
}

TEST(Formular, StarNameLimitsTypingOnlyAndKeepsLongerNamesWhole) {
  TFormFixture f(TProtocolKind::Visual);
  // MaxLength 13 limits only typing; SetText keeps the 19-character name whole.
  EXPECT_EQ(f.Form.Hvezda.MaxLength, 13);
  // A name from a file, the catalogue or the command line is never cut.
  f.Form.Hvezda.SetText("ASAS J123456-1234.5");
  EXPECT_EQ(f.Form.Hvezda.Text(), "ASAS J123456-1234.5");
}
