#include "form/MainForm.h"

#include "analysis/MinimumAssistant.h"
#include "model/LightPoints.h"
#include "model/TypClass.h"

void TMainForm::SuggestMinimum() {
  if (!Formular)
    return;
  TMinimumAssistantResult result;
  {
    TBusyCursor busy(Ui);
    TMinimumAssistantOptions options;
    options.Trend = SuggestTrend;
    // Of two eclipses in the night, the one under the minimum line.
    options.Near = Doc.MinimumJD;
    result = FindMinimum(CollectPoints(*this), options);
  }
  Suggestion.Result = std::move(result);
  Suggestion.Shown = true;
  Suggestion.Highlighted = Suggestion.Result.Recommended;
  ++Suggestion.Revision;
  Ui.RepaintChart();
}

void TMainForm::AcceptSuggestion(TMinimumMethod method) {
  TEditStep edit(*this);
  if (!Suggestion.Shown || !Suggestion.Timing(method).Ok())
    return;
  // A copy: dropping the proposal clears what the reference points to.
  const TMinimumTiming timing = Suggestion.Timing(method);
  DropSuggestion();
  AcceptMinimum(method, timing);
}
