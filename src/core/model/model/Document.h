#pragma once

#include "analysis/Ephemeris.h"
#include "analysis/MinimumAssistant.h"
#include "document/Protocol.h"
#include "model/CellTable.h"
#include "util/DateTime.h"

#include <optional>
#include <string>
#include <vector>

// Who placed the moment of minimum: it decides what the protocol states
// about the moment (TMinimumReportData::Timed).
enum class TMinimumOrigin {
  Observer,    // typed, moved by the minute buttons, a finished drag
  Dragging,    // a drag still under way: what it means is known at its end
  Night,       // the evening date changed: the same time on the new night
  Program,     // an import's first measurement, a prediction
  NewProtocol, // the middle of a new protocol's night: nothing stated
};

// The evenings a protocol's date may name.
TDateTime FirstNightDate();
TDateTime LastNightDate();

// The protocol being edited: every value it holds, once. The window's
// controls show these values and write them (TFormState binds each control
// to its member), the protocol kinds compute on them, the printed pages and
// the chart read them, and the batch jobs work on them without a window.
// What only the window needs (visibility, read-only state, marks, typing
// limits, histories, the current cell) is not here.
class TDocument {
public:
  TDocument();

  TProtocolKind Kind = TProtocolKind::Visual;

  // --- header
  std::string Hvezda;
  std::string Pozorovatel;
  std::string Bydliste;
  std::string Stanoviste;
  std::string Pristroj;
  std::string Zvetseni; // visual
  std::string Kamera;   // CCD
  std::string Filtr;    // CCD
  // The evening on which the night begins (a whole day).
  TDateTime Datum = 0;
  // Sets Datum to the day of date, kept between the first and the last
  // evening a protocol may name.
  void SetDatum(TDateTime date);
  std::string Podminky;
  // Catalogue values as the fields show them (RA "hhmmss.s", DEC
  // "+ddmmss", the reference minimum and the period).
  std::string RA;
  std::string DEC;
  std::string Min;
  std::string PER;

  // --- closing page
  std::string MAPKA; // visual
  std::string Pocet;
  std::string Sestupnych;

  // --- the tables as the window shows them: the observations (numbered
  // rows below a header row) and, for a visual protocol, the comparison
  // stars.
  TCellTable Grid;
  TCellTable Comps;

  // --- the moment of minimum, a full geocentric JD (UT)
  double MinimumJD = 0.0;
  // Whether the observer set MinimumJD (see TMinimumReportData::Timed).
  std::optional<bool> MinimumTimed;
  // The moment last accepted from the assistant, with its method and
  // uncertainty; they belong to the protocol only while the minimum stays
  // at that moment.
  struct TAcceptedMinimum {
    double JD = 0;
    TMinimumMethod Method = TMinimumMethod::Mirror;
    double Sigma = 0;
  };
  std::optional<TAcceptedMinimum> AcceptedMinimum;

  // --- the report of the minimum, as last computed from the moment and the
  // catalogue values (the closing page shows these)
  // Whether the heliocentric values were computed: only from readable
  // coordinates of the star.
  bool Heliocentric = false;
  double HelCorrection = 0.0;
  double MinimumHJD = 0.0;
  std::optional<double> MinimumBJD;
  std::optional<TEphemerisComparison> Ephemeris;

  // --- the catalogue values as numbers
  // Hours and degrees; 0 when the field cannot be read.
  double GetRA() const;
  double GetDEC() const;
  // Whether RA and DEC both read: only then is anything heliocentric known.
  bool CoordinatesKnown() const;
  double GetM0() const;
  double GetPER() const;
  // The barycentric moment of minimumJD and the comparison of minimumHJD
  // with the light elements, from the catalogue values as they stand now.
  TMinimumReport MinimumReport(double minimumJD, double minimumHJD) const;

  // --- changes of the minimum and of the catalogue values
  // The one way the moment of minimum changes (whole documents put back by
  // open and undo aside): a moment before any observation is put on the
  // protocol's night, and what the protocol states about it follows its
  // origin. The report is the caller's to update.
  void SetMinimum(double jd, TMinimumOrigin origin);
  // Puts back the moment and what is known of it from a whole protocol
  // (open, undo).
  void RestoreMinimum(const TProtocol &protocol);
  // Computes the report of the minimum (heliocentric moment, BJD, the
  // comparison with the light elements) from the moment as the file will
  // keep it, so that a saved and reopened protocol gives the very same
  // values. Without readable coordinates nothing heliocentric is stated.
  void UpdateReport();
  // The moment of minimum at the same time of night on the night that
  // begins on the evening date.
  double MinimumOnNight() const;
  // Moves the moment of minimum there; true when it moved.
  bool MoveMinimumToNight();
  // A moment of the minimum assistant becomes the protocol's, with its
  // method and uncertainty.
  void AcceptMinimum(TMinimumMethod method, const TMinimumTiming &timing);
  // A star's name and catalogue values (decimal separators made local).
  void SetCatalogValues(const std::string &name, const std::string &ra, const std::string &dec,
                        const std::string &m0, const std::string &per);

  // --- the document as a protocol value
  // The header, closing fields and minimum, without the tables and without
  // the report values.
  TProtocol HeaderProtocol() const;
  // The whole protocol, with the report of its minimum computed afresh.
  TProtocol BuildProtocol() const;
  // The header and closing texts of a protocol (not its kind, tables or
  // minimum).
  void SetHeader(const TProtocol &protocol);
  // The rows of a protocol, numbered, below the heading of Grid (at least
  // one row, empty when there is none), and its moment of minimum with what
  // the file says of it.
  void SetRowsAndMinimum(const TProtocol &protocol);
};

// The notes of comparison stars read from a file, put back beside the
// stars of the scale just rebuilt; notes of no star on it are kept too.
void ApplyComparisonNotes(TCellTable &comps, const std::vector<TComparisonRow> &notes);
