#pragma once

#include "analysis/MinimumAssistant.h"
#include "form/EditHistory.h"

#include <optional>

class TMainForm;
enum class TMouseButton;

// The moment of minimum as the observer sets it: typed, shifted by minutes,
// dragged on the chart, or taken from the assistant's proposal; and the
// count of the descending estimates that goes with it.
class TMinimumCommands {
public:
  explicit TMinimumCommands(TMainForm &form) : Form(form) {}
  TMinimumCommands(const TMinimumCommands &) = delete;
  TMinimumCommands &operator=(const TMinimumCommands &) = delete;

  // Asks for the moment (a Julian date, a fraction of it or a time of day).
  void EnterMinimum();
  // minutes: -10, -1, +1 or +10.
  void ShiftMinimum(int minutes);
  void CountDescending();

  // Tool button "Navrhnout minimum": all methods, shown as a proposal.
  void SuggestMinimum();
  // Button "Použít" of a method: its moment becomes the minimum, as if typed.
  void AcceptSuggestion(TMinimumMethod method);

  // The minimum line dragged on the chart; the whole drag is one step.
  void GraphMouseDown(TMouseButton button, int x, int y);
  void GraphMouseMove(int x, int y);
  void GraphMouseUp(TMouseButton button, int x, int y);

  // Drag state of the chart; the document before the drag is its step.
  int Dragging = 0;
  std::optional<TDocumentState> DragBefore;
  int DragStartX = 0;
  int DragStartY = 0;
  double DragStartJD = 0.0;

private:
  TMainForm &Form;
};
