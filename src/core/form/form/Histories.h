#pragma once

#include "io/Konfig.h"

#include <array>

class TMainForm;
class TComboBox;

// The configuration file and the histories of the header's combo boxes it
// keeps: read at start-up, each field's text moved to the top of its history
// when a protocol is saved, written back after the commands that change it.
class THistories {
public:
  explicit THistories(TMainForm &form) : Form(form) {}
  THistories(const THistories &) = delete;
  THistories &operator=(const THistories &) = delete;

  // Writes the configuration; a failure is shown as a warning and never
  // stops the command that saved it.
  void SaveConfig();
  // Reads the configuration file and fills the histories of the combo boxes
  // from it (raises on a file that cannot be read).
  void LoadConfig();
  // Takes the histories back from the combo boxes and writes the file
  // (raises on failure).
  void WriteConfig();
  // Moves the current text of a combo box to the top of its history.
  void UpdateHistory(TComboBox &combo);
  void UpdateHistories();
  // Appends the names of the observing sites that the history of the field
  // "Stanoviště" lacks to its list, so that the field offers them.
  void OfferSiteNames();
  // The combo boxes of the histories, in the order of the configuration.
  std::array<TComboBox *, TKonfig::HistoryCount> HistoryCombos();

private:
  TMainForm &Form;
};
