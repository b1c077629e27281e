#include "XMLStream.h"

#include "util/CodePage.h"
#include "util/Numbers.h"
#include "util/Utils.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

namespace {

constexpr unsigned char CR = 0x0D;
constexpr unsigned char LF = 0x0A;

bool IsNameChar(unsigned char b) {
  return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '_';
}

// Every control character counts as a blank, not only space, tab and line ends.
bool IsBlank(unsigned char b) {
  return b <= 0x20;
}

// Whether any byte lies in 0x80-0x9F (the top three bits 100). Eight bytes
// are looked at in one step: the whole file is searched before it is read.
bool HoldsWindows1250Bytes(std::string_view bytes) {
  constexpr std::uint64_t Tops = 0x8080808080808080ULL;
  size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t w = 0;
    std::memcpy(&w, bytes.data() + i, 8);
    // Bit 7 of each byte set, with bits 6 and 5 of the same byte clear
    // (shifted up into bit 7); what crosses between bytes lands in bits 0-1.
    if (w & ~(w << 1) & ~(w << 2) & Tops)
      return true;
  }
  for (; i < bytes.size(); ++i)
    if ((static_cast<unsigned char>(bytes[i]) & 0xE0) == 0x80)
      return true;
  return false;
}

char Fold(unsigned char b) {
  return static_cast<char>(b >= 'a' && b <= 'z' ? b - 'a' + 'A' : b);
}

// The characters XML 1.0 allows in a document (below 0x80 only tab, the line
// ends and the printable ones).
bool IsXmlChar(char32_t cp) {
  return cp == 0x09 || cp == 0x0A || cp == 0x0D || (cp >= 0x20 && cp <= 0xD7FF) ||
         (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
}

// One byte, or the entity of the five that XML gives a meaning.
void AppendEscaped(std::string &out, char c) {
  switch (c) {
  case '<':
    out += "&lt;";
    break;
  case '>':
    out += "&gt;";
    break;
  case '&':
    out += "&amp;";
    break;
  case '\'':
    out += "&apos;";
    break;
  case '"':
    out += "&quot;";
    break;
  default:
    out.push_back(c);
  }
}

std::string HexDigits(char32_t cp) {
  static const char digits[] = "0123456789ABCDEF";
  std::string hex;
  do {
    hex.insert(hex.begin(), digits[cp % 16]);
    cp /= 16;
  } while (cp != 0);
  return hex;
}

std::string ErrorMessage(int line, int column, unsigned char byte) {
  return FormatInt(line) + ":" + FormatInt(column) + " Chybný znak \"" + IsoCharToUtf8(byte) + "\"";
}

// UTF-8 -> ISO 8859-2, escaped: every text and attribute value the writer
// puts out. A character ISO 8859-2 lacks goes out as a character reference
// ("&#x416;"), so that nothing the observer typed is lost. XML 1.0 allows
// no control character but tab and the line ends, not even as a reference;
// the others, and bytes that are no UTF-8, are written as "?", so that
// every file is well-formed.
std::string ConvertText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    const auto first = static_cast<unsigned char>(utf8[i]);
    if (first < 0x80) {
      ++i;
      AppendEscaped(out, first < 0x20 && first != 0x09 && first != 0x0A && first != 0x0D
                             ? '?'
                             : static_cast<char>(first));
      continue;
    }
    char32_t cp = 0;
    if (!NextCodePoint(utf8, i, cp)) {
      out.push_back('?');
      continue;
    }
    if (const unsigned char b = IsoByteOf(cp)) {
      out.push_back(static_cast<char>(b));
    } else if (IsXmlChar(cp)) {
      out += "&#x";
      out += HexDigits(cp);
      out += ';';
    } else {
      out.push_back('?');
    }
  }
  return out;
}

void AppendLowerName(std::string &out, std::string_view name) {
  out += AsciiLowerCase(name);
}

const char *const CrLf = "\r\n";

} // namespace

EXMLError::EXMLError(int line, int column, unsigned char byte)
    : EKalvornaError(ErrorMessage(line, column, byte)), Line(line), Column(column), Char(byte) {}

EXMLError::EXMLError(const TXMLParser &parser, unsigned char byte)
    : EXMLError(parser.Line(), parser.Column(), byte) {}

EXMLError::EXMLError(const std::string &fileName, const EXMLError &error)
    : EKalvornaError("Soubor \"" + fileName + "\" nelze načíst: " + error.what()), Line(error.Line),
      Column(error.Column), Char(error.Char) {}

TXMLParser::TXMLParser(std::string source) : FSource(std::move(source)) {}

namespace {

// "ISO-8859-2", "iso_8859-2", "Latin2" alike: upper case without separators.
std::string EncodingKey(std::string_view name) {
  std::string key;
  for (const char c : name)
    if (c != '-' && c != '_' && c != ' ' && c != '.' && c != ':')
      key.push_back(Fold(static_cast<unsigned char>(c)));
  return key;
}

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

} // namespace

TXMLEncoding DetectXMLEncoding(std::string_view source) {
  if (source.substr(0, Utf8Bom.size()) == Utf8Bom)
    return TXMLEncoding::Utf8;
  size_t start = 0;
  while (start < source.size() && IsBlank(static_cast<unsigned char>(source[start])))
    ++start;
  if (source.substr(start, 5) != "<?xml")
    return TXMLEncoding::Iso88592;
  const size_t end = source.find("?>", start);
  const std::string_view declaration =
      source.substr(start, end == std::string_view::npos ? 200 : end - start);
  const size_t key = declaration.find("encoding");
  if (key == std::string_view::npos)
    return TXMLEncoding::Iso88592;
  size_t i = key + 8;
  while (i < declaration.size() && IsBlank(static_cast<unsigned char>(declaration[i])))
    ++i;
  if (i < declaration.size() && declaration[i] == '=')
    ++i;
  while (i < declaration.size() && IsBlank(static_cast<unsigned char>(declaration[i])))
    ++i;
  std::string_view name;
  if (i < declaration.size() && (declaration[i] == '"' || declaration[i] == '\'')) {
    const size_t close = declaration.find(declaration[i], i + 1);
    name =
        declaration.substr(i + 1, close == std::string_view::npos ? std::string_view::npos : close - i - 1);
  }
  const std::string k = EncodingKey(name);
  if (k == "ISO88592" || k == "LATIN2" || k == "L2" || k == "CSISOLATIN2" || k == "ISOIR101" ||
      k == "ISO885921987" || k == "USASCII" || k == "ASCII")
    return TXMLEncoding::Iso88592;
  if (k == "UTF8")
    return TXMLEncoding::Utf8;
  if (k == "WINDOWS1250" || k == "CP1250" || k == "XCP1250")
    return TXMLEncoding::Windows1250;
  // The name is shown as it stands, but only its printable ASCII.
  std::string shown;
  for (const char c : name.substr(0, 40))
    if (c >= 0x20 && c < 0x7F)
      shown.push_back(c);
  throw EKalvornaError("Kódování \"" + shown + "\" program neumí přečíst.");
}

std::string TXMLParser::Decoded(const std::string &bytes) const {
  if (FEncoding != TXMLEncoding::Utf8)
    return bytes;
  // Malformed sequences become "?", as characters outside the code page do.
  return ValidUtf8(bytes);
}

void TXMLParser::AppendByte(std::string &buffer, unsigned char b) const {
  switch (FEncoding) {
  case TXMLEncoding::Utf8:
    buffer.push_back(static_cast<char>(b));
    return;
  case TXMLEncoding::Iso88592:
    AppendUtf8(buffer, Win1250CodePoint(IsoToWin(b)));
    return;
  case TXMLEncoding::Windows1250:
    AppendUtf8(buffer, Win1250CodePoint(b));
    return;
  }
}

namespace {

bool IsDigit(unsigned char b, bool hex) {
  return (b >= '0' && b <= '9') || (hex && ((b >= 'A' && b <= 'F') || (b >= 'a' && b <= 'f')));
}

// "#65" or "#X41" (folded), digits checked as they came: the character, or
// "?" for a number that names none XML allows.
std::string CharacterOfReference(const std::string &reference) {
  const bool hex = reference.size() > 1 && reference[1] == 'X';
  char32_t cp = 0;
  for (size_t i = hex ? 2 : 1; i < reference.size(); ++i) {
    const auto c = static_cast<unsigned char>(reference[i]);
    const char32_t digit = c <= '9' ? c - '0' : c - 'A' + 10;
    cp = cp * (hex ? 16 : 10) + digit;
    if (cp > 0x10FFFF)
      return "?";
  }
  if (!IsXmlChar(cp))
    return "?";
  std::string out;
  AppendUtf8(out, cp);
  return out;
}

} // namespace

bool TXMLParser::EntityByte(unsigned char b, std::string &target, bool inText) {
  if (!FEntityName.empty() && FEntityName[0] == '#') {
    const bool hex = FEntityName.size() > 1 && FEntityName[1] == 'X';
    if (FEntityName.size() == 1 && (b == 'x' || b == 'X')) {
      FEntityName.push_back('X');
      return false;
    }
    if (IsDigit(b, hex)) {
      FEntityName.push_back(Fold(b));
      return false;
    }
    if (b != ';' || FEntityName.size() == (hex ? 2u : 1u))
      Fail(b);
    std::string character = CharacterOfReference(FEntityName);
    // Text content drops control characters however they were written.
    if (inText && character.size() == 1 && static_cast<unsigned char>(character[0]) < 0x20)
      character.clear();
    target += character;
    FTextHasReference = FTextHasReference || inText;
    return true;
  }
  if (IsNameChar(b)) {
    FEntityName.push_back(Fold(b));
    return false;
  }
  if (b != ';')
    Fail(b);
  target += EntityValue(FEntityName);
  FTextHasReference = FTextHasReference || inText;
  return true;
}

bool TXMLParser::HoldsOnlyBlanks() const {
  if (FTextHasReference)
    return false;
  for (const char c : FText)
    if (c != ' ')
      return false;
  return true;
}

void TXMLParser::Parse() {
  FEncoding = DetectXMLEncoding(FSource);
  // Bytes 0x80-0x9F are control characters in ISO 8859-2 that no text
  // holds; in Windows-1250 they are š, ž, ť, Š, Ž, Ť and the quotes. A file
  // that has them was written in Windows-1250 whatever it declares.
  FReadAsWindows1250 = false;
  if (FEncoding == TXMLEncoding::Iso88592 && HoldsWindows1250Bytes(FSource)) {
    FEncoding = TXMLEncoding::Windows1250;
    FReadAsWindows1250 = true;
  }
  FPosition = FEncoding == TXMLEncoding::Utf8 && FSource.compare(0, Utf8Bom.size(), Utf8Bom) == 0
                  ? Utf8Bom.size()
                  : 0;
  FText.clear();
  FElementName.clear();
  FAttributeName.clear();
  FAttributeValue.clear();
  FEntityName.clear();
  FAttributes.clear();
  FTextHasReference = false;
  FHeldText = false;
  FInElement = false;
  // The bound is re-read every round: the position is a member, and nothing a
  // callback does can move it past the end of the source.
  while (FPosition < FSource.size()) {
    // Runs of plain printable ASCII inside text or a value are taken whole:
    // they only append and advance the column, byte for byte as Step would.
    if (FState == TState::Text || FState == TState::Value) {
      const char quote = FState == TState::Value ? '"' : '<';
      const size_t start = FPosition;
      size_t end = start;
      while (end < FSource.size()) {
        const auto c = static_cast<unsigned char>(FSource[end]);
        if (c < 0x20 || c >= 0x80 || c == '<' || c == '&' || c == static_cast<unsigned char>(quote))
          break;
        ++end;
      }
      if (end > start) {
        (FState == TState::Text ? FText : FAttributeValue).append(FSource, start, end - start);
        FColumn += static_cast<int>(end - start);
        FPrevious = static_cast<unsigned char>(FSource[end - 1]);
        FPosition = end;
        continue;
      }
    }
    // Names likewise: their bytes are letters, digits and "_", never a line end.
    if (FState == TState::ElementName || FState == TState::AttributeName || FState == TState::EndTagName) {
      std::string &name = FState == TState::AttributeName ? FAttributeName : FElementName;
      size_t end = FPosition;
      while (end < FSource.size() && IsNameChar(static_cast<unsigned char>(FSource[end]))) {
        name.push_back(Fold(static_cast<unsigned char>(FSource[end])));
        ++end;
      }
      if (end > FPosition) {
        FColumn += static_cast<int>(end - FPosition);
        FPrevious = static_cast<unsigned char>(FSource[end - 1]);
        FPosition = end;
        continue;
      }
    }
    const auto b = static_cast<unsigned char>(FSource[FPosition++]);
    CountLine(b);
    Step(b);
  }
}

void TXMLParser::CountLine(unsigned char b) {
  if (b == CR || (b == LF && FPrevious != CR)) {
    ++FLine;
    FColumn = 1;
  } else {
    ++FColumn;
  }
  FPrevious = b;
}

void TXMLParser::Fail(unsigned char b) const {
  throw EXMLError(*this, b);
}

// Each callback is copied before the call: a handler may assign a new one to
// the very member it was called through, which would otherwise destroy the
// running function object under its own feet.
void TXMLParser::FireElement(bool empty) {
  FInElement = !empty;
  const auto handler = OnElement;
  if (handler)
    handler(*this, FElementName, FAttributes);
}

void TXMLParser::FireEndElement() {
  FInElement = false;
  const auto handler = OnEndElement;
  if (handler)
    handler(*this, FElementName);
}

void TXMLParser::FireText() {
  const auto handler = OnText;
  if (handler)
    handler(*this, Decoded(FText));
}

void TXMLParser::Step(unsigned char b) {
  switch (FState) {
  case TState::Text:
    if (b == '<') {
      // Blanks between elements are the layout of the file (an indented
      // file has them after every end tag), not the content of any element:
      // only blanks between a start tag and the next end tag are. Which of
      // the two follows is decided by the next byte.
      if (!FText.empty()) {
        if (!HoldsOnlyBlanks())
          FireText();
        else if (FInElement)
          FHeldText = true;
      }
      if (!FHeldText) {
        FText.clear();
        FTextHasReference = false;
      }
      FAttributes.clear();
      FState = TState::TagOpen;
    } else if (b == '&') {
      FState = TState::TextEntityStart;
    } else if (b >= 0x80) {
      AppendByte(FText, b);
    } else if (b >= 0x20) {
      FText.push_back(static_cast<char>(b));
    }
    // 0x00-0x1F: tabs and line ends never reach the text.
    return;

  case TState::TagOpen:
    if (FHeldText) {
      FHeldText = false;
      if (b == '/')
        FireText();
      FText.clear();
      FTextHasReference = false;
    }
    if (b == '/') {
      FState = TState::EndTagStart;
    } else if (b == '?') {
      FState = TState::Instruction;
    } else if (IsBlank(b)) {
      FState = TState::TagOpenBlank;
    } else if (IsNameChar(b)) {
      FElementName.assign(1, Fold(b));
      FState = TState::ElementName;
    } else {
      Fail(b);
    }
    return;

  case TState::TagOpenBlank:
    if (IsBlank(b)) {
    } else if (IsNameChar(b)) {
      FElementName.assign(1, Fold(b));
      FState = TState::ElementName;
    } else {
      Fail(b);
    }
    return;

  case TState::ElementName:
    if (IsNameChar(b)) {
      FElementName.push_back(Fold(b));
    } else if (IsBlank(b)) {
      FState = TState::InTag;
    } else if (b == '/') {
      FState = TState::EmptyEnd;
    } else if (b == '>') {
      FState = TState::Text;
      FireElement(false);
    } else {
      Fail(b);
    }
    return;

  case TState::InTag:
    if (IsBlank(b)) {
    } else if (IsNameChar(b)) {
      FAttributeName.assign(1, Fold(b));
      FState = TState::AttributeName;
    } else if (b == '/') {
      FState = TState::EmptyEnd;
    } else if (b == '>') {
      FState = TState::Text;
      FireElement(false);
    } else {
      Fail(b);
    }
    return;

  case TState::AttributeName:
    if (IsNameChar(b)) {
      FAttributeName.push_back(Fold(b));
    } else if (b == '=') {
      FState = TState::BeforeValue;
    } else if (IsBlank(b)) {
      FState = TState::AfterAttributeName;
    } else {
      Fail(b);
    }
    return;

  case TState::AfterAttributeName:
    if (b == '=') {
      FState = TState::BeforeValue;
    } else if (!IsBlank(b)) {
      Fail(b);
    }
    return;

  case TState::BeforeValue:
    if (b == '"') {
      FAttributeValue.clear();
      FState = TState::Value;
    } else if (!IsBlank(b)) {
      Fail(b);
    }
    return;

  case TState::Value:
    if (b == '"') {
      std::string entry;
      entry.reserve(FAttributeName.size() + 1 + FAttributeValue.size());
      entry.append(FAttributeName).push_back('=');
      // The value is already in UTF-8 unless the file declared it: then it is checked.
      if (FEncoding == TXMLEncoding::Utf8)
        entry.append(Decoded(FAttributeValue));
      else
        entry.append(FAttributeValue);
      FAttributes.push_back(std::move(entry));
      FAttributeName.clear();
      FAttributeValue.clear();
      FState = TState::AfterValue;
    } else if (b == '&') {
      FState = TState::ValueEntityStart;
    } else if (b >= 0x80) {
      AppendByte(FAttributeValue, b);
    } else {
      // Control characters, line ends, "<" and ">" are all kept in a value.
      FAttributeValue.push_back(static_cast<char>(b));
    }
    return;

  case TState::ValueEntityStart:
    if (!IsNameChar(b) && b != '#')
      Fail(b);
    FEntityName.assign(1, Fold(b));
    FState = TState::ValueEntity;
    return;

  case TState::ValueEntity:
    if (EntityByte(b, FAttributeValue, false))
      FState = TState::Value;
    return;

  case TState::AfterValue:
    if (IsBlank(b)) {
      FState = TState::InTag;
    } else if (b == '>') {
      FState = TState::Text;
      FireElement(false);
    } else if (b == '/') {
      FState = TState::EmptyEnd;
    } else {
      Fail(b);
    }
    return;

  case TState::EmptyEnd:
    if (b != '>')
      Fail(b);
    FState = TState::Text;
    FireElement(true);
    FireEndElement();
    return;

  case TState::EndTagStart:
    if (IsBlank(b)) {
    } else if (IsNameChar(b)) {
      FElementName.assign(1, Fold(b));
      FState = TState::EndTagName;
    } else {
      Fail(b);
    }
    return;

  case TState::EndTagName:
    if (IsNameChar(b)) {
      FElementName.push_back(Fold(b));
    } else if (b == '>') {
      FState = TState::Text;
      FireEndElement();
    } else if (IsBlank(b)) {
      FState = TState::AfterEndTagName;
    } else {
      Fail(b);
    }
    return;

  case TState::AfterEndTagName:
    if (b == '>') {
      FState = TState::Text;
      FireEndElement();
    } else if (!IsBlank(b)) {
      Fail(b);
    }
    return;

  case TState::TextEntityStart:
    if (!IsNameChar(b) && b != '#')
      Fail(b);
    FEntityName.assign(1, Fold(b));
    FState = TState::TextEntity;
    return;

  case TState::TextEntity:
    if (EntityByte(b, FText, true))
      FState = TState::Text;
    return;

  // A processing instruction (the XML declaration) is skipped unread; after
  // its first "?" the next ">" ends it.
  case TState::Instruction:
    if (b == '?')
      FState = TState::InstructionEnd;
    return;

  case TState::InstructionEnd:
    if (b == '>')
      FState = TState::Text;
    return;
  }
}

std::string EntityValue(std::string_view name) {
  if (name == "LT")
    return "<";
  if (name == "GT")
    return ">";
  if (name == "AMP")
    return "&";
  if (name == "APOS")
    return "'";
  if (name == "QUOT")
    return "\"";
  return {};
}

namespace {

// The entry of the first attribute of that name, or nullptr.
// Names compared with A-Z and a-z alike, in place: every row of a protocol
// asks for a few attributes, and copies in upper case would cost more than
// the reading of the row.
bool SameAttrName(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  for (size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i]))
      return false;
  return true;
}

const std::string *FindAttr(const TAttrList &attributes, std::string_view name) {
  for (const std::string &entry : attributes) {
    const auto eq = entry.find('=');
    if (eq != std::string::npos && SameAttrName(std::string_view(entry).substr(0, eq), name))
      return &entry;
  }
  return nullptr;
}

std::string_view ValueOf(const std::string &entry) {
  return std::string_view(entry).substr(entry.find('=') + 1);
}

} // namespace

std::string GetAttrStr(const TAttrList &attributes, std::string_view name, const std::string &fallback) {
  const std::string *entry = FindAttr(attributes, name);
  return entry ? std::string(ValueOf(*entry)) : fallback;
}

int GetAttrInt(const TAttrList &attributes, std::string_view name, int fallback) {
  const std::string *entry = FindAttr(attributes, name);
  int value = fallback;
  if (entry && TryStrToInt(ValueOf(*entry), value))
    return value;
  return fallback;
}

bool GetAttrBool(const TAttrList &attributes, std::string_view name, bool fallback) {
  const std::string *entry = FindAttr(attributes, name);
  return entry ? TextToBool(ValueOf(*entry), fallback) : fallback;
}

std::string XmlEscape(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes)
    AppendEscaped(out, c);
  return out;
}

void WriteXmlHeader(std::string &out) {
  out += "<?xml version=\"1.0\" encoding=\"ISO_8859-2\" ?>";
  out += CrLf;
}

void WriteStartTag(std::string &out, std::string_view name) {
  out += '<';
  AppendLowerName(out, name);
}

namespace {

void AppendAttr(std::string &out, std::string_view name, std::string_view bytes) {
  out += ' ';
  out += name;
  out += "=\"";
  out += bytes;
  out += '"';
}

} // namespace

void WriteAttr(std::string &out, std::string_view name, std::string_view value) {
  AppendAttr(out, name, ConvertText(value));
}

void WriteIntAttr(std::string &out, std::string_view name, long long value) {
  AppendAttr(out, name, FormatInt(value));
}

void WriteBoolAttr(std::string &out, std::string_view name, bool value) {
  AppendAttr(out, name, BoolToText(value));
}

void EndStartTag(std::string &out, bool empty) {
  out += empty ? "/>" : ">";
  out += CrLf;
}

void WriteTag(std::string &out, std::string_view name, bool empty) {
  WriteStartTag(out, name);
  EndStartTag(out, empty);
}

void WriteEndTag(std::string &out, std::string_view name) {
  out += "</";
  AppendLowerName(out, name);
  out += '>';
  out += CrLf;
}

void WriteTextLine(std::string &out, std::string_view text) {
  out += ConvertText(text);
  out += CrLf;
}

void CloseTextElement(std::string &out, std::string_view name, std::string_view text) {
  out += '>';
  out += ConvertText(text);
  out += "</";
  AppendLowerName(out, name);
  out += '>';
  out += CrLf;
}

void WriteTextElement(std::string &out, std::string_view name, std::string_view text) {
  out += '<';
  AppendLowerName(out, name);
  out += '>';
  out += ConvertText(text);
  out += "</";
  AppendLowerName(out, name);
  out += '>';
  out += CrLf;
}
