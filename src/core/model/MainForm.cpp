#include "model/MainForm.h"

#include "catalog/KatDlg.h"
#include "catalog/Katalog.h"
#include "io/Konfig.h"
#include "model/TypClass.h"

#include <utility>

TMainForm::TMainForm(IUiPort &ui, TKonfig &config, TAppPaths paths)
    : Ui(ui), Config(config), Paths(std::move(paths)) {
  Hvezda.MaxLength = 13;
  RA.MaxLength = 32;
  DEC.MaxLength = 32;
  Min.MaxLength = 32;
  PER.MaxLength = 32;
  Pocet.ReadOnly = true;
  MinDT.ReadOnly = true;
  MinJDGeo.ReadOnly = true;
  MinHelKor.ReadOnly = true;
  MinJDhel.ReadOnly = true;
  for (TEdit *edit : {&MinBJD, &Epocha, &MinJDVyp, &OC, &OCMin})
    edit->ReadOnly = true;

  Grid.FixedRows = 1;
  Grid.FixedCols = 1;
  Comps.FixedRows = 1;
  Comps.FixedCols = 0;

  // The change handlers of the form state. RA, DEC, Min and PER have none:
  // typing there neither marks the protocol modified nor refreshes the view.
  for (TComboBox *combo :
       {&Pozorovatel, &Bydliste, &Stanoviste, &Pristroj, &Zvetseni, &Kamera, &Filtr, &Podminky, &MAPKA})
    combo->OnChange = [this] { ContChange(); };
  Sestupnych.OnChange = [this] { ContChange(); };
  Hvezda.OnChange = [this] { HvezdaChange(); };
  Datum.OnChange = [this] { DatumChange(); };
}

TMainForm::~TMainForm() = default;

void TMainForm::SetFormular(std::unique_ptr<TFormular> formular) {
  Formular.reset();
  Formular = std::move(formular);
}
