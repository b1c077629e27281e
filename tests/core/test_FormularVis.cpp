#include "FakeUi.h"

#include "model/FormularVis.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TVisFixture : TFormFixture {
  TVisFixture() : TFormFixture(TProtocolKind::Visual) {}
  TFormularVis &Vis() { return static_cast<TFormularVis &>(*Form.Formular); }

  // Rows of (time, estimate), then one recalculation.
  void Recalculate(const std::vector<std::string> &times, const std::vector<std::string> &estimates) {
    SetColumn(1, times);
    SetColumn(2, estimates);
    Vis().RecalculateAll();
  }

  std::vector<std::string> Scale() const {
    std::vector<std::string> scale;
    for (int row = 1; row < Form.Comps.RowCount(); ++row)
      if (!Form.Comps.Cell(0, row).empty())
        scale.push_back(Form.Comps.Cell(0, row) + "=" + Form.Comps.Cell(1, row));
    return scale;
  }
};

} // namespace

TEST(FormularVis, RecalculateAllNormalisesTimesWithTheHourCarriedDown) {
  struct Case {
    std::vector<std::string> Typed;
    std::vector<std::string> Expected;
  } cases[] = {
      {{"21:50", "55", "05", "10"}, {"21:50", "21:55", "22:05", "22:10"}},
      // A minute equal to the one above also starts a new hour.
      {{"21:50", "50"}, {"21:50", "22:50"}},
      {{"45"}, {"00:45"}},
      {{"23:50", "10"}, {"23:50", "00:10"}},
      {{"2152", "21 52", "21:52", "21:52:30", "152"}, {"21:52", "21:52", "21:52", "21:52", "01:52"}},
      {{"25:70", "-3:10"}, {"23:59", "00:10"}},
      // The Czech way of writing a time, and blanks around it.
      {{"21.52", "21,52", " 21:50 ", "21 : 55"}, {"21:52", "21:52", "21:50", "21:55"}},
      // Leading colon or blank: minutes only.
      {{"21:50", ":07", " 5"}, {"21:50", "22:07", "23:05"}},
      // A row without a time stays so and carries nothing: the minutes
      // below take their hour from 21:50.
      {{"21:50", "", "55"}, {"21:50", "", "21:55"}},
      {{"21:50", " ", "55"}, {"21:50", " ", "21:55"}},
      // What cannot be read stays as typed and carries nothing: the next
      // minutes take their hour from 21:50.
      {{"21:50", "ř5", "日", "2l:30", "??", "55"}, {"21:50", "ř5", "日", "2l:30", "??", "21:55"}},
      {{"99999999999:30", "21:"}, {"99999999999:30", "21:"}},
      // With nothing readable above, minutes alone read as hour 0.
      {{"abc", "00"}, {"abc", "00:00"}},
  };
  for (const auto &c : cases) {
    TVisFixture f;
    f.Recalculate(c.Typed, std::vector<std::string>(c.Typed.size(), ""));
    // An empty row always follows the last one written.
    std::vector<std::string> expected = c.Expected;
    if (!expected.back().empty())
      expected.push_back("");
    EXPECT_EQ(f.Column(1), expected) << c.Typed.front();
  }
}

TEST(FormularVis, ReadTimeCellCarriesOverLongRunsWithoutRecursion) {
  TVisFixture f;
  f.SetColumn(1, {"21:50", "55", "05", "10"});
  int hour = -1, minute = -1;
  f.Vis().ReadTimeCell(4, hour, minute);
  EXPECT_EQ(hour, 22);
  EXPECT_EQ(minute, 10);
  EXPECT_EQ(f.Form.Grid.Cell(1, 4), "10"); // reading does not rewrite
  f.Vis().ReadTimeCell(0, hour, minute);
  EXPECT_EQ(hour, 0);
  EXPECT_EQ(minute, 0);

  // A cell that cannot be read gives 00:00 and false; the rows below pass
  // over it.
  f.SetColumn(1, {"21:50", "2l", "55"});
  EXPECT_FALSE(f.Vis().ReadTimeCell(2, hour, minute));
  EXPECT_EQ(hour * 100 + minute, 0);
  EXPECT_TRUE(f.Vis().ReadTimeCell(3, hour, minute));
  EXPECT_EQ(hour * 100 + minute, 2155);

  // Every row of "30" starts a new hour after the first, which reads 00:30.
  TVisFixture big;
  big.SetColumn(1, std::vector<std::string>(100000, "30"));
  big.Vis().ReadTimeCell(100000, hour, minute);
  EXPECT_EQ(hour, 99999 % 24);
  EXPECT_EQ(minute, 30);
}

TEST(FormularVis, GetTimePutsMorningHoursOnTheDayAfterTheEvening) {
  struct Case {
    const char *Cell;
    double Expected;
  } cases[] = {
      {"21:52", 2453444.411111},        {"01:30", 2453444.5625},   {"12:00", 2453444.0},
      {"11:59", 2453444.999306},        {"23:59", 2453444.499306}, {"21 52", 2453444.411111},
      {"2152", 2453444.5 + 21 / 1440.}, // read as minutes before normalising
      {":07", 2453444.504861},          {"30:99", 2453444.499306}, {"21.52", 2453444.411111},
      {" 21:52 ", 2453444.411111},
  };
  for (const auto &c : cases) {
    TVisFixture f;
    f.SetColumn(1, {c.Cell});
    double jd = 0;
    EXPECT_TRUE(f.Vis().GetTime(1, jd)) << c.Cell;
    EXPECT_NEAR(jd, c.Expected, 1e-6) << c.Cell;
  }
  // A row without a time has none, rather than midnight.
  for (const char *cell : {"", "  "}) {
    TVisFixture f;
    f.SetColumn(1, {cell});
    double jd = 0;
    EXPECT_FALSE(f.Vis().GetTime(1, jd)) << '"' << cell << '"';
  }
}

TEST(FormularVis, UnreadableCellsAreMarkedAndNotPlotted) {
  TVisFixture f;
  // Estimates without the variable say nothing of its brightness: "a2q"
  // once read as 0.0, the brightest point of the night, and "a3b" took part
  // in the scale.
  f.Recalculate({"21:50", "2l:30", "22:10", "", "22:20", "22:30", "22:40"},
                {"a2v3b", "a2v3b", "??", "b1v2c", "a2q", "b", "a3b"});
  const std::string noTime = "Chybí čas; řádek se do grafu ani do výpočtů nezapočítá";
  const struct {
    int Col, Row;
    std::string Problem;
  } cells[] = {{1, 1, ""},
               {2, 1, ""},
               {1, 2, "Nečitelný čas"},
               {2, 2, ""},
               {1, 3, ""},
               {2, 3, "Nečitelný odhad"},
               {1, 4, noTime},
               {2, 4, ""},
               {2, 5, "Nečitelný odhad"},
               {2, 6, "Nečitelný odhad"},
               {2, 7, "Nečitelný odhad"},
               {1, 8, ""},
               {2, 8, ""}};
  for (const auto &c : cells)
    EXPECT_EQ(f.Form.Grid.CellProblem(c.Col, c.Row), c.Problem) << c.Col << "," << c.Row;
  double jd = 0;
  EXPECT_FALSE(f.Vis().GetTime(2, jd));
  EXPECT_EQ(f.Column(3), (std::vector<std::string>{"2,0", "2,0", "", "", "", "", "", ""}));
  EXPECT_EQ(f.Scale(), (std::vector<std::string>{"a=0,0", "b=5,0"}));
  // Only row 1 has both a readable time and a brightness.
  int plotted = 0;
  for (int row = 1; row < f.Form.Grid.RowCount(); ++row) {
    double value = 0;
    TMagnitudeMark mark = mmNone;
    plotted += f.Vis().GetTime(row, jd) && f.Vis().GetMagnitude(row, value, mark);
  }
  EXPECT_EQ(plotted, 1);
}

TEST(FormularVis, ParseEstimateReadsLettersAndSteps) {
  struct Case {
    const char *Text;
    char A, B;
    int StepsA, StepsB;
    bool Uncertain;
  } cases[] = {
      {"a2v3b", 'a', 'b', 2, 3, false},
      {"a 2 v 3 b:", 'a', 'b', 2, 3, true},
      {"a12v345c", 'a', 'c', 12, 345, false},
      {"<b", 0, 'b', 0, -1, false},
      {">a", 'a', 0, -1, 0, false},
      {"v2b", 0, 'b', 0, 2, false},
      {"a3v", 'a', 0, 3, 0, false},
      {"a3b", 'a', 'b', 0, 0, false},
      {"a=v", 'a', 0, 0, 0, false},
      {"va", 0, 'a', 0, 0, false},
      {"?", 0, 0, 0, 0, false},
      {"?:", 0, 0, 0, 0, true},
      {"", 0, 0, 0, 0, false},
      {"a-2v3b", 'a', 'b', 2, 3, false},
      {"ařv2b", 'a', 'b', 0, 2, false},
      // Step counts beyond the integer range read as 0.
      {"a99999999999v2b", 'a', 'b', 0, 2, false},
      {"a2147483647v2147483647b", 'a', 'b', 2147483647, 2147483647, false},
  };
  for (const auto &c : cases) {
    const TFormularVis::TEstimate e = TFormularVis::ParseEstimate(c.Text);
    EXPECT_EQ(e.CompA, c.A) << c.Text;
    EXPECT_EQ(e.CompB, c.B) << c.Text;
    EXPECT_EQ(e.StepsA, c.StepsA) << c.Text;
    EXPECT_EQ(e.StepsB, c.StepsB) << c.Text;
    EXPECT_EQ(e.Uncertain, c.Uncertain) << c.Text;
  }
}

TEST(FormularVis, RecalculateAllBuildsTheScaleAndEveryRowsBrightness) {
  struct Case {
    const char *Name;
    std::vector<std::string> Estimates;
    std::vector<std::string> Scale;
    std::vector<std::string> Steps;
  } cases[] = {
      {"pairs average and chain",
       {"a2v3b", "a2v3b", "b1v2c"},
       {"a=0,0", "b=5,0", "c=8,0"},
       {"2,0", "2,0", "6,0"}},
      {"marks",
       {"a2v3b", "a2v3b", "a3v", "v2b", "<b", ">a", "a2v3b:", "a2v3x"},
       {"a=0,0", "b=5,0"},
       {"2,0", "2,0", "3,0", "3,0", "<5,0", ">0,0", "2,0:", "0,0"}},
      // Estimates that cannot be read get no brightness and build no pair:
      // "2l30" would otherwise pair the stars "2" and "0".
      {"unreadable",
       {"a2v3b", "?", "?:", "v", "<", "2l:30", "abc"},
       {"a=0,0", "b=5,0"},
       {"2,0", "", "", "", "", "", ""}},
      // Each star only ever the fainter one: no start, every letter is 0.
      {"cycle", {"a1v1b", "b1v3a"}, {}, {"0,0", "0,0"}},
      // Keys ignore case; the scale and the values do not.
      {"letter case", {"a2v3b", "A4v1B"}, {"a=0,0", "b=5,0"}, {"2,0", "0,0"}},
      // c is reached only through a pair that starts at c.
      {"unreachable", {"a1v1b", "c1v1b"}, {"a=0,0", "b=2,0"}, {"1,0", "1,0"}},
      {"no steps", {"a0v0b", "b1v1c"}, {"a=0,0", "b=0,0", "c=2,0"}, {"0,0", "1,0"}},
  };
  for (const auto &c : cases) {
    TVisFixture f;
    f.Recalculate(std::vector<std::string>(c.Estimates.size(), "21:00"), c.Estimates);
    EXPECT_EQ(f.Scale(), c.Scale) << c.Name;
    std::vector<std::string> steps = f.Column(3);
    steps.resize(c.Estimates.size());
    EXPECT_EQ(steps, c.Steps) << c.Name;
    EXPECT_EQ(f.Form.Pocet.Text(), std::to_string(c.Estimates.size())) << c.Name;
  }
}

TEST(FormularVis, RecalculateAllSkipsRowsWithoutTimeOrEstimate) {
  TVisFixture f;
  f.Form.Grid.SetRowCount(5);
  f.Recalculate({"21:00", "", "21:10", "21:20"}, {"a2v3b", "a2v3b", "", "b1v2c"});
  f.Form.Grid.SetCell(3, 2, "stale");
  f.Form.Grid.SetCell(3, 3, "stale");
  f.Vis().RecalculateAll();
  EXPECT_EQ(f.Column(3), (std::vector<std::string>{"2,0", "", "", "6,0", ""}));
  EXPECT_EQ(f.Scale(), (std::vector<std::string>{"a=0,0", "b=5,0", "c=8,0"}));
  EXPECT_EQ(f.Form.Pocet.Text(), "2");
}

TEST(FormularVis, TheScaleGrowsCompsAndKeepsTheNotes) {
  TVisFixture f;
  f.Form.Comps.SetCell(2, 1, "jasná");
  f.Form.Comps.SetCell(0, 4, "z"); // left over from an earlier scale
  f.Recalculate(std::vector<std::string>(7, "21:00"),
                {"a1v1b", "b1v1c", "c1v1d", "d1v1e", "e1v1f", "f1v1g", "g1v1h"});
  ASSERT_EQ(f.Form.Comps.RowCount(), 9);
  EXPECT_EQ(f.Scale(), (std::vector<std::string>{"a=0,0", "b=2,0", "c=4,0", "d=6,0", "e=8,0", "f=10,0",
                                                 "g=12,0", "h=14,0"}));
  EXPECT_EQ(f.Form.Comps.Cell(2, 1), "jasná");
  EXPECT_EQ(f.Vis().NextCompRow, 9);

  // A smaller scale leaves the grown table and clears the letters below.
  f.Form.Grid.SetRowCount(2);
  f.Recalculate({"21:00"}, {"a1v1b"});
  EXPECT_EQ(f.Form.Comps.RowCount(), 9);
  EXPECT_EQ(f.Scale(), (std::vector<std::string>{"a=0,0", "b=2,0"}));
  EXPECT_DOUBLE_EQ(f.Vis().CompValue('b'), 2.0);
  EXPECT_DOUBLE_EQ(f.Vis().CompValue('B'), 0.0);
  EXPECT_DOUBLE_EQ(f.Vis().CompValue('h'), 0.0);
}

TEST(FormularVis, HugeStepCountsNeitherOverflowNorCrash) {
  TVisFixture f;
  f.Recalculate({"21:00", "21:10", "21:20"},
                {"a2147483647v2147483647b", "a2147483647v2147483647b", "b2147483647v1c"});
  EXPECT_EQ(f.Scale(), (std::vector<std::string>{"a=0,0", "b=4294967294,0", "c=6442450942,0"}));
  EXPECT_EQ(f.Column(3)[0], "2147483647,0");
}

TEST(FormularVis, GetMagnitudeReadsOneMark) {
  struct Case {
    const char *Cell;
    bool Ok;
    double Value;
    TMagnitudeMark Mark;
  } cases[] = {
      {"<5,0", true, 5.0, mmFainter}, {">0,0", true, 0.0, mmBrighter}, {"6.5:", true, 6.5, mmUncertain},
      {"2,0", true, 2.0, mmNone},     {"", false, 0, mmNone},          {"<5,0:", false, 0, mmFainter},
      {":", false, 0, mmUncertain},   {"abc", false, 0, mmNone},
  };
  for (const auto &c : cases) {
    TVisFixture f;
    f.Form.Grid.SetCell(3, 1, c.Cell);
    double value = -1;
    TMagnitudeMark mark = 99;
    EXPECT_EQ(f.Vis().GetMagnitude(1, value, mark), c.Ok) << c.Cell;
    EXPECT_EQ(mark, c.Mark) << c.Cell;
    if (c.Ok) {
      EXPECT_DOUBLE_EQ(value, c.Value) << c.Cell;
    }
  }
}

TEST(FormularVis, RowChangedAppendsThenRecalculatesUnderTheBusyCursor) {
  TVisFixture f;
  f.SetColumn(1, {"21:50"});
  f.SetColumn(2, {"a2v3b"});
  f.Vis().RowChanged(1);
  EXPECT_EQ(f.Form.Grid.RowCount(), 3);
  EXPECT_EQ(f.Form.Grid.Cell(3, 1), "2,0");
  EXPECT_EQ(f.Form.Pocet.Text(), "1");
  EXPECT_EQ(f.Ui.BusyBegins, 1);
  EXPECT_EQ(f.Ui.BusyDepth, 0);
}
