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
  const double jd = DragStartJD + (static_cast<double>(x) - DragStartX) / 1440 / 4;
  // A move of the mouse within the same quarter minute places nothing new;
  // a proposal on the chart stays until the minimum moves.
  if (jd != Doc.MinimumJD)
    SetMinimum(jd, TMinimumOrigin::Dragging);
}

void TMainForm::GraphMouseUp(TMouseButton button, int, int) {
  if (button != TMouseButton::Left)
    return;
  // The moment is saved with the protocol: a drag that moved it is a change,
  // counted once when the button is released (none while it goes on). A
  // drag back to where it began placed nothing.
  if (Dragging == 1 && Doc.MinimumJD != DragStartJD)
    SetMinimum(Doc.MinimumJD, TMinimumOrigin::Observer);
  Dragging = 0;
  Ui.SetDragCursor(false);
  // The whole drag is one step.
  if (DragBefore)
    RecordStep(std::move(*DragBefore));
  DragBefore.reset();
}
