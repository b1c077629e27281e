#include "analysis/SeasonMinima.h"

#include "analysis/Barycentric.h"
#include "analysis/Ephemeris.h"
#include "astro/Coordinates.h"
#include "astro/juldat.h"
#include "catalog/CatalogValues.h"
#include "catalog/Katalog.h"
#include "document/Cells.h"
#include "io/ProtocolFile.h"
#include "util/FileIO.h"
#include "util/Numbers.h"
#include "util/StarNames.h"
#include "util/Utils.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <set>
#include <thread>

namespace {

// The direction of a star from its two texts; nothing when either cannot be
// read or both are still the zeros of an empty header.
std::optional<std::pair<double, double>> Direction(const std::string &ra, const std::string &dec) {
  const TCoordinateReading r = ParseRightAscension(ra);
  const TCoordinateReading d = ParseDeclination(dec);
  if (!r.Ok || !d.Ok || (r.Value == 0.0 && d.Value == 0.0))
    return std::nullopt;
  return std::make_pair(r.Value, d.Value);
}

int CountPoints(const TProtocol &p) {
  int count = 0;
  for (const TObservationRow &row : p.Rows)
    if (!row.Time.empty() && !row.Value.empty())
      ++count;
  return count;
}

// The moment of an observation row, full JD (UT): a CCD row's JD, a visual
// row's "hh:mm" on its night (the small hours belong to the day after the
// evening). Nothing for a time that cannot be read.
std::optional<double> RowMoment(const TProtocol &p, const TObservationRow &row) {
  if (p.Kind == TProtocolKind::CCD) {
    double jd = 0.0;
    return ReadCcdTime(row.Time, jd) ? std::optional<double>(jd) : std::nullopt;
  }
  const std::string text = Trim(row.Time);
  const size_t colon = text.find(':');
  int hour = 0;
  int minute = 0;
  if (colon == std::string::npos || !TryStrToInt(text.substr(0, colon), hour) ||
      !TryStrToInt(text.substr(colon + 1), minute) || hour < 0 || hour > 23 || minute < 0 || minute > 59)
    return std::nullopt;
  const TDateTime day = DateOf(p.Datum) + (hour < 12 ? 1 : 0);
  return DateTimeToJD(day + hour / 24.0 + minute / 1440.0);
}

// Whether the moment lies among the observations, apart from the first and
// the last of them (where an import or an untouched field leaves it).
bool AmongObservations(const TProtocol &p, double moment) {
  std::optional<double> first;
  std::optional<double> last;
  for (const TObservationRow &row : p.Rows) {
    if (row.Time.empty() || row.Value.empty())
      continue;
    if (const auto jd = RowMoment(p, row)) {
      first = first ? std::min(*first, *jd) : *jd;
      last = last ? std::max(*last, *jd) : *jd;
    }
  }
  // Visual times are whole minutes: the same minute is the same moment.
  const double tolerance = (p.Kind == TProtocolKind::CCD ? 0.5 : 30.0) / 86400.0;
  return first && moment > *first + tolerance && moment < *last - tolerance;
}

std::string Trimmed(const std::string &text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos)
    return {};
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

} // namespace

bool SameStar(const std::string &a, const std::string &b) {
  return SameStarName(a, b);
}

std::optional<TSeasonMinimum> SeasonMinimumOf(const TProtocol &p, const std::string &file,
                                              const TElementsLookup &lookup) {
  TSeasonMinimum m;
  m.Points = CountPoints(p);
  m.Method = p.Report.Method;
  if (m.Points == 0 || !std::isfinite(p.MinimumJD))
    return std::nullopt;
  // A file that says whether the observer set the moment is believed.
  // Older files do not say: a new protocol's moment is 0 h UT of its night
  // and an import's its first measurement, so a moment left there, or
  // anywhere outside the observations, was never timed (the minute buttons
  // could put it there, but then the observer is unlikely to have found it
  // so).
  if (p.Report.Timed && !*p.Report.Timed)
    return std::nullopt;
  if (!p.Report.Timed) {
    const bool placed = !m.Method.empty() || std::fabs(p.MinimumJD - NightMiddleJD(p.Datum)) > 0.5 / 86400.0;
    if (!placed || !AmongObservations(p, p.MinimumJD))
      return std::nullopt;
  }
  m.Star = Trimmed(p.Hvezda);
  m.Kind = p.Kind;
  m.Evening = p.Datum;
  m.JD = p.MinimumJD;
  m.Filter = p.Kind == TProtocolKind::CCD ? p.Filtr : std::string();
  m.Observer = p.Pozorovatel;
  m.Sigma = p.Report.Sigma;
  m.File = file;

  const std::optional<TStarElements> catalogue = lookup && !m.Star.empty() ? lookup(m.Star) : std::nullopt;
  auto direction = Direction(p.RA, p.DEC);
  if (direction) {
    m.RA = p.RA;
    m.DEC = p.DEC;
  } else if (catalogue && (direction = Direction(catalogue->RA, catalogue->DEC))) {
    m.RA = catalogue->RA;
    m.DEC = catalogue->DEC;
  }
  if (direction) {
    m.HJD = m.JD + HeliocentricCorrection(direction->first, direction->second, m.JD);
    if (const auto barycentric = BarycentricTime(m.JD, direction->first, direction->second))
      m.BJD = barycentric->BJDTDB;
  }
  if (catalogue && catalogue->M0 > 0 && catalogue->Period > 0) {
    m.Elements = TElementsSource::Catalogue;
    m.M0 = catalogue->M0;
    m.Period = catalogue->Period;
  } else if (CatalogEpochJD(p.Min) > 0 && CatalogPeriod(p.PER) > 0) {
    m.Elements = TElementsSource::File;
    m.M0 = CatalogEpochJD(p.Min);
    m.Period = CatalogPeriod(p.PER);
  }
  if (m.HJD && m.Elements != TElementsSource::None)
    if (const auto comparison = CompareWithEphemeris(*m.HJD, m.M0, m.Period)) {
      m.Epoch = comparison->Epoch;
      m.OC = comparison->OC;
    }
  return m;
}

TElementsLookup CatalogueLookup(const TKatalog &catalog) {
  return [&catalog](const std::string &star) -> std::optional<TStarElements> {
    const TKatEntry *entry = catalog.Find(star);
    if (!entry)
      return std::nullopt;
    return TStarElements{CatalogEpochJD(entry->Record.M0), CatalogPeriod(entry->Record.PER), entry->Record.RA,
                         entry->Record.DEC};
  };
}

TProtocolFiles CollectProtocolFiles(const std::vector<std::string> &paths) {
  TProtocolFiles found;
  std::set<std::string> names;
  std::set<TFileIdentity> identities;
  auto add = [&](const std::string &file, const std::optional<TFileIdentity> &identity) {
    // A path that names nothing is kept (its reading reports it); anything
    // else counts once, under whatever name it was reached first.
    if (identity ? identities.insert(*identity).second : names.insert(file).second)
      found.Files.push_back(file);
  };
  for (const std::string &path : paths) {
    if (DirectoryExists(path)) {
      TTreeWalk walk = WalkTree(path, ".xml");
      for (TTreeFile &file : walk.Files)
        add(file.Path, file.Identity);
      for (TTreeProblem &problem : walk.Unreadable)
        found.Errors.push_back({std::move(problem.Path), std::move(problem.Message)});
    } else {
      add(path, IdentityOf(path));
    }
  }
  return found;
}

TScanResult ScanMinima(const std::vector<std::string> &files, const TElementsLookup &lookup,
                       TScanProgress &progress, unsigned threads) {
  if (threads == 0)
    threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  threads = static_cast<unsigned>(std::min<size_t>(threads, std::max<size_t>(files.size(), 1)));
  progress.Total = files.size();
  progress.Done = 0;
  progress.Finished = false;

  // One slot per file keeps the order of the files whatever thread reads
  // which; the threads take the next file from a shared counter.
  struct TSlot {
    bool Read = false;
    std::optional<TSeasonMinimum> Minimum;
    std::optional<std::string> Error;
  };
  std::vector<TSlot> slots(files.size());
  std::atomic<size_t> next{0};
  const TProtocol blank;
  auto work = [&]() {
    for (;;) {
      if (progress.Cancel.load(std::memory_order_relaxed))
        return;
      const size_t i = next.fetch_add(1);
      if (i >= files.size())
        return;
      TSlot &slot = slots[i];
      try {
        const std::string bytes = ReadFileBytes(files[i]);
        const TProtocolReadResult read = ReadProtocol(bytes, blank, files[i]);
        slot.Minimum = SeasonMinimumOf(read.Protocol, files[i], lookup);
      } catch (const std::exception &error) {
        slot.Error = error.what();
      }
      slot.Read = true;
      progress.Done.fetch_add(1);
    }
  };
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t)
    pool.emplace_back(work);
  work();
  for (std::thread &thread : pool)
    thread.join();

  TScanResult result;
  result.Cancelled = progress.Cancel.load();
  progress.Finished = true;
  for (size_t i = 0; i < slots.size(); ++i) {
    TSlot &slot = slots[i];
    if (!slot.Read)
      continue;
    ++result.Files;
    if (slot.Error)
      result.Errors.push_back({files[i], std::move(*slot.Error)});
    else if (slot.Minimum)
      result.Minima.push_back(std::move(*slot.Minimum));
  }
  return result;
}

TScanResult ScanMinima(const TProtocolFiles &files, const TElementsLookup &lookup, TScanProgress &progress,
                       unsigned threads) {
  TScanResult result = ScanMinima(files.Files, lookup, progress, threads);
  result.Errors.insert(result.Errors.begin(), files.Errors.begin(), files.Errors.end());
  return result;
}

std::vector<TSeasonStar> SeasonStars(const std::vector<TSeasonMinimum> &minima) {
  std::vector<TSeasonStar> stars;
  for (size_t i = 0; i < minima.size(); ++i) {
    const TSeasonMinimum &m = minima[i];
    if (!m.HJD || !m.Epoch)
      continue;
    auto star = std::find_if(stars.begin(), stars.end(),
                             [&](const TSeasonStar &s) { return SameStar(s.Name, m.Star); });
    if (star == stars.end()) {
      stars.push_back({m.Star, m.M0, m.Period, {}, {}});
      star = stars.end() - 1;
    }
    const auto comparison = CompareWithEphemeris(*m.HJD, star->M0, star->Period);
    if (!comparison)
      continue;
    star->Minima.push_back(i);
    star->Points.push_back({comparison->Epoch, *m.HJD, m.Sigma.value_or(0.0)});
  }
  return stars;
}
