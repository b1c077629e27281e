#include "FileIO.h"

#include "Error.h"
#include "Utils.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace {

fs::path ToPath(const std::string &utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string FromPath(const fs::path &path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

[[noreturn]] void ThrowCannotOpen(const std::string &path) {
  throw EInOutError("Soubor \"" + path + "\" nelze otevřít.");
}

[[noreturn]] void ThrowCannotRead(const std::string &path) {
  throw EInOutError("Chyba při čtení souboru \"" + path + "\".");
}

[[noreturn]] void ThrowCannotSave(const std::string &path) {
  throw EInOutError("Soubor \"" + path + "\" nelze uložit.");
}

std::string RandomSuffix() {
  thread_local std::mt19937_64 generator = [] {
    std::uint64_t seed =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    try {
      std::random_device device;
      seed ^= (static_cast<std::uint64_t>(device()) << 32) ^ device();
    } catch (...) {
      // The clock alone still gives distinct names in practice, and a clash is
      // detected before the file is created.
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

// Removes the temporary file on every path that does not reach the rename.
class TTempFileGuard {
public:
  explicit TTempFileGuard(fs::path path) : FPath(std::move(path)) {}
  ~TTempFileGuard() {
    if (!FCommitted) {
      std::error_code ec;
      fs::remove(FPath, ec);
    }
  }
  TTempFileGuard(const TTempFileGuard &) = delete;
  TTempFileGuard &operator=(const TTempFileGuard &) = delete;
  void Commit() { FCommitted = true; }

private:
  fs::path FPath;
  bool FCommitted = false;
};

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && AsciiUpperCase(a) == AsciiUpperCase(b);
}

} // namespace

std::string ReadFileBytes(const std::string &path) {
  const fs::path file = ToPath(path);
  std::error_code ec;
  // A directory opens as a stream on some systems and reads as nothing.
  if (fs::is_directory(file, ec))
    ThrowCannotOpen(path);
  std::ifstream stream(file, std::ios::binary);
  if (!stream.is_open())
    ThrowCannotOpen(path);
  std::string bytes;
  char buffer[65536];
  try {
    while (stream.read(buffer, sizeof buffer) || stream.gcount() > 0)
      bytes.append(buffer, static_cast<size_t>(stream.gcount()));
  } catch (const std::ios_base::failure &) {
    ThrowCannotRead(path);
  }
  if (stream.bad())
    ThrowCannotRead(path);
  return bytes;
}

void WriteFileAtomic(const std::string &path, std::string_view bytes) {
  const fs::path target = ToPath(path);
  const fs::path name = target.filename();
  if (name.empty() || name == "." || name == "..")
    ThrowCannotSave(path);

  std::error_code ec;
  fs::path temp;
  for (int attempt = 0;; ++attempt) {
    fs::path candidate = target;
    candidate.replace_filename(name.u8string() + u8"." + fs::path(RandomSuffix()).u8string() + u8".tmp");
    if (!fs::exists(fs::symlink_status(candidate, ec))) {
      temp = std::move(candidate);
      break;
    }
    if (attempt == 100)
      ThrowCannotSave(path);
  }

  TTempFileGuard guard(temp);
  try {
    std::ofstream stream(temp, std::ios::binary | std::ios::trunc);
    if (!stream.is_open())
      ThrowCannotSave(path);

    const long long limit = TFileFaults::FailWriteAfterBytes;
    const bool injectFault = limit >= 0;
    std::string_view part = bytes;
    if (injectFault && static_cast<unsigned long long>(limit) < part.size())
      part = part.substr(0, static_cast<size_t>(limit));

    stream.write(part.data(), static_cast<std::streamsize>(part.size()));
    if (!stream)
      ThrowCannotSave(path);
    stream.flush();
    if (!stream)
      ThrowCannotSave(path);
    stream.close();
    if (!stream || injectFault)
      ThrowCannotSave(path);
  } catch (const std::ios_base::failure &) {
    ThrowCannotSave(path);
  }

  // A file the user made private stays private after it is replaced.
  const fs::file_status old = fs::status(target, ec);
  if (!ec && fs::is_regular_file(old))
    fs::permissions(temp, old.permissions(), fs::perm_options::replace, ec);

  fs::rename(temp, target, ec);
  if (ec)
    ThrowCannotSave(path);
  guard.Commit();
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
  const std::string wanted = !extension.empty() && extension.front() != '.' ? "." + extension : extension;
  std::error_code ec;
  fs::directory_iterator it(ToPath(directory), ec);
  const fs::directory_iterator end;
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code statusError;
    if (!it->is_regular_file(statusError))
      continue;
    if (EqualsIgnoringAsciiCase(FromPath(it->path().extension()), wanted))
      files.push_back(FromPath(it->path()));
  }
  std::sort(files.begin(), files.end(), [](const std::string &a, const std::string &b) {
    return ExtractFileName(a) < ExtractFileName(b);
  });
  return files;
}

std::string ExtractFileDir(const std::string &path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos)
    return {};
  if (slash == 0)
    return "/";
  return path.substr(0, slash);
}

std::string ExtractFileName(const std::string &path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string IncludeTrailingPathDelimiter(const std::string &path) {
  if (path.empty() || path.back() == '/')
    return path;
  return path + "/";
}

bool DeleteFile(const std::string &path) {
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
