#pragma once

#include "util/DateTime.h"

#include <string>

class TMainForm;

// The protocol as a file: new, opened, saved, printed, the question before
// it is left unsaved, the recent projects and files dropped on the window.
class TDocumentCommands {
public:
  explicit TDocumentCommands(TMainForm &form) : Form(form) {}
  TDocumentCommands(const TDocumentCommands &) = delete;
  TDocumentCommands &operator=(const TDocumentCommands &) = delete;

  void New();
  void Open();
  // Opens a project after the save question was answered: on success the
  // file is the open one, unmodified, first in the recent projects.
  void OpenProjectFile(const std::string &path);
  // A project named elsewhere (the recent list on the file page, the list
  // of minima): the save question first; false when that was cancelled.
  bool OpenRecentClick(const std::string &path);
  // A file dropped on the window (onTable: on the table of measurements).
  void DropFile(const std::string &path, bool onTable);
  void Save();
  void SaveAs();
  void Print();
  // Offers to save a modified protocol; false when the observer cancelled
  // or the save did not happen.
  bool QuerySave();
  std::string DefaultFileName();
  // Whether the window may close (the save question answered).
  bool CloseQuery();
  // The window closes: the configuration is written.
  void Close();

  // Reads the file whole and shows it, or raises and leaves the open
  // protocol exactly as it was. Clears Modified; shows the reader's warnings.
  void LoadProject(const std::string &fileName);
  void SaveProject(const std::string &fileName);

  // "Nový protokol" of the prediction window: after the save question, a
  // new protocol of the kind the user chooses for the star (name and
  // catalogue values) on the night that begins on the evening; a CCD
  // protocol gets its minimum line at the predicted moment, a visual one
  // not, so that the estimates are not steered by it.
  void NewProtocolForMinimum(const std::string &name, const std::string &ra, const std::string &dec,
                             const std::string &m0, const std::string &per, TDateTime evening,
                             double minimumJD);

private:
  TMainForm &Form;
};
