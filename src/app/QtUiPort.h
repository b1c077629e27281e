#pragma once

#include "platform/UiPort.h"

#include <QPointer>
#include <QString>
#include <QStringList>

class MainWindow;
class TAboutBox;
class THelpWindow;
class QWidget;

// The desktop side of the core: message boxes with Czech buttons, the small
// dialogs, file dialogs, cursors, repainting, focus, help and links.
class QtUiPort final : public IUiPort {
public:
  QtUiPort();
  ~QtUiPort() override;
  QtUiPort(const QtUiPort &) = delete;
  QtUiPort &operator=(const QtUiPort &) = delete;

  // The window the port repaints, focuses and parents its dialogs to. The
  // about box is created here, once, after the main window.
  void Attach(MainWindow *window);

  TModalResult MessageDlg(const std::string &text, TMsgDlgType type, TMsgDlgButtons buttons,
                          TModalResult defaultButton = TModalResult::None) override;
  void BeginBusyCursor() override;
  void EndBusyCursor() override;
  void SetDragCursor(bool dragging) override;
  bool EnterQuery(const std::string &prompt, std::string &text) override;
  bool SelectType(int &kind) override;
  bool SelectItem(const std::string &caption, const std::string &prompt,
                  const std::vector<std::string> &items, int &index) override;
  bool SelectNight(const std::vector<TNightChoice> &nights, int &index) override;
  bool ShowCatalogDialog(TLoadKatDlg &dialog) override;
  void ShowAbout() override;
  void ShowPreview(TFormular &formular) override;
  bool OpenFileDialog(TFileDialogRequest &request) override;
  bool SaveFileDialog(TFileDialogRequest &request) override;
  void RepaintChart() override;
  void SetFocus(TFocusTarget target) override;
  void ShowHelp(int context) override;
  void ShellOpen(const std::string &file, const std::string &parameters) override;
  TDateTime Today() override;
  int GridTextHeight() override;

  // "Caption|*.a;*.b|Caption2|*.*" as Qt name filters ("Caption (*.a *.b)").
  // "*.*" becomes "*", which on this platform also matches names without a dot.
  static QStringList ToQtFilters(const std::string &filter);

  THelpWindow *HelpWindow() const;

private:
  QWidget *DialogParent() const;
  bool RunFileDialog(TFileDialogRequest &request, bool save);
  void UpdateOverrideCursor();

  QPointer<MainWindow> Window;
  // Children of the main window once it is attached.
  QPointer<TAboutBox> About;
  QPointer<THelpWindow> Help;
  int BusyDepth = 0;
  bool Dragging = false;
  bool CursorOverridden = false;
};
