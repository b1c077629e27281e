#include "io/Konfig.h"

// Built by the configuration work.
void TKonfig::Load() {}
void TKonfig::Save() {}
void TKonfig::UpdateHistory(TComboBox &) {}
void TKonfig::UpdateHistories() {}
