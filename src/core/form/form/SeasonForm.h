#pragma once

#include "analysis/EphemerisFit.h"
#include "analysis/SeasonMinima.h"
#include "model/OCChart.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class IChartCanvas;
class TKatalog;

// The columns of the list of minima, in the order shown.
enum class TSeasonColumn {
  Star,
  Evening,   // the night's date
  HJD,       // heliocentric, UTC
  BJD,       // barycentric, TDB
  Type,      // p or s
  Epoch,     //
  OCDays,    // against the elements (HJD)
  OCMinutes, //
  Kind,      // visual or CCD
  Source,    // own observation, or the literature file
  Filter,    //
  Observer,  //
  Points,    // observations
  Method,    // of the assistant
  Sigma,     // its error, days
  File,      //
};
constexpr int SeasonColumnCount = 16;

// The window "Přehled minim" as data: the folders and files chosen, the
// minima found in them, their order, the texts of the cells and the exports.
class TSeasonForm {
public:
  // catalog: the stars' elements and coordinates; it must outlive the form.
  explicit TSeasonForm(const TKatalog &catalog);

  const TKatalog &Catalog;
  // Folders (searched at every depth) and files, in the order chosen.
  std::vector<std::string> Paths;

  // Reads every protocol under Paths. Touches nothing of the form but
  // reading Paths and the catalogue, so it may run on a thread of its own
  // while the form is not changed; SetResult then shows what it found.
  TScanResult Scan(TScanProgress &progress) const;
  void SetResult(TScanResult result);

  const std::vector<TSeasonMinimum> &Minima() const { return FResult.Minima; }
  const std::vector<TScanError> &Errors() const { return FResult.Errors; }
  size_t RowCount() const { return FResult.Minima.size(); }
  const TSeasonMinimum &Row(size_t row) const { return FResult.Minima[row]; }
  std::string Cell(size_t row, TSeasonColumn column) const;
  // The heading states the time scale of the column.
  static std::string ColumnTitle(TSeasonColumn column);
  // Stable: rows that compare equal keep their order; empty values last.
  void Sort(TSeasonColumn column, bool descending);
  // "12 minim ze 40 souborů; 1 soubor nelze přečíst." and the like.
  std::string StatusText() const;
  // The names of the stars, in the order of their first minimum.
  std::vector<std::string> Stars() const;

  // CSV: UTF-8, a header row, commas between fields, decimal points.
  std::string CsvText() const;
  // A table in the layout of published lists of minima: aligned columns,
  // with a heading that names the time scale and the elements used. bjd:
  // the moments as BJD (TDB), otherwise as HJD.
  std::string TableText(bool bjd) const;
  // Both written atomically; raise EInOutError with a Czech message.
  void SaveCsv(const std::string &path) const;
  void SaveTable(const std::string &path, bool bjd) const;

  // Adds the minima of a literature file (its text, read from file) to the
  // list as minima of star; returns how many. The elements are the
  // catalogue's, else those the star's protocols were counted with; the
  // coordinates likewise. The lines it could not read are in Skipped
  // afterwards. Raises EKalvornaError when BJD moments cannot be turned
  // into HJD (no coordinates).
  int AddLiterature(std::string_view text, const std::string &file, const std::string &star);
  std::vector<std::string> Skipped;

private:
  TScanResult FResult;
  // Added from the literature: kept when the protocols are read anew.
  std::vector<TSeasonMinimum> FLiterature;
};

// A minimum from elsewhere (the literature, a database export).
struct TLiteratureMinimum {
  double Time = 0.0;  // full JD on the scale the file names
  double Sigma = 0.0; // days, 0 when none is given
  std::optional<bool> Secondary;
  std::string Source;
};

struct TLiteratureFile {
  bool Barycentric = false; // BJD (TDB) rather than HJD
  std::vector<TLiteratureMinimum> Minima;
  // The lines that could not be read, each as a Czech sentence naming its
  // number and text ("Řádek 9 souboru minim nelze přečíst: ...").
  std::vector<std::string> Skipped;
};

// Lines "HJD [sigma] [p|s] [source]"; blank lines and lines starting with
// "#" are skipped, and a "#" line that names BJD makes the moments BJD
// (TDB). Reduced moments (below 2 000 000) get 2 400 000 added. A line that
// cannot be read is listed in Skipped and the others are kept: one stray
// line does not cost a published list.
TLiteratureFile ParseLiteratureMinima(std::string_view text);

// The minima of a literature file as the list shows minima: marked
// Literature, the source as their observer, file as their file; moments
// on the heliocentric scale (BJD files converted with the star's
// coordinates), epochs and O - C against the star's elements, a primary or
// secondary epoch as the file says. star gives the elements (M0 and P 0
// when unknown) and the coordinates (empty when unknown). Raises
// EKalvornaError when the file is BJD and the coordinates are missing.
std::vector<TSeasonMinimum> LiteratureSeasonMinima(const TLiteratureFile &literature, const std::string &name,
                                                   const std::string &file, const TStarElements &star);

// The O - C diagram of one star as data: its minima from the list and from
// the literature, which of them are left out, the fitted elements, the
// picture and the new elements for the catalogue.
class TOCForm {
public:
  TOCForm(const std::vector<TSeasonMinimum> &minima, const std::string &star);

  std::string Star;
  // The chart data: its points are the star's minima (first from the list,
  // then from the literature) and the elements O - C is counted from.
  TOCChartData Data;
  // For each point: the row of the list it comes from, or -1 (literature
  // added to the diagram alone).
  std::vector<int> Origin;
  bool Quadratic = false;
  // Huber weights for minima far from the others; M0 at the centre of the data.
  bool Robust = false;
  bool Centred = false;
  // Coordinates of the star as the list reduced its moments with.
  std::string RA;
  std::string DEC;

  // Fits the elements to the points that are not left out.
  void Refit();
  // Leaves a point out of the fit or takes it back; refits.
  void Toggle(int point);
  // Adds the minima of a literature file (its text, read from file);
  // returns how many. The lines it could not read are in Skipped
  // afterwards. Raises EKalvornaError when BJD moments cannot be turned
  // into HJD (no coordinates).
  int AddLiterature(std::string_view text, const std::string &file = "");
  std::vector<std::string> Skipped;
  // The fit in words, in Czech, or why there is none.
  std::string FitText() const;
  // Every distinct position the star's minima were reduced with.
  std::vector<std::pair<std::string, std::string>> Positions;

  // What saving the new elements would write into the user catalogue, each
  // value with where it comes from, and the question that lists them.
  struct TElementsToSave {
    std::string Name;
    std::string RA;
    std::string DEC;
    std::string M0;                                   // reduced, 5 decimals
    std::string PER;                                  // 8 decimals
    std::string NameFrom, PositionFrom, ElementsFrom; // Czech
    std::string Question() const;
  };
  // The star's catalogue position is kept when the catalogue knows the
  // star; otherwise the protocols' position is taken when they all agree.
  // Raises EKalvornaError when there is no fit, no position, or positions
  // that disagree.
  TElementsToSave ElementsToSave(const TKatalog &catalog) const;
  // Saves what ElementsToSave lists, as the catalogue dialog saves a star;
  // false when the catalogue refused.
  bool SaveElements(TKatalog &catalog) const;

  // The minimum behind a point.
  const TSeasonMinimum &MinimumOf(int point) const { return FMinima[static_cast<size_t>(point)]; }
  // A point in one line, to tell it from others on the same spot: star,
  // night, kind and filter or the literature, observer or source, file.
  std::string PointText(int point) const;
  // The menu item that leaves the point out or takes it back.
  std::string ToggleText(int point) const;
  // Everything the diagram knows of a point, in a few lines.
  std::string PointDetails(int point) const;

  void Paint(IChartCanvas &canvas) const;
  // Every point under the mouse, the nearest first.
  std::vector<int> Hits(IChartCanvas &canvas, int x, int y) const;
  // The details of every point under the mouse; empty when there is none.
  std::string ToolTip(IChartCanvas &canvas, int x, int y) const;

private:
  std::vector<TSeasonMinimum> FMinima; // one for each point
};

// Where a minimum comes from: "vlastní" (a protocol) or "literatura" with
// the list's file name.
std::string SourceText(const TSeasonMinimum &minimum);
