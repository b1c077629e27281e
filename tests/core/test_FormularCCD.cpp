/*
 * Tests how the CCD protocol reads Julian dates and magnitudes and computes phases on the grid.
 * Each test builds a CCD-kind form and sets cells in column 1 (time), 2 (magnitude) or 3 (phase).
 * It then calls GetTime, GetMagnitude, RowChanged or RecalculateAll on the CCD Formular and checks
 * returned values, rewritten cells and the count in Pocet.
 */
#include "FakeUi.h"

#include "model/FormularCCD.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TCcdFixture : TFormFixture {
  TCcdFixture() : TFormFixture(TProtocolKind::CCD) {}
  // The cast holds because the constructor asks for the CCD kind, which creates a TFormularCCD.
  TFormularCCD &Ccd() { return static_cast<TFormularCCD &>(*Form.Formular); }
};

} // namespace

// The cases pin the reduced form: 53444.41234 and 1999999,9 gain 2400000, while 0, -5 and 2000000
// are kept. Comma and point both work, and trailing text rejects the cell.
TEST(FormularCCD, GetTimeReadsFullAndReducedJulianDates) {
  struct Case {
    const char *Cell;
    bool Ok;
    double Expected;
  } cases[] = {
      {"2453444,41234", true, 2453444.41234},
      {"53444.41234", true, 2453444.41234},
      {"0", true, 0.0},
      {"-5", true, -5.0},
      {"1999999,9", true, 4399999.9},
      {"2000000", true, 2000000.0},
      {"abc", false, 0},
      {"", false, 0},
      {"53444,4 x", false, 0},
  };
  for (const auto &c : cases) {
    TCcdFixture f;
    f.Form.Grid.SetCell(1, 1, c.Cell);
    double jd = -1;
    EXPECT_EQ(f.Ccd().GetTime(1, jd), c.Ok) << c.Cell;
    if (c.Ok) {
      EXPECT_NEAR(jd, c.Expected, 1e-7) << c.Cell;
    }
  }
}

// One leading < or > or one trailing colon is accepted; both together fail, yet the mark of the
// leading sign is still reported.
TEST(FormularCCD, GetMagnitudeReadsColumnTwoWithOneMark) {
  struct Case {
    const char *Cell;
    bool Ok;
    double Value;
    TMagnitudeMark Mark;
  } cases[] = {
      {"<0,512", true, 0.512, mmFainter},
      {">0,512", true, 0.512, mmBrighter},
      {"0,512:", true, 0.512, mmUncertain},
      {"0.512", true, 0.512, mmNone},
      {"-1,2", true, -1.2, mmNone},
      {"abc", false, 0, mmNone},
      {"", false, 0, mmNone},
      {"<0,5:", false, 0, mmFainter},
  };
  for (const auto &c : cases) {
    TCcdFixture f;
    f.Form.Grid.SetCell(2, 1, c.Cell);
    f.Form.Grid.SetCell(3, 1, "9,9"); // the phase is never read as a value
    double value = -1;
    // No case expects these values, so every check shows that the call wrote its outputs, the mark
    // even on failure.
    TMagnitudeMark mark = 99;
    EXPECT_EQ(f.Ccd().GetMagnitude(1, value, mark), c.Ok) << c.Cell;
    EXPECT_EQ(mark, c.Mark) << c.Cell;
    if (c.Ok) {
      EXPECT_DOUBLE_EQ(value, c.Value) << c.Cell;
    }
  }
}

TEST(FormularCCD, RowChangedRewritesPointsAsCommasAndComputesThePhase) {
  // RA 7 h, declination 0: in mid-March 2005 the heliocentric correction is
  // +0.00197 d at 2453444.413 and +0.00200 d at 2453444.10.
  TCcdFixture f;
  f.Form.RA.SetText("070000.0");
  f.Form.DEC.SetText("+000000");
  f.Form.Min.SetText("2453444.2");
  f.Form.PER.SetText("0.5");
  f.SetColumn(1, {"2453444.413", "53444.10", "abc"});
  f.SetColumn(2, {"0.512", "<1.5", "0,1"});
  // Row 3's time cannot be read, so this stale phase must be emptied while the time text is kept
  // as typed.
  f.Form.Grid.SetCell(3, 3, "stale");
  for (int row = 1; row <= 3; ++row)
    f.Ccd().RowChanged(row);
  EXPECT_EQ(f.Column(1), (std::vector<std::string>{"2453444,413", "53444,10", "abc", ""}));
  EXPECT_EQ(f.Column(2), (std::vector<std::string>{"0,512", "<1,5", "0,1", ""}));
  // (2453444.415 - 2453444.2) / 0.5 = 0.43; (2453444.102 - 2453444.2) / 0.5
  // = -0.196, whose phase is 0.804.
  EXPECT_EQ(f.Column(3), (std::vector<std::string>{"0,430", "0,804", "", ""}));

  // A reduced epoch is the same epoch; an empty one counts from JD 0.
  f.Form.Min.SetText("53444,2");
  f.Ccd().RowChanged(1);
  EXPECT_EQ(f.Form.Grid.Cell(3, 1), "0,430");
  f.Form.Min.SetText("");
  f.Ccd().RowChanged(1);
  EXPECT_FALSE(f.Form.Grid.Cell(3, 1).empty());
}

// Empty, zero, negative and unreadable periods all empty every phase cell, the appended row
// included.
TEST(FormularCCD, WithoutAPeriodThePhaseColumnIsEmptied) {
  for (const char *period : {"", "0", "-0,5", "abc"}) {
    TCcdFixture f;
    f.Form.PER.SetText(period);
    f.SetColumn(1, {"2453444,41", "2453444,42"});
    f.SetColumn(3, {"0,123", "0,456"});
    f.Ccd().RecalculateAll();
    EXPECT_EQ(f.Column(3), (std::vector<std::string>{"", "", ""})) << period;
  }
}

TEST(FormularCCD, RecalculateAllProcessesRowsWithATimeAndCountsThem) {
  TCcdFixture f;
  f.Form.PER.SetText("0,5");
  f.Ui.BusyBegins = 0; // the new period has been applied at once
  // Rows 1, 3 and 4 have a time, so Pocet is 3. Row 2's phase is left alone, and row 3's time gets
  // its comma even though its magnitude cannot be read.
  f.SetColumn(1, {"2453444,41", "", "2453444.42", "2453444,43"});
  f.SetColumn(2, {"", "0,5", "x", ""});
  f.SetColumn(3, {"", "kept", "", ""});
  f.Ccd().RecalculateAll();
  EXPECT_EQ(f.Form.Pocet.Text(), "3");
  EXPECT_EQ(f.Form.Grid.Cell(3, 2), "kept");
  EXPECT_EQ(f.Form.Grid.Cell(1, 3), "2453444,42");
  // The last row had a time, so one empty row was appended and not visited.
  ASSERT_EQ(f.Form.Grid.RowCount(), 6);
  EXPECT_EQ(f.Form.Grid.Cell(0, 5), "5");
  EXPECT_EQ(f.Form.Grid.Cell(3, 5), "");
  // Exactly one busy period was begun, and it was ended.
  EXPECT_EQ(f.Ui.BusyBegins, 1);
  EXPECT_EQ(f.Ui.BusyDepth, 0);
}

TEST(FormularCCD, ExtremeNumbersGiveNoPhaseInsteadOfNonsense) {
  TCcdFixture f;
  // The time divided by the period overflows to infinity, so row 1 gets no phase but still counts,
  // with row 2, in Pocet.
  f.Form.PER.SetText("1e-300");
  f.SetColumn(1, {"1e300", "2453444,5"});
  f.Ccd().RecalculateAll();
  EXPECT_EQ(f.Form.Grid.Cell(3, 1), "");
  EXPECT_EQ(f.Form.Pocet.Text(), "2");
}
