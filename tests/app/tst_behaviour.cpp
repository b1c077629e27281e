// The window together with the core's handlers: what an observer sees when
// typing, choosing a new protocol, dragging the minimum or asking for help.
// Each test needs the real handlers of the core and is skipped while the
// core's start-up does not yet build a protocol.

#include "AppFixture.h"
#include "ChartWidget.h"
#include "DateEdit.h"
#include "GridView.h"
#include "HelpWindow.h"
#include "QtConvert.h"
#include "StringGridModel.h"

#include <cmath>

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QtTest>

// Every test here runs against the real core: a core that did not start is a
// failure, not a reason to skip.
#define NEEDS_CORE(app) QVERIFY((app).CoreReady())

class TestBehaviour : public QObject {
  Q_OBJECT

private:
  static void OpenPage(TAppFixture &app, TPage page) {
    app.Window->pages()->setCurrentIndex(static_cast<int>(page));
    QApplication::processEvents();
  }

  // "Nový..." answered with a CCD protocol in the type dialog.
  static void NewCcdProtocol(TAppFixture &app) {
    WhenModal([](QWidget *modal) {
      for (QRadioButton *radio : modal->findChildren<QRadioButton *>())
        if (radio->text() == QStringLiteral("CCD neskládané pozorování"))
          radio->click();
      ClickButton(modal, QStringLiteral("OK"));
    });
    app.Window->findChild<QAbstractButton *>(QStringLiteral("NewBtn"))->click();
  }

  // Counts the paint events of a widget.
  struct TPaintCounter : QObject {
    int Paints = 0;
    bool eventFilter(QObject *, QEvent *event) override {
      Paints += event->type() == QEvent::Paint;
      return false;
    }
  };

private slots:
  void theChartFollowsOpenAndNewWhileItIsShown() {
    TAppFixture app;
    NEEDS_CORE(app);
    app.Show();
    OpenPage(app, TPage::ImgSheet);
    TPaintCounter counter;
    app.Window->Chart()->installEventFilter(&counter);
    QTRY_VERIFY(app.Window->Chart()->isVisible());
    QApplication::processEvents();
    const QImage before = app.Window->Chart()->grab().toImage();
    counter.Paints = 0;
    WhenModal([](QWidget *modal) {
      auto *dialog = qobject_cast<QFileDialog *>(modal);
      QVERIFY(dialog);
      // The dialog lists its folder in a thread of its own; a row it selects
      // when the listing arrives (a folder, say) would win over the typed
      // name, so the name is typed and accepted in one go.
      if (auto *list = dialog->findChild<QAbstractItemView *>(QStringLiteral("listView")))
        list->clearSelection();
      auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
      QVERIFY(name);
      name->setText(QStringLiteral(KALVORNA_TEST_DATA "/example_dip_ccd.xml"));
      QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
    });
    app.Window->findChild<QAbstractButton *>(QStringLiteral("OpenBtn"))->click();
    QTRY_COMPARE(app.Form->Hvezda.Text(), std::string("V999 Syn"));
    QTRY_VERIFY(counter.Paints > 0);
    QVERIFY(app.Window->Chart()->grab().toImage() != before);

    counter.Paints = 0;
    WhenModal([](QWidget *modal) { ClickButton(modal, QStringLiteral("OK")); });
    app.Window->findChild<QAbstractButton *>(QStringLiteral("NewBtn"))->click();
    QTRY_COMPARE(app.Form->Hvezda.Text(), std::string());
    OpenPage(app, TPage::ImgSheet);
    QTRY_VERIFY(counter.Paints > 0);
  }

  void startsWithAnEmptyVisualProtocol() {
    TAppFixture app;
    NEEDS_CORE(app);
    MainWindow &w = *app.Window;
    QCOMPARE(w.windowTitle(), QStringLiteral("Kalvorna[*]"));
    QVERIFY(!w.isWindowModified());
    QCOMPARE(w.pages()->currentIndex(), 0);
    QCOMPARE(w.findChild<TDateEdit *>(QStringLiteral("Datum"))->date(), QDate::currentDate().addDays(-1));
    QVERIFY(!app.Form->Modified());
    QVERIFY(w.pages()->isTabVisible(static_cast<int>(TPage::CompSheet)));
    QVERIFY(!w.findChild<QWidget *>(QStringLiteral("Katalog"))->isHidden());
    QVERIFY(w.findChild<QWidget *>(QStringLiteral("Kamera"))->isHidden());
    QVERIFY(!w.findChild<QWidget *>(QStringLiteral("Zvetseni"))->isHidden());
    QCOMPARE(w.GridView()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Čas [UT]"));
    QCOMPARE(w.GridView()->model()->rowCount(), 1);
    QCOMPARE(w.CompsView()->model()->rowCount(), 5);
    QCOMPARE(w.findChild<QLineEdit *>(QStringLiteral("Pocet"))->text(), QStringLiteral("0"));
    QCOMPARE(w.findChild<QLineEdit *>(QStringLiteral("RA"))->text(), QStringLiteral("000000.0"));
  }

  void typingATimeAndAnEstimateWalksThroughTheTable() {
    TAppFixture app;
    NEEDS_CORE(app);
    app.Show();
    OpenPage(app, TPage::GridSheet);
    TGridView *view = app.Window->GridView();
    view->setFocus();
    view->setCurrentIndex(view->Model()->IndexOf(1, 1));
    TypeIntoTable(view, QStringLiteral("2152"));
    QTest::keyClick(view->OpenEditor(), Qt::Key_Return);
    QTRY_COMPARE(app.Form->Grid.Cell(1, 1), std::string("21:52"));
    QCOMPARE(app.Form->Grid.RowCount(), 3);
    QTRY_COMPARE(view->currentIndex(), view->Model()->IndexOf(2, 1));
    QVERIFY(app.Form->Modified());

    TypeIntoTable(view, QStringLiteral("a2v3b"));
    QTest::keyClick(view->OpenEditor(), Qt::Key_Return);
    QTRY_COMPARE(view->currentIndex(), view->Model()->IndexOf(1, 2));
    QCOMPARE(view->model()->rowCount(), 2);

    // Down on the last row, with an edit open, commits it and goes on into
    // a new row; on the empty last row it stays.
    view->setCurrentIndex(view->Model()->IndexOf(4, 2));
    TypeIntoTable(view, QStringLiteral("mraky"));
    QTest::keyClick(view->OpenEditor(), Qt::Key_Down);
    QTRY_COMPARE(app.Form->Grid.Cell(4, 2), std::string("mraky"));
    QTRY_COMPARE(view->currentIndex(), view->Model()->IndexOf(4, 3));
    QCOMPARE(view->model()->rowCount(), 3);
    QTest::keyClick(view, Qt::Key_Down);
    QApplication::processEvents();
    QCOMPARE(view->model()->rowCount(), 3);
    QCOMPARE(view->currentIndex(), view->Model()->IndexOf(4, 3));
    view->setCurrentIndex(view->Model()->IndexOf(1, 2));

    // A time that cannot be read stays as typed and is marked.
    TypeIntoTable(view, QStringLiteral("2l:30"));
    QTest::keyClick(view->OpenEditor(), Qt::Key_Return);
    QTRY_COMPARE(app.Form->Grid.Cell(1, 2), std::string("2l:30"));
    const QModelIndex bad = view->Model()->IndexOf(1, 2);
    QCOMPARE(view->model()->data(bad, Qt::ToolTipRole).toString(), QStringLiteral("Nečitelný čas"));
    QVERIFY(view->model()->data(bad, Qt::BackgroundRole).isValid());
    QVERIFY(!view->model()->data(view->Model()->IndexOf(1, 1), Qt::ToolTipRole).isValid());

    // Delete empties the cell, the computed column included.
    app.Form->MarkSaved();
    view->setCurrentIndex(view->Model()->IndexOf(2, 1));
    QTest::keyClick(view, Qt::Key_Delete);
    QTRY_COMPARE(app.Form->Grid.Cell(2, 1), std::string());
    QVERIFY(app.Form->Modified());
    QCOMPARE(view->model()->data(view->Model()->IndexOf(2, 1)).toString(), QString());
  }

  void undoAndRedoWalkTheTableAndTheHeaderFromTheKeysAndTheToolButtons() {
    TAppFixture app;
    NEEDS_CORE(app);
    app.Show();
    OpenPage(app, TPage::GridSheet);
    auto *undo = app.Window->findChild<QAction *>(QStringLiteral("UndoBtn"));
    auto *redo = app.Window->findChild<QAction *>(QStringLiteral("RedoBtn"));
    QVERIFY(undo && redo);
    QVERIFY(!undo->isEnabled() && !redo->isEnabled());
    QCOMPARE(undo->toolTip(), QStringLiteral("Zpět: vrátit poslední změnu protokolu (Ctrl+Z)"));
    QVERIFY(app.Window->GridToolBar()->actions().contains(undo));
    QVERIFY(app.Window->ChartToolBar()->actions().contains(redo));

    TGridView *view = app.Window->GridView();
    view->setFocus();
    view->setCurrentIndex(view->Model()->IndexOf(1, 1));
    TypeIntoTable(view, QStringLiteral("2152"));
    QTest::keyClick(view->OpenEditor(), Qt::Key_Return);
    QTRY_COMPARE(app.Form->Grid.Cell(1, 1), std::string("21:52"));
    QTRY_VERIFY(undo->isEnabled());

    OpenPage(app, TPage::HeadSheet);
    auto *star = app.Window->findChild<QLineEdit *>(QStringLiteral("Hvezda"));
    star->setFocus();
    QTest::keyClicks(star, QStringLiteral("RZ Cas"));
    QCOMPARE(app.Window->windowTitle(), QStringLiteral("Kalvorna [RZ Cas][*]"));

    // From the table, where the keys are the window's: the whole name is
    // one step, the cell the next.
    OpenPage(app, TPage::GridSheet);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(star->text(), QString());
    QCOMPARE(app.Window->windowTitle(), QStringLiteral("Kalvorna[*]"));
    QCOMPARE(app.Form->Grid.Cell(1, 1), std::string("21:52"));
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(app.Form->Grid.Cell(1, 1), std::string());
    QCOMPARE(view->model()->data(view->Model()->IndexOf(1, 1)).toString(), QString());
    QVERIFY(!app.Window->isWindowModified());
    QVERIFY(!undo->isEnabled());
    QVERIFY(redo->isEnabled());

    QTest::keyClick(view, Qt::Key_Y, Qt::ControlModifier);
    QTRY_COMPARE(app.Form->Grid.Cell(1, 1), std::string("21:52"));
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE(star->text(), QStringLiteral("RZ Cas"));
    QVERIFY(app.Window->isWindowModified());
    QVERIFY(!redo->isEnabled());

    // The tool button does what the key does.
    undo->trigger();
    QTRY_COMPARE(star->text(), QString());
  }

  // The undo keys belong to the document in every field: a field never
  // undoes on its own, and typing in a field is one step.
  void undoKeysActOnTheDocumentFromEveryField() {
    TAppFixture app;
    NEEDS_CORE(app);
    app.Show();
    auto *undo = app.Window->findChild<QAction *>(QStringLiteral("UndoBtn"));
    auto *redo = app.Window->findChild<QAction *>(QStringLiteral("RedoBtn"));
    OpenPage(app, TPage::HeadSheet);
    auto *star = app.Window->findChild<QLineEdit *>(QStringLiteral("Hvezda"));
    auto *observer = app.Window->findChild<QComboBox *>(QStringLiteral("Pozorovatel"));
    star->setFocus();
    QTest::keyClicks(star, QStringLiteral("RZ Cas"));
    QTest::keyClick(star, Qt::Key_Tab);
    QTRY_VERIFY(observer->lineEdit()->hasFocus());

    // In the next field, the name typed before goes.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(star->text(), QString());
    QCOMPARE(app.Form->Hvezda.Text(), std::string());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::ControlModifier);
    QTRY_COMPARE(star->text(), QStringLiteral("RZ Cas"));

    // In the field itself, the key undoes through the document as well: the
    // field and the core agree, and the step can be redone.
    QTest::keyClicks(observer->lineEdit(), QStringLiteral("Jan"));
    QCOMPARE(app.Form->Pozorovatel.Text(), std::string("Jan"));
    QTest::keyClick(observer->lineEdit(), Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(observer->lineEdit()->text(), QString());
    QCOMPARE(app.Form->Pozorovatel.Text(), std::string());
    QCOMPARE(star->text(), QStringLiteral("RZ Cas"));
    QVERIFY(redo->isEnabled());
    QVERIFY(!observer->lineEdit()->isUndoAvailable());

    // The field's menu offers the document's undo, not its own.
    star->setFocus();
    QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(5, 5), star->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(star, &menuEvent);
    QMenu *menu = nullptr;
    QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
    // The standard menu of a field opens with its undo entry.
    QAction *menuUndo = menu->actions().value(0);
    QVERIFY(menuUndo);
    QCOMPARE(menuUndo->isEnabled(), undo->isEnabled());
    menu->close();
    menuUndo->trigger();
    QTRY_COMPARE(star->text(), QString());
    QCOMPARE(app.Form->Hvezda.Text(), std::string());

    // In an open cell editor: what was typed is committed and undone as
    // one step, also with nothing to undo before it. (On the offscreen
    // platform the window need not become active again after the menu.)
    app.Window->activateWindow();
    QTRY_VERIFY(app.Window->isActiveWindow());
    QVERIFY(!undo->isEnabled());
    OpenPage(app, TPage::GridSheet);
    TGridView *view = app.Window->GridView();
    view->setFocus();
    view->setCurrentIndex(view->Model()->IndexOf(1, 1));
    TypeIntoTable(view, QStringLiteral("2152"));
    QVERIFY(view->OpenEditor());
    QTest::keyClick(view->OpenEditor(), Qt::Key_Z, Qt::ControlModifier);
    QTRY_VERIFY(!view->OpenEditor());
    QCOMPARE(app.Form->Grid.Cell(1, 1), std::string());
    QTest::keyClick(view, Qt::Key_Y, Qt::ControlModifier);
    QTRY_COMPARE(app.Form->Grid.Cell(1, 1), std::string("21:52"));
  }

  // On the table pages the keys of the pages change the page (committing
  // an open edit), and Tab past the last cell leaves the table.
  void pageKeysAndTabLeaveTheTables() {
    TAppFixture app;
    NEEDS_CORE(app);
    app.Show();
    MainWindow &w = *app.Window;
    const struct {
      TPage From;
      Qt::Key Key;
      Qt::KeyboardModifiers Modifiers;
      TPage To;
    } cases[] = {
        {TPage::GridSheet, Qt::Key_Tab, Qt::ControlModifier, TPage::ImgSheet},
        {TPage::GridSheet, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, TPage::HeadSheet},
        {TPage::GridSheet, Qt::Key_PageDown, Qt::ControlModifier, TPage::ImgSheet},
        {TPage::GridSheet, Qt::Key_PageUp, Qt::ControlModifier, TPage::HeadSheet},
        {TPage::CompSheet, Qt::Key_Tab, Qt::ControlModifier, TPage::FootSheet},
        {TPage::CompSheet, Qt::Key_PageUp, Qt::ControlModifier, TPage::ImgSheet},
    };
    for (const auto &c : cases) {
      OpenPage(app, c.From);
      TGridView *view = c.From == TPage::GridSheet ? w.GridView() : w.CompsView();
      view->setFocus();
      view->setCurrentIndex(view->Model()->IndexOf(1, 1));
      QTest::keyClick(view, c.Key, c.Modifiers);
      QCOMPARE(w.pages()->currentIndex(), static_cast<int>(c.To));
      QCOMPARE(view->currentIndex(), view->Model()->IndexOf(1, 1));
    }

    // From an open cell editor, with what was typed kept.
    OpenPage(app, TPage::GridSheet);
    TGridView *view = w.GridView();
    view->setFocus();
    view->setCurrentIndex(view->Model()->IndexOf(1, 1));
    TypeIntoTable(view, QStringLiteral("2152"));
    QTest::keyClick(view->OpenEditor(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(w.pages()->currentIndex(), static_cast<int>(TPage::ImgSheet));
    QTRY_COMPARE(app.Form->Grid.Cell(1, 1), std::string("21:52"));

    // Tab at the last cell goes on to the next control, with or without an
    // open editor; before it, Tab still moves from cell to cell.
    OpenPage(app, TPage::GridSheet);
    view->setFocus();
    const QModelIndex last =
        view->model()->index(view->model()->rowCount() - 1, view->model()->columnCount() - 1);
    const QModelIndex beforeLast = view->model()->index(last.row(), last.column() - 1);
    view->setCurrentIndex(beforeLast);
    QTest::keyClick(view, Qt::Key_Tab);
    QCOMPARE(view->currentIndex(), last);
    QTRY_VERIFY(view->hasFocus());
    QTest::keyClick(view, Qt::Key_Tab);
    QTRY_VERIFY(!view->hasFocus());
    QCOMPARE(view->currentIndex(), last);

    view->setFocus();
    TypeIntoTable(view, QStringLiteral("x"));
    QVERIFY(view->OpenEditor());
    QTest::keyClick(view->OpenEditor(), Qt::Key_Tab);
    QTRY_VERIFY(!view->OpenEditor());
    QTRY_VERIFY(!view->hasFocus());
    QCOMPARE(app.Form->Grid.Cell(view->Model()->GridCol(last), view->Model()->GridRow(last)),
             std::string("x"));
  }

  void theObserverAndTheCoordinatesMarkTheProtocolModified() {
    TAppFixture app;
    NEEDS_CORE(app);
    app.Show();
    OpenPage(app, TPage::HeadSheet);
    auto *observer = app.Window->findChild<QComboBox *>(QStringLiteral("Pozorovatel"));
    observer->lineEdit()->setFocus();
    QTest::keyClicks(observer->lineEdit(), QStringLiteral("N. N."));
    QVERIFY(app.Form->Modified());
    app.Form->MarkSaved();
    auto *ra = app.Window->findChild<QLineEdit *>(QStringLiteral("RA"));
    ra->setFocus();
    QTest::keyClicks(ra, QStringLiteral("1"));
    QVERIFY(app.Form->Modified());
    auto *star = app.Window->findChild<QLineEdit *>(QStringLiteral("Hvezda"));
    star->setFocus();
    QTest::keyClicks(star, QStringLiteral("RZ Cas"));
    QCOMPARE(app.Window->windowTitle(), QStringLiteral("Kalvorna [RZ Cas][*]"));
    QVERIFY(app.Window->isWindowModified());
  }

  void anUnreadableCoordinateIsMarkedAtItsField() {
    TAppFixture app;
    NEEDS_CORE(app);
    app.Show();
    OpenPage(app, TPage::HeadSheet);
    auto *dec = app.Window->findChild<QLineEdit *>(QStringLiteral("DEC"));
    const QColor normal = dec->palette().color(QPalette::Base);
    dec->setFocus();
    dec->selectAll();
    QTest::keyClicks(dec, QStringLiteral("69 38 x"));
    QCOMPARE(dec->toolTip(),
             QStringLiteral("Deklinaci nelze přečíst. Zadejte ji jako +ddmmss, +dd:mm:ss nebo +dd mm ss."));
    QVERIFY(dec->palette().color(QPalette::Base) != normal);
    QTest::keyClick(dec, Qt::Key_Backspace);
    QTest::keyClicks(dec, QStringLiteral("03"));
    QCOMPARE(app.Form->DEC.Text(), std::string("69 38 03"));
    QVERIFY(app.Form->DEC.Problem.empty());
    QCOMPARE(dec->palette().color(QPalette::Base), normal);
    QVERIFY(!dec->toolTip().startsWith(QStringLiteral("Deklinaci")));
  }

  void anAcceptedCoordinateShowsTheFormOfTheFile() {
    TAppFixture app;
    NEEDS_CORE(app);
    app.Show();
    OpenPage(app, TPage::HeadSheet);
    auto *ra = app.Window->findChild<QLineEdit *>(QStringLiteral("RA"));
    auto *dec = app.Window->findChild<QLineEdit *>(QStringLiteral("DEC"));
    ra->setFocus();
    ra->selectAll();
    QTest::keyClicks(ra, QStringLiteral("15:30:15.2"));
    // Still typing: the text stays as it is typed.
    QCOMPARE(ra->text(), QStringLiteral("15:30:15.2"));
    QTest::keyClick(ra, Qt::Key_Return);
    QCOMPARE(app.Form->RA.Text(), std::string("153015,2"));
    QCOMPARE(ra->text(), QStringLiteral("153015,2"));
    dec->setFocus();
    dec->selectAll();
    QTest::keyClicks(dec, QStringLiteral("+45 20 03"));
    ra->setFocus();
    QCOMPARE(app.Form->DEC.Text(), std::string("+452003"));
    QTRY_COMPARE(dec->text(), QStringLiteral("+452003"));
  }

  void theDateIsTypedAsItIsWritten() {
    TAppFixture app;
    NEEDS_CORE(app);
    app.Show();
    OpenPage(app, TPage::HeadSheet);
    auto *datum = app.Window->findChild<TDateEdit *>(QStringLiteral("Datum"));
    QVERIFY(datum);
    const struct {
      QString Typed;
      QDate Expected; // invalid: not taken
    } cases[] = {
        {QStringLiteral("14.11.2024"), QDate(2024, 11, 14)},
        {QStringLiteral("14. 11. 2024"), QDate(2024, 11, 14)},
        {QStringLiteral("3112024"), QDate()},
        {QStringLiteral("01022005"), QDate(2005, 2, 1)},
        {QStringLiteral("30.2.2024"), QDate()},
        {QStringLiteral("1.1.1979"), QDate(1979, 1, 1)},
        {QStringLiteral("31.12.1899"), QDate()},
        {QStringLiteral("1.1.2200"), QDate()},
        {QStringLiteral("5.3.2005"), QDate(2005, 3, 5)},
    };
    for (const auto &c : cases) {
      const TDateTime before = app.Form->Datum.Date();
      datum->setFocus();
      datum->selectAll();
      QTest::keyClicks(datum, c.Typed);
      QTest::keyClick(datum, Qt::Key_Return);
      if (c.Expected.isValid()) {
        QCOMPARE(app.Form->Datum.Date(), QDateToDateTime(c.Expected));
        QCOMPARE(datum->text(), TDateEdit::DateText(c.Expected));
        QVERIFY(datum->Problem().isEmpty());
      } else {
        QCOMPARE(app.Form->Datum.Date(), before);
        QCOMPARE(datum->text(), c.Typed);
        QVERIFY(!datum->Problem().isEmpty());
        QCOMPARE(datum->toolTip(), datum->Problem());
      }
    }
    // Up and Down move by a day; leaving the field takes what was typed.
    QTest::keyClick(datum, Qt::Key_Up);
    QCOMPARE(app.Form->Datum.Date(), QDateToDateTime(QDate(2005, 3, 6)));
    datum->selectAll();
    QTest::keyClicks(datum, QStringLiteral("14112024"));
    app.Window->findChild<QLineEdit *>(QStringLiteral("Hvezda"))->setFocus();
    QTRY_COMPARE(app.Form->Datum.Date(), QDateToDateTime(QDate(2024, 11, 14)));
  }

  void aNewCcdProtocolShowsTheCcdPartsOfTheWindow() {
    TAppFixture app;
    NEEDS_CORE(app);
    app.Show();
    NewCcdProtocol(app);
    MainWindow &w = *app.Window;
    QCOMPARE(w.pages()->currentIndex(), static_cast<int>(TPage::HeadSheet));
    QVERIFY(!w.pages()->isTabVisible(static_cast<int>(TPage::CompSheet)));
    QVERIFY(!w.findChild<QWidget *>(QStringLiteral("Katalog"))->isHidden());
    QVERIFY(!w.findChild<QWidget *>(QStringLiteral("Kamera"))->isHidden());
    QVERIFY(w.findChild<QWidget *>(QStringLiteral("Zvetseni"))->isHidden());
    QVERIFY(w.GridToolBar()->findChild<QAction *>(QStringLiteral("ToolButton8"))->isVisible());
    QCOMPARE(w.GridView()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("JDgeo"));
    // The window's own focus widget: on the offscreen platform the main
    // window need not become active again after the modal dialog.
    QTRY_COMPARE(w.focusWidget(), w.findChild<QWidget *>(QStringLiteral("Hvezda")));
  }

  void theKeyboardReachesEveryPageAndTool() {
    TAppFixture app;
    NEEDS_CORE(app);
    app.Show();
    NewCcdProtocol(app);
    MainWindow &w = *app.Window;
    QTabWidget *pages = w.pages();
    // On the offscreen platform the window need not become active again
    // after the modal dialog by itself.
    w.activateWindow();
    QTRY_VERIFY(w.isActiveWindow());

    // Ctrl+Tab passes over the comparison page a CCD protocol hides, both ways.
    OpenPage(app, TPage::ImgSheet);
    QTRY_COMPARE(w.focusWidget(), static_cast<QWidget *>(w.Chart()));
    QTest::keyClick(pages, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(pages->currentIndex(), static_cast<int>(TPage::FootSheet));
    QTest::keyClick(pages, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(pages->currentIndex(), static_cast<int>(TPage::ImgSheet));

    // The chart's tools by their keys, with the focus on the chart.
    OpenPage(app, TPage::ImgSheet);
    w.Chart()->setFocus();
    const double start = app.Form->Doc.MinimumJD;
    QTest::keyClick(w.Chart(), Qt::Key_Right, Qt::ControlModifier);
    QTRY_COMPARE(std::lround((app.Form->Doc.MinimumJD - start) * 1440), 1L);
    QTest::keyClick(w.Chart(), Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE(std::lround((app.Form->Doc.MinimumJD - start) * 1440), -9L);
    // Tab walks from the chart's tool bar through its buttons.
    QWidget *first =
        w.ChartToolBar()->widgetForAction(w.findChild<QAction *>(QStringLiteral("ToolButton10")));
    QCOMPARE(first->focusPolicy(), Qt::TabFocus);

    // The table's tools by their keys; they stay on their page, so the same
    // keys typed into a field elsewhere do nothing to the table.
    OpenPage(app, TPage::GridSheet);
    TGridView *view = w.GridView();
    view->setFocus();
    const int rows = app.Form->Grid.RowCount();
    QTest::keyClick(view, Qt::Key_Insert, Qt::ControlModifier);
    QTRY_COMPARE(app.Form->Grid.RowCount(), rows + 1);
    QTest::keyClick(view, Qt::Key_Delete, Qt::ControlModifier);
    QTRY_COMPARE(app.Form->Grid.RowCount(), rows);
    OpenPage(app, TPage::HeadSheet);
    auto *star = w.findChild<QLineEdit *>(QStringLiteral("Hvezda"));
    star->setFocus();
    QTest::keyClick(star, Qt::Key_Insert, Qt::ControlModifier);
    QApplication::processEvents();
    QCOMPARE(app.Form->Grid.RowCount(), rows);
  }

  void aDroppedProjectOpensAndReopensFromTheRecentList() {
    TAppFixture app;
    NEEDS_CORE(app);
    app.Show();
    MainWindow &w = *app.Window;
    const QString project = QStringLiteral(KALVORNA_TEST_DATA "/example_dip_ccd.xml");
    // A project dropped on the window opens (the drop goes where the drag
    // entered).
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(project)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &drop);
    QTRY_COMPARE(app.Form->Hvezda.Text(), std::string("V999 Syn"));

    // It is first in the list on the file page; after New, Enter on the list
    // opens it again.

    OpenPage(app, TPage::FileSheet);
    QListWidget *recent = w.RecentList();
    QTRY_COMPARE(recent->count(), 1);
    QCOMPARE(recent->item(0)->toolTip(), project);
    WhenModal([](QWidget *modal) { ClickButton(modal, QStringLiteral("OK")); });
    w.findChild<QAbstractButton *>(QStringLiteral("NewBtn"))->click();
    QTRY_COMPARE(app.Form->Hvezda.Text(), std::string());
    OpenPage(app, TPage::FileSheet);
    emit recent->itemActivated(recent->item(0));
    QTRY_COMPARE(app.Form->Hvezda.Text(), std::string("V999 Syn"));
    QCOMPARE(app.Form->FileName, project.toStdString());

    // A table dropped on the table of this CCD protocol is imported.
    QTemporaryDir dir;
    const QString table = dir.filePath(QStringLiteral("night.txt"));
    QFile file(table);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("2453444.40 12.50\n2453444.41 12.60\n");
    file.close();
    OpenPage(app, TPage::GridSheet);
    const QPoint at = w.GridView()->mapTo(&w, w.GridView()->rect().center());
    QMimeData tableMime;
    tableMime.setUrls({QUrl::fromLocalFile(table)});
    QDragEnterEvent enterTable(at, Qt::CopyAction, &tableMime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &enterTable);
    QDropEvent dropTable(QPointF(at), Qt::CopyAction, &tableMime, Qt::LeftButton, Qt::NoModifier);
    WhenModal([](QWidget *modal) { ClickButton(modal, QStringLiteral("OK")); });
    QApplication::sendEvent(&w, &dropTable);
    QTRY_COMPARE(app.Form->Grid.Cell(2, 1), std::string("12,50"));
    QCOMPARE(app.Form->Hvezda.Text(), std::string("V999 Syn"));
  }

  void dragAndButtonsMoveTheMinimum() {
    TAppFixture app;
    NEEDS_CORE(app);
    app.Show();
    OpenPage(app, TPage::ImgSheet);
    TChartWidget *chart = app.Window->Chart();
    const double before = app.Form->Doc.MinimumJD;
    QTest::mousePress(chart, Qt::LeftButton, {}, QPoint(100, 80));
    QTest::mouseMove(chart, QPoint(140, 80));
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::SizeHorCursor);
    QTest::mouseRelease(chart, Qt::LeftButton, {}, QPoint(140, 80));
    QVERIFY(qAbs(app.Form->Doc.MinimumJD - before - 10.0 / 1440) < 1e-9);
    QVERIFY(!QApplication::overrideCursor());
    // A right button does nothing.
    QTest::mousePress(chart, Qt::RightButton, {}, QPoint(100, 80));
    QTest::mouseMove(chart, QPoint(160, 80));
    QTest::mouseRelease(chart, Qt::RightButton, {}, QPoint(160, 80));
    QVERIFY(qAbs(app.Form->Doc.MinimumJD - before - 10.0 / 1440) < 1e-9);

    const QString shown = app.Window->findChild<QLineEdit *>(QStringLiteral("MinJDGeo"))->text();
    app.Window->ChartToolBar()->findChild<QAction *>(QStringLiteral("ToolButton4"))->trigger();
    QVERIFY(app.Form->Modified());
    QVERIFY(app.Window->findChild<QLineEdit *>(QStringLiteral("MinJDGeo"))->text() != shown);
  }

  void f1OpensTheHelpOfTheActivePage() {
    const struct {
      TPage Page;
      QString Html;
    } cases[] = {{TPage::GridSheet, QStringLiteral("103.html")},
                 {TPage::FootSheet, QStringLiteral("107.html")},
                 {TPage::FileSheet, QStringLiteral("100.html")}};
    // A fresh window per case: once the help window has been shown, the
    // offscreen platform does not hand the keyboard back to the main window.
    for (const auto &c : cases) {
      TAppFixture app;
      NEEDS_CORE(app);
      app.Show();
      OpenPage(app, c.Page);
      QTest::keyClick(app.Window.get(), Qt::Key_F1);
      QVERIFY(app.Ui.HelpWindow());
      QVERIFY(app.Ui.HelpWindow()->Browser()->source().toString().endsWith(c.Html));
    }
  }

  void yesAndThenACancelledSaveDialogKeepsTheWindowAndTheWork() {
    TAppFixture app;
    NEEDS_CORE(app);
    app.Show();
    OpenPage(app, TPage::HeadSheet);
    auto *hvezda = app.Window->findChild<QLineEdit *>(QStringLiteral("Hvezda"));
    hvezda->setFocus();
    QTest::keyClicks(hvezda, QStringLiteral("RZ Cas"));
    QVERIFY(app.Form->Modified());
    // "Ano" to the question, then the save dialog is cancelled.
    WhenModal([](QWidget *modal) {
      auto *box = qobject_cast<QMessageBox *>(modal);
      QVERIFY(box);
      WhenModal([](QWidget *dialog) {
        QVERIFY(qobject_cast<QFileDialog *>(dialog));
        qobject_cast<QDialog *>(dialog)->reject();
      });
      ClickButton(box, QStringLiteral("&Ano"));
    });
    QVERIFY(!app.Window->close());
    QVERIFY(app.Window->isVisible());
    QCOMPARE(app.Form->Hvezda.Text(), std::string("RZ Cas"));
    QVERIFY(app.Form->Modified());
  }

  void aDraggedMinimumIsAChangeThatTheCloseQuestionProtects() {
    TAppFixture app;
    NEEDS_CORE(app);
    app.Show();
    OpenPage(app, TPage::ImgSheet);
    QVERIFY(!app.Form->Modified());
    TChartWidget *chart = app.Window->Chart();
    QTest::mousePress(chart, Qt::LeftButton, {}, QPoint(100, 80));
    QTest::mouseMove(chart, QPoint(120, 80));
    // Not on every move: once, when the button is released.
    QVERIFY(!app.Form->Modified());
    QTest::mouseRelease(chart, Qt::LeftButton, {}, QPoint(120, 80));
    QVERIFY(app.Form->Modified());
    QString question;
    WhenModal([&question](QWidget *modal) {
      auto *box = qobject_cast<QMessageBox *>(modal);
      QVERIFY(box);
      question = box->text();
      ClickButton(box, QStringLiteral("Storno"));
    });
    QVERIFY(!app.Window->close());
    QCOMPARE(question,
             QStringLiteral("Pozor! Provedené změny nebyly uloženy. Chcete protokol uložit do souboru?"));
  }

  void closingWithUnsavedChangesAsksFirst() {
    TAppFixture app;
    NEEDS_CORE(app);
    app.Show();
    app.Form->History.ForgetSaved();
    QString question;
    WhenModal([&question](QWidget *modal) {
      auto *box = qobject_cast<QMessageBox *>(modal);
      QVERIFY(box);
      question = box->text();
      ClickButton(box, QStringLiteral("Storno"));
    });
    QVERIFY(!app.Window->close());
    QVERIFY(app.Window->isVisible());
    QCOMPARE(question,
             QStringLiteral("Pozor! Provedené změny nebyly uloženy. Chcete protokol uložit do souboru?"));
  }
};

QTEST_MAIN(TestBehaviour)
#include "tst_behaviour.moc"
