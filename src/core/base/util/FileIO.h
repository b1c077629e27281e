#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The file boundary of the program. Paths are UTF-8 text.

// Files larger than this are refused before they are read: nothing the
// program opens comes near it, and reading it whole would only exhaust memory.
constexpr long long MaxInputFileBytes = 1LL << 30;

// The whole file as bytes. Raises EInOutError, with the reason in Czech, when
// the file cannot be opened or read; a directory, a FIFO, a device and a file
// over MaxInputFileBytes are refused at once, without waiting for input.
std::string ReadFileBytes(const std::string &path);

// Saves bytes as the file at path without ever destroying the previous file:
// the bytes go to a new temporary file "<name>.<random>.tmp", created
// exclusively in the directory of the target, which replaces the target by a
// rename only once it is complete and on disk. When path is a symbolic link
// the file it points to is replaced and the link stays. On any failure the
// temporary file is removed, the old target stays as it was, and EInOutError
// is raised with the reason. The permissions of an existing target are
// carried over to the new file.
//
// Some targets are refused before anything is written (EInOutError), since
// replacing them would destroy something other than a file the user saved:
// a path under /dev or /proc (/dev/stdout names whatever the shell
// redirected the output to), a target that is not a regular file (a device,
// a FIFO, a socket, a directory), and a file whose permission bits do not
// let the user write it ("soubor je jen pro čtení"; root counts as the
// file's owner, so a file marked read-only stays so for root too).
void WriteFileAtomic(const std::string &path, std::string_view bytes);

// The file a write to path would replace (symbolic links followed), after
// the checks WriteFileAtomic makes; raises EInOutError with the reason when
// the target is refused. For writers that build their own temporary file
// beside the target.
std::string CheckedWriteTarget(const std::string &path);

// Whether the file at path (a link followed) exists and its permission bits
// do not let this user write it, decided as WriteFileAtomic decides.
bool IsReadOnlyFile(const std::string &path);

// Creates a new file with the bytes; fails (EInOutError) when anything,
// a symbolic link included, already has that name, so that nothing is ever
// written through a link someone left there. Paths under /dev and /proc are
// refused as WriteFileAtomic refuses them.
void WriteNewFile(const std::string &path, std::string_view bytes);

// Renames from over the file at to, or over the file a symbolic link at to
// points to (the link stays), refusing the targets WriteFileAtomic refuses.
// Raises EInOutError with the reason.
void RenameOver(const std::string &from, const std::string &to);

// Fault injection for tests. When FailWriteAfterBytes >= 0, the writers
// write at most that many bytes and then fail as a full disk would (always,
// even when all bytes fit). When FailCreateErrno is not 0, creating a file
// for writing fails with that system error (EACCES, EROFS, ...), as it does
// in a directory the user may not write to. When OtherDevice is not empty,
// that directory and everything below it count as another file system: a
// rename between it and any other place fails with EXDEV, as it does across
// mounted disks.
struct TFileFaults {
  static inline long long FailWriteAfterBytes = -1;
  static inline int FailCreateErrno = 0;
  static inline std::string OtherDevice;
};

// Sets the fault hook for the lifetime of the object and restores the
// previous value afterwards.
class TFileFaultScope {
public:
  explicit TFileFaultScope(long long failWriteAfterBytes) : FSaved(TFileFaults::FailWriteAfterBytes) {
    TFileFaults::FailWriteAfterBytes = failWriteAfterBytes;
  }
  ~TFileFaultScope() { TFileFaults::FailWriteAfterBytes = FSaved; }
  TFileFaultScope(const TFileFaultScope &) = delete;
  TFileFaultScope &operator=(const TFileFaultScope &) = delete;

private:
  long long FSaved;
};

class TFileCreateFaultScope {
public:
  explicit TFileCreateFaultScope(int error) : FSaved(TFileFaults::FailCreateErrno) {
    TFileFaults::FailCreateErrno = error;
  }
  ~TFileCreateFaultScope() { TFileFaults::FailCreateErrno = FSaved; }
  TFileCreateFaultScope(const TFileCreateFaultScope &) = delete;
  TFileCreateFaultScope &operator=(const TFileCreateFaultScope &) = delete;

private:
  int FSaved;
};

class TOtherDeviceScope {
public:
  explicit TOtherDeviceScope(std::string directory) : FSaved(TFileFaults::OtherDevice) {
    TFileFaults::OtherDevice = std::move(directory);
  }
  ~TOtherDeviceScope() { TFileFaults::OtherDevice = FSaved; }
  TOtherDeviceScope(const TOtherDeviceScope &) = delete;
  TOtherDeviceScope &operator=(const TOtherDeviceScope &) = delete;

private:
  std::string FSaved;
};

// Why a file operation failed, in Czech, from the system's error number:
// "chybí oprávnění", "disk je plný", ... For ENOENT the wording depends on
// whether a file was to be read or a new one created.
enum class TFileAction { Read, Write };
std::string FileErrorReason(int error, TFileAction action);

// None of the following raises; failures show in the result.

// A regular file (a symbolic link to one counts).
bool FileExists(const std::string &path);
// Anything at all of that name, a dangling symbolic link included.
bool PathExists(const std::string &path);
bool DirectoryExists(const std::string &path);

// Paths (directory, a separator, the name) of the regular files in directory
// whose extension (".dat")
// matches without regard to ASCII letter case, sorted by file name so that
// the order does not depend on the file system. An unreadable or missing
// directory gives an empty list.
std::vector<std::string> ListFiles(const std::string &directory, const std::string &extension);
// The identity of a file (its device and inode), which tells two names of
// one file apart from two files.
struct TFileIdentity {
  unsigned long long Device = 0;
  unsigned long long Inode = 0;
  auto operator<=>(const TFileIdentity &) const = default;
};

// What the file at path is (a symbolic link followed), or nothing when
// there is none or it cannot be looked at.
std::optional<TFileIdentity> IdentityOf(const std::string &path);

struct TTreeFile {
  std::string Path;
  TFileIdentity Identity;
};

struct TTreeProblem {
  std::string Path;    // a directory below the one walked (or that one)
  std::string Message; // Czech, naming the directory
};

struct TTreeWalk {
  // The regular files whose extension matches without regard to ASCII
  // letter case (links to files included), sorted by the whole path.
  std::vector<TTreeFile> Files;
  // Directories that could not be read; their contents are missing.
  std::vector<TTreeProblem> Unreadable;
};

// Every matching file of a directory and all directories below it. Links
// to directories are not followed, so a loop of links cannot trap the
// walk. Each directory is read whole and closed before the next one is
// opened, so the depth of the tree costs no descriptors. Raises EInOutError
// when the walk cannot go on at all (no descriptor or memory left), so that
// a partial list is never taken for the whole one.
TTreeWalk WalkTree(const std::string &directory, const std::string &extension);

// The path helpers know the separators of the system: "/" everywhere, on
// Windows "\\" as well, so that a path the system lists comes apart too.
// "/a/b/c.txt" -> "/a/b"; a name without a directory gives ""; a file in
// the root gives the root ("/", "C:\\").
std::string ExtractFileDir(const std::string &path);
// "/a/b/c.txt" -> "c.txt".
std::string ExtractFileName(const std::string &path);
// Appends a separator unless the path already ends in one: the one the path
// uses already, or the system's when it has none. The empty path (the
// current directory) stays empty.
std::string IncludeTrailingPathDelimiter(const std::string &path);
// Drops the separators at the end, never the root's own.
std::string ExcludeTrailingPathDelimiter(std::string path);

// Deletes a file (never a directory).
bool RemoveFile(const std::string &path);
// Renames a file or directory; fails when newPath already exists, so that a
// rename never silently replaces another file.
bool RenameFile(const std::string &oldPath, const std::string &newPath);

// Text lines: a line ends at LF or CR LF (the CR of the pair is dropped, a
// lone CR stays in the line); a last line without an end is still a line; an
// empty input has no lines.
std::vector<std::string> SplitLines(std::string_view bytes);
