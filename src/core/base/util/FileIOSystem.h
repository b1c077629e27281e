#pragma once

// What the two file layers (FileIOPosix.cpp, FileIOWin.cpp) share with the
// portable part of FileIO.cpp. Not for use outside base/util.

#include <filesystem>
#include <string>
#include <string_view>

namespace fileio {

std::filesystem::path ToPath(const std::string &utf8);
std::string FromPath(const std::filesystem::path &path);
std::string Quoted(const std::string &path);

// The error numbers below are those of errno; a system error the program
// has no wording of its own for is passed on as it is (on Windows as the
// negative system error code), and SystemErrorText describes it.
std::string SystemErrorText(int error);

[[noreturn]] void ThrowCannotOpen(const std::string &path, const std::string &reason);
[[noreturn]] void ThrowCannotRead(const std::string &path, int error);
[[noreturn]] void ThrowCannotSave(const std::string &path, int error);
[[noreturn]] void ThrowRefused(const std::string &path, const std::string &reason);
[[noreturn]] void ThrowTooLarge(const std::string &path, long long bytes);
[[noreturn]] void ThrowWalkStopped(const std::string &path, int error);
std::string UnreadableFolder(const std::string &path, int error);
// Without a descriptor or memory no directory after the one that failed
// could be read either.
bool StopsTheWalk(int error);

// "<name>.<random>.tmp" beside the target.
std::filesystem::path TemporaryNameFor(const std::filesystem::path &target);

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);
// ".xml" for "xml" or ".xml".
std::string DottedExtension(const std::string &extension);
bool HasExtension(const std::string &name, const std::string &dotted);

// EXDEV when the fault hook's other file system lies between the two
// paths, else 0.
int OtherDeviceFault(const std::filesystem::path &from, const std::filesystem::path &to);

} // namespace fileio
