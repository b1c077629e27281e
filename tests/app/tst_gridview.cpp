/*
 * Exercises the Qt side of a string grid. TStringGridModel exposes a TStringGrid to Qt, turning
 * the header row and fixed columns into header data. TGridView shows that model, sizes its rows
 * and columns from the grid, and passes selection, focus, keys and edits on to handlers or to the
 * core rather than writing them itself. Grid changes reach the model and view only through Sync,
 * SyncFromGrid or RefreshFromCore, so each test changes the grid first and then calls one of
 * these. The later tests drive the whole window through TAppFixture and count
 * MainWindow::cellEditForwarded to see how often an edit reaches the core.
 */
#include "AppFixture.h"
#include "GridView.h"
#include "StringGridModel.h"
#include "model/Controls.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Fills a grid so that every cell tells where it is: row 0 holds "H0", "H1" and so on, column 0 of
// each later row holds the row number when there is a fixed column, and every cell from column
// fixedCols on holds "col:row", e.g. "3:2" at column 3, row 2.
void LayOut(TStringGrid &grid, int cols, int rows, int fixedCols) {
  grid.FixedCols = fixedCols;
  grid.SetColCount(cols);
  grid.SetRowCount(rows);
  for (int c = 0; c < cols; ++c)
    grid.SetCell(c, 0, QStringLiteral("H%1").arg(c).toStdString());
  for (int r = 1; r < rows; ++r) {
    if (fixedCols > 0)
      grid.SetCell(0, r, std::to_string(r));
    for (int c = fixedCols; c < cols; ++c)
      grid.SetCell(c, r, QStringLiteral("%1:%2").arg(c).arg(r).toStdString());
  }
}

} // namespace

class TestGridView : public QObject {
  Q_OBJECT

private slots:
  void adapterKeepsTheModelContractThroughEveryChange() {
    TStringGrid grid;
    LayOut(grid, 5, 3, 1);
    TStringGridModel model(grid);
    // The tester stays attached for the whole test and fails it as soon as any answer or signal of
    // the model breaks Qt's model rules, including during the Syncs below.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    // Grid row 0 and the one fixed column are not data, so 3 grid rows give 2 model rows and 5
    // columns give 4, and model (row 1, column 2) is grid cell (3, 2), "3:2". Horizontal headers
    // come from row 0 shifted by the fixed column, vertical ones from column 0, and the corner
    // from cell (0, 0).
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.columnCount(), 4);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("H1"));
    QCOMPARE(model.headerData(1, Qt::Vertical).toString(), QStringLiteral("2"));
    QCOMPARE(model.data(model.index(1, 2)).toString(), QStringLiteral("3:2"));
    QCOMPARE(model.CornerText(), QStringLiteral("H0"));

    // Rows appended at the end, then removed, then a new column layout.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Growing from 3 to 10 grid rows must come as one rowsInserted rather than a reset, and
    // shrinking to 4 as one rowsRemoved.
    grid.SetRowCount(10);
    model.Sync();
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(model.rowCount(), 9);
    grid.SetRowCount(4);
    model.Sync();
    QCOMPARE(removed.count(), 1);
    QCOMPARE(model.rowCount(), 3);
    // Grid cell (2, 1) is model index (0, 1). A second Sync with nothing changed must emit no
    // dataChanged, so Sync reports only cells whose text differs.
    grid.SetCell(2, 1, "x");
    model.Sync();
    QVERIFY(changed.count() >= 1);
    QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("x"));
    const int changes = changed.count();
    model.Sync();
    QCOMPARE(changed.count(), changes);
    // Changing the columns and the fixed-column count together is expected as exactly one
    // modelReset. With no fixed column all 3 columns are data and only row 0 is taken out, leaving
    // 5 rows.
    LayOut(grid, 3, 6, 0);
    model.Sync();
    QCOMPARE(reset.count(), 1);
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.rowCount(), 5);
    // Without a fixed column the rows are numbered by the view.
    QCOMPARE(model.headerData(0, Qt::Vertical).toString(), QStringLiteral("1"));
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("H0"));
    QCOMPARE(model.CornerText(), QString());
    // A section past the last column gives an empty QVariant, not a header.
    QCOMPARE(model.headerData(7, Qt::Horizontal), QVariant());
  }

  void anEditGoesToTheHandlerNotIntoTheGrid() {
    TStringGrid grid;
    LayOut(grid, 5, 3, 1);
    TStringGridModel model(grid);
    int calls = 0;
    // The handler gets grid coordinates: model index (0, 1) plus the header row and the fixed
    // column is column 2, row 1.
    model.SetEditHandler([&](int col, int row, const QString &text) {
      ++calls;
      QCOMPARE(col, 2);
      QCOMPARE(row, 1);
      QCOMPARE(text, QStringLiteral("a2v3b"));
    });
    QVERIFY(model.setData(model.index(0, 1), QStringLiteral("a2v3b")));
    QCOMPARE(calls, 1);
    // setData reports success yet leaves the cell as LayOut wrote it, so only the handler sees the
    // text. A display-role write is refused.
    QCOMPARE(grid.Cell(2, 1), std::string("2:1"));
    QVERIFY(!model.setData(model.index(0, 1), QStringLiteral("x"), Qt::DisplayRole));
  }

  void aHundredThousandRowsNeedNoPerRowWork() {
    TStringGrid grid;
    LayOut(grid, 5, 2, 1);
    grid.DefaultRowHeight = 19;
    grid.ColWidths = {40, 100, 120, 100, 200};
    TGridView view(grid);
    view.resize(600, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // 100001 grid rows minus the header row give 100000 model rows. The vertical header must use
    // fixed sizes taken from DefaultRowHeight, so row 99999 is 19 high and scrolling to the bottom
    // puts it just above the viewport's lower edge.
    grid.SetRowCount(100001);
    grid.SetCell(0, 100000, "100000");
    grid.SetCell(1, 100000, "last");
    view.SyncFromGrid();
    QCOMPARE(view.model()->rowCount(), 100000);
    QCOMPARE(view.verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    QCOMPARE(view.rowHeight(99999), 19);
    view.scrollToBottom();
    QApplication::processEvents();
    QCOMPARE(view.rowAt(view.viewport()->height() - 2), 99999);
    // The last row's vertical header is the text set in grid cell (0, 100000).
    QCOMPARE(view.model()->headerData(99999, Qt::Vertical).toString(), QStringLiteral("100000"));
    // The core's widths, widened with the font; the last column takes the
    // rest.
    const double scale = view.WidthScale();
    QVERIFY(scale >= 1.0);
    // View column 0 is grid column 1, so its width is ColWidths[1] = 100 scaled; with a scale of
    // 1.25 it would be 125. The grid's Width is the view's width converted back to grid units.
    QCOMPARE(view.columnWidth(0), qRound(100 * scale));
    QCOMPARE(view.columnWidth(1), qRound(120 * scale));
    QVERIFY(view.horizontalHeader()->stretchLastSection());
    QCOMPARE(grid.Width, qRound(view.width() / scale));
    // A column the user widens keeps its width in the grid's units.
    view.setColumnWidth(1, qRound(150 * scale));
    // Widening view column 1 writes grid column 2 in unscaled units, and the next SyncFromGrid
    // reads that value back instead of the old 120.
    QCOMPARE(grid.ColWidths[2], 150);
    view.SyncFromGrid();
    QCOMPARE(view.columnWidth(1), qRound(150 * scale));
  }

  void selectionAndFocusEventsReachTheHandlers() {
    TStringGrid grid;
    LayOut(grid, 5, 4, 1);
    QWidget window;
    auto *before = new QLineEdit(&window);
    auto *view = new TGridView(grid, &window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(before);
    layout->addWidget(view);
    QStringList calls;
    TGridView::THandlers handlers;
    handlers.SelectCell = [&](int col, int row) {
      // The grid's current cell is still the old one when a cell is entered.
      calls << QStringLiteral("select %1,%2 from %3,%4").arg(col).arg(row).arg(grid.Col()).arg(grid.Row());
      return true;
    };
    handlers.Enter = [&] { calls << QStringLiteral("enter"); };
    handlers.KeyDown = [&](TKey) {};
    view->SetHandlers(handlers);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The starting cell is set by the core and shown with SyncFromGrid. calls is cleared
    // afterwards so only what the user does below is recorded.
    grid.SetCurrent(1, 1);
    view->SyncFromGrid();
    calls.clear();

    // Focus must arrive from another widget for Enter to fire. One Right key then yields Enter
    // first and SelectCell second, and only after that does the grid's column become 2.
    before->setFocus();
    QApplication::processEvents();
    view->setFocus();
    QApplication::processEvents();
    QTest::keyClick(view, Qt::Key_Right);
    QCOMPARE(calls, (QStringList{QStringLiteral("enter"), QStringLiteral("select 2,1 from 1,1")}));
    QCOMPARE(grid.Col(), 2);

    // The core moving the cursor is shown, not reported back; focus coming
    // back from the table's own editor is no entry either.
    calls.clear();
    grid.SetCurrent(4, 3);
    view->SyncFromGrid();
    // IndexOf takes grid coordinates, so cell (4, 3) can be compared with the view's current index
    // directly.
    QCOMPARE(view->currentIndex(), view->Model()->IndexOf(4, 3));
    // Return opens the editor and Escape closes it. Neither the core's move above nor focus coming
    // back from the editor may call a handler, so calls must stay empty.
    QTest::keyClick(view, Qt::Key_Return);
    QVERIFY(view->OpenEditor());
    QTest::keyClick(view->OpenEditor(), Qt::Key_Escape);
    QTRY_VERIFY(!view->OpenEditor());
    QApplication::processEvents();
    QCOMPARE(calls, QStringList());
  }

  void aToolBarCommandCommitsTheOpenEditFirst() {
    TAppFixture app;
    app.EnsureGridLayout();
    app.Show();
    app.Window->pages()->setCurrentIndex(static_cast<int>(TPage::GridSheet));
    TGridView *view = app.Window->GridView();
    view->setFocus();
    view->setCurrentIndex(view->Model()->IndexOf(4, 1));
    QSignalSpy forwarded(app.Window.get(), &MainWindow::cellEditForwarded);
    TypeIntoTable(view, QStringLiteral("mrak"));
    QVERIFY(view->OpenEditor());
    // ToolButton13 is triggered while the typed text is still in the editor. The edit must be
    // forwarded exactly once and the editor closed, and the wait lets any late second commit show
    // up.
    app.Window->GridToolBar()->findChild<QAction *>(QStringLiteral("ToolButton13"))->trigger();
    QCOMPARE(forwarded.count(), 1);
    QVERIFY(!view->OpenEditor());
    QTest::qWait(50);
    QCOMPARE(forwarded.count(), 1);
  }

  void aCommittedEditReachesTheCoreOnceWithEnterAlreadyKnown() {
    TAppFixture app;
    app.EnsureGridLayout();
    app.Show();
    app.Window->pages()->setCurrentIndex(static_cast<int>(TPage::GridSheet));
    TGridView *view = app.Window->GridView();
    app.Form->Grid.SetCurrent(1, 1);
    app.Window->RefreshFromCore();
    view->setFocus();
    QApplication::processEvents();
    // RefreshFromCore moves the view to the core's current cell (1, 1).
    QCOMPARE(view->currentIndex(), view->Model()->IndexOf(1, 1));

    QSignalSpy forwarded(app.Window.get(), &MainWindow::cellEditForwarded);
    bool enterKnown = false;
    // Reads the core's EnterPressed flag at the moment the edit is forwarded, to prove the Return
    // key was reported first.
    connect(app.Window.get(), &MainWindow::cellEditForwarded, this,
            [&] { enterKnown = app.Form->Table.EnterPressed; });
    TypeIntoTable(view, QStringLiteral("2152"));
    QWidget *editor = view->OpenEditor();
    QVERIFY(editor);
    QCOMPARE(qobject_cast<QLineEdit *>(editor)->text(), QStringLiteral("2152"));
    // Typing only fills the editor; nothing is forwarded until the edit is committed.
    QCOMPARE(forwarded.count(), 0);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(forwarded.count(), 1);
    // The signal carries the table id, grid column, grid row and text.
    QCOMPARE(forwarded[0], (QVariantList{static_cast<int>(TTableId::Grid), 1, 1, QStringLiteral("2152")}));
    QVERIFY(enterKnown);
    QTest::qWait(50);
    QCOMPARE(forwarded.count(), 1);
    QVERIFY(!app.Form->Grid.Cell(1, 1).empty());

    // An edit finished by clicking another cell is committed once as well,
    // for the cell that was edited.
    const QModelIndex note = view->Model()->IndexOf(4, 1);
    view->setCurrentIndex(note);
    TypeIntoTable(view, QStringLiteral("mrak"));
    QVERIFY(view->OpenEditor());
    const QModelIndex other = view->Model()->IndexOf(2, 1);
    // Clicking cell (2, 1) while cell (4, 1) is being edited commits the text for (4, 1), not for
    // the clicked cell, and only once.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(other).center());
    QTRY_COMPARE(forwarded.count(), 2);
    QCOMPARE(forwarded[1], (QVariantList{static_cast<int>(TTableId::Grid), 4, 1, QStringLiteral("mrak")}));
    QTest::qWait(50);
    QCOMPARE(forwarded.count(), 2);
  }

  void theEditingSwitchDecidesWhetherAnEditorOpens() {
    TAppFixture app;
    app.EnsureGridLayout();
    app.Show();
    app.Window->pages()->setCurrentIndex(static_cast<int>(TPage::GridSheet));
    TGridView *view = app.Window->GridView();
    view->setFocus();
    view->setCurrentIndex(view->Model()->IndexOf(4, 1));
    QApplication::processEvents();

    // With the core's Editing switch off, typing a digit opens no editor.
    app.Form->Grid.Editing = false;
    QTest::keyClicks(view, QStringLiteral("5"));
    QVERIFY(!view->OpenEditor());
    // Nothing jumps to a cell that starts with the typed text either.
    QCOMPARE(view->currentIndex(), view->Model()->IndexOf(4, 1));

    app.Form->Grid.Editing = true;
    QTest::keyClicks(view, QStringLiteral("5"));
    QVERIFY(view->OpenEditor());
    QTest::keyClick(view->OpenEditor(), Qt::Key_Escape);
  }

  void keysOfTheTableGoToTheCore() {
    TAppFixture app;
    app.EnsureGridLayout();
    app.Show();
    app.Window->pages()->setCurrentIndex(static_cast<int>(TPage::GridSheet));
    TGridView *view = app.Window->GridView();
    view->setFocus();
    QApplication::processEvents();
    QTest::keyClick(view, Qt::Key_Return);
    // Return is reported to the core, which sets Table.EnterPressed.
    QVERIFY(app.Form->Table.EnterPressed);
    // Enter opened the editor of the current cell; a key typed there is
    // reported too.
    QWidget *editor = view->OpenEditor();
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_A);
    // Any other key clears EnterPressed again.
    QVERIFY(!app.Form->Table.EnterPressed);
    QTest::keyClick(editor, Qt::Key_Escape);
    QTRY_VERIFY(!view->OpenEditor());
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClick(view->OpenEditor(), Qt::Key_Escape);
    QTRY_VERIFY(!view->OpenEditor());
    // The Return above set EnterPressed again, so its being false here shows that Delete reached
    // the core too. Delete opens no editor.
    QTest::keyClick(view, Qt::Key_Delete);
    QVERIFY(!app.Form->Table.EnterPressed);
    QVERIFY(!view->OpenEditor());
  }

  void theCurrentCellIsSharedWithTheCore() {
    TAppFixture app;
    app.EnsureGridLayout();
    app.Form->Grid.SetRowCount(5);
    app.Window->RefreshFromCore();
    app.Show();
    app.Window->pages()->setCurrentIndex(static_cast<int>(TPage::GridSheet));
    TGridView *view = app.Window->GridView();
    app.Form->Grid.SetCurrent(3, 2);
    app.Window->RefreshFromCore();
    QCOMPARE(view->currentIndex(), view->Model()->IndexOf(3, 2));

    view->setFocus();
    QTest::keyClick(view, Qt::Key_Down);
    // Down moves the core's row from 2 to 3 and keeps column 3. The view's rows also take the
    // core's DefaultRowHeight.
    QCOMPARE(app.Form->Grid.Row(), 3);
    QCOMPARE(app.Form->Grid.Col(), 3);
    QCOMPARE(view->rowHeight(0), app.Form->Grid.DefaultRowHeight);
  }
};

QTEST_MAIN(TestGridView)
#include "tst_gridview.moc"
