#pragma once

#include "util/DateTime.h"

#include <string>
#include <vector>

class TLoadKatDlg;
class TFormular;

// What the core needs from the desktop: questions and messages, dialogs,
// cursors, repainting, focus, help and the shell. The Qt application
// implements it with real widgets; tests implement it with a scripted fake.
enum class TMsgDlgType { Information, Warning, Error, Confirmation };

enum class TModalResult { None, Ok, Cancel, Yes, No };

// Sets of buttons the questions of the program use.
enum class TMsgDlgButtons { Ok, YesNo, YesNoCancel, YesCancel };

// Controls the core moves the keyboard focus to.
enum class TFocusTarget { Hvezda, Grid, Comps };

// A file dialog: title, filter in the "Caption|*.ext;*.ext2|Caption2|*.*"
// form, default extension (appended to a typed name without one), initial
// directory, proposed file name. FilterIndex counts from 1, in and out.
struct TFileDialogRequest {
  std::string Title;
  std::string Filter;
  std::string DefaultExt;
  std::string InitialDir;
  std::string FileName;
  int FilterIndex = 1;
};

// One night of an import that holds several, as the question lists it.
struct TNightChoice {
  std::string Night; // "14./15. 03. 2005"
  std::string First; // the first and last measurement, "hh:nn" UT
  std::string Last;
  int Count = 0;
};

class IUiPort {
public:
  virtual ~IUiPort() = default;

  // A message box; Enter answers with defaultButton, or with the first
  // button of the set when it is None or not in the set.
  virtual TModalResult MessageDlg(const std::string &text, TMsgDlgType type, TMsgDlgButtons buttons,
                                  TModalResult defaultButton = TModalResult::None) = 0;

  // The busy (hourglass) cursor; calls nest. Use TBusyCursor, never these.
  virtual void BeginBusyCursor() = 0;
  virtual void EndBusyCursor() = 0;
  // The application-wide horizontal-resize cursor of a chart drag.
  virtual void SetDragCursor(bool dragging) = 0;

  // One-line text entry; blanks come back unchanged. False on Cancel.
  virtual bool EnterQuery(const std::string &prompt, std::string &text) = 0;
  // Kind of a new protocol: 0 visual, 1 CCD. False on Cancel.
  virtual bool SelectType(int &kind) = 0;
  // One item of a list, under a prompt; index in (the item offered) and out.
  // False on Cancel.
  virtual bool SelectItem(const std::string &caption, const std::string &prompt,
                          const std::vector<std::string> &items, int &index) = 0;
  // Which night of an import to read, from a list of them with their
  // dates, spans and counts; index in (the night offered) and out. False
  // on Cancel.
  virtual bool SelectNight(const std::vector<TNightChoice> &nights, int &index) = 0;
  // Shows the catalogue dialog modally over its prepared state; true on OK.
  virtual bool ShowCatalogDialog(TLoadKatDlg &dialog) = 0;
  virtual void ShowAbout() = 0;
  // Lays out and shows the print preview of a protocol.
  virtual void ShowPreview(TFormular &formular) = 0;

  // On OK the chosen path (and the chosen filter) are written back.
  virtual bool OpenFileDialog(TFileDialogRequest &request) = 0;
  virtual bool SaveFileDialog(TFileDialogRequest &request) = 0;

  virtual void RepaintChart() = 0;
  virtual void SetFocus(TFocusTarget target) = 0;
  virtual void ShowHelp(int context) = 0;
  // Opens a document or link with the desktop; never builds a command line.
  virtual void ShellOpen(const std::string &file, const std::string &parameters) = 0;

  // Today's local date (whole day).
  virtual TDateTime Today() = 0;
  // Height in pixels of the text "Č" in the tables' font (row heights).
  virtual int GridTextHeight() = 0;
};

// Shows the busy cursor for its lifetime, on every path out of a scope.
class TBusyCursor {
public:
  explicit TBusyCursor(IUiPort &ui) : Ui(ui) { Ui.BeginBusyCursor(); }
  ~TBusyCursor() { Ui.EndBusyCursor(); }
  TBusyCursor(const TBusyCursor &) = delete;
  TBusyCursor &operator=(const TBusyCursor &) = delete;

private:
  IUiPort &Ui;
};
