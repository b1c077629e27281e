#include "form/CatalogCommands.h"

#include "catalog/Katalog.h"
#include "form/EditStep.h"
#include "form/LoadKatDlg.h"
#include "form/MainForm.h"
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

const std::string &RequireStarName(const TEdit &hvezda) {
  if (hvezda.Text().empty())
    throw EKalvornaError("Vložte název hvězdy.");
  return hvezda.Text();
}

} // namespace

void TCatalogCommands::LoadFromCatalog() {
  std::string name = Form.Hvezda.Text();
  std::string ra, dec, m0, per;
  if (!SelectFromCatalog(Form.LoadKatDlg, CatalogOf(Form), Form.Ui, name, ra, dec, m0, per))
    return;
  ApplyCatalogData(name, ra, dec, m0, per);
}

void TCatalogCommands::ApplyCatalogData(const std::string &name, const std::string &ra,
                                        const std::string &dec, const std::string &m0,
                                        const std::string &per) {
  TEditStep edit(Form);
  Form.ApplyCatalogValues(name, ra, dec, m0, per);
  Form.FieldChanged();
  edit.Renewed();
}

void TCatalogCommands::SaveToCatalog() {
  const std::string &name = RequireStarName(Form.Hvezda);
  {
    TBusyCursor busy(Form.Ui);
    // A value that fails its check raises its own message, which names the
    // field to correct; a file that cannot be written raises the reason.
    CatalogOf(Form).SaveRecord(name, ToPointDecimal(Form.RA.Text()), ToPointDecimal(Form.DEC.Text()),
                               ToPointDecimal(Form.Min.Text()), ToPointDecimal(Form.PER.Text()));
  }
  Form.Ui.MessageDlg("Záznam byl úspěšně uložen do uživatelského katalogu.", TMsgDlgType::Information,
                     TMsgDlgButtons::Ok);
}

void TCatalogCommands::DeleteFromCatalog() {
  const std::string &name = RequireStarName(Form.Hvezda);
  const std::string question = "Opravdu chcete vymazat z katalogu záznam o hvězdě \"" + name +
                               "\" ?\r\n(Můžete vymazat pouze záznamy z uživatelského katalogu.)";
  if (Form.Ui.MessageDlg(question, TMsgDlgType::Confirmation, TMsgDlgButtons::YesNo) != TModalResult::Yes)
    return;
  bool deleted = false;
  {
    TBusyCursor busy(Form.Ui);
    deleted = CatalogOf(Form).DeleteRecord(name);
  }
  if (deleted)
    Form.Ui.MessageDlg("Záznam byl úspěšně vymazán.", TMsgDlgType::Information, TMsgDlgButtons::Ok);
  else
    Form.Ui.MessageDlg("Vymazání nebylo úspěšné, protože takový záznam v uživatelském katalogu neexistuje.",
                       TMsgDlgType::Error, TMsgDlgButtons::Ok);
}
