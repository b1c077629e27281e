/*
 * Tests the Qt user-interface port and the dialogs behind it. WhenModal is armed before each
 * blocking call; its callback runs once the modal widget is open, reads the form, and clicks or
 * types the answer, and the call then returns that answer. Further tests check filter-string
 * conversion, how busy and drag cursors stack, date conversion, the about box, help pages and the
 * help window, and how program paths are chosen. initTestCase turns on QStandardPaths test mode
 * before the path test asks for writable locations.
 */
#include "About.h"
#include "AppFixture.h"
#include "AppPaths.h"
#include "Enter.h"
#include "HelpWindow.h"
#include "NightChoice.h"
#include "QtConvert.h"
#include "Select.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QtTest>

class TestDialogs : public QObject {
  Q_OBJECT

private slots:
  // In test mode, writable standard locations point at test directories, so the path test does not
  // touch the user's real configuration.
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  // Cancel returns false and leaves kind at 1, the value the form preselected; choosing a radio
  // button and OK returns true and sets kind to 0.
  void selectTypePreselectsTheKindAndCancelKeepsIt() {
    QtUiPort ui;
    int kind = 1;
    int shown = -1;
    // Armed before SelectType, because the form blocks the call until the callback clicks a
    // button.
    WhenModal([&shown](QWidget *modal) {
      auto *form = qobject_cast<TSelectForm *>(modal);
      QVERIFY(form);
      QCOMPARE(form->windowTitle(), QStringLiteral("Nový protokol"));
      shown = form->Kind();
      form->CancelButton()->click();
    });
    QVERIFY(!ui.SelectType(kind));
    QCOMPARE(shown, 1);
    QCOMPARE(kind, 1);

    WhenModal([](QWidget *modal) {
      auto *form = qobject_cast<TSelectForm *>(modal);
      QVERIFY(form);
      for (QRadioButton *radio : form->findChildren<QRadioButton *>())
        if (radio->text() == QStringLiteral("Vizuální neskládané pozorování"))
          radio->click();
      QVERIFY(form->OkButton()->font().bold());
      form->OkButton()->click();
    });
    QVERIFY(ui.SelectType(kind));
    QCOMPARE(kind, 0);
  }

  // Each night becomes a row of four columns: the night, the first and last measurement times, and
  // the measurement count shown as text.
  void nightQuestionListsEachNightAndReturnsTheOneChosen() {
    QtUiPort ui;
    const std::vector<TNightChoice> nights = {{"14./15. 03. 2005", "21:36", "02:24", 2},
                                              {"15./16. 03. 2005", "19:12", "01:12", 3},
                                              {"19./20. 03. 2005", "20:24", "20:24", 1}};
    QStringList headers;
    QList<QStringList> rows;
    int offered = -1;
    WhenModal([&](QWidget *modal) {
      auto *form = qobject_cast<TNightChoiceForm *>(modal);
      QVERIFY(form);
      QCOMPARE(form->windowTitle(), QStringLiteral("Načíst pozorování ze souboru..."));
      QTreeWidget *list = form->List();
      for (int col = 0; col < list->columnCount(); ++col)
        headers << list->headerItem()->text(col);
      for (int row = 0; row < list->topLevelItemCount(); ++row) {
        QStringList texts;
        for (int col = 0; col < list->columnCount(); ++col)
          texts << list->topLevelItem(row)->text(col);
        rows << texts;
      }
      // The form preselects the row given by the incoming index, here 1.
      offered = form->Current();
      // Choosing the third row and pressing OK sets index to 2.
      list->setCurrentItem(list->topLevelItem(2));
      form->OkButton()->click();
    });
    int index = 1;
    QVERIFY(ui.SelectNight(nights, index));
    QCOMPARE(index, 2);
    QCOMPARE(offered, 1);
    QCOMPARE(headers, (QStringList{QStringLiteral("Noc"), QStringLiteral("První měření (UT)"),
                                   QStringLiteral("Poslední měření (UT)"), QStringLiteral("Počet měření")}));
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[1], (QStringList{QStringLiteral("15./16. 03. 2005"), QStringLiteral("19:12"),
                                   QStringLiteral("01:12"), QStringLiteral("3")}));

    // A double click chooses; Cancel keeps the index.
    WhenModal([](QWidget *modal) {
      auto *form = qobject_cast<TNightChoiceForm *>(modal);
      QVERIFY(form);
      QTreeWidgetItem *item = form->List()->topLevelItem(0);
      form->List()->setCurrentItem(item);
      // The signal is emitted directly, so no mouse event is needed; a double click alone closes
      // the form with that row, and index becomes 0.
      emit form->List()->itemDoubleClicked(item, 0);
    });
    QVERIFY(ui.SelectNight(nights, index));
    QCOMPARE(index, 0);
    WhenModal([](QWidget *modal) {
      auto *form = qobject_cast<TNightChoiceForm *>(modal);
      QVERIFY(form);
      form->CancelButton()->click();
    });
    index = 2;
    // Cancel returns false and leaves index unchanged.
    QVERIFY(!ui.SelectNight(nights, index));
    QCOMPARE(index, 2);
  }

  // Surrounding spaces are kept and an empty line is accepted; Cancel returns false and leaves the
  // starting text "21:00" as it was.
  void enterQueryReturnsTheLineExactlyAsTyped() {
    QtUiPort ui;
    const struct {
      QString Typed;
      bool Confirm;
      std::string Expected;
      bool Result;
    } cases[] = {
        {QStringLiteral("  22:52 "), true, "  22:52 ", true},
        {QString(), true, "", true},
        {QStringLiteral("2452123.4567"), false, "21:00", false},
    };
    for (const auto &c : cases) {
      std::string text = "21:00";
      QString prompt;
      bool focused = false;
      WhenModal([&](QWidget *modal) {
        auto *form = qobject_cast<TEnterForm *>(modal);
        QVERIFY(form);
        QCOMPARE(form->Edit()->text(), QStringLiteral("21:00"));
        // The focus arrives with the window's activation, which a loaded
        // machine may deliver a moment after the dialog is shown.
        focused = QTest::qWaitFor([form] { return form->Edit()->hasFocus(); }, 5000);
        // findChild takes the first label found, here the prompt.
        prompt = form->findChild<QLabel *>()->text();
        form->Edit()->setText(c.Typed);
        (c.Confirm ? form->OkButton() : form->CancelButton())->click();
      });
      QCOMPARE(ui.EnterQuery("Zadejte okamžik minima v UT", text), c.Result);
      QCOMPARE(text, c.Expected);
      QCOMPARE(prompt, QStringLiteral("Zadejte okamžik minima v UT"));
      QVERIFY(focused);
    }
  }

  void messageBoxesAnswerWithTheButtonChosen() {
    QtUiPort ui;
    const struct {
      TMsgDlgType Type;
      TMsgDlgButtons Buttons;
      QString Click; // empty: Escape
      TModalResult Expected;
      QMessageBox::Icon Icon;
      QStringList Captions;
    } cases[] = {
        {TMsgDlgType::Confirmation,
         TMsgDlgButtons::YesNo,
         QStringLiteral("&Ne"),
         TModalResult::No,
         QMessageBox::Question,
         {QStringLiteral("&Ano"), QStringLiteral("&Ne")}},
        {TMsgDlgType::Warning,
         TMsgDlgButtons::YesNoCancel,
         QStringLiteral("&Ano"),
         TModalResult::Yes,
         QMessageBox::Warning,
         {QStringLiteral("&Ano"), QStringLiteral("&Ne"), QStringLiteral("Storno")}},
        {TMsgDlgType::Warning,
         TMsgDlgButtons::YesNoCancel,
         QString(),
         TModalResult::Cancel,
         QMessageBox::Warning,
         {QStringLiteral("&Ano"), QStringLiteral("&Ne"), QStringLiteral("Storno")}},
        {TMsgDlgType::Confirmation,
         TMsgDlgButtons::YesCancel,
         QStringLiteral("Storno"),
         TModalResult::Cancel,
         QMessageBox::Question,
         {QStringLiteral("&Ano"), QStringLiteral("Storno")}},
        {TMsgDlgType::Information,
         TMsgDlgButtons::Ok,
         QStringLiteral("OK"),
         TModalResult::Ok,
         QMessageBox::Information,
         {QStringLiteral("OK")}},
        {TMsgDlgType::Error,
         TMsgDlgButtons::Ok,
         QString(),
         TModalResult::Ok,
         QMessageBox::Critical,
         {QStringLiteral("OK")}},
    };
    for (const auto &c : cases) {
      QStringList captions;
      QMessageBox::Icon icon = QMessageBox::NoIcon;
      QString text;
      WhenModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        icon = box->icon();
        text = box->text();
        for (QAbstractButton *button : box->buttons())
          captions << button->text();
        // With no caption, Escape answers: Cancel for a Yes/No/Cancel box, OK for a box with only
        // OK.
        if (c.Click.isEmpty())
          QTest::keyClick(box, Qt::Key_Escape);
        else
          ClickButton(box, c.Click);
      });
      // The text comes back unchanged, angle brackets included.
      QCOMPARE(ui.MessageDlg("Soubor <a.xml> již existuje.", c.Type, c.Buttons), c.Expected);
      QCOMPARE(icon, c.Icon);
      QCOMPARE(text, QStringLiteral("Soubor <a.xml> již existuje."));
      // Both lists are sorted so the check does not depend on the order in which the box lays out
      // its buttons.
      captions.sort();
      QStringList expected = c.Captions;
      expected.sort();
      QCOMPARE(captions, expected);
    }
  }

  // Enter answers with the button the question names as its default, else
  // with the first one.
  void enterAnswersWithTheDefaultButton() {
    QtUiPort ui;
    const struct {
      TModalResult Default;
      TModalResult Expected;
    } cases[] = {{TModalResult::None, TModalResult::Yes},
                 {TModalResult::No, TModalResult::No},
                 {TModalResult::Cancel, TModalResult::Yes}};
    for (const auto &c : cases) {
      WhenModal([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Return); });
      QCOMPARE(ui.MessageDlg("Opravdu?", TMsgDlgType::Confirmation, TMsgDlgButtons::YesNo, c.Default),
               c.Expected);
    }
  }

  // Filters alternate description and pattern, separated by |. Patterns joined by ; become
  // space-separated, and *.* becomes *. An empty filter, or a description with no pattern, gives
  // an empty list.
  void fileFiltersBecomeQtNameFilters() {
    const struct {
      std::string Filter;
      QStringList Expected;
    } cases[] = {
        {"Projekty aplikace Kalvorna|*.xml|Všechny soubory|*.*",
         {QStringLiteral("Projekty aplikace Kalvorna (*.xml)"), QStringLiteral("Všechny soubory (*)")}},
        {"Textové soubory|*.txt;*.dat|Všechny soubory|*.*",
         {QStringLiteral("Textové soubory (*.txt *.dat)"), QStringLiteral("Všechny soubory (*)")}},
        {"Vstupní soubor pro Dravenna|*.txt|Tabulka s desetinnou čárkou|*.txt",
         {QStringLiteral("Vstupní soubor pro Dravenna (*.txt)"),
          QStringLiteral("Tabulka s desetinnou čárkou (*.txt)")}},
        {"", {}},
        {"Bez vzoru", {}},
    };
    for (const auto &c : cases)
      QCOMPARE(QtUiPort::ToQtFilters(c.Filter), c.Expected);
  }

  // The drag cursor and a count of busy calls share the override cursor. While any busy call is
  // open the wait cursor shows, and an extra End does nothing.
  void cursorsNestInAnyOrder() {
    QtUiPort ui;
    QVERIFY(!QApplication::overrideCursor());
    ui.SetDragCursor(true);
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::SizeHorCursor);
    ui.BeginBusyCursor();
    ui.BeginBusyCursor();
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Turning dragging off while busy still leaves the wait cursor showing.
    ui.SetDragCursor(false);
    ui.EndBusyCursor();
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    ui.EndBusyCursor();
    QVERIFY(!QApplication::overrideCursor());
    // One End more than the Begins leaves no override cursor and does not fail.
    ui.EndBusyCursor();
    QVERIFY(!QApplication::overrideCursor());
  }

  void datesAndRowHeightsComeFromTheDesktop() {
    QtUiPort ui;
    // The current date survives the conversion both ways.
    QCOMPARE(DateTimeToQDate(ui.Today()), QDate::currentDate());
    QCOMPARE(QDateToDateTime(QDate(2005, 3, 14)), EncodeDate(2005, 3, 14));
    // The row height used for grid text is at least 8 pixels.
    QVERIFY(ui.GridTextHeight() >= 8);
  }

  void aboutBoxNamesTheProgramItsLicenceAndItsFiles() {
    // These are sample paths; the catalog label must show the first catalog directory, and the
    // user directory with user.dat added.
    TAppPaths paths;
    paths.CatalogDirs = {"/opt/kalvorna/share/kalvorna/catalog"};
    paths.UserCatalogDir = "/home/n/.local/share/Kalvorna";
    TAboutBox about(nullptr, &paths);
    QCOMPARE(about.windowTitle(), QStringLiteral("O programu"));
    QCOMPARE(about.findChild<QLabel *>(QStringLiteral("ProductName"))->text(), QStringLiteral("Kalvorna"));
    QVERIFY(about.findChild<QLabel *>(QStringLiteral("ProductName"))->font().bold());
    // The version is three dotted numbers followed by the build date as day, month and year.
    QVERIFY(QRegularExpression(
                QStringLiteral("^Verze \\d+\\.\\d+\\.\\d+ \\(sestaveno \\d{1,2}\\. \\d{1,2}\\. \\d{4}\\)$"))
                .match(about.findChild<QLabel *>(QStringLiteral("Version"))->text())
                .hasMatch());
    QCOMPARE(
        about.findChild<QLabel *>(QStringLiteral("Label1"))->text(),
        QStringLiteral("Program pro zpracování vizuálního a CCD pozorování zákrytových proměnných hvězd a "
                       "tisk protokolů"));
    QVERIFY(about.LicenseLabel()->text().contains(QStringLiteral("GPL-3.0-or-later")));
    QVERIFY(about.LicenseLabel()->text().contains(TAboutBox::LicenseUrl().toHtmlEscaped()));
    QVERIFY(about.findChild<QLabel *>(QStringLiteral("Help"))->text().contains(QStringLiteral("F1")));
    QCOMPARE(about.CatalogLabel()->text(),
             QStringLiteral("Katalog hvězd: /opt/kalvorna/share/kalvorna/catalog\n"
                            "Uživatelský katalog: /home/n/.local/share/Kalvorna/user.dat"));
    // No address that leads nowhere.
    for (QLabel *label : about.findChildren<QLabel *>())
      QVERIFY2(!label->text().contains(QStringLiteral("example.")), qPrintable(label->text()));
    QVERIFY(about.OkButton()->isDefault());
    QVERIFY(about.OkButton()->font().bold());
  }

  // Contexts 100 to 108 each map to a page ending in /<context>.html. The page is opened as a file
  // after its first three characters are dropped, and it must have a heading and more than 800
  // characters.
  void everyHelpContextHasItsPage() {
    for (int context = 100; context <= 108; ++context) {
      const QString page = THelpWindow::PageOf(context);
      QVERIFY2(page.endsWith(QStringLiteral("/%1.html").arg(context)), qPrintable(page));
      QFile file(page.mid(3));
      QVERIFY(file.open(QIODevice::ReadOnly));
      const QString html = QString::fromUtf8(file.readAll());
      QVERIFY(html.contains(QStringLiteral("<h1>")));
      QVERIFY2(html.size() > 800, qPrintable(page));
    }
    // An unknown context falls back to the index page.
    QVERIFY(THelpWindow::PageOf(999).endsWith(QStringLiteral("/index.html")));

    // The old help viewer's command line stands for the help window.
    QtUiPort ui;
    // A ShellOpen of the external help viewer with a map id opens the built-in help window at that
    // page, here 104.
    ui.ShellOpen("hh.exe", "-mapid 104 kalvorna.chm");
    QVERIFY(ui.HelpWindow());
    QVERIFY(ui.HelpWindow()->isVisible());
    QVERIFY(ui.HelpWindow()->Browser()->source().toString().endsWith(QStringLiteral("104.html")));
    QVERIFY(ui.HelpWindow()->Browser()->toPlainText().contains(QStringLiteral("JDgeo")));
    // ShowHelp moves the help window on to page 107.
    ui.ShowHelp(107);
    QVERIFY(ui.HelpWindow()->Browser()->source().toString().endsWith(QStringLiteral("107.html")));
  }

  // Given a directory that exists, everything stays inside it, apart from HomeDir, which is the
  // user's home directory.
  void pathsFollowTheDesktopConventions() {
    QTemporaryDir dir;
    const TAppPaths portable = MakeAppPaths(dir.path());
    const std::string base = QDir(dir.path()).absolutePath().toStdString();
    QCOMPARE(portable.ProgramDir, base);
    QCOMPARE(portable.ConfigFile, base + "/kalvorna.cfg");
    QCOMPARE(portable.UserCatalogDir, base);
    QVERIFY(!portable.CatalogDirs.empty());
    QCOMPARE(portable.CatalogDirs.back(), base);
    QCOMPARE(portable.HomeDir, QDir::homePath().toStdString());

    // An installed program's directory is not writable: the user's own
    // directories take its place.
    const TAppPaths installed = MakeAppPaths(dir.filePath(QStringLiteral("missing")));
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QCOMPARE(QString::fromStdString(installed.ConfigFile),
             QDir(config).filePath(QStringLiteral("kalvorna.cfg")));
    QVERIFY(QFileInfo(config).isDir());
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QCOMPARE(QString::fromStdString(installed.UserCatalogDir), data);
    QCOMPARE(QString::fromStdString(installed.CatalogDirs.back()), data);
  }
};

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
