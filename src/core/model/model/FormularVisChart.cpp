#include "model/Document.h"
#include "model/LightCurve.h"
#include "model/FormularVis.h"

void TFormularVis::PaintChart(IChartCanvas &canvas, const TMinimumSuggestion &suggestion) {
  PaintLightCurve(*this, Doc, suggestion, canvas, VisualLightCurve);
}

void TFormularVis::PrintChart(TPrintEngine &engine) {
  PrintLightCurve(*this, Doc, engine, VisualLightCurve);
}
