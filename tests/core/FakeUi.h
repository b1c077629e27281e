#pragma once

// A scripted stand-in for the desktop: it records what the core asks of the
// user interface and answers from queues the test fills beforehand. An empty
// queue gives the "cancel" answer (see each method), so a forgotten script
// shows up as a command that stopped early, never as a hang.

#include "form/MainForm.h"
#include "io/Konfig.h"
#include "model/Formular.h"
#include "platform/UiPort.h"
#include "util/DateTime.h"
#include "util/Numbers.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TFakeUi : public IUiPort {
public:
  struct TMessage {
    std::string Text;
    TMsgDlgType Type;
    TMsgDlgButtons Buttons;
    TModalResult Default = TModalResult::None;
  };
  struct TQuery {
    bool Ok = false;
    std::string Text;
  };
  struct TFileAnswer {
    std::string FileName;
    int FilterIndex = 1;
  };

  // --- message boxes: every box takes the next scripted answer; without
  // one, an OK box answers Ok, a Yes/No box No, the others Cancel.
  std::vector<TMessage> Messages;
  std::deque<TModalResult> MessageAnswers;

  TModalResult MessageDlg(const std::string &text, TMsgDlgType type, TMsgDlgButtons buttons,
                          TModalResult defaultButton = TModalResult::None) override {
    Messages.push_back({text, type, buttons, defaultButton});
    if (!MessageAnswers.empty()) {
      const TModalResult answer = MessageAnswers.front();
      MessageAnswers.pop_front();
      return answer;
    }
    switch (buttons) {
    case TMsgDlgButtons::Ok:
      return TModalResult::Ok;
    case TMsgDlgButtons::YesNo:
      return TModalResult::No;
    default:
      return TModalResult::Cancel;
    }
  }

  // --- cursors: Depth returns to 0 when every begin found its end.
  int BusyBegins = 0;
  int BusyEnds = 0;
  int BusyDepth = 0;
  int BusyMaxDepth = 0;
  std::vector<bool> DragCursor;

  void BeginBusyCursor() override {
    ++BusyBegins;
    ++BusyDepth;
    if (BusyDepth > BusyMaxDepth)
      BusyMaxDepth = BusyDepth;
  }
  void EndBusyCursor() override {
    ++BusyEnds;
    --BusyDepth;
  }
  void SetDragCursor(bool dragging) override { DragCursor.push_back(dragging); }

  // --- dialogs: the prompt and offered text are recorded; an empty queue
  // cancels. A scripted answer may also be computed from what was offered.
  std::vector<std::pair<std::string, std::string>> Queries; // prompt, offered text
  std::deque<TQuery> QueryAnswers;
  bool EnterQuery(const std::string &prompt, std::string &text) override {
    Queries.emplace_back(prompt, text);
    if (QueryAnswers.empty())
      return false;
    const TQuery answer = QueryAnswers.front();
    QueryAnswers.pop_front();
    if (answer.Ok)
      text = answer.Text;
    return answer.Ok;
  }

  std::vector<int> OfferedKinds;
  std::deque<std::optional<int>> KindAnswers; // nullopt: Cancel
  bool SelectType(int &kind) override {
    OfferedKinds.push_back(kind);
    if (KindAnswers.empty())
      return false;
    const std::optional<int> answer = KindAnswers.front();
    KindAnswers.pop_front();
    if (!answer)
      return false;
    kind = *answer;
    return true;
  }

  struct TChoice {
    std::string Caption;
    std::string Prompt;
    std::vector<std::string> Items;
  };
  std::vector<TChoice> Choices;
  std::deque<std::optional<int>> ChoiceAnswers; // nullopt: Cancel
  bool SelectItem(const std::string &caption, const std::string &prompt,
                  const std::vector<std::string> &items, int &index) override {
    Choices.push_back({caption, prompt, items});
    if (ChoiceAnswers.empty())
      return false;
    const std::optional<int> answer = ChoiceAnswers.front();
    ChoiceAnswers.pop_front();
    if (!answer)
      return false;
    index = *answer;
    return true;
  }

  std::vector<std::vector<TNightChoice>> NightQuestions;
  std::deque<std::optional<int>> NightAnswers; // nullopt: Cancel
  bool SelectNight(const std::vector<TNightChoice> &nights, int &index) override {
    NightQuestions.push_back(nights);
    if (NightAnswers.empty())
      return false;
    const std::optional<int> answer = NightAnswers.front();
    NightAnswers.pop_front();
    if (!answer)
      return false;
    index = *answer;
    return true;
  }

  int CatalogDialogs = 0;
  // Runs on the dialog's state; its result is the dialog's OK. Without it
  // the dialog is cancelled.
  std::function<bool(TLoadKatDlg &)> OnCatalogDialog;
  bool ShowCatalogDialog(TLoadKatDlg &dialog) override {
    ++CatalogDialogs;
    return OnCatalogDialog ? OnCatalogDialog(dialog) : false;
  }

  int AboutBoxes = 0;
  void ShowAbout() override { ++AboutBoxes; }

  int Previews = 0;
  std::function<void(TFormular &)> OnPreview;
  void ShowPreview(TFormular &formular) override {
    ++Previews;
    if (OnPreview)
      OnPreview(formular);
  }

  std::vector<TFileDialogRequest> OpenRequests;
  std::deque<std::optional<TFileAnswer>> OpenAnswers; // nullopt: Cancel
  bool OpenFileDialog(TFileDialogRequest &request) override {
    return FileDialog(request, OpenRequests, OpenAnswers);
  }
  std::vector<TFileDialogRequest> SaveRequests;
  std::deque<std::optional<TFileAnswer>> SaveAnswers;
  bool SaveFileDialog(TFileDialogRequest &request) override {
    return FileDialog(request, SaveRequests, SaveAnswers);
  }

  // --- window
  int Repaints = 0;
  std::vector<TFocusTarget> Focus;
  std::vector<int> HelpContexts;
  std::vector<std::pair<std::string, std::string>> ShellOpens;
  TDateTime TodayValue = EncodeDate(2005, 3, 15);
  int TextHeight = 13;

  void RepaintChart() override { ++Repaints; }
  void SetFocus(TFocusTarget target) override { Focus.push_back(target); }
  void ShowHelp(int context) override { HelpContexts.push_back(context); }
  void ShellOpen(const std::string &file, const std::string &parameters) override {
    ShellOpens.emplace_back(file, parameters);
  }
  TDateTime Today() override { return TodayValue; }
  int GridTextHeight() override { return TextHeight; }

private:
  static bool FileDialog(TFileDialogRequest &request, std::vector<TFileDialogRequest> &log,
                         std::deque<std::optional<TFileAnswer>> &answers) {
    log.push_back(request);
    if (answers.empty())
      return false;
    const std::optional<TFileAnswer> answer = answers.front();
    answers.pop_front();
    if (!answer)
      return false;
    request.FileName = answer->FileName;
    request.FilterIndex = answer->FilterIndex;
    return true;
  }
};

// A main window over the fake with a protocol of the given kind, built the
// way New builds one but without the start-up of the window: the decimal
// comma in force, the evening date set, the protocol created while Updating
// is set (so change handlers stay quiet), Modified false.
struct TFormFixture {
  explicit TFormFixture(TProtocolKind kind, TDateTime evening = EncodeDate(2005, 3, 14))
      : Separator(','), Form(Ui, Config, TAppPaths{}) {
    Form.Datum.SetDate(evening);
    NewProtocol(kind);
  }

  void NewProtocol(TProtocolKind kind) {
    TUpdatingGuard updating(Form);
    Form.NewFormular(kind);
    Form.MarkSaved();
    Form.ResetHistory();
  }

  // Fills a column of Grid from row 1 on, growing the table as needed and
  // numbering the rows, as typing would leave it.
  void SetColumn(int col, const std::vector<std::string> &texts) {
    TStringGrid &grid = Form.Grid;
    const int needed = static_cast<int>(texts.size()) + 1;
    if (grid.RowCount() < needed)
      grid.SetRowCount(needed);
    for (int row = 1; row < grid.RowCount(); ++row)
      grid.SetCell(0, row, FormatInt(row));
    for (size_t i = 0; i < texts.size(); ++i)
      grid.SetCell(col, static_cast<int>(i) + 1, texts[i]);
  }

  std::vector<std::string> Column(int col) const {
    std::vector<std::string> texts;
    for (int row = 1; row < Form.Grid.RowCount(); ++row)
      texts.push_back(Form.Grid.Cell(col, row));
    return texts;
  }

  TFormular &Formular() { return *Form.Formular; }

  TDecimalSeparatorScope Separator;
  TFakeUi Ui;
  TKonfig Config;
  TMainForm Form;
};
