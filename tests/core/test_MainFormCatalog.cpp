/*
 * Exercises the catalogue commands of the main window: loading a star's elements through the
 * catalogue dialog, saving the five star fields to the user catalogue, and deleting a record from
 * it. The fixture builds a CCD protocol form whose catalogue searches a copy of the fixture
 * catalogue and then a user directory. Each test sets the fields, drives one command through the
 * scripted UI (a dialog callback, queued message answers), then checks the fields, the messages
 * shown, the text of user/user.dat, the modified flag and that BusyDepth is back to zero. The
 * window shows decimal commas, while the stored records use decimal points.
 */
#include "form/MainForm.h"

#include "CatalogTestKit.h"
#include "FakeUi.h"
#include "catalog/Katalog.h"
#include "form/LoadKatDlg.h"
#include "util/Error.h"
#include "util/FileIO.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace catalogtest;

namespace {

// Expected texts of the information box after a save, of the information box after a delete, and
// of the error box when the delete finds no such record; each is compared verbatim with
// Ui().Messages.
const char *const SavedText = "Záznam byl úspěšně uložen do uživatelského katalogu.";
const char *const DeletedText = "Záznam byl úspěšně vymazán.";
const char *const DeleteFailedText =
    "Vymazání nebylo úspěšné, protože takový záznam v uživatelském katalogu neexistuje.";

// A CCD protocol over a catalogue of the fixture files (copied, so that
// saving may change them) and a user catalogue of its own.
class MainFormCatalog : public testing::Test {
protected:
  // Runs after every member is built, so Dir already exists. The shipped catalogue is searched
  // first and the user directory second, and the user directory is also the one saves go to
  // (user/user.dat in the tests below).
  MainFormCatalog() {
    Shipped = Dir.CopyFixture("catalog", "shipped");
    User = Dir.Sub("user");
    Form.Catalog = std::make_unique<TKatalog>(std::vector<std::string>{Shipped, User}, User);
  }

  // Always reads the fields in the order name, RA, DEC, Min, PER; every expected vector in the
  // tests uses this order.
  std::vector<std::string> Fields() const {
    return {Form.Hvezda.Text(), Form.RA.Text(), Form.DEC.Text(), Form.Min.Text(), Form.PER.Text()};
  }
  // Sets only the first values.size() fields in that order and leaves the rest, so a one-element
  // vector changes only Hvezda.
  void SetFields(const std::vector<std::string> &values) {
    TEdit *edits[] = {&Form.Hvezda, &Form.RA, &Form.DEC, &Form.Min, &Form.PER};
    for (size_t i = 0; i < values.size(); ++i)
      edits[i]->SetText(values[i]);
  }
  // Whether the change handlers of the window mark the protocol modified
  // in this build.
  std::string UserFileText() const { return Dir.Read("user/user.dat"); }
  // ASSERT on the count stops the helper before Messages[0] is read from an empty list; the box
  // must carry just an Ok button.
  void ExpectOneMessage(const std::string &text, TMsgDlgType type) {
    ASSERT_EQ(Ui().Messages.size(), 1u);
    EXPECT_EQ(Ui().Messages[0].Text, text);
    EXPECT_EQ(Ui().Messages[0].Type, type);
    EXPECT_EQ(Ui().Messages[0].Buttons, TMsgDlgButtons::Ok);
  }

  TFakeUi &Ui() { return Fixture.Ui; }

  // Declared before Fixture, so the scratch directory is destroyed after the form that uses its
  // catalogue files.
  TScratchDir Dir;
  TFormFixture Fixture{TProtocolKind::CCD};
  TMainForm &Form = Fixture.Form;
  std::string Shipped;
  std::string User;
};

} // namespace

// A time in row 1 and a set MinimumJD give the grid a phase, so a change of elements shows up in
// column 3. MarkSaved beforehand makes the final Modified check mean that the load itself marked
// the protocol.
TEST_F(MainFormCatalog, LoadCopiesTheSelectedStarWithDecimalCommas) {
  Fixture.SetColumn(1, {"2453444,5"});
  Form.Doc.MinimumJD = 2453444.5;
  SetFields({"XY Cas", "000000.0", "+000000", "52000,0", "1,5"});
  const std::string phaseBefore = Form.Grid.Cell(3, 1);
  const std::string helBefore = Form.MinHelKor.Text();
  Form.MarkSaved();

  // The callback stands in for the modal dialog; returning true accepts it. Selecting index 0 and
  // calling StarClick picks the first star of the copied catalogue, RZ Cas, whose record fills the
  // fields.
  Ui().OnCatalogDialog = [](TLoadKatDlg &dialog) {
    // It opens on the star of the window.
    EXPECT_EQ(dialog.Cons.Selected(), "Cas");
    EXPECT_EQ(dialog.SelectedStar(), "XY Cas");
    dialog.Star.Select(0);
    dialog.StarClick();
    return true;
  };
  Form.CatalogCommands.LoadFromCatalog();
  EXPECT_EQ(Ui().CatalogDialogs, 1);
  // The record's decimal points come back as commas, e.g. 52001.5 shows as "52001,5".
  EXPECT_EQ(Fields(), (std::vector<std::string>{"RZ Cas", "012346,0", "+654322", "52001,5", "1,75"}));
  // The phases follow the new elements, the minimum its heliocentric values.
  EXPECT_NE(Form.Grid.Cell(3, 1), phaseBefore);
  EXPECT_FALSE(Form.Grid.Cell(3, 1).empty());
  EXPECT_NE(Form.MinHelKor.Text(), helBefore);
  // Zero means that every busy state entered during the load was left again.
  EXPECT_EQ(Ui().BusyDepth, 0);
  EXPECT_TRUE(Form.Modified());
}

// Accepting with no star selected (ItemIndex -1) clears the name and puts default elements into
// the other four fields.
TEST_F(MainFormCatalog, LoadWithoutASelectedStarGivesTheDefaults) {
  SetFields({"QQ Cas", "1", "2", "3", "4"});
  Ui().OnCatalogDialog = [](TLoadKatDlg &dialog) {
    EXPECT_EQ(dialog.Star.ItemIndex, -1);
    return true;
  };
  Form.CatalogCommands.LoadFromCatalog();
  EXPECT_EQ(Fields(), (std::vector<std::string>{"", "000000,0", "+000000", "52000,0", "1,5"}));
}

// The load marks the protocol modified even though every field keeps its text, so no comparison
// with the old values decides the flag.
TEST_F(MainFormCatalog, LoadMarksModifiedEvenWithTheSameValues) {
  SetFields({"RZ Cas", "012346,0", "+654322", "52001,5", "1,75"});
  Form.MarkSaved();
  Ui().OnCatalogDialog = [](TLoadKatDlg &) { return true; };
  Form.CatalogCommands.LoadFromCatalog();
  EXPECT_EQ(Fields(), (std::vector<std::string>{"RZ Cas", "012346,0", "+654322", "52001,5", "1,75"}));
  EXPECT_TRUE(Form.Modified());
}

// A click on a star followed by a false return is a cancel: fields, undo history, phase and
// modified flag must all be as before, so the click alone must not copy anything into the window.
TEST_F(MainFormCatalog, CancelChangesNothing) {
  Fixture.SetColumn(1, {"2453444,5"});
  SetFields({"XY Cas", "1", "2", "3", "4"});
  Form.MarkSaved();
  const std::string phase = Form.Grid.Cell(3, 1);
  const auto steps = Form.History.Steps();
  Ui().OnCatalogDialog = [](TLoadKatDlg &dialog) {
    dialog.Star.Select(0);
    dialog.StarClick();
    return false;
  };
  Form.CatalogCommands.LoadFromCatalog();
  EXPECT_EQ(Ui().CatalogDialogs, 1);
  EXPECT_EQ(Fields(), (std::vector<std::string>{"XY Cas", "1", "2", "3", "4"}));
  EXPECT_EQ(Form.History.Steps(), steps);
  EXPECT_EQ(Form.Grid.Cell(3, 1), phase);
  EXPECT_FALSE(Form.Modified());
}

// An empty name makes both commands throw EKalvornaError before any question is asked or any file
// is written. The helper takes a pointer to member so that Save and Delete share one check.
TEST_F(MainFormCatalog, SaveAndDeleteNeedAStarName) {
  SetFields({"", "012345,6", "+654321", "52000,0", "1,5"});
  const auto expectNameError = [](TCatalogCommands &commands, void (TCatalogCommands::*command)()) {
    try {
      (commands.*command)();
      ADD_FAILURE() << "no error";
    } catch (const EKalvornaError &e) {
      EXPECT_STREQ(e.what(), "Vložte název hvězdy.");
    }
  };
  expectNameError(Form.CatalogCommands, &TCatalogCommands::SaveToCatalog);
  expectNameError(Form.CatalogCommands, &TCatalogCommands::DeleteFromCatalog);
  EXPECT_TRUE(Ui().Messages.empty());
  EXPECT_FALSE(FileExists(User + "/user.dat"));
}

// The file must hold the heading and exactly one record built by FormatRecord with points, e.g.
// "52000,25" stored as "52000.25". A successful save clears the modified flag.
TEST_F(MainFormCatalog, SaveWritesTheFieldsWithDecimalPoints) {
  SetFields({"QQ Cas", "012345,6", "+654321", "52000,25", "1,5"});
  Form.MarkSaved();
  Form.CatalogCommands.SaveToCatalog();
  ExpectOneMessage(SavedText, TMsgDlgType::Information);
  EXPECT_EQ(
      SplitLines(UserFileText()),
      (std::vector<std::string>{std::string(TKatalog::Heading),
                                TKatalog::FormatRecord("QQ Cas", "012345.6", "+654321", "52000.25", "1.5")}));
  EXPECT_FALSE(Form.Modified());
  EXPECT_EQ(Ui().BusyDepth, 0);

  // The saved star is offered by the dialog from now on.
  SetFields({"QQ Cas", "", "", "", ""});
  // The callback accepts without clicking, so the result depends on the dialog preselecting the
  // window's star, QQ Cas; "52000.25" reads back as "52000,25".
  Ui().OnCatalogDialog = [](TLoadKatDlg &) { return true; };
  Form.CatalogCommands.LoadFromCatalog();
  EXPECT_EQ(Fields(), (std::vector<std::string>{"QQ Cas", "012345,6", "+654321", "52000,25", "1,5"}));
}

// The four cases break one field each: RA and DEC too short, a Min that is not a number, and a
// zero PER. Each must throw the message naming that field, show no box, leave BusyDepth at zero
// and create no user file.
TEST_F(MainFormCatalog, SaveFailuresShowTheErrorBox) {
  // A value that fails its check is reported as that value, not as a
  // directory that refuses writing.
  const struct {
    std::vector<std::string> Fields;
    const char *Message;
  } invalid[] = {
      {{"QQ Cas", "0123", "+654321", "52000,0", "1,5"}, "Chyba v zápisu rektascenze."},
      {{"QQ Cas", "012345,6", "+6543", "52000,0", "1,5"}, "Chyba v zápisu deklinace."},
      {{"QQ Cas", "012345,6", "+654321", "abc", "1,5"}, "Chyba v zápisu základního minima."},
      {{"QQ Cas", "012345,6", "+654321", "52000,0", "0"}, "Chyba v zápisu periody."},
  };
  for (const auto &c : invalid) {
    SetFields(c.Fields);
    try {
      Form.CatalogCommands.SaveToCatalog();
      ADD_FAILURE() << c.Message << ": no error";
    } catch (const EKalvornaError &e) {
      EXPECT_EQ(std::string(e.what()), c.Message);
    }
    EXPECT_TRUE(Ui().Messages.empty()) << c.Message;
    EXPECT_EQ(Ui().BusyDepth, 0) << c.Message;
  }
  EXPECT_FALSE(FileExists(User + "/user.dat"));

  // A user catalogue that cannot be written: the reason reaches the error
  // box of the application.
  Ui().Messages.clear();
  // A directory named user.dat makes the write fail; the EInOutError text must carry the reason,
  // and no box is shown by the command itself.
  Dir.Sub("user/user.dat");
  SetFields({"QQ Cas", "012345,6", "+654321", "52000,0", "1,5"});
  try {
    Form.CatalogCommands.SaveToCatalog();
    ADD_FAILURE() << "no error";
  } catch (const EInOutError &e) {
    EXPECT_NE(std::string(e.what()).find("nelze uložit: je to adresář."), std::string::npos) << e.what();
  }
  EXPECT_TRUE(Ui().Messages.empty());
}

// A valid user.dat plus a directory named user.$$$ makes save and delete (after Yes) both throw
// EInOutError instead of completing.
TEST_F(MainFormCatalog, FileErrorsReachTheCaller) {
  Dir.Write("user/user.dat", std::string(TKatalog::Heading) + "\r\n");
  Dir.Sub("user/user.$$$");
  SetFields({"QQ Cas", "012345,6", "+654321", "52000,0", "1,5"});
  EXPECT_THROW(Form.CatalogCommands.SaveToCatalog(), EInOutError);
  Ui().MessageAnswers = {TModalResult::Yes};
  EXPECT_THROW(Form.CatalogCommands.DeleteFromCatalog(), EInOutError);
  EXPECT_EQ(Ui().Messages.size(), 1u); // only the question
  EXPECT_EQ(Ui().BusyDepth, 0);
}

// The record is "QQ Cas" while the window holds "qq cas", so the delete must match names
// regardless of case. The question repeats the name as typed and offers Yes and No.
TEST_F(MainFormCatalog, DeleteAsksAndReports) {
  Dir.Write("user/user.dat", std::string(TKatalog::Heading) + "\r\n" +
                                 TKatalog::FormatRecord("QQ Cas", "012345.6", "+654321", "1", "1") + "\r\n");
  const std::string before = UserFileText();
  SetFields({"qq cas", "1", "2", "3", "4"});
  Form.MarkSaved();
  const std::string question = "Opravdu chcete vymazat z katalogu záznam o hvězdě \"qq cas\" ?\r\n"
                               "(Můžete vymazat pouze záznamy z uživatelského katalogu.)";

  // No: nothing happens.
  Ui().MessageAnswers = {TModalResult::No};
  // No is answered: the file must stay byte for byte as it was.
  Form.CatalogCommands.DeleteFromCatalog();
  ASSERT_EQ(Ui().Messages.size(), 1u);
  EXPECT_EQ(Ui().Messages[0].Text, question);
  EXPECT_EQ(Ui().Messages[0].Type, TMsgDlgType::Confirmation);
  EXPECT_EQ(Ui().Messages[0].Buttons, TMsgDlgButtons::YesNo);
  EXPECT_EQ(UserFileText(), before);

  // Yes: the line goes, the window keeps its values.
  Ui().Messages.clear();
  Ui().MessageAnswers = {TModalResult::Yes};
  // Yes is answered: the question is message 0 and the report message 1; only the heading line
  // remains, and the fields and the modified flag are untouched.
  Form.CatalogCommands.DeleteFromCatalog();
  ASSERT_EQ(Ui().Messages.size(), 2u);
  EXPECT_EQ(Ui().Messages[1].Text, DeletedText);
  EXPECT_EQ(Ui().Messages[1].Type, TMsgDlgType::Information);
  EXPECT_EQ(SplitLines(UserFileText()), std::vector<std::string>{std::string(TKatalog::Heading)});
  EXPECT_EQ(Fields(), (std::vector<std::string>{"qq cas", "1", "2", "3", "4"}));
  EXPECT_FALSE(Form.Modified());

  // A star only another catalogue file holds cannot be deleted, and stays.
  Ui().Messages.clear();
  Ui().MessageAnswers = {TModalResult::Yes};
  // XY Cas is held only by the shipped copy, so the delete reports the failure as an error box.
  SetFields({"XY Cas"});
  Form.CatalogCommands.DeleteFromCatalog();
  ASSERT_EQ(Ui().Messages.size(), 2u);
  EXPECT_EQ(Ui().Messages[1].Text, DeleteFailedText);
  EXPECT_EQ(Ui().Messages[1].Type, TMsgDlgType::Error);
  // The dialog is accepted only if it preselects XY Cas, so the Min check below proves that the
  // shipped record is still found after the failed delete.
  Ui().OnCatalogDialog = [](TLoadKatDlg &dialog) { return dialog.SelectedStar() == "XY Cas"; };
  Form.CatalogCommands.LoadFromCatalog();
  EXPECT_EQ(Form.Min.Text(), "53000,25");
}

// With no user.dat at all, Yes still leads to the failure box, and the delete does not create the
// file.
TEST_F(MainFormCatalog, DeleteWithoutAUserCatalogue) {
  SetFields({"RZ Cas"});
  Ui().MessageAnswers = {TModalResult::Yes};
  Form.CatalogCommands.DeleteFromCatalog();
  ASSERT_EQ(Ui().Messages.size(), 2u);
  EXPECT_EQ(Ui().Messages[1].Text, DeleteFailedText);
  EXPECT_FALSE(FileExists(User + "/user.dat"));
}
