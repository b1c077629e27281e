#include "MainWindow.h"

#include <QApplication>

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kalvorna"));
  QApplication::setApplicationDisplayName(QStringLiteral("Kalvorna"));
  MainWindow window;
  window.show();
  return QApplication::exec();
}
