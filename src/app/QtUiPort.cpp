#include "QtUiPort.h"

#include "About.h"
#include "Choice.h"
#include "Enter.h"
#include "HelpWindow.h"
#include "KatDlgWindow.h"
#include "MainWindow.h"
#include "NahledDlg.h"
#include "NightChoice.h"
#include "QtConvert.h"
#include "QtPrintSurface.h"
#include "Select.h"
#include "form/KatDlg.h"
#include "form/MainForm.h"
#include "print/Tisk.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>

QtUiPort::QtUiPort() = default;

QtUiPort::~QtUiPort() {
  if (CursorOverridden)
    QApplication::restoreOverrideCursor();
  // Windows made before a main window was attached have no owner.
  if (About && !About->parent())
    delete About.data();
  if (Help && !Help->parent())
    delete Help.data();
}

void QtUiPort::Attach(MainWindow *window) {
  Window = window;
  if (!About)
    About = new TAboutBox(window, &window->Form().Paths);
}

QWidget *QtUiPort::DialogParent() const {
  if (QWidget *modal = QApplication::activeModalWidget())
    return modal;
  return Window.data();
}

TModalResult QtUiPort::MessageDlg(const std::string &text, TMsgDlgType type, TMsgDlgButtons buttons,
                                  TModalResult defaultButton) {
  QMessageBox::Icon icon = QMessageBox::Information;
  QString title;
  switch (type) {
  case TMsgDlgType::Information:
    icon = QMessageBox::Information;
    title = QStringLiteral("Informace");
    break;
  case TMsgDlgType::Warning:
    icon = QMessageBox::Warning;
    title = QStringLiteral("Varování");
    break;
  case TMsgDlgType::Error:
    icon = QMessageBox::Critical;
    title = QStringLiteral("Chyba");
    break;
  case TMsgDlgType::Confirmation:
    icon = QMessageBox::Question;
    title = QStringLiteral("Potvrzení");
    break;
  }

  struct TButton {
    QString Caption;
    QMessageBox::ButtonRole Role;
    TModalResult Result;
  };
  const TButton ok{QStringLiteral("OK"), QMessageBox::AcceptRole, TModalResult::Ok};
  const TButton yes{QStringLiteral("&Ano"), QMessageBox::YesRole, TModalResult::Yes};
  const TButton no{QStringLiteral("&Ne"), QMessageBox::NoRole, TModalResult::No};
  const TButton cancel{QStringLiteral("Storno"), QMessageBox::RejectRole, TModalResult::Cancel};
  std::vector<TButton> set;
  switch (buttons) {
  case TMsgDlgButtons::Ok:
    set = {ok};
    break;
  case TMsgDlgButtons::YesNo:
    set = {yes, no};
    break;
  case TMsgDlgButtons::YesNoCancel:
    set = {yes, no, cancel};
    break;
  case TMsgDlgButtons::YesCancel:
    set = {yes, cancel};
    break;
  }

  QMessageBox box(icon, title, ToQ(text), QMessageBox::NoButton, DialogParent());
  box.setTextFormat(Qt::PlainText);
  std::vector<std::pair<QAbstractButton *, TModalResult>> map;
  for (const TButton &b : set)
    map.emplace_back(box.addButton(b.Caption, b.Role), b.Result);
  // The first button is the default one unless the question names another;
  // Escape and the close button answer with the last (No, Cancel or OK).
  QAbstractButton *chosen = map.front().first;
  for (const auto &[button, result] : map)
    if (result == defaultButton)
      chosen = button;
  box.setDefaultButton(qobject_cast<QPushButton *>(chosen));
  box.setEscapeButton(map.back().first);
  box.exec();
  for (const auto &[button, result] : map)
    if (box.clickedButton() == button)
      return result;
  return map.back().second;
}

void QtUiPort::UpdateOverrideCursor() {
  const bool wanted = BusyDepth > 0 || Dragging;
  const QCursor shape(BusyDepth > 0 ? Qt::WaitCursor : Qt::SizeHorCursor);
  // One override at most, changed in place: the busy and the drag cursor may
  // begin and end in any order.
  if (wanted && !CursorOverridden) {
    QApplication::setOverrideCursor(shape);
    CursorOverridden = true;
  } else if (wanted) {
    QApplication::changeOverrideCursor(shape);
  } else if (CursorOverridden) {
    QApplication::restoreOverrideCursor();
    CursorOverridden = false;
  }
}

void QtUiPort::BeginBusyCursor() {
  ++BusyDepth;
  UpdateOverrideCursor();
}

void QtUiPort::EndBusyCursor() {
  if (BusyDepth > 0)
    --BusyDepth;
  UpdateOverrideCursor();
}

void QtUiPort::SetDragCursor(bool dragging) {
  Dragging = dragging;
  UpdateOverrideCursor();
}

bool QtUiPort::EnterQuery(const std::string &prompt, std::string &text) {
  TEnterForm form(DialogParent());
  form.SetPrompt(ToQ(prompt));
  form.SetText(ToQ(text));
  if (form.exec() != QDialog::Accepted)
    return false;
  text = FromQ(form.Text());
  return true;
}

bool QtUiPort::SelectType(int &kind) {
  TSelectForm form(DialogParent());
  form.SetKind(kind);
  if (form.exec() != QDialog::Accepted)
    return false;
  kind = form.Kind();
  return true;
}

bool QtUiPort::SelectItem(const std::string &caption, const std::string &prompt,
                          const std::vector<std::string> &items, int &index) {
  TChoiceForm form(DialogParent());
  form.setWindowTitle(ToQ(caption));
  form.SetPrompt(ToQ(prompt));
  QStringList list;
  for (const std::string &item : items)
    list << ToQ(item);
  form.SetItems(list, index);
  if (form.exec() != QDialog::Accepted || form.Current() < 0)
    return false;
  index = form.Current();
  return true;
}

bool QtUiPort::SelectNight(const std::vector<TNightChoice> &nights, int &index) {
  TNightChoiceForm form(DialogParent());
  form.SetNights(nights, index);
  if (form.exec() != QDialog::Accepted || form.Current() < 0)
    return false;
  index = form.Current();
  return true;
}

void QtUiPort::ShowAbout() {
  if (!About)
    About = new TAboutBox(Window.data(), Window ? &Window->Form().Paths : nullptr);
  About->exec();
}

QStringList QtUiPort::ToQtFilters(const std::string &filter) {
  const QStringList parts = ToQ(filter).split(QLatin1Char('|'));
  QStringList result;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    for (const QString &pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      const QString p = pattern.trimmed();
      if (!p.isEmpty())
        patterns << (p == QStringLiteral("*.*") ? QStringLiteral("*") : p);
    }
    if (patterns.isEmpty())
      patterns << QStringLiteral("*");
    result << parts[i].trimmed() + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return result;
}

bool QtUiPort::RunFileDialog(TFileDialogRequest &request, bool save) {
  QFileDialog dialog(DialogParent(), ToQ(request.Title), QFile::decodeName(request.InitialDir.c_str()));
  const QStringList filters = ToQtFilters(request.Filter);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    if (request.FilterIndex >= 1 && request.FilterIndex <= filters.size())
      dialog.selectNameFilter(filters[request.FilterIndex - 1]);
  }
  // Qt appends the default suffix to a typed name that has none.
  dialog.setDefaultSuffix(ToQ(request.DefaultExt));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // The program asks its own overwrite question where one is wanted.
  if (save)
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (!request.FileName.empty())
    dialog.selectFile(QFile::decodeName(request.FileName.c_str()));
  if (dialog.exec() != QDialog::Accepted)
    return false;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty())
    return false;
  request.FileName = QFile::encodeName(files.first()).toStdString();
  const qsizetype chosen = filters.indexOf(dialog.selectedNameFilter());
  if (chosen >= 0)
    request.FilterIndex = static_cast<int>(chosen) + 1;
  return true;
}

bool QtUiPort::OpenFileDialog(TFileDialogRequest &request) {
  return RunFileDialog(request, false);
}

bool QtUiPort::SaveFileDialog(TFileDialogRequest &request) {
  return RunFileDialog(request, true);
}

void QtUiPort::RepaintChart() {
  if (Window)
    Window->RepaintChart();
}

void QtUiPort::SetFocus(TFocusTarget target) {
  if (Window)
    Window->FocusTarget(target);
}

THelpWindow *QtUiPort::HelpWindow() const {
  return Help.data();
}

void QtUiPort::ShowHelp(int context) {
  if (!Help)
    Help = new THelpWindow(Window.data());
  // Help asked for from a modal dialog must not be blocked by that dialog:
  // the help window then belongs to it for as long as it is open.
  QWidget *modal = QApplication::activeModalWidget();
  QWidget *owner = modal && modal != Help ? modal : Window.data();
  if (Help->parentWidget() != owner)
    Help->setParent(owner, Help->windowFlags());
  Help->ShowContext(context);
}

void QtUiPort::ShellOpen(const std::string &file, const std::string &parameters) {
  const QString target = QFile::decodeName(file.c_str());
  // The help viewer of the old platform and its help file stand for the help
  // window of this program; "-mapid N" names the page.
  const QString lower = target.toLower();
  if (lower.endsWith(QStringLiteral("hh.exe")) || lower.endsWith(QStringLiteral(".chm"))) {
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("-mapid\\s+(\\d+)")).match(ToQ(parameters));
    ShowHelp(match.hasMatch() ? match.captured(1).toInt() : 100);
    return;
  }
  // A link has a scheme ("mailto:", "https:"); anything else is a local file.
  // The desktop opens either; no command line is ever built.
  static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
  const QUrl url =
      scheme.match(target).hasMatch() ? QUrl(target, QUrl::TolerantMode) : QUrl::fromLocalFile(target);
  if (url.isValid())
    QDesktopServices::openUrl(url);
}

TDateTime QtUiPort::Today() {
  return QDateToDateTime(QDate::currentDate());
}

int QtUiPort::GridTextHeight() {
  const QFontMetrics metrics(QApplication::font("QTableView"));
  return metrics.boundingRect(QStringLiteral("Č")).height();
}

bool QtUiPort::ShowCatalogDialog(TLoadKatDlg &dialog) {
  TKatDlgWindow window(dialog, DialogParent());
  window.OnHelp = [this](int context) { ShowHelp(context); };
  const bool ok = window.exec() == QDialog::Accepted;
  dialog.ModalResult = ok ? TModalResult::Ok : TModalResult::Cancel;
  return ok;
}

void QtUiPort::ShowPreview(TFormular &formular) {
  // Each preview lays the protocol out anew, measured as the screen shows it.
  TQtMeasureSurface measure;
  TPrintEngine engine(measure);
  QString proposedName;
  {
    TBusyCursor busy(*this);
    formular.Print(engine);
    if (Window)
      proposedName = QString::fromStdString(Window->Form().DefaultFileName());
  }
  TNahledDlg preview(engine, proposedName, DialogParent());
  preview.OnHelp = [this](int context) { ShowHelp(context); };
  preview.exec();
}
