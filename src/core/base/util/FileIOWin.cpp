// The file layer on Windows: the same promises as FileIOPosix.cpp, kept
// with the calls of the system itself. Paths go to the system as UTF-16 and
// every file is opened by CreateFileW, which knows no text mode: the bytes
// are written and read as they are (no CR added before LF, no end at 0x1A).
// Where POSIX refuses /dev and /proc, this layer refuses the device names
// ("NUL", "CON", "COM1", paths into "\\.\"); the read-only attribute
// stands for the permission bits; and a file another program holds open
// without letting it be replaced is refused ("soubor je používán") before
// the new file is written rather than after.
#ifdef _WIN32

#include "FileIO.h"

#include "Error.h"
#include "FileIOSystem.h"
#include "Numbers.h"
#include "Utils.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>

#include <windows.h>

namespace fs = std::filesystem;
using namespace fileio;

namespace {

// The system's error as an errno value where the program has its own words
// for it; otherwise passed on as the negative system code, which
// SystemErrorText has the system describe.
int FromSystemError(DWORD code) {
  switch (code) {
  case ERROR_ACCESS_DENIED:
  case ERROR_PRIVILEGE_NOT_HELD:
    return EACCES;
  case ERROR_FILE_NOT_FOUND:
  case ERROR_PATH_NOT_FOUND:
  case ERROR_INVALID_DRIVE:
  case ERROR_BAD_NETPATH:
    return ENOENT;
  case ERROR_DISK_FULL:
  case ERROR_HANDLE_DISK_FULL:
    return ENOSPC;
  case ERROR_FILE_EXISTS:
  case ERROR_ALREADY_EXISTS:
    return EEXIST;
  case ERROR_SHARING_VIOLATION:
  case ERROR_LOCK_VIOLATION:
  case ERROR_USER_MAPPED_FILE:
    return EBUSY;
  case ERROR_WRITE_PROTECT:
    return EROFS;
  case ERROR_FILENAME_EXCED_RANGE:
    return ENAMETOOLONG;
  case ERROR_NOT_SAME_DEVICE:
    return EXDEV;
  case ERROR_TOO_MANY_OPEN_FILES:
    return EMFILE;
  case ERROR_NOT_ENOUGH_MEMORY:
  case ERROR_OUTOFMEMORY:
    return ENOMEM;
  case ERROR_CANT_RESOLVE_FILENAME:
    return ELOOP;
  case ERROR_DIRECTORY:
    return ENOTDIR;
  case ERROR_CRC:
  case ERROR_READ_FAULT:
  case ERROR_WRITE_FAULT:
  case ERROR_GEN_FAILURE:
    return EIO;
  default:
    return code > static_cast<DWORD>(INT_MAX) ? EIO : -static_cast<int>(code);
  }
}

int LastError() {
  return FromSystemError(GetLastError());
}

// The system calls a file standing where a directory of the path should be
// a missing path; the program says what is in the way.
int MissingOrNotADirectory(const std::filesystem::path &path, int error) {
  if (error != ENOENT)
    return error;
  for (std::filesystem::path up = path.parent_path(); !up.empty() && up != up.parent_path();
       up = up.parent_path()) {
    const DWORD attributes = GetFileAttributesW(up.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
      return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? error : ENOTDIR;
  }
  return error;
}

std::string Utf8Of(const wchar_t *text, int length) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(std::max(size, 0)), '\0');
  if (size > 0)
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
  return out;
}

// Closes a handle on every path.
class THandle {
public:
  explicit THandle(HANDLE handle) : FHandle(handle) {}
  ~THandle() {
    if (Valid())
      CloseHandle(FHandle);
  }
  THandle(const THandle &) = delete;
  THandle &operator=(const THandle &) = delete;
  HANDLE Get() const { return FHandle; }
  bool Valid() const { return FHandle != INVALID_HANDLE_VALUE && FHandle != nullptr; }
  // Closes now and tells the error a delayed write may only report here.
  int Close() {
    const HANDLE handle = FHandle;
    FHandle = INVALID_HANDLE_VALUE;
    return CloseHandle(handle) ? 0 : LastError();
  }

private:
  HANDLE FHandle;
};

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Opens what path names, links followed, only to look at it (a directory
// as well).
HANDLE OpenToLookAt(const fs::path &path) {
  return CreateFileW(path.c_str(), 0, ShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The state of what path names, links followed; 0 or the error.
int Inspect(const fs::path &path, BY_HANDLE_FILE_INFORMATION &info) {
  THandle handle(OpenToLookAt(path));
  if (!handle.Valid())
    return LastError();
  if (!GetFileInformationByHandle(handle.Get(), &info))
    return LastError();
  return 0;
}

TFileIdentity IdentityFrom(const BY_HANDLE_FILE_INFORMATION &info) {
  return {info.dwVolumeSerialNumber,
          (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// Names that stand for a device in every directory ("NUL", "CON.txt",
// "COM1") and paths into the device namespace ("\\.\..."): the
// counterpart of /dev, where a save would write to a device or vanish.
bool NamesADevice(const std::string &path) {
  if (path.size() >= 4 && (path[0] == '\\' || path[0] == '/') && (path[1] == '\\' || path[1] == '/') &&
      (path[2] == '.' || path[2] == '?') && (path[3] == '\\' || path[3] == '/'))
    return path[2] == '.' || AsciiUpperCase(path.substr(4, 14)) == "GLOBALROOT\\DEV";
  std::string stem = FromPath(ToPath(path).filename());
  stem = stem.substr(0, stem.find('.'));
  while (!stem.empty() && (stem.back() == ' ' || stem.back() == ':'))
    stem.pop_back();
  stem = AsciiUpperCase(stem);
  static const char *const devices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (const char *device : devices)
    if (stem == device)
      return true;
  return stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) &&
         stem[3] >= '1' && stem[3] <= '9';
}

// The file a link names, as the system writes its path: for a save that
// replaces the target and leaves the link. A path that is no link comes
// back as it is; so does a link whose target is missing (the save then
// replaces the link itself).
fs::path FollowLinks(const std::string &shown, const fs::path &path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    return path;
  THandle handle(OpenToLookAt(path));
  if (!handle.Valid()) {
    const int error = LastError();
    if (error == ENOENT)
      return path;
    ThrowCannotSave(shown, error);
  }
  std::wstring final(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetFinalPathNameByHandleW(handle.Get(), final.data(), static_cast<DWORD>(final.size()),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0)
      ThrowCannotSave(shown, LastError());
    if (length < final.size()) {
      final.resize(length);
      break;
    }
    final.resize(length + 1);
  }
  // "\\?\C:\..." and "\\?\UNC\server\..." as the user would write them.
  if (final.compare(0, 8, L"\\\\?\\UNC\\") == 0)
    final = L"\\\\" + final.substr(8);
  else if (final.compare(0, 4, L"\\\\?\\") == 0)
    final = final.substr(4);
  return fs::path(final);
}

// The file a write to path replaces, or an EInOutError with the reason the
// target is refused. attributes receives those of an existing target.
fs::path WriteTarget(const std::string &path, DWORD &attributes, bool &hasOld) {
  const fs::path given = ToPath(path);
  const fs::path name = given.filename();
  if (name.empty() || name == "." || name == "..")
    ThrowCannotSave(path, EISDIR);
  if (NamesADevice(path))
    ThrowRefused(path, "není to obyčejný soubor");
  const fs::path target = FollowLinks(path, given);
  attributes = GetFileAttributesW(target.c_str());
  hasOld = attributes != INVALID_FILE_ATTRIBUTES;
  if (hasOld) {
    // Refused before the rename: the system would report a directory in
    // the way as a missing permission.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
      ThrowCannotSave(path, EISDIR);
    if (attributes & FILE_ATTRIBUTE_DEVICE)
      ThrowRefused(path, "není to obyčejný soubor");
    if (attributes & FILE_ATTRIBUTE_READONLY)
      ThrowRefused(path, "soubor je jen pro čtení");
    // A file another program holds without letting it be replaced fails
    // the rename only after the whole new file is written; asked first.
    THandle probe(CreateFileW(target.c_str(), DELETE, ShareAll, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!probe.Valid()) {
      const int error = LastError();
      if (error == EBUSY)
        ThrowCannotSave(path, error);
    }
  }
  return target;
}

// Removes a file on every path that does not commit it.
class TTempFileGuard {
public:
  explicit TTempFileGuard(fs::path path) : FPath(std::move(path)) {}
  ~TTempFileGuard() {
    if (!FCommitted)
      DeleteFileW(FPath.c_str());
  }
  TTempFileGuard(const TTempFileGuard &) = delete;
  TTempFileGuard &operator=(const TTempFileGuard &) = delete;
  void Commit() { FCommitted = true; }

private:
  fs::path FPath;
  bool FCommitted = false;
};

// The rename, replacing the target in one step and reaching the disk
// before it returns; with the fault hook's other file system.
int Rename(const fs::path &from, const fs::path &to) {
  if (const int fault = OtherDeviceFault(from, to))
    return fault;
  return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ? 0
                                                                                                   : LastError();
}

// Creates a new file exclusively (never through a link: one of that name
// counts as an existing file) and writes all bytes to it, then flushes it
// to disk. 0 or the error; the file is left for the caller to remove.
int CreateAndWrite(const fs::path &path, std::string_view bytes) {
  if (TFileFaults::FailCreateErrno != 0)
    return TFileFaults::FailCreateErrno;
  THandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file.Valid())
    return MissingOrNotADirectory(path, LastError());
  const long long limit = TFileFaults::FailWriteAfterBytes;
  std::string_view part = bytes;
  if (limit >= 0 && static_cast<unsigned long long>(limit) < part.size())
    part = part.substr(0, static_cast<size_t>(limit));
  while (!part.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(part.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file.Get(), part.data(), chunk, &written, nullptr))
      return LastError();
    part.remove_prefix(written);
  }
  if (limit >= 0)
    return ENOSPC;
  // The rename that follows must never put an empty or half-written file in
  // place of the old one, also not after a power cut.
  if (!FlushFileBuffers(file.Get()))
    return LastError();
  return file.Close();
}

} // namespace

namespace fileio {

std::string SystemErrorText(int error) {
  if (error >= 0)
    return "systémová chyba " + FormatInt(error);
  const auto code = static_cast<DWORD>(-error);
  wchar_t *text = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
  std::string message = length > 0 && text ? Utf8Of(text, static_cast<int>(length)) : std::string();
  if (text)
    LocalFree(text);
  // The system's sentence ends in a full stop and a line end; the program's
  // message adds its own.
  while (!message.empty() && (message.back() == '\r' || message.back() == '\n' || message.back() == ' ' ||
                              message.back() == '.'))
    message.pop_back();
  const std::string number = "systémová chyba " + FormatInt(static_cast<long long>(code));
  return message.empty() ? number : message + " (" + number + ")";
}

} // namespace fileio

std::string ReadFileBytes(const std::string &path) {
  const fs::path file = ToPath(path);
  if (NamesADevice(path))
    ThrowCannotOpen(path, "není to obyčejný soubor");
  const DWORD attributes = GetFileAttributesW(file.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    ThrowCannotOpen(path, "je to adresář");
  THandle handle(CreateFileW(file.c_str(), GENERIC_READ, ShareAll, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!handle.Valid())
    ThrowCannotOpen(path, FileErrorReason(MissingOrNotADirectory(file, LastError()), TFileAction::Read));
  if (GetFileType(handle.Get()) != FILE_TYPE_DISK)
    ThrowCannotOpen(path, "není to obyčejný soubor");
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(handle.Get(), &size))
    ThrowCannotOpen(path, FileErrorReason(LastError(), TFileAction::Read));
  if (size.QuadPart > MaxInputFileBytes)
    ThrowTooLarge(path, size.QuadPart);

  std::string bytes;
  bytes.reserve(static_cast<size_t>(size.QuadPart));
  char buffer[65536];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(handle.Get(), buffer, sizeof buffer, &got, nullptr))
      ThrowCannotRead(path, LastError());
    if (got == 0)
      break;
    if (bytes.size() + got > static_cast<size_t>(MaxInputFileBytes))
      ThrowCannotOpen(path, "je příliš velký");
    bytes.append(buffer, got);
  }
  return bytes;
}

void WriteFileAtomic(const std::string &path, std::string_view bytes) {
  DWORD attributes = 0;
  bool hasOld = false;
  const fs::path target = WriteTarget(path, attributes, hasOld);
  // What the user set on the file stays set after it is replaced.
  constexpr DWORD kept =
      FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

  for (int attempt = 0;; ++attempt) {
    const fs::path temp = TemporaryNameFor(target);
    TTempFileGuard guard(temp);
    const int error = CreateAndWrite(temp, bytes);
    if (error == EEXIST && attempt < 100) {
      guard.Commit(); // someone else's file: not ours to remove
      continue;
    }
    if (error != 0)
      ThrowCannotSave(path, error);
    if (hasOld && (attributes & kept))
      SetFileAttributesW(temp.c_str(), attributes & kept);
    if (const int renameError = Rename(temp, target))
      ThrowCannotSave(path, renameError);
    guard.Commit();
    return;
  }
}

std::string CheckedWriteTarget(const std::string &path) {
  DWORD attributes = 0;
  bool hasOld = false;
  return FromPath(WriteTarget(path, attributes, hasOld));
}

bool IsReadOnlyFile(const std::string &path) {
  BY_HANDLE_FILE_INFORMATION info{};
  return Inspect(ToPath(path), info) == 0 && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
         (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY);
}

void WriteNewFile(const std::string &path, std::string_view bytes) {
  const fs::path file = ToPath(path);
  if (NamesADevice(path))
    ThrowRefused(path, "není to obyčejný soubor");
  const int error = CreateAndWrite(file, bytes);
  if (error == EEXIST)
    ThrowCannotSave(path, EEXIST);
  if (error != 0) {
    DeleteFileW(file.c_str());
    ThrowCannotSave(path, error);
  }
}

void RenameOver(const std::string &from, const std::string &to) {
  DWORD attributes = 0;
  bool hasOld = false;
  const fs::path target = WriteTarget(to, attributes, hasOld);
  if (const int error = Rename(ToPath(from), target))
    ThrowCannotSave(to, error);
}

bool PathExists(const std::string &path) {
  return GetFileAttributesW(ToPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::optional<TFileIdentity> IdentityOf(const std::string &path) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (Inspect(ToPath(path), info) != 0)
    return std::nullopt;
  return IdentityFrom(info);
}

TTreeWalk WalkTree(const std::string &directory, const std::string &extension) {
  const std::string wanted = DottedExtension(extension);
  TTreeWalk walk;
  std::vector<std::string> pending{directory};
  std::vector<TFileIdentity> visited;
  while (!pending.empty()) {
    const std::string path = std::move(pending.back());
    pending.pop_back();
    BY_HANDLE_FILE_INFORMATION self{};
    if (const int error = Inspect(ToPath(path), self)) {
      if (StopsTheWalk(error))
        ThrowWalkStopped(path, error);
      walk.Unreadable.push_back({path, UnreadableFolder(path, error)});
      continue;
    }
    // A directory reached twice (a junction the walk met as a directory) is
    // walked once.
    const TFileIdentity id = IdentityFrom(self);
    if (std::find(visited.begin(), visited.end(), id) != visited.end())
      continue;
    visited.push_back(id);

    WIN32_FIND_DATAW entry{};
    const HANDLE find = FindFirstFileW((ToPath(path) / L"*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) {
      const int error = LastError();
      if (StopsTheWalk(error))
        ThrowWalkStopped(path, error);
      walk.Unreadable.push_back({path, UnreadableFolder(path, error)});
      continue;
    }
    const std::string prefix = IncludeTrailingPathDelimiter(path);
    std::vector<std::string> below;
    int failed = 0;
    do {
      const std::string name = Utf8Of(entry.cFileName, -1).c_str();
      if (name == "." || name == "..")
        continue;
      const bool link = entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        // Links to directories are not followed, so a loop of links cannot
        // trap the walk.
        if (!link)
          below.push_back(prefix + name);
        continue;
      }
      if (!HasExtension(name, wanted))
        continue;
      // A link is followed to what it names: a file counts, a directory not.
      BY_HANDLE_FILE_INFORMATION info{};
      if (Inspect(ToPath(prefix + name), info) != 0 || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        continue;
      walk.Files.push_back({prefix + name, IdentityFrom(info)});
    } while (FindNextFileW(find, &entry));
    if (GetLastError() != ERROR_NO_MORE_FILES)
      failed = LastError();
    FindClose(find);
    if (failed) {
      if (StopsTheWalk(failed))
        ThrowWalkStopped(path, failed);
      walk.Unreadable.push_back({path, UnreadableFolder(path, failed)});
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
