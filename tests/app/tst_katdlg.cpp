/*
 * Checks that TKatDlgWindow shows the state held by TLoadKatDlg and passes list choices back to
 * it. Prepare picks the constellation and star in the state, and the window is built from that
 * state. Selecting a row in one of the window's lists then updates the state's indices and the
 * other list.
 */
#include "../core/FakeUi.h"
#include "KatDlgWindow.h"
#include "catalog/Katalog.h"
#include "form/LoadKatDlg.h"

#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QtTest>

class TestKatDlg : public QObject {
  Q_OBJECT

private slots:
  void showsTheStateAndForwardsTheLists() {
    TDecimalSeparatorScope comma(',');
    TFakeUi ui;
    TKatalog catalog({std::string(KALVORNA_TEST_DATA) + "/catalog"},
                     std::string(KALVORNA_TEST_DATA) + "/none");
    TLoadKatDlg state(catalog, ui);
    state.Prepare("RZ Cas");
    TKatDlgWindow window(state);
    QCOMPARE(window.windowTitle(), QStringLiteral("Vyberte hvězdu z katalogu..."));
    // Prepare("RZ Cas") selects the constellation "Cas" and the star itself, and the RA field only
    // displays the state's text.
    QCOMPARE(window.ConsList()->currentItem()->text(), QStringLiteral("Cas"));
    QCOMPARE(window.StarList()->currentItem()->text(), QStringLiteral("RZ Cas"));
    QCOMPARE(window.RAEdit()->text(), QString::fromStdString(state.RA.Text()));
    QVERIFY(window.RAEdit()->isReadOnly());

    // Choosing another constellation lists its stars and selects the first.
    const int others = window.ConsList()->count() - 1;
    // The last constellation entry is "OSTATNÍ". Choosing it moves the state's Cons.ItemIndex and
    // resets the star list to its first row.
    QCOMPARE(window.ConsList()->item(others)->text(), QStringLiteral("OSTATNÍ"));
    window.ConsList()->setCurrentRow(others);
    QCOMPARE(state.Cons.ItemIndex, others);
    QCOMPARE(window.StarList()->currentRow(), 0);
    QCOMPARE(window.StarList()->currentItem()->text(), QString::fromStdString(state.SelectedStar()));
    QCOMPARE(window.RAEdit()->text(), QString::fromStdString(state.RA.Text()));
  }

  void aClickedEntryStaysUnderThePointer() {
    TDecimalSeparatorScope comma(',');
    TFakeUi ui;
    TKatalog catalog({std::string(KALVORNA_TEST_DATA) + "/../../data/catalog"},
                     std::string(KALVORNA_TEST_DATA) + "/none");
    TLoadKatDlg state(catalog, ui);
    // A star in the middle of the long list of Cas, then one of Vul, near
    // the end of the constellations: both lists open scrolled.
    state.Prepare("RZ Cas");
    // Both stars come from the full catalog data, so their lists are long enough to open scrolled.
    const std::string middle = state.Star.Items.at(state.Star.Items.size() / 2);
    state.Prepare("RZ Vul");
    const std::string late = state.Star.Items.front();
    for (const auto &[star, clickStars] : {std::pair{middle, true}, std::pair{late, false}}) {
      state.Prepare(star);
      TKatDlgWindow window(state);
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      QListWidget *list = clickStars ? window.StarList() : window.ConsList();
      // When the constellation list is the one clicked, its current item is the last three
      // characters of the star name, e.g. "Vul" for "RZ Vul".
      QCOMPARE(list->currentItem()->text(),
               QString::fromStdString(clickStars ? star : star.substr(star.size() - 3)));
      const int scrolled = list->verticalScrollBar()->value();
      QVERIFY(scrolled > 0);
      // Clicking the visible row three above the current one must select it without the list
      // scrolling, so the clicked item stays under the pointer.
      const int row = list->currentRow() - 3;
      const QRect rect = list->visualItemRect(list->item(row));
      QVERIFY(list->viewport()->rect().contains(rect.center()));
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
      QCOMPARE(list->currentRow(), row);
      QCOMPARE(list->verticalScrollBar()->value(), scrolled);
      QCOMPARE(list->itemAt(rect.center()), list->item(row));
    }
  }
};

QTEST_MAIN(TestKatDlg)
#include "tst_katdlg.moc"
