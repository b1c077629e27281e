#include "form/EditStep.h"

#include "form/MainForm.h"

#include <utility>

TEditStep::TEditStep(TMainForm &form, const void *key) : Form(form), Key(key), Notice(form.Changed) {
  if (Form.Recording())
    Before = Form.DocumentState();
  ++Form.StepDepth;
}

TEditStep::TEditStep(TMainForm &form, const void *key, const std::function<void(TProtocol &)> &previous)
    : TEditStep(form, key) {
  if (Before)
    previous(Before->Header);
}

TEditStep::~TEditStep() {
  --Form.StepDepth;
  if (!Before)
    return;
  try {
    if (!Form.RecordStep(std::move(*Before), Key) && FRenewed) {
      Form.History.ForgetSaved();
      Form.Changed.Emit();
    }
  } catch (...) {
    // Out of memory for the step: the change stays, only its undo is lost;
    // the protocol is modified whatever the history could keep.
    Form.History.ForgetSaved();
    Form.Changed.Emit();
  }
}
