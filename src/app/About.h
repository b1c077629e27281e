#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// "O programu": name, version, the project's address and home page.
class TAboutBox final : public QDialog {
  Q_OBJECT

public:
  explicit TAboutBox(QWidget *parent = nullptr);

  static QString VersionText();
  static QString AuthorUrl();
  static QString HomeUrl();

  QLabel *AuthorLabel() const { return Author; }
  QLabel *HomeLabel() const { return Label2; }
  QPushButton *OkButton() const { return OKButton; }

private:
  QLabel *Author = nullptr;
  QLabel *Label2 = nullptr;
  QPushButton *OKButton = nullptr;
};
