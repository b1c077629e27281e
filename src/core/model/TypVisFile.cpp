#include "model/TypVis.h"

#include "io/ProjectFile.h"
#include "io/XMLStream.h"
#include "model/MainForm.h"
#include "util/Numbers.h"
#include "util/Utils.h"

void TFormularVis::SaveToStream(std::string &out) {
  const TMainForm &f = Form;
  WriteXmlHeader(out);
  WriteStartTag(out, "PROTOKOL");
  WriteAttr(out, "TYP", KindCodeVisual);
  WriteAttr(out, "VERZE", "1");
  EndStartTag(out, false);

  WriteTextElement(out, "HVEZDA", f.Hvezda.Text());
  WriteStartTag(out, "POZOROVATEL");
  WriteAttr(out, "JMENO", f.Pozorovatel.Text());
  WriteAttr(out, "BYDLISTE", f.Bydliste.Text());
  EndStartTag(out, true);
  WriteTextElement(out, "STANOVISTE", f.Stanoviste.Text());
  WriteStartTag(out, "PRISTROJ");
  WriteAttr(out, "OZNACENI", f.Pristroj.Text());
  WriteAttr(out, "ZVETSENI", f.Zvetseni.Text());
  EndStartTag(out, true);
  WriteDatumElement(out, f.Datum.Date());
  WriteTextElement(out, "PODMINKY", f.Podminky.Text());

  // Only rows with both a time and an estimate; the rows are numbered
  // afresh when the file is read.
  const TStringGrid &grid = f.Grid;
  for (int row = 1; row < grid.RowCount(); ++row) {
    if (grid.Cell(1, row).empty() || grid.Cell(2, row).empty())
      continue;
    WriteStartTag(out, "DATA");
    WriteAttr(out, "CAS_UT", grid.Cell(1, row));
    WriteAttr(out, "ODHAD", grid.Cell(2, row));
    WriteAttr(out, "ODH_ST", ToPointDecimal(grid.Cell(3, row)));
    if (!grid.Cell(4, row).empty())
      WriteAttr(out, "POZNAMKA", grid.Cell(4, row));
    EndStartTag(out, true);
  }
  // The comparison scale is written for the reader of the file; the
  // program rebuilds it from the estimates when it loads the file.
  const TStringGrid &comps = f.Comps;
  for (int row = 1; row < comps.RowCount(); ++row) {
    if (comps.Cell(0, row).empty() || comps.Cell(1, row).empty())
      continue;
    WriteStartTag(out, "SROV_HV");
    WriteAttr(out, "OZNACENI", comps.Cell(0, row));
    WriteAttr(out, "ODH_ST", ToPointDecimal(comps.Cell(1, row)));
    if (!comps.Cell(2, row).empty())
      WriteAttr(out, "POZNAMKA", comps.Cell(2, row));
    EndStartTag(out, true);
  }

  WriteTextElement(out, "MAPKA", f.MAPKA.Text());
  WriteMinimumElement(out, f.MinimumJD);
  WriteTextElement(out, "ODHADU", f.Pocet.Text());
  WriteTextElement(out, "SESTUPNYCH", f.Sestupnych.Text());
  WriteEndTag(out, "PROTOKOL");
}

void TFormularVis::ReadElement(TXMLParser &, const std::string &name, const TAttrList &attributes) {
  CurrentElement = name;
  TMainForm &f = Form;
  if (name == "POZOROVATEL") {
    f.Pozorovatel.SetText(GetAttrStr(attributes, "JMENO", ""));
    f.Bydliste.SetText(GetAttrStr(attributes, "BYDLISTE", ""));
  } else if (name == "PRISTROJ") {
    f.Pristroj.SetText(GetAttrStr(attributes, "OZNACENI", ""));
    f.Zvetseni.SetText(GetAttrStr(attributes, "ZVETSENI", ""));
  } else if (name == "DATUM") {
    ReadDatumElement(f, attributes);
  } else if (name == "DATA") {
    TStringGrid &grid = f.Grid;
    const int row = NextRow;
    if (grid.RowCount() < row + 1)
      grid.SetRowCount(row + 1);
    grid.SetCell(0, row, FormatInt(row));
    grid.SetCell(1, row, GetAttrStr(attributes, "CAS_UT", ""));
    grid.SetCell(2, row, GetAttrStr(attributes, "ODHAD", ""));
    grid.SetCell(3, row, GetAttrStr(attributes, "ODH_ST", ""));
    grid.SetCell(4, row, GetAttrStr(attributes, "POZNAMKA", ""));
    NextRow = row + 1;
  } else if (name == "MINIMUM") {
    ReadMinimumElement(f, attributes);
  }
}

void TFormularVis::ReadText(TXMLParser &, const std::string &text) {
  // Text belongs to the most recent start tag, also text that follows its
  // end tag (the indentation of a hand-edited file).
  TMainForm &f = Form;
  const std::string &name = CurrentElement;
  if (name == "HVEZDA")
    f.Hvezda.SetText(text);
  else if (name == "STANOVISTE")
    f.Stanoviste.SetText(text);
  else if (name == "PODMINKY")
    f.Podminky.SetText(text);
  else if (name == "MAPKA")
    f.MAPKA.SetText(text);
  else if (name == "ODHADU")
    f.Pocet.SetText(text);
  else if (name == "SESTUPNYCH")
    f.Sestupnych.SetText(text);
}

void TFormularVis::ExportFile(int, const std::string &) {
  // A visual protocol has no export: its command is hidden.
}
