#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

class TPrintEngine;
class TDocument;
class TCellTable;

// The blocks of the printed protocol that both kinds share. The page is A4
// portrait with a body of 17000 x 26700 units; every block starts and ends
// in the body column with the cursor at its left edge.

// Page set-up (margins 1500 top and bottom, 2000 left and right, no bands)
// and the first page.
void BeginProtocolDocument(TPrintEngine &engine);

// The title, the two empty boxes for the evaluator and the header table.
// Returns the y where the observation table begins.
std::int32_t PrintProtocolHeader(TPrintEngine &engine, const TDocument &doc, bool ccd,
                                 const std::string &instrument);

// The moment-of-minimum table at the foot of the page. Returns the y at or
// below which no observation row may begin. A note (the comparison with the
// ephemeris) goes on one line in 10 points at the left
// edge, just above the table: below it the body has no room left. The rows
// then end one line higher, so that none reaches the note.
std::int32_t PrintProtocolMinimum(TPrintEngine &engine, const TDocument &doc, const std::string &note = {});

// "E = 963   O−C = −0,02280 d (−32,8 min)   BJD(TDB) = 2453444,47802", the
// note of either kind, or nothing when the star's coordinates or light
// elements are not known.
std::string ProtocolEphemerisLine(const TDocument &doc);

// Closes a table still open, opens the observation table at tableTop with
// centred columns of these widths and begins its head row in bold. The kind
// writes its heads into the row and calls EndObservationHead.
void BeginObservationTable(TPrintEngine &engine, std::int32_t tableTop, std::span<const std::int32_t> widths);
void WriteHeadCell(TPrintEngine &engine, const std::string &head);
void EndObservationHead(TPrintEngine &engine);

// Every row of Grid with a time and a value, numbered as in Grid. Before a
// row that would begin at or below rowLimit the table is closed, a new page
// begun and nextPage lays out that page's blocks (which sets rowLimit anew).
// The table is closed after the last row.
void PrintObservationRows(TPrintEngine &engine, const TCellTable &grid, const std::int32_t &rowLimit,
                          const std::function<void()> &nextPage);

// The last page: star, observer and night on one line, the moment of
// minimum, and the chart frame that printChart draws into.
void PrintChartPage(TPrintEngine &engine, const TDocument &doc, const std::function<void()> &printChart);

// The instrument line of the header table: the parts that are filled in,
// joined by commas. Visual: "Binar 25x100, zv. 25x" (no second "x" after a
// magnification that has one). CCD: "Newton 200/1000, CCD G2, filtr V"
// ("bez filtru" and texts with "filtr" stand as they are).
std::string VisualInstrumentLine(const std::string &instrument, const std::string &magnification);
std::string CCDInstrumentLine(const std::string &instrument, const std::string &camera,
                              const std::string &filter);

// "05. 03. 2005"-style parts of the moment of minimum, seconds dropped.
struct TMinimumParts {
  int Day = 0;
  int Month = 0;
  int Year = 0;
  int Hour = 0;
  int Minute = 0;
};
TMinimumParts MinimumParts(double minimumJD);
// "min.:  5.  3. 2005 21:07 UT"
std::string ChartPageMinimumText(const TMinimumParts &m);
