#pragma once

#include "FormPage.h"

// "Závěr": the counts of the estimates, the moment of minimum with its
// heliocentric and barycentric values, the comparison with the ephemeris
// and the chart used.
class TClosingPage final : public TFormPage {
  Q_OBJECT

public:
  TClosingPage(MainWindow &window, TMainForm &form);
};
