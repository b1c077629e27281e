#include "NightChoice.h"

#include "DialogButtons.h"
#include "QtConvert.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TNightChoiceForm::TNightChoiceForm(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("NightChoiceForm"));
  setWindowTitle(QStringLiteral("Načíst pozorování ze souboru..."));
  auto *prompt = new QLabel(
      QStringLiteral("Měření v souboru jsou z více nocí. Protokol je vždy o jedné noci; vyberte, která se má "
                     "načíst:"),
      this);
  prompt->setWordWrap(true);
  Nights = new QTreeWidget(this);
  Nights->setObjectName(QStringLiteral("Nights"));
  Nights->setRootIsDecorated(false);
  Nights->setUniformRowHeights(true);
  Nights->setAllColumnsShowFocus(true);
  Nights->setSelectionMode(QAbstractItemView::SingleSelection);
  Nights->setHeaderLabels({QStringLiteral("Noc"), QStringLiteral("První měření (UT)"),
                           QStringLiteral("Poslední měření (UT)"), QStringLiteral("Počet měření")});
  Nights->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  prompt->setBuddy(Nights);
  connect(Nights, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
  QHBoxLayout *buttons = OkCancelRow(this, Ok, Cancel);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(prompt);
  layout->addWidget(Nights, 1);
  layout->addLayout(buttons);
  resize(520, 320);
}

void TNightChoiceForm::SetNights(const std::vector<TNightChoice> &nights, int current) {
  Nights->clear();
  for (const TNightChoice &night : nights) {
    auto *item = new QTreeWidgetItem(
        Nights, {ToQ(night.Night), ToQ(night.First), ToQ(night.Last), QString::number(night.Count)});
    // Times and counts line up on the right, as numbers do.
    for (const int column : {1, 2, 3})
      item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
  }
  const int count = Nights->topLevelItemCount();
  if (count > 0)
    Nights->setCurrentItem(Nights->topLevelItem(current >= 0 && current < count ? current : 0));
  Nights->setFocus();
}

int TNightChoiceForm::Current() const {
  return Nights->indexOfTopLevelItem(Nights->currentItem());
}
