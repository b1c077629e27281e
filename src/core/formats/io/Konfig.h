#pragma once

#include "astro/Sites.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// The configuration that carries input histories, the kind of the last new
// protocol and the last directories from one run to the next: a value that
// is read from and written to kalvorna.cfg. The main window puts the
// histories into its combo boxes and takes them back before a save.
class TKonfig {
public:
  // The history elements of the file, in file order.
  static constexpr int HistoryCount = 9;
  static constexpr std::array<const char *, HistoryCount> HistoryElements = {
      "POZOROVATEL", "BYDLISTE", "STANOVISTE", "PRISTROJ", "KAMERA",
      "FILTR",       "ZVETSENI", "PODMINKY",   "MAPKA"};
  // No history keeps more entries than this in the file.
  static constexpr int HistoryLimit = 10;

  struct THistory {
    std::vector<std::string> Items; // the newest first
    // Read: the entry the file marks active (the last marked one), else 0.
    int ActiveIndex = 0;
    // Written: the entry to mark active (-1: none).
    int SelectedIndex = -1;
  };

  std::string Element;
  bool Active = false;
  std::string FilePath;
  std::array<THistory, HistoryCount> Histories;
  std::string ProjectDir;
  std::string ImportDir;
  std::string ExportDir;
  std::string ProtocolType;
  // The observer's code at the AAVSO, asked for by the first export in the
  // AAVSO format; empty until then (and in files of older versions).
  std::string AavsoCode;
  // The layout chosen at the last export, offered first at the next one.
  int ExportLayout = 1;
  // The observing sites of the predicted minima and the one chosen first
  // (-1: none). Kept as elements of their own, which older versions pass over.
  std::vector<TSite> Sites;
  int DefaultSite = -1;

  // The limits the prediction window last used with one kind of
  // instrument: [0] visual, [1] CCD (a visual observer sees fewer and
  // deeper minima than a camera). Kept as elements of their own, written
  // only once a limit was set.
  struct TPlanLimits {
    std::optional<double> MaxMagnitude;
    std::optional<double> MinDepth;
    bool operator==(const TPlanLimits &) const = default;
  };
  std::array<TPlanLimits, 2> PlanLimits;

  // Where the main window was when the program last ended: its normal
  // place and size in pixels, and whether it was maximised. An element of
  // its own, written once known, which older versions pass over.
  struct TWindowPlacement {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool Maximized = false;
    bool operator==(const TWindowPlacement &) const = default;
  };
  std::optional<TWindowPlacement> WindowPlacement;

  // The projects opened or saved last, the newest first.
  static constexpr int RecentLimit = 8;
  std::vector<std::string> RecentFiles;
  // Puts a project first in RecentFiles (once), or takes it out.
  void RememberRecent(const std::string &path);
  void ForgetRecent(const std::string &path);

  // What Load gives the directories the file leaves empty: the home
  // directory for projects, imports and exports.
  std::string DefaultProjectDir;
  std::string DefaultDir;

  // Reads FilePath into the histories and fields; a missing file leaves the
  // histories empty. A file that cannot be read whole (a syntax error, an
  // unknown encoding, cut off, unreadable) raises EKalvornaError naming it,
  // with the histories holding what was read up to the error; a site that
  // cannot be read is left out and reported in Warnings. Either way the
  // file is kept: the next Save first renames it (see DamagedCopy).
  void Load();
  // Writes FilePath anew; the previous file survives a failed write. A file
  // that Load could not read whole is first renamed to a name of its own,
  // and nothing is written when that fails.
  void Save();

  // What Load read but had to leave out or read otherwise than written
  // (in Czech), for a message after the start.
  std::vector<std::string> Warnings;
  // The name the next Save renames the old file to, empty when the file
  // was read whole: "kalvorna.cfg.poskozeny", or with "-2", "-3", ... when
  // that name is taken.
  std::string DamagedCopy;

  // A history's entries after a save of the text: the text goes to the top
  // unless it is empty or already an entry (letter case counts); with no
  // entry selected, the list is first cut to make room within the limit.
  static void UpdateHistory(std::vector<std::string> &items, bool itemSelected, const std::string &text);

private:
  void ConfigElement(const std::string &name, const std::vector<std::string> &attributes);
  void ConfigText(const std::string &text);
  void WriteSites(std::string &out) const;
  void ReadPlanLimits(const std::vector<std::string> &attributes);
  void WritePlanLimits(std::string &out) const;
  void ReadWindowPlacement(const std::vector<std::string> &attributes);
  void WriteWindowPlacement(std::string &out) const;
  void DropUnusableSites();
  void KeepDamagedFile();
  // The site whose element is being read, if any.
  bool ReadingSite = false;
  // Why a site of Sites cannot be used (one entry per site, empty: usable).
  std::vector<std::string> SiteProblems;
  // The file's end tag was read.
  bool Ended = false;
};
