#include "model/Document.h"
#include "model/LightCurve.h"
#include "model/TypCCD.h"

void TFormularCCD::PaintChart(IChartCanvas &canvas, const TMinimumSuggestion &suggestion) {
  // A reduced moment (from an old file or typed so) would put the minimum
  // days away from the measurements: it is moved onto the protocol's night.
  Doc.MinimumJD = RepairedMinimumJD(Doc);
  PaintLightCurve(*this, Doc, suggestion, canvas, CCDLightCurve);
}

void TFormularCCD::PrintChart(TPrintEngine &engine) {
  PrintLightCurve(*this, Doc, engine, CCDLightCurve);
}
