#pragma once

#include "platform/UiPort.h"

#include <QDialog>

#include <vector>

class QPushButton;
class QTreeWidget;

// The night of an import that spans several: one line per night with its
// date, the first and last measurement and their count. A double click
// chooses as OK does.
class TNightChoiceForm final : public QDialog {
  Q_OBJECT

public:
  explicit TNightChoiceForm(QWidget *parent = nullptr);

  void SetNights(const std::vector<TNightChoice> &nights, int current);
  int Current() const;

  QTreeWidget *List() const { return Nights; }
  QPushButton *OkButton() const { return Ok; }
  QPushButton *CancelButton() const { return Cancel; }

private:
  QTreeWidget *Nights = nullptr;
  QPushButton *Ok = nullptr;
  QPushButton *Cancel = nullptr;
};
