#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// One line of text under a prompt. The text comes back exactly as typed.
class TEnterForm final : public QDialog {
  Q_OBJECT

public:
  explicit TEnterForm(QWidget *parent = nullptr);

  void SetPrompt(const QString &prompt);
  void SetText(const QString &text);
  QString Text() const;

  QLineEdit *Edit() const { return FEdit; }
  QPushButton *OkButton() const { return BitBtn1; }
  QPushButton *CancelButton() const { return BitBtn2; }

protected:
  void showEvent(QShowEvent *event) override;

private:
  QLabel *Label1 = nullptr;
  QLineEdit *FEdit = nullptr;
  QPushButton *BitBtn1 = nullptr;
  QPushButton *BitBtn2 = nullptr;
};
