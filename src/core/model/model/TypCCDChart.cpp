#include "model/FormState.h"
#include "model/LightCurve.h"
#include "model/TypCCD.h"

void TFormularCCD::PaintChart(IChartCanvas &canvas) {
  PaintLightCurve(*this, Form, canvas, CCDLightCurve);
}

void TFormularCCD::PrintChart(TPrintEngine &engine) {
  PrintLightCurve(*this, Form, engine, CCDLightCurve);
}
