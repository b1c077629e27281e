/*
 * Draws the CCD light curve on screen and in print by passing the protocol and document to the
 * shared light-curve routines.
 */
#include "model/Document.h"
#include "model/LightCurve.h"
#include "model/FormularCCD.h"

void TFormularCCD::PaintChart(IChartCanvas &canvas, const TMinimumSuggestion &suggestion) {
  PaintLightCurve(*this, Doc, suggestion, canvas, CCDLightCurve);
}

void TFormularCCD::PrintChart(TPrintEngine &engine) {
  PrintLightCurve(*this, Doc, engine, CCDLightCurve);
}
