#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/Cells.h"
#include "document/Protocol.h"

#include <optional>

class TDocument;
class TPrintEngine;
class IChartCanvas;
class IUiPort;
struct TImportReport;
struct TMinimumSuggestion;

// A cell of a table: column and row.
struct TCellPos {
  int Col = 0;
  int Row = 0;
};

// The protocol object: the behaviour that depends on the kind of protocol.
// It holds almost no data; its operations read and write the document it
// belongs to and ask the user through the platform's port. What the window
// does with a kind (which columns are typed into, how wide they are, where
// Enter goes) it asks of the kind and does itself.
class TFormular {
public:
  TFormular(TDocument &doc, IUiPort &ui);
  virtual ~TFormular();
  TFormular(const TFormular &) = delete;
  TFormular &operator=(const TFormular &) = delete;

  virtual TProtocolKind Kind() const = 0;

  virtual bool GetTime(int row, double &jd) = 0;
  virtual bool GetMagnitude(int row, double &value, TMagnitudeMark &mark) = 0;
  // The document as a fresh protocol of this kind: the header fields that
  // carry over from one protocol to the next stay, the star, catalogue
  // values, counters and tables are emptied and the minimum goes to the
  // middle of the night.
  virtual void Clear();
  // Empties both tables: their shape, headings and one numbered row.
  virtual void ClearTable() = 0;
  // Whether the user types into a column of Grid (a computed one is never
  // typed into).
  virtual bool GridColumnTyped(int col) const;
  // The same for Comps; empty when the kind has no comparison stars.
  virtual std::optional<bool> CompsColumnTyped(int col) const;
  // The widths of the columns of Grid and Comps for a table client width;
  // the last column takes what the others leave.
  virtual std::vector<int> GridColWidths(int width) const = 0;
  virtual std::vector<int> CompsColWidths(int width) const;
  virtual void CountEstimates();
  virtual void CountDescending();
  virtual void PaintChart(IChartCanvas &canvas, const TMinimumSuggestion &suggestion) = 0;
  // Reads a file of measurements into Grid (CCD only; the base reads
  // nothing). A file without a single measurement raises and leaves the
  // table as it was.
  virtual TImportReport ImportFile(const std::string &fileName);
  virtual void RecalculateAll();
  virtual void RowChanged(int row);
  virtual void ExportFile(int index, const std::string &fileName) = 0;
  // Where Enter in a cell of Grid moves the cursor (the cell itself: it
  // stays); may append the row it moves into.
  virtual TCellPos GridEnterKey(int col, int row);
  // Why a cell of Grid cannot be read ("Nečitelný čas"), or the empty text.
  // Such a row is not plotted; the table marks the cell.
  virtual std::string CellProblem(int col, int row);
  virtual void Print(TPrintEngine &engine) = 0;

  // The rows, the minimum and the comparison notes of a protocol of this
  // kind into the document, recalculated; the header is the caller's.
  void Load(const TProtocol &protocol);

  // Appends one empty, numbered row to Grid.
  void AppendGridRow();

  // Creates a protocol of a kind; its Clear has reset the document.
  static std::unique_ptr<TFormular> Create(TProtocolKind kind, TDocument &doc, IUiPort &ui);

  TDocument &Document() { return Doc; }
  const TDocument &Document() const { return Doc; }

  int NextCompRow = 1;

protected:
  // Whether a row of Grid holds anything the observer typed (a time, an
  // estimate or a note); the computed column does not count.
  bool RowHoldsText(int row) const;
  // Why an empty time or value cell is marked: the row holds other text,
  // is kept in the file as it is, and left out of the chart and of every
  // computation. Empty for a row with nothing in it. what names the cell
  // ("čas", "odhad").
  std::string MissingCellProblem(int row, const std::string &what) const;
  // The common part of Clear: fields reset for every kind.
  void ClearBase();

  TDocument &Doc;
  IUiPort &Ui;
};
