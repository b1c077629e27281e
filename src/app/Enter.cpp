#include "Enter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TEnterForm::TEnterForm(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("EnterForm"));
  setWindowTitle(QStringLiteral("Kalvorna"));

  Label1 = new QLabel(this);
  // The prompt is shown as it is: no markup, no accelerator.
  Label1->setTextFormat(Qt::PlainText);
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setWordWrap(true);
  Label1->setFixedWidth(340);
  FEdit = new QLineEdit(this);
  FEdit->setMinimumWidth(260);

  BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
  QFont bold = BitBtn1->font();
  bold.setBold(true);
  BitBtn1->setFont(bold);
  BitBtn1->setDefault(true);
  BitBtn2 = new QPushButton(QStringLiteral("Storno"), this);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

  auto *editRow = new QHBoxLayout;
  editRow->addStretch();
  editRow->addWidget(FEdit);
  editRow->addStretch();
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  buttons->addStretch();

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addLayout(editRow);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TEnterForm::SetPrompt(const QString &prompt) {
  Label1->setText(prompt);
}

void TEnterForm::SetText(const QString &text) {
  FEdit->setText(text);
}

QString TEnterForm::Text() const {
  return FEdit->text();
}

void TEnterForm::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  FEdit->setFocus(Qt::ActiveWindowFocusReason);
}
