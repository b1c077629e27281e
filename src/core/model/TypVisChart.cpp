#include "model/TypVis.h"

// Built by the chart and printing work.
void TFormularVis::PaintChart(IChartCanvas &) {}
void TFormularVis::Print(TPrintEngine &) {}
