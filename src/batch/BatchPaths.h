#pragma once

#include "platform/ProgramPaths.h"

// The paths of this installation for this user, found without Qt and the
// same as the window's: the configuration and the user catalogue beside the
// program when its directory is writable (a portable installation), else in
// the user's own directories ("Kalvorna/Kalvorna" under the configuration
// and data directories of the desktop, or under the local and roaming
// application data on Windows); the shipped catalogue in share/kalvorna
// beside the program's bin directory, the configured data directory or the
// source tree. argv0 is the fallback for the program's own directory.
TAppPaths MakeBatchPaths(const char *argv0);
