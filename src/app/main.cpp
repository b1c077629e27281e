#include "AppPaths.h"
#include "BatchPdf.h"
#include "Icons.h"
#include "MainWindow.h"
#include "QtUiPort.h"
#include "batch/Batch.h"
#include "form/MainForm.h"
#include "io/Konfig.h"

#include <QApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <iostream>
#include <string>
#include <vector>

namespace {

int RunWindow(int &argc, char *argv[]) {
  QApplication app(argc, argv);
  SetApplicationIdentity();
  // No display name: the platform would append it to every window title,
  // and the main window's title begins with the program's name already.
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
  TMainForm form(ui, config, MakeProgramPaths(argv[0]));
  MainWindow window(form);
  ui.Attach(&window);

  // Qt has taken its own options; the first remaining argument may name a
  // project to open.
  std::vector<std::string> arguments;
  const QStringList args = QApplication::arguments();
  for (qsizetype i = 1; i < args.size(); ++i)
    arguments.push_back(QFile::encodeName(args[i]).toStdString());
  // An error at start-up is shown, and the window opens all the same.
  window.Start(arguments);
  window.show();
  window.activateWindow();
  return QApplication::exec();
}

} // namespace

int main(int argc, char *argv[]) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i)
    arguments.emplace_back(argv[i]);
  const TBatchCommand command = ParseCommandLine(arguments);
  switch (command.Mode) {
  case TBatchMode::Window:
    return RunWindow(argc, argv);
  case TBatchMode::Pdf:
    return RunPdfJob(command, argc, argv);
  case TBatchMode::Save:
  case TBatchMode::Import:
  case TBatchMode::Export:
  case TBatchMode::Info:
  case TBatchMode::Predict:
  case TBatchMode::Minimum:
  case TBatchMode::Minima:
    // No application object at all: these jobs need neither a display nor
    // fonts, only the catalogue directories the window would use.
    return RunBatch(command, MakeProgramPaths(argc > 0 ? argv[0] : nullptr), std::cout, std::cerr);
  case TBatchMode::Help:
  case TBatchMode::Version:
  case TBatchMode::Usage:
    break;
  }
  return RunBatch(command, TAppPaths{}, std::cout, std::cerr);
}
