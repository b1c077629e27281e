#include "model/Document.h"
#include "model/ProtocolPrint.h"
#include "model/FormularVis.h"
#include "print/PrintEngine.h"
#include "util/Utils.h"

void TFormularVis::Print(TPrintEngine &engine) {
  BeginProtocolDocument(engine);
  PrintHeaderBlock(engine);
  PrintMinimumBlock(engine);
  PrintComparisons(engine);
  PrintTableHeader(engine);
  // Later pages repeat the blocks but not the comparison stars.
  PrintObservationRows(engine, Doc.Grid, RowLimit, [&] {
    PrintHeaderBlock(engine);
    PrintMinimumBlock(engine);
    PrintTableHeader(engine);
  });
  PrintChartPage(engine, Doc, [&] { PrintChart(engine); });
}

void TFormularVis::PrintHeaderBlock(TPrintEngine &engine) {
  TableTop = PrintProtocolHeader(engine, Doc, false, VisualInstrumentLine(Doc.Pristroj, Doc.Zvetseni));
}

void TFormularVis::PrintMinimumBlock(TPrintEngine &engine) {
  RowLimit = PrintProtocolMinimum(engine, Doc, ProtocolEphemerisLine(Doc));
}

void TFormularVis::PrintTableHeader(TPrintEngine &engine) {
  static constexpr std::int32_t widths[] = {700, 1600, 1600, 1600, 3000};
  BeginObservationTable(engine, TableTop, widths);
  for (const char *head : {"Č.", "Čas [UT]", "Odhad", "Odh. st.", "Poznámka"})
    WriteHeadCell(engine, head);
  EndObservationHead(engine);
}

void TFormularVis::PrintComparisons(TPrintEngine &engine) {
  engine.Font.Name = "Arial CE";
  engine.Font.Size = 10;
  engine.Font.Bold = false;
  engine.SetPosition(0, 0, TableTop);
  // Right-aligned: 6800 wide, x 10200..17000 beside the observation table.
  engine.BeginTable(AlignRight, 100, 10);
  engine.AddRule(50);
  for (const std::int32_t w : {1600, 1600, 3000}) {
    engine.AddColumn(w, AlignCenter);
    engine.AddRule(50);
  }
  engine.TableRule(50);
  engine.Font.Bold = true;
  engine.BeginRow(0);
  for (const char *head : {"Srov. hv.", "Odh. st.", "Poznámka"}) {
    engine.BeginCell(0);
    engine.WriteText(head);
  }
  engine.Font.Bold = false;
  engine.TableRule(50);

  const TCellTable &comps = Doc.Comps;
  for (int row = 1; row < comps.RowCount(); ++row) {
    if (comps.Cell(0, row).empty() || comps.Cell(1, row).empty())
      continue;
    engine.BeginRow(0);
    engine.BeginCell(0);
    engine.WriteText(comps.Cell(0, row));
    engine.BeginCell(0);
    engine.WriteText(ToLocalDecimal(comps.Cell(1, row)));
    engine.BeginCell(0);
    engine.WriteText(comps.Cell(2, row));
    engine.EndRow();
  }
  engine.TableRule(50);
  engine.EndTable();

  engine.SetAlignment(AlignLeft);
  engine.MoveBy(10200, 500);
  engine.Font.Bold = true;
  engine.WriteText("MAPKA: ");
  engine.Font.Bold = false;
  engine.WriteLn(Doc.MAPKA);
}
