#include "astro/Coordinates.h"

#include "util/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace {

constexpr double Hms(double h, double m, double s) {
  return h + m / 60 + s / 3600;
}

} // namespace

TEST(Coordinates, RightAscensionInTheFormsObserversType) {
  TDecimalSeparatorScope comma(',');
  struct Case {
    const char *Text;
    double Hours;
  } cases[] = {
      // The catalogue's digit forms, by position; the tenths are ignored.
      {"024855.5", Hms(2, 48, 55)},
      {"024855,5", Hms(2, 48, 55)},
      {"000000.0", 0},
      {"183000", 18.5},
      {"0248", Hms(2, 48, 0)},
      {"18", 18},
      // Separated forms keep the fraction of the last part.
      {"02:48:55.5", Hms(2, 48, 55.5)},
      {"2 48 55.5", Hms(2, 48, 55.5)},
      {"02h48m55.5s", Hms(2, 48, 55.5)},
      {" 02 : 48 : 55,5 ", Hms(2, 48, 55.5)},
      {"2:48.5", Hms(2, 48.5, 0)},
      {"2.815", 2.815},
      {"23:59:59.9", Hms(23, 59, 59.9)},
  };
  for (const auto &c : cases) {
    const TCoordinateReading r = ParseRightAscension(c.Text);
    EXPECT_TRUE(r.Ok) << c.Text << ": " << r.Error;
    EXPECT_NEAR(r.Value, c.Hours, 1e-12) << c.Text;
  }
}

TEST(Coordinates, DeclinationInTheFormsObserversType) {
  TDecimalSeparatorScope comma(',');
  struct Case {
    const char *Text;
    double Degrees;
  } cases[] = {
      {"+693803", Hms(69, 38, 3)},
      {"-053000", -5.5},
      {"+000000", 0},
      {"203015", Hms(20, 30, 15)},
      {"+69:38:03", Hms(69, 38, 3)},
      {"69 38 03", Hms(69, 38, 3)},
      {"-05 30 00", -5.5},
      {"−05°30′00″", -5.5},
      {"-05°30'00\"", -5.5},
      {"+69d38m03s", Hms(69, 38, 3)},
      {"- 0 30", -0.5},
      {"-5,5", -5.5},
      {"+90", 90},
      {"-9000", -90},
  };
  for (const auto &c : cases) {
    const TCoordinateReading r = ParseDeclination(c.Text);
    EXPECT_TRUE(r.Ok) << c.Text << ": " << r.Error;
    EXPECT_NEAR(r.Value, c.Degrees, 1e-12) << c.Text;
  }
}

TEST(Coordinates, WhatCannotBeReadSaysWhyAndIsZero) {
  struct Case {
    bool Ra;
    const char *Text;
    const char *Error;
  } cases[] = {
      {true, "", "Rektascenze není zadána."},
      {true, "abc", "Rektascenzi nelze přečíst. Zadejte ji jako hhmmss.s, hh:mm:ss.s nebo hh mm ss.s."},
      {true, "1830xx", "Rektascenzi nelze přečíst. Zadejte ji jako hhmmss.s, hh:mm:ss.s nebo hh mm ss.s."},
      {true, "24855.5", "Rektascenzi nelze přečíst. Zadejte ji jako hhmmss.s, hh:mm:ss.s nebo hh mm ss.s."},
      {true, "1:2:3:4", "Rektascenzi nelze přečíst. Zadejte ji jako hhmmss.s, hh:mm:ss.s nebo hh mm ss.s."},
      {true, "02:4.5:30", "Rektascenzi nelze přečíst. Zadejte ji jako hhmmss.s, hh:mm:ss.s nebo hh mm ss.s."},
      {true, "-02:00:00", "Rektascenzi nelze přečíst. Zadejte ji jako hhmmss.s, hh:mm:ss.s nebo hh mm ss.s."},
      {true, "246000", "Minuty musí být menší než 60."},
      {true, "02:48:60", "Sekundy musí být menší než 60."},
      {true, "24:00:00", "Rektascenze musí být menší než 24 h."},
      {false, "", "Deklinace není zadána."},
      {false, "x053000", "Deklinaci nelze přečíst. Zadejte ji jako +ddmmss, +dd:mm:ss nebo +dd mm ss."},
      {false, "+05ř000", "Deklinaci nelze přečíst. Zadejte ji jako +ddmmss, +dd:mm:ss nebo +dd mm ss."},
      {false, "+-5", "Deklinaci nelze přečíst. Zadejte ji jako +ddmmss, +dd:mm:ss nebo +dd mm ss."},
      {false, "+916000", "Minuty musí být menší než 60."},
      {false, "+91", "Deklinace musí ležet mezi −90° a +90°."},
      {false, "-90:00:01", "Deklinace musí ležet mezi −90° a +90°."},
  };
  for (const auto &c : cases) {
    const TCoordinateReading r = c.Ra ? ParseRightAscension(c.Text) : ParseDeclination(c.Text);
    EXPECT_FALSE(r.Ok) << c.Text;
    EXPECT_EQ(r.Value, 0.0) << c.Text;
    EXPECT_EQ(r.Error, c.Error) << c.Text;
  }
}

TEST(Coordinates, WhatIsReadIsStoredInThePositionalForm) {
  TDecimalSeparatorScope comma(',');
  struct Case {
    bool Ra;
    const char *Text;
    const char *Stored; // nullptr: cannot be read, nothing to store
  } cases[] = {
      // Already positional: kept, with a decimal point.
      {true, "153015.2", "153015.2"},
      {true, "153015,2", "153015.2"},
      {true, "183000", "183000"},
      {true, "000000.0", "000000.0"},
      // Separated: every digit typed is kept, the whole parts in two digits.
      {true, "15:30:15.2", "153015.2"},
      {true, "15 30 15.2", "153015.2"},
      {true, "15h30m15.2s", "153015.2"},
      {true, " 15 : 30 : 15,25 ", "153015.25"},
      {true, "5:3:2", "050302"},
      {true, "015:30:15", "153015"},
      {true, "23:59:59.96", "235959.96"},
      // Without seconds, or in decimal hours: as the catalogue writes them.
      {true, "2:48.5", "024830.0"},
      {true, "2.815", "024854.0"},
      {true, "0248", "024800.0"},
      {true, "18", "180000.0"},
      {true, "23.99999999", "000000.0"},
      {true, "abc", nullptr},
      {true, "24:00:00", nullptr},
      {true, "", nullptr},
      {false, "+452003", "+452003"},
      {false, "-053000", "-053000"},
      {false, "+452003,5", "+452003.5"},
      {false, "203015", "+203015"},
      {false, "+45 20 03", "+452003"},
      {false, "45:20:03", "+452003"},
      {false, "+45 20 03.5", "+452003.5"},
      {false, "-5 3 2", "-050302"},
      {false, "-05°30'00\"", "-053000"},
      {false, "−05°30′00″", "-053000"},
      {false, "+69d38m03s", "+693803"},
      {false, "- 0 30", "-003000"},
      {false, "-5,5", "-053000"},
      {false, "+90", "+900000"},
      {false, "45.12345", "+450724"},
      {false, "+91", nullptr},
      {false, "x053000", nullptr},
  };
  for (const auto &c : cases) {
    const std::optional<std::string> stored =
        c.Ra ? RightAscensionFileForm(c.Text) : DeclinationFileForm(c.Text);
    if (!c.Stored) {
      EXPECT_FALSE(stored) << c.Text;
      continue;
    }
    ASSERT_TRUE(stored) << c.Text;
    EXPECT_EQ(*stored, c.Stored) << c.Text;
    // The stored form reads as the typed one, to the whole second that the
    // positional form keeps.
    const TCoordinateReading typed = c.Ra ? ParseRightAscension(c.Text) : ParseDeclination(c.Text);
    const TCoordinateReading back = c.Ra ? ParseRightAscension(*stored) : ParseDeclination(*stored);
    ASSERT_TRUE(back.Ok) << *stored;
    const double wrap = c.Ra ? 24.0 : 1e9;
    EXPECT_NEAR(std::remainder(back.Value - typed.Value, wrap), 0.0, 1.0 / 3600) << c.Text;
  }
}
