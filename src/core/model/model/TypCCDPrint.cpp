#include "analysis/Ephemeris.h"
#include "astro/juldat.h"
#include "io/ProtocolFile.h"
#include "model/FormState.h"
#include "model/ProtocolPrint.h"
#include "model/TypCCD.h"
#include "print/Tisk.h"
#include "util/Numbers.h"

#include <string>

namespace {

// A negative number with a typographic minus sign.
std::string WithMinusSign(std::string text) {
  if (!text.empty() && text[0] == '-')
    text.replace(0, 1, "−");
  return text;
}

// "E = 963   O−C = −0,02280 d (−32,8 min)   BJD(TDB) = 2453444,47802", or
// nothing when the star's light elements are not known. The values are
// taken for the catalogue fields as they stand, as the saved file has them.
std::string EphemerisLine(TFormState &form) {
  if (!form.CoordinatesKnown())
    return {};
  const double jd = StoredMinimumJD(form.MinimumJD);
  const double hjd = jd + HeliocentricCorrection(form.GetRA(), form.GetDEC(), jd);
  const TMinimumReport report = form.MinimumReport(jd, hjd);
  if (!report.Ephemeris)
    return {};
  const double oc = report.Ephemeris->OC;
  std::string line = "E = " + WithMinusSign(EpochText(report.Ephemeris->Epoch)) +
                     "   O−C = " + WithMinusSign(FormatFloat(oc, 5)) + " d (" +
                     WithMinusSign(FormatFloat(oc * 1440.0, 1)) + " min)";
  if (report.BJDTDB)
    line += "   BJD(TDB) = " + FormatFloat(*report.BJDTDB, 5);
  return line;
}

} // namespace

void TFormularCCD::Print(TPrintEngine &engine) {
  BeginProtocolDocument(engine);
  PrintHeaderBlock(engine);
  PrintMinimumBlock(engine);
  PrintTableHeader(engine);
  PrintObservationRows(engine, Form.Grid, RowLimit, [&] {
    PrintHeaderBlock(engine);
    PrintMinimumBlock(engine);
    PrintTableHeader(engine);
  });
  PrintChartPage(engine, Form, [&] { PrintChart(engine); });
}

void TFormularCCD::PrintHeaderBlock(TPrintEngine &engine) {
  TableTop = PrintProtocolHeader(
      engine, Form, true, CCDInstrumentLine(Form.Pristroj.Text(), Form.Kamera.Text(), Form.Filtr.Text()));
}

void TFormularCCD::PrintMinimumBlock(TPrintEngine &engine) {
  RowLimit = PrintProtocolMinimum(engine, Form, EphemerisLine(Form));
}

void TFormularCCD::PrintTableHeader(TPrintEngine &engine) {
  static constexpr std::int32_t widths[] = {700, 3000, 2000, 2000, 5000};
  BeginObservationTable(engine, TableTop, widths);
  WriteHeadCell(engine, "Č.");
  WriteHeadCell(engine, "JD [UT]");
  // A capital delta (the letter D in the typeface Symbol) before "mag",
  // starting 500 from the cell's left edge instead of centred.
  engine.BeginCell(0);
  engine.SetAlignment(AlignLeft);
  engine.MoveBy(500, 0);
  engine.Font.Name = "Symbol";
  engine.WriteText("D");
  engine.Font.Name = "Arial CE";
  engine.WriteText("mag");
  WriteHeadCell(engine, "Fáze");
  WriteHeadCell(engine, "Poznámka");
  EndObservationHead(engine);
}
