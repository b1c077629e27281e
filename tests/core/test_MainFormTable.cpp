/*
 * Tests the main form's table: inserting, deleting, clearing and sorting rows, how a committed
 * edit is processed and where the cursor goes next, and a whole visual session through to entering
 * and shifting the minimum. Each test builds a TFormFixture for one protocol kind, fills columns
 * with SetColumn, drives TMainForm.Table the way the view would, and reads back cells, cursor,
 * Modified and what the fake UI recorded. An edit is reported in two calls: first the key that
 * ended it, then the committed text. While a TUpdatingGuard lives, commits are stored but not
 * processed.
 */
#include "FakeUi.h"

#include "model/FormularVis.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using TTexts = std::vector<std::string>;

// Types one cell the way the view reports it: the key that ended the edit,
// then the committed text of the edited (current) cell.
void Type(TMainForm &form, const std::string &text, TKey key = TKey::Enter) {
  // The key must come first: the tests show that a commit after Enter moves the cursor and one
  // after another key leaves it alone.
  form.Table.GridKeyDown(TTableId::Grid, key);
  // Uses the cursor's current cell, so consecutive calls follow wherever the previous commit moved
  // the cursor.
  form.Table.GridSetEditText(form.Grid.Col(), form.Grid.Row(), text);
}

// A protocol whose row processing fails, to see the flags restored.
class TFailingFormular final : public TFormular {
public:
  using TFormular::TFormular;
  TProtocolKind Kind() const override { return TProtocolKind::Visual; }
  bool GetTime(int, double &) override { return false; }
  bool GetMagnitude(int, double &, TMagnitudeMark &) override { return false; }
  void ClearTable() override {}
  std::vector<int> GridColWidths(int) const override { return {40, 100, 120, 100, 300}; }
  void PaintChart(IChartCanvas &, const TMinimumSuggestion &) override {}
  // Throws on every processed row, so a commit's processing fails partway and the caller sees the
  // exception.
  void RowChanged(int) override { throw std::runtime_error("row"); }
  void ExportFile(int, const std::string &) override {}
  void Print(TPrintEngine &) override {}
};

} // namespace

TEST(MainFormTable, InsertPutsAnEmptyRowAtTheCursor) {
  TFormFixture f(TProtocolKind::CCD);
  f.SetColumn(1, {"1", "2", "3"});
  f.SetColumn(4, {"a", "b", "c"});
  // Arguments are column then row: the cursor is on the note column of the second data row.
  f.Form.Grid.SetCurrent(4, 2);
  f.Form.Table.InsertRow();
  // Column 0 is renumbered, so the four rows read 1 to 4.
  EXPECT_EQ(f.Column(0), (TTexts{"1", "2", "3", "4"}));
  EXPECT_EQ(f.Column(1), (TTexts{"1", "", "2", "3"}));
  EXPECT_EQ(f.Column(4), (TTexts{"a", "", "b", "c"}));
  EXPECT_EQ(f.Form.Grid.Row(), 2);
  EXPECT_EQ(f.Form.Grid.Col(), 4);
  EXPECT_TRUE(f.Form.Modified());

  // Also after the last row: the cursor's row moves down, the cursor not.
  f.Form.Grid.SetCurrent(1, 4);
  f.Form.Table.InsertRow();
  // The "3" that sat in row 4 moves to row 5, and the empty row takes row 4.
  EXPECT_EQ(f.Column(1), (TTexts{"1", "", "2", "", "3"}));
}

TEST(MainFormTable, RemoveShiftsRowsUpAndNeverRemovesTheOnlyRow) {
  TFormFixture f(TProtocolKind::CCD);
  f.SetColumn(1, {"1", "2", "3"});
  f.SetColumn(3, {"x", "y", "z"});
  f.Form.Grid.SetCurrent(1, 2);
  // Deletes the row holding "2"; the cursor stays at row 2, which now holds "3".
  f.Form.Table.DeleteRow();
  EXPECT_EQ(f.Column(0), (TTexts{"1", "2"}));
  EXPECT_EQ(f.Column(1), (TTexts{"1", "3"}));
  EXPECT_EQ(f.Column(3), (TTexts{"x", "z"}));
  EXPECT_EQ(f.Form.Grid.Row(), 2);
  EXPECT_TRUE(f.Form.Modified());

  // At the last row the cursor ends on the new last row.
  f.Form.Table.DeleteRow();
  EXPECT_EQ(f.Column(1), (TTexts{"1"}));
  EXPECT_EQ(f.Form.Grid.Row(), 1);

  f.Form.Grid.SetCell(4, 1, "note");
  // With one row left, its cells are emptied instead of the row being removed: the grid keeps the
  // header plus one row, numbered "1".
  f.Form.Table.DeleteRow();
  EXPECT_EQ(f.Form.Grid.RowCount(), 2);
  EXPECT_EQ(f.Form.Grid.Cell(0, 1), "1");
  EXPECT_EQ(f.Column(1), (TTexts{""}));
  EXPECT_EQ(f.Column(4), (TTexts{""}));
}

TEST(MainFormTable, ClearAsksAndClearsOnlyOnYes) {
  // Each answer gets a fresh fixture; the queued answer is what the fake returns to the
  // confirmation.
  for (TModalResult answer : {TModalResult::No, TModalResult::Yes}) {
    TFormFixture f(TProtocolKind::Visual);
    f.SetColumn(1, {"21:00", "21:10"});
    f.Form.Comps.SetCell(2, 3, "note");
    f.Ui.MessageAnswers.push_back(answer);
    f.Form.Table.ClearWholeTable();
    ASSERT_EQ(f.Ui.Messages.size(), 1u);
    EXPECT_EQ(f.Ui.Messages[0].Text, "Opravdu chcete vymazat celý obsah tabulky?");
    EXPECT_EQ(f.Ui.Messages[0].Type, TMsgDlgType::Confirmation);
    EXPECT_EQ(f.Ui.Messages[0].Buttons, TMsgDlgButtons::YesNo);
    // Enter alone does not clear the table.
    EXPECT_EQ(f.Ui.Messages[0].Default, TModalResult::No);
    const bool yes = answer == TModalResult::Yes;
    // With No, the header and two rows remain; with Yes, only the header and one empty row.
    EXPECT_EQ(f.Form.Grid.RowCount(), yes ? 2 : 3);
    EXPECT_EQ(f.Form.Comps.Cell(2, 3), yes ? "" : "note");
    EXPECT_EQ(f.Form.Modified(), yes);
  }
}

TEST(MainFormTable, SortPutsUnreadableTimesLastAndKeepsTheNumbers) {
  TFormFixture f(TProtocolKind::CCD);
  // "53444,45" sorts between the two full dates, so it is read as 2453444,45; the empty and "abc"
  // times cannot be read.
  f.SetColumn(1, {"2453444,5", "", "2453444,4", "abc", "53444,45"});
  f.SetColumn(4, {"b", "none", "a", "bad", "ab"});
  f.Form.Grid.SetCurrent(3, 1);
  // Set so that the check below shows the sort ending the edit.
  f.Form.Grid.Editing = true;
  f.Form.Table.SortByTime();
  EXPECT_EQ(f.Column(0), (TTexts{"1", "2", "3", "4", "5"}));
  const TTexts times = f.Column(1);
  const TTexts notes = f.Column(4);
  EXPECT_EQ(TTexts(times.begin(), times.begin() + 3), (TTexts{"2453444,4", "53444,45", "2453444,5"}));
  EXPECT_EQ(TTexts(notes.begin(), notes.begin() + 3), (TTexts{"a", "ab", "b"}));
  // The two rows without a readable time end up at the bottom, in either
  // order, each with its note.
  TTexts bottom = {times[3] + "|" + notes[3], times[4] + "|" + notes[4]};
  // Sorting the joined pairs makes the check independent of the order of the unreadable rows; '|'
  // sorts after 'a'.
  std::sort(bottom.begin(), bottom.end());
  EXPECT_EQ(bottom, (TTexts{"abc|bad", "|none"}));
  EXPECT_FALSE(f.Form.Grid.Editing); // the cursor rests in the phase column
  EXPECT_TRUE(f.Form.Modified());
}

TEST(MainFormTable, RecalculateButtonRecalculatesAndMarksModified) {
  TFormFixture f(TProtocolKind::Visual);
  f.SetColumn(1, {"2152"});
  f.SetColumn(2, {"a2v3b"});
  // Entering the grid normalises "2152" to "21:52" without counting as a change; only the button
  // marks the form modified.
  f.Form.Table.GridEnter();
  EXPECT_EQ(f.Form.Grid.Cell(1, 1), "21:52");
  EXPECT_FALSE(f.Form.Modified());
  f.Form.Table.Recalculate();
  EXPECT_TRUE(f.Form.Modified());
}

TEST(MainFormTable, CellSelectionIsIgnoredWhileTheProgramFillsTheForm) {
  TFormFixture f(TProtocolKind::Visual);
  {
    TUpdatingGuard updating(f.Form);
    // While the program fills the form, selection does not switch editing off.
    EXPECT_TRUE(f.Form.Table.GridSelectCell(3, 1));
    EXPECT_TRUE(f.Form.Grid.Editing);
  }
  // Afterwards column 3, which holds computed values in the session below, can be selected but not
  // edited, while the Comps note column can.
  EXPECT_TRUE(f.Form.Table.GridSelectCell(3, 1));
  EXPECT_FALSE(f.Form.Grid.Editing);
  EXPECT_TRUE(f.Form.Table.CompsSelectCell(2, 1));
  EXPECT_TRUE(f.Form.Comps.Editing);
}

TEST(MainFormTable, EnterWalksTimeEstimateNextTimeAndAClickDoesNotMove) {
  TFormFixture f(TProtocolKind::Visual);
  // A time in the last row appends a new empty row and moves the cursor to the estimate column.
  Type(f.Form, "21:50");
  EXPECT_EQ(f.Form.Grid.RowCount(), 3);
  EXPECT_EQ(f.Form.Grid.Col(), 2);
  EXPECT_EQ(f.Form.Grid.Row(), 1);
  EXPECT_TRUE(f.Form.Modified());
  EXPECT_FALSE(f.Form.Updating);
  Type(f.Form, "a2v3b");
  EXPECT_EQ(f.Form.Grid.Col(), 1);
  EXPECT_EQ(f.Form.Grid.Row(), 2);

  // Finished by a click on another cell: processed, cursor left alone (the
  // view has already moved it to the clicked cell).
  f.Form.Table.GridKeyDown(TTableId::Grid, TKey::Other);
  f.Form.Grid.SetCurrent(4, 1);
  // "55" gets the hour of the row above and becomes 21:55; the row gains content, so one more
  // empty row is appended.
  f.Form.Table.GridSetEditText(1, 2, "55");
  EXPECT_EQ(f.Form.Grid.Col(), 4);
  EXPECT_EQ(f.Form.Grid.Row(), 1);
  EXPECT_EQ(f.Form.Grid.Cell(1, 2), "21:55");
  EXPECT_EQ(f.Form.Grid.RowCount(), 4);
}

TEST(MainFormTable, DownOnTheLastRowAddsOneAsEnterDoes) {
  for (const TProtocolKind kind : {TProtocolKind::Visual, TProtocolKind::CCD}) {
    TFormFixture f(kind);
    // The empty last row stays the only one.
    f.Form.Table.GridDownOnLastRow();
    EXPECT_EQ(f.Form.Grid.RowCount(), 2);
    EXPECT_EQ(f.Form.Grid.Row(), 1);
    // A note alone is content too: a row is added and the cursor goes down,
    // in the same column.
    f.Form.Grid.SetCurrent(4, 1);
    Type(f.Form, "mraky", TKey::Other);
    EXPECT_EQ(f.Form.Grid.RowCount(), 3); // the commit appended it already
    // The row appended by the commit is already empty, so Down only moves the cursor.
    f.Form.Table.GridDownOnLastRow();
    EXPECT_EQ(f.Form.Grid.RowCount(), 3);
    EXPECT_EQ(f.Form.Grid.Row(), 2);
    EXPECT_EQ(f.Form.Grid.Col(), 4);
    // A row filled without an edit (as a loaded one) gets its empty row too.
    f.Form.Grid.SetCell(4, 2, "vítr");
    f.Form.Table.GridDownOnLastRow();
    EXPECT_EQ(f.Form.Grid.RowCount(), 4);
    EXPECT_EQ(f.Form.Grid.Cell(0, 3), "3");
    EXPECT_EQ(f.Form.Grid.Row(), 3);
  }
}

TEST(MainFormTable, AnOpenedProtocolEndsWithAnEmptyRow) {
  for (const char *file : {"example_full_visual.xml", "example_full_ccd.xml", "example_visual.xml"}) {
    TFormFixture f(TProtocolKind::Visual);
    f.Form.Files.LoadProject(std::string(KALVORNA_TEST_DATA) + "/" + file);
    const TStringGrid &grid = f.Form.Grid;
    // Every column except the row number must be empty in the last row, and the row above it must
    // hold a time.
    const int last = grid.RowCount() - 1;
    for (int col = 1; col < grid.ColCount(); ++col)
      EXPECT_EQ(grid.Cell(col, last), "") << file;
    EXPECT_NE(grid.Cell(1, last - 1), "") << file;
  }
}

TEST(MainFormTable, EnterPressedInCompsMovesTheCursorOfAClickCommitInGrid) {
  TFormFixture f(TProtocolKind::Visual);
  f.Form.Table.GridKeyDown(TTableId::Comps, TKey::Enter);
  // The Enter recorded for Comps still makes this grid commit move from the time column to the
  // estimate column.
  f.Form.Table.GridSetEditText(1, 1, "21:50");
  EXPECT_EQ(f.Form.Grid.Col(), 2);
  EXPECT_EQ(f.Form.Grid.Row(), 1);
}

TEST(MainFormTable, DeleteEmptiesTheCurrentCellEvenAComputedOne) {
  TFormFixture f(TProtocolKind::CCD);
  f.Form.Grid.SetCell(3, 1, "0,430");
  f.Form.Grid.SetCurrent(3, 1);
  // Delete empties even a computed cell and is not remembered as an Enter for the next commit.
  f.Form.Table.GridKeyDown(TTableId::Grid, TKey::Delete);
  EXPECT_EQ(f.Form.Grid.Cell(3, 1), "");
  EXPECT_TRUE(f.Form.Modified());
  EXPECT_FALSE(f.Form.Table.EnterPressed);

  TFormFixture v(TProtocolKind::Visual);
  v.Form.Comps.SetCell(1, 2, "5,0");
  v.Form.Comps.SetCurrent(1, 2);
  v.Form.Table.GridKeyDown(TTableId::Comps, TKey::Delete);
  EXPECT_EQ(v.Form.Comps.Cell(1, 2), "");
  EXPECT_TRUE(v.Form.Modified());
}

TEST(MainFormTable, CompsNoteMarksModifiedAndRecalculatesNothing) {
  TFormFixture f(TProtocolKind::Visual);
  f.SetColumn(1, {"2152"});
  // A Comps note is stored and marks the form modified, but nothing is processed: the raw time
  // stays unnormalised and no busy state begins.
  f.Form.Table.CompsSetEditText(2, 1, "jasná");
  EXPECT_EQ(f.Form.Comps.Cell(2, 1), "jasná");
  EXPECT_TRUE(f.Form.Modified());
  EXPECT_EQ(f.Form.Grid.Cell(1, 1), "2152");
  EXPECT_EQ(f.Ui.BusyBegins, 0);
}

TEST(MainFormTable, CommitsWhileUpdatingAreStoredButNotProcessed) {
  TFormFixture f(TProtocolKind::Visual);
  // The guard lives to the end of the test: the text is stored raw, no row is appended, the cursor
  // does not move and nothing counts as modified.
  TUpdatingGuard updating(f.Form);
  f.Form.Table.GridKeyDown(TTableId::Grid, TKey::Enter);
  f.Form.Table.GridSetEditText(1, 1, "2152");
  f.Form.Table.CompsSetEditText(2, 1, "x");
  EXPECT_EQ(f.Form.Grid.Cell(1, 1), "2152");
  EXPECT_EQ(f.Form.Grid.RowCount(), 2);
  EXPECT_EQ(f.Form.Grid.Col(), 1);
  EXPECT_FALSE(f.Form.Modified());
  EXPECT_TRUE(f.Form.Updating);
}

TEST(MainFormTable, AFailingRowLeavesUpdatingClearedAndTheEditCounted) {
  TFormFixture f(TProtocolKind::Visual);
  f.Form.SetFormular(std::make_unique<TFailingFormular>(f.Form.Doc, f.Form.Ui));
  // The exception escapes the commit, yet Updating is cleared and the text was stored and counted
  // before processing failed.
  EXPECT_THROW(f.Form.Table.GridSetEditText(1, 1, "21:00"), std::runtime_error);
  EXPECT_FALSE(f.Form.Updating);
  EXPECT_TRUE(f.Form.Modified());
  EXPECT_EQ(f.Form.Grid.Cell(1, 1), "21:00");
}

// One night at the eyepiece, typed into a new visual protocol.
TEST(MainFormTable, VisualSessionFromTypingToTheMinimum) {
  TFormFixture f(TProtocolKind::Visual);
  TMainForm &form = f.Form;
  // Shorthand times: "55" and "10" are minutes within the hour of the row above, "2205" has no
  // colon, and "22 20" has a space.
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"21:50", "a2v3b"}, {"55", "a3v2b"},    {"2205", "a4v1b"},
      {"10", "b1v2c"},    {"22 20", "b2v1c"}, {"30", "a3v2b"},
  };
  for (const auto &[time, estimate] : rows) {
    Type(form, time);
    Type(form, estimate);
  }
  EXPECT_EQ(f.Column(1), (TTexts{"21:50", "21:55", "22:05", "22:10", "22:20", "22:30", ""}));
  // a-b: 5 steps in every estimate; b-c: 3 steps.
  EXPECT_EQ(form.Comps.Cell(0, 1), "a");
  EXPECT_EQ(form.Comps.Cell(1, 2), "5,0");
  EXPECT_EQ(form.Comps.Cell(0, 3), "c");
  EXPECT_EQ(form.Comps.Cell(1, 3), "8,0");
  // Worked values: a=0, b=5, c=8, so a2v3b gives 2, a3v2b gives 3, a4v1b gives 4, b1v2c gives
  // 5+1=6, b2v1c gives 7, and the last a3v2b gives 3.
  EXPECT_EQ(f.Column(3), (TTexts{"2,0", "3,0", "4,0", "6,0", "7,0", "3,0", ""}));
  EXPECT_EQ(form.Pocet.Text(), "6");
  EXPECT_EQ(form.Grid.Col(), 1);
  // The cursor rests in the trailing empty row, 7.
  EXPECT_EQ(form.Grid.Row(), 7);
  EXPECT_TRUE(form.Modified());
  // Every busy begin was matched by an end.
  EXPECT_EQ(f.Ui.BusyDepth, 0);

  // A note in the last row is committed by a click: no new estimate.
  form.Table.GridKeyDown(TTableId::Grid, TKey::Other);
  // A note committed by a click adds no estimate, so the count stays 6.
  form.Table.GridSetEditText(4, 6, "mraky");
  EXPECT_EQ(form.Grid.Cell(4, 6), "mraky");
  EXPECT_EQ(form.Pocet.Text(), "6");

  // Clears Modified so that the final check shows the minimum edits marking the form modified.
  form.MarkSaved();
  f.Ui.QueryAnswers.push_back({true, "22:13"});
  form.Minimum.EnterMinimum();
  // 2453443.5 is the start of 14 March 2005, and 22:13 adds 1333/1440 of a day.
  EXPECT_NEAR(form.Doc.MinimumJD, 2453443.5 + (22 * 60 + 13) / 1440.0, 1e-9);
  EXPECT_EQ(form.MinDT.Text(), "14. 3. 2005 22:13 ");
  form.Minimum.ShiftMinimum(+1);
  form.Minimum.ShiftMinimum(+1);
  // Each shift of +1 moves the minimum by one minute: 22:13 becomes 22:15.
  EXPECT_EQ(form.MinDT.Text(), "14. 3. 2005 22:15 ");
  // One repaint for entering the minimum and one for each shift.
  EXPECT_EQ(f.Ui.Repaints, 3);
  EXPECT_TRUE(form.Modified());

  // Moving the minimum leaves the descending count to the button.
  EXPECT_EQ(form.Sestupnych.Text(), "0");
  form.Minimum.CountDescending();
  // Four of the typed times (21:50, 21:55, 22:05, 22:10) lie before the 22:15 minimum.
  EXPECT_EQ(form.Sestupnych.Text(), "4");
}
