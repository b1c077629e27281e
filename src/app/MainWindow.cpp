#include "MainWindow.h"

#include <QTabWidget>
#include <QWidget>

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("Kalvorna []"));
  resize(700, 500);
  Pages = new QTabWidget(this);
  const QString captions[] = {QStringLiteral("Soubor"),        QStringLiteral("Hlavička"),
                              QStringLiteral("Tabulka"),       QStringLiteral("Určení minima"),
                              QStringLiteral("Srovnávací hvězdy"), QStringLiteral("Závěr")};
  for (const QString &caption : captions)
    Pages->addTab(new QWidget(Pages), caption);
  Pages->setCurrentIndex(0);
  setCentralWidget(Pages);
}
