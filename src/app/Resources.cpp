#include "Resources.h"

#include <QtCore/qglobal.h>

void InitKalvornaResources() {
  static const bool done = [] {
    Q_INIT_RESOURCE(help);
    Q_INIT_RESOURCE(kalvorna);
    return true;
  }();
  (void)done;
}
