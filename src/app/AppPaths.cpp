#include "AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef KALVORNA_DATADIR
#define KALVORNA_DATADIR ""
#endif
#ifndef KALVORNA_SOURCE_DATADIR
#define KALVORNA_SOURCE_DATADIR ""
#endif

namespace {

std::string Native(const QString &path) {
  return QFile::encodeName(QDir::toNativeSeparators(path)).toStdString();
}

bool IsWritableDir(const QString &dir) {
  const QFileInfo info(dir);
  return info.isDir() && info.isWritable();
}

QString UserDir(QStandardPaths::StandardLocation location) {
  const QString dir = QStandardPaths::writableLocation(location);
  if (!dir.isEmpty())
    QDir().mkpath(dir);
  return dir;
}

} // namespace

TAppPaths MakeAppPaths(const QString &programDir) {
  TAppPaths paths;
  const QString program = QDir::cleanPath(programDir);
  paths.ProgramDir = Native(program);
  const bool portable = IsWritableDir(program);

  const QString configDir = portable ? program : UserDir(QStandardPaths::AppConfigLocation);
  paths.ConfigFile = Native(QDir(configDir).filePath(QStringLiteral("kalvorna.cfg")));

  const QString userCatalog = portable ? program : UserDir(QStandardPaths::AppDataLocation);
  paths.UserCatalogDir = Native(userCatalog);

  const QString installed = QStringLiteral(KALVORNA_DATADIR "/catalog");
  const QString source = QStringLiteral(KALVORNA_SOURCE_DATADIR "/catalog");
  QString shipped;
  if (QFileInfo(installed).isDir())
    shipped = installed;
  else if (QFileInfo(source).isDir())
    shipped = source;
  if (!shipped.isEmpty())
    paths.CatalogDirs.push_back(Native(QDir::cleanPath(shipped)));
  // The user catalogue is read after the shipped ones, so its entries win.
  if (!userCatalog.isEmpty() && QDir::cleanPath(userCatalog) != QDir::cleanPath(shipped))
    paths.CatalogDirs.push_back(paths.UserCatalogDir);

  paths.HomeDir = Native(QDir::homePath());
  return paths;
}

void SetApplicationIdentity() {
  QCoreApplication::setApplicationName(QStringLiteral("Kalvorna"));
  QCoreApplication::setApplicationVersion(QStringLiteral(KALVORNA_VERSION));
  QCoreApplication::setOrganizationName(QStringLiteral("Kalvorna"));
}

QString ProgramDirectory(const char *argv0) {
  if (QCoreApplication::instance())
    return QCoreApplication::applicationDirPath();
  // Linux names the running executable here, whatever the working directory
  // or the way the program was started.
  const QString executable = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  if (!executable.isEmpty())
    return QFileInfo(executable).absolutePath();
  return QFileInfo(QFile::decodeName(argv0 ? argv0 : "")).absolutePath();
}

TAppPaths MakeProgramPaths(const char *argv0) {
  SetApplicationIdentity();
  return MakeAppPaths(ProgramDirectory(argv0));
}
