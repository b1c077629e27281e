#include "form/MainForm.h"

#include "model/TypClass.h"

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

TDocumentState TMainForm::DocumentState() const {
  TDocumentState state;
  state.Header = HeaderProtocol();
  state.Grid = Grid.Contents();
  state.Comps = Comps.Contents();
  return state;
}

bool TMainForm::Recording() const {
  return !Updating && StepDepth == 0 && Dragging != 1 && Formular;
}

bool TMainForm::RecordStep(TDocumentState before, const void *key) {
  const bool changed = History.Record(std::move(before), DocumentState(), key);
  if (changed)
    Changed.Emit();
  return changed;
}

void TMainForm::ResetHistory() {
  History.Reset(DocumentState());
  // A fresh history means a new or newly read document.
  Changed.Emit();
}

void TMainForm::MarkSaved() {
  History.MarkSaved(DocumentState());
}

void TMainForm::SetMinimum(double jd, TMinimumOrigin origin) {
  // Called by a command, this is part of its step; called alone, its own.
  TEditStep edit(*this);
  TFormState::SetMinimum(jd, origin);
}

void TMainForm::RestoreState(const TDocumentState &state) {
  {
    TUpdatingGuard updating(*this);
    ApplyHeader(state.Header, false);
    Doc.RestoreMinimum(state.Header);
    Grid.SetContents(state.Grid);
    Comps.SetContents(state.Comps);
  }
  // A proposal of the minimum answered other rows.
  DropSuggestion();
  UpdateView();
  Ui.RepaintChart();
  Changed.Emit();
}

void TMainForm::UndoClick() {
  if (!Recording())
    return;
  if (const TDocumentState *state = History.StepBack(DocumentState()))
    RestoreState(*state);
}

void TMainForm::RedoClick() {
  if (!Recording())
    return;
  if (const TDocumentState *state = History.StepForward(DocumentState()))
    RestoreState(*state);
}
