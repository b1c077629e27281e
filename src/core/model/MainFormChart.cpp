#include "model/MainForm.h"

// Built by the chart work.
void TMainForm::GraphPaint(IChartCanvas &) {}
void TMainForm::GraphMouseDown(TMouseButton, int, int) {}
void TMainForm::GraphMouseMove(int, int) {}
void TMainForm::GraphMouseUp(TMouseButton, int, int) {}
