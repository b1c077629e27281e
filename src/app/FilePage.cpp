#include "FilePage.h"

#include "Icons.h"
#include "MainWindow.h"
#include "QtConvert.h"
#include "form/MainForm.h"
#include "io/Konfig.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TFilePage::TFilePage(MainWindow &window, TMainForm &form) : TFormPage(window, form) {
  TMainForm &f = Form;
  struct TButtonInfo {
    const char *Name;
    QString Caption;
    QString Hint;
    TIcon Icon;
    std::function<void()> Action;
  };
  const TButtonInfo open{"OpenBtn", QStringLiteral("Otevřít..."),
                         QStringLiteral("Načíst protokol ze souboru"), TIcon::Open,
                         [&f] { f.OpenBtnClick(); }};
  const TButtonInfo create{"NewBtn", QStringLiteral("Nový..."), QStringLiteral("Vytvořit nový protokol"),
                           TIcon::New, [&f] { f.NewBtnClick(); }};
  const TButtonInfo save{"SaveBtn", QStringLiteral("Uložit"), QStringLiteral("Uložit protokol do souboru"),
                         TIcon::Save, [&f] { f.SaveBtnClick(); }};
  const TButtonInfo saveAs{"SaveAsBtn", QStringLiteral("Uložit jako..."),
                           QStringLiteral("Uložit protokolu do souboru pod jiným jménem"), TIcon::SaveAs,
                           [&f] { f.SaveAsBtnClick(); }};
  const TButtonInfo print{"PrintBtn", QStringLiteral("Vytisknout"),
                          QStringLiteral("Otevřít náhled a nabídnout tisk protokolu"), TIcon::Print,
                          [&f] { f.PrintBtnClick(); }};
  const TButtonInfo about{"AboutBtn", QStringLiteral("O programu..."), QStringLiteral("Informace o programu"),
                          TIcon::About, [&f] { f.AboutBtnClick(); }};
  const TButtonInfo help{"HelpBtn", QStringLiteral("Nápověda"), QStringLiteral("Elektronická nápověda"),
                         TIcon::Help, [&f] { f.HelpBtnClick(); }};
  MainWindow *w = &Window;
  const TButtonInfo prediction{
      "PredictionBtn", QStringLiteral("Předpověď minim"),
      QStringLiteral("Minima hvězd z katalogu na noc pro zvolené stanoviště (Ctrl+E)"), TIcon::Prediction,
      [w] { w->ShowPrediction(); }};
  const TButtonInfo season{
      "SeasonBtn", QStringLiteral("Přehled minim"),
      QStringLiteral("Minima ze všech protokolů ve složkách, O−C diagram a nové elementy"), TIcon::Calendar,
      [w] { w->ShowSeason(); }};

  auto *grid = new QGridLayout;
  grid->setHorizontalSpacing(24);
  grid->setVerticalSpacing(14);
  const auto place = [&](const TButtonInfo &info, int row, int column) {
    QPushButton *button = AddButton(info.Caption, info.Hint, info.Name, info.Action);
    button->setFixedSize(200, 41);
    button->setIcon(KalvornaIcon(info.Icon));
    button->setIconSize(QSize(24, 24));
    grid->addWidget(button, row, column);
  };
  // Left column: Open, Save, Print, Help; right column: New, Save As, About,
  // Prediction. Created row by row, which is also the order of the Tab key.
  place(open, 0, 0);
  place(create, 0, 1);
  place(save, 1, 0);
  place(saveAs, 1, 1);
  place(print, 2, 0);
  place(about, 2, 1);
  place(help, 3, 0);
  place(prediction, 3, 1);
  place(season, 4, 1);

  // Closing is asked of the core by the close event itself.
  auto *konec = new QPushButton(QStringLiteral("&Konec"), this);
  konec->setObjectName(QStringLiteral("KonecBtn"));
  konec->setToolTip(QStringLiteral("Konec programu"));
  konec->setFixedSize(200, 41);
  konec->setIcon(KalvornaIcon(TIcon::Exit));
  konec->setIconSize(QSize(24, 24));
  connect(konec, &QPushButton::clicked, &Window, &QWidget::close);
  grid->addWidget(konec, 5, 0, 1, 2, Qt::AlignHCenter);

  // The projects opened or saved last; Enter or a double click opens one.
  RecentW = new QListWidget(this);
  RecentW->setObjectName(QStringLiteral("RecentList"));
  RecentW->setToolTip(
      QStringLiteral("Naposledy otevřené protokoly; otevřete je dvojklikem nebo klávesou Enter"));
  RecentW->setMaximumHeight(110);
  auto *recentLabel = new QLabel(QStringLiteral("&Naposledy otevřené:"), this);
  recentLabel->setObjectName(QStringLiteral("LabelRecent"));
  recentLabel->setBuddy(RecentW);
  connect(RecentW, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
    const std::string path = item->data(Qt::UserRole).toString().toStdString();
    Window.Command([this, path] { Form.OpenRecentClick(path); });
  });

  auto *outer = new QVBoxLayout(this);
  outer->addStretch(1);
  auto *row = new QHBoxLayout;
  row->addStretch(1);
  row->addLayout(grid);
  row->addStretch(1);
  outer->addLayout(row);
  outer->addSpacing(12);
  auto *recent = new QVBoxLayout;
  recent->setSpacing(2);
  recent->addWidget(recentLabel);
  recent->addWidget(RecentW);
  auto *recentRow = new QHBoxLayout;
  recentRow->addStretch(1);
  recentRow->addLayout(recent, 3);
  recentRow->addStretch(1);
  outer->addLayout(recentRow);
  outer->addStretch(2);
}

void TFilePage::Sync() {
  TFormPage::Sync();
  if (RecentShown == Form.Config.RecentFiles)
    return;
  RecentShown = Form.Config.RecentFiles;
  RecentW->clear();
  for (const std::string &path : RecentShown) {
    const QFileInfo info(ToQ(path));
    auto *item =
        new QListWidgetItem(info.fileName() + QStringLiteral("  \u2014  ") + info.absolutePath(), RecentW);
    item->setData(Qt::UserRole, ToQ(path));
    item->setToolTip(ToQ(path));
  }
  if (RecentW->count() > 0)
    RecentW->setCurrentRow(0);
}
