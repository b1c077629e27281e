#pragma once

// Registers the pictures and help pages compiled into the program. The
// application code lives in a static library, whose resource objects the
// linker would otherwise leave out; calling this more than once is harmless.
void InitKalvornaResources();
