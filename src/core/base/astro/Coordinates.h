#pragma once

#include <optional>
#include <string>
#include <string_view>

// Right ascension and declination as observers type them. Besides the
// catalogue's digit forms ("hhmmss.s", "+ddmmss") the usual separated forms
// are read ("02:48:55.5", "2 48 55.5", "02h48m55.5s", "+69:38:03",
// "69 38 03", "-05°30'00\""), and so are decimal hours or degrees ("2.815",
// "-5,5"). A text that is none of these, or a value out of range, is not
// read as anything: the reading says why, in Czech.
struct TCoordinateReading {
  bool Ok = false;
  // Hours or degrees; 0 when the text cannot be read.
  double Value = 0.0;
  std::string Error;
};

// Digit forms by position: "hh", "hhmm" or "hhmmss" (what follows the
// seconds, their tenths, is ignored).
TCoordinateReading ParseRightAscension(std::string_view text);
// An optional sign, then "dd", "ddmm" or "ddmmss" by position; a
// declination without a sign is north.
TCoordinateReading ParseDeclination(std::string_view text);

// "hhmmss.s" and "+ddmmss" from hours and degrees, as the catalogue writes
// a star's position (tenths of a second of time, whole arc seconds).
std::string CatalogueRA(double hours);
std::string CatalogueDEC(double degrees);

// What a project file stores of a right ascension or declination typed in
// any form the readers above accept: the positional form, which older
// readers take character by character ("15:30:15.2" gives "153015.2",
// "+45 20 03" gives "+452003", "45 20 03" too). Digits typed in the
// positional or a separated form are kept as typed; decimal hours or
// degrees, and forms without seconds, are converted as the catalogue
// writes positions. Decimal point. Nothing when the text cannot be read.
std::optional<std::string> RightAscensionFileForm(std::string_view text);
std::optional<std::string> DeclinationFileForm(std::string_view text);
