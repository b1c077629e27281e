#pragma once

#include "FormPage.h"

#include <cstdint>
#include <tuple>

class QCheckBox;
class QFrame;
class QGroupBox;
class QScrollArea;
class TChartWidget;
enum class TMinimumMethod;

// "Určení minima": the light curve with the tools of the moment of minimum,
// and beside it the proposal of the minimum assistant.
class TChartPage final : public TFormPage {
  Q_OBJECT

public:
  TChartPage(MainWindow &window, TMainForm &form);

  void Sync() override;
  TChartWidget *Chart() const { return Graph; }
  QToolBar *ToolBar() const { return ChartTools; }
  QGroupBox *SuggestionPanel() const { return SuggestionW; }

private:
  // One method of the minimum proposal: its moment, or why there is none.
  struct TProposalView {
    QFrame *Frame = nullptr;
    QLabel *Time = nullptr;
    QLabel *JD = nullptr;
    QLabel *Sigma = nullptr;
    QLabel *Error = nullptr;
    QPushButton *Use = nullptr;
    QWidget *Values = nullptr;
  };

  QGroupBox *BuildSuggestionPanel(QWidget *parent);
  TProposalView BuildProposal(QWidget *parent, TMinimumMethod method, const char *name,
                              const QString &caption);
  void SyncSuggestion();
  static std::uint32_t ProposalColor(TMinimumMethod method);
  void SyncProposal(const TProposalView &view, TMinimumMethod method);

  QToolBar *ChartTools = nullptr;
  TChartWidget *Graph = nullptr;
  QScrollArea *SuggestionScroll = nullptr;
  QGroupBox *SuggestionW = nullptr;
  QLabel *SuggestionPoints = nullptr;
  TProposalView MirrorW;
  TProposalView KweeVanWoerdenW;
  TProposalView ModelFitW;
  QCheckBox *SuggestionTrend = nullptr;
  QLabel *SuggestionReason = nullptr;
  QLabel *SuggestionEclipses = nullptr;
  QLabel *SuggestionTrendNote = nullptr;
  std::uint64_t SuggestionRevision = ~std::uint64_t{0};
  // What the chart last showed: a different protocol, table, minimum or
  // night repaints it, whatever command changed them.
  std::tuple<const void *, std::uint64_t, double, double, std::uint64_t> ChartShown{};
};
