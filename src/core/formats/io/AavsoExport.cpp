#include "io/AavsoExport.h"

#include "document/Cells.h"
#include "util/CodePage.h"
#include "util/Numbers.h"
#include "util/Utils.h"

#ifndef KALVORNA_VERSION
#define KALVORNA_VERSION "1.0.0"
#endif

namespace {

// ASCII stand-ins for the bytes 0x80-0xFF of Windows-1250: the base letter
// of every accented letter, the plain form of quotes and dashes, "?" for
// the rest.
constexpr const char *HighHalf[128] = {
    // 0x80
    "?",
    "?",
    ",",
    "?",
    "\"",
    "...",
    "?",
    "?",
    "?",
    "?",
    "S",
    "<",
    "S",
    "T",
    "Z",
    "Z",
    // 0x90
    "?",
    "'",
    "'",
    "\"",
    "\"",
    "*",
    "-",
    "-",
    "?",
    "?",
    "s",
    ">",
    "s",
    "t",
    "z",
    "z",
    // 0xA0
    " ",
    "?",
    "?",
    "L",
    "?",
    "A",
    "|",
    "?",
    "?",
    "?",
    "S",
    "\"",
    "?",
    "-",
    "?",
    "Z",
    // 0xB0
    "?",
    "?",
    "?",
    "l",
    "'",
    "?",
    "?",
    "?",
    "?",
    "a",
    "s",
    "\"",
    "L",
    "?",
    "l",
    "z",
    // 0xC0
    "R",
    "A",
    "A",
    "A",
    "A",
    "L",
    "C",
    "C",
    "C",
    "E",
    "E",
    "E",
    "E",
    "I",
    "I",
    "D",
    // 0xD0
    "D",
    "N",
    "N",
    "O",
    "O",
    "O",
    "O",
    "x",
    "R",
    "U",
    "U",
    "U",
    "U",
    "Y",
    "T",
    "ss",
    // 0xE0
    "r",
    "a",
    "a",
    "a",
    "a",
    "l",
    "c",
    "c",
    "c",
    "e",
    "e",
    "e",
    "e",
    "i",
    "i",
    "d",
    // 0xF0
    "d",
    "n",
    "n",
    "o",
    "o",
    "o",
    "o",
    "/",
    "r",
    "u",
    "u",
    "u",
    "u",
    "y",
    "t",
    "?",
};

// A moment or a magnitude as the format wants it: a decimal point.
std::string PointNumber(double value, int decimals) {
  return ToPointDecimal(FormatFloat(value, decimals));
}

// The filter as the AAVSO names it; an observation without one is "CV",
// unfiltered CCD reduced to V.
std::string FilterCode(const std::string &filter) {
  const std::string code = Trim(filter);
  if (code.empty() || AsciiLowerCase(code).find("bez") != std::string::npos)
    return "CV";
  return AavsoField(code);
}

} // namespace

std::string AavsoField(std::string_view utf8) {
  std::string out;
  for (const char c : Utf8ToWin1250(utf8)) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x80)
      out += HighHalf[b - 0x80];
    else if (b < 0x20 || b == 0x7F)
      out += ' ';
    else if (b == ',')
      out += ';';
    else
      out += c;
  }
  return out;
}

std::string AavsoExtendedFile(const TProtocol &protocol, const std::string &observerCode) {
  std::string out;
  const std::string obscode = "#OBSCODE=" + AavsoField(observerCode);
  for (const std::string &header :
       {std::string("#TYPE=EXTENDED"), obscode, std::string("#SOFTWARE=Kalvorna " KALVORNA_VERSION),
        std::string("#DELIM=,"), std::string("#DATE=JD"), std::string("#OBSTYPE=CCD")}) {
    out += header;
    out += "\r\n";
  }
  const std::string name = AavsoField(protocol.Hvezda);
  const std::string filter = FilterCode(protocol.Filtr);
  for (const TObservationRow &row : protocol.Rows) {
    double jd = 0.0;
    double value = 0.0;
    TMagnitudeMark mark = mmNone;
    if (!ReadCcdTime(row.Time, jd) || !ReadMarkedValue(row.Value, value, mark))
      continue;
    // The format knows fainter-than limits ("<13.5") but no brighter-than
    // ones; such a value is not a measurement to report as one.
    if (mark == mmBrighter)
      continue;
    std::string magnitude = PointNumber(value, 3);
    if (mark == mmFainter)
      magnitude.insert(0, 1, '<');
    const std::string note = Trim(AavsoField(row.Note));
    // NAME, DATE, MAG, MERR, FILT, TRANS, MTYPE, CNAME, CMAG, KNAME, KMAG,
    // AIRMASS, GROUP, CHART, NOTES
    out += name + "," + PointNumber(jd, 5) + "," + magnitude + ",na," + filter +
           ",NO,DIF,na,na,na,na,na,na,na," + (note.empty() ? std::string("na") : note) + "\r\n";
  }
  return out;
}

std::string PlainTableFile(const TProtocol &protocol, int layout) {
  std::string out;
  for (const TObservationRow &row : protocol.Rows) {
    double jd = 0.0;
    double value = 0.0;
    TMagnitudeMark mark = mmNone;
    if (!ReadCcdTime(row.Time, jd) || !ReadMarkedValue(row.Value, value, mark))
      continue;
    // Layout 1 is the input of a program that wants the fraction of the
    // day alone; the mark of a value is not part of any layout.
    const double time = layout == 1 ? jd - Trunc(jd) : jd;
    std::string line = FormatFloat(time, 5) + " " + FormatFloat(value, 3);
    if (layout != 2)
      line = ToPointDecimal(line);
    out += line;
    out += "\r\n";
  }
  return out;
}

std::string AavsoObserverCode(std::string_view text) {
  const std::string code = AsciiUpperCase(Trim(text));
  if (code.empty() || code.size() > 10)
    return {};
  for (const char c : code)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
      return {};
  return code;
}
