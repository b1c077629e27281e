#pragma once

#include "document/Protocol.h"
#include "model/Controls.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

// The document at one moment: the header and closing fields with the moment
// of minimum, and both tables. The tables share their row blocks with the
// window's tables, so a state costs little beyond the rows that changed.
struct TDocumentState {
  TProtocol Header;
  TStringGrid::TContents Grid;
  TStringGrid::TContents Comps;
  // Distinguishes states: the saved one is known by its id.
  std::uint64_t Id = 0;

  bool SameDocument(const TDocumentState &other) const {
    return Header == other.Header && Grid.SameCells(other.Grid) && Comps.SameCells(other.Comps);
  }
};

// The steps that undo and redo walk: every user change of the document is
// one step, stored as the state before it. The oldest steps are dropped when
// the history grows beyond a number of steps or of bytes.
class TEditHistory {
public:
  static constexpr std::size_t MaxSteps = 200;
  static constexpr std::size_t MaxBytes = std::size_t(256) << 20;

  bool CanUndo() const { return !Undo.empty(); }
  bool CanRedo() const { return !Redo.empty(); }
  const TDocumentState &Current() const { return FCurrent; }
  // Whether the document is the one last saved (or opened, or new): the
  // one meaning of "unsaved" in the program.
  bool AtSaved() const { return FCurrent.Id == SavedId; }
  std::size_t Bytes() const { return FBytes; }
  std::size_t Steps() const { return Undo.size() + Redo.size(); }

  // Forgets every step; now is the state of a fresh or just opened file.
  void Reset(TDocumentState now);
  // The document as saved (now) is the state undo comes back to as
  // unmodified.
  void MarkSaved(TDocumentState now);
  // A change the history could not keep: no state is the saved one any
  // more, until the next save.
  void ForgetSaved() { SavedId = 0; }
  // Records a user command that turned before into after, when it changed
  // anything. A change of the same field (key) as the step just before
  // extends that step, so typing a word is one step. True when a change
  // was recorded.
  bool Record(TDocumentState before, TDocumentState after, const void *key);
  // The state to show after undoing or redoing one step from now (none
  // when there is nothing to undo or redo).
  const TDocumentState *StepBack(TDocumentState now);
  const TDocumentState *StepForward(TDocumentState now);

private:
  struct TStep {
    TDocumentState State;
    std::size_t Bytes = 0;
  };
  std::deque<TStep> Undo;
  std::deque<TStep> Redo;
  TDocumentState FCurrent;
  std::uint64_t SavedId = 0;
  std::uint64_t NextId = 1;
  const void *LastKey = nullptr;
  std::size_t FBytes = 0;

  TStep StepOf(TDocumentState state, const TDocumentState &neighbour);
  // Gives a state the id of the last known state when it is that state.
  void Identify(TDocumentState &state);
  void Trim();
  // One step from the top of one list to the other; now is the state left.
  const TDocumentState *Walk(std::deque<TStep> &from, std::deque<TStep> &to, TDocumentState now);
};
