#pragma once

#include "document/Protocol.h"

#include <string>
#include <string_view>
#include <vector>

// The project file of both kinds of protocol: an XML file in ISO 8859-2 with
// one PROTOKOL element that holds all others, one element per line.

struct TProtocolReadResult {
  TProtocol Protocol;
  // What the reader replaced and the user should know about (in Czech).
  std::vector<std::string> Warnings;
};

// Reads a project file. The protocol starts as a cleared protocol whose
// carried-over header fields (observer, site, instrument, conditions, the
// evening date, ...) come from previous; the file then sets what it holds.
// Raises, in Czech and naming fileName: EXMLError for a syntax error (its
// message keeps line and column), EKalvornaError for an encoding the reader
// does not know, a file without a protocol, a file that ends before its
// protocol does, and an impossible date of the night.
TProtocolReadResult ReadProtocol(std::string_view bytes, const TProtocol &previous,
                                 const std::string &fileName = {});

// The whole project file of a protocol, as bytes.
std::string WriteProtocol(const TProtocol &protocol);

// The moment of minimum as a project file keeps it. A moment of at most four
// decimals is written with four, as files always had it; any other with six
// (a tenth of a second), so that a moment timed to the second survives.
// Everything derived from the moment is computed from StoredMinimumJD, so
// that a reopened file shows exactly what was shown before it was saved.
int MinimumJDDecimals(double jd);
double StoredMinimumJD(double jd);
// A moment of minimum as the protocol may hold it: one before the epoch of
// reduced Julian dates (a reduced date read or typed without its offset, a
// damaged file) lies on the night that begins on the evening date, at the
// same time of day; any other moment is returned as it is.
double PlausibleMinimumJD(double jd, TDateTime evening);
// The civil moment of the stored moment of minimum, to the nearest tenth of
// a second: kept to six decimals, a moment set to a whole minute lies up to
// 0.04 s before it, and its "hh:nn" must not show the minute before.
TDateTime MinimumDateTime(double jd);

// A number with a fixed count of decimals and always a decimal point, as
// the project file stores every fraction.
std::string PointFloat(double value, int decimals);
