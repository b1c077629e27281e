#include "util/CodePage.h"

#include <gtest/gtest.h>

TEST(CodePage, Utf8AndWindows1250RoundTrip) {
  const std::string czech = "Příliš žluťoučký kůň úpěl ďábelské ódy – ŽŠČŘĎŤŇ";
  const std::string bytes = Utf8ToWin1250(czech);
  EXPECT_EQ(bytes.size(), Utf8Length(czech));
  EXPECT_EQ(Win1250ToUtf8(bytes), czech);
  EXPECT_EQ(Utf8ToWin1250("Ž"), "\x8E");
  EXPECT_EQ(Utf8ToWin1250("–"), "\x96");
  EXPECT_EQ(Utf8ToWin1250("€"), "\x80");
  // Characters the code page lacks and broken sequences become '?'.
  EXPECT_EQ(Utf8ToWin1250("日x"), "?x");
  EXPECT_EQ(Utf8ToWin1250(std::string("a\xC3") + "b"), "a?b");
  EXPECT_EQ(Utf8ToWin1250("\xED\xA0\x80"), "???");
  // Every defined byte survives the trip to UTF-8 and back.
  for (int b = 0x20; b < 0x100; ++b) {
    if (b == 0x81 || b == 0x83 || b == 0x88 || b == 0x90 || b == 0x98)
      continue;
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(Utf8ToWin1250(Win1250ToUtf8(one)), one) << b;
  }
}

TEST(CodePage, IsoTablesOfTheXmlFiles) {
  EXPECT_EQ(WinToIso(0x8E), 0xAE);
  EXPECT_EQ(WinToIso(0x96), 0xAD);
  EXPECT_EQ(WinToIso(0xAD), 0x20);
  EXPECT_EQ(WinToIso(0x80), 0x20);
  EXPECT_EQ(WinToIso(0xE8), 0xE8);
  EXPECT_EQ(IsoToWin(0xAE), 0x8E);
  EXPECT_EQ(IsoToWin(0xAD), 0x96);
  EXPECT_EQ(IsoToWin(0x85), 0x14);
  EXPECT_EQ(IsoToWin(0x41), 0x41);
  // Whatever the writer carries comes back unchanged.
  for (int b = 0; b < 0x100; ++b) {
    const auto iso = WinToIso(static_cast<unsigned char>(b));
    if (iso != 0x20 || b == 0x20) {
      EXPECT_EQ(IsoToWin(iso), b) << b;
    }
  }
  EXPECT_EQ(IsoCharToUtf8(0xAE), "Ž");
  EXPECT_EQ(IsoCharToUtf8('!'), "!");
}

TEST(CodePage, Utf8LengthAndLeft) {
  EXPECT_EQ(Utf8Length("Proměnná"), 8u);
  EXPECT_EQ(Utf8Left("Proměnná hvězda", 6), "Proměn");
  EXPECT_EQ(Utf8Left("ab", 5), "ab");
}
