#include "CodePage.h"

#include <array>
#include <unordered_map>

namespace {

// Unicode code points of the Windows-1250 bytes 0x80-0xFF (0xFFFD: undefined).
constexpr std::array<char32_t, 128> Win1250High = {
    0x20AC, 0xFFFD, 0x201A, 0xFFFD, 0x201E, 0x2026, 0x2020, 0x2021, 0xFFFD, 0x2030, 0x0160, 0x2039, 0x015A,
    0x0164, 0x017D, 0x0179, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122,
    0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, 0x00B0, 0x00B1, 0x02DB, 0x0142,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, 0x0154,
    0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD,
    0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA,
    0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4,
    0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// Unicode code points of the ISO 8859-2 bytes 0x80-0xFF.
constexpr std::array<char32_t, 128> Iso88592High = {
    0x0080, 0x0081, 0x0082, 0x0083, 0x0084, 0x0085, 0x0086, 0x0087, 0x0088, 0x0089, 0x008A, 0x008B, 0x008C,
    0x008D, 0x008E, 0x008F, 0x0090, 0x0091, 0x0092, 0x0093, 0x0094, 0x0095, 0x0096, 0x0097, 0x0098, 0x0099,
    0x009A, 0x009B, 0x009C, 0x009D, 0x009E, 0x009F, 0x00A0, 0x0104, 0x02D8, 0x0141, 0x00A4, 0x013D, 0x015A,
    0x00A7, 0x00A8, 0x0160, 0x015E, 0x0164, 0x0179, 0x00AD, 0x017D, 0x017B, 0x00B0, 0x0105, 0x02DB, 0x0142,
    0x00B4, 0x013E, 0x015B, 0x02C7, 0x00B8, 0x0161, 0x015F, 0x0165, 0x017A, 0x02DD, 0x017E, 0x017C, 0x0154,
    0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD,
    0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA,
    0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4,
    0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// Windows-1250 bytes 0x80-0xBF as written to an ISO 8859-2 file. The en dash,
// which ISO 8859-2 lacks, goes out as 0xAD; what has no counterpart (the soft
// hyphen included) becomes a space.
constexpr std::array<unsigned char, 64> WinToIsoTable = {
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0xA9, 0x20, 0xA6, 0xAB, 0xAE, 0xAC,
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0xAD, 0x20, 0x20, 0x20, 0xB9, 0x20, 0xB6, 0xBB, 0xBE, 0xBC,
    0xA0, 0xB7, 0xA2, 0xA3, 0xA4, 0xA1, 0x20, 0xA7, 0xA8, 0x20, 0xAA, 0x20, 0x20, 0x20, 0x20, 0xAF,
    0xB0, 0x20, 0xB2, 0xB3, 0xB4, 0x20, 0x20, 0x20, 0xB8, 0xB1, 0xBA, 0x20, 0xA5, 0xBD, 0xB5, 0xBF,
};

// ISO 8859-2 bytes 0xA0-0xBF as read back into Windows-1250.
constexpr std::array<unsigned char, 32> IsoToWinTable = {
    0xA0, 0xA5, 0xA2, 0xA3, 0xA4, 0xBC, 0x8C, 0xA7, 0xA8, 0x8A, 0xAA, 0x8D, 0x8F, 0x96, 0x8E, 0xAF,
    0xB0, 0xB9, 0xB2, 0xB3, 0xB4, 0xBE, 0x9C, 0xA1, 0xB8, 0x9A, 0xBA, 0x9D, 0x9F, 0xBD, 0x9E, 0xBF,
};

const std::unordered_map<char32_t, unsigned char> &UnicodeToWin1250() {
  static const std::unordered_map<char32_t, unsigned char> map = [] {
    std::unordered_map<char32_t, unsigned char> m;
    for (int i = 0; i < 128; ++i)
      if (Win1250High[i] != 0xFFFD)
        m.emplace(Win1250High[i], static_cast<unsigned char>(0x80 + i));
    return m;
  }();
  return map;
}

} // namespace

void AppendUtf8(std::string &out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool NextCodePoint(std::string_view text, size_t &i, char32_t &cp) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  if (b0 < 0x80) {
    cp = b0;
    ++i;
    return true;
  }
  int length = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  if ((b0 & 0xE0) == 0xC0) {
    length = 2;
    value = b0 & 0x1F;
    minimum = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3;
    value = b0 & 0x0F;
    minimum = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4;
    value = b0 & 0x07;
    minimum = 0x10000;
  } else {
    ++i;
    return false;
  }
  if (i + static_cast<size_t>(length) > text.size()) {
    ++i;
    return false;
  }
  for (int k = 1; k < length; ++k) {
    const auto b = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return false;
    }
    value = (value << 6) | (b & 0x3F);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    ++i;
    return false;
  }
  i += static_cast<size_t>(length);
  cp = value;
  return true;
}

std::string Utf8ToWin1250(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  const auto &map = UnicodeToWin1250();
  size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp = 0;
    if (!NextCodePoint(utf8, i, cp)) {
      out.push_back('?');
      continue;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
      continue;
    }
    const auto found = map.find(cp);
    out.push_back(found == map.end() ? '?' : static_cast<char>(found->second));
  }
  return out;
}

std::string ValidUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    const size_t start = i;
    char32_t cp = 0;
    if (NextCodePoint(utf8, i, cp))
      out.append(utf8.substr(start, i - start));
    else
      out.push_back('?');
  }
  return out;
}

std::string Win1250ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80)
      out.push_back(c);
    else
      AppendUtf8(out, Win1250High[b - 0x80]);
  }
  return out;
}

unsigned char WinToIso(unsigned char b) {
  if (b < 0x80 || b >= 0xC0)
    return b;
  return WinToIsoTable[b - 0x80];
}

unsigned char IsoToWin(unsigned char b) {
  if (b < 0x80 || b >= 0xC0)
    return b;
  if (b < 0xA0)
    return 0x14;
  return IsoToWinTable[b - 0xA0];
}

std::string WinToIsoString(std::string_view bytes) {
  std::string out(bytes);
  for (char &c : out)
    c = static_cast<char>(WinToIso(static_cast<unsigned char>(c)));
  return out;
}

std::string IsoToWinString(std::string_view bytes) {
  std::string out(bytes);
  for (char &c : out)
    c = static_cast<char>(IsoToWin(static_cast<unsigned char>(c)));
  return out;
}

std::string IsoCharToUtf8(unsigned char b) {
  std::string out;
  AppendUtf8(out, b < 0x80 ? static_cast<char32_t>(b) : Iso88592High[b - 0x80]);
  return out;
}

size_t Utf8Length(std::string_view utf8) {
  size_t count = 0;
  size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp = 0;
    NextCodePoint(utf8, i, cp);
    ++count;
  }
  return count;
}

std::string Utf8Left(std::string_view utf8, size_t count) {
  size_t i = 0;
  size_t taken = 0;
  while (i < utf8.size() && taken < count) {
    char32_t cp = 0;
    NextCodePoint(utf8, i, cp);
    ++taken;
  }
  return std::string(utf8.substr(0, i));
}

char32_t Win1250CodePoint(unsigned char b) {
  return b < 0x80 ? static_cast<char32_t>(b) : Win1250High[b - 0x80];
}

unsigned char IsoByteOf(char32_t codePoint) {
  if (codePoint < 0x80)
    return static_cast<unsigned char>(codePoint);
  if (codePoint == 0x2013)
    return 0xAD;
  static const std::unordered_map<char32_t, unsigned char> map = [] {
    std::unordered_map<char32_t, unsigned char> m;
    for (int i = 0x20; i < 128; ++i)
      if (0x80 + i != 0xAD)
        m.emplace(Iso88592High[static_cast<size_t>(i)], static_cast<unsigned char>(0x80 + i));
    return m;
  }();
  const auto found = map.find(codePoint);
  return found == map.end() ? 0 : found->second;
}

bool FitsWin1250(std::string_view utf8) {
  return CharactersOutsideWin1250(utf8).empty();
}

std::string CharactersOutsideWin1250(std::string_view utf8) {
  const auto &map = UnicodeToWin1250();
  std::string out;
  std::u32string seen;
  size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp = 0xFFFD;
    if (NextCodePoint(utf8, i, cp) && (cp < 0x80 || map.count(cp) != 0))
      continue;
    if (seen.find(cp) != std::u32string::npos)
      continue;
    seen.push_back(cp);
    AppendUtf8(out, cp);
  }
  return out;
}
