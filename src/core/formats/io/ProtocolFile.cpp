#include "io/ProtocolFile.h"

#include "astro/Coordinates.h"
#include "astro/juldat.h"
#include "io/XMLStream.h"
#include "util/DateTime.h"
#include "util/Error.h"
#include "util/Numbers.h"
#include "util/Utils.h"

#include <cmath>
#include <exception>
#include <optional>
#include <string>
#include <utility>

namespace {

// Moments before this are taken for damaged values rather than for old
// reduced dates (JD 2 430 000 is the year 1941).
constexpr double LowestMinimumJD = 30000.0;
// Where a moment ends up that an old file states impossibly: 1 April 2001.
constexpr double FallbackMinimumJD = 2452000.5;

// A few ulps of a full JD (86 microseconds).
constexpr double MinimumJDSlack = 1e-9;

const char *const BadMinimumWarning = "V souboru je uložen chybný okamžik minima.";
const char *const BadSigmaWarning =
    "V souboru je uložena chybná nejistota okamžiku minima; metoda a nejistota se nepoužijí.";

std::string FileNamed(const std::string &fileName) {
  return fileName.empty() ? std::string("Soubor") : "Soubor \"" + fileName + "\"";
}

std::string Windows1250Warning(const std::string &fileName) {
  return FileNamed(fileName) +
         " je označen jako ISO 8859-2, ale obsahuje znaky kódování windows-1250 (např. š, ž, ť nebo "
         "uvozovky); byl přečten jako windows-1250. Při uložení se zapíše správně v ISO 8859-2.";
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

double AttrNumber(const TAttrList &attributes, std::string_view name) {
  double value = 0.0;
  return TryStrToFloat(ToLocalDecimal(GetAttrStr(attributes, name, "")), value) ? value : 0.0;
}

// --- writing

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

void WriteMinimumMoment(std::string &out, TDateTime moment) {
  // The civil moment to the nearest millisecond; the seconds are dropped.
  const TDateParts t = DecodeDateTime(moment);
  WriteIntAttr(out, "ROK", t.Year);
  WriteIntAttr(out, "MES", t.Month);
  WriteIntAttr(out, "DEN", t.Day);
  WriteIntAttr(out, "HOD", t.Hour);
  WriteIntAttr(out, "MIN", t.Minute);
}

// "963", "962.5": the epoch as the file stores it.
std::string EpochAttr(double epoch) {
  return PointFloat(epoch, epoch == std::floor(epoch) ? 0 : 1);
}

// RA and DEC as older readers take them, by position ("153015.2",
// "+452003"), also when typed in another form this program reads; a text
// that cannot be read is written as it stands.
std::string RAAttr(const std::string &ra) {
  return RightAscensionFileForm(ra).value_or(ToPointDecimal(ra));
}

std::string DECAttr(const std::string &dec) {
  return DeclinationFileForm(dec).value_or(ToPointDecimal(dec));
}

bool HoldsText(const TObservationRow &row) {
  return !row.Time.empty() || !row.Value.empty() || !row.Derived.empty() || !row.Note.empty();
}

// Whether a visual protocol holds any catalogue value of its star. Without
// one its file stays exactly as files were before visual protocols had them.
bool HasCatalogueValues(const TProtocol &p) {
  const std::string ra = RAAttr(p.RA);
  const std::string dec = DECAttr(p.DEC);
  return !(ra.empty() || ra == "000000.0") || !(dec.empty() || dec == "+000000") || !p.Min.empty() ||
         !p.PER.empty();
}

// The observer and the site, alike in both kinds of file.
void WriteObserverAndSite(std::string &out, const TProtocol &p) {
  WriteStartTag(out, "POZOROVATEL");
  WriteAttr(out, "JMENO", p.Pozorovatel);
  WriteAttr(out, "BYDLISTE", p.Bydliste);
  EndStartTag(out, true);
  WriteTextElement(out, "STANOVISTE", p.Stanoviste);
}

void WriteMinimumElement(std::string &out, const TProtocol &p) {
  const int decimals = MinimumJDDecimals(p.MinimumJD);
  WriteStartTag(out, "MINIMUM");
  WriteAttr(out, "JD", PointFloat(p.MinimumJD, decimals));
  const bool reported = p.Kind == TProtocolKind::CCD || HasCatalogueValues(p);
  if (reported && p.Report.Heliocentric) {
    WriteAttr(out, "HELKOR", PointFloat(p.Report.HelCorrection, decimals));
    WriteAttr(out, "JDHEL", PointFloat(p.Report.MinimumHJD, decimals));
  }
  WriteMinimumMoment(out, MinimumDateTime(p.MinimumJD));
  // What a report of the minimum needs besides; older readers skip these
  // attributes and this program recomputes them.
  if (reported) {
    if (p.Report.BJDTDB)
      WriteAttr(out, "BJDTDB", PointFloat(*p.Report.BJDTDB, 5));
    if (p.Report.Epoch && p.Report.OC) {
      WriteAttr(out, "EPOCHA", EpochAttr(*p.Report.Epoch));
      WriteAttr(out, "OC", PointFloat(*p.Report.OC, 5));
    }
  }
  if (!p.Report.Method.empty() && p.Report.Sigma) {
    WriteAttr(out, "METODA", p.Report.Method);
    WriteAttr(out, "SIGMA", PointFloat(*p.Report.Sigma, 8));
  }
  // Only said when known, so that older files are written as they came.
  if (p.Report.Timed)
    WriteAttr(out, "URCENO", *p.Report.Timed ? "1" : "0");
  EndStartTag(out, true);
}

void WriteVisual(std::string &out, const TProtocol &p) {
  if (HasCatalogueValues(p)) {
    // The star's catalogue values ride on the element of its name.
    WriteStartTag(out, "HVEZDA");
    WriteAttr(out, "RA", RAAttr(p.RA));
    WriteAttr(out, "DEC", DECAttr(p.DEC));
    WriteAttr(out, "M0", ToPointDecimal(p.Min));
    WriteAttr(out, "PER", ToPointDecimal(p.PER));
    CloseTextElement(out, "HVEZDA", p.Hvezda);
  } else {
    WriteTextElement(out, "HVEZDA", p.Hvezda);
  }
  WriteObserverAndSite(out, p);
  WriteStartTag(out, "PRISTROJ");
  WriteAttr(out, "OZNACENI", p.Pristroj);
  WriteAttr(out, "ZVETSENI", p.Zvetseni);
  EndStartTag(out, true);
  WriteDatumElement(out, p.Datum);
  WriteTextElement(out, "PODMINKY", p.Podminky);

  // Every row that holds any text, also one without a time or an estimate
  // (the program leaves such a row out of its computations); empty rows are
  // left out and the rows numbered afresh when the file is read.
  for (const TObservationRow &row : p.Rows) {
    if (!HoldsText(row))
      continue;
    WriteStartTag(out, "DATA");
    WriteAttr(out, "CAS_UT", row.Time);
    WriteAttr(out, "ODHAD", row.Value);
    WriteAttr(out, "ODH_ST", ToPointDecimal(row.Derived));
    if (!row.Note.empty())
      WriteAttr(out, "POZNAMKA", row.Note);
    EndStartTag(out, true);
  }
  // The comparison scale is written for the reader of the file; the
  // program rebuilds it from the estimates and takes only the notes back,
  // also a note whose star is not on the scale.
  for (const TComparisonRow &comp : p.Comps) {
    if (comp.Letter.empty() && comp.Value.empty() && comp.Note.empty())
      continue;
    WriteStartTag(out, "SROV_HV");
    WriteAttr(out, "OZNACENI", comp.Letter);
    WriteAttr(out, "ODH_ST", ToPointDecimal(comp.Value));
    if (!comp.Note.empty())
      WriteAttr(out, "POZNAMKA", comp.Note);
    EndStartTag(out, true);
  }

  WriteTextElement(out, "MAPKA", p.MAPKA);
  WriteMinimumElement(out, p);
  WriteTextElement(out, "ODHADU", p.Pocet);
  WriteTextElement(out, "SESTUPNYCH", p.Sestupnych);
}

void WriteCCD(std::string &out, const TProtocol &p) {
  WriteStartTag(out, "HVEZDA");
  WriteAttr(out, "OZNACENI", p.Hvezda);
  WriteAttr(out, "RA", RAAttr(p.RA));
  WriteAttr(out, "DEC", DECAttr(p.DEC));
  WriteAttr(out, "M0", ToPointDecimal(p.Min));
  WriteAttr(out, "PER", ToPointDecimal(p.PER));
  EndStartTag(out, true);
  WriteObserverAndSite(out, p);
  WriteStartTag(out, "PRISTROJ");
  WriteAttr(out, "OZNACENI", p.Pristroj);
  WriteAttr(out, "KAMERA", p.Kamera);
  WriteAttr(out, "FILTR", p.Filtr);
  EndStartTag(out, true);
  WriteDatumElement(out, p.Datum);
  WriteTextElement(out, "PODMINKY", p.Podminky);

  for (const TObservationRow &row : p.Rows) {
    if (!HoldsText(row))
      continue;
    WriteStartTag(out, "DATA");
    WriteAttr(out, "JD", ToPointDecimal(row.Time));
    WriteAttr(out, "DMAG", ToPointDecimal(row.Value));
    WriteAttr(out, "FAZE", ToPointDecimal(row.Derived));
    if (!row.Note.empty())
      WriteAttr(out, "POZNAMKA", row.Note);
    EndStartTag(out, true);
  }

  WriteMinimumElement(out, p);
  WriteStartTag(out, "ODHADU");
  WriteAttr(out, "CELKEM", p.Pocet);
  WriteAttr(out, "SESTUPNYCH", p.Sestupnych);
  EndStartTag(out, true);
}

// --- reading

// The reader of one file. Before the PROTOKOL element it only looks for
// that element; from there on every start tag and text belongs to the
// protocol of the kind the element names, and the text of an element is
// taken by the most recent start tag. The indentation between elements
// never reaches it (the XML layer keeps layout from content).
class TProtocolReader {
public:
  TProtocolReader(const TProtocol &previous, std::string fileName)
      : FPrevious(previous), FFileName(std::move(fileName)) {}

  TProtocolReadResult Read(std::string_view bytes) {
    TXMLParser parser{std::string(bytes)};
    parser.OnElement = [this](TXMLParser &, const std::string &name, const TAttrList &attributes) {
      if (!FStarted)
        DetectKind(name, attributes);
      else
        ReadElement(name, attributes);
    };
    parser.OnText = [this](TXMLParser &, const std::string &text) {
      if (FStarted)
        ReadText(text);
    };
    parser.OnEndElement = [this](TXMLParser &, const std::string &name) {
      if (FStarted && name == "PROTOKOL")
        FEnded = true;
    };
    try {
      parser.Parse();
    } catch (const EXMLError &error) {
      if (FFileName.empty())
        throw;
      throw EXMLError(FFileName, error);
    } catch (const EKalvornaError &error) {
      // An encoding the reader does not know.
      if (FFileName.empty() || FStarted)
        throw;
      throw EKalvornaError(FileNamed(FFileName) + " nelze načíst: " + error.what());
    }
    if (!FStarted)
      throw EKalvornaError(FileNamed(FFileName) + " neobsahuje protokol aplikace Kalvorna.");
    if (parser.ReadAsWindows1250())
      FResult.Warnings.insert(FResult.Warnings.begin(), Windows1250Warning(FFileName));
    // A file cut off in the middle still parses up to its end; what is
    // missing would otherwise pass for an empty part of the protocol.
    if (parser.EndedInMarkup() || !FEnded)
      throw EKalvornaError(FileNamed(FFileName) + " je neúplný: chybí konec protokolu.");
    // A moment centuries before any observation (a damaged or hand-edited
    // file) is put on the protocol's night at its time of day, once here,
    // so that the chart, the report and the saved file all see one value.
    TProtocol &p = FResult.Protocol;
    if (std::isfinite(p.MinimumJD) && p.MinimumJD != PlausibleMinimumJD(p.MinimumJD, p.Datum)) {
      p.MinimumJD = PlausibleMinimumJD(p.MinimumJD, p.Datum);
      FResult.Warnings.push_back(BadMinimumWarning);
    }
    return std::move(FResult);
  }

private:
  void DetectKind(const std::string &name, const TAttrList &attributes) {
    if (name != "PROTOKOL")
      return;
    // Only the exact code makes a CCD protocol; anything else is read as
    // visual, as the oldest files carry no kind at all.
    const TProtocolKind kind =
        GetAttrStr(attributes, "TYP", "") == KindCodeCCD ? TProtocolKind::CCD : TProtocolKind::Visual;
    FResult.Protocol = ClearedProtocol(kind, FPrevious);
    FStarted = true;
  }

  void ReadElement(const std::string &name, const TAttrList &attributes) {
    FCurrentElement = name;
    TProtocol &p = FResult.Protocol;
    const bool ccd = p.Kind == TProtocolKind::CCD;
    if (name == "HVEZDA" && ccd) {
      p.Hvezda = GetAttrStr(attributes, "OZNACENI", "");
      p.RA = ToLocalDecimal(GetAttrStr(attributes, "RA", ""));
      p.DEC = ToLocalDecimal(GetAttrStr(attributes, "DEC", ""));
      p.Min = ToLocalDecimal(GetAttrStr(attributes, "M0", ""));
      p.PER = ToLocalDecimal(GetAttrStr(attributes, "PER", ""));
    } else if (name == "HVEZDA") {
      // Older visual files name the star only: their values stay cleared.
      if (HasAttr(attributes, "RA"))
        p.RA = ToLocalDecimal(GetAttrStr(attributes, "RA", ""));
      if (HasAttr(attributes, "DEC"))
        p.DEC = ToLocalDecimal(GetAttrStr(attributes, "DEC", ""));
      if (HasAttr(attributes, "M0"))
        p.Min = ToLocalDecimal(GetAttrStr(attributes, "M0", ""));
      if (HasAttr(attributes, "PER"))
        p.PER = ToLocalDecimal(GetAttrStr(attributes, "PER", ""));
    } else if (name == "POZOROVATEL") {
      p.Pozorovatel = GetAttrStr(attributes, "JMENO", "");
      p.Bydliste = GetAttrStr(attributes, "BYDLISTE", "");
    } else if (name == "PRISTROJ") {
      p.Pristroj = GetAttrStr(attributes, "OZNACENI", "");
      if (ccd) {
        p.Kamera = GetAttrStr(attributes, "KAMERA", "");
        p.Filtr = GetAttrStr(attributes, "FILTR", "");
      } else {
        p.Zvetseni = GetAttrStr(attributes, "ZVETSENI", "");
      }
    } else if (name == "DATUM") {
      ReadDatum(attributes);
    } else if (name == "DATA") {
      TObservationRow row;
      if (ccd) {
        row.Time = ToLocalDecimal(GetAttrStr(attributes, "JD", ""));
        row.Value = ToLocalDecimal(GetAttrStr(attributes, "DMAG", ""));
        row.Derived = ToLocalDecimal(GetAttrStr(attributes, "FAZE", ""));
      } else {
        row.Time = GetAttrStr(attributes, "CAS_UT", "");
        row.Value = GetAttrStr(attributes, "ODHAD", "");
        row.Derived = GetAttrStr(attributes, "ODH_ST", "");
      }
      row.Note = GetAttrStr(attributes, "POZNAMKA", "");
      p.Rows.push_back(std::move(row));
    } else if (name == "SROV_HV" && !ccd) {
      // The scale itself is rebuilt from the estimates; the observer's notes
      // of the stars are kept with their letters.
      p.Comps.push_back({GetAttrStr(attributes, "OZNACENI", ""),
                         ToLocalDecimal(GetAttrStr(attributes, "ODH_ST", "")),
                         GetAttrStr(attributes, "POZNAMKA", "")});
    } else if (name == "MINIMUM") {
      ReadMinimum(attributes);
    } else if (name == "ODHADU" && ccd) {
      p.Pocet = GetAttrStr(attributes, "CELKEM", "");
      p.Sestupnych = GetAttrStr(attributes, "SESTUPNYCH", "");
    }
  }

  void ReadText(const std::string &text) {
    TProtocol &p = FResult.Protocol;
    const std::string &name = FCurrentElement;
    if (name == "STANOVISTE")
      p.Stanoviste = text;
    else if (name == "PODMINKY")
      p.Podminky = text;
    else if (p.Kind == TProtocolKind::CCD)
      return;
    else if (name == "HVEZDA")
      p.Hvezda = text;
    else if (name == "MAPKA")
      p.MAPKA = text;
    else if (name == "ODHADU")
      p.Pocet = text;
    else if (name == "SESTUPNYCH")
      p.Sestupnych = text;
  }

  void ReadDatum(const TAttrList &attributes) {
    TDateTime evening = 0;
    try {
      evening = EncodeDate(GetAttrInt(attributes, "ROK", 2000), GetAttrInt(attributes, "MES", 1),
                           GetAttrInt(attributes, "DEN2", 1)) -
                1;
    } catch (const EKalvornaError &error) {
      throw EConvertError(FileNamed(FFileName) + " nelze načíst: " + error.what());
    }
    // The date field holds no other evening; one moved to its nearest end
    // would be saved so, far from the minimum and the times of the night.
    if (evening < EncodeDate(FirstNightYear, 1, 1) || evening > EncodeDate(LastNightYear, 12, 31))
      throw EConvertError(FileNamed(FFileName) + " nelze načíst: datum noci " +
                          FormatDateTime("d. m. yyyy", evening) + " leží mimo roky " +
                          FormatInt(FirstNightYear) + " až " + FormatInt(LastNightYear) +
                          ", se kterými program pracuje.");
    FResult.Protocol.Datum = evening;
  }

  void ReadMinimum(const TAttrList &attributes) {
    TProtocol &p = FResult.Protocol;
    // The method and uncertainty of an assisted moment go together; a
    // damaged uncertainty (not a number, 0, negative, or one of the pair
    // missing) drops both rather than showing a wrong value, and says so.
    const double sigma = AttrNumber(attributes, "SIGMA");
    const std::string method = GetAttrStr(attributes, "METODA", "");
    if (!method.empty() && std::isfinite(sigma) && sigma > 0) {
      p.Report.Method = method;
      p.Report.Sigma = sigma;
    } else if (!method.empty() || HasAttr(attributes, "SIGMA")) {
      FResult.Warnings.push_back(BadSigmaWarning);
    }
    // Anything else than the two values the program writes leaves the
    // question open, as in files older than the attribute.
    const std::string timed = GetAttrStr(attributes, "URCENO", "");
    if (timed == "1" || timed == "0")
      p.Report.Timed = timed == "1";
    try {
      if (HasAttr(attributes, "JD")) {
        double value = AttrNumber(attributes, "JD");
        if (value < LowestMinimumJD) {
          FResult.Warnings.push_back(BadMinimumWarning);
          // 0 h UT at the start of the evening date.
          p.MinimumJD = Trunc(DateTimeToJD(p.Datum)) + 0.5;
          return;
        }
        if (value < ReducedJDLimit)
          value += ReducedJDOffset;
        p.MinimumJD = value;
        return;
      }
      p.MinimumJD = OldStyleMinimum(attributes);
    } catch (const std::exception &) {
      p.MinimumJD = FallbackMinimumJD;
    }
  }

  double OldStyleMinimum(const TAttrList &attributes) const {
    const int hour = GetAttrInt(attributes, "HOD", 0);
    const int minute = GetAttrInt(attributes, "MIN", 0);
    int year = 0;
    int month = 0;
    int day = 0;
    DecodeDate(FResult.Protocol.Datum, year, month, day);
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

  const TProtocol &FPrevious;
  std::string FFileName;
  TProtocolReadResult FResult;
  bool FStarted = false;
  bool FEnded = false;
  std::string FCurrentElement;
};

} // namespace

int MinimumJDDecimals(double jd) {
  if (!std::isfinite(jd))
    return 4;
  double four = 0.0;
  if (!TryStrToFloat(FormatFloat(jd, 4), four))
    return 6;
  // What arithmetic on a four-decimal moment leaves over (moving it to
  // another night adds whole days) is not a decimal the observer meant.
  return std::fabs(jd - four) <= MinimumJDSlack ? 4 : 6;
}

double PlausibleMinimumJD(double jd, TDateTime evening) {
  if (jd < ReducedJDOffset)
    return Trunc(DateTimeToJD(evening + 1)) + Frac(jd);
  return jd;
}

double StoredMinimumJD(double jd) {
  double stored = jd;
  if (std::isfinite(jd) && !TryStrToFloat(FormatFloat(jd, MinimumJDDecimals(jd)), stored))
    return jd;
  return stored;
}

TDateTime MinimumDateTime(double jd) {
  constexpr double tenthsPerDay = 864000.0;
  const TDateTime t = JDToDateTime(StoredMinimumJD(jd));
  // A four-decimal moment has its seconds on multiples of 0.48 s, so its
  // minute never changes here.
  return std::isfinite(t) ? std::round(t * tenthsPerDay) / tenthsPerDay : t;
}

std::string PointFloat(double value, int decimals) {
  return ToPointDecimal(FormatFloat(value, decimals));
}

TProtocolReadResult ReadProtocol(std::string_view bytes, const TProtocol &previous,
                                 const std::string &fileName) {
  return TProtocolReader(previous, fileName).Read(bytes);
}

std::string WriteProtocol(const TProtocol &protocol) {
  // A file never states a number that is none: "NAN" or "INF" would pass
  // for a damaged file in this program and in older readers. Such a value
  // comes only from an absurd moment of minimum, which the user can correct.
  const TMinimumReportData &report = protocol.Report;
  const bool reported = protocol.Kind == TProtocolKind::CCD || HasCatalogueValues(protocol);
  const auto written = [reported](bool shown, std::optional<double> value) {
    return reported && shown ? value : std::nullopt;
  };
  const struct {
    const char *Name;
    std::optional<double> Value;
  } numbers[] = {{"okamžik minima", protocol.MinimumJD},
                 {"heliocentrická korekce", written(report.Heliocentric, report.HelCorrection)},
                 {"heliocentrický okamžik minima", written(report.Heliocentric, report.MinimumHJD)},
                 {"BJD (TDB)", written(true, report.BJDTDB)},
                 {"epocha", written(true, report.Epoch)},
                 {"O−C", written(true, report.OC)},
                 {"nejistota minima", report.Method.empty() ? std::nullopt : report.Sigma}};
  for (const auto &number : numbers)
    if (number.Value && !std::isfinite(*number.Value))
      throw EKalvornaError(std::string("Protokol nelze uložit: ") + number.Name +
                           " není číslo. Opravte okamžik minima.");
  std::string out;
  WriteXmlHeader(out);
  WriteStartTag(out, "PROTOKOL");
  WriteAttr(out, "TYP", protocol.Kind == TProtocolKind::CCD ? KindCodeCCD : KindCodeVisual);
  WriteAttr(out, "VERZE", "1");
  EndStartTag(out, false);
  if (protocol.Kind == TProtocolKind::CCD)
    WriteCCD(out, protocol);
  else
    WriteVisual(out, protocol);
  WriteEndTag(out, "PROTOKOL");
  return out;
}
