#pragma once

#include "FormPage.h"

#include <string>
#include <vector>

class QListWidget;

// "Soubor": the document commands, the side windows and the projects
// opened last.
class TFilePage final : public TFormPage {
  Q_OBJECT

public:
  TFilePage(MainWindow &window, TMainForm &form);

  void Sync() override;
  QListWidget *RecentList() const { return RecentW; }

private:
  QListWidget *RecentW = nullptr;
  // The list as last shown, from the configuration.
  std::vector<std::string> RecentShown;
};
