#include "io/ProjectFile.h"

#include "astro/juldat.h"
#include "io/Konfig.h"
#include "model/MainForm.h"
#include "model/TypClass.h"
#include "util/CodePage.h"
#include "util/Error.h"
#include "util/FileIO.h"
#include "util/Numbers.h"
#include "util/Utils.h"

#include <exception>
#include <string>
#include <utility>

namespace {

// Moments before this are taken for damaged values rather than for old
// reduced dates (JD 2 430 000 is the year 1941).
constexpr double LowestMinimumJD = 30000.0;
// Where a moment ends up that an old file states impossibly: 1 April 2001.
constexpr double FallbackMinimumJD = 2452000.5;

// One Windows-1250 letter in lower case; other bytes unchanged.
unsigned char FoldWin1250(unsigned char b) {
  switch (b) {
  case 0x8A:
  case 0x8C:
  case 0x8D:
  case 0x8E:
  case 0x8F:
    return static_cast<unsigned char>(b + 0x10);
  case 0xA3:
    return 0xB3;
  case 0xA5:
    return 0xB9;
  case 0xAA:
    return 0xBA;
  case 0xAF:
    return 0xBF;
  case 0xBC:
    return 0xBE;
  default:
    break;
  }
  if (b >= 'A' && b <= 'Z')
    return static_cast<unsigned char>(b + 0x20);
  if (b >= 0xC0 && b <= 0xDE && b != 0xD7)
    return static_cast<unsigned char>(b + 0x20);
  return b;
}

// The text with every letter of the program's code page in lower case, so
// that "brno" finds "Brno" and "čr" finds "ČR". Characters outside the code
// page stay as they are and compare exactly.
std::string FoldCase(const std::string &utf8) {
  std::string out;
  size_t i = 0;
  while (i < utf8.size()) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    size_t length = 1;
    if (lead >= 0xF0)
      length = 4;
    else if (lead >= 0xE0)
      length = 3;
    else if (lead >= 0xC0)
      length = 2;
    const std::string ch = utf8.substr(i, length);
    i += ch.size();
    const std::string bytes = Utf8ToWin1250(ch);
    if (bytes.size() == 1 && (bytes != "?" || ch == "?"))
      out +=
          Win1250ToUtf8(std::string(1, static_cast<char>(FoldWin1250(static_cast<unsigned char>(bytes[0])))));
    else
      out += ch;
  }
  return out;
}

double AttrNumber(const TAttrList &attributes, std::string_view name) {
  double value = 0.0;
  return TryStrToFloat(ToLocalDecimal(GetAttrStr(attributes, name, "")), value) ? value : 0.0;
}

bool HasAttr(const TAttrList &attributes, std::string_view name) {
  for (const std::string &entry : attributes) {
    const size_t eq = entry.find('=');
    if (eq != std::string::npos &&
        AsciiUpperCase(std::string_view(entry).substr(0, eq)) == AsciiUpperCase(name))
      return true;
  }
  return false;
}

void WriteMinimumMoment(std::string &out, double minimumJD) {
  // The civil moment to the nearest millisecond; the seconds are dropped.
  const TDateParts t = DecodeDateTime(JDToDateTime(minimumJD));
  WriteIntAttr(out, "ROK", t.Year);
  WriteIntAttr(out, "MES", t.Month);
  WriteIntAttr(out, "DEN", t.Day);
  WriteIntAttr(out, "HOD", t.Hour);
  WriteIntAttr(out, "MIN", t.Minute);
}

double OldStyleMinimum(const TMainForm &form, const TAttrList &attributes) {
  const int hour = GetAttrInt(attributes, "HOD", 0);
  const int minute = GetAttrInt(attributes, "MIN", 0);
  int year = 0;
  int month = 0;
  int day = 0;
  DecodeDate(form.Datum.Date(), year, month, day);
  year = GetAttrInt(attributes, "ROK", year);
  month = GetAttrInt(attributes, "MES", month);
  day = GetAttrInt(attributes, "DEN", day);
  TDateTime t = EncodeDate(year, month, day) + EncodeTime(hour, minute);
  // Old files name the evening date: the small hours and noon belong to
  // the morning after it.
  if (hour <= 12)
    t += 1;
  double jd = DateTimeToJD(t);
  if (jd < ReducedJDLimit)
    jd += ReducedJDOffset;
  return jd;
}

} // namespace

std::string PointFloat(double value, int decimals) {
  return ToPointDecimal(FormatFloat(value, decimals));
}

void WriteDatumElement(std::string &out, TDateTime evening) {
  const TDateTime morning = DateOf(evening) + 1;
  int year = 0;
  int month = 0;
  int day = 0;
  int eveningYear = 0;
  int eveningMonth = 0;
  int eveningDay = 0;
  DecodeDate(DateOf(evening), eveningYear, eveningMonth, eveningDay);
  DecodeDate(morning, year, month, day);
  WriteStartTag(out, "DATUM");
  WriteIntAttr(out, "DEN1", eveningDay);
  WriteIntAttr(out, "DEN2", day);
  WriteIntAttr(out, "MES", month);
  WriteIntAttr(out, "ROK", year);
  WriteAttr(out, "JD", PointFloat(DateTimeToJD(morning), 1));
  EndStartTag(out, true);
}

void ReadDatumElement(TMainForm &form, const TAttrList &attributes) {
  const TDateTime morning = EncodeDate(GetAttrInt(attributes, "ROK", 2000), GetAttrInt(attributes, "MES", 1),
                                       GetAttrInt(attributes, "DEN2", 1));
  form.Datum.SetDate(morning - 1);
}

void WriteMinimumElement(std::string &out, double minimumJD) {
  WriteStartTag(out, "MINIMUM");
  WriteAttr(out, "JD", PointFloat(minimumJD, 4));
  WriteMinimumMoment(out, minimumJD);
  EndStartTag(out, true);
}

void WriteMinimumElement(std::string &out, double minimumJD, double helCorrection, double minimumHJD,
                         const TMinimumReport &report) {
  WriteStartTag(out, "MINIMUM");
  WriteAttr(out, "JD", PointFloat(minimumJD, 4));
  WriteAttr(out, "HELKOR", PointFloat(helCorrection, 4));
  WriteAttr(out, "JDHEL", PointFloat(minimumHJD, 4));
  WriteMinimumMoment(out, minimumJD);
  if (report.BJDTDB)
    WriteAttr(out, "BJDTDB", PointFloat(*report.BJDTDB, 5));
  if (report.Ephemeris) {
    WriteAttr(out, "EPOCHA", ToPointDecimal(EpochText(report.Ephemeris->Epoch)));
    WriteAttr(out, "OC", PointFloat(report.Ephemeris->OC, 5));
  }
  EndStartTag(out, true);
}

void ReadMinimumElement(TMainForm &form, const TAttrList &attributes) {
  try {
    if (HasAttr(attributes, "JD")) {
      double value = AttrNumber(attributes, "JD");
      if (value < LowestMinimumJD) {
        form.Ui.MessageDlg("V souboru je uložen chybný okamžik minima.", TMsgDlgType::Warning,
                           TMsgDlgButtons::Ok);
        // 0 h UT at the start of the evening date.
        form.MinimumJD = Trunc(DateTimeToJD(form.Datum.Date())) + 0.5;
        return;
      }
      if (value < ReducedJDLimit)
        value += ReducedJDOffset;
      form.MinimumJD = value;
      return;
    }
    form.MinimumJD = OldStyleMinimum(form, attributes);
  } catch (const std::exception &) {
    form.MinimumJD = FallbackMinimumJD;
  }
}

void TMainForm::LoadProject(const std::string &fileName) {
  Modified = false;
  {
    // The readers fill the form state; its change handlers stay quiet.
    TUpdatingGuard updating(*this);
    TBusyCursor busy(Ui);
    TXMLParser parser(ReadFileBytes(fileName));
    parser.OnElement = [this](TXMLParser &sender, const std::string &name, const TAttrList &attributes) {
      DetectKind(sender, name, attributes);
    };
    parser.Parse();
  }
  if (Formular)
    Formular->RecalculateAll();
}

void TMainForm::SaveProject(const std::string &fileName) {
  Config.UpdateHistories();
  if (!Formular)
    return;
  TBusyCursor busy(Ui);
  // The whole file is built first and then replaces the old one in a single
  // step, so a failed save leaves the previous file as it was.
  std::string bytes;
  Formular->SaveToStream(bytes);
  WriteFileAtomic(fileName, bytes);
  Modified = false;
}

void TMainForm::DetectKind(TXMLParser &sender, const std::string &name, const TAttrList &attributes) {
  if (name != "PROTOKOL")
    return;
  // Only the exact code makes a CCD protocol; anything else is read as
  // visual, as the oldest files carry no kind at all.
  const TProtocolKind kind =
      GetAttrStr(attributes, "TYP", "") == KindCodeCCD ? TProtocolKind::CCD : TProtocolKind::Visual;
  SetFormular(TFormular::Create(kind, *this));
  TFormular *formular = Formular.get();
  sender.OnElement = [formular](TXMLParser &parser, const std::string &element, const TAttrList &list) {
    formular->ReadElement(parser, element, list);
  };
  sender.OnText = [formular](TXMLParser &parser, const std::string &text) {
    formular->ReadText(parser, text);
  };
}

void TMainForm::SetComboText(TComboBox &combo, const std::string &text) {
  const std::string key = FoldCase(text);
  const auto &items = combo.Items();
  for (size_t i = 0; i < items.size(); ++i) {
    if (FoldCase(items[i]) == key) {
      combo.SetItemIndex(static_cast<int>(i));
      return;
    }
  }
  combo.SetText(text);
}
