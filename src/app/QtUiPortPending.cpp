#include "QtUiPort.h"

#include <QMessageBox>

// The catalogue dialog and the print preview are separate windows that this
// file stands in for until they exist: each says plainly what is missing,
// and the command that asked for it ends without a change.

bool QtUiPort::ShowCatalogDialog(TLoadKatDlg &) {
  QMessageBox::information(DialogParent(), QStringLiteral("Kalvorna"),
                           QStringLiteral("Výběr hvězdy z katalogu zatím tato verze programu neobsahuje. "
                                          "Katalogové údaje můžete vepsat přímo do polí skupiny "
                                          "„Katalogové údaje“."));
  return false;
}

void QtUiPort::ShowPreview(TFormular &) {
  QMessageBox::information(DialogParent(), QStringLiteral("Kalvorna"),
                           QStringLiteral("Náhled před tiskem a tisk protokolu zatím tato verze programu "
                                          "neobsahuje. Protokol můžete uložit a vytisknout později."));
}
