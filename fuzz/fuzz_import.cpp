// The CCD import: any text file (a table or an AAVSO report) either reads
// into the table (the first night of several), is cancelled at the question
// which series to read, or raises a Czech error. What it reads are numbers
// with the decimals of the file (at most 7 of a time, 4 of a magnitude),
// times within the Julian Dates it takes, sorted by time; the recalculation
// then gives phases in [0, 1] and the right count.
//
// Input: the catalogue fields "RA\tDEC\tM0\tPER", a NUL, then the bytes of
// the import file.
#include "FuzzSupport.h"

#include "model/FormularCCD.h"
#include "util/Error.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// A cell the import wrote: a finite number with at most `most` decimals.
bool IsImportedNumber(const std::string &cell, int most, double &value) {
  const std::size_t comma = cell.find(',');
  const std::size_t decimals = comma == std::string::npos ? 0 : cell.size() - comma - 1;
  return decimals <= static_cast<std::size_t>(most) && TryStrToFloat(cell, value) && std::isfinite(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  TFuzzInput input(data, size);
  const std::vector<std::vector<std::string>> fields = SplitRows(input.Next());
  const TFuzzDir &dir = TFuzzDir::Get();
  const std::string path = dir.Put("import.txt", input.Rest());

  TFormFixture f(TProtocolKind::CCD);
  TMainForm &form = f.Form;
  if (!fields.empty()) {
    TEdit *edits[] = {&form.RA, &form.DEC, &form.Min, &form.PER};
    for (std::size_t i = 0; i < 4 && i < fields[0].size(); ++i)
      edits[i]->SetText(fields[0][i]);
  }
  f.Ui.NightAnswers.push_back(0);
  try {
    f.Formular().ImportFile(path);
  } catch (const EKalvornaError &error) {
    FUZZ_CHECK(*error.what() != '\0');
    return 0;
  }
  TStringGrid &grid = form.Grid;
  const int imported = grid.RowCount() - 1;
  for (int row = 1; row <= imported; ++row) {
    FUZZ_CHECK(grid.Cell(0, row) == FormatInt(row));
    if (imported == 1 && grid.Cell(1, row).empty())
      break; // nothing accepted: one empty row
    double value = 0.0;
    FUZZ_CHECK(IsImportedNumber(grid.Cell(1, row), 7, value));
    double jd = 0.0;
    // (A report's heliocentric times may move by the light time over the ends.)
    FUZZ_CHECK(f.Formular().GetTime(row, jd) && jd >= 2000000.0 - 0.01 && jd <= 2600000.0 + 0.01);
    // One night: the rows are in order of time, within a day.
    double first = 0.0;
    FUZZ_CHECK(f.Formular().GetTime(1, first) && first <= jd && jd - first < 1.0);
    // A fainter-than value of an AAVSO report keeps its "<".
    const std::string &magnitude = grid.Cell(2, row);
    FUZZ_CHECK(IsImportedNumber(magnitude.starts_with('<') ? magnitude.substr(1) : magnitude, 4, value));
    FUZZ_CHECK(value >= -99.0 && value <= 99.0);
  }

  // What the import command does next. The sort reads each time once; it
  // must order the rows exactly as the comparison of the rows does.
  TFormFixture reference(TProtocolKind::CCD);
  reference.Form.Grid.SetRowCount(grid.RowCount());
  for (int row = 0; row < grid.RowCount(); ++row)
    for (int col = 0; col < grid.ColCount(); ++col)
      reference.Form.Grid.SetCell(col, row, grid.Cell(col, row));
  TMainForm &ref = reference.Form;
  QuickSort(
      1, ref.Grid.RowCount() - 1, [&ref](int a, int b) { return ref.CompareRows(a, b); },
      [&ref](int a, int b) { ref.SwapRows(a, b); });
  form.SortGridByTime();
  for (int row = 1; row < grid.RowCount(); ++row)
    for (int col = 0; col < grid.ColCount(); ++col)
      FUZZ_CHECK(grid.Cell(col, row) == ref.Grid.Cell(col, row));
  f.Formular().RecalculateAll();
  FUZZ_CHECK(f.Ui.BusyDepth == 0);

  long long withTime = 0;
  bool unreadableSeen = false;
  double previous = 0.0;
  for (int row = 1; row < grid.RowCount(); ++row) {
    FUZZ_CHECK(grid.Cell(0, row) == FormatInt(row));
    if (!grid.Cell(1, row).empty())
      ++withTime;
    double jd = 0.0;
    if (!f.Formular().GetTime(row, jd)) {
      unreadableSeen = true;
      continue;
    }
    // Rows without a readable time sort after all the others.
    FUZZ_CHECK(!unreadableSeen);
    FUZZ_CHECK(row == 1 || previous <= jd);
    previous = jd;
    const std::string &phase = grid.Cell(3, row);
    double value = 0.0;
    FUZZ_CHECK(phase.empty() || (TryStrToFloat(phase, value) && value >= 0.0 && value <= 1.0));
  }
  FUZZ_CHECK(form.Pocet.Text() == FormatInt(withTime));

  // Every layout of the export writes one line per readable row.
  long long readable = 0;
  for (int row = 1; row < grid.RowCount(); ++row) {
    double jd = 0.0;
    double value = 0.0;
    TMagnitudeMark mark = mmNone;
    if (f.Formular().GetTime(row, jd) && f.Formular().GetMagnitude(row, value, mark))
      ++readable;
  }
  for (int layout = 1; layout <= 3; ++layout) {
    const std::string out = dir.PathOf("export.txt");
    f.Formular().ExportFile(layout, out);
    const std::string bytes = dir.Read("export.txt");
    long long lines = 0;
    for (const char c : bytes)
      lines += c == '\n';
    FUZZ_CHECK(lines == readable);
  }
  return 0;
}
