#include "Enter.h"

#include "DialogButtons.h"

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

  auto *editRow = new QHBoxLayout;
  editRow->addStretch();
  editRow->addWidget(FEdit);
  editRow->addStretch();
  QHBoxLayout *buttons = OkCancelRow(this, BitBtn1, BitBtn2);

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
