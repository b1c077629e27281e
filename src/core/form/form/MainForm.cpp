#include "form/MainForm.h"

#include "catalog/Katalog.h"
#include "form/KatDlg.h"
#include "io/Konfig.h"
#include "model/TypClass.h"

#include <utility>

TMainForm::TMainForm(IUiPort &ui, TKonfig &config, TAppPaths paths)
    : TFormState(ui), Config(config), Paths(std::move(paths)) {
  // The change handlers of the form state. Typing in one field, key after key, is one step of the history;
  // the fields report a change after it happened, so each step puts the field's previous value back into the
  // document before it.
  const std::pair<TComboBox *, std::string TProtocol::*> combos[] = {{&Pozorovatel, &TProtocol::Pozorovatel},
                                                                     {&Bydliste, &TProtocol::Bydliste},
                                                                     {&Stanoviste, &TProtocol::Stanoviste},
                                                                     {&Pristroj, &TProtocol::Pristroj},
                                                                     {&Zvetseni, &TProtocol::Zvetseni},
                                                                     {&Kamera, &TProtocol::Kamera},
                                                                     {&Filtr, &TProtocol::Filtr},
                                                                     {&Podminky, &TProtocol::Podminky},
                                                                     {&MAPKA, &TProtocol::MAPKA}};
  for (const auto &[combo, member] : combos)
    combo->OnChange = [this, combo = combo, member = member] {
      TEditStep edit(*this, combo, [&](TProtocol &p) { p.*member = combo->PreviousText(); });
      FieldChanged();
    };
  const std::pair<TEdit *, std::string TProtocol::*> edits[] = {
      {&Hvezda, &TProtocol::Hvezda}, {&Sestupnych, &TProtocol::Sestupnych},
      {&RA, &TProtocol::RA},         {&DEC, &TProtocol::DEC},
      {&Min, &TProtocol::Min},       {&PER, &TProtocol::PER}};
  for (const auto &[field, member] : edits)
    field->OnChange = [this, field = field, member = member] {
      TEditStep edit(*this, field, [&](TProtocol &p) { p.*member = field->PreviousText(); });
      if (field == &Hvezda)
        StarNameChanged();
      else if (field == &Sestupnych)
        FieldChanged();
      else
        CatalogFieldChange();
    };
  Datum.OnChange = [this] {
    TEditStep edit(*this, &Datum, [this](TProtocol &p) { p.Datum = Datum.PreviousDate(); });
    EveningChanged();
  };
}

TMainForm::~TMainForm() = default;
