/*
 * Checks the main window against its core form, TMainForm, through TAppFixture. It covers the
 * captions, hints, accelerators, limits and tab order of the controls. It checks that text,
 * visibility, the current page and field hints flow from the core on RefreshFromCore, and that
 * typing, choosing and page switching flow back into the core without one. It also covers how
 * RunGuarded shows failures and how the window placement is kept in the configuration file between
 * runs.
 */
#include "AppFixture.h"

#include "DateEdit.h"
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QToolBar>
#include <QtTest>

#include "util/Error.h"

#include <stdexcept>

class TestMainWindow : public QObject {
  Q_OBJECT

private slots:
  void startsOnFilePageWithSixPages() {
    TAppFixture app;
    MainWindow &window = *app.Window;
    // Qt shows "[*]" as a star while the protocol has unsaved changes.
    QCOMPARE(window.windowTitle(), QString::fromStdString(app.Form->Caption) + QStringLiteral("[*]"));
    QVERIFY(!window.isWindowModified());
    QVERIFY(app.CoreReady());
    QCOMPARE(window.windowTitle(), QStringLiteral("Kalvorna[*]"));
    QTabWidget *pages = window.pages();
    const QStringList captions = {
        QStringLiteral("Soubor"),        QStringLiteral("Hlavička"),          QStringLiteral("Tabulka"),
        QStringLiteral("Určení minima"), QStringLiteral("Srovnávací hvězdy"), QStringLiteral("Závěr")};
    const QStringList hints = {QString(),
                               QString(),
                               QStringLiteral("Tabulka odhadů / měření"),
                               QStringLiteral("Graf pro určení minima"),
                               QStringLiteral("Tabulka srovnávacích hvězd"),
                               QString()};
    // Six tabs in this order, each with its caption; only the table, minimum and comparison-star
    // pages carry a tooltip.
    QCOMPARE(pages->count(), captions.size());
    for (int i = 0; i < captions.size(); ++i) {
      QCOMPARE(pages->tabText(i), captions[i]);
      QCOMPARE(pages->tabToolTip(i), hints[i]);
    }
    QCOMPARE(pages->currentIndex(), 0);
    QCOMPARE(window.size(), QSize(700, 500));
    QVERIFY(!window.windowIcon().isNull());
  }

  void filePageHasItsEightButtons() {
    TAppFixture app;
    // Each button is looked up by object name on the first page and checked for its caption, its
    // tooltip, a 200×41 size and an icon; "&Konec" makes K its accelerator.
    const struct {
      const char *Name;
      QString Caption;
      QString Hint;
    } buttons[] = {
        {"NewBtn", QStringLiteral("Nový..."), QStringLiteral("Vytvořit nový protokol")},
        {"OpenBtn", QStringLiteral("Otevřít..."), QStringLiteral("Načíst protokol ze souboru")},
        {"SaveBtn", QStringLiteral("Uložit"), QStringLiteral("Uložit protokol do souboru")},
        {"SaveAsBtn", QStringLiteral("Uložit jako..."),
         QStringLiteral("Uložit protokolu do souboru pod jiným jménem")},
        {"PrintBtn", QStringLiteral("Vytisknout"),
         QStringLiteral("Otevřít náhled a nabídnout tisk protokolu")},
        {"HelpBtn", QStringLiteral("Nápověda"), QStringLiteral("Elektronická nápověda")},
        {"AboutBtn", QStringLiteral("O programu..."), QStringLiteral("Informace o programu")},
        {"KonecBtn", QStringLiteral("&Konec"), QStringLiteral("Konec programu")},
    };
    QWidget *page = app.Window->pages()->widget(0);
    for (const auto &b : buttons) {
      auto *button = page->findChild<QPushButton *>(QLatin1String(b.Name));
      QVERIFY2(button, b.Name);
      QCOMPARE(button->text(), b.Caption);
      QCOMPARE(button->toolTip(), b.Hint);
      QCOMPARE(button->size(), QSize(200, 41));
      QVERIFY(!button->icon().isNull());
    }
  }

  void headerLabelsCarryAcceleratorsForTheirFields() {
    TAppFixture app;
    const struct {
      const char *Label;
      QString Caption;
      const char *Field;
    } labels[] = {
        {"LabelHvezda", QStringLiteral("Proměnná &hvězda"), "Hvezda"},
        {"LabelPozorovatel", QStringLiteral("&Pozorovatel(é)"), "Pozorovatel"},
        {"LabelBydliste", QStringLiteral("&Bydliště"), "Bydliste"},
        {"LabelStanoviste", QStringLiteral("&Stanoviště"), "Stanoviste"},
        {"LabelPristroj", QStringLiteral("Přístro&j"), "Pristroj"},
        {"LabelZvetseni", QStringLiteral("&Zv."), "Zvetseni"},
        {"LabelKamera", QStringLiteral("&CCD"), "Kamera"},
        {"LabelFiltr", QStringLiteral("&Filtr"), "Filtr"},
        {"LabelDatum", QStringLiteral("&Datum začátku pozorování"), "Datum"},
        {"LabelPodminky", QStringLiteral("P&ozorovací podmínky"), "Podminky"},
        {"LabelRA", QStringLiteral("&Rektascenze (hhmmss.s)"), "RA"},
        {"LabelDEC", QStringLiteral("D&eklinace (+ddmmss)"), "DEC"},
        {"LabelMin", QStringLiteral("Základní &minimum"), "Min"},
        {"LabelPER", QStringLiteral("Pe&rioda (d)"), "PER"},
        {"LabelPocet", QStringLiteral("&Celkem"), "Pocet"},
        {"LabelSestupnych", QStringLiteral("z toho &sestupných"), "Sestupnych"},
        {"LabelMinDT", QStringLiteral("&Datum a čas:"), "MinDT"},
        {"LabelMinJDGeo", QStringLiteral("&JD (geoc.)"), "MinJDGeo"},
        {"LabelMinHelKor", QStringLiteral("&Helioc. korekce"), "MinHelKor"},
        {"LabelMinJDhel", QStringLiteral("JD (h&el.)"), "MinJDhel"},
        {"LabelMAPKA", QStringLiteral("&Mapka"), "MAPKA"},
    };
    for (const auto &l : labels) {
      auto *label = app.Window->findChild<QLabel *>(QLatin1String(l.Label));
      QVERIFY2(label, l.Label);
      QCOMPARE(label->text(), l.Caption);
      // A label's accelerator moves focus to its buddy, so the buddy's object name must be the
      // field listed with that label.
      QVERIFY2(label->buddy() && label->buddy()->objectName() == QLatin1String(l.Field), l.Label);
    }
    // Field limits and hints.
    QCOMPARE(app.Window->findChild<QLineEdit *>(QStringLiteral("Hvezda"))->maxLength(), 13);
    // The coordinate and ephemeris fields take up to 32 characters, against 13 for Hvezda.
    for (const char *name : {"RA", "DEC", "Min", "PER"})
      QCOMPARE(app.Window->findChild<QLineEdit *>(QLatin1String(name))->maxLength(), 32);
    QCOMPARE(app.Window->findChild<QComboBox *>(QStringLiteral("Bydliste"))->toolTip(),
             QStringLiteral("Vložte obec Vašeho bydliště"));
    QCOMPARE(app.Window->findChild<QLineEdit *>(QStringLiteral("Sestupnych"))->toolTip(),
             QStringLiteral("Počet sestupných odhadů (počítá se automaticky)"));
    // The computed fields are read-only, while Sestupnych stays editable.
    for (const char *name : {"Pocet", "MinDT", "MinJDGeo", "MinHelKor", "MinJDhel"})
      QVERIFY2(app.Window->findChild<QLineEdit *>(QLatin1String(name))->isReadOnly(), name);
    QVERIFY(!app.Window->findChild<QLineEdit *>(QStringLiteral("Sestupnych"))->isReadOnly());

    auto *datum = app.Window->findChild<TDateEdit *>(QStringLiteral("Datum"));
    QVERIFY(datum->Calendar());
    // The date editor accepts 1900-01-01 to 2199-12-31 and writes day, month and year with no
    // leading zeros, e.g. 14 March 2005 as "14. 3. 2005".
    QCOMPARE(datum->minimumDate(), QDate(1900, 1, 1));
    QCOMPARE(datum->maximumDate(), QDate(2199, 12, 31));
    QCOMPARE(TDateEdit::DateText(QDate(2005, 3, 14)), QStringLiteral("14. 3. 2005"));

    auto *katalog = app.Window->findChild<QGroupBox *>(QStringLiteral("Katalog"));
    QCOMPARE(katalog->title(), QStringLiteral("Katalogové údaje"));
    // The captions are UTF-8 byte strings, which is why they are read with fromUtf8.
    for (const auto &[name, caption] :
         {std::pair{"LoadKat", "&Načíst"}, std::pair{"SaveKat", "&Uložit"}, std::pair{"DelKat", "&Vymazat"}})
      QCOMPARE(katalog->findChild<QPushButton *>(QLatin1String(name))->text(), QString::fromUtf8(caption));
  }

  void typingReachesTheCoreAndRefreshKeepsTheCursor() {
    TAppFixture app;
    app.Show();
    app.Window->pages()->setCurrentIndex(1);
    auto *hvezda = app.Window->findChild<QLineEdit *>(QStringLiteral("Hvezda"));
    hvezda->setFocus();
    // Each keystroke reaches the core at once, and the core's star name appears in brackets in the
    // title.
    QTest::keyClicks(hvezda, QStringLiteral("RZ Cas"));
    QCOMPARE(app.Form->Hvezda.Text(), std::string("RZ Cas"));
    QCOMPARE(app.Window->windowTitle(), QStringLiteral("Kalvorna [RZ Cas][*]"));

    // The field keeps its cursor when the view is refreshed in the middle
    // of typing, and the core's limit holds.
    hvezda->setCursorPosition(2);
    app.Window->RefreshFromCore();
    QCOMPARE(hvezda->cursorPosition(), 2);
    // The ten digits go in at position 2 of the six-character "RZ Cas", which would make 16
    // characters. The core keeps 13, and the field shows exactly what the core holds.
    QTest::keyClicks(hvezda, QStringLiteral("0123456789"));
    QCOMPARE(app.Form->Hvezda.Text().size(), size_t(13));
    QCOMPARE(hvezda->text(), QString::fromStdString(app.Form->Hvezda.Text()));

    // The program's own change appears in the field without coming back.
    app.Form->RA.SetText("123456.7");
    app.Window->RefreshFromCore();
    QCOMPARE(app.Window->findChild<QLineEdit *>(QStringLiteral("RA"))->text(), QStringLiteral("123456.7"));
  }

  void tabWalksTheHeaderInReadingOrder() {
    TAppFixture app;
    TMainForm &f = *app.Form;
    // The optional controls are made visible first so that every field in the expected order can
    // take focus.
    f.Kamera.Visible = f.Filtr.Visible = f.Zvetseni.Visible = f.Katalog.Visible = true;
    f.LabelKamera.Visible = f.LabelFiltr.Visible = f.LabelZvetseni.Visible = true;
    f.ActivePage = TPage::HeadSheet;
    app.Window->RefreshFromCore();
    app.Show();
    auto *hvezda = app.Window->findChild<QLineEdit *>(QStringLiteral("Hvezda"));
    hvezda->setFocus();
    QTRY_VERIFY(hvezda->hasFocus());
    const QStringList expected = {
        QStringLiteral("Hvezda"),     QStringLiteral("Pozorovatel"), QStringLiteral("Bydliste"),
        QStringLiteral("Stanoviste"), QStringLiteral("Pristroj"),    QStringLiteral("Zvetseni"),
        QStringLiteral("Kamera"),     QStringLiteral("Filtr"),       QStringLiteral("Datum"),
        QStringLiteral("Podminky"),   QStringLiteral("RA"),          QStringLiteral("DEC"),
        QStringLiteral("Min"),        QStringLiteral("PER"),         QStringLiteral("LoadKat"),
        QStringLiteral("SaveKat"),    QStringLiteral("DelKat")};
    QStringList visited;
    // The loop stops after 40 presses so that a focus cycle missing a control cannot run forever.
    // A name equal to the previous one is recorded once, so a control with several inner focus
    // stops appears a single time.
    for (int i = 0; i < 40 && visited.size() < expected.size(); ++i) {
      // The named control of the focus widget (a combo box's line edit, a
      // date editor's inner field).
      QWidget *w = QApplication::focusWidget();
      while (w && w->objectName().isEmpty())
        w = w->parentWidget();
      QVERIFY(w);
      if (visited.isEmpty() || visited.last() != w->objectName())
        visited << w->objectName();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(visited, expected);
  }

  void theUsualShortcutsExist() {
    TAppFixture app;
    QList<QKeySequence> keys;
    // Shortcuts are gathered from every QShortcut child of the window.
    for (QShortcut *shortcut : app.Window->findChildren<QShortcut *>())
      keys << shortcut->key();
    for (const QKeySequence &wanted :
         {QKeySequence(QStringLiteral("Ctrl+N")), QKeySequence(QStringLiteral("Ctrl+O")),
          QKeySequence(QStringLiteral("Ctrl+S")), QKeySequence(QStringLiteral("Ctrl+Shift+S")),
          QKeySequence(QStringLiteral("Ctrl+P")), QKeySequence(QStringLiteral("F1"))})
      QVERIFY2(keys.contains(wanted), qPrintable(wanted.toString()));
  }

  void choosingFromTheHistorySelectsTheItemAndRunsTheChangeHandler() {
    TAppFixture app;
    TComboBox &core = app.Form->Pozorovatel;
    int changes = 0;
    // The core's own change handler is kept and called from the counting wrapper, so the form
    // behaves as before while its changes are counted.
    const std::function<void()> original = core.OnChange;
    core.OnChange = [&changes, original] {
      ++changes;
      if (original)
        original();
    };
    core.AddItem("Jan Novák");
    core.AddItem("Eva Dvořáková");
    app.Window->RefreshFromCore();
    auto *combo = app.Window->findChild<QComboBox *>(QStringLiteral("Pozorovatel"));
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->itemText(1), QStringLiteral("Eva Dvořáková"));

    // Emitting activated directly acts as the user choosing entry 1. The core must select index 1,
    // take its text and run OnChange once.
    emit combo->activated(1);
    QCOMPARE(core.ItemIndex(), 1);
    QCOMPARE(core.Text(), std::string("Eva Dvořáková"));
    QCOMPARE(changes, 1);
    QCOMPARE(combo->currentText(), QStringLiteral("Eva Dvořáková"));

    // Typing leaves the history and clears the selection.
    app.Show();
    app.Window->pages()->setCurrentIndex(1);
    combo->lineEdit()->setFocus();
    combo->lineEdit()->end(false);
    // Text typed after the chosen entry goes to the core, whose ItemIndex becomes -1, while the
    // history keeps its two entries.
    QTest::keyClicks(combo->lineEdit(), QStringLiteral(" ml."));
    QCOMPARE(core.Text(), std::string("Eva Dvořáková ml."));
    QCOMPARE(core.ItemIndex(), -1);
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->lineEdit()->text(), QStringLiteral("Eva Dvořáková ml."));
  }

  void visibilityFollowsTheCore() {
    TAppFixture app;
    TMainForm &f = *app.Form;
    MainWindow &w = *app.Window;
    // Each pass sets Kamera, Katalog, MinHelKor and the two tool buttons to one state, and
    // Zvetseni and the comparison page to the opposite. Across both passes every control is
    // therefore checked both shown and hidden.
    for (bool visible : {false, true}) {
      f.Kamera.Visible = f.LabelKamera.Visible = visible;
      f.Zvetseni.Visible = f.LabelZvetseni.Visible = !visible;
      f.Katalog.Visible = visible;
      f.MinHelKor.Visible = f.LabelMinHelKor.Visible = visible;
      f.CompSheet.Visible = !visible;
      f.ToolButton8.Visible = f.ToolButton12.Visible = visible;
      w.RefreshFromCore();
      QCOMPARE(w.findChild<QWidget *>(QStringLiteral("Kamera"))->isHidden(), !visible);
      QCOMPARE(w.findChild<QWidget *>(QStringLiteral("LabelKamera"))->isHidden(), !visible);
      QCOMPARE(w.findChild<QWidget *>(QStringLiteral("Zvetseni"))->isHidden(), visible);
      QCOMPARE(w.findChild<QWidget *>(QStringLiteral("LabelZvetseni"))->isHidden(), visible);
      QCOMPARE(w.findChild<QWidget *>(QStringLiteral("Katalog"))->isHidden(), !visible);
      QCOMPARE(w.findChild<QWidget *>(QStringLiteral("MinHelKor"))->isHidden(), !visible);
      QCOMPARE(w.findChild<QWidget *>(QStringLiteral("LabelMinHelKor"))->isHidden(), !visible);
      QCOMPARE(w.pages()->isTabVisible(static_cast<int>(TPage::CompSheet)), !visible);
      QCOMPARE(w.GridToolBar()->findChild<QAction *>(QStringLiteral("ToolButton8"))->isVisible(), visible);
      QCOMPARE(w.GridToolBar()->findChild<QAction *>(QStringLiteral("ToolButton12"))->isVisible(), visible);
    }
  }

  // A derived field without a value says why: grey words in the field, the
  // reason in its tooltip; both go once the value is back.
  void anEmptyResultSaysWhyInTheField() {
    TAppFixture app;
    TMainForm &f = *app.Form;
    MainWindow &w = *app.Window;
    auto *field = w.findChild<QLineEdit *>(QStringLiteral("MinJDhel"));
    QVERIFY(field);
    // The field's own hint, as a star with coordinates shows it.
    f.RA.SetText("024854.5");
    f.DEC.SetText("+694017");
    f.UpdateMinimum();
    w.RefreshFromCore();
    // The tooltip shown once coordinates are set and the minimum is updated is kept as the one to
    // expect when a value is back.
    const QString hint = field->toolTip();
    // The empty case runs first, so the second pass also proves that the placeholder and the
    // reason are removed.
    for (const bool known : {false, true}) {
      f.MinJDhel.SetText(known ? "2453444,47728" : "");
      f.MinJDhel.Problem = known ? "" : "Bez souřadnic nic.";
      f.MinJDhel.Placeholder = known ? "" : "chybí souřadnice hvězdy";
      w.RefreshFromCore();
      QCOMPARE(field->placeholderText(), known ? QString() : QStringLiteral("chybí souřadnice hvězdy"));
      QCOMPARE(field->toolTip(), known ? hint : QStringLiteral("Bez souřadnic nic."));
    }
  }

  void toolBarsCarryTheirHintsAndIcons() {
    TAppFixture app;
    const struct {
      QToolBar *Bar;
      const char *Name;
      QString Hint;
    } actions[] = {
        {app.Window->GridToolBar(), "ToolButton5", QStringLiteral("Přidat řádek")},
        {app.Window->GridToolBar(), "ToolButton6", QStringLiteral("Odebrat řádek")},
        {app.Window->GridToolBar(), "ToolButton14", QStringLiteral("Vymazat celou tabulku")},
        {app.Window->GridToolBar(), "ToolButton7", QStringLiteral("Seřadit řádky podle času")},
        {app.Window->GridToolBar(), "ToolButton13", QStringLiteral("Přepočítat tabulku")},
        {app.Window->GridToolBar(), "ToolButton8", QStringLiteral("Načíst tabulku ze souboru")},
        {app.Window->GridToolBar(), "ToolButton12", QStringLiteral("Exportovat tabulku do souboru")},
        {app.Window->ChartToolBar(), "ToolButton10", QStringLiteral("Vložit okamžik minima")},
        {app.Window->ChartToolBar(), "ToolButton1", QStringLiteral("O deset minut zpět")},
        {app.Window->ChartToolBar(), "ToolButton2", QStringLiteral("O 1 minutu zpět")},
        {app.Window->ChartToolBar(), "ToolButton3", QStringLiteral("O 1 minutu vpřed")},
        {app.Window->ChartToolBar(), "ToolButton4", QStringLiteral("O 10 minut vpřed")},
    };
    for (const auto &a : actions) {
      auto *action = a.Bar->findChild<QAction *>(QLatin1String(a.Name));
      QVERIFY2(action, a.Name);
      // The hint, and the key of the tool after it.
      QVERIFY2(action->toolTip().startsWith(a.Hint + QStringLiteral(" (")), a.Name);
      // Besides the hint and the bracketed key in its tooltip, every action must have a shortcut
      // and an icon.
      QVERIFY2(!action->shortcut().isEmpty(), a.Name);
      QVERIFY2(!action->icon().isNull(), a.Name);
    }
  }

  void activePageFollowsTheCoreAndTheUser() {
    TAppFixture app;
    app.Form->ActivePage = TPage::HeadSheet;
    app.Window->RefreshFromCore();
    // HeadSheet is tab 1; the user's tab switches go back to the core as FootSheet for tab 5 and
    // GridSheet for tab 2.
    QCOMPARE(app.Window->pages()->currentIndex(), 1);
    app.Window->pages()->setCurrentIndex(5);
    QCOMPARE(app.Form->ActivePage, TPage::FootSheet);
    app.Window->pages()->setCurrentIndex(2);
    QCOMPARE(app.Form->ActivePage, TPage::GridSheet);
  }

  void failuresAreShownAndTheProgramGoesOn() {
    TAppFixture app;
    QString shown;
    const auto shownBy = [&](const std::function<void()> &failing) {
      shown.clear();
      // WhenModal handles the next modal widget: a message box has its title and text recorded as
      // "title|text" and is then accepted, so the run does not block.
      WhenModal([&shown](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
          shown = box->windowTitle() + QLatin1Char('|') + box->text();
          box->accept();
        }
      });
      // RunGuarded returns false when the called code threw, so shownBy is true when a failure was
      // caught.
      return !RunGuarded(app.Window.get(), failing);
    };
    // The program's own errors are shown as they are, as plain text.
    QVERIFY(shownBy([] { throw EInOutError("Soubor <x> nelze otevřít."); }));
    // The angle brackets come through unchanged, so the text is not read as rich text.
    QCOMPARE(shown, QStringLiteral("Kalvorna|Soubor <x> nelze otevřít."));
    // Running out of memory, and the English texts of the libraries, get a
    // Czech sentence.
    QVERIFY(shownBy([] { throw std::bad_alloc(); }));
    QVERIFY(shown.startsWith(QStringLiteral("Kalvorna|Nedostatek paměti")));
    QVERIFY(shownBy([] { throw std::out_of_range("vector::at"); }));
    // A library exception's own text follows the Czech sentence in parentheses.
    QCOMPARE(shown, QStringLiteral("Kalvorna|Nastala neočekávaná chyba programu (vector::at)."));
    QVERIFY(RunGuarded(app.Window.get(), [] {}));
  }

  // The window comes back where it was, maximised or not; a place no
  // screen shows any more opens on the screen, in the remembered size.
  void theWindowsPlaceIsRememberedBetweenRuns() {
    QTemporaryDir dir;
    TAppPaths paths;
    // Every path points into a temporary directory, so the configuration file written by one run
    // is read only by the next.
    paths.ProgramDir = paths.UserCatalogDir = paths.HomeDir = QDir(dir.path()).absolutePath().toStdString();
    paths.ConfigFile = paths.ProgramDir + "/kalvorna.cfg";
    paths.CatalogDirs = {paths.ProgramDir};
    // Each call builds a fresh configuration, UI port, form and window and starts them, like one
    // program run; everything is destroyed when the call returns.
    const auto run = [&paths](const std::function<void(MainWindow &)> &use) {
      TKonfig config;
      QtUiPort ui;
      TMainForm form(ui, config, paths);
      MainWindow window(form);
      ui.Attach(&window);
      window.Start({});
      use(window);
    };
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect place(screen.left() + 30, screen.top() + 40, 640, 480);
    run([&](MainWindow &w) {
      w.setGeometry(place);
      w.show();
      QVERIFY(QTest::qWaitForWindowExposed(&w));
      // After this close the next run must come back at exactly this place and not maximised.
      QVERIFY(w.close());
    });
    run([&](MainWindow &w) {
      QCOMPARE(w.geometry(), place);
      QVERIFY(!(w.windowState() & Qt::WindowMaximized));
      w.show();
      w.showMaximized();
      QTRY_VERIFY(w.isMaximized());
      QVERIFY(w.close());
    });
    // A window closed while maximised starts maximised.
    run([&](MainWindow &w) { QVERIFY(w.windowState() & Qt::WindowMaximized); });

    // A place far off every screen.
    TKonfig config;
    config.FilePath = paths.ConfigFile;
    config.Load();
    // The saved placement is edited directly so that its left edge lies 5000 pixels beyond the
    // right of the available area. The window must keep its 640×480 size and be moved so that its
    // centre is on the screen.
    config.WindowPlacement = TKonfig::TWindowPlacement{screen.right() + 5000, 10, 640, 480, false};
    config.Save();
    run([&](MainWindow &w) {
      QCOMPARE(w.size(), QSize(640, 480));
      QVERIFY(screen.contains(w.geometry().center()));
    });
  }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
