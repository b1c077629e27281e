#pragma once

#include "analysis/Prediction.h"
#include "document/Protocol.h"
#include "model/Document.h"
#include "model/Formular.h"
#include "platform/ProgramPaths.h"
#include "platform/UiPort.h"
#include "util/DateTime.h"

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The command line of the program: without a batch option it opens the
// window; with one it does a single job on files and ends, without a window
// and with the same rules the window's commands follow.

// Exit statuses of a batch run.
constexpr int ExitOk = 0;
constexpr int ExitFailure = 1; // an input could not be read, an output not written
constexpr int ExitUsage = 2;   // the command line itself is wrong

enum class TBatchMode {
  Window,  // no batch option: the window, with the arguments as given
  Help,    // --help
  Version, // --version
  Save,    // --save OUT.xml IN.xml
  Import,  // --import IN.txt [--star NAME] [--date YYYY-MM-DD] [--night N] --save OUT.xml
  Export,  // --export N OUT.txt IN.xml
  Info,    // --info IN.xml...
  Pdf,     // --pdf OUT.pdf IN.xml
  Predict, // --predict YYYY-MM-DD --site LAT,LON[,ALT] [--sun-alt DEG] [--min-alt DEG] [--window H] [--star
           // NAME]
  Minimum, // --minimum IN.xml [--trend] [--save OUT.xml]
  Minima,  // --minima [PATH...] [--star NAME] [--literature FILE]... [--elements M0,P]
           // [--coords RA,DEC] [--fit [2]] [--robust] [--center]
  Usage,   // a usage error; Error says what is wrong
};

struct TBatchCommand {
  TBatchMode Mode = TBatchMode::Window;
  // The files read: the project (Save, Export, Pdf), every project (Info),
  // the import file (Import); in window mode every argument as given.
  std::vector<std::string> Inputs;
  // The file written (Save, Import, Export, Pdf; Minimum when given).
  std::string Output;
  // Minima: whether --fit asks for new elements of every star, with the
  // quadratic term (--fit 2), robust weights, M0 at the centre of the data.
  bool Fit = false;
  bool FitQuadratic = false;
  bool FitRobust = false;
  bool FitCentred = false;
  // Minima: literature files of the star --star names, its elements (full
  // heliocentric JD, days) and coordinates as the catalogue writes them.
  std::vector<std::string> Literature;
  std::optional<std::pair<double, double>> Elements;
  std::string RA;
  std::string DEC;
  // Import, Predict, Minima: the star named by --star, if any.
  bool HasStar = false;
  std::string Star;
  // Import: the evening date given by --date, if any (a whole day);
  // Predict: the evening of the night.
  bool HasDate = false;
  TDateTime Date = 0;
  // Import: the night given by --night (from 1), 0 when none was.
  int Night = 0;
  // Predict: the site and the limits.
  TSite Site;
  TPredictionOptions Prediction;
  // Minimum: the methods fit a linear trend too.
  bool Trend = false;
  // Export: the layout, 1 to TFormularCCD::ExportLayoutCount.
  int Layout = 0;
  // Usage: one line in Czech, without the program's name.
  std::string Error;
};

// Reads the arguments that follow the program's name. Options and the
// files they work on may come in any order; "--" ends the options. An
// argument that starts with "--" and is no option of ours is a usage error,
// while arguments with a single dash are left to the window's toolkit.
TBatchCommand ParseCommandLine(const std::vector<std::string> &arguments);

// The text of --help (every option on a line of its own) and of --version.
std::string UsageText();
std::string VersionText();

// The line a batch run writes to standard error for a failure concerning a
// file: "kalvorna: IN.xml: <message>" (no file, or a message that names the
// file itself: "kalvorna: <message>").
std::string ErrorLine(const std::string &file, const std::string &message);

// The user interface of a run without a window: messages go to the error
// stream as single lines ("kalvorna: Varování: ..."), questions are answered
// No or Cancel, every dialog is cancelled, and nothing is shown.
class TBatchUi final : public IUiPort {
public:
  explicit TBatchUi(std::ostream &err);

  // The file a run is working on; messages name it after their kind.
  void SetSubject(const std::string &file) { Subject = file; }
  // The night of an import that --night chose, from 1; 0 when it chose none.
  int Night = 0;

  TModalResult MessageDlg(const std::string &text, TMsgDlgType type, TMsgDlgButtons buttons,
                          TModalResult defaultButton = TModalResult::None) override;
  void BeginBusyCursor() override {}
  void EndBusyCursor() override {}
  void SetDragCursor(bool) override {}
  bool EnterQuery(const std::string &, std::string &) override { return false; }
  bool SelectType(int &) override { return false; }
  // Nobody can choose: the question and its items are written as an error.
  bool SelectItem(const std::string &caption, const std::string &prompt,
                  const std::vector<std::string> &items, int &index) override;
  // The night Night names, or the first one with a warning that names it.
  bool SelectNight(const std::vector<TNightChoice> &nights, int &index) override;
  bool ShowCatalogDialog(TLoadKatDlg &) override { return false; }
  void ShowAbout() override {}
  void ShowPreview(TFormular &) override {}
  bool OpenFileDialog(TFileDialogRequest &) override { return false; }
  bool SaveFileDialog(TFileDialogRequest &) override { return false; }
  void RepaintChart() override {}
  void SetFocus(TFocusTarget) override {}
  void ShowHelp(int) override {}
  void ShellOpen(const std::string &, const std::string &) override {}
  // The local date of the computer's clock.
  TDateTime Today() override;
  // There is no font to measure; the height of a usual table font.
  int GridTextHeight() override { return 13; }

private:
  std::ostream &Err;
  std::string Subject;
};

// One protocol worked on without a window: the document with its protocol
// kind, which computes the derived cells, the phases and the report of the
// minimum exactly as the window does. The configuration is neither read nor
// written (input histories and last directories mean nothing to a batch
// run, and a script must not change what the window remembers).
class TBatchSession {
public:
  TBatchSession(const TAppPaths &paths, std::ostream &err);
  TBatchSession(const TBatchSession &) = delete;
  TBatchSession &operator=(const TBatchSession &) = delete;

  TBatchUi Ui;
  TAppPaths Paths;
  TDocument Doc;
  std::unique_ptr<TFormular> Formular;

  // Reads a project file (the reader's warnings go to the error stream) and
  // recalculates it; raises what the reader raises.
  void OpenProject(const std::string &path);
  // The protocol as the window would save it.
  TProtocol Protocol() const { return Doc.BuildProtocol(); }
  void SaveProject(const std::string &path);
  // What the window's New does once the kind is chosen.
  void NewProtocol(TProtocolKind kind);
  // The star as the catalogue dialog's OK would set it, when the catalogue
  // knows the name (letter case A-Z aside); otherwise only the name is set
  // and a warning is shown. Returns whether the catalogue knew the star.
  bool SetStar(const std::string &name);
  // The evening date as a change in the date picker sets it: the minimum
  // moves onto the new night at the same time of night.
  void SetEveningDate(TDateTime evening);
  // Reads a table of measurements, as the window's import does (sorted by
  // time, recalculated); a cancelled choice changes nothing.
  TImportReport ImportTable(const std::string &fileName);
  // A method's moment of the minimum assistant becomes the protocol's.
  void AcceptMinimum(TMinimumMethod method, const TMinimumTiming &timing);
  // The count of estimates and the report of the minimum, as the window
  // shows them after a change.
  void Refresh();
};

// Runs every mode but the window and --pdf, which need a display or fonts.
// Returns the exit status. Results go to out, messages and errors to err;
// a run that fails leaves no output file behind.
int RunBatch(const TBatchCommand &command, const TAppPaths &paths, std::ostream &out, std::ostream &err);

// --minimum: the minimum assistant on a project, one line per method (key,
// JD (UT) with six decimals, sigma in days with seven, points used, and "*"
// for the recommended method; a refusal: key, "-", "-", 0 and the reason),
// tab-separated. ExitOk when a method found a moment, ExitFailure when none
// did or the file is bad. With an output file the recommended moment is
// accepted (its method and sigma stored) and the protocol saved there;
// without a recommended method nothing is written and the result is
// ExitFailure.
int RunMinimum(const TBatchCommand &command, const TAppPaths &paths, std::ostream &out, std::ostream &err);
