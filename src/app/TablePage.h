#pragma once

#include "FormPage.h"

class TGridView;

// "Tabulka": the observations or measurements with the tools of the table
// (rows, sorting, recalculation, import and export).
class TTablePage final : public TFormPage {
  Q_OBJECT

public:
  TTablePage(MainWindow &window, TMainForm &form);

  void Sync() override;
  TGridView *View() const { return GridW; }
  QToolBar *ToolBar() const { return GridTools; }

private:
  TGridView *GridW = nullptr;
  QToolBar *GridTools = nullptr;
  QAction *ToolButton8 = nullptr;
  QAction *ToolButton12 = nullptr;
  QAction *ToolButton11 = nullptr;
};
