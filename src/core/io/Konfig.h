#pragma once

#include <string>

class TMainForm;
class TComboBox;

// The configuration that carries input histories, the kind of the last new
// protocol and the last directories from one run to the next.
class TKonfig {
public:
  std::string Element;
  bool Active = false;
  std::string FilePath;
  std::string ProjectDir;
  std::string ImportDir;
  std::string ExportDir;
  std::string ProtocolType;

  // The main window whose combo boxes hold the histories.
  TMainForm *Form = nullptr;

  void Load();
  void Save();
  void UpdateHistory(TComboBox &combo);
  void UpdateHistories();
};
