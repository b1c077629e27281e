#include "HeaderPage.h"

#include "DateEdit.h"
#include "MainWindow.h"
#include "QtConvert.h"
#include "form/MainForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

THeaderPage::THeaderPage(MainWindow &window, TMainForm &form) : TFormPage(window, form) {
  QWidget *page = this;
  TMainForm &f = Form;

  auto *grid = new QGridLayout;
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(6);
  grid->setColumnStretch(1, 1);
  int row = 0;
  const auto addRow = [&](QLabel *label, QWidget *field, const QString &hint) {
    field->setToolTip(hint);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    ++row;
  };

  HvezdaW = AddEdit(f.Hvezda, "Hvezda");
  addRow(AddLabel(QStringLiteral("Proměnná &hvězda"), HvezdaW, "LabelHvezda"), HvezdaW, QString());
  QComboBox *combo = AddCombo(f.Pozorovatel, "Pozorovatel");
  addRow(AddLabel(QStringLiteral("&Pozorovatel(é)"), combo, "LabelPozorovatel"), combo,
         QStringLiteral("Vložte jméno pozorovatele, případně jména všech pozorovatelů, například Jan Novák"));
  combo = AddCombo(f.Bydliste, "Bydliste");
  addRow(AddLabel(QStringLiteral("&Bydliště"), combo, "LabelBydliste"), combo,
         QStringLiteral("Vložte obec Vašeho bydliště"));
  combo = AddCombo(f.Stanoviste, "Stanoviste");
  addRow(AddLabel(QStringLiteral("&Stanoviště"), combo, "LabelStanoviste"), combo,
         QStringLiteral("Vložte název (obec) pozorovacího stanoviště"));
  combo = AddCombo(f.Pristroj, "Pristroj");
  addRow(AddLabel(QStringLiteral("Přístro&j"), combo, "LabelPristroj"), combo,
         QStringLiteral("Vložte označení a parametry použitého přístroje, například SB 25x100"));
  combo = AddCombo(f.Zvetseni, "Zvetseni");
  QLabel *label = AddLabel(QStringLiteral("&Zv."), combo, "LabelZvetseni");
  addRow(label, combo, QStringLiteral("Vložte použité zvětšení, například 25x"));
  ShowVisible(f.LabelZvetseni.Visible, label);
  combo = AddCombo(f.Kamera, "Kamera");
  label = AddLabel(QStringLiteral("&CCD"), combo, "LabelKamera");
  addRow(label, combo, QStringLiteral("Vložte označení použité CCD kamery"));
  ShowVisible(f.LabelKamera.Visible, label);
  combo = AddCombo(f.Filtr, "Filtr");
  label = AddLabel(QStringLiteral("&Filtr"), combo, "LabelFiltr");
  addRow(label, combo,
         QStringLiteral("Vložte označení použitého filtru, například 'V' nebo text 'bez filtru'"));
  ShowVisible(f.LabelFiltr.Visible, label);

  DatumW = new TDateEdit(page);
  DatumW->setObjectName(QStringLiteral("Datum"));
  DatumW->setDateRange(DateTimeToQDate(f.Datum.MinDate), DateTimeToQDate(f.Datum.MaxDate));
  DatumW->setDate(DateTimeToQDate(f.Datum.Date()));
  DatumW->setMinimumWidth(150);
  DatumW->setMaximumWidth(190);
  connect(DatumW, &TDateEdit::dateChanged, this, [this](QDate date) {
    if (date.isValid())
      Window.Call([this, date] { Form.Datum.SetDate(QDateToDateTime(date), true); });
  });
  auto *datumBox = new QHBoxLayout;
  datumBox->addWidget(DatumW);
  datumBox->addStretch();
  label = AddLabel(QStringLiteral("&Datum začátku pozorování"), DatumW, "LabelDatum");
  DatumW->setToolTip(QStringLiteral("Vložte datum začátku pozorování (tj. večer)"));
  grid->addWidget(label, row, 0);
  grid->addLayout(datumBox, row, 1);
  ++row;

  combo = AddCombo(f.Podminky, "Podminky");
  addRow(AddLabel(QStringLiteral("P&ozorovací podmínky"), combo, "LabelPodminky"), combo,
         QStringLiteral("Stručně uveďte podmínky pozorování"));
  grid->setRowStretch(row, 1);

  // The catalogue data of a CCD protocol.
  KatalogW = new QGroupBox(QStringLiteral("Katalogové údaje"), page);
  KatalogW->setObjectName(QStringLiteral("Katalog"));
  ShowVisible(f.Katalog.Visible, KatalogW);
  auto *katalog = new QVBoxLayout(KatalogW);
  katalog->setSpacing(3);
  const auto addKat = [&](TEdit &edit, const char *name, const QString &caption, const char *labelName) {
    QLineEdit *field = AddEdit(edit, name);
    field->setParent(KatalogW);
    if (&edit == &f.RA || &edit == &f.DEC)
      connect(field, &QLineEdit::editingFinished, this,
              [this, core = &edit] { Window.Call([this, core] { Form.CoordinateAccepted(*core); }); });
    QLabel *fieldLabel = AddLabel(caption, field, labelName);
    fieldLabel->setParent(KatalogW);
    katalog->addWidget(fieldLabel);
    katalog->addWidget(field);
    katalog->addSpacing(4);
  };
  addKat(f.RA, "RA", QStringLiteral("&Rektascenze (hhmmss.s)"), "LabelRA");
  addKat(f.DEC, "DEC", QStringLiteral("D&eklinace (+ddmmss)"), "LabelDEC");
  addKat(f.Min, "Min", QStringLiteral("Základní &minimum"), "LabelMin");
  addKat(f.PER, "PER", QStringLiteral("Pe&rioda (d)"), "LabelPER");
  auto *katButtons = new QHBoxLayout;
  const struct {
    QString Caption;
    const char *Name;
    std::function<void()> Action;
  } katActions[] = {
      {QStringLiteral("&Načíst"), "LoadKat", [&f] { f.LoadKatClick(); }},
      {QStringLiteral("&Uložit"), "SaveKat", [&f] { f.SaveKatClick(); }},
      {QStringLiteral("&Vymazat"), "DelKat", [&f] { f.DelKatClick(); }},
  };
  for (const auto &k : katActions) {
    QPushButton *button = AddButton(k.Caption, QString(), k.Name, k.Action);
    button->setParent(KatalogW);
    katButtons->addWidget(button);
  }
  katalog->addStretch();
  katalog->addLayout(katButtons);
  KatalogW->setFixedWidth(260);

  auto *layout = new QHBoxLayout(page);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->setSpacing(16);
  layout->addLayout(grid, 1);
  layout->addWidget(KatalogW, 0, Qt::AlignTop);
}

void THeaderPage::Sync() {
  TFormPage::Sync();
  const QDate date = DateTimeToQDate(Form.Datum.Date());
  // A date being typed (or marked as unreadable) is not overwritten.
  if (DatumW->date() != date && !DatumW->isModified())
    DatumW->setDate(date);
}
