#include "model/FormularVis.h"

#include "astro/juldat.h"
#include "model/Document.h"
#include "model/VisualCells.h"
#include "platform/UiPort.h"
#include "util/CodePage.h"
#include "util/Numbers.h"
#include "util/Utils.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Integer fields inside time cells and estimates: blanks and control
// characters trimmed, anything that is not a decimal integer (overflow
// included) reads as 0. Positions are 0-based byte offsets into the
// Windows-1250 form of the text, so that one byte is one character.
int IntAt(const std::string &s, size_t pos, size_t count) {
  if (pos >= s.size())
    return 0;
  return StrToIntDef(Trim(std::string_view(s).substr(pos, count)), 0);
}

// The hour and minute of a row from what its cell states and, for minutes
// alone, from the resolved time of the row above (none on the first row).
void ResolveTime(const TTimeCellText &cell, bool hasAbove, int aboveHour, int aboveMinute, int &hour,
                 int &minute) {
  hour = cell.Hour;
  minute = cell.Minute;
  if (cell.Form == TTimeCellForm::MinutesOnly) {
    hour = 0;
    if (hasAbove) {
      hour = aboveHour;
      // A minute that does not grow means the next hour began.
      if (minute <= aboveMinute)
        ++hour;
      if (hour == 24)
        hour = 0;
    }
  }
  hour = std::clamp(hour, 0, 23);
  minute = std::clamp(minute, 0, 59);
}

std::string FormatTime(int hour, int minute) {
  return FormatIntPadded(hour, 2) + ":" + FormatIntPadded(minute, 2);
}

// A time the row states, in a form that can be read.
bool HasTime(const TTimeCellText &cell) {
  return cell.Form == TTimeCellForm::MinutesOnly || cell.Form == TTimeCellForm::HourAndMinute;
}

bool IsPresent(char letter) {
  return static_cast<unsigned char>(letter) > 32;
}

double ReadNumber(const std::string &text) {
  double value = 0.0;
  return TryStrToFloat(ToLocalDecimal(text), value) ? value : 0.0;
}

// One ordered pair of comparison stars and the steps of all its estimates.
// Steps are read as 32-bit integers, so the 64-bit sum of at most 2^31 rows
// cannot overflow.
struct TPair {
  char A = 0;
  char B = 0;
  std::int64_t Sum = 0;
  std::int64_t Count = 0;
};

char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

TFormularVis::TFormularVis(TDocument &doc, IUiPort &ui) : TFormular(doc, ui) {
  Clear();
}

void TFormularVis::Clear() {
  TFormular::Clear();
  ClearTable();
}

void TFormularVis::ClearTable() {
  TCellTable &grid = Doc.Grid;
  grid.SetColCount(5);
  grid.SetRowCount(2);
  static const char *const gridHeaders[] = {"Číslo", "Čas [UT]", "Odhad", "Odh. st.", "Poznámka"};
  for (int col = 0; col < 5; ++col)
    grid.SetCell(col, 0, gridHeaders[col]);
  for (int row = 1; row < grid.RowCount(); ++row) {
    grid.SetCell(0, row, FormatInt(row));
    for (int col = 1; col < 5; ++col)
      grid.SetCell(col, row, "");
  }

  TCellTable &comps = Doc.Comps;
  comps.SetColCount(3);
  comps.SetRowCount(6);
  static const char *const compHeaders[] = {"Označení", "Odh. st.", "Poznámka"};
  for (int col = 0; col < 3; ++col)
    comps.SetCell(col, 0, compHeaders[col]);
  for (int row = 1; row < comps.RowCount(); ++row)
    for (int col = 0; col < 3; ++col)
      comps.SetCell(col, row, "");
}

std::vector<int> TFormularVis::GridColWidths(int width) const {
  return {40, 100, 120, 100, std::max(width - 390, 0)};
}

std::vector<int> TFormularVis::CompsColWidths(int width) const {
  return {70, 70, std::max(width - 170, 0)};
}

bool TFormularVis::GridColumnTyped(int col) const {
  // The estimate in steps is computed, never typed.
  return col != 3;
}

std::optional<bool> TFormularVis::CompsColumnTyped(int col) const {
  // Letters and values come from the estimates; only the note is typed.
  return col == 2;
}

TCellPos TFormularVis::GridEnterKey(int col, int row) {
  if (col != 2)
    return {2, row};
  return {1, row + 1};
}

bool TFormularVis::ReadTimeCell(int row, int &hour, int &minute) {
  hour = 0;
  minute = 0;
  const TCellTable &grid = Doc.Grid;
  if (row <= 0 || row >= grid.RowCount())
    return true;
  const TTimeCellText own = ReadTimeCellText(grid.Cell(1, row));
  if (!HasTime(own))
    return false;
  // Minutes alone take their hour from the nearest row above that states
  // one; walk up to it, then carry down again. Rows without a time or with
  // one that cannot be read are passed over. Done iteratively so that a
  // long run of minutes-only rows cannot exhaust the stack.
  std::vector<TTimeCellText> cells{own};
  for (int above = row - 1; cells.back().Form != TTimeCellForm::HourAndMinute && above >= 1; --above) {
    const TTimeCellText cell = ReadTimeCellText(grid.Cell(1, above));
    if (HasTime(cell))
      cells.push_back(cell);
  }
  int h = 0;
  int m = 0;
  bool hasAbove = false;
  for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
    ResolveTime(*it, hasAbove, h, m, h, m);
    hasAbove = true;
  }
  hour = h;
  minute = m;
  return true;
}

bool TFormularVis::GetTime(int row, double &jd) {
  bool readable = false;
  const std::string s = NormalisedTimeText(Doc.Grid.Cell(1, row), readable);
  if (!readable || !HasTime(ReadTimeCellText(Doc.Grid.Cell(1, row))))
    return false;
  // After RecalculateAll every readable cell holds "hh:mm"; a cell not yet
  // rewritten is read by the simpler rule of digits alone being minutes.
  const size_t colon = s.find(':');
  int hour = 0;
  int minute = 0;
  if (colon == std::string::npos || colon == 0) {
    minute = IntAt(s, colon == 0 ? 1 : 0, 2);
  } else {
    hour = IntAt(s, 0, colon);
    minute = IntAt(s, colon + 1, 2);
  }
  hour = std::clamp(hour, 0, 23);
  minute = std::clamp(minute, 0, 59);
  // Afternoon and evening hours belong to the evening date, the small hours
  // to the day after.
  TDateTime date = DateOf(Doc.Datum);
  if (hour < 12)
    date += 1;
  jd = DateTimeToJD(date + hour / 24.0 + minute / 1440.0);
  return jd > 0;
}

std::string TFormularVis::CellProblem(int col, int row) {
  const std::string &text = Doc.Grid.Cell(col, row);
  if ((col == 1 || col == 2) && TrimView(text).empty())
    return MissingCellProblem(row, col == 1 ? "čas" : "odhad");
  if (text.empty())
    return {};
  if (col == 1 && ReadTimeCellText(text).Form == TTimeCellForm::Unreadable)
    return "Nečitelný čas";
  if (col == 2 && !EstimateReadable(text))
    return "Nečitelný odhad";
  return {};
}

bool TFormularVis::GetMagnitude(int row, double &value, TMagnitudeMark &mark) {
  return ReadMarkedValue(Doc.Grid.Cell(3, row), value, mark);
}

TFormularVis::TEstimate TFormularVis::ParseEstimate(const std::string &text) {
  TEstimate e;
  e.Uncertain = text.find(':') != std::string::npos;
  // Only ASCII characters survive the filter, so the code page of the rest
  // does not matter.
  std::string t;
  for (char ch : text)
    if ((ch >= '0' && ch <= '9') || ch == '<' || ch == '>' || (ch >= 'A' && ch <= 'Z') ||
        (ch >= 'a' && ch <= 'z'))
      t.push_back(ch);
  const size_t L = t.size();
  if (L == 0)
    return e;
  // Characters i..j (1-based, inclusive) as an integer; empty reads as 0.
  auto stepsIn = [&t](size_t i, size_t j) { return j < i ? 0 : IntAt(t, i - 1, j - i + 1); };
  const size_t found = t.find('v');
  const size_t pv = found == std::string::npos ? 0 : found + 1;
  if (t.front() == '<') {
    e.CompB = t.back();
    e.StepsB = -1;
  } else if (t.front() == '>') {
    e.CompA = t.back();
    e.StepsA = -1;
  } else if (pv == 1) {
    e.CompB = t.back();
    e.StepsB = stepsIn(2, L - 1);
  } else if (pv == L) {
    e.CompA = t.front();
    e.StepsA = stepsIn(2, L - 1);
  } else {
    e.CompA = t.front();
    e.CompB = t.back();
    e.StepsA = pv == 0 ? 0 : stepsIn(2, pv - 1);
    e.StepsB = stepsIn(pv + 1, L - 1);
  }
  return e;
}

double TFormularVis::CompValue(char letter) {
  const TCellTable &comps = Doc.Comps;
  const std::string key(1, letter);
  for (int row = 1; row < comps.RowCount(); ++row)
    if (comps.Cell(0, row) == key)
      return ReadNumber(comps.Cell(1, row));
  return 0.0;
}

void TFormularVis::AddComp(const std::string &letter, double value) {
  TCellTable &comps = Doc.Comps;
  if (NextCompRow >= comps.RowCount())
    comps.SetRowCount(NextCompRow + 1);
  comps.SetCell(0, NextCompRow, letter);
  comps.SetCell(1, NextCompRow, FormatFloat(value, 1));
  ++NextCompRow;
}

void TFormularVis::ClearComps() {
  NextCompRow = 1;
  TCellTable &comps = Doc.Comps;
  for (int row = 1; row < comps.RowCount(); ++row) {
    comps.SetCell(0, row, "");
    comps.SetCell(1, row, "");
  }
}

void TFormularVis::RecalculateAll() {
  TBusyCursor busy(Ui);
  TCellTable &grid = Doc.Grid;
  ClearComps();

  // First pass: normalise the times and collect the pairs of comparison
  // stars. The time of the row above is carried along instead of being
  // read again, which gives what ReadTimeCell gives on the rewritten cells.
  std::vector<TPair> pairs;
  std::vector<int> pairIndex(128 * 128, -1);
  std::string firstLetters;
  std::string secondLetters;
  // Rows with a time (readable or not) and a readable estimate take part in
  // the scale and get a brightness; an incomplete row is kept as it is and
  // plays no part.
  const auto estimated = [&grid](int row) {
    return ReadTimeCellText(grid.Cell(1, row)).Form != TTimeCellForm::Missing &&
           EstimateReadable(grid.Cell(2, row));
  };
  int aboveHour = 0;
  int aboveMinute = 0;
  bool hasAbove = false;
  for (int row = 1; row < grid.RowCount(); ++row) {
    // A time that cannot be read stays as typed, is marked in the table and
    // carries nothing to the rows below it; neither does a row without one.
    const TTimeCellText cell = ReadTimeCellText(grid.Cell(1, row));
    if (HasTime(cell)) {
      int hour = 0;
      int minute = 0;
      ResolveTime(cell, hasAbove, aboveHour, aboveMinute, hour, minute);
      aboveHour = hour;
      aboveMinute = minute;
      hasAbove = true;
      grid.SetCell(1, row, FormatTime(hour, minute));
    }
    if (!estimated(row))
      continue;
    const TEstimate e = ParseEstimate(grid.Cell(2, row));
    if (!IsPresent(e.CompA) || !IsPresent(e.CompB))
      continue;
    // Letters come out of ParseEstimate as ASCII; keys ignore letter case.
    const size_t key = static_cast<unsigned char>(AsciiLower(e.CompA)) * 128u +
                       static_cast<unsigned char>(AsciiLower(e.CompB));
    const std::int64_t steps = static_cast<std::int64_t>(e.StepsA) + e.StepsB;
    if (pairIndex[key] < 0) {
      pairIndex[key] = static_cast<int>(pairs.size());
      pairs.push_back({e.CompA, e.CompB, steps, 1});
      firstLetters.push_back(e.CompA);
      secondLetters.push_back(e.CompB);
    } else {
      TPair &pair = pairs[static_cast<size_t>(pairIndex[key])];
      pair.Sum += steps;
      ++pair.Count;
    }
  }

  // The scale starts at the brightest star, one never seen as the fainter
  // of a pair, and follows the pairs from there.
  if (!pairs.empty()) {
    const size_t start = firstLetters.find_first_not_of(secondLetters);
    if (start != std::string::npos) {
      char current = firstLetters[start];
      std::string chain(1, current);
      double value = 0.0;
      AddComp(chain, value);
      bool moved = true;
      while (moved) {
        moved = false;
        for (const TPair &pair : pairs) {
          if (pair.A == current && chain.find(pair.B) == std::string::npos) {
            current = pair.B;
            value += static_cast<double>(pair.Sum) / static_cast<double>(pair.Count);
            AddComp(std::string(1, current), value);
            chain.push_back(current);
            moved = true;
            break;
          }
        }
      }
    }
  }

  // The values of the scale as CompValue reads them back from Comps: the
  // first row holding a letter counts.
  std::array<double, 128> compValue{};
  std::array<bool, 128> compKnown{};
  for (int row = 1; row < Doc.Comps.RowCount(); ++row) {
    const std::string &letter = Doc.Comps.Cell(0, row);
    if (letter.size() != 1)
      continue;
    const unsigned char code = static_cast<unsigned char>(letter[0]);
    if (code < 128 && !compKnown[code]) {
      compKnown[code] = true;
      compValue[code] = ReadNumber(Doc.Comps.Cell(1, row));
    }
  }
  auto valueOf = [&](char letter) {
    const unsigned char code = static_cast<unsigned char>(letter);
    return code < 128 ? compValue[code] : 0.0;
  };

  // Second pass: every row's brightness in steps.
  for (int row = 1; row < grid.RowCount(); ++row) {
    // An estimate that cannot be read has no brightness to plot.
    if (!estimated(row)) {
      grid.SetCell(3, row, "");
      continue;
    }
    const TEstimate e = ParseEstimate(grid.Cell(2, row));
    const bool hasA = IsPresent(e.CompA);
    const bool hasB = IsPresent(e.CompB);
    const double mA = valueOf(e.CompA);
    const double mB = valueOf(e.CompB);
    const std::int64_t steps = static_cast<std::int64_t>(e.StepsA) + e.StepsB;
    std::string text;
    if (hasA && hasB && steps > 0)
      text = FormatFloat(mA + (mB - mA) / static_cast<double>(steps) * e.StepsA, 1);
    else if (hasA && e.StepsA < 0)
      text.append(">").append(FormatFloat(mA, 1));
    else if (hasB && e.StepsB < 0)
      text.append("<").append(FormatFloat(mB, 1));
    else if (hasA)
      text = FormatFloat(mA + e.StepsA, 1);
    else if (hasB)
      text = FormatFloat(mB - e.StepsB, 1);
    if (e.Uncertain)
      text += ":";
    grid.SetCell(3, row, text);
  }

  // There is always an empty row to type the next estimate into, also in a
  // protocol just opened.
  const int last = grid.RowCount() - 1;
  if (last >= 1 && (!grid.Cell(1, last).empty() || !grid.Cell(2, last).empty()))
    AppendGridRow();

  CountEstimates();
}

void TFormularVis::RowChanged(int row) {
  TFormular::RowChanged(row);
  RecalculateAll();
}
