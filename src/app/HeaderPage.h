#pragma once

#include "FormPage.h"

class QGroupBox;
class QLineEdit;
class TDateEdit;

// "Hlavička": the star, the observers, the instruments, the date and the
// conditions, and the catalogue values of a CCD protocol.
class THeaderPage final : public TFormPage {
  Q_OBJECT

public:
  THeaderPage(MainWindow &window, TMainForm &form);

  void Sync() override;
  QLineEdit *StarField() const { return HvezdaW; }

private:
  QLineEdit *HvezdaW = nullptr;
  TDateEdit *DatumW = nullptr;
  QGroupBox *KatalogW = nullptr;
};
