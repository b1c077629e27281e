#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/Cells.h"
#include "document/Protocol.h"

class TFormState;
class TPrintEngine;
class IChartCanvas;
struct TImportReport;

// The protocol object: the behaviour that depends on the kind of protocol.
// It holds almost no data; its operations read and write the form state of
// the main window it belongs to.
class TFormular {
public:
  explicit TFormular(TFormState &form);
  virtual ~TFormular();
  TFormular(const TFormular &) = delete;
  TFormular &operator=(const TFormular &) = delete;

  virtual TProtocolKind Kind() const = 0;

  virtual bool GetTime(int row, double &jd) = 0;
  virtual bool GetMagnitude(int row, double &value, TMagnitudeMark &mark) = 0;
  virtual void Clear();
  virtual void ClearTable() = 0;
  virtual void GridCellSelected(int col, int row);
  virtual void CompsCellSelected(int col, int row);
  virtual void CountEstimates();
  virtual void CountDescending();
  virtual void PaintChart(IChartCanvas &canvas) = 0;
  // Reads a file of measurements into Grid (CCD only; the base reads
  // nothing). A file without a single measurement raises and leaves the
  // table as it was.
  virtual TImportReport ImportFile(const std::string &fileName);
  virtual void RecalculateAll();
  virtual void RowChanged(int row);
  virtual void ExportFile(int index, const std::string &fileName) = 0;
  virtual void GridEnterKey();
  // Why a cell of Grid cannot be read ("Nečitelný čas"), or the empty text.
  // Such a row is not plotted; the table marks the cell.
  virtual std::string CellProblem(int col, int row);
  virtual void Print(TPrintEngine &engine) = 0;

  // Appends one empty, numbered row to Grid.
  void AppendGridRow();

  // Creates a protocol of a kind; its Clear has reset the form state.
  static std::unique_ptr<TFormular> Create(TProtocolKind kind, TFormState &form);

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
  // Shows the parts of the window that belong to a kind and hides the
  // others (comparison page, camera and filter, magnification and chart,
  // catalogue group, import and export).
  void ShowKindParts(TProtocolKind kind);

  TFormState &Form;
};
