#include "model/TypCCD.h"

// Built by the chart and printing work.
void TFormularCCD::PaintChart(IChartCanvas &) {}
void TFormularCCD::Print(TPrintEngine &) {}
