#include "Select.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TSelectForm::TSelectForm(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SelectForm"));
  setWindowTitle(QStringLiteral("Nový protokol"));

  auto *group = new QGroupBox(QStringLiteral("Vyberte si typ protokolu"), this);
  auto *visual = new QRadioButton(QStringLiteral("Vizuální neskládané pozorování"), group);
  auto *ccd = new QRadioButton(QStringLiteral("CCD neskládané pozorování"), group);
  Typ = new QButtonGroup(this);
  Typ->addButton(visual, 0);
  Typ->addButton(ccd, 1);
  visual->setChecked(true);
  auto *groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(visual);
  groupLayout->addWidget(ccd);

  BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
  QFont bold = BitBtn1->font();
  bold.setBold(true);
  BitBtn1->setFont(bold);
  BitBtn1->setDefault(true);
  BitBtn2 = new QPushButton(QStringLiteral("Storno"), this);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  buttons->addStretch();

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  setMinimumWidth(287);
}

void TSelectForm::SetKind(int kind) {
  if (QAbstractButton *button = Typ->button(kind == 1 ? 1 : 0)) {
    button->setChecked(true);
    button->setFocus();
  }
}

int TSelectForm::Kind() const {
  return Typ->checkedId() == 1 ? 1 : 0;
}
