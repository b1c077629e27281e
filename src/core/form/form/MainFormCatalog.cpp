/*
 * Carries out the main form's catalogue commands: taking a star from the dialog into the header as
 * one undo step, saving the header's star to the user catalogue, and deleting it from there after
 * confirmation. Every command reaches the catalogue through CatalogOf, which creates it on first
 * need. Save and delete first require a star name, and RequireStarName raises a message when the
 * field is empty.
 */
#include "form/MainForm.h"

#include "catalog/Katalog.h"
#include "form/KatDlg.h"
#include "util/Error.h"
#include "util/Utils.h"

namespace {

// The catalogue is made at start-up; a form used without that step makes it
// here from its paths.
TKatalog &CatalogOf(TMainForm &form) {
  if (!form.Catalog)
    form.Catalog = std::make_unique<TKatalog>(form.Paths.CatalogDirs, form.Paths.UserCatalogDir);
  return *form.Catalog;
}

// The reference points into the field's text, so it stays valid only while Hvezda is not changed.
const std::string &RequireStarName(const TEdit &hvezda) {
  if (hvezda.Text().empty())
    throw EKalvornaError("Vložte název hvězdy.");
  return hvezda.Text();
}

} // namespace

void TMainForm::LoadKatClick() {
  std::string name = Hvezda.Text();
  std::string ra, dec, m0, per;
  // On cancel the header stays as it was and no step is recorded.
  if (!SelectFromCatalog(LoadKatDlg, CatalogOf(*this), Ui, name, ra, dec, m0, per))
    return;
  ApplyCatalogData(name, ra, dec, m0, per);
}

void TMainForm::ApplyCatalogData(const std::string &name, const std::string &ra, const std::string &dec,
                                 const std::string &m0, const std::string &per) {
  // ContChange runs inside this step, so the header values and what follows from them are undone
  // together.
  TEditStep edit(*this);
  ApplyCatalogValues(name, ra, dec, m0, per);
  ContChange();
  edit.Renewed();
}

void TMainForm::SaveKatClick() {
  const std::string &name = RequireStarName(Hvezda);
  {
    // Values are written with a point as the decimal separator, whatever separator the fields
    // show.
    TBusyCursor busy(Ui);
    // A value that fails its check raises its own message, which names the
    // field to correct; a file that cannot be written raises the reason.
    CatalogOf(*this).SaveRecord(name, ToPointDecimal(RA.Text()), ToPointDecimal(DEC.Text()),
                                ToPointDecimal(Min.Text()), ToPointDecimal(PER.Text()));
  }
  Ui.MessageDlg("Záznam byl úspěšně uložen do uživatelského katalogu.", TMsgDlgType::Information,
                TMsgDlgButtons::Ok);
}

void TMainForm::DelKatClick() {
  const std::string &name = RequireStarName(Hvezda);
  const std::string question = "Opravdu chcete vymazat z katalogu záznam o hvězdě \"" + name +
                               "\" ?\r\n(Můžete vymazat pouze záznamy z uživatelského katalogu.)";
  // Any answer other than Yes leaves the catalogue untouched.
  if (Ui.MessageDlg(question, TMsgDlgType::Confirmation, TMsgDlgButtons::YesNo) != TModalResult::Yes)
    return;
  bool deleted = false;
  {
    TBusyCursor busy(Ui);
    deleted = CatalogOf(*this).DeleteRecord(name);
  }
  // False means the user catalogue holds no record of that name; per the question above, only
  // user-catalogue records can be deleted.
  if (deleted)
    Ui.MessageDlg("Záznam byl úspěšně vymazán.", TMsgDlgType::Information, TMsgDlgButtons::Ok);
  else
    Ui.MessageDlg("Vymazání nebylo úspěšné, protože takový záznam v uživatelském katalogu neexistuje.",
                  TMsgDlgType::Error, TMsgDlgButtons::Ok);
}
