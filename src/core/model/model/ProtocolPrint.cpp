/*
 * Prints the observation protocol of an eclipsing binary through the print engine, with positions
 * and sizes in the engine's units. The calls go in order: BeginProtocolDocument,
 * PrintProtocolHeader, PrintProtocolMinimum, which returns the lowest y for observation rows, then
 * BeginObservationTable, WriteHeadCell for each head and EndObservationHead, and
 * PrintObservationRows, which starts a new page at that limit and calls back to reopen the table.
 * PrintChartPage adds a page with the chart in a frame. The steps share the engine's font,
 * alignment, position and open table, so each one sets what it needs before writing. The text
 * helpers build the instrument line, the minimum's text and the line of light elements.
 */
#include "model/ProtocolPrint.h"

#include "analysis/Ephemeris.h"
#include "astro/juldat.h"
#include "io/ProtocolFile.h"
#include "model/Document.h"
#include "print/PrintEngine.h"
#include "util/DateTime.h"
#include "util/Numbers.h"
#include "util/Utils.h"

#include <algorithm>
#include <cmath>

namespace {

// The thickness of every ruled line in the protocol.
constexpr std::int32_t Rule = 50;

void SetFont(TPrintEngine &engine, double size, bool bold) {
  engine.Font.Name = "Arial CE";
  engine.Font.Size = size;
  engine.Font.Bold = bold;
}

// An empty box of three ruled cells, 5400 x 1200, at y 2200.
void PrintEmptyBox(TPrintEngine &engine, std::uint8_t alignment) {
  // Called once left and once right aligned, giving two boxes at the same height: a rule before
  // the first column and after each column, and one empty row 1000 high.
  engine.SetPosition(0, 0, 2200);
  engine.BeginTable(alignment, 150, 100);
  engine.AddRule(Rule);
  for (int i = 0; i < 3; ++i) {
    engine.AddColumn(1500, AlignLeft);
    engine.AddRule(Rule);
  }
  engine.TableRule(Rule);
  engine.BeginRow(1000);
  engine.TableRule(Rule);
  engine.EndTable();
}

// The bold setting carries on to later cells; HeaderRow sets it for each cell.
void Cell(TPrintEngine &engine, std::uint8_t span, bool bold, const std::string &text) {
  engine.BeginCell(span);
  engine.Font.Bold = bold;
  engine.WriteText(text);
}

void HeaderRow(TPrintEngine &engine, const std::string &caption1, const std::string &value1,
               const std::string &caption2, const std::string &value2) {
  engine.BeginRow(0);
  Cell(engine, 0, true, caption1);
  Cell(engine, 0, false, value1);
  Cell(engine, 0, true, caption2);
  Cell(engine, 0, false, value2);
  engine.TableRule(Rule);
}

void AddColumns(TPrintEngine &engine, std::span<const std::int32_t> widths, std::uint8_t alignment) {
  engine.AddRule(Rule);
  for (const std::int32_t w : widths) {
    engine.AddColumn(w, alignment);
    engine.AddRule(Rule);
  }
}

// A short text (a row number from 1000 up) in a smaller size when it is
// wider than its cell, so that it is read whole; the size comes back after.
void WriteFitting(TPrintEngine &engine, const std::string &text) {
  // Example: text 1200 wide in a cell of 1000 at size 10 gives floor(83.3) / 10 = 8.3; never below
  // 5. The test on width > 0 keeps the division defined.
  const double size = engine.Font.Size;
  const std::int32_t width = engine.TextWidth(text);
  const std::int32_t room = engine.BoxWidth();
  if (width > room && width > 0) {
    // The smaller text stands on the line of the others.
    const std::int32_t line = engine.LineHeight();
    engine.Font.Size = std::max(5.0, std::floor(size * room / width * 10) / 10);
    // Moving down by the difference of line heights sets the smaller text on the other cells'
    // line.
    engine.MoveBy(0, line - engine.LineHeight());
  }
  engine.WriteText(text);
  engine.Font.Size = size;
}

// "%2d": at least two places, padded with blanks.
std::string SpacePadded(int value, std::size_t width) {
  // Example: 5 at width 2 becomes " 5"; a number already wide enough is left as it is.
  std::string s = FormatInt(value);
  if (s.size() < width)
    s.insert(0, width - s.size(), ' ');
  return s;
}

} // namespace

void BeginProtocolDocument(TPrintEngine &engine) {
  engine.Header.Enabled = false;
  engine.Footer.Enabled = false;
  // The margins are set after Reset and before BeginDocument.
  engine.Reset();
  engine.TopMargin = 1500;
  engine.BottomMargin = 1500;
  engine.LeftMargin = 2000;
  engine.RightMargin = 2000;
  engine.BeginDocument();
  engine.Font.Name = "Arial CE";
  engine.SetPosition(0, 0, 0);
}

std::int32_t PrintProtocolHeader(TPrintEngine &engine, const TDocument &doc, bool ccd,
                                 const std::string &instrument) {
  SetFont(engine, 20, true);
  engine.SetAlignment(AlignCenter);
  engine.WriteLn("PROTOKOL");
  engine.MoveBy(0, 300);
  engine.Font.Size = 12;
  engine.WriteLn("PRO POZOROVÁNÍ ZÁKRYTOVÝCH DVOJHVĚZD");
  if (ccd) {
    engine.MoveBy(0, 500);
    engine.Font.Size = 20;
    engine.WriteLn("CCD");
  }

  PrintEmptyBox(engine, AlignLeft);
  PrintEmptyBox(engine, AlignRight);

  // The header table is 800 wider than the body: its last column is cut at
  // the body's right edge.
  engine.MoveBy(0, 500);
  SetFont(engine, 10, true);
  engine.BeginTable(AlignLeft, 100, 25);
  static constexpr std::int32_t widths[] = {3800, 5600, 2000, 5600};
  AddColumns(engine, widths, AlignLeft);
  engine.TableRule(Rule);
  HeaderRow(engine, "Proměnná hvězda", doc.Hvezda, "Datum", NightDateText(doc.Datum));
  HeaderRow(engine, "Pozorovatel", doc.Pozorovatel, "Stanoviště", doc.Stanoviste);
  HeaderRow(engine, "Obec bydliště", doc.Bydliste, "Přístroj", instrument);
  engine.BeginRow(0);
  Cell(engine, 0, true, "Pozorovací podm.");
  Cell(engine, 2, false, doc.Podminky);
  engine.TableRule(Rule);
  engine.EndTable();

  engine.MoveBy(0, 500);
  // The y under the header and its 500 of space.
  return engine.Y;
}

TMinimumParts MinimumParts(double minimumJD) {
  // The moment as the saved file states it, like the closing page.
  const TDateParts p = DecodeDateTime(MinimumDateTime(minimumJD));
  return TMinimumParts{p.Day, p.Month, p.Year, p.Hour, p.Minute};
}

std::int32_t PrintProtocolMinimum(TPrintEngine &engine, const TDocument &doc, const std::string &note) {
  const TMinimumParts m = MinimumParts(doc.MinimumJD);
  std::int32_t noteHeight = 0;
  if (!note.empty()) {
    // The table begins 1700 above the body's bottom edge and fills nearly
    // all of that; the note stands 50 above it.
    SetFont(engine, 10, false);
    engine.SetAlignment(AlignLeft);
    noteHeight = engine.LineHeight();
    engine.SetPosition(2, 0, -(1700 + 50 + noteHeight));
    engine.WriteText(note);
  }
  SetFont(engine, 10, true);
  engine.SetAlignment(AlignCenter);
  // 2200 above the bottom edge; with the MoveBy of 500 the table starts 1700 above it, as the
  // note's position assumes.
  engine.SetPosition(2, 0, -2200);
  // Read right after that position is set: rows must end one line, and the note's height, above
  // the minimum table.
  const std::int32_t rowLimit = engine.Y - engine.LineHeight() - noteHeight;

  engine.MoveBy(0, 500);
  engine.BeginTable(AlignLeft, 100, 25);
  static constexpr std::int32_t widths[] = {1500, 1500, 1500, 2500, 1500, 1500};
  AddColumns(engine, widths, AlignCenter);
  engine.TableRule(Rule);

  engine.BeginRow(0);
  // Going by how the rows add up to six columns, a span of 3 covers the four columns of the moment
  // and a span of 1 the two counts.
  engine.BeginCell(3);
  engine.WriteText("Okamžik minima jasnosti");
  engine.BeginCell(1);
  engine.WriteText("Počet odh.");
  engine.TableRule(Rule);

  engine.BeginRow(0);
  for (const char *head : {"den", "měsíc", "rok", "čas [UT]", "celk.", "sest."}) {
    engine.BeginCell(0);
    engine.WriteText(head);
  }
  engine.TableRule(Rule);

  engine.Font.Size = 12;
  // A row 700 high with each value moved 100 down into it.
  engine.BeginRow(700);
  const std::string values[] = {
      FormatIntPadded(m.Day, 2),
      FormatIntPadded(m.Month, 2),
      FormatIntPadded(m.Year, 4),
      FormatIntPadded(m.Hour, 2) + "h " + FormatIntPadded(m.Minute, 2) + "min",
      doc.Pocet,
      doc.Sestupnych,
  };
  for (const std::string &value : values) {
    engine.BeginCell(0);
    engine.MoveBy(0, 100);
    engine.WriteText(value);
  }
  engine.TableRule(Rule);
  engine.EndTable();
  return rowLimit;
}

void BeginObservationTable(TPrintEngine &engine, std::int32_t tableTop,
                           std::span<const std::int32_t> widths) {
  // Closing an open table first lets the callback of PrintObservationRows call this again on a new
  // page.
  if (engine.Table) {
    engine.TableRule(Rule);
    engine.EndTable();
  }
  SetFont(engine, 10, false);
  engine.SetPosition(0, 0, tableTop);
  engine.BeginTable(AlignLeft, 100, 10);
  AddColumns(engine, widths, AlignCenter);
  engine.TableRule(Rule);
  engine.Font.Bold = true;
  // The bold head row stays open for WriteHeadCell; EndObservationHead ends it.
  engine.BeginRow(0);
}

void WriteHeadCell(TPrintEngine &engine, const std::string &head) {
  engine.BeginCell(0);
  engine.WriteText(head);
}

void EndObservationHead(TPrintEngine &engine) {
  engine.Font.Bold = false;
  engine.TableRule(Rule);
}

void PrintObservationRows(TPrintEngine &engine, const TCellTable &grid, const std::int32_t &rowLimit,
                          const std::function<void()> &nextPage) {
  const int rows = grid.RowCount();
  // Grid row 0 is the head. A row without column 1 or 2 is skipped, but the printed number stays
  // the grid's row, so numbers can leave gaps.
  for (int row = 1; row < rows; ++row) {
    if (grid.Cell(1, row).empty() || grid.Cell(2, row).empty())
      continue;
    // rowLimit is a reference read anew for each row, so nextPage may change it for the new page;
    // nextPage must open a table, as the rows go on into it.
    if (engine.Y >= rowLimit) {
      engine.TableRule(Rule);
      engine.EndTable();
      engine.NewPage();
      nextPage();
    }
    // The font is set again because the callback may leave another.
    SetFont(engine, 10, false);
    engine.BeginRow(0);
    const std::string cells[] = {
        FormatInt(row),
        ToLocalDecimal(grid.Cell(1, row)),
        ToLocalDecimal(grid.Cell(2, row)),
        ToLocalDecimal(grid.Cell(3, row)),
        grid.Cell(4, row),
    };
    for (const std::string &text : cells) {
      engine.BeginCell(0);
      // The address marks the first cell, the row number, which may need a smaller size.
      if (&text == &cells[0])
        WriteFitting(engine, text);
      else
        engine.WriteText(text);
    }
    engine.EndRow();
  }
  engine.TableRule(Rule);
  engine.EndTable();
}

std::string ChartPageMinimumText(const TMinimumParts &m) {
  // Day, month and year are padded with blanks, hour and minute with zeros: day 5 gives " 5", hour
  // 7 gives "07".
  return "min.: " + SpacePadded(m.Day, 2) + ". " + SpacePadded(m.Month, 2) + ". " + SpacePadded(m.Year, 4) +
         " " + FormatIntPadded(m.Hour, 2) + ":" + FormatIntPadded(m.Minute, 2) + " UT";
}

void PrintChartPage(TPrintEngine &engine, const TDocument &doc, const std::function<void()> &printChart) {
  // The star, observer and date share one line at left, centre and right; WriteLn("") ends it.
  engine.NewPage();
  SetFont(engine, 14, false);
  engine.SetAlignment(AlignLeft);
  engine.WriteText(doc.Hvezda);
  engine.SetAlignment(AlignCenter);
  engine.WriteText(doc.Pozorovatel);
  engine.SetAlignment(AlignRight);
  engine.WriteText(NightDateText(doc.Datum));
  engine.WriteLn("");
  engine.SetAlignment(AlignCenter);
  engine.WriteLn(ChartPageMinimumText(MinimumParts(doc.MinimumJD)));
  engine.MoveBy(0, 500);
  // A frame the box's full width and 13000 high, which printChart draws into.
  engine.BeginFrame(engine.BoxWidth(), 13000);
  printChart();
  engine.EndFrame();
}

std::string VisualInstrumentLine(const std::string &instrument, const std::string &magnification) {
  // Example: "refractor" and "25" give "refractor, zv. 25x"; an empty magnification gives the
  // instrument alone.
  std::string line = Trim(instrument);
  const std::string zoom = Trim(magnification);
  if (zoom.empty())
    return line;
  if (!line.empty())
    line += ", ";
  line += "zv. " + zoom;
  // "25x" already says what "x" would add.
  if (zoom.back() != 'x' && zoom.back() != 'X' && !zoom.ends_with("×"))
    line += "x";
  return line;
}

std::string CCDInstrumentLine(const std::string &instrument, const std::string &camera,
                              const std::string &filter) {
  std::string line = Trim(instrument);
  const auto add = [&line](const std::string &part) {
    if (!line.empty())
      line += ", ";
    line += part;
  };
  const std::string cameraText = Trim(camera);
  // "CCD" is always written, with the camera after it when one is given.
  add(cameraText.empty() ? "CCD" : "CCD " + cameraText);
  const std::string filterText = Trim(filter);
  // A filter text that already says what it is ("bez filtru", "V filtr") is
  // written as it stands; a bare name gets the word "filtr" before it.
  if (filterText.find("bez") != std::string::npos || filterText.find("filtr") != std::string::npos)
    add(filterText);
  else if (!filterText.empty())
    add("filtr " + filterText);
  return line;
}

namespace {

// A negative number with a typographic minus sign.
std::string WithMinusSign(std::string text) {
  // Only a leading hyphen is replaced.
  if (!text.empty() && text[0] == '-')
    text.replace(0, 1, "−");
  return text;
}

} // namespace

// "E = 963   O−C = −0,02280 d (−32,8 min)   BJD(TDB) = 2453444,47802", or
// nothing when the star's light elements are not known. The values are
// taken for the catalogue fields as they stand, as the saved file has them.
std::string ProtocolEphemerisLine(const TDocument &doc) {
  if (!doc.CoordinatesKnown())
    return {};
  // Taken as the saved file stores it, then corrected to heliocentric time for the report.
  const double jd = StoredMinimumJD(doc.MinimumJD);
  const double hjd = jd + HeliocentricCorrection(doc.GetRA(), doc.GetDEC(), jd);
  const TMinimumReport report = doc.MinimumReport(jd, hjd);
  // Empty also when the report has no ephemeris for this star.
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
