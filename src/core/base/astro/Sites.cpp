#include "astro/Sites.h"

#include "util/Error.h"
#include "util/Numbers.h"
#include "util/Utils.h"

#include <cmath>
#include <optional>
#include <vector>

namespace {

enum class TAxis { Latitude, Longitude };

enum class TTokenKind { Number, Mark, Word, Sign };

struct TToken {
  TTokenKind Kind;
  double Value = 0.0; // Number: the value; Mark: 0 degrees, 1 minutes, 2 seconds; Sign: -1 or +1
  bool Integral = true;
  std::string Word;
};

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A number with either decimal separator, whatever the one in force.
bool ReadDecimal(std::string_view text, double &value) {
  std::string local(text);
  for (char &c : local)
    if (c == '.' || c == ',')
      c = DecimalSeparator();
  return TryStrToFloat(local, value);
}

// The code point of the UTF-8 sequence at text[i] and its length; 0 for a
// malformed sequence.
char32_t CodePointAt(std::string_view text, size_t i, size_t &length) {
  const auto b = static_cast<unsigned char>(text[i]);
  if (b < 0x80) {
    length = 1;
    return b;
  }
  size_t n = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
  if (n == 0 || i + n > text.size()) {
    length = 1;
    return 0;
  }
  char32_t cp = b & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) {
      length = 1;
      return 0;
    }
    cp = (cp << 6) | (next & 0x3F);
  }
  length = n;
  return cp;
}

// Splits a coordinate into numbers, unit marks, words and a sign; nothing
// when a character belongs to none of them.
std::optional<std::vector<TToken>> Tokenize(std::string_view text) {
  std::vector<TToken> tokens;
  std::string word;
  const auto endWord = [&] {
    if (!word.empty())
      tokens.push_back({TTokenKind::Word, 0.0, true, word});
    word.clear();
  };
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (IsDigit(c)) {
      endWord();
      size_t end = i;
      while (end < text.size() && IsDigit(text[end]))
        ++end;
      bool integral = true;
      if (end + 1 < text.size() && (text[end] == '.' || text[end] == ',') && IsDigit(text[end + 1])) {
        integral = false;
        ++end;
        while (end < text.size() && IsDigit(text[end]))
          ++end;
      }
      double value = 0.0;
      if (!ReadDecimal(text.substr(i, end - i), value))
        return std::nullopt;
      tokens.push_back({TTokenKind::Number, value, integral, {}});
      i = end;
      continue;
    }
    if (IsAsciiLetter(c)) {
      word += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      ++i;
      continue;
    }
    size_t length = 1;
    const char32_t cp = CodePointAt(text, i, length);
    if (cp == U'š' || cp == U'Š') {
      word += "š";
      i += length;
      continue;
    }
    endWord();
    switch (cp) {
    case U' ':
    case U'\t':
    case U'.':
      break;
    case U'+':
    case U'-':
    case U'\u2212': // minus sign
      tokens.push_back({TTokenKind::Sign, cp == U'+' ? 1.0 : -1.0, true, {}});
      break;
    case U'°':
    case U'º':
      tokens.push_back({TTokenKind::Mark, 0.0, true, {}});
      break;
    case U'\'':
    case U'\u2032': // prime
    case U'\u2019': // right single quotation mark
    case U'´':
      // Two apostrophes are what a keyboard without a double prime gives.
      if (!tokens.empty() && tokens.back().Kind == TTokenKind::Mark && tokens.back().Value == 1.0 &&
          cp == U'\'' && i > 0 && text[i - 1] == '\'')
        tokens.back().Value = 2.0;
      else
        tokens.push_back({TTokenKind::Mark, 1.0, true, {}});
      break;
    case U'"':
    case U'\u2033': // double prime
    case U'\u201D': // right double quotation mark
      tokens.push_back({TTokenKind::Mark, 2.0, true, {}});
      break;
    default:
      return std::nullopt;
    }
    i += length;
  }
  endWord();
  return tokens;
}

// The language of the letters that name a hemisphere. English uses N, S, E
// and W; Czech S (sever, north), J (jih), V (východ) and Z (západ), also as
// "s. š.", "j. š.", "v. d." and "z. d.". A lone S is north in one and south in
// the other, so only the other letters of the site can tell.
enum class TLanguage { None, English, Czech };

struct THemisphere {
  bool Known = false; // the word names a hemisphere of the axis at all
  TLanguage Language = TLanguage::None;
  int Sign = 0; // in that language; for a lone S: +1 Czech, -1 English
};

THemisphere HemisphereOf(const std::string &word, TAxis axis) {
  if (axis == TAxis::Latitude) {
    if (word == "n")
      return {true, TLanguage::English, 1};
    if (word == "s")
      return {true, TLanguage::None, 0};
    if (word == "sš")
      return {true, TLanguage::Czech, 1};
    if (word == "j" || word == "jš")
      return {true, TLanguage::Czech, -1};
  } else {
    if (word == "e")
      return {true, TLanguage::English, 1};
    if (word == "w")
      return {true, TLanguage::English, -1};
    if (word == "v" || word == "vd")
      return {true, TLanguage::Czech, 1};
    if (word == "z" || word == "zd")
      return {true, TLanguage::Czech, -1};
  }
  return {};
}

// A coordinate as written: its degrees (negative for a minus sign) and the
// word of its hemisphere, if any, not yet turned into a sign.
struct TReading {
  double Degrees = 0.0;
  std::string Hemisphere;
};

// The coordinate as written, or nothing when the text is not one.
std::optional<TReading> ReadCoordinate(std::string_view text, TAxis axis) {
  const auto tokens = Tokenize(text);
  if (!tokens || tokens->empty())
    return std::nullopt;
  double sign = 1.0;
  bool hasSign = false;
  std::string hemisphere;
  bool wordsBefore = false;
  bool numbersSeen = false;
  bool wordsAfter = false;
  double parts[3] = {0.0, 0.0, 0.0};
  bool integral[3] = {true, true, true};
  int lastUnit = -1;
  bool pendingNumber = false; // a number whose unit is not decided yet
  double pendingValue = 0.0;
  bool pendingIntegral = true;

  const auto place = [&](int unit) {
    if (unit <= lastUnit || unit > 2)
      return false;
    parts[unit] = pendingValue;
    integral[unit] = pendingIntegral;
    lastUnit = unit;
    pendingNumber = false;
    return true;
  };

  for (size_t k = 0; k < tokens->size(); ++k) {
    const TToken &t = (*tokens)[k];
    switch (t.Kind) {
    case TTokenKind::Sign:
      if (k != 0)
        return std::nullopt;
      sign = t.Value;
      hasSign = true;
      break;
    case TTokenKind::Word:
      if (numbersSeen) {
        if (pendingNumber && !place(lastUnit + 1))
          return std::nullopt;
        wordsAfter = true;
      } else {
        wordsBefore = true;
      }
      hemisphere += t.Word;
      break;
    case TTokenKind::Number:
      if (wordsAfter)
        return std::nullopt;
      if (pendingNumber && !place(lastUnit + 1))
        return std::nullopt;
      pendingNumber = true;
      pendingValue = t.Value;
      pendingIntegral = t.Integral;
      numbersSeen = true;
      break;
    case TTokenKind::Mark:
      if (!pendingNumber || !place(static_cast<int>(t.Value)))
        return std::nullopt;
      break;
    }
  }
  if (pendingNumber && !place(lastUnit + 1))
    return std::nullopt;
  // Degrees come first; a fraction is allowed only in the last part given.
  if (!numbersSeen || lastUnit < 0)
    return std::nullopt;
  for (int unit = 0; unit < lastUnit; ++unit)
    if (!integral[unit])
      return std::nullopt;
  if (parts[1] >= 60.0 || parts[2] >= 60.0)
    return std::nullopt;
  if (wordsBefore && wordsAfter)
    return std::nullopt;
  // A sign and a hemisphere together contradict each other or say it twice.
  if (!hemisphere.empty() && (!HemisphereOf(hemisphere, axis).Known || hasSign))
    return std::nullopt;
  return TReading{sign * (parts[0] + parts[1] / 60.0 + parts[2] / 3600.0), hemisphere};
}

// Why the letters of a site could not be read.
enum class TLetterProblem { None, LoneS, Mixed };

// The degrees of both coordinates of a site, their letters read in the
// language the letters themselves tell. longitude may be absent (a latitude
// read on its own).
TLetterProblem Resolve(const TReading &latitude, const TReading *longitude, double &lat, double &lon) {
  const THemisphere a = HemisphereOf(latitude.Hemisphere, TAxis::Latitude);
  const THemisphere b = longitude ? HemisphereOf(longitude->Hemisphere, TAxis::Longitude) : THemisphere{};
  if (a.Language != TLanguage::None && b.Language != TLanguage::None && a.Language != b.Language)
    return TLetterProblem::Mixed;
  int latitudeSign = a.Sign;
  if (a.Known && a.Language == TLanguage::None) {
    // A lone S: north to a Czech observer, south in English.
    if (b.Language == TLanguage::None)
      return TLetterProblem::LoneS;
    latitudeSign = b.Language == TLanguage::Czech ? 1 : -1;
  }
  lat = a.Known ? latitudeSign * latitude.Degrees : latitude.Degrees;
  if (longitude)
    lon = b.Known ? b.Sign * longitude->Degrees : longitude->Degrees;
  return TLetterProblem::None;
}

std::string LoneSMessage(const std::string &latitude) {
  return "Zeměpisná šířka „" + latitude +
         "“ je nejednoznačná: S znamená česky sever, anglicky jih. Pro sever napište „s. š.“ nebo „N“, "
         "pro jih „j. š.“.";
}

const char *const MixedMessage =
    "Světové strany stanoviště jsou zapsány dvěma jazyky: pište buď anglicky N, S, E, W, nebo česky "
    "s. š., j. š., v. d., z. d.";

// The coordinate as written, or the Czech message why it cannot be read.
TReading ReadAxis(const std::string &trimmed, TAxis axis) {
  const bool latitude = axis == TAxis::Latitude;
  if (trimmed.empty())
    throw EConvertError(latitude ? "Zeměpisná šířka není zadána." : "Zeměpisná délka není zadána.");
  const std::optional<TReading> reading = ReadCoordinate(trimmed, axis);
  if (!reading)
    throw EConvertError(latitude ? "Zeměpisná šířka „" + trimmed +
                                       "“ není platná (zadejte například 49°12′ N, 49 12 N nebo 49,2)."
                                 : "Zeměpisná délka „" + trimmed +
                                       "“ není platná (zadejte například 16°35′ E, 16 35 E nebo 16,58).");
  return *reading;
}

void CheckRange(double value, TAxis axis) {
  const bool latitude = axis == TAxis::Latitude;
  if (std::abs(value) > (latitude ? 90.0 : 180.0))
    throw EConvertError(latitude ? "Zeměpisná šířka musí ležet mezi −90° a +90°."
                                 : "Zeměpisná délka musí ležet mezi −180° a +180°.");
}

void ThrowLetterProblem(TLetterProblem problem, const std::string &latitude) {
  if (problem == TLetterProblem::LoneS)
    throw EConvertError(LoneSMessage(latitude));
  if (problem == TLetterProblem::Mixed)
    throw EConvertError(MixedMessage);
}

// Degrees and minutes, and the seconds when there are any: "49°55′" and
// "49°12′30″", with the Czech words of the hemisphere after them.
std::string FormatAngle(double degrees, const char *positive, const char *negative) {
  const long long total = std::llround(std::abs(degrees) * 3600.0);
  const long long d = total / 3600;
  const long long m = total / 60 % 60;
  const long long s = total % 60;
  std::string text = FormatInt(d) + "°" + FormatIntPadded(m, 2) + "′";
  if (s != 0)
    text += FormatIntPadded(s, 2) + "″";
  return text + " " + (degrees < 0 && total > 0 ? negative : positive);
}

} // namespace

double ParseLatitude(std::string_view text) {
  const std::string trimmed = Trim(text);
  const TReading reading = ReadAxis(trimmed, TAxis::Latitude);
  double latitude = 0.0;
  double unused = 0.0;
  ThrowLetterProblem(Resolve(reading, nullptr, latitude, unused), trimmed);
  CheckRange(latitude, TAxis::Latitude);
  return latitude;
}

double ParseLongitude(std::string_view text) {
  const std::string trimmed = Trim(text);
  const TReading reading = ReadAxis(trimmed, TAxis::Longitude);
  const THemisphere h = HemisphereOf(reading.Hemisphere, TAxis::Longitude);
  const double longitude = h.Known ? h.Sign * reading.Degrees : reading.Degrees;
  CheckRange(longitude, TAxis::Longitude);
  return longitude;
}

void ParseCoordinates(std::string_view latitudeText, std::string_view longitudeText, double &latitude,
                      double &longitude) {
  const std::string latitudeTrimmed = Trim(latitudeText);
  const TReading a = ReadAxis(latitudeTrimmed, TAxis::Latitude);
  const TReading b = ReadAxis(Trim(longitudeText), TAxis::Longitude);
  double lat = 0.0;
  double lon = 0.0;
  ThrowLetterProblem(Resolve(a, &b, lat, lon), latitudeTrimmed);
  CheckRange(lat, TAxis::Latitude);
  CheckRange(lon, TAxis::Longitude);
  latitude = lat;
  longitude = lon;
}

namespace {

// What came of splitting one text into a latitude and a longitude.
struct TPositionSplit {
  enum { Found, Ambiguous, LoneS, Mixed, Invalid } Result = Invalid;
  double Latitude = 0.0;
  double Longitude = 0.0;
  std::string LoneSLatitude; // the latitude whose S nothing explains
};

TPositionSplit SplitPosition(const std::string &trimmed) {
  // Every place between two characters that does not cut a number is tried;
  // the text must come apart into a latitude and a longitude in one way.
  std::optional<std::pair<double, double>> found;
  bool ambiguous = false;
  bool mixed = false;
  std::string loneS;
  for (size_t i = 1; i < trimmed.size(); ++i) {
    const char before = trimmed[i - 1];
    const char after = trimmed[i];
    if ((static_cast<unsigned char>(after) & 0xC0) == 0x80)
      continue; // inside a UTF-8 sequence
    if (IsDigit(before) && (IsDigit(after) || after == '.' || after == ','))
      continue;
    if ((before == '.' || before == ',') && IsDigit(after))
      continue;
    std::string left = Trim(trimmed.substr(0, i));
    std::string right = Trim(trimmed.substr(i));
    while (!left.empty() && (left.back() == ';' || left.back() == ','))
      left.pop_back();
    while (!right.empty() && (right.front() == ';' || right.front() == ','))
      right.erase(0, 1);
    left = Trim(left);
    const auto a = ReadCoordinate(left, TAxis::Latitude);
    const auto b = ReadCoordinate(Trim(right), TAxis::Longitude);
    if (!a || !b)
      continue;
    double lat = 0.0;
    double lon = 0.0;
    const TLetterProblem problem = Resolve(*a, &*b, lat, lon);
    if (problem == TLetterProblem::LoneS && loneS.empty())
      loneS = left;
    mixed = mixed || problem == TLetterProblem::Mixed;
    if (problem != TLetterProblem::None || std::abs(lat) > 90.0 || std::abs(lon) > 180.0)
      continue;
    if (found && (found->first != lat || found->second != lon))
      ambiguous = true;
    found = std::make_pair(lat, lon);
  }
  TPositionSplit split;
  if (ambiguous)
    split.Result = TPositionSplit::Ambiguous;
  else if (found) {
    split.Result = TPositionSplit::Found;
    split.Latitude = found->first;
    split.Longitude = found->second;
  } else if (!loneS.empty()) {
    split.Result = TPositionSplit::LoneS;
    split.LoneSLatitude = loneS;
  } else if (mixed) {
    split.Result = TPositionSplit::Mixed;
  }
  return split;
}

} // namespace

void ParsePosition(std::string_view text, double &latitude, double &longitude) {
  const std::string trimmed = Trim(text);
  const TPositionSplit split = SplitPosition(trimmed);
  switch (split.Result) {
  case TPositionSplit::Found:
    latitude = split.Latitude;
    longitude = split.Longitude;
    return;
  case TPositionSplit::Ambiguous:
    throw EConvertError("Poloha „" + trimmed +
                        "“ je nejednoznačná: oddělte šířku od délky středníkem nebo připište N/S a E/W.");
  case TPositionSplit::LoneS:
    throw EConvertError(LoneSMessage(split.LoneSLatitude));
  case TPositionSplit::Mixed:
    throw EConvertError(MixedMessage);
  case TPositionSplit::Invalid:
    break;
  }
  throw EConvertError("Poloha „" + trimmed +
                      "“ není platná (zadejte šířku a délku, například 49°12′ N 16°35′ E nebo 49,2; 16,58).");
}

double ParseAltitude(std::string_view text) {
  std::string trimmed = Trim(text);
  if (!trimmed.empty() && (trimmed.back() == 'm' || trimmed.back() == 'M'))
    trimmed = Trim(std::string_view(trimmed).substr(0, trimmed.size() - 1));
  if (trimmed.empty())
    return 0.0;
  double value = 0.0;
  if (!ReadDecimal(trimmed, value) || !std::isfinite(value))
    throw EConvertError("Nadmořská výška „" + Trim(text) + "“ není číslo (zadejte metry, například 300).");
  if (value < MinSiteAltitude || value > MaxSiteAltitude)
    throw EConvertError("Nadmořská výška musí ležet mezi −500 a 9000 m.");
  return value;
}

TSite ReadSite(std::string_view name, std::string_view latitude, std::string_view longitude,
               std::string_view altitude) {
  TSite site;
  site.Name = Trim(name);
  if (site.Name.empty())
    throw EConvertError("Zadejte název stanoviště.");
  if (Trim(longitude).empty() && !Trim(latitude).empty()) {
    // The whole position pasted into the first field. When it is none, the
    // latitude's own message below tells more, unless it was the letters
    // of the position that stood in the way.
    const TPositionSplit split = SplitPosition(Trim(latitude));
    if (split.Result == TPositionSplit::LoneS)
      throw EConvertError(LoneSMessage(split.LoneSLatitude));
    if (split.Result == TPositionSplit::Mixed)
      throw EConvertError(MixedMessage);
    if (split.Result == TPositionSplit::Ambiguous)
      ParsePosition(latitude, site.Latitude, site.Longitude); // raises the ambiguity's message
    if (split.Result == TPositionSplit::Found) {
      site.Latitude = split.Latitude;
      site.Longitude = split.Longitude;
      site.Altitude = ParseAltitude(altitude);
      return site;
    }
  }
  ParseCoordinates(latitude, longitude, site.Latitude, site.Longitude);
  site.Altitude = ParseAltitude(altitude);
  return site;
}

std::string FormatLatitude(double degrees) {
  return FormatAngle(degrees, "s. š.", "j. š.");
}

std::string FormatLongitude(double degrees) {
  return FormatAngle(degrees, "v. d.", "z. d.");
}

std::string FormatSite(const TSite &site) {
  return FormatLatitude(site.Latitude) + ", " + FormatLongitude(site.Longitude) + ", " +
         FormatInt(std::llround(site.Altitude)) + " m";
}
