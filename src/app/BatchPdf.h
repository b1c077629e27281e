#pragma once

#include "batch/Batch.h"

// kalvorna --pdf OUT.pdf PROJECT.xml: the printed protocol, laid out as the
// print preview lays it out, written as a PDF file. It needs fonts but no
// display: the application object is a QGuiApplication on the offscreen
// platform unless QT_QPA_PLATFORM names another. Returns the exit status.
int RunPdfJob(const TBatchCommand &command, int &argc, char **argv);
