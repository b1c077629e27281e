#pragma once

#include "model/Formular.h"

// A visual protocol: times as hours and minutes, brightness estimated in
// steps against lettered comparison stars.
class TFormularVis final : public TFormular {
public:
  TFormularVis(TDocument &doc, IUiPort &ui);

  TProtocolKind Kind() const override { return TProtocolKind::Visual; }

  bool GetTime(int row, double &jd) override;
  bool GetMagnitude(int row, double &value, TMagnitudeMark &mark) override;
  void Clear() override;
  void ClearTable() override;
  bool GridColumnTyped(int col) const override;
  std::optional<bool> CompsColumnTyped(int col) const override;
  std::vector<int> GridColWidths(int width) const override;
  std::vector<int> CompsColWidths(int width) const override;
  void PaintChart(IChartCanvas &canvas, const TMinimumSuggestion &suggestion) override;
  void RecalculateAll() override;
  void RowChanged(int row) override;
  void ExportFile(int index, const std::string &fileName) override;
  TCellPos GridEnterKey(int col, int row) override;
  void Print(TPrintEngine &engine) override;

  std::string CellProblem(int col, int row) override;

  // The observer's short time forms understood, with the hour carried down
  // from the rows above (rows that cannot be read are passed over). False,
  // with 00:00, when the row's own cell cannot be read.
  bool ReadTimeCell(int row, int &hour, int &minute);

  struct TEstimate {
    char CompA = 0; // 0: absent
    char CompB = 0;
    int StepsA = 0;
    int StepsB = 0;
    bool Uncertain = false;
  };
  static TEstimate ParseEstimate(const std::string &text);

  double CompValue(char letter);
  void AddComp(const std::string &letter, double value);
  void ClearComps();

  // Layout state of the printed protocol.
  std::int32_t TableTop = 0;
  std::int32_t RowLimit = 0;

private:
  void PrintHeaderBlock(TPrintEngine &engine);
  void PrintMinimumBlock(TPrintEngine &engine);
  void PrintTableHeader(TPrintEngine &engine);
  void PrintComparisons(TPrintEngine &engine);
  void PrintChart(TPrintEngine &engine);
};
