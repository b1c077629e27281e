#include "Select.h"

#include "DialogButtons.h"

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

  QHBoxLayout *buttons = OkCancelRow(this, BitBtn1, BitBtn2);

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
