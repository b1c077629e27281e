#include "model/FormState.h"
#include "model/LightCurve.h"
#include "model/TypCCD.h"

void TFormularCCD::PaintChart(IChartCanvas &canvas) {
  // A reduced moment (from an old file or typed so) would put the minimum
  // days away from the measurements: it is moved onto the protocol's night.
  Form.Doc.MinimumJD = RepairedMinimumJD(Form);
  PaintLightCurve(*this, Form, canvas, CCDLightCurve);
}

void TFormularCCD::PrintChart(TPrintEngine &engine) {
  PrintLightCurve(*this, Form, engine, CCDLightCurve);
}
