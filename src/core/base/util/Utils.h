#pragma once

#include <functional>
#include <string>
#include <string_view>

// "A" for true, "N" for false: the yes/no words of the configuration file.
std::string BoolToText(bool value);

// The eight yes/no words ANO, NE, A, N, TRUE, FALSE, T, F in any letter case
// (ASCII letters only); the text is not trimmed. Anything else gives fallback.
bool TextToBool(std::string_view text, bool fallback);

int IfThenInt(bool condition, int a, int b);

// Hoare-style quicksort over the inclusive index range [L, R] that reaches the
// collection only through the two callbacks; the pivot is followed by index.
// A range split badly again and again (far deeper than any ordinary order
// splits it) is finished by heapsort through the same callbacks, so that
// every order sorts in O(n log n) calls with a recursion of O(log n).
using TLessFunc = std::function<bool(int, int)>;
using TSwapFunc = std::function<void(int, int)>;
void QuickSort(int L, int R, const TLessFunc &Less, const TSwapFunc &Swap);

// Every separator of a number text becomes the one in force before parsing.
std::string ToLocalDecimal(std::string_view text);
// Every ',' becomes '.', for the numbers written into files.
std::string ToPointDecimal(std::string_view text);

// Keeps only the bytes 0x21-0x7F: blanks, control characters and every
// non-ASCII character (all bytes of a multi-byte UTF-8 sequence) vanish.
std::string StripBlanks(std::string_view text);

// ASCII-only case changes (accented letters are never touched).
std::string AsciiUpperCase(std::string_view text);
std::string AsciiLowerCase(std::string_view text);

// Blanks and control characters (bytes 0x00-0x20) cut from both ends.
std::string Trim(std::string_view text);
// The same without a copy: a view into text.
std::string_view TrimView(std::string_view text);

// Czech nouns (and the verbs that go with them) agree with the number
// before them in three forms: one for 1, one for 2 to 4, and one for 0, 5
// and more (21 and 22 as well: "21 poklesů"). Negative counts take the form
// of their size. Every message that states a count goes through these.
const char *CzechPlural(long long count, const char *one, const char *few, const char *many);
// The count and its noun: CzechCount(5, "pokles", "poklesy", "poklesů") is
// "5 poklesů".
std::string CzechCount(long long count, const char *one, const char *few, const char *many);
