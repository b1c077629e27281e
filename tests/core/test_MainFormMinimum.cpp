#include "FakeUi.h"
#include "io/ProtocolFile.h"

#include "util/Error.h"
#include "util/Utils.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// The evening of all these cases is 14 March 2005; a new protocol puts the
// minimum at midnight, JD 2453444.5.

TEST(MainFormMinimum, EnteredMomentsAreJulianDatesFractionsOrTimesOfDay) {
  struct Case {
    const char *Answer;
    double Expected;
  } cases[] = {
      {"2452123.4567", 2452123.4567},
      {"52123.4567", 2452123.4567},
      {"52123,4567", 2452123.4567},
      {"0.4567", 2453444.4567},
      {"22:52", 2453444.452778},
      {"01:30", 2453444.5625},
      {"12", 2453444.0},
      {"0", 2453444.5},
      {"1", 2453444.541667},
      {" 22:52 ", 2453444.452778},
      {"240000", 2640000.0},
      // Read as a Julian date centuries before any observation: the same
      // time of day on the protocol's night.
      {"240001", 2453444.0},
      {"300000.25", 2453444.25},
  };
  for (const auto &c : cases) {
    TFormFixture f(TProtocolKind::Visual);
    f.SetColumn(1, {"21:00", "21:10"});
    f.SetColumn(2, {"a1v1b", "a1v1b"});
    f.Ui.QueryAnswers.push_back({true, c.Answer});
    f.Form.Minimum.EnterMinimum();
    EXPECT_NEAR(f.Form.Doc.MinimumJD, c.Expected, 1e-6) << c.Answer;
    EXPECT_TRUE(f.Form.Modified()) << c.Answer;
    EXPECT_EQ(f.Ui.Repaints, 1) << c.Answer;
    EXPECT_EQ(f.Form.Pocet.Text(), "2") << c.Answer;
  }
}

TEST(MainFormMinimum, EnteringShowsTheDerivedTexts) {
  TFormFixture f(TProtocolKind::Visual);
  f.Ui.QueryAnswers.push_back({true, "0.4567"});
  f.Form.Minimum.EnterMinimum();
  ASSERT_EQ(f.Ui.Queries.size(), 1u);
  EXPECT_EQ(f.Ui.Queries[0].first,
            "Zadejte okamžik minima v UT; můžete vložit juliánské datum v desetinném tvaru "
            "nebo čas ve tvaru hh:mm (příklady: 2452123.4567, 52123.4567, 0.4567, 22:52)");
  EXPECT_EQ(f.Ui.Queries[0].second, "00:00");
  EXPECT_EQ(f.Form.MinDT.Text(), "14. 3. 2005 22:57 ");
  EXPECT_EQ(f.Form.MinJDGeo.Text(), "2453444,45670");

  // The next question offers the moment just entered.
  f.Form.Minimum.EnterMinimum();
  EXPECT_EQ(f.Ui.Queries[1].second, "22:57");
}

TEST(MainFormMinimum, AnUnreadableOrCancelledEntryChangesNothing) {
  for (const char *answer : {"50000", "5000", "22.52", "abc", "", "-1", "24:00"}) {
    TFormFixture f(TProtocolKind::Visual);
    f.Ui.QueryAnswers.push_back({true, answer});
    EXPECT_THROW(f.Form.Minimum.EnterMinimum(), EConvertError) << answer;
    EXPECT_DOUBLE_EQ(f.Form.Doc.MinimumJD, 2453444.5) << answer;
    EXPECT_FALSE(f.Form.Modified()) << answer;
    EXPECT_EQ(f.Ui.Repaints, 0) << answer;
  }
  TFormFixture f(TProtocolKind::Visual);
  f.Ui.QueryAnswers.push_back({false, "22:52"});
  f.Form.Minimum.EnterMinimum();
  EXPECT_DOUBLE_EQ(f.Form.Doc.MinimumJD, 2453444.5);
  EXPECT_FALSE(f.Form.Modified());
  EXPECT_EQ(f.Ui.Repaints, 0);
}

TEST(MainFormMinimum, MinuteButtonsSnapAndWrapInsideTheJulianDay) {
  struct Case {
    double From;
    int Step;
    double Expected;
  } cases[] = {
      {2453444.4567, -10, 2453444.450000},
      {2453444.4567, +1, 2453444.457639},
      {2453444.4567, -1, 2453444.456250},
      {2453444.4567, +10, 2453444.463889},
      // Forward past the next noon wraps to the start of the same day ...
      {2453444.9995, +1, 2453444.0},
      // ... back past noon goes on into the previous day.
      {2453444.0005, -10, 2453443.99375},
  };
  for (const auto &c : cases) {
    TFormFixture f(TProtocolKind::CCD);
    f.Form.RA.SetText("024854.5");
    f.Form.DEC.SetText("+694017");
    f.Form.Doc.MinimumJD = c.From;
    f.Form.Minimum.ShiftMinimum(c.Step);
    EXPECT_NEAR(f.Form.Doc.MinimumJD, c.Expected, 1e-6) << c.From << " " << c.Step;
    EXPECT_TRUE(f.Form.Modified());
    EXPECT_EQ(f.Ui.Repaints, 1);
    EXPECT_EQ(f.Form.Pocet.Text(), "0");
    EXPECT_FALSE(f.Form.MinJDhel.Text().empty());
  }
}

TEST(MainFormMinimum, ChangingTheEveningKeepsTheTimeOfNight) {
  TFormFixture f(TProtocolKind::Visual);
  f.Form.Doc.MinimumJD = 2453444.4567;
  // The program's own assignment of the date does not move the moment.
  f.Form.Datum.SetDate(EncodeDate(2005, 3, 18));
  EXPECT_DOUBLE_EQ(f.Form.Doc.MinimumJD, 2453444.4567);
  f.Form.Datum.SetDate(EncodeDate(2005, 3, 20), true);
  EXPECT_NEAR(f.Form.Doc.MinimumJD, 2453450.4567, 1e-9);
  EXPECT_EQ(f.Form.MinDT.Text(), "20. 3. 2005 22:57 ");
  // The moment moved, and it is saved with the protocol.
  EXPECT_TRUE(f.Form.Modified());
  EXPECT_EQ(f.Ui.Repaints, 0);
}

TEST(MainFormMinimum, HeliocentricValuesForBothKinds) {
  for (const TProtocolKind kind : {TProtocolKind::CCD, TProtocolKind::Visual}) {
    TFormFixture f(kind);
    f.Form.RA.SetText("180000.0");
    f.Form.DEC.SetText("+300000");
    f.Form.Doc.MinimumJD = 2453600.4;
    f.Form.UpdateMinimum();
    EXPECT_NEAR(f.Form.Doc.HelCorrection, 0.0019980, 1e-7);
    EXPECT_DOUBLE_EQ(f.Form.Doc.MinimumHJD, f.Form.Doc.MinimumJD + f.Form.Doc.HelCorrection);
    EXPECT_EQ(f.Form.MinHelKor.Text(), "0,00200");
    EXPECT_EQ(f.Form.MinJDhel.Text(), "2453600,40200");
    EXPECT_TRUE(f.Form.MinHelKor.Visible);
    EXPECT_TRUE(f.Form.LabelMinJDhel.Visible);
  }
}

TEST(MainFormMinimum, CatalogueFieldsAreReadAsNumbers) {
  struct Case {
    const char *Text;
    double Expected;
  } ra[] = {{"183000.9", 18.5}, {"000000.0", 0}, {"", 0}, {"18", 18}, {"02:48:55.5", 2.815416666667}},
    dec[] = {{"-053000", -5.5}, {"+053000", 5.5}, {"203015", 20.504166666667}, {"x053000", 0}, {"", 0}},
    m0[] = {{"53444,123", 2453444.123}, {"2453444.5", 2453444.5}, {"0", 0}, {"abc", 0}, {"-5", -5}, {"", 0}},
    per[] = {{"0.5", 0.5}, {"1,19", 1.19}, {"abc", 0}, {"", 0}};
  TFormFixture f(TProtocolKind::CCD);
  for (const auto &c : ra) {
    f.Form.RA.SetText(c.Text);
    EXPECT_NEAR(f.Form.Doc.GetRA(), c.Expected, 1e-9) << c.Text;
  }
  for (const auto &c : dec) {
    f.Form.DEC.SetText(c.Text);
    EXPECT_NEAR(f.Form.Doc.GetDEC(), c.Expected, 1e-9) << c.Text;
  }
  for (const auto &c : m0) {
    f.Form.Min.SetText(c.Text);
    EXPECT_NEAR(f.Form.Doc.GetM0(), c.Expected, 1e-7) << c.Text;
  }
  for (const auto &c : per) {
    f.Form.PER.SetText(c.Text);
    EXPECT_NEAR(f.Form.Doc.GetPER(), c.Expected, 1e-12) << c.Text;
  }
}

TEST(MainFormMinimum, CoordinatesAsObserversTypeThemGiveTheHeliocentricCorrection) {
  TFormFixture f(TProtocolKind::CCD);
  f.Form.Doc.MinimumJD = 2453444.4792;
  // RZ Cas; the reference is astropy's heliocentric light travel time for a
  // geocentric observer (builtin ephemeris): -0.0011448 d.
  for (const auto &[ra, dec] : {std::pair{"02:48:55.5", "+69:38:03"}, std::pair{"024855.5", "+693803"},
                                std::pair{"2 48 55.5", "69 38 03"}, std::pair{"02h48m55.5s", "+69°38′03″"}}) {
    f.Form.RA.SetText(ra);
    f.Form.DEC.SetText(dec);
    f.Form.UpdateMinimum();
    EXPECT_NEAR(f.Form.Doc.HelCorrection, -0.0011448, 0.1 / 86400) << ra;
    EXPECT_EQ(f.Form.MinHelKor.Text(), "-0,00114") << ra;
    EXPECT_TRUE(f.Form.RA.Problem.empty() && f.Form.DEC.Problem.empty()) << ra;
  }
}

TEST(MainFormMinimum, AcceptedCoordinatesShowTheFormOfTheFile) {
  struct Case {
    bool Ra;
    const char *Typed;
    const char *Shown;
    bool Readable = true;
  } cases[] = {
      {true, "15:30:15.2", "153015,2"},
      {true, "15 30 15", "153015"},
      {true, "2.815", "024854,0"},
      {false, "+45 20 03", "+452003"},
      {false, "45:20:03", "+452003"},
      {false, "-5,5", "-053000"},
      // The positional form stays as typed, with either separator; what
      // cannot be read stays too, marked.
      {true, "153015.2", "153015.2"},
      {false, "+452003", "+452003"},
      {true, "25:00:00", "25:00:00", false},
      {false, "45 20 x", "45 20 x", false},
  };
  for (const auto &c : cases) {
    TFormFixture f(TProtocolKind::CCD);
    TEdit &field = c.Ra ? f.Form.RA : f.Form.DEC;
    const std::string before = field.Text();
    // Typed key by key, then the field is left.
    const std::string typed = c.Typed;
    for (size_t n = 1; n <= typed.size(); ++n)
      field.SetText(typed.substr(0, n));
    f.Form.CoordinateAccepted(field);
    EXPECT_EQ(field.Text(), c.Shown) << c.Typed;
    EXPECT_EQ(field.Problem.empty(), c.Readable) << c.Typed;
    if (c.Readable) {
      const std::string file = WriteProtocol(f.Form.BuildProtocol());
      const std::string attr = (c.Ra ? "RA=\"" : "DEC=\"") + ToPointDecimal(c.Shown) + "\"";
      EXPECT_NE(file.find(attr), std::string::npos) << c.Typed;
    }
    // The typing and the new form are one step of the history.
    f.Form.Undo();
    EXPECT_EQ(field.Text(), before) << c.Typed;
  }
}

TEST(MainFormMinimum, UnreadableCoordinatesAreMarkedAndGiveNoHeliocentricValues) {
  TFormFixture f(TProtocolKind::CCD);
  f.Form.PER.SetText("1,5");
  f.Form.Min.SetText("52000");
  f.SetColumn(1, {"53444,45"});
  f.Form.RA.SetText("2h48");
  f.Form.DEC.SetText("69 38 03 x");
  EXPECT_EQ(f.Form.RA.Problem, "");
  EXPECT_EQ(f.Form.DEC.Problem,
            "Deklinaci nelze přečíst. Zadejte ji jako +ddmmss, +dd:mm:ss nebo +dd mm ss.");
  EXPECT_FALSE(f.Form.Doc.CoordinatesKnown());
  f.Form.UpdateMinimum();
  for (const TEdit *edit : {&f.Form.MinHelKor, &f.Form.MinJDhel, &f.Form.MinBJD, &f.Form.OC})
    EXPECT_EQ(edit->Text(), "");
  // The empty results say why, in their tooltip and in the field itself.
  EXPECT_NE(f.Form.MinHelKor.Problem.find("rektascenze a deklinace"), std::string::npos);
  for (const TEdit *edit : {&f.Form.MinHelKor, &f.Form.MinJDhel, &f.Form.MinBJD})
    EXPECT_EQ(edit->Placeholder, "chybí souřadnice hvězdy");
  EXPECT_EQ(f.Form.Grid.Cell(3, 1), "");
  // A saved file names no heliocentric moment rather than a wrong one.
  const std::string file = WriteProtocol(f.Form.BuildProtocol());
  EXPECT_EQ(file.find("HELKOR"), std::string::npos);
  EXPECT_NE(file.find("<minimum JD="), std::string::npos);

  // Corrected, everything follows at once and the protocol is modified.
  f.Form.MarkSaved();
  f.Form.DEC.SetText("+69:38:03");
  EXPECT_EQ(f.Form.DEC.Problem, "");
  EXPECT_TRUE(f.Form.Modified());
  EXPECT_NE(f.Form.MinHelKor.Text(), "");
  EXPECT_EQ(f.Form.MinHelKor.Problem, "");
  EXPECT_EQ(f.Form.MinHelKor.Placeholder, "");
  EXPECT_NE(f.Form.Grid.Cell(3, 1), "");
}

// A protocol whose coordinates were never filled in holds "000000.0" and
// "+000000": no position, so nothing heliocentric is shown for the point
// 0 h, 0 degrees; a star's coordinates bring the values.
TEST(MainFormMinimum, TheEmptyCoordinatesGiveNoHeliocentricValues) {
  for (const TProtocolKind kind : {TProtocolKind::Visual, TProtocolKind::CCD}) {
    TFormFixture f(kind);
    ASSERT_EQ(f.Form.RA.Text(), "000000.0");
    ASSERT_EQ(f.Form.DEC.Text(), "+000000");
    f.Form.UpdateMinimum();
    EXPECT_FALSE(f.Form.Doc.CoordinatesKnown());
    for (const TEdit *edit : {&f.Form.MinHelKor, &f.Form.MinJDhel, &f.Form.MinBJD}) {
      EXPECT_EQ(edit->Text(), "");
      EXPECT_EQ(edit->Placeholder, "chybí souřadnice hvězdy");
    }
    EXPECT_FALSE(f.Form.BuildProtocol().Report.Heliocentric);
    f.Form.RA.SetText("024854.5");
    f.Form.DEC.SetText("+694017");
    f.Form.UpdateMinimum();
    EXPECT_NE(f.Form.MinJDhel.Text(), "");
    EXPECT_NE(f.Form.MinBJD.Text(), "");
  }
}

TEST(MainFormMinimum, PhasesAndTheClosingPageFollowEveryCatalogueField) {
  TFormFixture f(TProtocolKind::CCD);
  f.Form.RA.SetText("012345.6");
  f.Form.DEC.SetText("+654321");
  f.Form.Min.SetText("52000");
  f.Form.PER.SetText("1,5");
  f.SetColumn(1, {"53444,4512"});
  f.Formular().RecalculateAll();
  EXPECT_EQ(f.Form.Grid.Cell(3, 1), "0,966");
  struct Step {
    TEdit *Field;
    const char *Text;
  } steps[] = {{&f.Form.PER, "1,4"}, {&f.Form.Min, "52000,3"}, {&f.Form.RA, "13:00"}, {&f.Form.DEC, "-30"}};
  std::string phase = f.Form.Grid.Cell(3, 1);
  std::string oc = f.Form.OC.Text();
  std::string correction = f.Form.MinHelKor.Text();
  for (const Step &s : steps) {
    s.Field->SetText(s.Text);
    EXPECT_NE(f.Form.Grid.Cell(3, 1), phase) << s.Text;
    EXPECT_NE(f.Form.OC.Text(), oc) << s.Text;
    phase = f.Form.Grid.Cell(3, 1);
    oc = f.Form.OC.Text();
    if (s.Field == &f.Form.RA || s.Field == &f.Form.DEC) {
      EXPECT_NE(f.Form.MinHelKor.Text(), correction) << s.Text;
      correction = f.Form.MinHelKor.Text();
    }
  }
}

// The example night of the project files: RZ Cas at RA 01 23 45.6, Dec
// +65 43 21, the minimum of 14 March 2005 at 23:30 UT, the elements M0 =
// 2452000.0 and P = 1.5 d.
TEST(MainFormMinimum, OMinusCFollowsTheMinimumAndTheElements) {
  struct Case {
    const char *Min;
    const char *Per;
    double MinimumJD;
    const char *Epoch; // empty: no comparison
    const char *Computed;
  } cases[] = {
      {"52000,0", "1,5", 2453444.479167, "963", "2453444,50000"},
      {"2452000.0", "1.5", 2453444.479167, "963", "2453444,50000"},
      // 0.75 d earlier: half a period from a primary minimum.
      {"52000,0", "1,5", 2453443.729167, "962,5", "2453443,75000"},
      {"52000,0", "", 2453444.479167, "", ""},
      {"52000,0", "0", 2453444.479167, "", ""},
      {"52000,0", "abc", 2453444.479167, "", ""},
      {"", "1,5", 2453444.479167, "", ""},
      {"0", "1,5", 2453444.479167, "", ""},
  };
  for (const auto &c : cases) {
    TFormFixture f(TProtocolKind::CCD);
    TMainForm &m = f.Form;
    m.RA.SetText("012345.6");
    m.DEC.SetText("+654321");
    m.Min.SetText(c.Min);
    m.PER.SetText(c.Per);
    m.Doc.MinimumJD = c.MinimumJD;
    m.UpdateMinimum();
    EXPECT_EQ(m.Epocha.Text(), c.Epoch) << c.Min << " " << c.Per;
    EXPECT_EQ(m.MinJDVyp.Text(), c.Computed) << c.Min << " " << c.Per;
    EXPECT_EQ(m.Doc.Ephemeris.has_value(), *c.Epoch != '\0');
    if (!m.Doc.Ephemeris) {
      EXPECT_EQ(m.OC.Text(), "");
      EXPECT_EQ(m.OCMin.Text(), "");
      continue;
    }
    // O - C is the heliocentric moment less the computed one.
    const double oc = m.Doc.MinimumHJD - m.Doc.Ephemeris->Computed;
    EXPECT_NEAR(m.Doc.Ephemeris->OC, oc, 1e-9);
    EXPECT_EQ(m.OC.Text(), FormatFloat(oc, 5));
    EXPECT_EQ(m.OCMin.Text(), FormatFloat(oc * 1440, 1));
    // About 2 minutes of the heliocentric correction and 30 minutes early.
    EXPECT_NEAR(oc, -0.0228, 0.0002);
  }
}

TEST(MainFormMinimum, BarycentricMomentBesideTheHeliocentricOne) {
  TFormFixture f(TProtocolKind::CCD);
  TMainForm &m = f.Form;
  m.RA.SetText("012345.6");
  m.DEC.SetText("+654321");
  m.Doc.MinimumJD = 2453444.479167;
  m.UpdateMinimum();
  ASSERT_TRUE(m.Doc.MinimumBJD);
  EXPECT_EQ(m.MinBJD.Text(), FormatFloat(*m.Doc.MinimumBJD, 5));
  // TDB runs 64.2 s ahead of UTC in 2005; the light time to the barycentre
  // differs from the one to the Sun's centre by a few seconds only.
  EXPECT_NEAR(*m.Doc.MinimumBJD - m.Doc.MinimumHJD, 64.184 / 86400, 10.0 / 86400);
  EXPECT_TRUE(m.MinBJD.Visible);
  EXPECT_TRUE(m.LabelMinBJD.Visible);
  EXPECT_TRUE(m.Efemerida.Visible);
  EXPECT_TRUE(m.Epocha.Visible);
  // Moving the minimum moves it along.
  m.Doc.MinimumJD += 0.01;
  m.UpdateMinimum();
  EXPECT_NEAR(*m.Doc.MinimumBJD - m.Doc.MinimumHJD, 64.184 / 86400, 10.0 / 86400);

  // A visual protocol reports its minimum in the same way; without
  // readable coordinates it states nothing heliocentric or barycentric.
  TFormFixture vis(TProtocolKind::Visual);
  vis.Form.RA.SetText("012345.6");
  vis.Form.DEC.SetText("+654321");
  vis.Form.Min.SetText("52000,0");
  vis.Form.PER.SetText("1,5");
  vis.Form.Doc.MinimumJD = m.Doc.MinimumJD;
  vis.Form.UpdateMinimum();
  ASSERT_TRUE(vis.Form.Doc.MinimumBJD && vis.Form.Doc.Ephemeris);
  EXPECT_DOUBLE_EQ(*vis.Form.Doc.MinimumBJD, *m.Doc.MinimumBJD);
  EXPECT_EQ(vis.Form.MinBJD.Text(), m.MinBJD.Text());
  EXPECT_EQ(vis.Form.Epocha.Text(), "963");
  EXPECT_TRUE(vis.Form.Efemerida.Visible);
  vis.Form.DEC.SetText("+95");
  vis.Form.UpdateMinimum();
  EXPECT_FALSE(vis.Form.Doc.MinimumBJD);
  EXPECT_EQ(vis.Form.MinBJD.Text(), "");
  EXPECT_FALSE(vis.Form.MinBJD.Problem.empty());
}

TEST(MainFormMinimum, AMomentTheObserverSetIsSavedAsTimed) {
  // Typed, moved by a minute, dragged: each marks the moment as the
  // observer's, which the file keeps and undo takes back.
  const std::function<void(TFormFixture &)> actions[] = {
      [](TFormFixture &f) {
        f.Ui.QueryAnswers.push_back({true, "22:52"});
        f.Form.Minimum.EnterMinimum();
      },
      [](TFormFixture &f) { f.Form.Minimum.ShiftMinimum(1); },
      [](TFormFixture &f) {
        f.Form.Minimum.GraphMouseDown(TMouseButton::Left, 100, 50);
        f.Form.Minimum.GraphMouseMove(130, 50);
        f.Form.Minimum.GraphMouseUp(TMouseButton::Left, 130, 50);
      },
  };
  for (const auto &action : actions) {
    TFormFixture f(TProtocolKind::CCD);
    f.SetColumn(1, {"2453444.40000", "2453444.45000"});
    f.SetColumn(2, {"0.512", "0.733"});
    EXPECT_FALSE(f.Form.BuildProtocol().Report.Timed);
    action(f);
    const TProtocol p = f.Form.BuildProtocol();
    ASSERT_TRUE(p.Report.Timed);
    const std::string bytes = WriteProtocol(p);
    EXPECT_NE(bytes.find(" URCENO=\"1\"/>"), std::string::npos) << bytes;
    EXPECT_EQ(ReadProtocol(bytes, TProtocol{}).Protocol.Report.Timed, true);
    f.Form.Undo();
    EXPECT_FALSE(f.Form.BuildProtocol().Report.Timed);
  }
  // What the file says is read back; anything else leaves it open.
  TProtocol p = ClearedProtocol(TProtocolKind::CCD, TProtocol{});
  p.Datum = EncodeDate(2005, 3, 14);
  p.Report.Timed = false;
  std::string bytes = WriteProtocol(p);
  EXPECT_EQ(ReadProtocol(bytes, TProtocol{}).Protocol.Report.Timed, false);
  bytes.replace(bytes.find("URCENO=\"0\""), 10, "URCENO=\"x\"");
  EXPECT_FALSE(ReadProtocol(bytes, TProtocol{}).Protocol.Report.Timed);
}
