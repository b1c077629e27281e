#include "TablePage.h"

#include "GridView.h"
#include "Icons.h"
#include "MainWindow.h"
#include "form/MainForm.h"

#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>

TTablePage::TTablePage(MainWindow &window, TMainForm &form) : TFormPage(window, form) {
  TMainForm &f = Form;
  GridTools = AddToolBar("ToolBar");
  const auto add = [&](TIcon icon, const char *name, const QString &text, const QKeySequence &keys,
                       std::function<void()> action) {
    QAction *a = GridTools->addAction(KalvornaIcon(icon), text);
    a->setObjectName(QLatin1String(name));
    PageTool(GridTools, a, text, keys);
    connect(a, &QAction::triggered, this, [this, action] { Window.Command(action); });
    return a;
  };
  add(TIcon::AddRow, "ToolButton5", QStringLiteral("Přidat řádek"), QKeySequence(Qt::CTRL | Qt::Key_Insert),
      [&f] { f.ToolButton5Click(); });
  add(TIcon::RemoveRow, "ToolButton6", QStringLiteral("Odebrat řádek"),
      QKeySequence(Qt::CTRL | Qt::Key_Delete), [&f] { f.ToolButton6Click(); });
  add(TIcon::ClearTable, "ToolButton14", QStringLiteral("Vymazat celou tabulku"),
      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete), [&f] { f.ToolButton14Click(); });
  add(TIcon::SortByTime, "ToolButton7", QStringLiteral("Seřadit řádky podle času"),
      QKeySequence(Qt::CTRL | Qt::Key_R), [&f] { f.ToolButton7Click(); });
  add(TIcon::Recalculate, "ToolButton13", QStringLiteral("Přepočítat tabulku"), QKeySequence(Qt::Key_F9),
      [&f] { f.ToolButton13Click(); });
  ToolButton11 = GridTools->addSeparator();
  ToolButton11->setObjectName(QStringLiteral("ToolButton11"));
  ToolButton8 = add(TIcon::Import, "ToolButton8", QStringLiteral("Načíst tabulku ze souboru"),
                    QKeySequence(Qt::CTRL | Qt::Key_I), [&f] { f.ToolButton8Click(); });
  ToolButton12 = add(TIcon::Export, "ToolButton12", QStringLiteral("Exportovat tabulku do souboru"),
                     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E), [&f] { f.ToolButton12Click(); });

  GridW = new TGridView(f.Grid, this);
  GridW->setObjectName(QStringLiteral("Grid"));
  BindTable(GridW, TTableId::Grid);

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 4);
  layout->setSpacing(2);
  layout->addWidget(GridTools);
  layout->addWidget(GridW, 1);
}

void TTablePage::Sync() {
  TFormPage::Sync();
  ToolButton8->setVisible(Form.ToolButton8.Visible);
  ToolButton12->setVisible(Form.ToolButton12.Visible);
  ToolButton11->setVisible(Form.ToolButton8.Visible || Form.ToolButton12.Visible);
  GridW->SyncFromGrid();
}
