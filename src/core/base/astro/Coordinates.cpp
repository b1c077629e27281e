/*
 * Reads right ascension and declination as typed into hours or degrees, and writes them back as
 * text. A reader first turns the degree, minute and second symbols and the typographic minus into
 * ASCII and trims the text; Parts then reads it as separated pieces when any separator character
 * occurs, else by digit position, and Combine checks the minutes and seconds and adds them up. The
 * public readers add the range check and, for declination, the sign. The file-form functions run
 * the same reader to validate, then keep the typed digits where they can, and only otherwise
 * format the value as the catalogue does.
 */
#include "astro/Coordinates.h"

#include "util/Numbers.h"
#include "util/Utils.h"

#include <cmath>
#include <optional>
#include <vector>

namespace {

// Hours, minutes and seconds or degrees, minutes and seconds; only the last
// part given may have a fraction.
struct TParts {
  double Whole = 0.0;
  double Minutes = 0.0;
  double Seconds = 0.0;
};

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Digits with at most one decimal point or comma.
bool IsDecimal(std::string_view s, bool fractionAllowed) {
  // Empty text or a lone separator fails because no digit was seen; "55,5" passes, "1.2.3" does
  // not, and with fractionAllowed false any separator fails.
  bool digit = false;
  bool separator = false;
  for (const char c : s) {
    if (IsDigit(c)) {
      digit = true;
    } else if ((c == '.' || c == ',') && fractionAllowed && !separator) {
      separator = true;
    } else {
      return false;
    }
  }
  return digit;
}

// Both separators become the locale's DecimalSeparator, so TryStrToFloat reads either; if it
// fails, the value stays 0.
double Decimal(std::string_view s) {
  std::string text(s);
  for (char &c : text)
    if (c == '.' || c == ',')
      c = DecimalSeparator();
  double value = 0.0;
  TryStrToFloat(text, value);
  return value;
}

// The symbols of degrees, minutes and seconds and the typographic minus in
// their ASCII stand-ins.
std::string AsciiSymbols(std::string_view text) {
  std::string out;
  // The scan is by byte: "°" is two bytes in UTF-8, the primes and the minus three, so the extra
  // step added to the loop's ++i passes the whole symbol. Each symbol becomes a space, which both
  // separator sets accept.
  for (size_t i = 0; i < text.size(); ++i) {
    const std::string_view rest = text.substr(i);
    if (rest.starts_with("°") || rest.starts_with("′") || rest.starts_with("″")) {
      out.push_back(' ');
      i += rest.starts_with("°") ? 1 : 2;
    } else if (rest.starts_with("−")) {
      out.push_back('-');
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// "02:48:55.5", "2 48 55.5", "02h48m55.5s": one to three numbers between the
// given separators, only the last with a fraction.
std::optional<std::vector<std::string>> SeparatedPieces(const std::string &text,
                                                        std::string_view separators) {
  // A new piece starts only after a non-empty one, so runs of separators collapse. "02h48m55.5s"
  // gives "02", "48", "55.5" and an empty piece, which is then dropped.
  std::vector<std::string> pieces(1);
  for (const char c : text) {
    if (separators.find(c) != std::string_view::npos) {
      if (!pieces.back().empty())
        pieces.emplace_back();
    } else {
      pieces.back().push_back(c);
    }
  }
  if (pieces.back().empty())
    pieces.pop_back();
  if (pieces.empty() || pieces.size() > 3)
    return std::nullopt;
  for (size_t i = 0; i < pieces.size(); ++i)
    if (!IsDecimal(pieces[i], i + 1 == pieces.size()))
      return std::nullopt;
  return pieces;
}

std::optional<TParts> SeparatedParts(const std::string &text, std::string_view separators) {
  const auto found = SeparatedPieces(text, separators);
  if (!found)
    return std::nullopt;
  const std::vector<std::string> &pieces = *found;
  TParts parts;
  parts.Whole = Decimal(pieces[0]);
  if (pieces.size() > 1)
    parts.Minutes = Decimal(pieces[1]);
  if (pieces.size() > 2)
    parts.Seconds = Decimal(pieces[2]);
  return parts;
}

// "hhmmss.s", "hhmm", "hh" by position, or decimal hours ("2.815").
std::optional<TParts> DigitParts(const std::string &text) {
  if (!IsDecimal(text, true))
    return std::nullopt;
  // The count of digits before any separator picks the layout: "024855.5" has 6, giving 02, 48 and
  // 55 with ".5" dropped by substr(4, 2); "2.815" has 1 and is read whole. Three or five digits
  // are rejected.
  const size_t point = text.find_first_of(".,");
  const size_t digits = point == std::string::npos ? text.size() : point;
  const std::string_view s = text;
  TParts parts;
  switch (digits) {
  case 1:
  case 2:
    parts.Whole = Decimal(s);
    return parts;
  case 4:
    parts.Whole = Decimal(s.substr(0, 2));
    parts.Minutes = Decimal(s.substr(2));
    return parts;
  case 6:
    // The tenths of a second are not part of the value, as always.
    parts.Whole = Decimal(s.substr(0, 2));
    parts.Minutes = Decimal(s.substr(2, 2));
    parts.Seconds = Decimal(s.substr(4, 2));
    return parts;
  default:
    return std::nullopt;
  }
}

// The letters are separators too, so "02h48m55.5s" splits; '.' and ',' are not, which keeps
// "2.815" on the digit path.
constexpr std::string_view RASeparators = " \t:hHmMsS";
constexpr std::string_view DECSeparators = " \t:dD'\"mMsS";

TCoordinateReading Failure(std::string error) {
  TCoordinateReading reading;
  reading.Error = std::move(error);
  return reading;
}

// Checks the minutes and seconds and adds the parts up.
TCoordinateReading Combine(const TParts &parts) {
  // Example: 2, 48 and 55.5 give 2 + 0.8 + 0.0154167 = 2.8154167 hours.
  if (parts.Minutes >= 60)
    return Failure("Minuty musí být menší než 60.");
  if (parts.Seconds >= 60)
    return Failure("Sekundy musí být menší než 60.");
  TCoordinateReading reading;
  reading.Ok = true;
  reading.Value = parts.Whole + parts.Minutes / 60.0 + parts.Seconds / 3600.0;
  return reading;
}

std::optional<TParts> Parts(const std::string &text, std::string_view separators) {
  if (text.find_first_of(separators) != std::string::npos)
    return SeparatedParts(text, separators);
  return DigitParts(text);
}

} // namespace

TCoordinateReading ParseRightAscension(std::string_view text) {
  const std::string s = Trim(AsciiSymbols(text));
  if (s.empty())
    return Failure("Rektascenze není zadána.");
  const std::optional<TParts> parts = Parts(s, RASeparators);
  if (!parts)
    return Failure("Rektascenzi nelze přečíst. Zadejte ji jako hhmmss.s, hh:mm:ss.s nebo hh mm ss.s.");
  TCoordinateReading reading = Combine(*parts);
  // Checked only after Combine succeeded, so its minute or second message is kept; exactly 24 h
  // fails.
  if (reading.Ok && reading.Value >= 24)
    return Failure("Rektascenze musí být menší než 24 h.");
  return reading;
}

TCoordinateReading ParseDeclination(std::string_view text) {
  std::string s = Trim(AsciiSymbols(text));
  if (s.empty())
    return Failure("Deklinace není zadána.");
  // The sign is taken off before Parts and applied after the range check, so "-00 30 00" reads as
  // −0.5; exactly 90° is accepted.
  const bool south = s.front() == '-';
  if (s.front() == '-' || s.front() == '+')
    s = Trim(s.substr(1));
  const std::optional<TParts> parts = Parts(s, DECSeparators);
  if (!parts)
    return Failure("Deklinaci nelze přečíst. Zadejte ji jako +ddmmss, +dd:mm:ss nebo +dd mm ss.");
  TCoordinateReading reading = Combine(*parts);
  if (reading.Ok && reading.Value > 90)
    return Failure("Deklinace musí ležet mezi −90° a +90°.");
  if (south)
    reading.Value = -reading.Value;
  return reading;
}

namespace {

// Six digits, then perhaps a fraction: the form older readers take by
// position.
bool IsPositional(std::string_view s) {
  // "153015.2" and "153015." pass; "1530" fails.
  if (s.size() < 6)
    return false;
  for (size_t i = 0; i < 6; ++i)
    if (!IsDigit(s[i]))
      return false;
  if (s.size() == 6)
    return true;
  return (s[6] == '.' || s[6] == ',') && (s.size() == 7 || IsDecimal(s.substr(7), false));
}

// Three separated pieces written by position: each whole part in two
// digits, the fraction of the last as typed, so that no digit is lost.
std::optional<std::string> PiecesByPosition(const std::string &s, std::string_view separators) {
  // Only exactly three separated pieces qualify: "2 48 55.5" becomes "024855.5", and a typed comma
  // in the fraction is written as a point.
  if (s.find_first_of(separators) == std::string::npos)
    return std::nullopt;
  const auto pieces = SeparatedPieces(s, separators);
  if (!pieces || pieces->size() != 3)
    return std::nullopt;
  std::string out;
  for (const std::string &piece : *pieces) {
    const size_t point = piece.find_first_of(".,");
    const std::string whole = piece.substr(0, point);
    out += FormatIntPadded(whole.empty() ? 0 : StrToIntDef(whole, 0), 2);
    if (point != std::string::npos && point + 1 < piece.size()) {
      out.push_back('.');
      out.append(piece, point + 1);
    }
  }
  return out;
}

} // namespace

std::string CatalogueRA(double hours) {
  // Tenths of a second of time, wrapped at 24 h. Example: 2.8154167 h gives 101355 tenths, so h =
  // 2, m = 168 % 60 = 48, s = 555, and the result is "024855.5".
  const long long tenths = std::llround(hours * 36000.0) % (24LL * 36000);
  const long long h = tenths / 36000;
  const long long m = tenths / 600 % 60;
  const long long s = tenths % 600;
  return FormatIntPadded(h, 2) + FormatIntPadded(m, 2) + FormatIntPadded(s / 10, 2) + "." + FormatInt(s % 10);
}

std::string CatalogueDEC(double degrees) {
  // Whole arc seconds of the absolute value; the sign comes from degrees itself. Example: −5.5
  // gives 19800 s, written "-053000".
  const long long seconds = std::llround(std::fabs(degrees) * 3600.0);
  return std::string(degrees < 0 ? "-" : "+") + FormatIntPadded(seconds / 3600, 2) +
         FormatIntPadded(seconds / 60 % 60, 2) + FormatIntPadded(seconds % 60, 2);
}

std::optional<std::string> RightAscensionFileForm(std::string_view text) {
  const TCoordinateReading reading = ParseRightAscension(text);
  if (!reading.Ok)
    return std::nullopt;
  const std::string s = Trim(AsciiSymbols(text));
  // Positional text is returned as typed, with its decimal separator written as a point.
  if (IsPositional(s))
    return ToPointDecimal(s);
  if (const auto byPosition = PiecesByPosition(s, RASeparators))
    return byPosition;
  // Reached for decimal hours, for separated forms with one or two pieces, and for "hh" or "hhmm"
  // digits.
  return CatalogueRA(reading.Value);
}

std::optional<std::string> DeclinationFileForm(std::string_view text) {
  const TCoordinateReading reading = ParseDeclination(text);
  if (!reading.Ok)
    return std::nullopt;
  std::string s = Trim(AsciiSymbols(text));
  // s is not empty here, because ParseDeclination has already rejected empty text.
  const bool south = s.front() == '-';
  if (s.front() == '-' || s.front() == '+')
    s = Trim(s.substr(1));
  // A declination always starts with its sign, north as well.
  const std::string sign = south ? "-" : "+";
  if (IsPositional(s))
    return sign + ToPointDecimal(s);
  if (const auto byPosition = PiecesByPosition(s, DECSeparators))
    return sign + *byPosition;
  // CatalogueDEC writes its own sign, so none is prefixed here.
  return CatalogueDEC(reading.Value);
}
