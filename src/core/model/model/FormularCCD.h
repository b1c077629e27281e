#pragma once

#include "io/AavsoImport.h"
#include "io/ImportTable.h"
#include "model/Formular.h"

// A CCD protocol: times as Julian Dates, brightness as differential
// magnitudes, and a phase for every row from the catalogue elements.
class TFormularCCD final : public TFormular {
public:
  TFormularCCD(TDocument &doc, IUiPort &ui);

  // The layouts ExportFile writes are numbered 1 to this count: the input
  // of the Dravenna program, a table with decimal commas, one with points,
  // and the AAVSO Extended Format.
  static constexpr int ExportLayoutCount = 4;

  TProtocolKind Kind() const override { return TProtocolKind::CCD; }

  bool GetTime(int row, double &jd) override;
  bool GetMagnitude(int row, double &value, TMagnitudeMark &mark) override;
  void Clear() override;
  void ClearTable() override;
  bool GridColumnTyped(int col) const override;
  std::vector<int> GridColWidths(int width) const override;
  void PaintChart(IChartCanvas &canvas, const TMinimumSuggestion &suggestion) override;
  // Tables of times and magnitudes, and AAVSO Extended Format reports (the
  // user chooses the star and filter when the report holds several, and the
  // night when the measurements span several). The rows come sorted by
  // time, with the decimals the file gives.
  TImportReport ImportFile(const std::string &fileName) override;
  void RecalculateAll() override;
  void RowChanged(int row) override;
  void ExportFile(int index, const std::string &fileName) override;
  TCellPos GridEnterKey(int col, int row) override;
  std::string CellProblem(int col, int row) override;
  void Print(TPrintEngine &engine) override;

  // Layout state of the printed protocol.
  std::int32_t TableTop = 0;
  std::int32_t RowLimit = 0;

private:
  // What the phase of a row needs, read from the header once per pass.
  struct TPhaseElements {
    bool Known = false;
    double RA = 0.0;
    double DEC = 0.0;
    double M0 = 0.0;
    double Period = 0.0;
  };
  TPhaseElements PhaseElements();
  // The observations of one series of a report, as geocentric JDs.
  std::vector<TImportedRow> AavsoRows(const TAavsoFile &file, const TAavsoSeries &series);
  // The star and filter of an imported report into the header.
  void TakeSeriesNames(const TAavsoSeries &series, TImportReport &report);
  void RowChangedWith(int row, const TPhaseElements &elements);
  void PrintHeaderBlock(TPrintEngine &engine);
  void PrintMinimumBlock(TPrintEngine &engine);
  void PrintTableHeader(TPrintEngine &engine);
  void PrintChart(TPrintEngine &engine);
};
