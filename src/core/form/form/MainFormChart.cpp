#include "form/MainForm.h"

#include "platform/ChartCanvas.h"

#include <utility>

void TMainForm::GraphPaint(IChartCanvas &canvas) {
  if (Formular)
    Formular->PaintChart(canvas, Suggestion);
}

void TMainForm::GraphMouseDown(TMouseButton button, int x, int y) {
  if (button != TMouseButton::Left)
    return;
  DragBefore = Recording() ? std::optional<TDocumentState>(DocumentState()) : std::nullopt;
  Dragging = 1;
  DragStartX = x;
  DragStartY = y;
  DragStartJD = Doc.MinimumJD;
  Ui.SetDragCursor(true);
}

void TMainForm::GraphMouseMove(int x, int) {
  if (Dragging != 1)
    return;
  // A quarter of a minute per pixel whatever the scale of the chart, counted
  // from where the drag began, so returning to that pixel restores the
  // moment exactly.
  const double previous = Doc.MinimumJD;
  Doc.MinimumJD = DragStartJD + (static_cast<double>(x) - DragStartX) / 1440 / 4;
  // The observer has placed the minimum; a proposal on the chart is over.
  if (Doc.MinimumJD != previous)
    DropSuggestion();
  UpdateMinimum();
  Ui.RepaintChart();
}

void TMainForm::GraphMouseUp(TMouseButton button, int, int) {
  if (button != TMouseButton::Left)
    return;
  // The moment is saved with the protocol: a drag that moved it is a change,
  // counted once when the button is released (none while it goes on).
  Dragging = 0;
  Ui.SetDragCursor(false);
  // A drag back to where it began placed nothing.
  if (Doc.MinimumJD != DragStartJD)
    Doc.MinimumTimed = true;
  // The whole drag is one step.
  if (DragBefore)
    RecordStep(std::move(*DragBefore));
  DragBefore.reset();
}
