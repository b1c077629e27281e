#pragma once

#include "analysis/EphemerisFit.h"
#include "document/Protocol.h"
#include "util/DateTime.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class TKatalog;

// The minima of a season: every protocol file with a moment of minimum,
// read from folders and files, with what a report of each minimum states
// (heliocentric and barycentric moments, epoch and O - C against the star's
// light elements).

// A star's light elements (heliocentric M0 as a full JD, P in days) and
// coordinates as the catalogue writes them.
struct TStarElements {
  double M0 = 0.0;
  double Period = 0.0;
  std::string RA;
  std::string DEC;
};

// The catalogue's values of a star, or nothing when it does not know it.
using TElementsLookup = std::function<std::optional<TStarElements>(const std::string &star)>;

// Where the elements of a minimum's O - C come from.
enum class TElementsSource { None, Catalogue, File };

struct TSeasonMinimum {
  std::string Star;
  TProtocolKind Kind = TProtocolKind::Visual;
  TDateTime Evening = 0; // the evening date of the night
  double JD = 0.0;       // geocentric, UT
  // Empty when neither the protocol nor the catalogue gives coordinates.
  std::optional<double> HJD;
  std::optional<double> BJD; // TDB
  // Empty without elements (or without coordinates, as the elements are
  // heliocentric).
  std::optional<double> Epoch;
  std::optional<double> OC; // days, HJD against the elements
  TElementsSource Elements = TElementsSource::None;
  double M0 = 0.0; // the elements used
  double Period = 0.0;
  std::string Filter;
  std::string Observer;
  int Points = 0; // observations in the table
  // How the minimum was found, when the assistant found it ("mirror",
  // "kvw", "fit"), and its error in days.
  std::string Method;
  std::optional<double> Sigma;
  std::string File;
  // A minimum from a published list rather than a protocol; Observer then
  // holds its source.
  bool Literature = false;
  // The star's coordinates the moments were reduced with, as written.
  std::string RA;
  std::string DEC;

  bool Secondary() const { return Epoch && *Epoch != static_cast<double>(static_cast<long long>(*Epoch)); }
};

// The minimum a protocol reports, or nothing when it has none: no
// observation, or a moment the observer never set. A file states the
// latter (TMinimumReportData::Timed); of an older file the moment counts
// when the assistant placed it, or when it has left 0 h UT of the night (a
// new protocol's moment) and lies among the observations, not on the
// first or the last of them (an import's moment). The coordinates come from the
// protocol, else from the catalogue; the elements from the catalogue, else
// from the protocol.
std::optional<TSeasonMinimum> SeasonMinimumOf(const TProtocol &protocol, const std::string &file,
                                              const TElementsLookup &lookup);

// The lookup of a catalogue (it must outlive the lookup and not change
// while a scan runs).
TElementsLookup CatalogueLookup(const TKatalog &catalog);

// The state of a scan that another thread may watch and stop.
struct TScanProgress {
  std::atomic<size_t> Total{0};
  std::atomic<size_t> Done{0};
  std::atomic<bool> Cancel{false};
  // Set when the scan is over (also when it was cancelled).
  std::atomic<bool> Finished{false};
};

struct TScanError {
  std::string File;
  std::string Message; // Czech
};

struct TScanResult {
  std::vector<TSeasonMinimum> Minima; // in the order of the files
  std::vector<TScanError> Errors;     // files that could not be read
  size_t Files = 0;                   // files read (with or without a minimum)
  bool Cancelled = false;
};

// The protocol files among paths and the folders among them that could not
// be read (each reported as an unreadable file is).
struct TProtocolFiles {
  std::vector<std::string> Files;
  std::vector<TScanError> Errors;
};

// The protocol files among paths: every ".xml" file under a folder (at any
// depth) and every file named itself, in the order given. A file reached
// twice (named twice, or through a symbolic link) is listed once. Raises
// EInOutError when a folder cannot be walked whole (no descriptor left).
TProtocolFiles CollectProtocolFiles(const std::vector<std::string> &paths);

// Reads the files on threads of their own (threads 0: as many as the
// machine has cores, at most 8) and lists their minima. A file that cannot
// be read is reported in Errors and skipped. Setting progress.Cancel stops
// the scan soon; the result then holds what was read before.
TScanResult ScanMinima(const std::vector<std::string> &files, const TElementsLookup &lookup,
                       TScanProgress &progress, unsigned threads = 2);
// The same for the files found, with the folders that could not be read
// first among the errors.
TScanResult ScanMinima(const TProtocolFiles &files, const TElementsLookup &lookup, TScanProgress &progress,
                       unsigned threads = 2);

// A star of the list with the points of its O - C: the minima that have a
// heliocentric moment and an epoch, numbered with the elements of the
// star's first such minimum (files may state different elements) and
// weighted by their stated errors.
struct TSeasonStar {
  std::string Name;
  double M0 = 0.0;
  double Period = 0.0;
  std::vector<size_t> Minima; // indices into the list given
  std::vector<TFitPoint> Points;
};

// The stars of a list in the order of their first minimum.
std::vector<TSeasonStar> SeasonStars(const std::vector<TSeasonMinimum> &minima);

// The minima of one star: names compared as observers write them
// (StarNameKey: letter case, blanks and the zeros of V-numbers aside).
bool SameStar(const std::string &a, const std::string &b);
