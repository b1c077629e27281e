#include "KatDlgWindow.h"

#include "form/LoadKatDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QWhatsThis>

namespace {

QString ToQ(const std::string &text) {
  return QString::fromStdString(text);
}

void FillList(QListWidget *list, const TListBox &box) {
  const QSignalBlocker blocker(list);
  bool same = list->count() == static_cast<int>(box.Items.size());
  for (int i = 0; same && i < list->count(); ++i)
    same = list->item(i)->text() == ToQ(box.Items[static_cast<size_t>(i)]);
  if (!same) {
    list->clear();
    QStringList items;
    items.reserve(static_cast<qsizetype>(box.Items.size()));
    for (const std::string &item : box.Items)
      items.append(ToQ(item));
    list->addItems(items);
  }
  list->setCurrentRow(box.ItemIndex);
  if (box.ItemIndex < 0)
    list->clearSelection();
  else if (!same)
    // A list filled anew opens with its selection in the middle.
    list->scrollToItem(list->currentItem(), QAbstractItemView::PositionAtCenter);
  else
    // An entry clicked (or reached with the keys) stays where it is, under
    // the pointer.
    list->scrollToItem(list->currentItem(), QAbstractItemView::EnsureVisible);
}

} // namespace

TKatDlgWindow::TKatDlgWindow(TLoadKatDlg &state, QWidget *parent) : QDialog(parent), State(state) {
  setWindowTitle(ToQ(TLoadKatDlg::Caption));
  setWindowFlag(Qt::WindowContextHelpButtonHint, true);

  auto *consLabel = new QLabel(ToQ(TLoadKatDlg::Label1), this);
  Cons = new QListWidget(this);
  Cons->setObjectName(QStringLiteral("Cons"));
  Cons->setSelectionMode(QAbstractItemView::SingleSelection);
  Cons->setMaximumWidth(130);
  consLabel->setBuddy(Cons);
  auto *starLabel = new QLabel(ToQ(TLoadKatDlg::Label2), this);
  Star = new QListWidget(this);
  Star->setObjectName(QStringLiteral("Star"));
  Star->setSelectionMode(QAbstractItemView::SingleSelection);
  Star->setUniformItemSizes(true);
  starLabel->setBuddy(Star);

  auto *group = new QGroupBox(ToQ(TLoadKatDlg::KatalogCaption), this);
  auto *form = new QFormLayout(group);
  auto makeField = [&](QLineEdit *&edit, const char *name, const char *caption) {
    edit = new QLineEdit(group);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    edit->setMaxLength(32);
    edit->setFocusPolicy(Qt::ClickFocus);
    form->addRow(ToQ(caption), edit);
  };
  makeField(RA, "RA", TLoadKatDlg::Label14);
  makeField(DEC, "DEC", TLoadKatDlg::Label16);
  makeField(Min, "Min", TLoadKatDlg::Label17);
  makeField(PER, "PER", TLoadKatDlg::Label18);

  auto *buttons = new QDialogButtonBox(this);
  QPushButton *ok = buttons->addButton(ToQ(TLoadKatDlg::BitBtn1), QDialogButtonBox::AcceptRole);
  QFont bold = ok->font();
  bold.setBold(true);
  ok->setFont(bold);
  ok->setDefault(true);
  buttons->addButton(ToQ(TLoadKatDlg::BitBtn2), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto *consColumn = new QVBoxLayout;
  consColumn->addWidget(consLabel);
  consColumn->addWidget(Cons);
  auto *starColumn = new QVBoxLayout;
  starColumn->addWidget(starLabel);
  starColumn->addWidget(Star);
  auto *lists = new QHBoxLayout;
  lists->addLayout(consColumn);
  lists->addLayout(starColumn, 1);
  auto *right = new QVBoxLayout;
  right->addWidget(group);
  right->addStretch(1);
  right->addWidget(buttons);
  auto *top = new QHBoxLayout(this);
  top->addLayout(lists, 1);
  top->addLayout(right);
  resize(640, 380);

  // Keyboard moves in the lists count as clicks, as they do in list boxes.
  connect(Cons, &QListWidget::currentRowChanged, this, [this](int row) {
    if (Refreshing || row < 0)
      return;
    State.Cons.Select(row);
    State.ConsClick();
    RefreshFromState();
  });
  connect(Star, &QListWidget::currentRowChanged, this, [this](int row) {
    if (Refreshing || row < 0)
      return;
    State.Star.Select(row);
    State.StarClick();
    RefreshFromState();
  });
  connect(Star, &QListWidget::itemDoubleClicked, this, &QDialog::accept);

  RefreshFromState();
  Star->setFocus();
}

void TKatDlgWindow::RefreshFromState() {
  Refreshing = true;
  FillList(Cons, State.Cons);
  FillList(Star, State.Star);
  RA->setText(ToQ(State.RA.Text()));
  DEC->setText(ToQ(State.DEC.Text()));
  Min->setText(ToQ(State.Min.Text()));
  PER->setText(ToQ(State.PER.Text()));
  Refreshing = false;
}

void TKatDlgWindow::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // Only a list that has its size can bring its selection to the middle.
  for (QListWidget *list : {Cons, Star})
    if (list->currentItem())
      list->scrollToItem(list->currentItem(), QAbstractItemView::PositionAtCenter);
}

bool TKatDlgWindow::event(QEvent *event) {
  if (event->type() == QEvent::EnterWhatsThisMode) {
    QWhatsThis::leaveWhatsThisMode();
    if (OnHelp)
      OnHelp(TLoadKatDlg::HelpContext);
    return true;
  }
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1 && OnHelp) {
    OnHelp(TLoadKatDlg::HelpContext);
    return true;
  }
  return QDialog::event(event);
}
