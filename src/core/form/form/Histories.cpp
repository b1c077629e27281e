#include "form/Histories.h"

#include "form/MainForm.h"
#include "util/Error.h"
#include "util/FileIO.h"

#include <algorithm>
#include <array>
#include <exception>
#include <optional>
#include <string>

std::array<TComboBox *, TKonfig::HistoryCount> THistories::HistoryCombos() {
  // In the order of the histories of the configuration file.
  return {&Form.Pozorovatel, &Form.Bydliste, &Form.Stanoviste, &Form.Pristroj, &Form.Kamera,
          &Form.Filtr,       &Form.Zvetseni, &Form.Podminky,   &Form.MAPKA};
}

void THistories::SaveConfig() {
  // The protocol is what matters: a configuration that cannot be written
  // (a full or read-only home, a missing directory) only costs the
  // histories and directories, so it is a warning after the command.
  try {
    WriteConfig();
  } catch (const std::exception &error) {
    Form.Ui.MessageDlg("Nastavení programu nelze uložit; protokol to neovlivnilo.\n" + ErrorMessage(error),
                       TMsgDlgType::Warning, TMsgDlgButtons::Ok);
  }
}

void THistories::LoadConfig() {
  TKonfig &Config = Form.Config;
  // The combo boxes are filled by the program, not typed into.
  TUpdatingGuard updating(Form);
  // Reading a file shows the busy cursor; no file, nothing to wait for.
  std::optional<TBusyCursor> busy;
  if (FileExists(Config.FilePath))
    busy.emplace(Form.Ui);
  // Never the program's directory: an installed program cannot write there,
  // and the first Save of a new protocol starts in this directory.
  Config.DefaultProjectDir = Form.Paths.HomeDir;
  Config.DefaultDir = Form.Paths.HomeDir;
  const auto combos = HistoryCombos();
  for (TComboBox *combo : combos) {
    combo->SetText("");
    combo->ClearItems();
    combo->ActiveIndex = 0;
  }
  // A file that fails part-way still gives what was read up to the error.
  struct TApply {
    THistories &Histories;
    ~TApply() {
      const auto boxes = Histories.HistoryCombos();
      for (int i = 0; i < TKonfig::HistoryCount; ++i) {
        const TKonfig::THistory &history = Histories.Form.Config.Histories[static_cast<size_t>(i)];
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
    if (combo == &Form.MAPKA || combo->Items().empty())
      continue;
    combo->SetItemIndex(combo->ActiveIndex);
  }
  OfferSiteNames();
  for (const std::string &warning : Config.Warnings)
    Form.Ui.MessageDlg(warning, TMsgDlgType::Warning, TMsgDlgButtons::Ok);
}

void THistories::OfferSiteNames() {
  // The observing sites' names are offered by the field "Stanoviště"
  // besides its history.
  bool offered = false;
  for (const TSite &site : Form.Config.Sites) {
    const auto &items = Form.Stanoviste.Items();
    if (!site.Name.empty() && std::find(items.begin(), items.end(), site.Name) == items.end()) {
      Form.Stanoviste.AddItem(site.Name);
      offered = true;
    }
  }
  // The field's list is shown by the header page, which follows the form.
  if (offered)
    Form.Changed.Emit();
}

void THistories::WriteConfig() {
  const auto combos = HistoryCombos();
  for (int i = 0; i < TKonfig::HistoryCount; ++i) {
    TKonfig::THistory &history = Form.Config.Histories[static_cast<size_t>(i)];
    history.Items = combos[static_cast<size_t>(i)]->Items();
    history.SelectedIndex = combos[static_cast<size_t>(i)]->ItemIndex();
  }
  TBusyCursor busy(Form.Ui);
  Form.Config.Save();
}

void THistories::UpdateHistory(TComboBox &combo) {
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

void THistories::UpdateHistories() {
  for (TComboBox *combo : {&Form.Pozorovatel, &Form.Bydliste, &Form.Stanoviste, &Form.Pristroj,
                           &Form.Zvetseni, &Form.Kamera, &Form.Filtr, &Form.Podminky, &Form.MAPKA})
    UpdateHistory(*combo);
}
