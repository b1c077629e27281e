#pragma once

#include <string>
#include <string_view>
#include <vector>

// The file boundary of the program. Paths are UTF-8 text.

// The whole file as bytes. Raises EInOutError when the file cannot be opened
// or read (a directory is an error, not an empty file).
std::string ReadFileBytes(const std::string &path);

// Saves bytes as the file at path without ever destroying the previous file:
// the bytes go to a new temporary file "<name>.<random>.tmp" in the same
// directory, which replaces the target by a rename only once it is complete.
// On any failure the temporary file is removed, the old target stays as it
// was, and EInOutError is raised. The permissions of an existing target are
// carried over to the new file.
void WriteFileAtomic(const std::string &path, std::string_view bytes);

// Fault injection for tests. When FailWriteAfterBytes >= 0, WriteFileAtomic
// writes at most that many bytes of the temporary file and then fails as a
// full disk would (always, even when all bytes fit).
struct TFileFaults {
  static inline long long FailWriteAfterBytes = -1;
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

// None of the following raises; failures show in the result.

// A regular file (a symbolic link to one counts).
bool FileExists(const std::string &path);
bool DirectoryExists(const std::string &path);

// Full paths of the regular files in directory whose extension (".dat")
// matches without regard to ASCII letter case, sorted by file name so that
// the order does not depend on the file system. An unreadable or missing
// directory gives an empty list.
std::vector<std::string> ListFiles(const std::string &directory, const std::string &extension);

// "/a/b/c.txt" -> "/a/b"; a name without a directory gives ""; a file in
// the root gives "/".
std::string ExtractFileDir(const std::string &path);
// "/a/b/c.txt" -> "c.txt".
std::string ExtractFileName(const std::string &path);
// Appends "/" unless the path already ends in one; the empty path (the
// current directory) stays empty.
std::string IncludeTrailingPathDelimiter(const std::string &path);

// Deletes a file (never a directory).
bool DeleteFile(const std::string &path);
// Renames a file or directory; fails when newPath already exists, so that a
// rename never silently replaces another file.
bool RenameFile(const std::string &oldPath, const std::string &newPath);

// Text lines: a line ends at LF or CR LF (the CR of the pair is dropped, a
// lone CR stays in the line); a last line without an end is still a line; an
// empty input has no lines.
std::vector<std::string> SplitLines(std::string_view bytes);
