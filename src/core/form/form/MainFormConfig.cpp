#include "form/MainForm.h"

#include "io/Konfig.h"
#include "util/FileIO.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

std::array<TComboBox *, TKonfig::HistoryCount> TMainForm::HistoryCombos() {
  // In the order of the histories of the configuration file.
  return {&Pozorovatel, &Bydliste, &Stanoviste, &Pristroj, &Kamera, &Filtr, &Zvetseni, &Podminky, &MAPKA};
}

void TMainForm::LoadConfig() {
  // The combo boxes are filled by the program, not typed into.
  TUpdatingGuard updating(*this);
  // Reading a file shows the busy cursor; no file, nothing to wait for.
  std::optional<TBusyCursor> busy;
  if (FileExists(Config.FilePath))
    busy.emplace(Ui);
  // Never the program's directory: an installed program cannot write there,
  // and the first Save of a new protocol starts in this directory.
  Config.DefaultProjectDir = Paths.HomeDir;
  Config.DefaultDir = Paths.HomeDir;
  const auto combos = HistoryCombos();
  for (TComboBox *combo : combos) {
    combo->SetText("");
    combo->ClearItems();
    combo->ActiveIndex = 0;
  }
  // A file that fails part-way still gives what was read up to the error.
  struct TApply {
    TMainForm &Form;
    ~TApply() {
      const auto boxes = Form.HistoryCombos();
      for (int i = 0; i < TKonfig::HistoryCount; ++i) {
        const TKonfig::THistory &history = Form.Config.Histories[static_cast<size_t>(i)];
        TComboBox &combo = *boxes[static_cast<size_t>(i)];
        for (const std::string &item : history.Items)
          combo.AddItem(item);
        combo.ActiveIndex = history.ActiveIndex;
      }
    }
  };
  {
    TApply apply{*this};
    Config.Load();
  }
  // The finder chart differs from night to night: its list is offered, but
  // the field starts empty.
  for (TComboBox *combo : combos) {
    if (combo == &MAPKA || combo->Items().empty())
      continue;
    combo->SetItemIndex(combo->ActiveIndex);
  }
  OfferSiteNames();
  for (const std::string &warning : Config.Warnings)
    Ui.MessageDlg(warning, TMsgDlgType::Warning, TMsgDlgButtons::Ok);
}

void TMainForm::OfferSiteNames() {
  // The observing sites' names are offered by the field "Stanoviště"
  // besides its history.
  bool offered = false;
  for (const TSite &site : Config.Sites) {
    const auto &items = Stanoviste.Items();
    if (!site.Name.empty() && std::find(items.begin(), items.end(), site.Name) == items.end()) {
      Stanoviste.AddItem(site.Name);
      offered = true;
    }
  }
  // The field's list is shown by the header page, which follows the form.
  if (offered)
    Changed.Emit();
}

void TMainForm::WriteConfig() {
  const auto combos = HistoryCombos();
  for (int i = 0; i < TKonfig::HistoryCount; ++i) {
    TKonfig::THistory &history = Config.Histories[static_cast<size_t>(i)];
    history.Items = combos[static_cast<size_t>(i)]->Items();
    history.SelectedIndex = combos[static_cast<size_t>(i)]->ItemIndex();
  }
  TBusyCursor busy(Ui);
  Config.Save();
}

void TMainForm::UpdateHistory(TComboBox &combo) {
  std::vector<std::string> items = combo.Items();
  TKonfig::UpdateHistory(items, combo.ItemIndex() != -1, combo.Text());
  if (items == combo.Items())
    return;
  // Only a text that is no entry was added, so no entry was selected; the
  // text itself stays.
  combo.ClearItems();
  for (const std::string &item : items)
    combo.AddItem(item);
}

void TMainForm::UpdateHistories() {
  for (TComboBox *combo :
       {&Pozorovatel, &Bydliste, &Stanoviste, &Pristroj, &Zvetseni, &Kamera, &Filtr, &Podminky, &MAPKA})
    UpdateHistory(*combo);
}
