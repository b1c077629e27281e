#pragma once

#include "ErrorHandler.h"
#include "MainWindow.h"
#include "QtUiPort.h"
#include "form/MainForm.h"
#include "io/Konfig.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// The program as main() puts it together, over an empty temporary program
// directory: no configuration, no catalogue.
struct TAppFixture {
  QTemporaryDir Dir;
  TKonfig Config;
  QtUiPort Ui;
  std::unique_ptr<TMainForm> Form;
  std::unique_ptr<MainWindow> Window;

  TAppFixture() {
    TAppPaths paths;
    const std::string dir = QDir(Dir.path()).absolutePath().toStdString();
    paths.ProgramDir = dir;
    paths.ConfigFile = dir + "/kalvorna.cfg";
    paths.CatalogDirs = {dir};
    paths.UserCatalogDir = dir;
    paths.HomeDir = dir;
    Form = std::make_unique<TMainForm>(Ui, Config, paths);
    Window = std::make_unique<MainWindow>(*Form);
    Ui.Attach(Window.get());
    RunGuarded(Window.get(), [this] { Form->Start({}); });
    Window->RefreshFromCore();
  }

  // Whether the core's start-up has built a protocol; the window binding
  // itself does not need one.
  bool CoreReady() const { return Form->Formular != nullptr; }

  void Show() {
    Window->show();
    Window->activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(Window.get()));
  }

  // The observation table as a new visual protocol lays it out, for when
  // the core has not done it.
  void EnsureGridLayout() {
    TStringGrid &grid = Form->Grid;
    if (grid.ColCount() == 5 && grid.RowCount() >= 2)
      return;
    grid.SetColCount(5);
    grid.SetRowCount(2);
    const char *headers[] = {"Číslo", "Čas [UT]", "Odhad", "Odh. st.", "Poznámka"};
    for (int c = 0; c < 5; ++c)
      grid.SetCell(c, 0, headers[c]);
    grid.SetCell(0, 1, "1");
    grid.ColWidths = {40, 100, 120, 100, 200};
    grid.SetCurrent(1, 1);
    Window->RefreshFromCore();
  }
};

// Acts on the next modal window as soon as it is open (message box or
// dialog), from inside its event loop. The watch ends by itself after ten
// seconds; delete the returned timer to end it sooner.
inline QTimer *WhenModal(std::function<void(QWidget *)> act) {
  auto *timer = new QTimer(qApp);
  timer->setInterval(10);
  auto ticks = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, qApp, [timer, act, ticks] {
    QWidget *modal = QApplication::activeModalWidget();
    if (modal || ++*ticks > 1000) {
      timer->stop();
      timer->deleteLater();
    }
    if (modal)
      act(modal);
  });
  timer->start();
  return timer;
}

// Types into a table as a user does: the first key opens the cell editor,
// the rest goes to the editor, which has the focus by then.
template <class TView> void TypeIntoTable(TView *view, const QString &text) {
  QTest::keyClicks(view, text.left(1));
  if (QWidget *editor = view->OpenEditor())
    QTest::keyClicks(editor, text.mid(1));
}

// Clicks the button of a modal window that carries the caption.
inline void ClickButton(QWidget *window, const QString &caption) {
  for (QAbstractButton *button : window->findChildren<QAbstractButton *>())
    if (button->text() == caption) {
      button->click();
      return;
    }
  QFAIL(qPrintable(QStringLiteral("no button ") + caption));
}
