#include "model/VisualCells.h"

#include "util/CodePage.h"
#include "util/Numbers.h"
#include "util/Utils.h"

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsSeparator(char c) {
  return c == ':' || c == ' ' || c == '.' || c == ',';
}

bool IsStarLetter(char c) {
  // A lower-case "v" always stands for the variable.
  return ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) && c != 'v';
}

bool AllDigits(std::string_view s) {
  for (const char c : s)
    if (!IsDigit(c))
      return false;
  return true;
}

// "L D*": a star followed by whole steps.
bool StarThenSteps(std::string_view s) {
  return !s.empty() && IsStarLetter(s.front()) && AllDigits(s.substr(1));
}

// "D* L": whole steps followed by a star.
bool StepsThenStar(std::string_view s) {
  return !s.empty() && IsStarLetter(s.back()) && AllDigits(s.substr(0, s.size() - 1));
}

} // namespace

std::string NormalisedTimeText(std::string_view utf8, bool &readable) {
  readable = false;
  const std::string s = Trim(Utf8ToWin1250(utf8));
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (IsDigit(c)) {
      out.push_back(c);
    } else if ((c == '-' || c == '+') && i == 0) {
      out.push_back(c);
    } else if (IsSeparator(c)) {
      // A run of separators ("21 : 52", "21  52") is one separator.
      if (out.empty() || out.back() != ':')
        out.push_back(':');
    } else {
      return {};
    }
  }
  readable = true;
  return out;
}

TTimeCellText ReadTimeCellText(std::string_view utf8) {
  TTimeCellText cell;
  bool readable = false;
  const std::string s = NormalisedTimeText(utf8, readable);
  if (!readable) {
    cell.Form = TTimeCellForm::Unreadable;
    return cell;
  }
  const auto readInt = [&cell](std::string_view text, int &value) {
    if (!TryStrToInt(text, value))
      cell.Form = TTimeCellForm::Unreadable;
  };
  // Up to two digits after a separator are the minute; what follows them
  // (seconds) is ignored.
  const auto minuteAfter = [&](size_t separator) {
    size_t end = separator + 1;
    while (end < s.size() && end < separator + 3 && IsDigit(s[end]))
      ++end;
    readInt(std::string_view(s).substr(separator + 1, end - separator - 1), cell.Minute);
  };
  const size_t colon = s.find(':');
  if (s.empty()) {
    cell.Form = TTimeCellForm::Missing;
  } else if (colon == 0) {
    cell.Form = TTimeCellForm::MinutesOnly;
    minuteAfter(0);
  } else if (colon == std::string::npos) {
    if (s.size() <= 2) {
      cell.Form = TTimeCellForm::MinutesOnly;
      readInt(s, cell.Minute);
    } else {
      cell.Form = TTimeCellForm::HourAndMinute;
      readInt(std::string_view(s).substr(0, s.size() - 2), cell.Hour);
      readInt(std::string_view(s).substr(s.size() - 2), cell.Minute);
    }
  } else {
    cell.Form = TTimeCellForm::HourAndMinute;
    readInt(std::string_view(s).substr(0, colon), cell.Hour);
    minuteAfter(colon);
  }
  if (cell.Form == TTimeCellForm::Unreadable)
    cell.Hour = cell.Minute = 0;
  return cell;
}

bool EstimateReadable(std::string_view text) {
  // The characters the step notation is read from; the rest (blanks, "=",
  // ":", "-") only separates.
  std::string t;
  for (const char c : text)
    if (IsDigit(c) || c == '<' || c == '>' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
      t.push_back(c);
  if (t.empty())
    return false;
  if (t.front() == '<' || t.front() == '>')
    return t.size() == 2 && IsStarLetter(t[1]);
  // Without the variable an estimate says nothing about it: "a3b" or "b"
  // would otherwise read as the brightness of a star, and "a2q" as 0.
  const size_t pv = t.find('v');
  if (pv == std::string::npos)
    return false;
  const std::string_view left = std::string_view(t).substr(0, pv);
  const std::string_view right = std::string_view(t).substr(pv + 1);
  if (left.empty() && right.empty())
    return false;
  return (left.empty() || StarThenSteps(left)) && (right.empty() || StepsThenStar(right));
}
