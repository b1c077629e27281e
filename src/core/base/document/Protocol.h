#pragma once

#include "util/DateTime.h"

#include <optional>
#include <string>
#include <vector>

// One observation protocol as data: what a project file holds and what the
// main window edits. It carries no state of the window (no current cell, no
// column widths, no editing switch, no visibility), so that files, the
// command line, reports and tests can work with protocols without a window.

enum class TProtocolKind { Visual, CCD };

// The kind codes of the configuration and project files.
constexpr const char *KindCodeVisual = "VIZUALNI";
constexpr const char *KindCodeCCD = "CCD";

// A row of the observation table as the table shows it.
struct TObservationRow {
  std::string Time;    // visual: the time as typed or normalised; CCD: the JD
  std::string Value;   // visual: the step estimate; CCD: the differential magnitude
  std::string Derived; // visual: the brightness in steps; CCD: the phase
  std::string Note;

  bool operator==(const TObservationRow &) const = default;
};

// A row of the comparison-star table of a visual protocol.
struct TComparisonRow {
  std::string Letter;
  std::string Value; // the place on the step scale, "%.1f"
  std::string Note;

  bool operator==(const TComparisonRow &) const = default;
};

// What a report of the minimum states beside the moment itself. The editor
// computes it from the star's coordinates and light elements; files store it
// for other readers, and this program recomputes it when it reads a file.
struct TMinimumReportData {
  double HelCorrection = 0.0; // days, added to the geocentric moment
  double MinimumHJD = 0.0;
  // False when the star's coordinates cannot be read: then no heliocentric
  // or barycentric value is stated rather than a wrong one.
  bool Heliocentric = true;
  std::optional<double> BJDTDB;
  std::optional<double> Epoch; // whole for a primary minimum, .5 for a secondary one
  std::optional<double> OC;    // O - C in days
  // When the moment came from the minimum assistant: the key of its method
  // ("mirror", "kvw", "fit") and its uncertainty, one standard deviation in
  // days; empty for a moment placed by hand.
  std::string Method;
  std::optional<double> Sigma;
  // Whether the observer set the moment (typed, moved, dragged or accepted
  // it from the assistant) rather than the program (a new protocol's night
  // middle, an import's first measurement, a prediction); empty for files
  // that do not say.
  std::optional<bool> Timed;

  bool operator==(const TMinimumReportData &) const = default;
};

struct TProtocol {
  TProtocolKind Kind = TProtocolKind::Visual;

  // Header.
  std::string Hvezda;
  std::string Pozorovatel;
  std::string Bydliste;
  std::string Stanoviste;
  std::string Pristroj;
  std::string Zvetseni; // visual
  std::string Kamera;   // CCD
  std::string Filtr;    // CCD
  TDateTime Datum = 0;  // the evening on which the night begins (a whole day)
  std::string Podminky;
  // Catalogue values as the fields show them: RA "hhmmss.s", DEC "+ddmmss",
  // the reference minimum and the period with the decimal separator in force.
  std::string RA = "000000.0";
  std::string DEC = "+000000";
  std::string Min;
  std::string PER;

  // Closing page.
  std::string MAPKA; // visual
  std::string Pocet;
  std::string Sestupnych = "0";

  std::vector<TObservationRow> Rows;
  std::vector<TComparisonRow> Comps;

  // The moment of minimum, a full geocentric JD (UT).
  double MinimumJD = 0.0;
  TMinimumReportData Report;

  bool operator==(const TProtocol &) const = default;
};

// The JD of 0 h UT on the morning after an evening: a new protocol's moment
// of minimum, the middle of its night.
double NightMiddleJD(TDateTime evening);

// A protocol of a kind as a fresh one starts: the header fields that carry
// over from one protocol to the next taken from previous, everything else
// reset (star, catalogue values, chart, counters, tables, the minimum in the
// middle of the night).
TProtocol ClearedProtocol(TProtocolKind kind, const TProtocol &previous);
