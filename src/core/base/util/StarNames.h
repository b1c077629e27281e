#pragma once

#include <string>
#include <string_view>

// Star names as observers type them. Catalogues pad the numbers of the
// V-designations with zeros ("V0441 And"), observers seldom do ("V441 And"),
// and nobody minds the letter case; such names stand for the same star.

// The form under which names are compared: blanks at the ends cut, runs of
// blanks inside made one, ASCII letters in upper case, and a leading
// V-number without its padding zeros ("v0441  and" gives "V441 AND"). Other
// characters, accented letters included, are kept as they are.
std::string StarNameKey(std::string_view name);

// Whether two names stand for the same star by StarNameKey.
bool SameStarName(std::string_view a, std::string_view b);
