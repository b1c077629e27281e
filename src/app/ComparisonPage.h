#pragma once

#include "FormPage.h"

class TGridView;

// "Srovnávací hvězdy": the table of the comparison stars.
class TComparisonPage final : public TFormPage {
  Q_OBJECT

public:
  TComparisonPage(MainWindow &window, TMainForm &form);

  void Sync() override;
  TGridView *View() const { return CompsW; }

private:
  TGridView *CompsW = nullptr;
};
