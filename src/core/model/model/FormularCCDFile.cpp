#include "model/FormularCCD.h"

#include "astro/juldat.h"
#include "io/AavsoExport.h"
#include "io/AavsoImport.h"
#include "model/Document.h"
#include "platform/UiPort.h"
#include "util/CodePage.h"
#include "util/DateTime.h"
#include "util/Error.h"
#include "util/FileIO.h"
#include "util/Numbers.h"
#include "util/Utils.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

// "RZ CAS" and "RZ Cas" name the same star; blanks between words do not count.
bool SameName(const std::string &a, const std::string &b) {
  return AsciiUpperCase(StripBlanks(a)) == AsciiUpperCase(StripBlanks(b));
}

std::string ClockUT(double jd) {
  return FormatDateTime("hh:nn", JDToDateTime(jd));
}

} // namespace

TImportReport TFormularCCD::ImportFile(const std::string &fileName) {
  // The file is read whole and understood before the table is touched, so
  // a file that cannot be read, holds no measurement or whose questions are
  // cancelled leaves the table as it was.
  const std::string bytes = ImportText(ReadFileBytes(fileName));
  TImportReport report;
  std::vector<TImportedRow> rows;
  TAavsoFile file;
  const TAavsoSeries *series = nullptr;
  if (IsAavsoExtended(bytes)) {
    file = ReadAavsoExtended(bytes, report);
    int chosen = 0;
    if (file.Series.size() > 1) {
      std::vector<std::string> captions;
      for (const TAavsoSeries &s : file.Series)
        captions.push_back(SeriesCaption(s));
      if (!Ui.SelectItem("Načíst pozorování ze souboru...",
                         "Soubor obsahuje měření více hvězd nebo filtrů. Vyberte, která se mají načíst:",
                         captions, chosen) ||
          chosen < 0 || chosen >= static_cast<int>(file.Series.size())) {
        report.Cancelled = true;
        return report;
      }
    }
    if (!file.Series.empty()) {
      series = &file.Series[static_cast<size_t>(chosen)];
      rows = AavsoRows(file, *series);
    }
  } else {
    rows = ReadImportTable(bytes, report);
  }
  report.Read = static_cast<int>(rows.size());
  if (rows.empty())
    throw EKalvornaError(NothingImportedMessage(report));

  // The table is sorted here, stably: measurements of one moment keep the
  // order the file gives them.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const TImportedRow &a, const TImportedRow &b) { return a.JD < b.JD; });
  // A protocol is one night. A file of a whole season (or of a satellite's
  // weeks) would spread its chart over all of them, so one night is chosen.
  const std::vector<TImportNight> nights = ImportNights(rows);
  int chosenNight = 0;
  if (nights.size() > 1) {
    std::vector<TNightChoice> choices;
    for (const TImportNight &night : nights)
      choices.push_back({NightDateText(night.Evening), ClockUT(rows[night.Begin].JD),
                         ClockUT(rows[night.End - 1].JD), static_cast<int>(night.Count())});
    if (!Ui.SelectNight(choices, chosenNight) || chosenNight < 0 ||
        chosenNight >= static_cast<int>(nights.size())) {
      report.Cancelled = true;
      return report;
    }
  }
  const TImportNight &night = nights[static_cast<size_t>(chosenNight)];
  report.Nights = static_cast<int>(nights.size());
  report.Evening = night.Evening;
  report.Read = static_cast<int>(night.Count());
  report.OtherNightsRead = static_cast<int>(rows.size() - night.Count());
  // The evening date cannot hold every night a Julian Date can name; the
  // night is not moved to another date without a word.
  if (night.Evening < FirstNightDate() || night.Evening > LastNightDate())
    throw EKalvornaError("Měření jsou z noci " + NightDateText(night.Evening) +
                         ", datum protokolu může ležet jen mezi " +
                         FormatDateTime("d. m. yyyy", FirstNightDate()) + " a " +
                         FormatDateTime("d. m. yyyy", LastNightDate()) + ". Tabulka zůstala beze změny.");

  ClearTable();
  TCellTable &grid = Doc.Grid;
  grid.SetRowCount(static_cast<int>(night.Count()) + 1);
  int row = 1;
  const TImportedRow *first = &rows[night.Begin];
  for (size_t i = night.Begin; i < night.End; ++i) {
    const TImportedRow &r = rows[i];
    grid.SetCell(0, row, FormatInt(row));
    grid.SetCell(1, row, ImportedTimeText(r));
    grid.SetCell(2, row, ImportedMagnitudeText(r));
    grid.SetCell(3, row, "");
    grid.SetCell(4, row, "");
    report.Limits += r.Fainter;
    if (r.Line < first->Line)
      first = &r;
    ++row;
  }
  // The night's first line in the file names the evening and where the
  // minimum line starts.
  Doc.SetDatum(night.Evening);
  // Where the night starts, not where the observer found the minimum.
  Doc.SetMinimum(first->JD, TMinimumOrigin::Program);
  if (series)
    TakeSeriesNames(*series, report);
  return report;
}

void TFormularCCD::TakeSeriesNames(const TAavsoSeries &series, TImportReport &report) {
  // The report names its star and filter; an empty header takes them, a
  // header that says otherwise keeps its own and the summary says so.
  const std::string star = ValidUtf8(Trim(series.Star));
  if (star.empty())
    report.Notes.push_back("Soubor neuvádí jméno hvězdy.");
  else if (Trim(Doc.Hvezda).empty())
    Doc.Hvezda = star;
  else if (!SameName(star, Doc.Hvezda))
    report.Notes.push_back("Soubor je o hvězdě " + star + ", protokol zůstává o hvězdě " + Trim(Doc.Hvezda) +
                           ".");
  const std::string filter = ValidUtf8(Trim(series.Filter));
  if (filter.empty())
    return;
  if (Trim(Doc.Filtr).empty())
    Doc.Filtr = filter;
  else if (!SameName(filter, Doc.Filtr))
    report.Notes.push_back("Soubor uvádí filtr " + filter + ", v protokolu zůstává " + Trim(Doc.Filtr) + ".");
}

std::vector<TImportedRow> TFormularCCD::AavsoRows(const TAavsoFile &file, const TAavsoSeries &series) {
  std::vector<TImportedRow> rows;
  for (const TAavsoObservation &o : file.Observations) {
    if (o.Star != series.Star || o.Filter != series.Filter)
      continue;
    double jd = o.Date;
    if (o.Heliocentric) {
      // The table holds geocentric moments; the star's coordinates turn the
      // report's heliocentric ones back. Without them (or with the empty
      // defaults) that cannot be done honestly.
      if (!Doc.CoordinatesKnown())
        throw EKalvornaError("Soubor uvádí časy jako HJD. Pro jejich převod na JD vyplňte nejprve souřadnice "
                             "hvězdy (rektascenzi a deklinaci) nebo je načtěte z katalogu.");
      jd = GeocentricFromHeliocentric(jd, Doc.GetRA(), Doc.GetDEC());
    }
    rows.push_back({jd, o.Magnitude, o.Fainter, o.DateDecimals, o.MagnitudeDecimals, o.Line});
  }
  return rows;
}

void TFormularCCD::ExportFile(int index, const std::string &fileName) {
  // The observer's code of the AAVSO is the window's to add (ExportLayoutCount).
  const TProtocol protocol = Doc.BuildProtocol();
  WriteFileAtomic(fileName, index == 4 ? AavsoExtendedFile(protocol, "") : PlainTableFile(protocol, index));
}
