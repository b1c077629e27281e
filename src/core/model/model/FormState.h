#pragma once

#include "analysis/Ephemeris.h"
#include "analysis/MinimumAssistant.h"
#include "document/Protocol.h"
#include "model/Controls.h"
#include "model/Document.h"
#include "model/MinimumSuggestion.h"
#include "model/Formular.h"
#include "platform/UiPort.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// The view model of the main window: the document shown (Doc), the named
// controls bound to its values with what only the view needs beside them
// (visibility, read-only state, marks, typing limits, histories), the
// protocol object of its kind, and the proposal of the minimum on the
// chart. The protocol kinds compute on it; the main window (TMainForm) adds
// the file, its commands and the user interface. A test can hold one
// without a window.
struct TImportReport;

class TFormState {
public:
  explicit TFormState(IUiPort &ui);
  virtual ~TFormState();
  TFormState(const TFormState &) = delete;
  TFormState &operator=(const TFormState &) = delete;

  IUiPort &Ui;
  // The protocol's values; every control below shows one of them.
  TDocument Doc;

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
  TVisibility ImportTool;
  TVisibility ExportTool;

  // --- closing page
  TComboBox MAPKA;
  TEdit Pocet;
  TEdit Sestupnych;
  // The moment of minimum and its report, formatted from the document.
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
  TMinimumSuggestion Suggestion;
  // The assistant also fits a linear trend ("Odečíst lineární trend").
  bool SuggestTrend = false;
  // --- the values derived from the moment of minimum
  // Computes the report of the minimum into the document and shows or
  // hides its fields.
  void UpdateMinimum();
  // The proposal on the chart no longer answers what is shown.
  void DropSuggestion();
  // The one way the moment of minimum changes (whole documents put back by
  // open and undo aside): the document takes the moment (TDocument::
  // SetMinimum), the proposal is dropped, the report values follow and the
  // chart is repainted. While the program fills the form only the moment is
  // set; the filler recalculates at its end. The editor records it as an
  // undo step.
  virtual void SetMinimum(double jd, TMinimumOrigin origin);
  // A method's moment of the minimum assistant becomes the protocol's, with
  // the method and its uncertainty, as if the observer had typed it.
  void AcceptMinimum(TMinimumMethod method, const TMinimumTiming &timing);
  // Moves the moment of minimum onto the night that begins on the evening
  // date, at the same time of night; true when it moved.
  bool MoveMinimumToNight();

  // --- the protocol as data
  // The header, closing fields and minimum of the protocol shown, without
  // the tables and without the report values.
  TProtocol HeaderProtocol() const { return Doc.HeaderProtocol(); }
  // The whole protocol shown, with the report of its minimum.
  TProtocol BuildProtocol() const { return Doc.BuildProtocol(); }
  // Shows a protocol in place of the open one: a new protocol object of its
  // kind, its fields and rows, recalculated. FileName is emptied, as for
  // every new protocol.
  void ApplyProtocol(const TProtocol &protocol);
  // The header and closing fields of a protocol (not its kind, tables or
  // minimum), as the program fills them. A read file's site and conditions
  // prefer the spelling of the history; a state given back keeps its own.
  void ApplyHeader(const TProtocol &protocol, bool preferHistory = true);
  // Sets a combo box's text, preferring the spelling of a matching history
  // entry (letters compared without regard to case).
  void SetComboText(TComboBox &combo, const std::string &text);
  // Replaces the protocol object (the old one is released first) and shows
  // the protocol it has just cleared.
  void SetFormular(std::unique_ptr<TFormular> formular);
  // A fresh protocol object of a kind, shown.
  void NewFormular(TProtocolKind kind);
  // The protocol object clears the document; the view follows.
  void ClearProtocol();
  // The protocol object empties both tables; the view follows.
  void ClearTables();

  // --- the view of the kind
  // Shows the parts of the window that belong to the kind shown and hides
  // the others (comparison page, camera and filter, magnification and
  // chart, catalogue group, import and export).
  void ShowKindParts();
  // The tables as a fresh protocol shows them: row height, column widths,
  // the cursor off the header row, the editing switches.
  void LayOutTables();
  // The cursor moved to a cell: the editing switch follows its column.
  void GridCellSelected(int col, int row);
  void CompsCellSelected(int col, int row);
  // Enter in the current cell of Grid: the cursor goes where the kind says.
  void GridEnterKey();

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
