/*
 * Tests TLoadKatDlg, the dialog that picks a star from the catalogue. Prepare selects a
 * constellation and star for a typed name. ConsClick and StarClick refill the star list and the
 * RA, DEC, Min and PER fields. SelectFromCatalog runs the dialog through the fake UI and copies
 * its result out. The fixture switches the decimal separator to a comma, so numbers are shown with
 * commas. Catalogues come from test fixtures or from records written into a scratch directory.
 * Where no star is selected, the fields show the Defaults values.
 */
#include "form/LoadKatDlg.h"

#include "CatalogTestKit.h"
#include "FakeUi.h"
#include "catalog/Katalog.h"
#include "util/Numbers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace catalogtest;

namespace {

// The comma scope lasts for each test, so every number the dialog formats uses a decimal comma.
class KatDlg : public testing::Test {
protected:
  TDecimalSeparatorScope Comma{','};
  TScratchDir Dir;
  TFakeUi Ui;
};

// Gathers the lists, their selected indexes and the four fields, so that each case can be compared
// at once.
struct TShown {
  std::vector<std::string> Cons;
  int ConsIndex;
  std::vector<std::string> Star;
  int StarIndex;
  std::vector<std::string> Fields;
};

TShown Shown(const TLoadKatDlg &dialog) {
  return {dialog.Cons.Items,
          dialog.Cons.ItemIndex,
          dialog.Star.Items,
          dialog.Star.ItemIndex,
          {dialog.RA.Text(), dialog.DEC.Text(), dialog.Min.Text(), dialog.PER.Text()}};
}

// Field values with no star selected, in the order RA, DEC, Min, PER.
const std::vector<std::string> Defaults = {"000000.0", "+000000", "52000,0", "1,5"};
// The fixture's constellations in this order, which is not alphabetical. "OSTATNÍ" comes last and
// gathers the names that carry no constellation code.
const std::vector<std::string> AllCons = {"Cas", "Cyg", "And", "Xyz", "OSTATNÍ"};

} // namespace

// A known star selects its constellation, the star and its data. An unknown star in a known
// constellation, or an empty name, leaves no star selected. An unknown constellation opens
// "OSTATNÍ".
TEST_F(KatDlg, PrepareOpensOnTheStarOfTheMainWindow) {
  TKatalog catalog({Fixture("catalog")}, Dir / "user");
  TLoadKatDlg dialog(catalog, Ui);
  const struct {
    const char *Name;
    int ConsIndex;
    std::vector<std::string> Star;
    int StarIndex;
    std::vector<std::string> Fields;
  } cases[] = {
      // Known: its constellation, the star selected, its data.
      {"RZ Cas", 0, {"RZ Cas", "XY Cas"}, 0, {"012346.0", "+654322", "52001,5", "1,75"}},
      {"AB And", 2, {"AB And"}, 0, {"001122.3", "+334455", "2451000,5", "0,987654321"}},
      {"NSV 12", 4, {"NSV 12"}, 0, {"121212", "-050505", "50000,5", "10,25"}},
      // Unknown in a known constellation: no star selected, the defaults.
      {"QQ Cas", 0, {"RZ Cas", "XY Cas"}, -1, Defaults},
      // Unknown constellation: "OSTATNÍ".
      {"QQ Abc", 4, {"NSV 12"}, -1, Defaults},
      // No name: the first entry, nothing selected.
      {"", 0, {"RZ Cas", "XY Cas"}, -1, Defaults},
  };
  for (const auto &c : cases) {
    dialog.Prepare(c.Name);
    const TShown shown = Shown(dialog);
    EXPECT_EQ(shown.Cons, AllCons);
    // Details are printed only on a mismatch, so a failing case reports all four values together.
    if (shown.ConsIndex != c.ConsIndex || shown.Star != c.Star || shown.StarIndex != c.StarIndex ||
        shown.Fields != c.Fields) {
      EXPECT_EQ(shown.ConsIndex, c.ConsIndex) << c.Name;
      EXPECT_EQ(shown.Star, c.Star) << c.Name;
      EXPECT_EQ(shown.StarIndex, c.StarIndex) << c.Name;
      EXPECT_EQ(shown.Fields, c.Fields) << c.Name;
    }
  }
  // Each Prepare call shows the busy cursor once and ends it.
  EXPECT_EQ(Ui.BusyBegins, static_cast<int>(std::size(cases)));
  EXPECT_EQ(Ui.BusyDepth, 0);
}

TEST_F(KatDlg, ClicksFollowTheLists) {
  TKatalog catalog({Fixture("catalog")}, Dir / "user");
  TLoadKatDlg dialog(catalog, Ui);
  dialog.Prepare("QQ Cas");

  // "OSTATNÍ" lists the names without a code and selects the first.
  dialog.Cons.Select(4);
  dialog.ConsClick();
  EXPECT_EQ(dialog.Star.Items, std::vector<std::string>{"NSV 12"});
  EXPECT_EQ(dialog.SelectedStar(), "NSV 12");
  EXPECT_EQ(dialog.RA.Text(), "121212");

  dialog.Cons.Select(3);
  dialog.ConsClick();
  EXPECT_EQ(dialog.SelectedStar(), "ŘÍ Xyz");
  EXPECT_EQ(dialog.PER.Text(), "3,5");

  dialog.Cons.Select(0);
  dialog.ConsClick();
  dialog.Star.Select(1);
  dialog.StarClick();
  EXPECT_EQ(Shown(dialog).Fields, (std::vector<std::string>{"013000.0", "+600000", "53000,25", "0,75"}));

  // No constellation selected, or an empty star list: the defaults.
  dialog.Cons.Select(-1);
  dialog.ConsClick();
  EXPECT_EQ(dialog.Star.Items, std::vector<std::string>{"NSV 12"});
  // A catalogue holding only a coded name gives "OSTATNÍ" no stars, so nothing is selected and the
  // defaults show.
  TKatalog onlyCoded({}, Dir / "user");
  onlyCoded.AddFileBytes(TKatalog::FormatRecord("RZ Cas", "012345.6", "+654321", "1", "1"));
  TLoadKatDlg second(onlyCoded, Ui);
  second.Cons.Items = {"OSTATNÍ"};
  second.Cons.Select(0);
  second.ConsClick();
  EXPECT_EQ(Shown(second).StarIndex, -1);
  EXPECT_EQ(Shown(second).Fields, Defaults);
}

// When no name has a code, "OSTATNÍ" is the only constellation and is selected. Its stars come in
// file order, with none selected for an empty name.
TEST_F(KatDlg, OnlyNamesWithoutCodeOpenUnderOthers) {
  const std::string dir = Dir.Sub("cat");
  Dir.Write("cat/a.dat", TKatalog::FormatRecord("NSV 12", "121212", "-050505", "1", "1") + "\r\n" +
                             TKatalog::FormatRecord("NSV 7", "070707", "-070707", "1", "1"));
  TKatalog catalog({dir}, Dir / "user");
  TLoadKatDlg dialog(catalog, Ui);
  dialog.Prepare("");
  EXPECT_EQ(dialog.Cons.Items, std::vector<std::string>{"OSTATNÍ"});
  EXPECT_EQ(dialog.Cons.ItemIndex, 0);
  EXPECT_EQ(dialog.Star.Items, (std::vector<std::string>{"NSV 12", "NSV 7"}));
  EXPECT_EQ(dialog.Star.ItemIndex, -1);
}

// The dialog is created on first use into the unique_ptr and reused on later calls. The fake UI's
// callback plays the user and returns true for OK.
TEST_F(KatDlg, SelectFromCatalog) {
  const std::string dir = Dir.CopyFixture("catalog", "cat");
  TKatalog catalog({dir}, Dir / "user");
  std::unique_ptr<TLoadKatDlg> dialog;
  std::string name = "RZ Cas", ra = "x", dec = "x", m0 = "x", per = "x";
  Ui.OnCatalogDialog = [](TLoadKatDlg &) { return true; };

  // OK: the selected star and its four fields.
  ASSERT_TRUE(SelectFromCatalog(dialog, catalog, Ui, name, ra, dec, m0, per));
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->ModalResult, TModalResult::Ok);
  EXPECT_EQ((std::vector<std::string>{name, ra, dec, m0, per}),
            (std::vector<std::string>{"RZ Cas", "012346.0", "+654322", "52001,5", "1,75"}));

  // The user picks another star; the files are read anew on every opening
  // and the dialog is reused.
  TLoadKatDlg *first = dialog.get();
  // A new file written between openings must show up. Its "1.25" is shown as "1,25", and index 2
  // is the new QQ Cas.
  Dir.Write("cat/c.dat", TKatalog::FormatRecord("QQ Cas", "010101.0", "+010101", "1.25", "2"));
  Ui.OnCatalogDialog = [](TLoadKatDlg &d) {
    d.Star.Select(2);
    d.StarClick();
    return true;
  };
  ASSERT_TRUE(SelectFromCatalog(dialog, catalog, Ui, name, ra, dec, m0, per));
  EXPECT_EQ(dialog.get(), first);
  EXPECT_EQ((std::vector<std::string>{name, ra, dec, m0, per}),
            (std::vector<std::string>{"QQ Cas", "010101.0", "+010101", "1,25", "2"}));

  // OK with no star selected: an empty name and the defaults.
  Ui.OnCatalogDialog = [](TLoadKatDlg &d) {
    d.Star.Select(-1);
    d.StarClick();
    return true;
  };
  ASSERT_TRUE(SelectFromCatalog(dialog, catalog, Ui, name, ra, dec, m0, per));
  EXPECT_EQ((std::vector<std::string>{name, ra, dec, m0, per}),
            (std::vector<std::string>{"", "000000.0", "+000000", "52000,0", "1,5"}));

  // Cancel: false, the name stays, the outputs are empty.
  name = "XY Cas";
  // On cancel the call returns false, the name keeps its value and the four outputs are cleared.
  Ui.OnCatalogDialog = [](TLoadKatDlg &) { return false; };
  EXPECT_FALSE(SelectFromCatalog(dialog, catalog, Ui, name, ra, dec, m0, per));
  EXPECT_EQ(dialog->ModalResult, TModalResult::Cancel);
  EXPECT_EQ((std::vector<std::string>{name, ra, dec, m0, per}),
            (std::vector<std::string>{"XY Cas", "", "", "", ""}));
  // Four openings, one per call above.
  EXPECT_EQ(Ui.CatalogDialogs, 4);
  EXPECT_EQ(Ui.BusyDepth, 0);
}

// The dialog opens on the star named as observers type it: "v441 and" is
// "V0441 And" of the shipped catalogue.
TEST_F(KatDlg, PrepareFindsTheStarAsTyped) {
  // Reads the shipped catalogue relative to the test data directory. Each spelling, whatever its
  // case, spacing or leading zeros, must find the same star.
  TKatalog catalog({std::string(KALVORNA_TEST_DATA) + "/../../data/catalog"}, Dir / "user");
  TLoadKatDlg dialog(catalog, Ui);
  for (const char *typed : {"v441 and", "V441 And", "V 441 AND"}) {
    dialog.Prepare(typed);
    EXPECT_EQ(dialog.Cons.Selected(), "And") << typed;
    EXPECT_EQ(dialog.SelectedStar(), "V0441 And") << typed;
    EXPECT_EQ(dialog.RA.Text(), "005644.2") << typed;
  }
}
