#include "ClosingPage.h"

#include "MainWindow.h"
#include "form/MainForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TClosingPage::TClosingPage(MainWindow &window, TMainForm &form) : TFormPage(window, form) {
  QWidget *page = this;
  TMainForm &f = Form;

  auto *grid = new QGridLayout;
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(6);
  int row = 0;
  grid->addWidget(Heading(QStringLiteral("Počet odhadů/měření:"), page), row++, 0, 1, 4);

  QLineEdit *pocet = AddEdit(f.Pocet, "Pocet");
  pocet->setToolTip(QStringLiteral("Celkový počet odhadů (počítá se automaticky)"));
  pocet->setMaximumWidth(90);
  QLabel *label = AddLabel(QStringLiteral("&Celkem"), pocet, "LabelPocet");
  grid->addWidget(label, row, 0);
  grid->addWidget(pocet, row, 1);
  ++row;

  QLineEdit *sestupnych = AddEdit(f.Sestupnych, "Sestupnych");
  sestupnych->setToolTip(QStringLiteral("Počet sestupných odhadů (počítá se automaticky)"));
  sestupnych->setMaximumWidth(90);
  label = AddLabel(QStringLiteral("z toho &sestupných"), sestupnych, "LabelSestupnych");
  QPushButton *spocitat =
      AddButton(QStringLiteral("S&počítat"), QString(), "Button1", [&f] { f.Button1Click(); });
  grid->addWidget(label, row, 0);
  grid->addWidget(sestupnych, row, 1);
  grid->addWidget(spocitat, row, 2, Qt::AlignLeft);
  ++row;

  grid->setRowMinimumHeight(row++, 10);
  grid->addWidget(Heading(QStringLiteral("Okamžik minima (UT):"), page), row++, 0, 1, 4);
  const auto addResult = [&](TEdit &edit, const char *name, const QString &caption, const char *labelName,
                             const TVisibility *labelVisible) {
    QLineEdit *field = AddEdit(edit, name);
    field->setMinimumWidth(170);
    field->setMaximumWidth(210);
    QLabel *fieldLabel = AddLabel(caption, field, labelName);
    if (labelVisible)
      ShowVisible(labelVisible->Visible, fieldLabel);
    grid->addWidget(fieldLabel, row, 0);
    grid->addWidget(field, row, 1, 1, 2);
    ++row;
  };
  addResult(f.MinDT, "MinDT", QStringLiteral("&Datum a čas:"), "LabelMinDT", nullptr);
  addResult(f.MinJDGeo, "MinJDGeo", QStringLiteral("&JD (geoc.)"), "LabelMinJDGeo", nullptr);
  addResult(f.MinHelKor, "MinHelKor", QStringLiteral("&Helioc. korekce"), "LabelMinHelKor",
            &f.LabelMinHelKor);
  addResult(f.MinJDhel, "MinJDhel", QStringLiteral("JD (h&el.)"), "LabelMinJDhel", &f.LabelMinJDhel);
  addResult(f.MinBJD, "MinBJD", QStringLiteral("BJD (TDB)"), "LabelMinBJD", &f.LabelMinBJD);

  grid->setRowMinimumHeight(row++, 10);
  QLabel *efemerida = Heading(QStringLiteral("Srovnání s efemeridou:"), page);
  efemerida->setObjectName(QStringLiteral("Efemerida"));
  ShowVisible(f.Efemerida.Visible, efemerida);
  grid->addWidget(efemerida, row++, 0, 1, 4);
  addResult(f.Epocha, "Epocha", QStringLiteral("Epocha"), "LabelEpocha", &f.Efemerida);
  addResult(f.MinJDVyp, "MinJDVyp", QStringLiteral("Vypočtený okamžik (HJD)"), "LabelMinJDVyp", &f.Efemerida);
  addResult(f.OC, "OC", QStringLiteral("O−C [d]"), "LabelOC", &f.Efemerida);
  addResult(f.OCMin, "OCMin", QStringLiteral("O−C [min]"), "LabelOCMin", &f.Efemerida);

  grid->setRowMinimumHeight(row++, 10);
  QComboBox *mapka = AddCombo(f.MAPKA, "MAPKA");
  mapka->setToolTip(QStringLiteral("Použitá mapka"));
  mapka->setMaximumWidth(360);
  label = AddLabel(QStringLiteral("&Mapka"), mapka, "LabelMAPKA");
  ShowVisible(f.LabelMAPKA.Visible, label);
  grid->addWidget(label, row, 0);
  grid->addWidget(mapka, row, 1, 1, 3);
  ++row;
  grid->setColumnStretch(3, 1);
  grid->setRowStretch(row, 1);

  auto *layout = new QHBoxLayout(page);
  layout->setContentsMargins(16, 12, 16, 12);
  layout->addLayout(grid, 1);
}
