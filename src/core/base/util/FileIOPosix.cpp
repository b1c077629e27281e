// The file layer on POSIX systems: the one place of the program that talks
// to the operating system about files (besides the application's own
// directories). Its Windows counterpart is FileIOWin.cpp.
#ifndef _WIN32

#include "FileIO.h"

#include "Error.h"
#include "FileIOSystem.h"
#include "Numbers.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace fileio;

namespace fileio {

std::string SystemErrorText(int error) {
  return "systémová chyba " + FormatInt(error);
}

} // namespace fileio

namespace {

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

// rename(2), with the fault hook's other file system.
int Rename(const fs::path &from, const fs::path &to) {
  if (const int fault = OtherDeviceFault(from, to))
    return fault;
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
    ThrowTooLarge(path, static_cast<long long>(st.st_size));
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
    const fs::path temp = TemporaryNameFor(target);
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

bool PathExists(const std::string &path) {
  struct stat st {};
  return ::lstat(ToPath(path).c_str(), &st) == 0;
}

std::optional<TFileIdentity> IdentityOf(const std::string &path) {
  struct stat st {};
  if (::stat(ToPath(path).c_str(), &st) != 0)
    return std::nullopt;
  return TFileIdentity{static_cast<unsigned long long>(st.st_dev),
                       static_cast<unsigned long long>(st.st_ino)};
}

TTreeWalk WalkTree(const std::string &directory, const std::string &extension) {
  const std::string wanted = DottedExtension(extension);
  TTreeWalk walk;
  const auto unreadable = [&walk](const std::string &path, int error) {
    walk.Unreadable.push_back({path, UnreadableFolder(path, error)});
  };
  // The walk stops rather than pass a part for the whole.
  const auto fatal = StopsTheWalk;
  const auto stop = ThrowWalkStopped;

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
      if (!HasExtension(name, wanted))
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

#endif // _WIN32
