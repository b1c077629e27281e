#pragma once

#include <QDialog>

class QButtonGroup;
class QPushButton;

// "Nový protokol": the kind of a new protocol, 0 visual or 1 CCD.
class TSelectForm final : public QDialog {
  Q_OBJECT

public:
  explicit TSelectForm(QWidget *parent = nullptr);

  void SetKind(int kind);
  int Kind() const;

  QPushButton *OkButton() const { return BitBtn1; }
  QPushButton *CancelButton() const { return BitBtn2; }

private:
  QButtonGroup *Typ = nullptr;
  QPushButton *BitBtn1 = nullptr;
  QPushButton *BitBtn2 = nullptr;
};
