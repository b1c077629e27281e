#include "AppPaths.h"
#include "ErrorHandler.h"
#include "Icons.h"
#include "MainWindow.h"
#include "QtUiPort.h"
#include "io/Konfig.h"
#include "model/MainForm.h"

#include <QApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <string>
#include <vector>

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kalvorna"));
  QApplication::setApplicationDisplayName(QStringLiteral("Kalvorna"));
  QApplication::setApplicationVersion(QStringLiteral(KALVORNA_VERSION));
  QApplication::setOrganizationName(QStringLiteral("Kalvorna"));
  QApplication::setDesktopFileName(QStringLiteral("kalvorna"));
  QApplication::setWindowIcon(ApplicationIcon());

  // The interface is Czech, Qt's own dialogs and editing menus included.
  QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
  QTranslator qtTranslator;
  if (qtTranslator.load(QLocale(QLocale::Czech), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtTranslator);

  TKonfig config;
  QtUiPort ui;
  TMainForm form(ui, config, MakeAppPaths(QApplication::applicationDirPath()));
  config.Form = &form;
  MainWindow window(form);
  ui.Attach(&window);

  // Qt has taken its own options; the first remaining argument may name a
  // project to open.
  std::vector<std::string> arguments;
  const QStringList args = QApplication::arguments();
  for (qsizetype i = 1; i < args.size(); ++i)
    arguments.push_back(QFile::encodeName(args[i]).toStdString());
  // An error at start-up is shown, and the window opens all the same.
  RunGuarded(&window, [&] { form.FormCreate(arguments); });
  window.RefreshFromCore();
  window.show();
  window.activateWindow();
  return QApplication::exec();
}
