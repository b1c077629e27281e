#pragma once

#include <string>
#include <string_view>

#include "document/Protocol.h"

// The AAVSO Extended Format, the text file in which the AAVSO takes in
// photometry: six header lines, then one comma-separated line per
// measurement. The file is plain ASCII with CR LF line ends.

// The whole file for the rows of a CCD protocol whose time and magnitude
// both read: a fainter-than value keeps its "<", a brighter-than one (which
// the format cannot state) is left out, and an uncertain one loses its ":".
// The observer's code (the configuration keeps it) goes into the header.
std::string AavsoExtendedFile(const TProtocol &protocol, const std::string &observerCode);

// The table of a CCD protocol in one of the plain layouts: 1 the fraction
// of the JD with decimal points (the input of the Dravenna program), 2 the
// full JD with decimal commas, 3 the full JD with decimal points; one line
// "%.5f %.3f" per row whose time and magnitude both read, marks dropped,
// CR LF line ends.
std::string PlainTableFile(const TProtocol &protocol, int layout);

// An observer code as the AAVSO gives them: letters and digits, here in
// upper case; empty when the text is no such code.
std::string AavsoObserverCode(std::string_view text);

// A text as one field of that file: letters of the program's code page
// without their accents, anything else outside ASCII as "?", control
// characters as blanks, and commas (the delimiter) as semicolons.
std::string AavsoField(std::string_view utf8);
