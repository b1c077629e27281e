/*
 * Checks the site readers and writers. ParseLatitude and ParseLongitude read one coordinate in
 * degrees, and ParsePosition and ParseCoordinates read both coordinates together. ParseAltitude
 * reads metres, and ReadSite builds a TSite from the four editor fields. The paired readers weigh
 * the hemisphere letters of both coordinates at once, since a lone S is north in Czech and south
 * in English. Failures are EConvertError carrying a Czech message, and the Format functions write
 * Czech text that must read back.
 */
#include "astro/Sites.h"
#include "util/Error.h"
#include "util/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

TEST(Sites, CoordinatesInTheFormsObserversWrite) {
  const TDecimalSeparatorScope comma(',');
  // Worked example: 49°12′30″ is 49 + 12/60 + 30/3600 = 49.208333…. A south or west letter, or the
  // Czech j. š. or Z, makes the value negative, so "16 35 W" gives −16.583333…. A typographic
  // minus reads like the hyphen.
  const struct {
    const char *Text;
    bool Latitude;
    double Degrees;
  } cases[] = {
      {"49°12'N", true, 49.2},
      {"49°12′30″ N", true, 49.208333333},
      {"49 12 N", true, 49.2},
      {"N 49 12", true, 49.2},
      {"49,2", true, 49.2},
      {"-35.25", true, -35.25},
      {"−35.25", true, -35.25},
      {"49°12′ s. š.", true, 49.2},
      {"33°52′ j. š.", true, -33.866666667},
      {"49 12 30.5", true, 49.208472222},
      {"49°12'30''N", true, 49.208333333},
      {"16°35'E", false, 16.583333333},
      {"16 35 W", false, -16.583333333},
      {"16°35′ v. d.", false, 16.583333333},
      {"78 30 Z", false, -78.5},
      {"180", false, 180.0},
      {"-180", false, -180.0},
      {"90 j. š.", true, -90.0},
      {"35 30 J", true, -35.5},
  };
  for (const auto &c : cases) {
    // The Latitude flag picks the parser because the two ranges differ: 180 is a valid longitude
    // but lies outside the ±90° of a latitude.
    const double value = c.Latitude ? ParseLatitude(c.Text) : ParseLongitude(c.Text);
    EXPECT_NEAR(value, c.Degrees, 1e-8) << c.Text;
  }
}

TEST(Sites, BadCoordinatesGiveCzechMessages) {
  // A case with a Message must produce exactly that text. With nullptr, the message only has to
  // contain šířka for a latitude or délka for a longitude, so an error never names the wrong
  // coordinate.
  const struct {
    const char *Text;
    bool Latitude;
    const char *Message;
  } cases[] = {
      {"", true, "Zeměpisná šířka není zadána."},
      {"90.5", true, "Zeměpisná šířka musí ležet mezi −90° a +90°."},
      {"181 E", false, "Zeměpisná délka musí ležet mezi −180° a +180°."},
      {"49 60", true, "Zeměpisná šířka „49 60“ není platná (zadejte například 49°12′ N, 49 12 N nebo 49,2)."},
      {"49°12'E", true, nullptr},    // a longitude's hemisphere
      {"-49 N", true, nullptr},      // sign and hemisphere
      {"49.5 12", true, nullptr},    // a fraction before the minutes
      {"N 49 12 N", true, nullptr},  // hemisphere twice
      {"49 12 30 5", true, nullptr}, // too many parts
      {"12' 49°", true, nullptr},    // minutes before degrees
      {"abc", false, nullptr},
      {"16 35 X", false, nullptr},
      {"16;35", false, nullptr},
  };
  for (const auto &c : cases) {
    try {
      c.Latitude ? ParseLatitude(c.Text) : ParseLongitude(c.Text);
      ADD_FAILURE() << c.Text << " was accepted";
    } catch (const EConvertError &e) {
      if (c.Message)
        EXPECT_EQ(std::string(e.what()), c.Message) << c.Text;
      else
        EXPECT_NE(std::string(e.what()).find(c.Latitude ? "šířka" : "délka"), std::string::npos) << c.Text;
    }
  }
}

// "49 55 S" is north to a Czech observer and south in English: the other
// letters of the site tell which, and nothing else may guess.
TEST(Sites, LettersOfOneSiteAreReadInOneLanguage) {
  const TDecimalSeparatorScope comma(',');
  const std::string loneS =
      "Zeměpisná šířka „49 55 S“ je nejednoznačná: S znamená česky sever, anglicky jih. "
      "Pro sever napište „s. š.“ nebo „N“, pro jih „j. š.“.";
  const std::string mixed =
      "Světové strany stanoviště jsou zapsány dvěma jazyky: pište buď anglicky N, S, E, "
      "W, nebo česky s. š., j. š., v. d., z. d.";
  // ParseCoordinates reads both fields together. A lone S is Czech north when the longitude
  // carries V, Z or v. d., and English south when it carries E or W. It is rejected with loneS
  // when the longitude has no letter. Letters from both languages in one site, such as N with V,
  // give the mixed message instead.
  const struct {
    const char *Latitude, *Longitude;
    double Lat, Lon;
    const std::string *Message;
  } cases[] = {
      {"49 55 S", "14 47 V", 49.916666667, 14.783333333, nullptr},     // Czech: north, east
      {"49 55 S", "14 47 Z", 49.916666667, -14.783333333, nullptr},    // Czech: north, west
      {"35 18 S", "149 06 E", -35.3, 149.1, nullptr},                  // English: south, east
      {"35 18 S", "58 W", -35.3, -58.0, nullptr},                      // English: south, west
      {"S 49 55", "v. d. 14 47", 49.916666667, 14.783333333, nullptr}, // letters first
      {"49 55 s. š.", "14 47", 49.916666667, 14.783333333, nullptr},   // unmistakable alone
      {"49 55 N", "14,78", 49.916666667, 14.78, nullptr},
      {"49 55 S", "14 47", 0, 0, &loneS},
      {"49 55 S", "-14.78", 0, 0, &loneS},
      {"49 55 N", "14 47 V", 0, 0, &mixed},
      {"33 52 j. š.", "151 12 E", 0, 0, &mixed},
  };
  for (const auto &c : cases) {
    double lat = 0;
    double lon = 0;
    try {
      ParseCoordinates(c.Latitude, c.Longitude, lat, lon);
      EXPECT_FALSE(c.Message) << c.Latitude << " / " << c.Longitude << " was accepted";
      EXPECT_NEAR(lat, c.Lat, 1e-8) << c.Latitude << " / " << c.Longitude;
      EXPECT_NEAR(lon, c.Lon, 1e-8) << c.Latitude << " / " << c.Longitude;
    } catch (const EConvertError &e) {
      // ASSERT ends the test at an unexpected rejection and prints its text, rather than going on
      // to dereference a null Message.
      ASSERT_TRUE(c.Message) << c.Latitude << " / " << c.Longitude << ": " << e.what();
      EXPECT_EQ(e.what(), *c.Message);
    }
  }
  // A latitude on its own has no other letters to go by.
  EXPECT_NEAR(ParseLatitude("49 55 N"), 49.916666667, 1e-8);
  try {
    ParseLatitude("49 55 S");
    ADD_FAILURE() << "a lone S was read";
  } catch (const EConvertError &e) {
    EXPECT_EQ(e.what(), loneS);
  }
  // The same rule for a whole position in one text and in the site editor.
  double lat = 0;
  double lon = 0;
  // In one text the longitude letter settles S too: with V the latitude is north, +49.916…, and
  // with E it is south, −49.916….
  ParsePosition("49 55 S 14 47 V", lat, lon);
  EXPECT_NEAR(lat, 49.916666667, 1e-8);
  ParsePosition("49 55 S 14 47 E", lat, lon);
  EXPECT_NEAR(lat, -49.916666667, 1e-8);
  EXPECT_NEAR(lon, 14.783333333, 1e-8);
  for (const char *text : {"49 55 S 14 47", "49 55 N 14 47 V"}) {
    try {
      ParsePosition(text, lat, lon);
      ADD_FAILURE() << text << " was accepted";
    } catch (const EConvertError &e) {
      EXPECT_EQ(e.what(), std::string(text).ends_with("V") ? mixed : loneS) << text;
    }
    try {
      ReadSite("Ondřejov", text, "", "");
      ADD_FAILURE() << text << " was accepted";
    } catch (const EConvertError &e) {
      EXPECT_EQ(e.what(), std::string(text).ends_with("V") ? mixed : loneS) << text;
    }
  }
  EXPECT_NEAR(ReadSite("Ondřejov", "49 55 S", "14 47 V", "").Latitude, 49.916666667, 1e-8);
}

TEST(Sites, PositionComesApartInOneWayOnly) {
  const TDecimalSeparatorScope comma(',');
  // Accepted shapes are a hemisphere letter after each half, even with no blank between the
  // halves, or two plain decimals parted by a blank, a semicolon or a comma. In "49,2; 16,58" the
  // commas are decimal marks and the semicolon parts the halves.
  const struct {
    const char *Text;
    double Latitude;
    double Longitude;
  } good[] = {
      {"49°12'N 16°35'E", 49.2, 16.583333333},
      {"49 12 N 16 35 E", 49.2, 16.583333333},
      {"49°12'N16°35'E", 49.2, 16.583333333},
      {"49.2 16.58", 49.2, 16.58},
      {"49,2; 16,58", 49.2, 16.58},
      {"-35.3, 149.1", -35.3, 149.1},
      {"35 18 S 149 06 E", -35.3, 149.1},
  };
  for (const auto &c : good) {
    double lat = 0;
    double lon = 0;
    ParsePosition(c.Text, lat, lon);
    EXPECT_NEAR(lat, c.Latitude, 1e-8) << c.Text;
    EXPECT_NEAR(lon, c.Longitude, 1e-8) << c.Text;
  }
  // These are rejected: "49 12 16 35" has no letter to mark where the latitude ends, "49.2" has no
  // longitude, and "N 49 E 16 S" carries three hemisphere letters for two values.
  for (const char *bad : {"49 12 16 35", "49.2", "N 49 E 16 S"}) {
    double lat = 0;
    double lon = 0;
    EXPECT_THROW(ParsePosition(bad, lat, lon), EConvertError) << bad;
  }
}

TEST(Sites, FormattedCoordinatesReadBackAndAltitudesAreMetres) {
  const TDecimalSeparatorScope comma(',');
  // Round trips allow one arc-second, 1/3600 degree. Doubling v spreads the same values over the
  // longitude range, up to 179.99998.
  for (const double v : {49.2, -35.30001, 0.0, 89.99999, -0.25}) {
    EXPECT_NEAR(ParseLatitude(FormatLatitude(v)), v, 1.0 / 3600) << FormatLatitude(v);
    EXPECT_NEAR(ParseLongitude(FormatLongitude(v * 2)), v * 2, 1.0 / 3600) << FormatLongitude(v * 2);
    double lat = 0;
    double lon = 0;
    ParsePosition(FormatLatitude(v) + " " + FormatLongitude(-v * 2), lat, lon);
    EXPECT_NEAR(lat, v, 1.0 / 3600);
    EXPECT_NEAR(lon, -v * 2, 1.0 / 3600);
  }
  // Czech words, which a Czech observer cannot misread as the English
  // "S"; seconds only when there are any.
  EXPECT_EQ(FormatLatitude(49.2083333), "49°12′30″ s. š.");
  // Seconds that are zero are left out: −33.8666667 is 33°52′00″ south, written as 33°52′ j. š.
  EXPECT_EQ(FormatLatitude(-33.8666667), "33°52′ j. š.");
  EXPECT_EQ(FormatLongitude(-78.5), "78°30′ z. d.");
  EXPECT_EQ(FormatLongitude(0.0), "0°00′ v. d.");
  EXPECT_EQ(FormatSite({"Ondřejov", 49.9166667, 14.7833333, 528.0}), "49°55′ s. š., 14°47′ v. d., 528 m");

  // Altitude text may carry blanks, a comma decimal and the unit m, and empty text gives 0 m. The
  // value 9500 throws, and so does a word.
  EXPECT_DOUBLE_EQ(ParseAltitude("300"), 300.0);
  EXPECT_DOUBLE_EQ(ParseAltitude(" 312,5 m "), 312.5);
  EXPECT_DOUBLE_EQ(ParseAltitude(""), 0.0);
  EXPECT_THROW(ParseAltitude("9500"), EConvertError);
  EXPECT_THROW(ParseAltitude("vysoko"), EConvertError);
}

TEST(Sites, TheEditorsFieldsMakeASite) {
  const TDecimalSeparatorScope comma(',');
  EXPECT_EQ(ReadSite(" Brno ", "49°12'N", "16°35'E", "300 m"),
            (TSite{"Brno", 49.2, 16.583333333333332, 300.0}));
  // The whole position in the first field.
  const TSite pasted = ReadSite("Ondřejov", "49°54′36″ N 14°46′53″ E", "", "");
  // With the longitude field empty, the latitude field is read as a whole position: 49°54′36″ = 49
  // + 54/60 + 36/3600 = 49.91.
  EXPECT_NEAR(pasted.Latitude, 49.91, 1e-9);
  EXPECT_NEAR(pasted.Longitude, 14.781388889, 1e-8);
  // Each incomplete form raises the message of its own field: no name, no longitude, no latitude,
  // or an altitude of −600 m, below the −500 m limit.
  const struct {
    const char *Name, *Latitude, *Longitude, *Altitude, *Message;
  } bad[] = {
      {"", "49", "16", "", "Zadejte název stanoviště."},
      {"X", "49", "", "", "Zeměpisná délka není zadána."},
      {"X", "", "16", "", "Zeměpisná šířka není zadána."},
      {"X", "49", "16", "-600", "Nadmořská výška musí ležet mezi −500 a 9000 m."},
  };
  for (const auto &b : bad) {
    try {
      ReadSite(b.Name, b.Latitude, b.Longitude, b.Altitude);
      ADD_FAILURE() << b.Message;
    } catch (const EConvertError &e) {
      EXPECT_STREQ(e.what(), b.Message);
    }
  }
}
