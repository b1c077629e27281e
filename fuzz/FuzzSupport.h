#pragma once

// What the fuzz targets share: the scripted desktop and main-window fixture
// of the tests, one scratch directory per process, a way to cut an input
// into fields, and a check that turns a broken invariant into a crash the
// fuzzer records.

#include "../tests/core/FakeUi.h"
#include "util/Utils.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

[[noreturn]] inline void FuzzFail(const char *condition, const char *file, int line) {
  std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, condition);
  std::abort();
}

#define FUZZ_CHECK(condition)                                                                                \
  do {                                                                                                       \
    if (!(condition))                                                                                        \
      FuzzFail(#condition, __FILE__, __LINE__);                                                              \
  } while (false)

// A directory for the files a target reads and writes, made on first use and
// removed when the process ends normally.
class TFuzzDir {
public:
  static TFuzzDir &Get() {
    static TFuzzDir dir;
    return dir;
  }

  std::string PathOf(const std::string &name) const { return (Dir / name).string(); }

  // Writes bytes as a file (directories on the way are made); returns its path.
  std::string Put(const std::string &name, std::string_view bytes) const {
    const std::filesystem::path path = Dir / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }

  std::string Read(const std::string &name) const {
    std::ifstream in(Dir / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  void Remove(const std::string &name) const {
    std::error_code ec;
    std::filesystem::remove_all(Dir / name, ec);
  }

  TFuzzDir(const TFuzzDir &) = delete;
  TFuzzDir &operator=(const TFuzzDir &) = delete;

private:
  TFuzzDir() {
    std::random_device device;
    Dir = std::filesystem::temp_directory_path() /
          ("kalvorna-fuzz-" + std::to_string(getpid()) + "-" + std::to_string(device()));
    std::filesystem::create_directories(Dir);
  }
  ~TFuzzDir() {
    std::error_code ec;
    std::filesystem::remove_all(Dir, ec);
  }

  std::filesystem::path Dir;
};

// An input cut into fields at NUL bytes: Next gives the bytes up to the next
// NUL (or the end), Rest everything not taken yet, NULs included.
class TFuzzInput {
public:
  TFuzzInput(const std::uint8_t *data, std::size_t size)
      : Bytes(reinterpret_cast<const char *>(data), size) {}

  std::string Next() {
    const std::size_t nul = Bytes.find('\0', Position);
    const std::size_t end = nul == std::string_view::npos ? Bytes.size() : nul;
    std::string field(Bytes.substr(Position, end - Position));
    Position = nul == std::string_view::npos ? Bytes.size() : nul + 1;
    return field;
  }

  // The first byte of the next field as a small number (0 when none is left).
  unsigned NextByte() {
    if (Position >= Bytes.size())
      return 0;
    return static_cast<unsigned char>(Bytes[Position++]);
  }

  std::string Rest() {
    std::string rest(Bytes.substr(Position));
    Position = Bytes.size();
    return rest;
  }

private:
  std::string_view Bytes;
  std::size_t Position = 0;
};

// Splits text into lines at LF and each line into cells at TAB.
inline std::vector<std::vector<std::string>> SplitRows(std::string_view text) {
  std::vector<std::vector<std::string>> rows;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos)
      end = text.size();
    std::vector<std::string> cells;
    std::size_t cell = start;
    for (;;) {
      const std::size_t tab = text.find('\t', cell);
      if (tab == std::string_view::npos || tab >= end) {
        cells.emplace_back(text.substr(cell, end - cell));
        break;
      }
      cells.emplace_back(text.substr(cell, tab - cell));
      cell = tab + 1;
    }
    rows.push_back(std::move(cells));
    start = end + 1;
  }
  return rows;
}

// Fills Grid from row 1 on with the given cells (column 1 onwards), as typing
// would leave the table.
inline void FillGrid(TFormFixture &f, const std::vector<std::vector<std::string>> &rows) {
  TStringGrid &grid = f.Form.Grid;
  if (grid.RowCount() < static_cast<int>(rows.size()) + 1)
    grid.SetRowCount(static_cast<int>(rows.size()) + 1);
  for (int row = 1; row < grid.RowCount(); ++row)
    grid.SetCell(0, row, FormatInt(row));
  for (std::size_t i = 0; i < rows.size(); ++i)
    for (std::size_t c = 0; c < rows[i].size() && c + 1 < static_cast<std::size_t>(grid.ColCount()); ++c)
      grid.SetCell(static_cast<int>(c) + 1, static_cast<int>(i) + 1, rows[i][c]);
}
