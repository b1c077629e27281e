#include "model/TypCCD.h"

#include "astro/juldat.h"
#include "io/AavsoExport.h"
#include "io/ProjectFile.h"
#include "io/XMLStream.h"
#include "model/MainForm.h"
#include "util/FileIO.h"
#include "util/Numbers.h"
#include "util/Utils.h"

#include <string>
#include <string_view>

namespace {

// Magnitudes outside this range are not differential magnitudes.
constexpr double MagnitudeLimit = 99.0;

// A field of an import line as a number, either decimal separator; -1 when
// it is not one.
double ImportNumber(std::string_view field) {
  double value = -1.0;
  return TryStrToFloat(ToLocalDecimal(field), value) ? value : -1.0;
}

} // namespace

void TFormularCCD::SaveToStream(std::string &out) {
  const TMainForm &f = Form;
  WriteXmlHeader(out);
  WriteStartTag(out, "PROTOKOL");
  WriteAttr(out, "TYP", KindCodeCCD);
  WriteAttr(out, "VERZE", "1");
  EndStartTag(out, false);

  WriteStartTag(out, "HVEZDA");
  WriteAttr(out, "OZNACENI", f.Hvezda.Text());
  WriteAttr(out, "RA", ToPointDecimal(f.RA.Text()));
  WriteAttr(out, "DEC", ToPointDecimal(f.DEC.Text()));
  WriteAttr(out, "M0", ToPointDecimal(f.Min.Text()));
  WriteAttr(out, "PER", ToPointDecimal(f.PER.Text()));
  EndStartTag(out, true);
  WriteStartTag(out, "POZOROVATEL");
  WriteAttr(out, "JMENO", f.Pozorovatel.Text());
  WriteAttr(out, "BYDLISTE", f.Bydliste.Text());
  EndStartTag(out, true);
  WriteTextElement(out, "STANOVISTE", f.Stanoviste.Text());
  WriteStartTag(out, "PRISTROJ");
  WriteAttr(out, "OZNACENI", f.Pristroj.Text());
  WriteAttr(out, "KAMERA", f.Kamera.Text());
  WriteAttr(out, "FILTR", f.Filtr.Text());
  EndStartTag(out, true);
  WriteDatumElement(out, f.Datum.Date());
  WriteTextElement(out, "PODMINKY", f.Podminky.Text());

  const TStringGrid &grid = f.Grid;
  for (int row = 1; row < grid.RowCount(); ++row) {
    if (grid.Cell(1, row).empty() || grid.Cell(2, row).empty())
      continue;
    WriteStartTag(out, "DATA");
    WriteAttr(out, "JD", ToPointDecimal(grid.Cell(1, row)));
    WriteAttr(out, "DMAG", ToPointDecimal(grid.Cell(2, row)));
    WriteAttr(out, "FAZE", ToPointDecimal(grid.Cell(3, row)));
    if (!grid.Cell(4, row).empty())
      WriteAttr(out, "POZNAMKA", grid.Cell(4, row));
    EndStartTag(out, true);
  }

  // The correction is taken for the coordinates being saved: the fields
  // RA and DEC have no change event, so the last shown value may be older.
  const double correction = HeliocentricCorrection(Form.GetRA(), Form.GetDEC(), f.MinimumJD);
  const double hjd = f.MinimumJD + correction;
  WriteMinimumElement(out, f.MinimumJD, correction, hjd, Form.MinimumReport(f.MinimumJD, hjd));
  WriteStartTag(out, "ODHADU");
  WriteAttr(out, "CELKEM", f.Pocet.Text());
  WriteAttr(out, "SESTUPNYCH", f.Sestupnych.Text());
  EndStartTag(out, true);
  WriteEndTag(out, "PROTOKOL");
}

void TFormularCCD::ReadElement(TXMLParser &, const std::string &name, const TAttrList &attributes) {
  CurrentElement = name;
  TMainForm &f = Form;
  if (name == "HVEZDA") {
    f.Hvezda.SetText(GetAttrStr(attributes, "OZNACENI", ""));
    f.RA.SetText(ToLocalDecimal(GetAttrStr(attributes, "RA", "")));
    f.DEC.SetText(ToLocalDecimal(GetAttrStr(attributes, "DEC", "")));
    f.Min.SetText(ToLocalDecimal(GetAttrStr(attributes, "M0", "")));
    f.PER.SetText(ToLocalDecimal(GetAttrStr(attributes, "PER", "")));
  } else if (name == "POZOROVATEL") {
    f.Pozorovatel.SetText(GetAttrStr(attributes, "JMENO", ""));
    f.Bydliste.SetText(GetAttrStr(attributes, "BYDLISTE", ""));
  } else if (name == "PRISTROJ") {
    f.Pristroj.SetText(GetAttrStr(attributes, "OZNACENI", ""));
    f.Kamera.SetText(GetAttrStr(attributes, "KAMERA", ""));
    f.Filtr.SetText(GetAttrStr(attributes, "FILTR", ""));
  } else if (name == "DATUM") {
    ReadDatumElement(f, attributes);
  } else if (name == "DATA") {
    TStringGrid &grid = f.Grid;
    const int row = NextRow;
    if (grid.RowCount() < row + 1)
      grid.SetRowCount(row + 1);
    grid.SetCell(0, row, FormatInt(row));
    grid.SetCell(1, row, ToLocalDecimal(GetAttrStr(attributes, "JD", "")));
    grid.SetCell(2, row, ToLocalDecimal(GetAttrStr(attributes, "DMAG", "")));
    grid.SetCell(3, row, ToLocalDecimal(GetAttrStr(attributes, "FAZE", "")));
    grid.SetCell(4, row, GetAttrStr(attributes, "POZNAMKA", ""));
    NextRow = row + 1;
  } else if (name == "MINIMUM") {
    ReadMinimumElement(f, attributes);
  } else if (name == "ODHADU") {
    f.Pocet.SetText(GetAttrStr(attributes, "CELKEM", ""));
    f.Sestupnych.SetText(GetAttrStr(attributes, "SESTUPNYCH", ""));
  }
}

void TFormularCCD::ReadText(TXMLParser &, const std::string &text) {
  // Site and conditions prefer the spelling of a matching history entry.
  TMainForm &f = Form;
  if (CurrentElement == "STANOVISTE")
    f.SetComboText(f.Stanoviste, text);
  else if (CurrentElement == "PODMINKY")
    f.SetComboText(f.Podminky, text);
}

void TFormularCCD::ImportFile(const std::string &fileName) {
  // The file is read whole before the table is touched, so a file that
  // cannot be read leaves the table as it was.
  const std::string bytes = ReadFileBytes(fileName);
  ClearTable();
  TStringGrid &grid = Form.Grid;
  int row = 1;
  for (const std::string &line : SplitLines(bytes)) {
    // Fields are separated by single blanks; a tab is part of a field.
    const size_t blank = line.find(' ');
    if (blank == std::string::npos)
      continue;
    const std::string_view rest = std::string_view(line).substr(blank + 1);
    double jd = ImportNumber(std::string_view(line).substr(0, blank));
    const double magnitude = ImportNumber(rest.substr(0, rest.find(' ')));
    if (jd > ReducedJDLimit)
      jd -= ReducedJDOffset;
    if (magnitude < -MagnitudeLimit || magnitude > MagnitudeLimit)
      continue;
    // A heading such as "JD MAG" reads as -1 and ends here.
    if (!(jd > 0))
      continue;
    if (row > 1)
      grid.SetRowCount(row + 1);
    grid.SetCell(0, row, FormatInt(row));
    grid.SetCell(1, row, FormatFloat(jd, 4));
    grid.SetCell(2, row, FormatFloat(magnitude, 3));
    grid.SetCell(3, row, "");
    grid.SetCell(4, row, "");
    if (row == 1) {
      // The first measurement names the night: a moment before noon UT
      // belongs to the evening before.
      const double fullJD = jd + ReducedJDOffset;
      const TDateTime t = JDToDateTime(fullJD);
      Form.Datum.SetDate(Frac(jd) >= 0.5 ? DateOf(t) - 1 : DateOf(t));
      Form.MinimumJD = fullJD;
    }
    ++row;
  }
}

void TFormularCCD::ExportFile(int index, const std::string &fileName) {
  if (index == 4) {
    WriteFileAtomic(fileName, AavsoExtendedFile(*this, Form));
    return;
  }
  std::string out;
  const TStringGrid &grid = Form.Grid;
  for (int row = 1; row < grid.RowCount(); ++row) {
    double jd = 0.0;
    double value = 0.0;
    TMagnitudeMark mark = mmNone;
    if (!GetTime(row, jd) || !GetMagnitude(row, value, mark))
      continue;
    // Layout 1 is the input of a program that wants the fraction of the
    // day alone; the mark of a value is not part of any layout.
    const double time = index == 1 ? jd - Trunc(jd) : jd;
    std::string line = FormatFloat(time, 5) + " " + FormatFloat(value, 3);
    if (index != 2)
      line = ToPointDecimal(line);
    out += line;
    out += "\r\n";
  }
  WriteFileAtomic(fileName, out);
}
