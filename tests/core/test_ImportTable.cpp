/*
 * Unit tests for the import pieces below the form. ReadImportLine sorts a single line into blank,
 * comment, measurement or unreadable with a reason. ImportedTimeText and ImportedMagnitudeText
 * turn a row into cell texts, and ImportText decodes raw bytes with or without a byte-order mark.
 * ImportNights groups rows into noon-to-noon nights, and ImportSummary words a report in Czech.
 * Each test runs a list of cases through one function and names the case in failures.
 */
#include "io/ImportTable.h"

#include "util/DateTime.h"
#include "util/Numbers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

TEST(ImportTable, EachLineIsAMeasurementACommentOrSaysWhyNot) {
  // The reader is checked with a comma as the decimal separator in force, yet it must still read
  // numbers written with points.
  TDecimalSeparatorScope comma(',');
  using K = TImportLine::TKind;
  const char *const range = " není juliánské datum mezi 2 000 000 a 2 600 000 ani jeho zkrácený tvar";
  const char *const commas = "nelze poznat, které čárky oddělují údaje a které jsou desetinné";
  // Kind and Reason are checked for every case. JD, magnitude and decimal counts stay zero for
  // lines that are not measurements.
  struct Case {
    const char *Line;
    K Kind;
    double JD, Magnitude;
    int JDDecimals, MagnitudeDecimals;
    std::string Reason;
  } cases[] = {
      {"", K::Blank, 0, 0, 0, 0, ""},
      {" \t\r", K::Blank, 0, 0, 0, 0, ""},
      {"# JD MAG", K::Comment, 0, 0, 0, 0, ""},
      {"  # indented", K::Comment, 0, 0, 0, 0, ""},
      {"2453444.41234 0.512", K::Measurement, 2453444.41234, 0.512, 5, 3, ""},
      {"53444,41234 0,512 rest", K::Measurement, 2453444.41234, 0.512, 5, 3, ""},
      {"2453444.41234\t\t0.512", K::Measurement, 2453444.41234, 0.512, 5, 3, ""},
      {"   2453444.41234     -0.512   0.003", K::Measurement, 2453444.41234, -0.512, 5, 3, ""},
      {"2453444.41234,0.512,0.003", K::Measurement, 2453444.41234, 0.512, 5, 3, ""},
      {"2453444.41234 , 0.512", K::Measurement, 2453444.41234, 0.512, 5, 3, ""},
      {"2453444,41234;0,512", K::Measurement, 2453444.41234, 0.512, 5, 3, ""},
      {"\"2453444.41234\",\"0.512\"", K::Measurement, 2453444.41234, 0.512, 5, 3, ""},
      {"2453444,41234,0,512", K::Measurement, 2453444.41234, 0.512, 5, 3, ""},
      // The decimals the file gives, up to 7 of a time and 4 of a magnitude.
      {"2458403.541276 12.5", K::Measurement, 2458403.541276, 12.5, 6, 1, ""},
      {"2458403.54127649 12.345678", K::Measurement, 2458403.54127649, 12.345678, 7, 4, ""},
      {"58403 12", K::Measurement, 2458403, 12, 0, 0, ""},
      {"2.4584035412764e6 1.25E-1", K::Measurement, 2458403.5412764, 0.125, 7, 3, ""},
      // Points and commas: an integer and digits after it could be one
      // number with a decimal comma, unless quotes keep them apart.
      {"2453444.41234,12,512", K::Unreadable, 0, 0, 0, 0, commas},
      {"2453444,41234,0.512", K::Unreadable, 0, 0, 0, 0, commas},
      {"2453444.41234,-12,512,x", K::Unreadable, 0, 0, 0, 0, commas},
      {"2453444.41234,12,V", K::Measurement, 2453444.41234, 12, 5, 0, ""},
      {"2453444.41234,12,0.003", K::Measurement, 2453444.41234, 12, 5, 0, ""},
      {"\"2453444.41234\",\"12\",\"512\"", K::Measurement, 2453444.41234, 12, 5, 0, ""},
      {"53444,5,1", K::Unreadable, 0, 0, 0, 0, commas},
      // Julian Dates from 2 000 000 to 2 600 000, or reduced up to 200 000.
      {"2300000 1", K::Measurement, 2300000, 1, 0, 0, ""},
      {"2600000 1", K::Measurement, 2600000, 1, 0, 0, ""},
      {"200000 1", K::Measurement, 2600000, 1, 0, 0, ""},
      {"2600000.1 1", K::Unreadable, 0, 0, 0, 0, std::string("čas „2600000.1“") + range},
      {"200000.1 1", K::Unreadable, 0, 0, 0, 0, std::string("čas „200000.1“") + range},
      {"1999999 1", K::Unreadable, 0, 0, 0, 0, std::string("čas „1999999“") + range},
      {"0 1", K::Unreadable, 0, 0, 0, 0, std::string("čas „0“") + range},
      {"-53444.5 1", K::Unreadable, 0, 0, 0, 0, std::string("čas „-53444.5“") + range},
      {"1e300 1", K::Unreadable, 0, 0, 0, 0, std::string("čas „1e300“") + range},
      // Never a number that is not one.
      {"nan 1", K::Unreadable, 0, 0, 0, 0, "čas „nan“ není číslo"},
      {"INF 1", K::Unreadable, 0, 0, 0, 0, "čas „INF“ není číslo"},
      {"1e400 1", K::Unreadable, 0, 0, 0, 0, "čas „1e400“ není číslo"},
      {"2453444.5 NaN", K::Unreadable, 0, 0, 0, 0, "jasnost „NaN“ není číslo"},
      {"2453444.5 -inf", K::Unreadable, 0, 0, 0, 0, "jasnost „-inf“ není číslo"},
      {"2453444.418", K::Unreadable, 0, 0, 0, 0, "řádek nemá dva údaje (čas a jasnost)"},
      {"JD MAG", K::Unreadable, 0, 0, 0, 0, "čas „JD“ není číslo"},
      {"2453444.41234 abc", K::Unreadable, 0, 0, 0, 0, "jasnost „abc“ není číslo"},
      {"2453444.4 0.5x", K::Unreadable, 0, 0, 0, 0, "jasnost „0.5x“ není číslo"},
      {"2453444.420 120", K::Unreadable, 0, 0, 0, 0, "jasnost „120“ leží mimo rozsah −99 až 99"},
      {"2453444.4123456789012345 x", K::Unreadable, 0, 0, 0, 0, "jasnost „x“ není číslo"},
      {"abcdefghijklmnopqrstuvwxyz 1", K::Unreadable, 0, 0, 0, 0, "čas „abcdefghijklmnopqrst…“ není číslo"},
      {"\xff\xfe 1", K::Unreadable, 0, 0, 0, 0, "čas „??“ není číslo"},
  };
  // Worked cases: 53444,41234 reads as 2453444.41234 once 2400000 is added, and reduced 200000
  // becomes 2600000, the top of the range, while 200000.1 falls just outside it. Decimal counts
  // follow the value, not the literal: 2.4584035412764e6 gives 7 and 1.25E-1 gives 3, capped at 7
  // and 4. A token over 20 characters is cut with an ellipsis in the reason, and bytes that are
  // not text show as question marks.
  for (const auto &c : cases) {
    const TImportLine line = ReadImportLine(c.Line);
    EXPECT_EQ(line.Kind, c.Kind) << c.Line;
    EXPECT_NEAR(line.JD, c.JD, 1e-9) << c.Line;
    EXPECT_NEAR(line.Magnitude, c.Magnitude, 1e-12) << c.Line;
    EXPECT_EQ(line.JDDecimals, c.JDDecimals) << c.Line;
    EXPECT_EQ(line.MagnitudeDecimals, c.MagnitudeDecimals) << c.Line;
    EXPECT_EQ(line.Reason, c.Reason) << c.Line;
    // Ambiguous is set exactly on the comma-reason lines, which the report counts separately, as
    // the import message in the end-to-end tests shows.
    EXPECT_EQ(line.Ambiguous, c.Reason == commas) << c.Line;
  }
}

// Rows give JD, magnitude, a flag that adds the < mark, and the decimals of time and magnitude.
// Times from 2400000 on are reduced and earlier ones stay in full. Decimals are kept as given, so
// 53444 has none and -0,0004 keeps four.
TEST(ImportTable, TheCellsKeepTheDecimalsOfTheFile) {
  TDecimalSeparatorScope comma(',');
  struct Case {
    TImportedRow Row;
    const char *Time;
    const char *Magnitude;
  } cases[] = {
      {{2458403.541276, 12.5, false, 6, 1, 1}, "58403,541276", "12,5"},
      {{2458403.5412765, -0.0004, false, 7, 4, 1}, "58403,5412765", "-0,0004"},
      {{2453444.0, 13.5, true, 0, 1, 1}, "53444", "<13,5"},
      // Before JD 2 400 000 the reduced form would be negative.
      {{2300000.25, 1.0, false, 2, 0, 1}, "2300000,25", "1"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(ImportedTimeText(c.Row), c.Time);
    EXPECT_EQ(ImportedMagnitudeText(c.Row), c.Magnitude);
  }
}

TEST(ImportTable, AByteOrderMarkHidesNoLine) {
  const std::string table = "2453444.41234 0.512\r\n";
  // Each ASCII byte becomes one 16-bit unit, with the zero high byte after it for little-endian
  // and before it for big-endian.
  std::string utf16le = "\xFF\xFE";
  std::string utf16be = "\xFE\xFF";
  for (const char c : table) {
    utf16le += std::string{c, '\0'};
    utf16be += std::string{'\0', c};
  }
  struct Case {
    const char *Name;
    std::string Bytes;
    std::string Text;
  } cases[] = {
      {"none", table, table},
      {"UTF-8", "\xEF\xBB\xBF" + table, table},
      {"UTF-16 LE", utf16le, table},
      {"UTF-16 BE", utf16be, table},
      // A character beyond ASCII, and one of two UTF-16 units, is one "?".
      {"UTF-16 beyond ASCII",
       std::string("\xFF\xFE"
                   "a\0\x0C\x04=\xD8\x00\xDE"
                   "b\0",
                   12),
       "a??b"},
      {"a mark not at the start", "x\xEF\xBB\xBF", "x\xEF\xBB\xBF"},
  };
  // ImportText drops a leading UTF-8 mark and turns UTF-16 of either byte order into one-byte
  // text. A mark further in is left as plain bytes. The UTF-16 case is built with an explicit
  // length of 12 because its zero bytes would end a plain literal early.
  for (const auto &c : cases)
    EXPECT_EQ(ImportText(c.Bytes), c.Text) << c.Name;

  // Through ReadImportTable a leading mark costs no line: the first line is still read, and
  // nothing is skipped.
  TImportReport report;
  const std::vector<TImportedRow> rows = ReadImportTable("\xEF\xBB\xBF" + table, report);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(report.Skipped, 0);
}

TEST(ImportTable, NightsRunFromNoonToNoonUT) {
  // JD 2453444.0 is noon of 14 March 2005: the night of that evening runs
  // up to JD 2453445.0.
  std::vector<TImportedRow> rows;
  for (const double jd : {2453443.99, 2453444.0, 2453444.3, 2453444.9999, 2453445.0, 2453449.6})
    rows.push_back({jd, 0.5, false, 4, 3, 0});
  // 2453443.99 comes before noon of 14 March, so its evening is 13 March. 2453444.0 opens the
  // night of 14 March and 2453445.0 the next one, and 2453449.6 stands alone. Begin and End are
  // half-open row indices, so 14 March covers rows 1 to 3.
  const std::vector<TImportNight> nights = ImportNights(rows);
  ASSERT_EQ(nights.size(), 4u);
  const struct {
    TDateTime Evening;
    size_t Begin, End;
  } expected[] = {{EncodeDate(2005, 3, 13), 0, 1},
                  {EncodeDate(2005, 3, 14), 1, 4},
                  {EncodeDate(2005, 3, 15), 4, 5},
                  {EncodeDate(2005, 3, 19), 5, 6}};
  for (size_t i = 0; i < nights.size(); ++i) {
    EXPECT_EQ(nights[i].Evening, expected[i].Evening) << i;
    EXPECT_EQ(nights[i].Begin, expected[i].Begin) << i;
    EXPECT_EQ(nights[i].End, expected[i].End) << i;
  }
  // No rows give no nights.
  EXPECT_TRUE(ImportNights({}).empty());
}

// ImportSummary words the fields of a report, picking the Czech plural by count: 1 řádek, 2 řádky,
// 5 řádků; 2 noci but 7 nocí; 3 měření nebyla, but 1 and 627 nebylo. The first case shows that a
// report with only Read set gives just the count sentence.
TEST(ImportTable, TheSummaryCountsInCzech) {
  using TFill = std::function<void(TImportReport &)>;
  // skipped builds a filler for the three skip fields. nights builds one for the night count, the
  // evening and the rows of other nights.
  const auto skipped = [](int count, int line, const char *reason) {
    return [=](TImportReport &r) {
      r.Skipped = count;
      r.FirstSkippedLine = line;
      r.FirstSkipReason = reason;
    };
  };
  const auto nights = [](int nightCount, TDateTime evening, int others) {
    return [=](TImportReport &r) {
      r.Nights = nightCount;
      r.Evening = evening;
      r.OtherNightsRead = others;
    };
  };
  struct Case {
    int Read;
    TFill Fill;
    const char *Text;
  } cases[] = {
      {1, [](TImportReport &) {}, "Načteno 1 měření."},
      {3, skipped(2, 4, "čas „JD“ není číslo"),
       "Načteno 3 měření. Vynechány 2 řádky; první z nich je řádek 4: čas „JD“ není číslo."},
      {3, skipped(5, 1, "čas „JD“ není číslo"),
       "Načteno 3 měření. Vynecháno 5 řádků; první z nich je řádek 1: čas „JD“ není číslo."},
      // Lines read two ways are named even after a heading line.
      {3,
       [&](TImportReport &r) {
         // The filler reuses skipped, captured by reference, and then adds the ambiguous count and
         // the first ambiguous line.
         skipped(3, 1, "čas „JD“ není číslo")(r);
         r.Ambiguous = 2;
         r.FirstAmbiguousLine = 7;
       },
       "Načteno 3 měření. Vynechány 3 řádky; první z nich je řádek 1: čas „JD“ není číslo. Na 2 řádcích "
       "nelze poznat, které čárky jsou desetinné; poprvé na řádku 7."},
      {120, nights(4, EncodeDate(2005, 3, 14), 627),
       "Načteno 120 měření z noci 14./15. 03. 2005. Soubor obsahuje 4 noci; 627 měření ostatních nocí "
       "nebylo načteno."},
      {5, nights(2, EncodeDate(2005, 3, 15), 3),
       "Načteno 5 měření z noci 15./16. 03. 2005. Soubor obsahuje 2 noci; 3 měření ostatních nocí nebyla "
       "načtena."},
      {5, nights(7, EncodeDate(2005, 3, 15), 1),
       "Načteno 5 měření z noci 15./16. 03. 2005. Soubor obsahuje 7 nocí; 1 měření ostatních nocí nebylo "
       "načteno."},
      {4,
       [](TImportReport &r) {
         // Limits and Notes add their sentences after the count, the notes in the order given.
         r.Limits = 2;
         r.Notes = {"Soubor neuvádí jméno hvězdy."};
       },
       "Načteno 4 měření. Meze „slabší než“ (2) zůstávají v tabulce; graf a asistent je nepoužijí. Soubor "
       "neuvádí jméno hvězdy."},
  };
  // Each case fills a fresh report, so no field carries over from an earlier case.
  for (const auto &c : cases) {
    TImportReport report;
    report.Read = c.Read;
    c.Fill(report);
    EXPECT_EQ(ImportSummary(report), c.Text);
  }
}
