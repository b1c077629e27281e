#pragma once

#include <QMainWindow>

class QTabWidget;

// The main window: a thin view over the core's form state.
class MainWindow final : public QMainWindow {
  Q_OBJECT

public:
  explicit MainWindow(QWidget *parent = nullptr);

  QTabWidget *pages() const { return Pages; }

private:
  QTabWidget *Pages = nullptr;
};
