/*
 * Implements the document's side of protocol files and of the minimum report. HeaderProtocol and
 * BuildProtocol fill a TProtocol from the document, and SetHeader and SetRowsAndMinimum fill the
 * document from one. Dates are clamped to the supported nights. The heliocentric, barycentric and
 * ephemeris values are computed only when CoordinatesKnown holds. Every change of the moment goes
 * through SetMinimum and PlausibleMinimumJD, with a note of whether the observer timed it.
 * AcceptMinimum also records method and sigma, which are saved only while the moment is unchanged.
 * ApplyComparisonNotes puts the file's notes back onto the comparison rows by letter.
 */
#include "model/Document.h"

#include "analysis/Barycentric.h"
#include "astro/Coordinates.h"
#include "astro/juldat.h"
#include "catalog/CatalogValues.h"
#include "io/ProtocolFile.h"
#include "util/Numbers.h"
#include "util/Utils.h"

#include <algorithm>
#include <map>

TDateTime FirstNightDate() {
  return EncodeDate(FirstNightYear, 1, 1);
}

TDateTime LastNightDate() {
  return EncodeDate(LastNightYear, 12, 31);
}

TDocument::TDocument() : Datum(FirstNightDate()) {}

void TDocument::SetDatum(TDateTime date) {
  TDateTime value = DateOf(date);
  // The negated test also sends a NaN date to the first night.
  if (!(value >= FirstNightDate()))
    value = FirstNightDate();
  if (value > LastNightDate())
    value = LastNightDate();
  Datum = value;
}

double TDocument::GetRA() const {
  return CatalogRAHours(RA);
}

double TDocument::GetDEC() const {
  return CatalogDECDegrees(DEC);
}

bool TDocument::CoordinatesKnown() const {
  const TCoordinateReading ra = ParseRightAscension(RA);
  const TCoordinateReading dec = ParseDeclination(DEC);
  // "000000.0" and "+000000" are what a protocol holds before the star's
  // coordinates are filled in, not a position of a star.
  return ra.Ok && dec.Ok && !(ra.Value == 0.0 && dec.Value == 0.0);
}

double TDocument::GetM0() const {
  return CatalogEpochJD(Min);
}

double TDocument::GetPER() const {
  return CatalogPeriod(PER);
}

TMinimumReport TDocument::MinimumReport(double minimumJD, double minimumHJD) const {
  TMinimumReport report;
  // BJDTDB is filled only when BarycentricTime yields a value; otherwise the report's default
  // stays.
  if (const auto barycentric = BarycentricTime(minimumJD, GetRA(), GetDEC()))
    report.BJDTDB = barycentric->BJDTDB;
  // The elements of the catalogue are heliocentric, so the heliocentric
  // moment is compared with them.
  report.Ephemeris = CompareWithEphemeris(minimumHJD, GetM0(), GetPER());
  return report;
}

TProtocol TDocument::HeaderProtocol() const {
  TProtocol p;
  p.Kind = Kind;
  p.Hvezda = Hvezda;
  p.Pozorovatel = Pozorovatel;
  p.Bydliste = Bydliste;
  p.Stanoviste = Stanoviste;
  p.Pristroj = Pristroj;
  p.Zvetseni = Zvetseni;
  p.Kamera = Kamera;
  p.Filtr = Filtr;
  p.Datum = Datum;
  p.Podminky = Podminky;
  p.RA = RA;
  p.DEC = DEC;
  p.Min = Min;
  p.PER = PER;
  p.MAPKA = MAPKA;
  p.Pocet = Pocet;
  p.Sestupnych = Sestupnych;
  p.MinimumJD = MinimumJD;
  p.Report.Timed = MinimumTimed;
  return p;
}

TProtocol TDocument::BuildProtocol() const {
  TProtocol p = HeaderProtocol();
  // The moment as the file keeps it, and the report computed from that.
  p.MinimumJD = StoredMinimumJD(MinimumJD);
  p.Rows.reserve(static_cast<size_t>(Grid.RowCount()));
  // Grid row 0 is the header and column 0 the row number, so grid row r becomes file row r - 1
  // from columns 1 to 4.
  for (int row = 1; row < Grid.RowCount(); ++row)
    p.Rows.push_back({Grid.Cell(1, row), Grid.Cell(2, row), Grid.Cell(3, row), Grid.Cell(4, row)});
  // Comparison rows are written only for a visual protocol.
  if (p.Kind == TProtocolKind::Visual)
    for (int row = 1; row < Comps.RowCount(); ++row)
      p.Comps.push_back({Comps.Cell(0, row), Comps.Cell(1, row), Comps.Cell(2, row)});
  // Without known coordinates, no correction, HJD, BJD, epoch or O-C is written.
  if (!CoordinatesKnown()) {
    p.Report.Heliocentric = false;
  } else {
    // The correction is taken for the coordinates as they stand now: the
    // last value shown may be older than the latest edit of RA or DEC.
    p.Report.HelCorrection = HeliocentricCorrection(GetRA(), GetDEC(), p.MinimumJD);
    p.Report.MinimumHJD = p.MinimumJD + p.Report.HelCorrection;
    const TMinimumReport report = MinimumReport(p.MinimumJD, p.Report.MinimumHJD);
    p.Report.BJDTDB = report.BJDTDB;
    if (report.Ephemeris) {
      p.Report.Epoch = report.Ephemeris->Epoch;
      p.Report.OC = report.Ephemeris->OC;
    }
  }
  // Method and sigma are saved only while the minimum is still the accepted moment; any later move
  // drops them from the file.
  if (AcceptedMinimum && AcceptedMinimum->JD == MinimumJD) {
    p.Report.Method = MethodKey(AcceptedMinimum->Method);
    p.Report.Sigma = AcceptedMinimum->Sigma;
  }
  return p;
}

void TDocument::SetHeader(const TProtocol &p) {
  Hvezda = p.Hvezda;
  Pozorovatel = p.Pozorovatel;
  Bydliste = p.Bydliste;
  Stanoviste = p.Stanoviste;
  Pristroj = p.Pristroj;
  Zvetseni = p.Zvetseni;
  Kamera = p.Kamera;
  Filtr = p.Filtr;
  Podminky = p.Podminky;
  // The date goes through SetDatum, so it is clamped and loses its time of day.
  SetDatum(p.Datum);
  RA = p.RA;
  DEC = p.DEC;
  Min = p.Min;
  PER = p.PER;
  MAPKA = p.MAPKA;
  Pocet = p.Pocet;
  Sestupnych = p.Sestupnych;
}

void TDocument::SetRowsAndMinimum(const TProtocol &p) {
  const int rows = static_cast<int>(p.Rows.size());
  // At least the header and one data row, even for a protocol without rows; extra rows get only
  // their number.
  Grid.SetRowCount(std::max(2, rows + 1));
  for (int row = 1; row < Grid.RowCount(); ++row) {
    Grid.SetCell(0, row, FormatInt(row));
    if (row > rows)
      continue;
    const TObservationRow &cells = p.Rows[static_cast<size_t>(row - 1)];
    Grid.SetCell(1, row, cells.Time);
    Grid.SetCell(2, row, cells.Value);
    Grid.SetCell(3, row, cells.Derived);
    Grid.SetCell(4, row, cells.Note);
  }
  RestoreMinimum(p);
  // Reset first, so a protocol without method or sigma keeps no acceptance from the previous
  // document.
  AcceptedMinimum.reset();
  if (const auto method = MethodFromKey(p.Report.Method); method && p.Report.Sigma)
    AcceptedMinimum = TAcceptedMinimum{p.MinimumJD, *method, *p.Report.Sigma};
}

void TDocument::UpdateReport() {
  const double minimumJD = StoredMinimumJD(MinimumJD);
  Heliocentric = CoordinatesKnown();
  MinimumBJD.reset();
  Ephemeris.reset();
  if (!Heliocentric) {
    // No values for the point 0 h, 0 degrees.
    HelCorrection = 0.0;
    MinimumHJD = minimumJD;
    return;
  }
  HelCorrection = HeliocentricCorrection(GetRA(), GetDEC(), minimumJD);
  MinimumHJD = minimumJD + HelCorrection;
  const TMinimumReport report = MinimumReport(minimumJD, MinimumHJD);
  MinimumBJD = report.BJDTDB;
  Ephemeris = report.Ephemeris;
}

void TDocument::SetMinimum(double jd, TMinimumOrigin origin) {
  MinimumJD = PlausibleMinimumJD(jd, Datum);
  switch (origin) {
  case TMinimumOrigin::Observer:
    MinimumTimed = true;
    break;
  case TMinimumOrigin::Program:
    MinimumTimed = false;
    break;
  case TMinimumOrigin::NewProtocol:
    // Neither set by the observer nor known not to be: saved without saying.
    MinimumTimed.reset();
    break;
  // Dragging and moving to another night keep the timing flag as it was.
  case TMinimumOrigin::Dragging:
  case TMinimumOrigin::Night:
    break;
  }
}

void TDocument::RestoreMinimum(const TProtocol &p) {
  MinimumJD = p.MinimumJD;
  MinimumTimed = p.Report.Timed;
}

double TDocument::MinimumOnNight() const {
  // With the usual noon-based JD, midnight after Datum is N + 0.5, where N is the noon of Datum,
  // and Trunc gives N. Adding the fraction of the minimum keeps its time of day, for example N +
  // 0.6, 02:24 the next morning.
  return Trunc(DateTimeToJD(Datum + 1)) + Frac(MinimumJD);
}

bool TDocument::MoveMinimumToNight() {
  const double previous = MinimumJD;
  SetMinimum(MinimumOnNight(), TMinimumOrigin::Night);
  // Reports whether the moment actually changed.
  return MinimumJD != previous;
}

void TDocument::AcceptMinimum(TMinimumMethod method, const TMinimumTiming &timing) {
  AcceptedMinimum = TAcceptedMinimum{timing.T, method, timing.Sigma};
  SetMinimum(timing.T, TMinimumOrigin::Observer);
}

void TDocument::SetCatalogValues(const std::string &name, const std::string &ra, const std::string &dec,
                                 const std::string &m0, const std::string &per) {
  Hvezda = name;
  RA = ToLocalDecimal(ra);
  DEC = ToLocalDecimal(dec);
  Min = ToLocalDecimal(m0);
  PER = ToLocalDecimal(per);
}

void ApplyComparisonNotes(TCellTable &Comps, const std::vector<TComparisonRow> &comps) {
  // The comparison scale was rebuilt from the estimates; the notes go back
  // to the stars they were written for.
  std::map<std::string, size_t> first;
  for (size_t i = 0; i < comps.size(); ++i)
    if (!comps[i].Letter.empty())
      first.emplace(comps[i].Letter, i);
  std::vector<bool> placed(comps.size(), false);
  for (int row = 1; row < Comps.RowCount(); ++row) {
    const std::string &letter = Comps.Cell(0, row);
    const auto found = letter.empty() ? first.end() : first.find(letter);
    // Each file entry is placed once; a further row with the same letter, or a row without a
    // letter, gets an empty note.
    if (found == first.end() || placed[found->second]) {
      Comps.SetCell(2, row, "");
      continue;
    }
    Comps.SetCell(2, row, comps[found->second].Note);
    placed[found->second] = true;
  }
  // A note without a star on the scale (none named, or one the estimates no
  // longer place) is kept in the free rows below the scale, in file order.
  int row = 1;
  for (size_t i = 0; i < comps.size(); ++i) {
    if (placed[i] || comps[i].Note.empty())
      continue;
    // A free row has both its letter and its note empty; when none is left the table grows by one
    // row.
    while (row < Comps.RowCount() && !(Comps.Cell(0, row).empty() && Comps.Cell(2, row).empty()))
      ++row;
    if (row >= Comps.RowCount())
      Comps.SetRowCount(row + 1);
    Comps.SetCell(2, row, comps[i].Note);
    ++row;
  }
}
