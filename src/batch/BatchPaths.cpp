#include "BatchPaths.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#include <shlobj.h>
#else
#include <unistd.h>
#endif

#ifndef KALVORNA_DATADIR
#define KALVORNA_DATADIR ""
#endif
#ifndef KALVORNA_SOURCE_DATADIR
#define KALVORNA_SOURCE_DATADIR ""
#endif

namespace fs = std::filesystem;

namespace {

fs::path ToPath(const std::string &utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

// A path as the system writes it: no "." or ".." steps, no separator at the
// end but the root's.
std::string Native(fs::path path) {
  path = path.lexically_normal().make_preferred();
  if (!path.has_filename() && path.has_relative_path())
    path = path.parent_path();
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::string Environment(const char *name) {
  const char *value = std::getenv(name);
  return value ? value : "";
}

fs::path ProgramDirectory(const char *argv0) {
  std::error_code ec;
#ifdef _WIN32
  std::wstring module(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, module.data(), static_cast<DWORD>(module.size()));
    if (length == 0)
      break;
    if (length < module.size()) {
      module.resize(length);
      return fs::path(module).parent_path();
    }
    module.resize(module.size() * 2);
  }
#else
  // Linux names the running executable here, whatever the working directory
  // or the way the program was started.
  const fs::path executable = fs::canonical("/proc/self/exe", ec);
  if (!ec)
    return executable.parent_path();
#endif
  return fs::absolute(ToPath(argv0 ? argv0 : ""), ec).parent_path();
}

bool IsWritableDirectory(const fs::path &dir) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec))
    return false;
#ifdef _WIN32
  // Windows' permissions are not in the attributes: a file is made to see.
  const fs::path probe = dir / L"kalvorna-write-test.tmp";
  const HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return false;
  CloseHandle(file);
  return true;
#else
  return ::access(dir.c_str(), W_OK) == 0;
#endif
}

fs::path HomeDirectory() {
#ifdef _WIN32
  const std::string profile = Environment("USERPROFILE");
  if (!profile.empty())
    return ToPath(profile);
  return ToPath(Environment("HOMEDRIVE") + Environment("HOMEPATH"));
#else
  const std::string home = Environment("HOME");
  return home.empty() ? fs::path("/") : ToPath(home);
#endif
}

// The per-user directory of one kind, with the program's own folder in it,
// made when missing.
enum class TUserDir { Config, Data };
fs::path UserDirectory(TUserDir kind) {
  fs::path base;
#ifdef _WIN32
  PWSTR known = nullptr;
  if (SHGetKnownFolderPath(kind == TUserDir::Config ? FOLDERID_LocalAppData : FOLDERID_RoamingAppData, 0, nullptr,
                           &known) == S_OK)
    base = fs::path(known);
  CoTaskMemFree(known);
#else
  // The desktop's own variables count when they hold an absolute path.
  const fs::path variable = ToPath(Environment(kind == TUserDir::Config ? "XDG_CONFIG_HOME" : "XDG_DATA_HOME"));
  base = variable.is_absolute() ? variable
                                : HomeDirectory() / (kind == TUserDir::Config ? ".config" : ".local/share");
#endif
  if (base.empty())
    return {};
  const fs::path dir = base / "Kalvorna" / "Kalvorna";
  std::error_code ec;
  fs::create_directories(dir, ec);
  return dir;
}

// share/kalvorna beside the program's bin directory, wherever the package
// was unpacked; else the configured data directory; else the source tree.
fs::path ShippedDataDirectory(const fs::path &programDir) {
  const fs::path candidates[] = {programDir / ".." / "share" / "kalvorna", ToPath(KALVORNA_DATADIR),
                                 ToPath(KALVORNA_SOURCE_DATADIR)};
  for (const fs::path &dir : candidates) {
    std::error_code ec;
    if (!dir.empty() && fs::is_directory(dir / "catalog", ec))
      return fs::absolute(dir, ec).lexically_normal();
  }
  return {};
}

} // namespace

TAppPaths MakeBatchPaths(const char *argv0) {
  TAppPaths paths;
  const fs::path program = ProgramDirectory(argv0).lexically_normal();
  paths.ProgramDir = Native(program);
  const bool portable = IsWritableDirectory(program);

  const fs::path configDir = portable ? program : UserDirectory(TUserDir::Config);
  paths.ConfigFile = Native(configDir / "kalvorna.cfg");

  const fs::path userCatalog = portable ? program : UserDirectory(TUserDir::Data);
  paths.UserCatalogDir = Native(userCatalog);

  const fs::path data = ShippedDataDirectory(program);
  const std::string shipped = data.empty() ? std::string() : Native(data / "catalog");
  if (!shipped.empty())
    paths.CatalogDirs.push_back(shipped);
  // The user catalogue is read after the shipped ones, so its entries win.
  if (!userCatalog.empty() && paths.UserCatalogDir != shipped)
    paths.CatalogDirs.push_back(paths.UserCatalogDir);

  paths.HomeDir = Native(HomeDirectory());
  return paths;
}
