#include "DialogButtons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

QHBoxLayout *OkCancelRow(QDialog *dialog, QPushButton *&ok, QPushButton *&cancel) {
  ok = new QPushButton(QStringLiteral("OK"), dialog);
  QFont bold = ok->font();
  bold.setBold(true);
  ok->setFont(bold);
  ok->setDefault(true);
  cancel = new QPushButton(QStringLiteral("Storno"), dialog);
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);

  auto *row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  row->addStretch();
  return row;
}
