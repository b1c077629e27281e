/*
 * Prints a CCD protocol: a header, the minimum block, a table heading, the observation rows and
 * finally a chart page. The print blocks share state through members. PrintHeaderBlock sets
 * TableTop, where PrintTableHeader starts the table. PrintMinimumBlock sets RowLimit, which is
 * passed to PrintObservationRows. Each block therefore has to run before the one that uses its
 * value.
 */
#include "model/Document.h"
#include "model/ProtocolPrint.h"
#include "model/FormularCCD.h"
#include "print/PrintEngine.h"
#include "util/Numbers.h"

#include <string>

void TFormularCCD::Print(TPrintEngine &engine) {
  BeginProtocolDocument(engine);
  PrintHeaderBlock(engine);
  PrintMinimumBlock(engine);
  PrintTableHeader(engine);
  // The lambda repeats all three blocks in the same order, so TableTop and RowLimit are refreshed
  // each time PrintObservationRows calls it.
  PrintObservationRows(engine, Doc.Grid, RowLimit, [&] {
    PrintHeaderBlock(engine);
    PrintMinimumBlock(engine);
    PrintTableHeader(engine);
  });
  PrintChartPage(engine, Doc, [&] { PrintChart(engine); });
}

void TFormularCCD::PrintHeaderBlock(TPrintEngine &engine) {
  TableTop = PrintProtocolHeader(engine, Doc, true, CCDInstrumentLine(Doc.Pristroj, Doc.Kamera, Doc.Filtr));
}

void TFormularCCD::PrintMinimumBlock(TPrintEngine &engine) {
  RowLimit = PrintProtocolMinimum(engine, Doc, ProtocolEphemerisLine(Doc));
}

void TFormularCCD::PrintTableHeader(TPrintEngine &engine) {
  // There is one width per grid column: number, time, magnitude, phase and note.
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
