#include "MainWindow.h"

#include <QTabWidget>
#include <QtTest>

class TestMainWindow : public QObject {
  Q_OBJECT

private slots:
  void startsOnFilePageWithSixPages() {
    MainWindow window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Kalvorna []"));
    QTabWidget *pages = window.pages();
    const QStringList expected = {QStringLiteral("Soubor"),        QStringLiteral("Hlavička"),
                                  QStringLiteral("Tabulka"),       QStringLiteral("Určení minima"),
                                  QStringLiteral("Srovnávací hvězdy"), QStringLiteral("Závěr")};
    QCOMPARE(pages->count(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
      QCOMPARE(pages->tabText(i), expected[i]);
    QCOMPARE(pages->currentIndex(), 0);
  }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
