#include "model/LightPoints.h"

#include "model/FormState.h"
#include "model/Formular.h"

#include <cmath>

std::vector<TLightPoint> CollectPoints(TFormular &formular, int rowCount) {
  std::vector<TLightPoint> points;
  for (int row = 1; row < rowCount; ++row) {
    double jd = 0;
    double value = 0;
    TMagnitudeMark mark = mmNone;
    if (!formular.GetTime(row, jd) || !formular.GetMagnitude(row, value, mark))
      continue;
    // A limit says only on which side the true value lies.
    if (mark == mmFainter || mark == mmBrighter)
      continue;
    if (!std::isfinite(jd) || !(jd > 0) || !std::isfinite(value))
      continue;
    points.push_back({jd, value, mark == mmUncertain ? 0.5 : 1.0});
  }
  return points;
}

std::vector<TLightPoint> CollectPoints(const TFormState &form) {
  if (!form.Formular)
    return {};
  return CollectPoints(*form.Formular, form.Grid.RowCount());
}
