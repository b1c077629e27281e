#pragma once

#include <string>
#include <string_view>

class TFormular;
class TMainForm;

// The AAVSO Extended Format, the text file in which the AAVSO takes in
// photometry: six header lines, then one comma-separated line per
// measurement. The file is plain ASCII with CR LF line ends.

// The whole file for the rows of a CCD protocol whose time and magnitude
// both read; the mark of a magnitude is not part of the format.
std::string AavsoExtendedFile(TFormular &formular, const TMainForm &form);

// A text as one field of that file: letters of the program's code page
// without their accents, anything else outside ASCII as "?", control
// characters as blanks, and commas (the delimiter) as semicolons.
std::string AavsoField(std::string_view utf8);
