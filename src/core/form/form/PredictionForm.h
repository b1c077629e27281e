#pragma once

#include "analysis/Prediction.h"
#include "document/Protocol.h"
#include "util/DateTime.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class IChartCanvas;
class TMainForm;
class TPrintEngine;

// The columns of the table of predicted minima, in the order shown.
enum class TPredictionColumn {
  Night,          // the night's date text; shown in the season list only
  UT,             // time of the minimum, UT
  Local,          // the same in the computer's civil time
  Star,           //
  Kind,           // "p" primary, "s" secondary
  Epoch,          //
  Altitude,       // of the star at the minimum
  Azimuth,        // with the compass point
  Airmass,        //
  LowestAltitude, // over the window around the minimum
  Moon,           // illuminated fraction, waxing or waning
  MoonDistance,   // degrees between the Moon and the star
  MaxMagnitude,   // at maximum, as the side file writes it
  MinMagnitude,   // at this minimum (primary or secondary), likewise
  Duration,       // of the eclipse, D * P in hours
};
constexpr int PredictionColumnCount = 15;

// The window "Předpověď minim" as data: its fields, the table of minima it
// computes from them, the sorting, the texts of the cells, the clipboard
// text, the exports (CSV, iCalendar), the picture of the night, the printed
// list and the new protocol.
//
// A window binds to it thus: its widgets set the public fields (Evening,
// SiteIndex, Options with the twilight, the limits of brightness and depth
// and the whole-eclipse check, RoundTimes, the season's fields) and
// SetInstrument; Compute fills the table; RowCount, Cell, ColumnTitle,
// ColumnShown and Sort serve a table model; CopyText, CsvText,
// ICalendarText, SaveCsv, SaveICalendar, Print and PaintChart serve the
// buttons.
class TPredictionForm {
public:
  explicit TPredictionForm(TMainForm &form);
  ~TPredictionForm();
  TPredictionForm(const TPredictionForm &) = delete;
  TPredictionForm &operator=(const TPredictionForm &) = delete;

  TMainForm &Form;

  // --- the fields of the window
  TDateTime Evening;  // the evening the night begins on; today at first
  int SiteIndex = -1; // into Form.Config.Sites; the default site at first
  TPredictionOptions Options;
  // Times shown rounded to the half hour, as ephemerides for visual
  // observers give them; on at first when the last new protocol was visual.
  bool RoundTimes = true;
  // The season list: one star over the nights from SeasonFrom to SeasonTo.
  bool Season = false;
  std::string SeasonStar;
  TDateTime SeasonFrom; // today at first
  TDateTime SeasonTo;   // 59 nights later at first
  static constexpr int SeasonNights = 60;
  static constexpr int MaxSeasonNights = 366;

  // The Sun's limit as the window offers it: the three twilights by name
  // with their altitude, "nautický (−12°)"; any other altitude between -30
  // and 0 as a number of degrees, "−15°".
  static std::vector<std::string> TwilightChoices();
  static std::string TwilightChoice(double sunAltitude);
  // Reads the Sun's limit back from the window's field: one of the choices,
  // a twilight's name or a number of degrees (see ReadTwilight, which
  // raises the Czech message for anything else).
  static double ReadTwilightChoice(std::string_view text);

  // A limit of brightness or depth as its field shows it ("12", "0,35"),
  // empty when there is none.
  static std::string LimitFieldText(const std::optional<double> &limit);
  // Reads a limit's field: empty (or blanks) is no limit, "12", "12,5",
  // "12.5" and a trailing "mag" are numbers; anything else raises
  // EKalvornaError with a Czech message naming the field (what: "Jasnost v
  // maximu"). Compute checks the range.
  static std::optional<double> ReadLimitField(std::string_view text, std::string_view what);

  // The kind of instrument whose limits of brightness and depth
  // (Options.MaxMagnitude, Options.MinDepth) are in use: the kind of the
  // last new protocol at first, with the limits the configuration keeps
  // for it.
  TProtocolKind Instrument() const { return FInstrument; }
  // Keeps the limits in use for the kind of instrument chosen so far (in
  // the configuration) and brings those the configuration keeps for kind.
  void SetInstrument(TProtocolKind kind);
  // Keeps the limits in use for the chosen kind of instrument in the
  // configuration (Compute does it too); the configuration file is written
  // when the main window closes.
  void RememberLimits();

  // The chosen site, or none.
  const TSite *Site() const;

  // Reads the catalogue files (again); the next Compute uses them.
  void ReloadCatalog();
  // The catalogue as the last Compute read it, or none yet.
  const TPredictionCatalog *LoadedCatalog() const { return FCatalog.get(); }
  // The table for the fields as they are, sorted by time. Raises
  // EKalvornaError with a Czech message when a field stands in the way
  // (no site, a season star the catalogue lacks, a period of nights out of
  // range, an option out of range); the table is then empty.
  void Compute();
  // Empties the table (when a field cannot even be read).
  void Clear();
  // What the last Compute found, for the status line.
  const std::string &StatusText() const { return FStatus; }

  size_t RowCount() const { return FRows.size(); }
  const TPredictedMinimum &Row(size_t row) const { return FRows[row]; }
  const TPredictionStar &StarOf(size_t row) const;

  static std::string ColumnTitle(TPredictionColumn column);
  // The night column is shown in the season list only.
  bool ColumnShown(TPredictionColumn column) const;
  std::string Cell(size_t row, TPredictionColumn column) const;

  // Sorts the rows by a column (rows equal in it stay in time order).
  void Sort(TPredictionColumn column, bool descending);
  TPredictionColumn SortColumn() const { return FSortColumn; }
  bool SortDescending() const { return FSortDescending; }

  // The shown columns of every row as tab-separated lines under a line of
  // column titles, for the clipboard.
  std::string CopyText() const;

  // The table as CSV (RFC 4180: commas, quotes where needed, CR LF) with
  // decimal points, for a spreadsheet: the night, the star, p or s, the
  // epoch, JD (UT), the moment in UT and in civil time, the begin and end
  // of the eclipse (empty without D), altitude, azimuth, air mass, the
  // lowest altitude, the magnitudes as the side file writes them, the
  // duration in hours, the Moon's illuminated fraction, its altitude and
  // its distance from the star.
  std::string CsvText() const;
  // The table as an iCalendar file (RFC 5545): one event per minimum from
  // the begin to the end of its eclipse (of the window around the minimum
  // when the side file gives no D), the star and the minimum's data in the
  // description, stamped with the moment Now gives.
  std::string ICalendarText() const;
  // Writes them, replacing the file in one step (EKalvornaError with a
  // Czech message when it cannot be written).
  void SaveCsv(const std::string &path) const;
  void SaveICalendar(const std::string &path) const;
  // The buttons "Uložit CSV…" and "Uložit iCalendar…": ask for the file
  // (in the folder of the last export, under ProposedFileName), ask before
  // replacing one, write it and remember its folder. Returns the path
  // written, or empty when the observer cancelled. Raises EKalvornaError
  // with a Czech message when there is nothing to export or the file
  // cannot be written (the previous file then stays as it was).
  enum class TExportKind { Csv, ICalendar };
  std::string Export(TExportKind kind);

  // The picture of the night with the stars of the given rows: the night of
  // the table, or in the season list the night of the first of those rows
  // (with the rows of that night only).
  void PaintChart(IChartCanvas &canvas, const std::vector<size_t> &rows) const;

  // "Nový protokol" for a row: the main window's command.
  void NewProtocol(size_t row);

  // Lays out the printed list (landscape A4, as many pages as it takes)
  // and, when rows are given, a page with their picture of the night.
  void Print(TPrintEngine &engine, const std::vector<size_t> &chartRows) const;
  // The name the PDF file is offered under, without extension.
  std::string ProposedFileName() const;

  // The offset of the civil time from UT at a moment, in days; the
  // computer's time zone unless a test puts another in.
  std::function<double(double jd)> LocalOffset;
  // The moment (JD, UT) an export is stamped with; the computer's clock
  // unless a test puts another in.
  std::function<double()> Now;

private:
  const TPredictionCatalog &Catalog();
  std::string TimeText(double jd) const;
  std::string Heading() const;
  std::string Conditions() const;
  // Begin and end (JD) of a row's event: its eclipse when known, else the
  // window of the options the table was computed with.
  std::pair<double, double> EventSpan(const TPredictedMinimum &m) const;

  std::unique_ptr<TPredictionCatalog> FCatalog;
  std::vector<TPredictedMinimum> FRows;
  // The fields the rows were computed for.
  bool FComputed = false;
  TSite FSite;
  TPredictionOptions FOptions;
  TDateTime FEvening = 0;
  bool FSeason = false;
  TDateTime FSeasonFrom = 0;
  TDateTime FSeasonTo = 0;
  std::string FStatus;
  TPredictionColumn FSortColumn = TPredictionColumn::UT;
  bool FSortDescending = false;
  TProtocolKind FInstrument = TProtocolKind::Visual;
};

// The offset of the computer's civil time from UT at a moment (days).
double SystemLocalOffset(double jd);
// The computer's clock as a JD (UT).
double SystemClockJD();
