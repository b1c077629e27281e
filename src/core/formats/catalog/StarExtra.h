#pragma once

#include <optional>
#include <string>
#include <string_view>

// What the side file of a catalogue tells of a star beside its elements:
// the brightness a planner chooses by. A catalogue file "NAME.dat" may have
// "NAME-extra.tsv" beside it, in the same code page, one star a line:
//
//   name <TAB> type <TAB> max <TAB> min I <TAB> min II <TAB> system <TAB> D <TAB> spectrum
//
// with the magnitudes as the General Catalogue of Variable Stars writes
// them, D the duration of the eclipse in percent of the period, and empty
// fields for what is not known. Lines starting with "#" are remarks.

// One magnitude as the side file writes it: a number ("12.1"), uncertain
// with a trailing colon ("13.8:"), a limit ("<14": fainter than, not a
// value), an amplitude in parentheses ("(0.6)": the depth, not a
// magnitude), any of them followed by a photometric system of its own after
// a blank ("(0.2) R", "13 V").
struct TSideMagnitude {
  enum class TKind {
    None,       // not given
    Magnitude,  // a number, perhaps uncertain
    Limit,      // "<" or ">" a number: no value
    Amplitude,  // "(x)"
    Unreadable, // anything else
  };
  std::string Text; // as written, trimmed; empty when not given
  TKind Kind = TKind::None;
  double Value = 0.0; // of a magnitude or an amplitude
  bool Uncertain = false;
  std::string System; // the system it names of its own, or empty
};
TSideMagnitude ReadSideMagnitude(std::string_view text);

struct TStarExtra {
  std::string Type;               // type of variability, "EA/SD"
  TSideMagnitude Max;             // at maximum
  TSideMagnitude Min[2];          // at the primary and at the secondary minimum
  std::string System;             // photometric system of the magnitudes: V, p, B, ...
  std::string DurationText;       // D as written, "17" or "12:"
  std::optional<double> Duration; // D in percent of the period, above 0 and at most 100
  std::string Spectrum;

  // The magnitude at maximum when it is a number (uncertain or not).
  std::optional<double> MaxMagnitude() const;
  // The depth of a minimum (0 primary, 1 secondary) in magnitudes: its
  // amplitude when the side file gives one, otherwise minimum - maximum
  // when both are numbers of the same system. A limit, a minimum in another
  // system than the maximum, or a missing value leave it unknown.
  std::optional<double> Depth(int minimum) const;
};

// Reads one line of a side file (UTF-8). False for a remark, a blank line or
// a line without a name; the fields the line lacks stay empty.
bool ReadSideLine(std::string_view line, std::string &name, TStarExtra &extra);
