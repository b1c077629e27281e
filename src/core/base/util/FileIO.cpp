#include "FileIO.h"

#include "Error.h"
#include "Utils.h"

#include "Numbers.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>

// The one place of the program that talks to the operating system about
// files (besides the application's own directories): POSIX today.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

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

[[noreturn]] void ThrowCannotOpen(const std::string &path, const std::string &reason) {
  throw EInOutError("Soubor " + Quoted(path) + " nelze otevřít: " + reason + ".");
}

[[noreturn]] void ThrowCannotRead(const std::string &path, int error) {
  throw EInOutError("Chyba při čtení souboru " + Quoted(path) + ": " +
                    FileErrorReason(error, TFileAction::Read) + ".");
}

[[noreturn]] void ThrowCannotSave(const std::string &path, int error) {
  throw EInOutError("Soubor " + Quoted(path) +
                    " nelze uložit: " + FileErrorReason(error, TFileAction::Write) + ".");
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

// Closes a descriptor on every path.
class TFd {
public:
  explicit TFd(int fd) : FFd(fd) {}
  ~TFd() {
    if (FFd >= 0)
      ::close(FFd);
  }
  TFd(const TFd &) = delete;
  TFd &operator=(const TFd &) = delete;
  int Get() const { return FFd; }
  // Closes now and tells the error a delayed write may only report here.
  int Close() {
    const int fd = FFd;
    FFd = -1;
    return ::close(fd) == 0 ? 0 : errno;
  }

private:
  int FFd;
};

// Removes a file on every path that does not commit it.
class TTempFileGuard {
public:
  explicit TTempFileGuard(fs::path path) : FPath(std::move(path)) {}
  ~TTempFileGuard() {
    if (!FCommitted)
      ::unlink(FPath.c_str());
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

[[noreturn]] void ThrowRefused(const std::string &path, const std::string &reason) {
  throw EInOutError("Soubor " + Quoted(path) + " nelze uložit: " + reason + ".");
}

// "/dev" or "/proc" when the path (made absolute, without resolving links)
// lies in one of them: devices, and links that name whatever a descriptor
// of some process is open on (/dev/stdout, /proc/self/fd/1).
std::string SystemDirectoryOf(const fs::path &path) {
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  if (ec)
    absolute = path;
  absolute = absolute.lexically_normal();
  auto part = absolute.begin();
  if (part == absolute.end() || *part != absolute.root_path())
    return {};
  if (++part == absolute.end())
    return {};
  if (*part == "dev")
    return "/dev";
  if (*part == "proc")
    return "/proc";
  return {};
}

void RefuseSystemDirectory(const std::string &shown, const fs::path &path) {
  const std::string system = SystemDirectoryOf(path);
  if (!system.empty())
    ThrowRefused(shown, "leží v systémovém adresáři " + system);
}

// The file a path finally names: symbolic links are followed, also dangling
// ones (the file they name is then created). 0 or the system error (ELOOP).
// Every step of the way is checked, so that a link into /proc is refused
// before it is read.
int ResolveLinks(const std::string &shown, fs::path &path) {
  for (int depth = 0; depth < 40; ++depth) {
    RefuseSystemDirectory(shown, path);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
      return 0;
    std::error_code ec;
    const fs::path target = fs::read_symlink(path, ec);
    if (ec)
      return ec.value();
    path = (target.is_absolute() ? target : path.parent_path() / target).lexically_normal();
  }
  return ELOOP;
}

bool InGroup(gid_t group) {
  if (group == ::getegid())
    return true;
  const int count = ::getgroups(0, nullptr);
  if (count <= 0)
    return false;
  std::vector<gid_t> groups(static_cast<size_t>(count));
  const int got = ::getgroups(count, groups.data());
  return got > 0 && std::find(groups.begin(), groups.begin() + got, group) != groups.begin() + got;
}

// The permission bits as the user's class reads them. Root is taken as the
// owner: the system would let root write anything, but a file its owner
// marked read-only is meant to stay as it is whoever runs the program.
bool ModeDeniesWriting(const struct stat &st) {
  const uid_t user = ::geteuid();
  if (user == 0 || user == st.st_uid)
    return (st.st_mode & S_IWUSR) == 0;
  if (InGroup(st.st_gid))
    return (st.st_mode & S_IWGRP) == 0;
  return (st.st_mode & S_IWOTH) == 0;
}

// The file a write to path replaces, or an EInOutError with the reason the
// target is refused. old receives its state; hasOld whether it exists.
fs::path WriteTarget(const std::string &path, struct stat &old, bool &hasOld) {
  fs::path target = ToPath(path);
  const fs::path name = target.filename();
  if (name.empty() || name == "." || name == "..")
    ThrowCannotSave(path, EISDIR);
  if (const int error = ResolveLinks(path, target))
    ThrowCannotSave(path, error);
  // A directory on the way may itself be a link into /dev or /proc.
  std::error_code ec;
  const fs::path directory =
      fs::canonical(target.has_parent_path() ? target.parent_path() : fs::path("."), ec);
  if (!ec)
    RefuseSystemDirectory(path, directory);

  hasOld = ::stat(target.c_str(), &old) == 0;
  if (hasOld) {
    if (S_ISDIR(old.st_mode))
      ThrowCannotSave(path, EISDIR);
    if (!S_ISREG(old.st_mode))
      ThrowRefused(path, "není to obyčejný soubor");
    if (ModeDeniesWriting(old))
      ThrowRefused(path, "soubor je jen pro čtení");
  }
  return target;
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

// rename(2), with the fault hook's other file system.
int Rename(const fs::path &from, const fs::path &to) {
  if (!TFileFaults::OtherDevice.empty()) {
    const fs::path other = ToPath(TFileFaults::OtherDevice);
    if (UnderDirectory(from, other) != UnderDirectory(to, other))
      return EXDEV;
  }
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Creates a new file exclusively (never through a link) and writes all bytes
// to it, then flushes it to disk. 0 or the system error; the file is left for
// the caller to remove.
int CreateAndWrite(const fs::path &path, std::string_view bytes, mode_t mode) {
  if (TFileFaults::FailCreateErrno != 0)
    return TFileFaults::FailCreateErrno;
  TFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode));
  if (fd.Get() < 0)
    return errno;
  const long long limit = TFileFaults::FailWriteAfterBytes;
  std::string_view part = bytes;
  if (limit >= 0 && static_cast<unsigned long long>(limit) < part.size())
    part = part.substr(0, static_cast<size_t>(limit));
  while (!part.empty()) {
    const ssize_t written = ::write(fd.Get(), part.data(), part.size());
    if (written < 0) {
      if (errno == EINTR)
        continue;
      return errno;
    }
    part.remove_prefix(static_cast<size_t>(written));
  }
  if (limit >= 0)
    return ENOSPC;
  // The rename that follows must never put an empty or half-written file in
  // place of the old one, also not after a power cut.
  if (::fsync(fd.Get()) != 0 && errno != EINVAL && errno != EROFS)
    return errno;
  return fd.Close();
}

} // namespace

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
    return "systémová chyba " + FormatInt(error);
  }
}

std::string ReadFileBytes(const std::string &path) {
  // Non-blocking, so that opening a FIFO does not wait for a writer.
  TFd fd(::open(ToPath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.Get() < 0)
    ThrowCannotOpen(path, FileErrorReason(errno, TFileAction::Read));
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0)
    ThrowCannotOpen(path, FileErrorReason(errno, TFileAction::Read));
  if (S_ISDIR(st.st_mode))
    ThrowCannotOpen(path, "je to adresář");
  if (!S_ISREG(st.st_mode))
    ThrowCannotOpen(path, "není to obyčejný soubor");
  if (st.st_size > MaxInputFileBytes)
    throw EInOutError("Soubor " + Quoted(path) + " nelze otevřít: je příliš velký (" +
                      FormatInt(static_cast<long long>(st.st_size / (1024 * 1024))) + " MB, nejvýše " +
                      FormatInt(MaxInputFileBytes / (1024 * 1024)) + " MB).");
  const int flags = ::fcntl(fd.Get(), F_GETFL);
  if (flags >= 0)
    ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK);

  std::string bytes;
  bytes.reserve(static_cast<size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR)
        continue;
      ThrowCannotRead(path, errno);
    }
    if (got == 0)
      break;
    if (bytes.size() + static_cast<size_t>(got) > static_cast<size_t>(MaxInputFileBytes))
      ThrowCannotOpen(path, "je příliš velký");
    bytes.append(buffer, static_cast<size_t>(got));
  }
  return bytes;
}

void WriteFileAtomic(const std::string &path, std::string_view bytes) {
  struct stat old {};
  bool hasOld = false;
  const fs::path target = WriteTarget(path, old, hasOld);
  // A file the user made private stays private after it is replaced.
  const mode_t mode = hasOld ? (old.st_mode & 07777) : 0666;

  for (int attempt = 0;; ++attempt) {
    fs::path temp = target;
    temp.replace_filename(target.filename().u8string() + u8"." + fs::path(RandomSuffix()).u8string() +
                          u8".tmp");
    TTempFileGuard guard(temp);
    const int error = CreateAndWrite(temp, bytes, mode);
    if (error == EEXIST && attempt < 100) {
      guard.Commit(); // someone else's file: not ours to remove
      continue;
    }
    if (error != 0)
      ThrowCannotSave(path, error);
    // The mode given to open is masked by the umask; an existing file's own
    // permissions are restored exactly.
    if (hasOld)
      ::chmod(temp.c_str(), mode);
    if (const int renameError = Rename(temp, target))
      ThrowCannotSave(path, renameError);
    guard.Commit();
    return;
  }
}

std::string CheckedWriteTarget(const std::string &path) {
  struct stat old {};
  bool hasOld = false;
  return FromPath(WriteTarget(path, old, hasOld));
}

bool IsReadOnlyFile(const std::string &path) {
  struct stat st {};
  return ::stat(ToPath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode) && ModeDeniesWriting(st);
}

void WriteNewFile(const std::string &path, std::string_view bytes) {
  const fs::path file = ToPath(path);
  RefuseSystemDirectory(path, file);
  const int error = CreateAndWrite(file, bytes, 0666);
  if (error == EEXIST)
    ThrowCannotSave(path, EEXIST);
  if (error != 0) {
    ::unlink(file.c_str());
    ThrowCannotSave(path, error);
  }
}

void RenameOver(const std::string &from, const std::string &to) {
  struct stat old {};
  bool hasOld = false;
  const fs::path target = WriteTarget(to, old, hasOld);
  if (const int error = Rename(ToPath(from), target))
    ThrowCannotSave(to, error);
}

bool FileExists(const std::string &path) {
  std::error_code ec;
  return fs::is_regular_file(ToPath(path), ec);
}

bool PathExists(const std::string &path) {
  struct stat st {};
  return ::lstat(ToPath(path).c_str(), &st) == 0;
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

std::optional<TFileIdentity> IdentityOf(const std::string &path) {
  struct stat st {};
  if (::stat(ToPath(path).c_str(), &st) != 0)
    return std::nullopt;
  return TFileIdentity{static_cast<unsigned long long>(st.st_dev),
                       static_cast<unsigned long long>(st.st_ino)};
}

TTreeWalk WalkTree(const std::string &directory, const std::string &extension) {
  const std::string wanted = !extension.empty() && extension.front() != '.' ? "." + extension : extension;
  TTreeWalk walk;
  const auto unreadable = [&walk](const std::string &path, int error) {
    walk.Unreadable.push_back({path, "Složku " + Quoted(path) + " nelze přečíst: " +
                                         FileErrorReason(error, TFileAction::Read) + "."});
  };
  // Without a descriptor or memory no directory after this one could be
  // read either: the walk stops rather than pass a part for the whole.
  const auto fatal = [](int error) { return error == EMFILE || error == ENFILE || error == ENOMEM; };
  const auto stop = [](const std::string &path, int error) {
    throw EInOutError("Složku " + Quoted(path) +
                      " nelze projít celou: " + FileErrorReason(error, TFileAction::Read) + ".");
  };

  std::vector<std::string> pending{directory};
  std::vector<TFileIdentity> visited;
  while (!pending.empty()) {
    const std::string path = std::move(pending.back());
    pending.pop_back();
    DIR *dir = ::opendir(ToPath(path).c_str());
    if (!dir) {
      const int error = errno;
      if (fatal(error))
        stop(path, error);
      unreadable(path, error);
      continue;
    }
    struct stat self {};
    const int fd = ::dirfd(dir);
    if (::fstat(fd, &self) == 0) {
      // A directory mounted below itself is walked once.
      const TFileIdentity id{static_cast<unsigned long long>(self.st_dev),
                             static_cast<unsigned long long>(self.st_ino)};
      if (std::find(visited.begin(), visited.end(), id) != visited.end()) {
        ::closedir(dir);
        continue;
      }
      visited.push_back(id);
    }
    const std::string prefix = IncludeTrailingPathDelimiter(path);
    std::vector<std::string> below;
    int failed = 0;
    for (;;) {
      errno = 0;
      const dirent *entry = ::readdir(dir);
      if (!entry) {
        failed = errno;
        break;
      }
      const std::string name = entry->d_name;
      if (name == "." || name == "..")
        continue;
      struct stat st {};
      bool known = false;
      if (entry->d_type == DT_DIR || entry->d_type == DT_UNKNOWN) {
        if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
          continue; // gone meanwhile
        known = true;
        if (S_ISDIR(st.st_mode)) {
          below.push_back(prefix + name);
          continue;
        }
      }
      if (!EqualsIgnoringAsciiCase(FromPath(ToPath(name).extension()), wanted))
        continue;
      // A link is followed to what it names: a file counts, a directory not.
      if ((!known || S_ISLNK(st.st_mode)) && ::fstatat(fd, entry->d_name, &st, 0) != 0)
        continue;
      if (!S_ISREG(st.st_mode))
        continue;
      walk.Files.push_back(
          {prefix + name,
           {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)}});
    }
    ::closedir(dir);
    if (failed) {
      if (fatal(failed))
        stop(path, failed);
      unreadable(path, failed);
    }
    // Deeper directories in name order, so that errors come in the order of the list.
    std::sort(below.rbegin(), below.rend());
    for (std::string &sub : below)
      pending.push_back(std::move(sub));
  }
  std::sort(walk.Files.begin(), walk.Files.end(),
            [](const TTreeFile &a, const TTreeFile &b) { return a.Path < b.Path; });
  return walk;
}

namespace {

// A name ends at "/" everywhere and also at "\\" where the system writes
// paths with it, as the listing functions of Windows do.
bool IsPathSeparator(char c) {
  return c == '/' || c == static_cast<char>(fs::path::preferred_separator);
}

} // namespace

std::string ExtractFileDir(const std::string &path) {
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
  return path + static_cast<char>(fs::path::preferred_separator);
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
