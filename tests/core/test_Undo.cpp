#include "FakeUi.h"

#include "io/ProtocolFile.h"
#include "util/FileIO.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A small CCD night entered through the form's own commands.
void TypeNight(TFormFixture &f) {
  f.Form.GridSetEditText(1, 1, "53444,40");
  f.Form.GridSetEditText(2, 1, "12,5");
  f.Form.GridSetEditText(1, 2, "53444,45");
  f.Form.GridSetEditText(2, 2, "12,9");
  f.Form.GridSetEditText(1, 3, "53444,42");
  f.Form.GridSetEditText(2, 3, "12,7");
}

// What the user sees of the document: the file it saves to, and every cell
// (empty rows too, which the file leaves out).
std::string Saved(TMainForm &form) {
  std::string text = WriteProtocol(form.BuildProtocol());
  for (int row = 0; row < form.Grid.RowCount(); ++row)
    for (int col = 0; col < form.Grid.ColCount(); ++col)
      text += form.Grid.Cell(col, row) + (col + 1 < form.Grid.ColCount() ? "|" : "\n");
  return text;
}

} // namespace

// Every kind of user change is one step: undo gives back the file as it was
// before it, redo the file after it, and the protocol is unmodified exactly
// when it is back where it started.
TEST(Undo, EveryCommandIsOneStepThatUndoAndRedoWalk) {
  struct Case {
    const char *Name;
    std::function<void(TFormFixture &)> Command;
  };
  const std::vector<Case> cases = {
      {"cell edit", [](TFormFixture &f) { f.Form.GridSetEditText(2, 1, "13,0"); }},
      {"insert row",
       [](TFormFixture &f) {
         f.Form.Grid.SetCurrent(1, 2);
         f.Form.ToolButton5Click();
       }},
      {"remove row",
       [](TFormFixture &f) {
         f.Form.Grid.SetCurrent(1, 2);
         f.Form.ToolButton6Click();
       }},
      {"clear table",
       [](TFormFixture &f) {
         f.Ui.MessageAnswers.push_back(TModalResult::Yes);
         f.Form.ToolButton14Click();
       }},
      {"sort", [](TFormFixture &f) { f.Form.ToolButton7Click(); }},
      {"delete key",
       [](TFormFixture &f) {
         f.Form.Grid.SetCurrent(2, 3);
         f.Form.GridKeyDown(TTableId::Grid, TKey::Delete);
       }},
      {"catalogue data",
       [](TFormFixture &f) { f.Form.ApplyCatalogData("RZ Cas", "024855.5", "+693803", "52000", "1,195"); }},
      {"minimum typed",
       [](TFormFixture &f) {
         f.Ui.QueryAnswers.push_back({true, "22:52"});
         f.Form.ToolButton10Click();
       }},
      {"minimum moved", [](TFormFixture &f) { f.Form.ToolButton4Click(10); }},
      {"minimum dragged",
       [](TFormFixture &f) {
         f.Form.GraphMouseDown(TMouseButton::Left, 100, 50);
         for (int x = 101; x <= 140; ++x)
           f.Form.GraphMouseMove(x, 50);
         f.Form.GraphMouseUp(TMouseButton::Left, 140, 50);
       }},
      {"evening date", [](TFormFixture &f) { f.Form.Datum.SetDate(EncodeDate(2005, 3, 20), true); }},
      {"header field", [](TFormFixture &f) { f.Form.Pozorovatel.SetText("Jan Novák"); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    TFormFixture f(TProtocolKind::CCD);
    TypeNight(f);
    f.Form.UpdateView();
    f.Form.MarkSaved();
    f.Form.History.MarkSaved(f.Form.DocumentState());
    const std::string before = Saved(f.Form);
    c.Command(f);
    // The count of measurements follows as the window refreshes.
    f.Form.UpdateView();
    const std::string after = Saved(f.Form);
    ASSERT_NE(after, before);
    EXPECT_TRUE(f.Form.Modified());
    ASSERT_TRUE(f.Form.CanUndo());

    f.Form.UndoClick();
    EXPECT_EQ(Saved(f.Form), before);
    EXPECT_FALSE(f.Form.Modified());
    EXPECT_TRUE(f.Form.CanRedo());

    f.Form.RedoClick();
    EXPECT_EQ(Saved(f.Form), after);
    EXPECT_TRUE(f.Form.Modified());
    EXPECT_FALSE(f.Form.CanRedo());
  }
}

TEST(Undo, TypingInAFieldIsOneStepAndAnotherFieldStartsTheNext) {
  TFormFixture f(TProtocolKind::CCD);
  for (const char *text : {"R", "RZ", "RZ ", "RZ C", "RZ Ca", "RZ Cas"})
    f.Form.Hvezda.SetText(text);
  f.Form.Pozorovatel.SetText("Jan");
  f.Form.UndoClick();
  EXPECT_EQ(f.Form.Pozorovatel.Text(), "");
  EXPECT_EQ(f.Form.Hvezda.Text(), "RZ Cas");
  f.Form.UndoClick();
  EXPECT_EQ(f.Form.Hvezda.Text(), "");
  EXPECT_EQ(f.Form.Caption, "Kalvorna");
  EXPECT_FALSE(f.Form.CanUndo());
  EXPECT_FALSE(f.Form.Modified());
}

TEST(Undo, SavingMakesTheSavedStateTheUnmodifiedOneAndANewEditDropsRedo) {
  TTempDir dir;
  TFormFixture f(TProtocolKind::CCD);
  f.Form.Hvezda.SetText("RZ Cas");
  f.Form.SaveProject(dir.PathOf("a.xml"));
  EXPECT_FALSE(f.Form.Modified());
  // Typing on in the same field after the save is a new step.
  f.Form.Hvezda.SetText("RZ Cass");
  f.Form.UndoClick();
  EXPECT_EQ(f.Form.Hvezda.Text(), "RZ Cas");
  EXPECT_FALSE(f.Form.Modified());
  f.Form.UndoClick();
  EXPECT_EQ(f.Form.Hvezda.Text(), "");
  EXPECT_TRUE(f.Form.Modified());
  f.Form.GridSetEditText(1, 1, "53444,4");
  EXPECT_FALSE(f.Form.CanRedo());
}

TEST(Undo, NewAndOpenStartAFreshHistory) {
  TTempDir dir;
  TFormFixture f(TProtocolKind::CCD);
  f.Form.Hvezda.SetText("RZ Cas");
  f.Form.SaveProject(dir.PathOf("a.xml"));
  f.Form.LoadProject(dir.PathOf("a.xml"));
  EXPECT_FALSE(f.Form.CanUndo());
  f.Form.GridSetEditText(1, 1, "53444,4");
  f.Form.MarkSaved();
  f.Ui.KindAnswers.push_back(0);
  f.Form.NewBtnClick();
  EXPECT_FALSE(f.Form.CanUndo());
  EXPECT_FALSE(f.Form.CanRedo());
}

TEST(Undo, ACommandThatChangesNothingIsNoStep) {
  TFormFixture f(TProtocolKind::CCD);
  f.Ui.QueryAnswers.push_back({true, "abc"});
  EXPECT_THROW(f.Form.ToolButton10Click(), std::exception);
  f.Form.GraphMouseDown(TMouseButton::Left, 100, 50);
  f.Form.GraphMouseMove(120, 50);
  f.Form.GraphMouseMove(100, 50);
  f.Form.GraphMouseUp(TMouseButton::Left, 100, 50);
  EXPECT_FALSE(f.Form.CanUndo());
  EXPECT_FALSE(f.Form.Modified());
}

TEST(Undo, TheHistoryOfALargeTableStaysBounded) {
  TFormFixture f(TProtocolKind::CCD);
  const int rows = 100000;
  f.Form.Grid.SetRowCount(rows + 1);
  for (int row = 1; row <= rows; ++row) {
    f.Form.Grid.SetCell(1, row, "53444," + std::to_string(100000 + row));
    f.Form.Grid.SetCell(2, row, "12,345");
  }
  f.Form.ResetHistory();
  // Cell edits share every untouched block of rows with the states around.
  for (int i = 0; i < 300; ++i)
    f.Form.GridSetEditText(2, 1 + (i * 331) % rows, "12," + std::to_string(i));
  EXPECT_LE(f.Form.History.Steps(), TEditHistory::MaxSteps);
  EXPECT_LT(f.Form.History.Bytes(), std::size_t(64) << 20);
  // Sorting rewrites every row; the history drops old steps to stay inside
  // its limit of bytes and keeps the newest.
  for (int i = 0; i < 40; ++i) {
    f.Form.Grid.SetCell(1, 1 + i, "53445,0");
    f.Form.ToolButton7Click();
  }
  EXPECT_LE(f.Form.History.Bytes(), TEditHistory::MaxBytes + (std::size_t(64) << 20));
  EXPECT_TRUE(f.Form.CanUndo());
}
