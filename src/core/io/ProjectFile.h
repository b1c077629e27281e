#pragma once

#include "analysis/Ephemeris.h"
#include "io/XMLStream.h"
#include "util/DateTime.h"

#include <string>

class TMainForm;

// Pieces of the project file that both kinds of protocol write and read the
// same way. The protocol classes write and read the rest themselves.

// A number with a fixed count of decimals and always a decimal point, as
// the project file stores every fraction.
std::string PointFloat(double value, int decimals);

// DATUM: the evening date and the morning date after it (only the morning
// date is read back; DEN1 and JD are there for the reader's eye).
void WriteDatumElement(std::string &out, TDateTime evening);
// Sets the evening date from DEN2, MES and ROK. An impossible date raises
// EConvertError, which ends the load.
void ReadDatumElement(TMainForm &form, const TAttrList &attributes);

// MINIMUM: the moment as a Julian Date and as a civil date and time. CCD
// files add the heliocentric correction and the heliocentric moment, and
// after the civil moment what a report of the minimum needs, each only when
// it is known: BJDTDB, then EPOCHA and OC (O - C in days). Readers that do
// not know these attributes skip them; this program's reader recomputes
// them, so it skips them too.
void WriteMinimumElement(std::string &out, double minimumJD);
void WriteMinimumElement(std::string &out, double minimumJD, double helCorrection, double minimumHJD,
                         const TMinimumReport &report = {});
// Sets MinimumJD from JD, or from the civil date and time of files that
// predate JD. Never raises: a JD below 30 000 is reported with a warning and
// replaced by 0 h UT of the evening date; an impossible old-style moment
// silently becomes 2 452 000.5.
void ReadMinimumElement(TMainForm &form, const TAttrList &attributes);
