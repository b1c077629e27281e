#include "FakeUi.h"
#include "TestFiles.h"

#include "analysis/MinimumAssistant.h"
#include "astro/juldat.h"
#include "io/ProtocolFile.h"
#include "util/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

// The evening of 14 March 2005. A new protocol puts the minimum at
// midnight, JD 2453444.5; the synthetic eclipse has its minimum at
// 2453444.4731 (23:21 UT).

namespace {

constexpr double Eclipse = 2453444.4731;

// 41 CCD measurements over almost four hours around the eclipse: a dip of
// 0.8 mag with a little scatter that is the same on every run.
void FillDip(TFormFixture &f) {
  std::vector<std::string> times, values;
  for (int i = 0; i <= 40; ++i) {
    const double t = 2453444.40 + 0.004 * i;
    const double x = (t - Eclipse) / 0.02;
    times.push_back(FormatFloat(t - 2400000.0, 5));
    values.push_back(FormatFloat(0.5 + 0.8 * std::exp(-x * x / 2) + 0.004 * std::sin(1.7 * i), 3));
  }
  f.SetColumn(1, times);
  f.SetColumn(2, values);
}

} // namespace

TEST(MainFormAssistant, AProposalChangesNothingUntilOneMomentIsAccepted) {
  for (const TMinimumMethod method : AllMinimumMethods) {
    TFormFixture f(TProtocolKind::CCD);
    FillDip(f);
    f.Form.UpdateView();
    const double before = f.Form.Doc.MinimumJD;
    const std::string shown = f.Form.MinJDGeo.Text();

    f.Form.Minimum.SuggestMinimum();
    const TMinimumSuggestion &s = f.Form.Suggestion;
    ASSERT_TRUE(s.Shown);
    ASSERT_TRUE(s.Result.Mirror.Ok()) << s.Result.Mirror.Error;
    ASSERT_TRUE(s.Result.KweeVanWoerden.Ok()) << s.Result.KweeVanWoerden.Error;
    ASSERT_TRUE(s.Result.ModelFit.Ok()) << s.Result.ModelFit.Error;
    EXPECT_NEAR(s.Result.Mirror.T, Eclipse, 1.0 / 1440);
    EXPECT_NEAR(s.Result.KweeVanWoerden.T, Eclipse, 1.0 / 1440);
    EXPECT_NEAR(s.Result.ModelFit.T, Eclipse, 1.0 / 1440);
    // The recommended moment is offered first: the best determined among
    // the methods whose misfit agrees with the noise.
    ASSERT_TRUE(s.Highlighted);
    EXPECT_EQ(s.Highlighted, s.Result.Recommended);
    EXPECT_FALSE(s.Result.Reason.empty());
    for (const TMinimumMethod other : AllMinimumMethods) {
      if (s.Timing(other).ResidualsOk && s.Timing(*s.Highlighted).ResidualsOk) {
        EXPECT_LE(s.Timing(*s.Highlighted).Sigma, s.Timing(other).Sigma);
      }
    }
    EXPECT_EQ(f.Form.Doc.MinimumJD, before);
    EXPECT_EQ(f.Form.MinJDGeo.Text(), shown);
    EXPECT_FALSE(f.Form.Modified());
    EXPECT_EQ(f.Ui.Repaints, 1);
    EXPECT_EQ(f.Ui.BusyDepth, 0);

    const double moment = s.Timing(method).T;
    const std::uint64_t revision = s.Revision;
    f.Form.Minimum.AcceptSuggestion(method);
    // As if the moment had been typed: derived values, the flag, the count,
    // the chart; and the proposal is done.
    EXPECT_EQ(f.Form.Doc.MinimumJD, moment);
    EXPECT_EQ(f.Form.MinJDGeo.Text(), FormatFloat(StoredMinimumJD(moment), 5));
    EXPECT_EQ(f.Form.MinDT.Text(), FormatDateTime("d. m. yyyy hh:nn ", JDToDateTime(moment)));
    EXPECT_TRUE(f.Form.Modified());
    EXPECT_EQ(f.Form.Pocet.Text(), "41");
    EXPECT_GE(f.Ui.Repaints, 2);
    EXPECT_FALSE(f.Form.Suggestion.Shown);
    EXPECT_GT(f.Form.Suggestion.Revision, revision);
    // Sestupnych is the observer's business, as with a typed moment.
    EXPECT_EQ(f.Form.Sestupnych.Text(), "0");
  }
}

// The accepted method and its uncertainty go with the minimum into the
// file and come back; a minimum moved afterwards is the observer's own, and
// files without them, or with a damaged uncertainty, read as before.
TEST(MainFormAssistant, TheAcceptedMethodAndItsUncertaintyAreSavedWithTheMinimum) {
  TTempDir dir;
  TFormFixture f(TProtocolKind::CCD);
  FillDip(f);
  f.Form.Minimum.SuggestMinimum();
  const double sigma = f.Form.Suggestion.Result.KweeVanWoerden.Sigma;
  f.Form.Minimum.AcceptSuggestion(TMinimumMethod::KweeVanWoerden);
  const TProtocol accepted = f.Form.BuildProtocol();
  EXPECT_EQ(accepted.Report.Method, "kvw");
  ASSERT_TRUE(accepted.Report.Sigma);
  EXPECT_DOUBLE_EQ(*accepted.Report.Sigma, sigma);
  const std::string path = dir.PathOf("night.xml");
  f.Form.Files.SaveProject(path);
  const std::string bytes = ReadBytes(path);
  EXPECT_NE(bytes.find(" METODA=\"kvw\" SIGMA=\"" + PointFloat(sigma, 8) + "\""), std::string::npos) << bytes;

  TFormFixture again(TProtocolKind::Visual);
  again.Form.Files.LoadProject(path);
  const TProtocol read = again.Form.BuildProtocol();
  EXPECT_EQ(read.Report.Method, "kvw");
  ASSERT_TRUE(read.Report.Sigma);
  EXPECT_NEAR(*read.Report.Sigma, sigma, 1e-8);
  // Moved by a minute: no longer the assistant's moment.
  again.Form.Minimum.ShiftMinimum(1);
  EXPECT_EQ(again.Form.BuildProtocol().Report.Method, "");
  EXPECT_FALSE(again.Form.BuildProtocol().Report.Sigma);

  // A damaged uncertainty is dropped with its method and said so, as a
  // damaged moment is; a method this program does not know is passed over.
  const std::vector<std::string> warned = {
      "V souboru je uložena chybná nejistota okamžiku minima; metoda a nejistota se nepoužijí."};
  struct Case {
    const char *Name;
    std::string Attributes;
    std::vector<std::string> Messages;
  } damaged[] = {{"no uncertainty", " METODA=\"fit\"", warned},
                 {"an uncertainty that is not a number", " METODA=\"fit\" SIGMA=\"abc\"", warned},
                 {"nan", " METODA=\"fit\" SIGMA=\"nan\"", warned},
                 {"infinity", " METODA=\"fit\" SIGMA=\"inf\"", warned},
                 {"zero", " METODA=\"fit\" SIGMA=\"0\"", warned},
                 {"a negative uncertainty", " METODA=\"fit\" SIGMA=\"-0.001\"", warned},
                 {"an uncertainty without its method", " SIGMA=\"0.001\"", warned},
                 {"an unknown method", " METODA=\"guess\" SIGMA=\"0.001\"", {}}};
  for (const auto &c : damaged) {
    std::string text = bytes;
    const size_t at = text.find(" METODA=");
    text.replace(at, text.find("/>", at) - at, c.Attributes);
    TFormFixture other(TProtocolKind::Visual);
    other.Form.Files.LoadProject(dir.Put("damaged.xml", text));
    std::vector<std::string> messages;
    for (const auto &m : other.Ui.Messages) {
      messages.push_back(m.Text);
      EXPECT_EQ(m.Type, TMsgDlgType::Warning) << c.Name;
    }
    EXPECT_EQ(messages, c.Messages) << c.Name;
    EXPECT_NEAR(other.Form.Doc.MinimumJD, f.Form.Doc.MinimumJD, 1e-4) << c.Name;
    EXPECT_EQ(other.Form.BuildProtocol().Report.Method, "") << c.Name;
  }
}

TEST(MainFormAssistant, DataThatCannotGiveAMinimumAreRefusedInWords) {
  struct Case {
    const char *Name;
    std::vector<std::string> Times;
    std::vector<std::string> Values;
    const char *Error;
  } cases[] = {
      {"three points", {"53444,40", "53444,41", "53444,42"}, {"0,5", "0,9", "0,5"}, MinimumTooFewPoints},
      {"an empty table", {}, {}, MinimumTooFewPoints},
      {"a flat curve",
       {"53444,40", "53444,41", "53444,42", "53444,43", "53444,44", "53444,45", "53444,46", "53444,47"},
       {"0,5", "0,5", "0,5", "0,5", "0,5", "0,5", "0,5", "0,5"},
       MinimumNoDip},
  };
  for (const auto &c : cases) {
    TFormFixture f(TProtocolKind::CCD);
    f.SetColumn(1, c.Times);
    f.SetColumn(2, c.Values);
    f.Form.Minimum.SuggestMinimum();
    const TMinimumSuggestion &s = f.Form.Suggestion;
    ASSERT_TRUE(s.Shown) << c.Name;
    EXPECT_EQ(s.Result.Mirror.Error, c.Error) << c.Name;
    EXPECT_EQ(s.Result.KweeVanWoerden.Error, c.Error) << c.Name;
    EXPECT_FALSE(s.Highlighted) << c.Name;
    // There is nothing to accept.
    f.Form.Minimum.AcceptSuggestion(TMinimumMethod::Mirror);
    f.Form.Minimum.AcceptSuggestion(TMinimumMethod::KweeVanWoerden);
    EXPECT_EQ(f.Form.Doc.MinimumJD, 2453444.5) << c.Name;
    EXPECT_FALSE(f.Form.Modified()) << c.Name;
    EXPECT_TRUE(f.Form.Suggestion.Shown) << c.Name;
  }
  // Accepting without a proposal does nothing either.
  TFormFixture f(TProtocolKind::CCD);
  FillDip(f);
  f.Form.Minimum.AcceptSuggestion(TMinimumMethod::Mirror);
  EXPECT_EQ(f.Form.Doc.MinimumJD, 2453444.5);
  EXPECT_FALSE(f.Form.Modified());
}

TEST(MainFormAssistant, AProposalGoesWhenTheRowsOrTheMinimumChange) {
  struct Case {
    const char *Name;
    std::function<void(TFormFixture &, TTempDir &)> Action;
    bool Kept;
  } cases[] = {
      // The proposal answers the rows and the minimum as they are ...
      {"edit of a cell", [](TFormFixture &f, TTempDir &) { f.Form.Table.GridSetEditText(2, 5, "0,9"); },
       false},
      {"Delete in the table",
       [](TFormFixture &f, TTempDir &) {
         f.Form.Grid.SetCurrent(2, 5);
         f.Form.Table.GridKeyDown(TTableId::Grid, TKey::Delete);
       },
       false},
      {"row removed", [](TFormFixture &f, TTempDir &) { f.Form.Table.DeleteRow(); }, false},
      {"table cleared",
       [](TFormFixture &f, TTempDir &) {
         f.Ui.MessageAnswers.push_back(TModalResult::Yes);
         f.Form.Table.ClearWholeTable();
       },
       false},
      {"import",
       [](TFormFixture &f, TTempDir &dir) {
         f.Ui.OpenAnswers.push_back(TFakeUi::TFileAnswer{dir.Put("in.txt", "2453444.41 0.5\r\n"), 1});
         f.Form.Table.Import();
       },
       false},
      {"moment typed",
       [](TFormFixture &f, TTempDir &) {
         f.Ui.QueryAnswers.push_back({true, "23:00"});
         f.Form.Minimum.EnterMinimum();
       },
       false},
      {"a minute later", [](TFormFixture &f, TTempDir &) { f.Form.Minimum.ShiftMinimum(1); }, false},
      {"dragged",
       [](TFormFixture &f, TTempDir &) {
         f.Form.Minimum.GraphMouseDown(TMouseButton::Left, 100, 50);
         f.Form.Minimum.GraphMouseMove(104, 50);
         f.Form.Minimum.GraphMouseUp(TMouseButton::Left, 104, 50);
       },
       false},
      {"another evening",
       [](TFormFixture &f, TTempDir &) { f.Form.Datum.SetDate(EncodeDate(2005, 3, 20), true); }, false},
      {"new protocol", [](TFormFixture &f, TTempDir &) { f.NewProtocol(TProtocolKind::CCD); }, false},
      // ... and stays through what changes neither.
      {"clear cancelled", [](TFormFixture &f, TTempDir &) { f.Form.Table.ClearWholeTable(); }, true},
      {"entry cancelled", [](TFormFixture &f, TTempDir &) { f.Form.Minimum.EnterMinimum(); }, true},
      {"click without a drag",
       [](TFormFixture &f, TTempDir &) {
         f.Form.Minimum.GraphMouseDown(TMouseButton::Left, 100, 50);
         f.Form.Minimum.GraphMouseUp(TMouseButton::Left, 100, 50);
       },
       true},
      {"row added", [](TFormFixture &f, TTempDir &) { f.Form.Table.InsertRow(); }, true},
      {"rows sorted", [](TFormFixture &f, TTempDir &) { f.Form.Table.SortByTime(); }, true},
      {"table recalculated", [](TFormFixture &f, TTempDir &) { f.Form.Table.Recalculate(); }, true},
      {"closing page", [](TFormFixture &f, TTempDir &) { f.Form.ClosingPageShown(); }, true},
      {"descending counted", [](TFormFixture &f, TTempDir &) { f.Form.Minimum.CountDescending(); }, true},
      {"saved", [](TFormFixture &f, TTempDir &dir) { f.Form.Files.SaveProject(dir.PathOf("night.xml")); },
       true},
  };
  for (const auto &c : cases) {
    TFormFixture f(TProtocolKind::CCD);
    TTempDir dir;
    f.Config.FilePath = dir.PathOf("kalvorna.cfg");
    FillDip(f);
    f.Form.Minimum.SuggestMinimum();
    ASSERT_TRUE(f.Form.Suggestion.Shown);
    const int repaints = f.Ui.Repaints;
    c.Action(f, dir);
    EXPECT_EQ(f.Form.Suggestion.Shown, c.Kept) << c.Name;
    // A proposal that goes leaves the chart to be drawn without it.
    if (!c.Kept) {
      EXPECT_GT(f.Ui.Repaints, repaints) << c.Name;
    }
  }
}

TEST(MainFormAssistant, TheExampleNightWithADipIsFoundAndComparedWithTheElements) {
  TFormFixture f(TProtocolKind::Visual);
  f.Form.Files.LoadProject(FixturePath("example_dip_ccd.xml"));
  f.Form.UpdateView();
  ASSERT_EQ(f.Form.Formular->Kind(), TProtocolKind::CCD);
  EXPECT_EQ(f.Form.Pocet.Text(), "60");
  // The file is what the program writes for it.
  TTempDir dir;
  f.Form.Files.SaveProject(dir.PathOf("again.xml"));
  EXPECT_EQ(ReadBytes(dir.PathOf("again.xml")), Fixture("example_dip_ccd.xml"));

  // The observer's minimum lies ten minutes before the made-up eclipse.
  EXPECT_EQ(f.Form.Epocha.Text(), "1");
  EXPECT_EQ(f.Form.OCMin.Text(), "-9,8");
  f.Form.Minimum.SuggestMinimum();
  ASSERT_TRUE(f.Form.Suggestion.Highlighted);
  EXPECT_NEAR(f.Form.Suggestion.Result.Mirror.T, Eclipse, 1.0 / 1440);
  EXPECT_NEAR(f.Form.Suggestion.Result.KweeVanWoerden.T, Eclipse, 1.0 / 1440);
  f.Form.Minimum.AcceptSuggestion(*f.Form.Suggestion.Highlighted);
  EXPECT_EQ(f.Form.Epocha.Text(), "1");
  EXPECT_NEAR(f.Form.Doc.Ephemeris->OC, 0.0003, 1.0 / 1440);
}
