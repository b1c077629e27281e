#pragma once

#include "analysis/Ephemeris.h"
#include "analysis/MinimumAssistant.h"
#include "document/Protocol.h"
#include "model/Controls.h"
#include "model/TypClass.h"
#include "platform/UiPort.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// The minimum assistant's proposal on the chart page: the moments of both
// methods, shown beside the chart and as dashed lines on it. Nothing of the
// protocol changes until the observer accepts one of them.
struct TMinimumSuggestion {
  bool Shown = false;
  TMinimumAssistantResult Result;
  // The method offered first (Result.Recommended, with its reason).
  std::optional<TMinimumMethod> Highlighted;
  // Bumped whenever the proposal is made, accepted or dropped.
  std::uint64_t Revision = 0;

  const TMinimumTiming &Timing(TMinimumMethod method) const { return Result.Timing(method); }
};

// Who placed the moment of minimum: it decides what the protocol states
// about the moment (TMinimumReportData::Timed).
enum class TMinimumOrigin {
  Observer,    // typed, moved by the minute buttons, a finished drag
  Dragging,    // a drag still under way: what it means is known at its end
  Night,       // the evening date changed: the same time on the new night
  Program,     // an import's first measurement, a prediction
  NewProtocol, // the middle of a new protocol's night: nothing stated
};

// The form state of the main window: the named fields and the two tables of
// the protocol shown, the protocol object of its kind, and the values derived
// from them. The protocol kinds compute on it; the main window (TFormState)
// adds the document, its commands and the user interface. A batch job or a
// test can hold one without a window.
struct TImportReport;

class TFormState {
public:
  explicit TFormState(IUiPort &ui);
  virtual ~TFormState();
  TFormState(const TFormState &) = delete;
  TFormState &operator=(const TFormState &) = delete;

  IUiPort &Ui;

  // --- pages whose visibility depends on the kind
  TVisibility FileSheet, HeadSheet, GridSheet, ImgSheet, CompSheet, FootSheet;

  // --- header page
  TEdit Hvezda;
  TComboBox Pozorovatel;
  TComboBox Bydliste;
  TComboBox Stanoviste;
  TComboBox Pristroj;
  TComboBox Zvetseni;
  TComboBox Kamera;
  TComboBox Filtr;
  TDatePicker Datum;
  TComboBox Podminky;
  TVisibility Katalog; // the group "Katalogové údaje" with the catalogue buttons
  TEdit RA;
  TEdit DEC;
  TEdit Min;
  TEdit PER;
  // Labels that follow the visibility of their fields.
  TVisibility LabelKamera, LabelFiltr, LabelZvetseni, LabelMAPKA, LabelMinHelKor, LabelMinJDhel;

  // --- table, chart and comparison pages
  TStringGrid Grid;
  TStringGrid Comps;
  TVisibility ToolButton8;  // import
  TVisibility ToolButton12; // export

  // --- closing page
  TComboBox MAPKA;
  TEdit Pocet;
  TEdit Sestupnych;
  TEdit MinDT;
  TEdit MinJDGeo;
  TEdit MinHelKor;
  TEdit MinJDhel;
  // What a report of a CCD minimum needs beside the heliocentric moment.
  TEdit MinBJD;   // barycentric JD (TDB) of the minimum
  TEdit Epocha;   // epoch of the minimum in the star's ephemeris
  TEdit MinJDVyp; // the moment the ephemeris gives for that epoch (HJD)
  TEdit OC;       // O - C in days
  TEdit OCMin;    // O - C in minutes
  // The caption of MinBJD, and the heading "Srovnání s efemeridou:" with
  // the captions of the four fields under it; they follow Katalog.
  TVisibility LabelMinBJD, Efemerida;

  // --- state of the protocol shown
  std::string FileName;
  std::unique_ptr<TFormular> Formular;
  // Set while the program itself fills the form state: change handlers
  // ignore what happens meanwhile.
  bool Updating = false;
  double MinimumJD = 0.0;
  // Whether the observer set MinimumJD (see TMinimumReportData::Timed).
  std::optional<bool> MinimumTimed;
  double HelCorrection = 0.0;
  double MinimumHJD = 0.0;
  // As last computed by UpdateMinimum (CCD only; empty otherwise).
  std::optional<double> MinimumBJD;
  std::optional<TEphemerisComparison> Ephemeris;
  TMinimumSuggestion Suggestion;
  // The assistant also fits a linear trend ("Odečíst lineární trend").
  bool SuggestTrend = false;
  // The moment last accepted from the assistant, with its method and
  // uncertainty; they belong to the protocol only while the minimum stays
  // at that moment.
  struct TAcceptedMinimum {
    double JD = 0;
    TMinimumMethod Method = TMinimumMethod::Mirror;
    double Sigma = 0;
  };
  std::optional<TAcceptedMinimum> AcceptedMinimum;

  // --- the catalogue fields as numbers, and the values derived from the
  // moment of minimum
  // Hours and degrees; 0 when the field cannot be read (its Problem says why).
  double GetRA();
  double GetDEC();
  // Whether RA and DEC both read: only then is anything heliocentric known.
  bool CoordinatesKnown();
  double GetM0();
  double GetPER();
  void UpdateMinimum();
  // The barycentric moment of minimumJD and the comparison of minimumHJD
  // with the light elements, from the catalogue fields as they stand now.
  TMinimumReport MinimumReport(double minimumJD, double minimumHJD);
  // The proposal on the chart no longer answers what is shown.
  void DropSuggestion();
  // The one way the moment of minimum changes (whole documents put back by
  // open and undo aside): a moment before any observation is put on the
  // protocol's night, the proposal is dropped, the report values follow and
  // the chart is repainted. While the program
  // fills the form only the moment is set; the filler recalculates at its
  // end. The editor records it as an undo step.
  virtual void SetMinimum(double jd, TMinimumOrigin origin);
  // A method's moment of the minimum assistant becomes the protocol's, with
  // the method and its uncertainty, as if the observer had typed it.
  void AcceptMinimum(TMinimumMethod method, const TMinimumTiming &timing);

  // --- the protocol as data
  // The header, closing fields and minimum of the protocol shown, without
  // the tables and without the report values.
  TProtocol HeaderProtocol() const;
  // The whole protocol shown, with the report of its minimum.
  TProtocol BuildProtocol();
  // Shows a protocol in place of the open one: a new protocol object of its
  // kind, its fields and rows, recalculated. FileName is emptied, as for
  // every new protocol.
  void ApplyProtocol(const TProtocol &protocol);
  // The header and closing fields of a protocol (not its kind, tables or
  // minimum), as the program fills them. A read file's site and conditions
  // prefer the spelling of the history; a state given back keeps its own.
  void ApplyHeader(const TProtocol &protocol, bool preferHistory = true);
  // The notes of comparison stars read from a file, put back beside the
  // stars of the scale just rebuilt; notes of no star on it are kept too.
  void ApplyComparisonNotes(const std::vector<TComparisonRow> &comps);
  // Sets a combo box's text, preferring the spelling of a matching history
  // entry (letters compared without regard to case).
  void SetComboText(TComboBox &combo, const std::string &text);
  // Replaces the protocol object (the old one is released first).
  void SetFormular(std::unique_ptr<TFormular> formular);

  // --- operations on the table and the header that the window's commands
  // and the batch jobs share
  // Whether row a comes before row b by time; rows without a readable time
  // come after every row that has one.
  bool CompareRows(int a, int b);
  // Exchanges all cells of two rows but the row number.
  void SwapRows(int a, int b);
  void SortGridByTime();
  // Reads a table of measurements into the grid, in order of time. What
  // was read and left out is returned; a cancelled choice changes nothing.
  TImportReport ImportTable(const std::string &fileName);
  // A star's name and catalogue values (decimal separators made local) into
  // the header; the phases and the minimum follow.
  void ApplyCatalogValues(const std::string &name, const std::string &ra, const std::string &dec,
                          const std::string &m0, const std::string &per);
  // Moves the moment of minimum onto the night that begins on the evening
  // date, at the same time of night; true when it moved.
  bool MoveMinimumToNight();
  // Puts back the moment and what is known of it from a whole protocol
  // (open, undo), without recalculating.
  void RestoreMinimum(const TProtocol &protocol);
  // The count of estimates and the values derived from the minimum.
  void Refresh();
};

// Keeps Updating set for its lifetime and restores the previous value on
// every path out of a scope.
class TUpdatingGuard {
public:
  explicit TUpdatingGuard(TFormState &form) : Form(form), Saved(form.Updating) { Form.Updating = true; }
  ~TUpdatingGuard() { Form.Updating = Saved; }
  TUpdatingGuard(const TUpdatingGuard &) = delete;
  TUpdatingGuard &operator=(const TUpdatingGuard &) = delete;

private:
  TFormState &Form;
  bool Saved;
};
