#include "Utils.h"

#include "Numbers.h"

std::string BoolToText(bool value) {
  return value ? "A" : "N";
}

bool TextToBool(std::string_view text, bool fallback) {
  const std::string upper = AsciiUpperCase(text);
  static const struct {
    const char *Word;
    bool Value;
  } words[] = {{"ANO", true},  {"NE", false},    {"A", true}, {"N", false},
               {"TRUE", true}, {"FALSE", false}, {"T", true}, {"F", false}};
  for (const auto &w : words)
    if (upper == w.Word)
      return w.Value;
  return fallback;
}

int IfThenInt(bool condition, int a, int b) {
  return condition ? a : b;
}

namespace {

// Heapsort of [L, R] through the same two callbacks. It takes over a range
// that the quicksort has split badly too often, so that no order of the
// items (two sorted runs one after the other, as a file of two interleaved
// series is) costs more than n log n comparisons or a deep recursion.
void SiftDown(int L, int root, int last, const TLessFunc &Less, const TSwapFunc &Swap) {
  for (;;) {
    const long long first = 2LL * (root - L) + 1 + L;
    if (first > last)
      return;
    int child = static_cast<int>(first);
    if (child < last && Less(child, child + 1))
      ++child;
    if (!Less(root, child))
      return;
    Swap(root, child);
    root = child;
  }
}

void HeapSort(int L, int R, const TLessFunc &Less, const TSwapFunc &Swap) {
  for (int root = L + (R - L - 1) / 2; root >= L; --root)
    SiftDown(L, root, R, Less, Swap);
  for (int last = R; last > L; --last) {
    Swap(L, last);
    SiftDown(L, L, last - 1, Less, Swap);
  }
}

// budget: the partitions still allowed on the way down to this range.
void SortRange(int L, int R, const TLessFunc &Less, const TSwapFunc &Swap, int budget) {
  // The right part recurses as a loop so that a sorted or all-equal range of
  // many rows cannot exhaust the stack; the calls made stay the same.
  while (L < R) {
    if (budget == 0) {
      HeapSort(L, R, Less, Swap);
      return;
    }
    --budget;
    int i = L;
    int j = R;
    int P = L + (R - L) / 2;
    do {
      while (i <= R && Less(i, P))
        ++i;
      while (j >= L && Less(P, j))
        --j;
      if (i <= j) {
        if (i != j) {
          Swap(i, j);
          if (i == P)
            P = j;
          else if (j == P)
            P = i;
        }
        ++i;
        --j;
      }
    } while (i <= j);
    if (L < j)
      SortRange(L, j, Less, Swap, budget);
    L = i;
  }
}

} // namespace

void QuickSort(int L, int R, const TLessFunc &Less, const TSwapFunc &Swap) {
  if (L >= R)
    return;
  // Four times the depth of evenly split partitions and a margin: ordinary
  // orders, random ones included, never come near it, so the quicksort's
  // calls are the only ones made for them.
  int budget = 16;
  for (long long n = static_cast<long long>(R) - L + 1; n > 1; n >>= 1)
    budget += 4;
  SortRange(L, R, Less, Swap, budget);
}

std::string ToLocalDecimal(std::string_view text) {
  std::string out(text);
  const char from = DecimalSeparator() == ',' ? '.' : ',';
  const char to = DecimalSeparator() == ',' ? ',' : '.';
  for (char &c : out)
    if (c == from)
      c = to;
  return out;
}

std::string ToPointDecimal(std::string_view text) {
  std::string out(text);
  for (char &c : out)
    if (c == ',')
      c = '.';
  return out;
}

std::string StripBlanks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x21 && b <= 0x7F)
      out.push_back(c);
  }
  return out;
}

std::string AsciiUpperCase(std::string_view text) {
  std::string out(text);
  for (char &c : out)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string AsciiLowerCase(std::string_view text) {
  std::string out(text);
  for (char &c : out)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string_view TrimView(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= 0x20)
    ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 0x20)
    --end;
  return text.substr(begin, end - begin);
}

std::string Trim(std::string_view text) {
  return std::string(TrimView(text));
}

const char *CzechPlural(long long count, const char *one, const char *few, const char *many) {
  const unsigned long long size =
      count < 0 ? 0ULL - static_cast<unsigned long long>(count) : static_cast<unsigned long long>(count);
  if (size == 1)
    return one;
  if (size >= 2 && size <= 4)
    return few;
  return many;
}

std::string CzechCount(long long count, const char *one, const char *few, const char *many) {
  return FormatInt(count) + " " + CzechPlural(count, one, few, many);
}
