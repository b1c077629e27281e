#include "BatchPdf.h"

#include "AppPaths.h"
#include "NahledDlg.h"
#include "QtPrintSurface.h"
#include "model/Formular.h"
#include "print/PrintEngine.h"
#include "util/Error.h"

#include <QFile>
#include <QGuiApplication>
#include <QString>

#include <exception>
#include <iostream>

namespace {

// Qt's notes about the environment (no runtime directory, no session) mean
// nothing to a job without a display and would bury the program's own
// single error line; only its serious messages get through.
void BatchMessageHandler(QtMsgType type, const QMessageLogContext &, const QString &message) {
  if (type == QtCriticalMsg || type == QtFatalMsg)
    std::cerr << "kalvorna: Qt: " << message.toStdString() << std::endl;
}

} // namespace

int RunPdfJob(const TBatchCommand &command, int &argc, char **argv) {
  qInstallMessageHandler(BatchMessageHandler);
  // Set before the application object exists, which reads it once.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
  const TAppPaths paths = MakeProgramPaths(argc > 0 ? argv[0] : nullptr);
  QGuiApplication app(argc, argv);

  TBatchSession session(paths, std::cerr);
  const std::string &input = command.Inputs.front();
  session.Ui.SetSubject(input);
  try {
    session.OpenProject(input);
  } catch (const std::exception &error) {
    std::cerr << ErrorLine(input, ErrorMessage(error)) << std::endl;
    return ExitFailure;
  }

  session.Ui.SetSubject(command.Output);
  try {
    // The pages of the print preview: a fresh layout measured as on screen.
    TQtMeasureSurface measure;
    TPrintEngine engine(measure);
    session.Formular->Print(engine);
    WritePdf(engine, QFile::decodeName(command.Output.c_str()));
  } catch (const std::exception &error) {
    std::cerr << ErrorLine(command.Output, ErrorMessage(error)) << std::endl;
    return ExitFailure;
  }
  return ExitOk;
}
