#include "ComparisonPage.h"

#include "GridView.h"
#include "form/MainForm.h"

#include <QVBoxLayout>

TComparisonPage::TComparisonPage(MainWindow &window, TMainForm &form) : TFormPage(window, form) {
  CompsW = new TGridView(Form.Comps, this);
  CompsW->setObjectName(QStringLiteral("Comps"));
  BindTable(CompsW, TTableId::Comps);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(CompsW);
}

void TComparisonPage::Sync() {
  TFormPage::Sync();
  CompsW->SyncFromGrid();
}
