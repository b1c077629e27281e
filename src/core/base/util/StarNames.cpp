#include "util/StarNames.h"

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsBlank(char c) {
  return static_cast<unsigned char>(c) <= 0x20;
}

} // namespace

std::string StarNameKey(std::string_view name) {
  std::string key;
  key.reserve(name.size());
  for (const char c : name) {
    if (IsBlank(c)) {
      if (!key.empty() && key.back() != ' ')
        key.push_back(' ');
      continue;
    }
    key.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  }
  if (!key.empty() && key.back() == ' ')
    key.pop_back();
  // "V", perhaps a blank, then the digits of the number: "V 441" and "V0441"
  // are written "V441". A V followed by anything else ("V Cas") is a name of
  // its own.
  if (key.size() >= 2 && key[0] == 'V') {
    size_t digits = key[1] == ' ' ? 2 : 1;
    if (digits < key.size() && IsDigit(key[digits])) {
      size_t first = digits;
      while (first + 1 < key.size() && key[first] == '0' && IsDigit(key[first + 1]))
        ++first;
      key.erase(1, first - 1);
    }
  }
  return key;
}

bool SameStarName(std::string_view a, std::string_view b) {
  return StarNameKey(a) == StarNameKey(b);
}
