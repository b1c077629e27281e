#pragma once

#include "util/Error.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The program's own small XML layer for the project and configuration files.
// It reads and writes the subset those files use: an XML declaration,
// elements with double-quoted attributes, text, the five predefined entity
// references and character references. Comments, DOCTYPE and CDATA are
// syntax errors, and end tags are not matched against start tags: old files
// must load, and load the same way. Blanks between elements (the indentation
// other tools add) are not text; blanks between a start tag and its end tag
// are.
//
// The files are written in ISO 8859-2, with a character reference for every
// character that code page lacks. The reader takes the encoding its
// declaration names (ISO 8859-2 when there is none, also UTF-8 and
// Windows-1250; a file declared ISO 8859-2 that holds bytes 0x80-0x9F is
// Windows-1250) and hands every text to its callbacks as UTF-8; the writer
// takes UTF-8.

class TXMLParser;

// One attribute per entry, in document order: "NAME=value" (the name folded
// to upper case, the value in UTF-8).
using TAttrList = std::vector<std::string>;

// A byte the reader does not accept. The message is "Line:Column Chybný znak"
// followed by the byte between double quotes.
class EXMLError : public EKalvornaError {
public:
  EXMLError(int line, int column, unsigned char byte);
  EXMLError(const TXMLParser &parser, unsigned char byte);
  // The same error with the file it was found in named first.
  EXMLError(const std::string &fileName, const EXMLError &error);

  int Line;
  int Column;
  unsigned char Char; // the offending byte as read from the file
};

// The encodings the reader understands.
enum class TXMLEncoding { Iso88592, Windows1250, Utf8 };

// The encoding an XML declaration at the start of source names; ISO 8859-2
// when there is no declaration or it names none, UTF-8 after a UTF-8 byte
// order mark. Raises EKalvornaError (in Czech, naming the encoding) for an
// encoding the reader does not know.
TXMLEncoding DetectXMLEncoding(std::string_view source);

class TXMLParser {
public:
  // Takes the whole source (the raw bytes of the file).
  explicit TXMLParser(std::string source);

  TXMLParser(const TXMLParser &) = delete;
  TXMLParser &operator=(const TXMLParser &) = delete;

  // Runs over the whole source, firing the callbacks. Ends silently at the end
  // of the source whatever is unfinished (EndedInMarkup tells); raises
  // EXMLError at the first byte it does not accept, and EKalvornaError for an
  // encoding it does not know. An exception from a callback ends the parse
  // and passes through unchanged. The state and the line counters are set
  // only by the constructor: one parser reads one file once.
  void Parse();

  // After Parse: the source ended inside a tag, an entity reference or the
  // declaration, as a file cut off in the middle does.
  bool EndedInMarkup() const { return FState != TState::Text; }
  // The encoding Parse read the file in.
  TXMLEncoding Encoding() const { return FEncoding; }
  // After Parse: the file declared ISO 8859-2 (or nothing) and was read as
  // Windows-1250 for the bytes only that code page explains.
  bool ReadAsWindows1250() const { return FReadAsWindows1250; }

  // Position of the byte read last (1-based; the column counts the line end
  // that started the line, so the first byte of the first line is column 2).
  int Line() const { return FLine; }
  int Column() const { return FColumn; }

  // Read at the moment an event fires, so a handler may replace them while
  // the parse runs; an empty one is not called. The attribute list is valid
  // only during the call.
  std::function<void(TXMLParser &sender, const std::string &name, const TAttrList &attributes)> OnElement;
  std::function<void(TXMLParser &sender, const std::string &name)> OnEndElement;
  std::function<void(TXMLParser &sender, const std::string &text)> OnText;

private:
  enum class TState {
    Text,
    TagOpen,
    TagOpenBlank,
    ElementName,
    InTag,
    AttributeName,
    AfterAttributeName,
    BeforeValue,
    Value,
    ValueEntityStart,
    ValueEntity,
    AfterValue,
    EmptyEnd,
    EndTagStart,
    EndTagName,
    AfterEndTagName,
    TextEntityStart,
    TextEntity,
    Instruction,
    InstructionEnd,
  };

  void Step(unsigned char b);
  void CountLine(unsigned char b);
  [[noreturn]] void Fail(unsigned char b) const;
  void FireElement(bool empty);
  void FireEndElement();
  void FireText();

  // The buffers' bytes as UTF-8 text.
  std::string Decoded(const std::string &bytes) const;
  // A byte from 0x80 up appended to a buffer in the file's encoding.
  void AppendByte(std::string &buffer, unsigned char b) const;
  // One byte after "&" and the first character of an entity or character
  // reference; true when the ";" ended it and its character went to target.
  bool EntityByte(unsigned char b, std::string &target, bool inText);
  // The text gathered since the last tag is blanks only, as typed.
  bool HoldsOnlyBlanks() const;

  std::string FSource;
  TXMLEncoding FEncoding = TXMLEncoding::Iso88592;
  std::size_t FPosition = 0;
  TState FState = TState::Text;
  unsigned char FPrevious = 0;
  int FLine = 1;
  int FColumn = 1;

  bool FReadAsWindows1250 = false;
  // The last tag was a start tag, not yet closed: blanks that follow it are
  // content if an end tag comes next.
  bool FInElement = false;
  // Blank text waiting for the byte after "<" to tell whether it is content.
  bool FHeldText = false;
  // The text holds a character written as a reference, which is never layout.
  bool FTextHasReference = false;

  // Buffers hold UTF-8 (as read when the file is UTF-8, checked when the
  // text is handed on); names are ASCII.
  std::string FEntityName;
  std::string FElementName;
  std::string FAttributeName;
  std::string FAttributeValue;
  std::string FText;
  TAttrList FAttributes;
};

// The replacement of a predefined entity (name already folded to upper case):
// LT, GT, AMP, APOS, QUOT. Any other name gives the empty text.
std::string EntityValue(std::string_view name);

// Attribute lookup: the name without regard to ASCII letter case, the first
// matching entry wins, the value is everything after its first "=".
std::string GetAttrStr(const TAttrList &attributes, std::string_view name, const std::string &fallback);
// A decimal integer (optional sign, surrounding blanks allowed); a missing
// name or any other value gives the fallback.
int GetAttrInt(const TAttrList &attributes, std::string_view name, int fallback);
// The yes/no words of TextToBool; a missing name or another word gives the
// fallback.
bool GetAttrBool(const TAttrList &attributes, std::string_view name, bool fallback);

// Writer. Each function appends bytes to out. Texts and attribute values are
// UTF-8 and go out as ISO 8859-2, escaped (a character ISO 8859-2 lacks as
// a character reference). Element names are written in lower case, attribute names
// as passed; every tag ends its line with CR LF. Names must consist of
// 0-9, A-Z, a-z and "_" or the file cannot be read back.

// Escapes the five XML special characters of an already converted byte text.
std::string XmlEscape(std::string_view bytes);

void WriteXmlHeader(std::string &out);
void WriteStartTag(std::string &out, std::string_view name);
void WriteAttr(std::string &out, std::string_view name, std::string_view value);
void WriteIntAttr(std::string &out, std::string_view name, long long value);
void WriteBoolAttr(std::string &out, std::string_view name, bool value);
void EndStartTag(std::string &out, bool empty);
void WriteTag(std::string &out, std::string_view name, bool empty);
void WriteEndTag(std::string &out, std::string_view name);
void WriteTextLine(std::string &out, std::string_view text);
void WriteTextElement(std::string &out, std::string_view name, std::string_view text);
// Ends a start tag written with WriteStartTag and its attributes by ">",
// the converted text and the end tag, all on the same line.
void CloseTextElement(std::string &out, std::string_view name, std::string_view text);
