#pragma once

#include "form/ChangeSignal.h"
#include "form/EditHistory.h"

#include <functional>
#include <optional>

class TMainForm;
struct TProtocol;

// One user command as one step of the history: what the command changed is
// recorded when the outermost step ends, also when the command fails half
// way.
class TEditStep {
public:
  explicit TEditStep(TMainForm &form, const void *key = nullptr);
  // A step for a change a field reports after it happened: the document
  // before it is the one now with the field's previous value put back.
  TEditStep(TMainForm &form, const void *key, const std::function<void(TProtocol &)> &previous);
  ~TEditStep();
  TEditStep(const TEditStep &) = delete;
  TEditStep &operator=(const TEditStep &) = delete;
  // The observer asked for values to be renewed (recalculated, counted,
  // taken from the catalogue): the protocol counts as changed even when
  // they came out the same, so that closing offers to save them. When they
  // did change, the step says so, and undoing it comes back to the saved
  // state. A recalculation the program makes by itself is a change only
  // when it changes the document.
  void Renewed() { FRenewed = true; }

private:
  TMainForm &Form;
  const void *Key;
  std::optional<TDocumentState> Before;
  bool FRenewed = false;
  // The views hear of the step once, when it is over.
  TChangeSignal::TBatch Notice;
};
