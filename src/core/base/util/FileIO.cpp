#include "FileIO.h"

#include "Error.h"
#include "FileIOSystem.h"
#include "Utils.h"

#include "Numbers.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>

// The portable part of the file boundary. What asks the operating system
// itself lives in FileIOPosix.cpp and FileIOWin.cpp, one of which is built.

namespace fs = std::filesystem;

namespace fileio {

fs::path ToPath(const std::string &utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string FromPath(const fs::path &path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::string Quoted(const std::string &path) {
  return "\"" + path + "\"";
}

void ThrowCannotOpen(const std::string &path, const std::string &reason) {
  throw EInOutError("Soubor " + Quoted(path) + " nelze otevřít: " + reason + ".");
}

void ThrowCannotRead(const std::string &path, int error) {
  throw EInOutError("Chyba při čtení souboru " + Quoted(path) + ": " +
                    FileErrorReason(error, TFileAction::Read) + ".");
}

void ThrowCannotSave(const std::string &path, int error) {
  throw EInOutError("Soubor " + Quoted(path) +
                    " nelze uložit: " + FileErrorReason(error, TFileAction::Write) + ".");
}

void ThrowRefused(const std::string &path, const std::string &reason) {
  throw EInOutError("Soubor " + Quoted(path) + " nelze uložit: " + reason + ".");
}

void ThrowTooLarge(const std::string &path, long long bytes) {
  throw EInOutError("Soubor " + Quoted(path) + " nelze otevřít: je příliš velký (" +
                    FormatInt(bytes / (1024 * 1024)) + " MB, nejvýše " +
                    FormatInt(MaxInputFileBytes / (1024 * 1024)) + " MB).");
}

void ThrowWalkStopped(const std::string &path, int error) {
  throw EInOutError("Složku " + Quoted(path) +
                    " nelze projít celou: " + FileErrorReason(error, TFileAction::Read) + ".");
}

std::string UnreadableFolder(const std::string &path, int error) {
  return "Složku " + Quoted(path) + " nelze přečíst: " + FileErrorReason(error, TFileAction::Read) + ".";
}

bool StopsTheWalk(int error) {
  return error == EMFILE || error == ENFILE || error == ENOMEM;
}

namespace {

std::string RandomSuffix() {
  thread_local std::mt19937_64 generator = [] {
    std::uint64_t seed =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    try {
      std::random_device device;
      seed ^= (static_cast<std::uint64_t>(device()) << 32) ^ device();
    } catch (...) {
      // The clock alone still gives distinct names in practice, and a clash is
      // detected when the file is created.
    }
    return std::mt19937_64(seed);
  }();
  static const char digits[] = "0123456789abcdef";
  std::uint64_t value = generator();
  std::string suffix;
  for (int i = 0; i < 16; ++i) {
    suffix.push_back(digits[value & 0xF]);
    value >>= 4;
  }
  return suffix;
}

bool UnderDirectory(const fs::path &path, const fs::path &directory) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec).lexically_normal();
  const fs::path root = fs::absolute(directory, ec).lexically_normal();
  auto a = absolute.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++a) {
    if (r->empty())
      continue; // the trailing "" of a directory given with a final "/"
    if (a == absolute.end() || *a != *r)
      return false;
  }
  return true;
}

} // namespace

fs::path TemporaryNameFor(const fs::path &target) {
  fs::path temp = target;
  temp.replace_filename(target.filename().u8string() + u8"." + fs::path(RandomSuffix()).u8string() + u8".tmp");
  return temp;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && AsciiUpperCase(a) == AsciiUpperCase(b);
}

std::string DottedExtension(const std::string &extension) {
  return !extension.empty() && extension.front() != '.' ? "." + extension : extension;
}

bool HasExtension(const std::string &name, const std::string &dotted) {
  return EqualsIgnoringAsciiCase(FromPath(ToPath(name).extension()), dotted);
}

int OtherDeviceFault(const fs::path &from, const fs::path &to) {
  if (TFileFaults::OtherDevice.empty())
    return 0;
  const fs::path other = ToPath(TFileFaults::OtherDevice);
  return UnderDirectory(from, other) != UnderDirectory(to, other) ? EXDEV : 0;
}

} // namespace fileio

using namespace fileio;

std::string FileErrorReason(int error, TFileAction action) {
  switch (error) {
  case EACCES:
  case EPERM:
    return "chybí oprávnění";
  case ENOSPC:
#ifdef EDQUOT
  case EDQUOT:
#endif
    return "disk je plný";
  case ENOENT:
    return action == TFileAction::Read ? "soubor neexistuje" : "adresář neexistuje";
  case EISDIR:
    return "je to adresář";
  case ENOTDIR:
    return "část cesty není adresář";
  case EROFS:
    return "disk je jen pro čtení";
  case ENAMETOOLONG:
    return "jméno je příliš dlouhé";
  case ELOOP:
    return "příliš mnoho symbolických odkazů";
  case EIO:
    return "chyba vstupu/výstupu disku";
  case EMFILE:
  case ENFILE:
    return "je otevřeno příliš mnoho souborů";
  case EBUSY:
  case ETXTBSY:
    return "soubor je používán";
  case ENOMEM:
    return "nedostatek paměti";
  case EEXIST:
    return "soubor již existuje";
  case EXDEV:
    return "cíl leží na jiném souborovém systému";
  default:
    return SystemErrorText(error);
  }
}

bool FileExists(const std::string &path) {
  std::error_code ec;
  return fs::is_regular_file(ToPath(path), ec);
}

bool DirectoryExists(const std::string &path) {
  std::error_code ec;
  return fs::is_directory(ToPath(path), ec);
}

std::vector<std::string> ListFiles(const std::string &directory, const std::string &extension) {
  std::vector<std::string> files;
  const std::string wanted = DottedExtension(extension);
  std::error_code ec;
  fs::directory_iterator it(ToPath(directory), ec);
  const fs::directory_iterator end;
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code statusError;
    if (!it->is_regular_file(statusError))
      continue;
    const std::string name = FromPath(it->path().filename());
    if (HasExtension(name, wanted))
      files.push_back(IncludeTrailingPathDelimiter(directory) + name);
  }
  std::sort(files.begin(), files.end(), [](const std::string &a, const std::string &b) {
    return ExtractFileName(a) < ExtractFileName(b);
  });
  return files;
}

namespace {

// A name ends at "/" everywhere and also at "\\" where the system writes
// paths with it, as the listing functions of Windows do.
bool IsPathSeparator(char c) {
  return c == '/' || c == static_cast<char>(fs::path::preferred_separator);
}


bool OnlySeparators(const std::string &text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), IsPathSeparator);
}

} // namespace

std::string ExtractFileDir(const std::string &path) {
  // The root alone ("/") is its own directory.
  if (OnlySeparators(path))
    return path.substr(0, 1);
  const fs::path whole = ToPath(path);
  std::string dir = path.substr(0, path.size() - FromPath(whole.filename()).size());
  // One separator goes with the name; the root ("/", "C:\\") keeps its own.
  if (!dir.empty() && IsPathSeparator(dir.back()) && dir != FromPath(whole.root_path()))
    dir.pop_back();
  return dir;
}

std::string ExtractFileName(const std::string &path) {
  return FromPath(ToPath(path).filename());
}

std::string IncludeTrailingPathDelimiter(const std::string &path) {
  // A path without a name ends in a separator already or is a bare drive
  // ("C:"), whose meaning a separator would change.
  if (path.empty() || !ToPath(path).has_filename())
    return path;
  // The separator the path already uses, so that it stays written one way
  // ("C:/data" + "/"); the system's own where it has none.
  const auto last = std::find_if(path.rbegin(), path.rend(), IsPathSeparator);
  return path + (last != path.rend() ? *last : static_cast<char>(fs::path::preferred_separator));
}

std::string ExcludeTrailingPathDelimiter(std::string path) {
  const std::string root = FromPath(ToPath(path).root_path());
  while (path.size() > 1 && IsPathSeparator(path.back()) && path != root)
    path.pop_back();
  return path;
}

bool RemoveFile(const std::string &path) {
  std::error_code ec;
  const fs::path file = ToPath(path);
  if (fs::is_directory(fs::symlink_status(file, ec)))
    return false;
  return fs::remove(file, ec) && !ec;
}

bool RenameFile(const std::string &oldPath, const std::string &newPath) {
  std::error_code ec;
  const fs::path to = ToPath(newPath);
  if (fs::exists(fs::symlink_status(to, ec)))
    return false;
  fs::rename(ToPath(oldPath), to, ec);
  return !ec;
}

std::vector<std::string> SplitLines(std::string_view bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    const auto lf = bytes.find('\n', start);
    if (lf == std::string_view::npos) {
      lines.emplace_back(bytes.substr(start));
      break;
    }
    size_t end = lf;
    if (end > start && bytes[end - 1] == '\r')
      --end;
    lines.emplace_back(bytes.substr(start, end - start));
    start = lf + 1;
  }
  return lines;
}
