/*
 * Keeps the catalogue dialog's state and drives one modal use of it. Prepare reloads the
 * catalogue, fills and selects the constellation list, then fills the stars of that constellation,
 * because the star list depends on Cons.Selected(). StarClick then copies the selected star's data
 * into the four read-only fields. ConsClick repeats the star step for a new constellation.
 * SelectFromCatalog clears its outputs, runs the dialog, and copies the name and fields out only
 * on OK.
 */
#include "form/LoadKatDlg.h"

#include "catalog/Katalog.h"

std::string TListBox::Selected() const {
  if (ItemIndex < 0 || ItemIndex >= static_cast<int>(Items.size()))
    return {};
  return Items[static_cast<size_t>(ItemIndex)];
}

void TListBox::Select(int index) {
  // Any index outside [0, size) becomes -1. On an empty list, Select(0) gives -1, and Selected()
  // then returns the empty text.
  ItemIndex = index >= 0 && index < static_cast<int>(Items.size()) ? index : -1;
}

TLoadKatDlg::TLoadKatDlg(TKatalog &catalog, IUiPort &ui) : Catalog(catalog), Ui(ui) {
  for (TEdit *edit : {&RA, &DEC, &Min, &PER}) {
    edit->MaxLength = 32;
    edit->ReadOnly = true;
  }
}

void TLoadKatDlg::Prepare(const std::string &name) {
  TBusyCursor busy(Ui);
  // Read anew every time, so that files changed outside the program and the
  // latest state of the user catalogue are shown.
  Catalog.LoadFiles();
  // The Fill calls return the index to select, so the named star's constellation is chosen before
  // its stars are filled.
  Cons.Select(Catalog.FillConstellations(Cons.Items, name));
  Star.Select(Catalog.FillStars(Star.Items, Cons.Selected(), name));
  StarClick();
}

std::string TLoadKatDlg::SelectedStar() const {
  return Star.Selected();
}

void TLoadKatDlg::ConsClick() {
  Catalog.FillStars(Star.Items, Cons.Selected(), std::string());
  // Selects the first name of the new constellation, or none when it has no names.
  Star.Select(0);
  StarClick();
}

void TLoadKatDlg::StarClick() {
  std::string ra, dec, m0, per;
  Catalog.Lookup(SelectedStar(), ra, dec, m0, per);
  RA.SetText(ra);
  DEC.SetText(dec);
  Min.SetText(m0);
  PER.SetText(per);
}

bool SelectFromCatalog(std::unique_ptr<TLoadKatDlg> &dialog, TKatalog &catalog, IUiPort &ui,
                       std::string &name, std::string &ra, std::string &dec, std::string &m0,
                       std::string &per) {
  // Cleared first, so that a cancelled dialog leaves all four outputs empty.
  ra.clear();
  dec.clear();
  m0.clear();
  per.clear();
  // The dialog outlives the call and is reused with the catalogue and port it was first made with.
  if (!dialog)
    dialog = std::make_unique<TLoadKatDlg>(catalog, ui);
  dialog->Prepare(name);
  dialog->ModalResult = TModalResult::None;
  const bool ok = ui.ShowCatalogDialog(*dialog);
  dialog->ModalResult = ok ? TModalResult::Ok : TModalResult::Cancel;
  if (!ok)
    return false;
  name = dialog->SelectedStar();
  ra = dialog->RA.Text();
  dec = dialog->DEC.Text();
  m0 = dialog->Min.Text();
  per = dialog->PER.Text();
  return true;
}
