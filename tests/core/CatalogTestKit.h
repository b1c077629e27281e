#pragma once
// Shared by the catalogue tests: a scratch directory per test and the paths
// of the fixture catalogues.

#include "util/FileIO.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

namespace catalogtest {

inline std::filesystem::path U8(const std::string &utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string Fixture(const std::string &name) {
  return std::string(KALVORNA_TEST_DATA) + "/" + name;
}

// A fresh directory, removed with everything in it afterwards.
class TScratchDir {
public:
  TScratchDir() {
    std::random_device device;
    const auto path = std::filesystem::temp_directory_path() /
                      ("kalvorna-catalog-" + std::to_string(device()) + std::to_string(device()));
    std::filesystem::create_directories(path);
    Path = path.string();
  }
  ~TScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(Path, ec);
  }
  TScratchDir(const TScratchDir &) = delete;
  TScratchDir &operator=(const TScratchDir &) = delete;

  std::string operator/(const std::string &name) const { return Path + "/" + name; }
  // Creates the subdirectory and returns its path.
  std::string Sub(const std::string &name) const {
    std::filesystem::create_directories(U8(*this / name));
    return *this / name;
  }
  void Write(const std::string &name, const std::string &bytes) const {
    WriteFileAtomic(*this / name, bytes);
  }
  std::string Read(const std::string &name) const { return ReadFileBytes(*this / name); }
  bool Exists(const std::string &name) const {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(U8(*this / name), ec));
  }
  // Copies every file of a fixture directory into the subdirectory.
  std::string CopyFixture(const std::string &fixture, const std::string &sub) const {
    const std::string target = Sub(sub);
    for (const auto &entry : std::filesystem::directory_iterator(U8(Fixture(fixture))))
      std::filesystem::copy_file(entry.path(), U8(target) / entry.path().filename());
    return target;
  }

  std::string Path;
};

} // namespace catalogtest
