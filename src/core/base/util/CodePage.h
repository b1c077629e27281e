#pragma once

#include <string>
#include <string_view>

// Text is UTF-8 everywhere inside the program. Code pages exist only at file
// boundaries: project and configuration files are ISO 8859-2, carried through
// the Windows-1250 tables below; catalogue files are Windows-1250.

// UTF-8 -> Windows-1250 bytes. A character Windows-1250 cannot hold, and every
// byte of a malformed UTF-8 sequence, becomes '?'.
std::string Utf8ToWin1250(std::string_view utf8);
// Windows-1250 bytes -> UTF-8. The five bytes the code page leaves undefined
// (0x81, 0x83, 0x88, 0x90, 0x98) become U+FFFD.
std::string Win1250ToUtf8(std::string_view bytes);

// The text with every byte of a malformed UTF-8 sequence replaced by '?'.
std::string ValidUtf8(std::string_view utf8);

// The byte maps between Windows-1250 and ISO 8859-2 used by the XML files.
unsigned char WinToIso(unsigned char b);
unsigned char IsoToWin(unsigned char b);
std::string WinToIsoString(std::string_view bytes);
std::string IsoToWinString(std::string_view bytes);

// One ISO 8859-2 byte as the UTF-8 character it stands for (error messages).
std::string IsoCharToUtf8(unsigned char b);

// The character a Windows-1250 byte stands for (U+FFFD for the five bytes
// the code page leaves undefined), and one code point appended as UTF-8.
char32_t Win1250CodePoint(unsigned char b);
void AppendUtf8(std::string &out, char32_t codePoint);

// The next code point of a UTF-8 text from index i, which moves past it.
// False for a malformed sequence (i then moves past its first byte).
bool NextCodePoint(std::string_view utf8, size_t &i, char32_t &codePoint);

// The ISO 8859-2 byte of a character, or 0 when the code page lacks it.
// The en dash, which ISO 8859-2 lacks, has 0xAD by the files' old custom,
// and the soft hyphen, whose byte that is, has none.
unsigned char IsoByteOf(char32_t codePoint);

// Whether Utf8ToWin1250 keeps every character of the text.
bool FitsWin1250(std::string_view utf8);
// The characters of the text that Windows-1250 cannot hold, each once, in
// the order they first occur (for messages).
std::string CharactersOutsideWin1250(std::string_view utf8);

// Number of code points of a UTF-8 text, and its first n code points.
size_t Utf8Length(std::string_view utf8);
std::string Utf8Left(std::string_view utf8, size_t count);
