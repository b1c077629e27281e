#include "io/XMLStream.h"

#include "util/CodePage.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Runs a parse and writes every event as one line of a transcript:
// "<NAME X=1,Y=2>" for a start tag, "</NAME>" for an end, "'text'" for text.
struct TRecorder {
  std::vector<std::string> Events;
  std::string Error; // "L:C" of an EXMLError, empty when the parse succeeded

  explicit TRecorder(const std::string &source) {
    TXMLParser parser(source);
    Attach(parser);
    try {
      parser.Parse();
    } catch (const EXMLError &e) {
      Error = std::to_string(e.Line) + ":" + std::to_string(e.Column);
    }
  }

  void Attach(TXMLParser &parser) {
    parser.OnElement = [this](TXMLParser &, const std::string &name, const TAttrList &attributes) {
      std::string event = "<" + name;
      for (size_t i = 0; i < attributes.size(); ++i)
        event += (i == 0 ? " " : ",") + attributes[i];
      Events.push_back(event + ">");
    };
    parser.OnEndElement = [this](TXMLParser &, const std::string &name) {
      Events.push_back("</" + name + ">");
    };
    parser.OnText = [this](TXMLParser &, const std::string &text) { Events.push_back("'" + text + "'"); };
  }
};

using TEvents = std::vector<std::string>;

struct TParseCase {
  const char *Name;
  std::string Source;
  TEvents Events;
  const char *Error; // "" when the source is accepted
};

void PrintTo(const TParseCase &c, std::ostream *os) {
  *os << c.Name << " " << testing::PrintToString(c.Source);
}

class XMLParse : public testing::TestWithParam<TParseCase> {};

TEST_P(XMLParse, EventsAndErrorPosition) {
  const TParseCase &c = GetParam();
  const TRecorder r(c.Source);
  EXPECT_EQ(r.Events, c.Events);
  EXPECT_EQ(r.Error, c.Error);
}

// Columns: the first byte of the first line is column 2, the first byte
// after a CR LF is column 3.
INSTANTIATE_TEST_SUITE_P(
    XMLStream, XMLParse,
    testing::Values(
        // Declarations and processing instructions are skipped unread; after
        // the first "?" the next ">" ends them.
        TParseCase{
            "Declaration", "<?xml version=\"1.0\" encoding=\"ISO_8859-2\" ?>\r\n<a/>", {"<A>", "</A>"}, ""},
        TParseCase{"InstructionEndsAtFirstGtAfterQuestionMark", "<?a>b?c>d<e>", {"'d'", "<E>"}, ""},
        TParseCase{"CommentIsAnError", "<!-- x -->", {}, "1:3"},
        TParseCase{"DoctypeIsAnError", "<a>t</a>\r\n<!DOCTYPE a>", {"<A>", "'t'", "</A>"}, "2:4"},
        // Tags, names and blanks.
        TParseCase{"NamesAreFolded", "<Abc dEf=\"MiX\">", {"<ABC DEF=MiX>"}, ""},
        TParseCase{"EmptyElement", "<a x=\"1\"/>", {"<A X=1>", "</A>"}, ""},
        TParseCase{"EmptyElementWithBlank", "<a x=\"1\" />", {"<A X=1>", "</A>"}, ""},
        TParseCase{"BlankBetweenSlashAndGt", "<a x=\"1\"/ >", {}, "1:11"},
        TParseCase{"BlankAfterLt", "< a>", {"<A>"}, ""}, TParseCase{"BlanksInEndTag", "</ a >", {"</A>"}, ""},
        TParseCase{"BlankBeforeSlashOfEndTag", "< /a>", {}, "1:4"},
        TParseCase{"ControlCharactersAreBlanks", "<a\tx\n=\r\"1\"\x01>", {"<A X=1>"}, ""},
        TParseCase{"BlanksAroundEquals", "<a x = \"1\" y=\"2\">", {"<A X=1,Y=2>"}, ""},
        TParseCase{"EmptyTextElement", "<hvezda></hvezda>", {"<HVEZDA>", "</HVEZDA>"}, ""},
        TParseCase{"UnmatchedTagsAreNotChecked", "</x><a><b></a>", {"</X>", "<A>", "<B>", "</A>"}, ""},
        TParseCase{"DuplicateAttributeKept", "<a X=\"1\" x=\"2\">", {"<A X=1,X=2>"}, ""},
        TParseCase{"HyphenInName", "<a-b>", {}, "1:4"},
        TParseCase{"DotInAttributeName", "<a x.y=\"1\">", {}, "1:6"},
        TParseCase{"ColonInEndTag", "</a:b>", {}, "1:5"}, TParseCase{"LtInTagOpen", "<<a>", {}, "1:3"},
        TParseCase{"SingleQuotedValue", "<a x='1'>", {}, "1:7"},
        TParseCase{"AttributeWithoutValue", "<a x>", {}, "1:6"},
        TParseCase{"AttributeWithoutValueBeforeNext", "<a x y=\"1\">", {}, "1:7"},
        TParseCase{"AttributesWithoutBlank", "<a x=\"1\"y=\"2\">", {}, "1:10"},
        // Text content.
        // Blanks are content only between a start tag and the next end tag;
        // elsewhere they are the layout of the file.
        TParseCase{"BlanksBetweenStartTagsAreLayout", "<a> <b>", {"<A>", "<B>"}, ""},
        TParseCase{"BlanksAfterEndTagAreLayout",
                   "<a>x</a>\r\n  <b/>\n\t </c>",
                   {"<A>", "'x'", "</A>", "<B>", "</B>", "</C>"},
                   ""},
        TParseCase{"BlanksAfterEmptyElementAreLayout", "<a/>  <b>", {"<A>", "</A>", "<B>"}, ""},
        TParseCase{"BlanksInsideAnElementAreContent", "<a>  </a>", {"<A>", "'  '", "</A>"}, ""},
        TParseCase{"TextAfterEndTagIsStillText", "</a> x <b>", {"</A>", "' x '", "<B>"}, ""},
        TParseCase{"ReferencedBlankIsNeverLayout", "</a>&#32;<b>", {"</A>", "' '", "<B>"}, ""},
        TParseCase{"HeldBlanksDropOnError", "<a> <!", {"<A>"}, "1:7"},
        TParseCase{"ControlCharactersDroppedFromText", "<a>p\r\n\tq </a>", {"<A>", "'pq '", "</A>"}, ""},
        TParseCase{"TextAfterLastTagIsNotReported", "<a>tail", {"<A>"}, ""},
        TParseCase{"GtInText", "<a>1 > 0</a>", {"<A>", "'1 > 0'", "</A>"}, ""},
        // Values keep every byte but the quote, entities resolved.
        TParseCase{"LineEndsKeptInValue", "<a x=\"p\r\nq\">", {"<A X=p\r\nq>"}, ""},
        TParseCase{"LtAndGtInValue", "<a x=\"<b>\">", {"<A X=<b>>"}, ""},
        TParseCase{"EntitiesInValue", "<a x=\"&quot;&apos;&lt;&gt;&amp;&zz;\">", {"<A X=\"'<>&>"}, ""},
        // Entities.
        TParseCase{"AmpInText", "<a>x &amp; y</a>", {"<A>", "'x & y'", "</A>"}, ""},
        TParseCase{"EntityNamesAreFolded", "<a>&Lt;&gT;&QUOT;</a>", {"<A>", "'<>\"'", "</A>"}, ""},
        TParseCase{"UnknownEntityVanishes", "<a>a&nbsp;b</a>", {"<A>", "'ab'", "</A>"}, ""},
        // Character references, decimal and hexadecimal.
        TParseCase{"CharacterReferenceInText", "<a>&#65;&#x416;&#X17e;</a>", {"<A>", "'AЖž'", "</A>"}, ""},
        TParseCase{"CharacterReferenceInValue", "<a x=\"&#65;&#x1F600;\">", {"<A X=A😀>"}, ""},
        TParseCase{"ControlReferenceDroppedFromText", "<a>p&#10;q&#x9;</a>", {"<A>", "'pq'", "</A>"}, ""},
        TParseCase{"ControlReferenceKeptInValue", "<a x=\"p&#10;q\">", {"<A X=p\nq>"}, ""},
        TParseCase{"ReferenceXmlForbidsIsQuestionMark",
                   "<a>&#1;&#xD800;&#x110000;&#99999999999;</a>",
                   {"<A>", "'?\?\?\?'", "</A>"},
                   ""},
        TParseCase{"ReferenceWithoutDigits", "<a>&#;</a>", {"<A>"}, "1:7"},
        TParseCase{"HexReferenceWithoutDigits", "<a>&#x;</a>", {"<A>"}, "1:8"},
        TParseCase{"LetterInDecimalReference", "<a>&#12a;</a>", {"<A>"}, "1:9"},
        TParseCase{"NonHexDigitInReference", "<a x=\"&#x1G;\">", {}, "1:12"},
        TParseCase{"EmptyEntityName", "<a>&;</a>", {"<A>"}, "1:6"},
        TParseCase{"BlankInEntity", "<a>&am p;</a>", {"<A>"}, "1:8"},
        // The end of the source inside anything ends the parse silently.
        TParseCase{"EndInsideValue", "<a x=\"1", {}, ""}, TParseCase{"EndInsideName", "<a><bc", {"<A>"}, ""},
        TParseCase{"EndInsideEntity", "<a>x&am", {"<A>"}, ""},
        TParseCase{"EndInsideInstruction", "<?xml", {}, ""}, TParseCase{"EndAfterSlash", "<a/", {}, ""},
        TParseCase{"EmptySource", "", {}, ""},
        // Line counting: CR, or LF not after CR, starts a line.
        TParseCase{"LfLine", "\n<!", {}, "2:3"}, TParseCase{"CrLine", "\r<!", {}, "2:3"},
        TParseCase{"CrLfLine", "\r\n<!", {}, "2:4"}, TParseCase{"LfCrIsTwoLines", "\n\r<!", {}, "3:3"},
        TParseCase{"CrCrLfIsTwoLines", "\r\r\n<!", {}, "3:4"}),
    [](const testing::TestParamInfo<TParseCase> &p) { return std::string(p.param.Name); });

std::string ErrorMessageOf(const std::string &source) {
  TXMLParser parser(source);
  try {
    parser.Parse();
  } catch (const EXMLError &e) {
    return e.what();
  }
  return "(no error)";
}

TEST(XMLStream, ErrorMessages) {
  EXPECT_EQ(ErrorMessageOf("<!-- -->"), "1:3 Chybný znak \"!\"");
  EXPECT_EQ(ErrorMessageOf("<?xml version=\"1.0\" encoding=\"ISO_8859-2\" ?>\r\n<protokol TYP='X'>"),
            "2:17 Chybný znak \"'\"");
  // The offending byte is shown as the ISO 8859-2 character it is.
  EXPECT_EQ(ErrorMessageOf("<a\xAE>"), "1:4 Chybný znak \"Ž\"");
  const EXMLError e(3, 17, '#');
  EXPECT_EQ(std::string(e.what()), "3:17 Chybný znak \"#\"");
  EXPECT_EQ(e.Char, '#');
  const EKalvornaError &base = e;
  EXPECT_EQ(std::string(base.what()), "3:17 Chybný znak \"#\"");
}

TEST(XMLStream, CallbacksBeforeAnErrorStayDelivered) {
  const TRecorder r("<a>x<b y=\"1\">z&!");
  EXPECT_EQ(r.Events, (TEvents{"<A>", "'x'", "<B Y=1>"}));
  EXPECT_EQ(r.Error, "1:17");
}

TEST(XMLStream, ReadingConvertsIsoToUtf8) {
  // Ž is 0xAE in ISO 8859-2, the en dash comes as 0xAD.
  const TRecorder text("<a>\xAE\xAD\xE8</a>");
  EXPECT_EQ(text.Events, (TEvents{"<A>", "'Ž–č'", "</A>"}));
  const TRecorder value("<a x=\"\xAE\xAD\xE8\">");
  EXPECT_EQ(value.Events, (TEvents{"<A X=Ž–č>"}));
}

TEST(XMLStream, BytesOnlyWindows1250HasMakeTheWholeFileWindows1250) {
  // š (0x9A) exists only in Windows-1250; ľ (0xBE) then is ľ, not the ž
  // that byte is in ISO 8859-2.
  const struct {
    const char *Name;
    std::string Source;
    std::string Text;
    bool Guessed;
  } cases[] = {
      {"NoDeclaration", "<a>\x9A\xBE\x84\x93</a>", "šľ„“", true},
      {"DeclaredIso", "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?><a>\x9A\xBE</a>", "šľ", true},
      {"PlainIso", "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?><a>\xB9\xBE</a>", "šž", false},
      {"DeclaredWindows1250", "<?xml version=\"1.0\" encoding=\"windows-1250\"?><a>\x9A</a>", "š", false},
  };
  for (const auto &c : cases) {
    TXMLParser parser(c.Source);
    std::string text;
    parser.OnText = [&](TXMLParser &, const std::string &t) { text += t; };
    parser.Parse();
    EXPECT_EQ(text, c.Text) << c.Name;
    EXPECT_EQ(parser.ReadAsWindows1250(), c.Guessed) << c.Name;
  }
  // One such byte anywhere is found, at every place within the file's
  // eight-byte steps and in its tail; its neighbours 0x7F and 0xA0 and the
  // other high bytes are ISO 8859-2.
  for (const unsigned char b : {0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xE0, 0xFF})
    for (size_t at = 0; at < 20; ++at) {
      TXMLParser parser("<a>" + std::string(at, 'x') + static_cast<char>(b) + "</a>");
      parser.Parse();
      EXPECT_EQ(parser.ReadAsWindows1250(), b >= 0x80 && b <= 0x9F) << int(b) << " at " << at;
    }
}

TEST(XMLStream, UnassignedCallbacksAreSkipped) {
  TXMLParser parser("<a>t</a><b/>");
  int elements = 0;
  parser.OnElement = [&](TXMLParser &, const std::string &, const TAttrList &) { ++elements; };
  parser.Parse();
  EXPECT_EQ(elements, 2);
}

TEST(XMLStream, ExceptionFromCallbackPassesUnchanged) {
  struct TStop {
    int Code;
  };
  TXMLParser parser("<a>one<b>two<c>");
  std::vector<std::string> texts;
  parser.OnText = [&](TXMLParser &, const std::string &text) {
    texts.push_back(text);
    if (text == "one")
      throw TStop{42};
  };
  try {
    parser.Parse();
    ADD_FAILURE() << "no exception";
  } catch (const TStop &stop) {
    EXPECT_EQ(stop.Code, 42);
  }
  EXPECT_EQ(texts, std::vector<std::string>{"one"});
}

// The project loader first watches for the root element, then hands the rest
// of the file to the protocol it created: the handler replaces the callbacks,
// including the one running.
TEST(XMLStream, CallbackReplacesCallbacksMidParse) {
  TXMLParser parser("<?xml?><protokol TYP=\"CCD\"><hvezda>RZ Cas</hvezda><protokol/><x/>");
  std::vector<std::string> log;
  // The captured text lives in the running function object; it must survive
  // its own replacement.
  const auto marker = std::make_shared<std::string>("detect");
  parser.OnElement = [&parser, &log, marker](TXMLParser &sender, const std::string &name,
                                             const TAttrList &attrs) {
    EXPECT_EQ(&sender, &parser);
    if (name != "PROTOKOL")
      return;
    sender.OnElement = [&log](TXMLParser &, const std::string &n, const TAttrList &) {
      log.push_back("E " + n);
    };
    sender.OnText = [&log](TXMLParser &, const std::string &t) { log.push_back("T " + t); };
    log.push_back(*marker + " " + GetAttrStr(attrs, "typ", ""));
  };
  parser.Parse();
  EXPECT_EQ(log, (std::vector<std::string>{"detect CCD", "E HVEZDA", "T RZ Cas", "E PROTOKOL", "E X"}));
}

TEST(XMLStream, CallbackClearsItselfMidParse) {
  TXMLParser parser("<a/><b/>");
  std::vector<std::string> log;
  const std::string longText(200, 'x'); // large enough to live on the heap
  parser.OnElement = [&log, longText](TXMLParser &sender, const std::string &name, const TAttrList &) {
    sender.OnElement = nullptr;
    log.push_back(name + longText);
  };
  parser.OnEndElement = [&log](TXMLParser &sender, const std::string &name) {
    sender.OnEndElement = [&log](TXMLParser &, const std::string &n) { log.push_back("second " + n); };
    log.push_back("first " + name);
  };
  parser.Parse();
  EXPECT_EQ(log, (std::vector<std::string>{"A" + longText, "first A", "second B"}));
}

TEST(XMLStream, AttributeReaders) {
  const TAttrList attrs{"ROK=2024", "Mes= -7 ", "PLUS=+5",     "BAD=1x", "EMPTY=",    "BIG=99999999999",
                        "HEX=0x10", "EQ=a=b",   "AKTIVNI=ano", "NE=n",   "WORD=snad", "ROK=1999"};
  EXPECT_EQ(GetAttrStr(attrs, "eq", "-"), "a=b");
  EXPECT_EQ(GetAttrStr(attrs, "rok", "-"), "2024"); // the first entry wins
  EXPECT_EQ(GetAttrStr(attrs, "EMPTY", "-"), "");
  EXPECT_EQ(GetAttrStr(attrs, "MISSING", "-"), "-");
  EXPECT_EQ(GetAttrStr(attrs, "RO", "-"), "-"); // a prefix of a name is not the name

  const struct {
    const char *Name;
    int Expected;
  } ints[] = {{"ROK", 2024}, {"MES", -7}, {"PLUS", 5},  {"BAD", 11}, {"EMPTY", 11},
              {"BIG", 11},   {"HEX", 11}, {"NONE", 11}, {"WORD", 11}};
  for (const auto &c : ints) {
    EXPECT_EQ(GetAttrInt(attrs, c.Name, 11), c.Expected) << c.Name;
  }

  EXPECT_TRUE(GetAttrBool(attrs, "aktivni", false));
  EXPECT_FALSE(GetAttrBool(attrs, "NE", true));
  EXPECT_TRUE(GetAttrBool(attrs, "WORD", true));
  EXPECT_FALSE(GetAttrBool(attrs, "WORD", false));
  EXPECT_TRUE(GetAttrBool(attrs, "NONE", true));
}

TEST(XMLStream, WriterBytes) {
  std::string out;
  WriteXmlHeader(out);
  EXPECT_EQ(out.size(), 46u);
  EXPECT_EQ(out, "<?xml version=\"1.0\" encoding=\"ISO_8859-2\" ?>\r\n");

  const struct {
    const char *Name;
    std::function<void(std::string &)> Write;
    std::string Bytes;
  } cases[] = {
      {"StartTag", [](std::string &o) { WriteStartTag(o, "Protokol_1"); }, "<protokol_1"},
      {"Attr", [](std::string &o) { WriteAttr(o, "TYP", "a\"<&'>b"); },
       " TYP=\"a&quot;&lt;&amp;&apos;&gt;b\""},
      {"AttrNameAsPassed", [](std::string &o) { WriteAttr(o, "Typ", ""); }, " Typ=\"\""},
      {"AttrCodePage", [](std::string &o) { WriteAttr(o, "X", "Ž–€č\xC2\xAD日"); },
       " X=\"\xAE\xAD&#x20AC;\xE8&#xAD;&#x65E5;\""},
      {"AttrBrokenUtf8", [](std::string &o) { WriteAttr(o, "X", "a\xC3(\xFF"); }, " X=\"a?(?\""},
      {"AttrControls", [](std::string &o) { WriteAttr(o, "X", "a\r\n\tb"); }, " X=\"a\r\n\tb\""},
      {"IntAttr", [](std::string &o) { WriteIntAttr(o, "HOD", -42); }, " HOD=\"-42\""},
      {"IntAttrZero", [](std::string &o) { WriteIntAttr(o, "MIN", 0); }, " MIN=\"0\""},
      {"BoolAttrTrue", [](std::string &o) { WriteBoolAttr(o, "AKTIVNI", true); }, " AKTIVNI=\"A\""},
      {"BoolAttrFalse", [](std::string &o) { WriteBoolAttr(o, "AKTIVNI", false); }, " AKTIVNI=\"N\""},
      {"EndStartTag", [](std::string &o) { EndStartTag(o, false); }, ">\r\n"},
      {"EndStartTagEmpty", [](std::string &o) { EndStartTag(o, true); }, "/>\r\n"},
      {"Tag", [](std::string &o) { WriteTag(o, "POZOROVATEL", false); }, "<pozorovatel>\r\n"},
      {"TagEmpty", [](std::string &o) { WriteTag(o, "Hvezda", true); }, "<hvezda/>\r\n"},
      {"EndTag", [](std::string &o) { WriteEndTag(o, "PROTOKOL"); }, "</protokol>\r\n"},
      {"TextLine", [](std::string &o) { WriteTextLine(o, "Žluť & <b>"); }, "\xAElu\xBB &amp; &lt;b&gt;\r\n"},
      {"TextElement", [](std::string &o) { WriteTextElement(o, "TYP", "VIZUALNI"); },
       "<typ>VIZUALNI</typ>\r\n"},
      {"TextElementEmpty", [](std::string &o) { WriteTextElement(o, "HVEZDA", ""); },
       "<hvezda></hvezda>\r\n"},
  };
  for (const auto &c : cases) {
    std::string bytes = "prefix";
    c.Write(bytes);
    EXPECT_EQ(bytes, "prefix" + c.Bytes) << c.Name;
  }
  EXPECT_EQ(XmlEscape("\x01<\xAE"), "\x01&lt;\xAE");
}

TEST(XMLStream, WrittenDocumentReadsBack) {
  std::string out;
  WriteXmlHeader(out);
  WriteStartTag(out, "PROTOKOL");
  WriteAttr(out, "TYP", "VIZUALNI");
  WriteIntAttr(out, "VERZE", -3);
  EndStartTag(out, false);
  WriteTextElement(out, "HVEZDA", "");
  WriteTag(out, "POZOROVATEL", false);
  WriteTextLine(out, "Jan Novák");
  WriteEndTag(out, "POZOROVATEL");
  WriteStartTag(out, "RADEK");
  WriteBoolAttr(out, "AKTIVNI", true);
  EndStartTag(out, true);
  WriteEndTag(out, "PROTOKOL");

  const TRecorder r(out);
  EXPECT_EQ(r.Error, "");
  EXPECT_EQ(r.Events,
            (TEvents{"<PROTOKOL TYP=VIZUALNI,VERZE=-3>", "<HVEZDA>", "</HVEZDA>", "<POZOROVATEL>",
                     "'Jan Novák'", "</POZOROVATEL>", "<RADEK AKTIVNI=A>", "</RADEK>", "</PROTOKOL>"}));
}

// Every Windows-1250 character the writer can carry, as UTF-8: the bytes
// whose ISO 8859-2 form is not the substitute space, plus the space itself.
std::string CarriedCharacters(int from) {
  std::string bytes;
  for (int b = from; b < 0x100; ++b) {
    const auto c = static_cast<unsigned char>(b);
    if (WinToIso(c) != 0x20 || c == 0x20)
      bytes.push_back(static_cast<char>(c));
  }
  return Win1250ToUtf8(bytes);
}

TEST(XMLStream, RoundTripOfEveryCarriedCharacter) {
  // Text content drops control characters; values keep tab and the line
  // ends, and every other control character, which XML 1.0 does not allow
  // in a file at all, comes back as "?".
  const std::string textChars = CarriedCharacters(0x20);
  const std::string valueChars = CarriedCharacters(0x00);
  ASSERT_EQ(valueChars.front(), '\0');
  EXPECT_NE(textChars.find("Ž"), std::string::npos);
  EXPECT_NE(textChars.find("–"), std::string::npos);

  std::string out;
  WriteXmlHeader(out);
  WriteStartTag(out, "DATA");
  WriteAttr(out, "V", valueChars);
  EndStartTag(out, false);
  WriteTextElement(out, "T", textChars);
  WriteTag(out, "L", false);
  WriteTextLine(out, textChars);
  WriteEndTag(out, "L");
  WriteEndTag(out, "DATA");

  TXMLParser parser(out);
  std::string value;
  std::vector<std::string> texts;
  parser.OnElement = [&](TXMLParser &, const std::string &name, const TAttrList &attrs) {
    if (name == "DATA")
      value = GetAttrStr(attrs, "V", "(missing)");
  };
  parser.OnText = [&](TXMLParser &, const std::string &text) { texts.push_back(text); };
  parser.Parse();
  std::string expected = valueChars;
  for (char &c : expected)
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
      c = '?';
  EXPECT_EQ(value, expected);
  EXPECT_EQ(texts, (std::vector<std::string>{textChars, textChars}));
}

TEST(XMLStream, CharactersIsoLacksGoOutAsReferencesAndComeBack) {
  // Cyrillic, an emoji, Czech quotes, the ellipsis, the euro sign and the
  // soft hyphen (whose byte carries the en dash): none has an ISO 8859-2 byte.
  const std::string text = "Жук 😀 „x“ … € a\xC2\xAD"
                           "b – &";
  std::string out;
  WriteTextElement(out, "A", text);
  WriteStartTag(out, "B");
  WriteAttr(out, "X", text);
  EndStartTag(out, true);
  EXPECT_EQ(out.find('?'), std::string::npos);
  EXPECT_NE(out.find("&#x416;"), std::string::npos);
  EXPECT_NE(out.find("&#x1F600;"), std::string::npos);
  const TRecorder r(out);
  EXPECT_EQ(r.Events, (TEvents{"<A>", "'" + text + "'", "</A>", "<B X=" + text + ">", "</B>"}));
}

// Random bytes and damaged documents either parse or raise EXMLError (or,
// for a damaged encoding name, the error that names it); any other
// exception, a crash or a hang is a fault.
TEST(XMLStream, RandomInputParsesOrRaisesXmlError) {
  std::string sample;
  WriteXmlHeader(sample);
  WriteStartTag(sample, "PROTOKOL");
  WriteAttr(sample, "TYP", "CCD & <vizuální>");
  EndStartTag(sample, false);
  WriteTextElement(sample, "HVEZDA", "RZ Cas – Ž");
  WriteStartTag(sample, "RADEK");
  WriteIntAttr(sample, "HOD", 21);
  EndStartTag(sample, true);
  WriteEndTag(sample, "PROTOKOL");

  const std::string alphabet = "<>/?!&;=\"' \r\n\taZz_09#-.:\x80\x85\xAD\xAE\xFF";
  std::mt19937 random(20240607);
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
  int accepted = 0;
  int rejected = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string input;
    switch (round % 3) {
    case 0: // raw bytes of any value
      input.resize(pick(64));
      for (char &c : input)
        c = static_cast<char>(pick(256));
      break;
    case 1: // bytes from the characters that matter to the syntax
      input.resize(pick(64));
      for (char &c : input)
        c = alphabet[pick(alphabet.size())];
      break;
    default: // a valid document with a few bytes changed, inserted or removed
      input = sample;
      for (size_t k = 1 + pick(4); k > 0; --k) {
        const size_t at = pick(input.size());
        const char c = pick(2) ? alphabet[pick(alphabet.size())] : static_cast<char>(pick(256));
        switch (pick(3)) {
        case 0:
          input[at] = c;
          break;
        case 1:
          input.insert(input.begin() + static_cast<std::ptrdiff_t>(at), c);
          break;
        default:
          input.erase(at, 1);
        }
      }
    }
    try {
      const TRecorder r(input);
      ++(r.Error.empty() ? accepted : rejected);
    } catch (const EKalvornaError &e) {
      if (std::string(e.what()).rfind("Kódování", 0) != 0)
        ADD_FAILURE() << "unexpected error \"" << e.what() << "\" for input of round " << round;
      ++rejected;
    } catch (...) {
      ADD_FAILURE() << "unexpected exception for input of round " << round;
    }
  }
  // Both outcomes occur, so the generator reaches past the first byte.
  EXPECT_GT(accepted, 1000);
  EXPECT_GT(rejected, 1000);
}

} // namespace
