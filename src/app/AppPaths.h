#pragma once

#include "model/MainForm.h"

#include <QString>

// Where the program keeps its files on this desktop: the configuration and
// the user catalogue beside the program when its directory is writable (as
// on a portable installation), otherwise in the user's own directories; the
// shipped catalogue in the installed data directory, or in the source tree
// next to a build tree.
TAppPaths MakeAppPaths(const QString &programDir);
