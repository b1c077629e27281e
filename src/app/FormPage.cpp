#include "FormPage.h"

#include "GridView.h"
#include "MainWindow.h"
#include "QtConvert.h"
#include "form/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolBar>

#include <algorithm>

namespace {

// A field the program fills shows the window's colour instead of the
// colour of a field one can type into.
void ShowReadOnly(QLineEdit *edit, bool readOnly) {
  edit->setReadOnly(readOnly);
  QPalette palette = edit->palette();
  palette.setBrush(QPalette::Base, readOnly ? edit->palette().window() : QApplication::palette(edit).base());
  edit->setPalette(palette);
}

// The background of a field or cell whose text cannot be used.
const QColor ProblemColor(0xff, 0xdd, 0xdd);

// A field whose text cannot be used is tinted and tells why in its tooltip;
// its own hint comes back once the text is right again.
void ShowProblem(QLineEdit *edit, const QString &problem) {
  const QString shown = edit->property("kalvornaProblem").toString();
  if (shown == problem)
    return;
  if (shown.isEmpty())
    edit->setProperty("kalvornaHint", edit->toolTip());
  edit->setProperty("kalvornaProblem", problem);
  edit->setToolTip(problem.isEmpty() ? edit->property("kalvornaHint").toString() : problem);
  QPalette palette = edit->palette();
  palette.setColor(QPalette::Base, !problem.isEmpty()   ? ProblemColor
                                   : edit->isReadOnly() ? edit->palette().color(QPalette::Window)
                                                        : QApplication::palette(edit).color(QPalette::Base));
  edit->setPalette(palette);
}

} // namespace

TFormPage::TFormPage(MainWindow &window, TMainForm &form) : QWidget(&window), Window(window), Form(form) {}

TFormPage::~TFormPage() {
  // The fields are destroyed after the page's own members; a field that
  // loses the focus then must not call into a page half gone.
  for (const TEditBinding &binding : Edits)
    QObject::disconnect(binding.Widget, &QLineEdit::editingFinished, this, nullptr);
}

QLineEdit *TFormPage::AddEdit(TEdit &edit, const char *name) {
  auto *widget = new QLineEdit(this);
  widget->setObjectName(QLatin1String(name));
  if (edit.MaxLength > 0)
    widget->setMaxLength(edit.MaxLength);
  ShowReadOnly(widget, edit.ReadOnly);
  TEdit *core = &edit;
  connect(widget, &QLineEdit::textEdited, this,
          [this, core](const QString &text) { Window.Call([core, text] { core->SetText(FromQ(text)); }); });
  Edits.push_back({core, widget});
  Visibles.push_back({&edit.Visible, widget});
  return widget;
}

QComboBox *TFormPage::AddCombo(TComboBox &combo, const char *name) {
  auto *widget = new QComboBox(this);
  widget->setObjectName(QLatin1String(name));
  widget->setEditable(true);
  // The history belongs to the core: Enter must not add to it, and a typed
  // text is matched to an entry only when it is exactly that entry.
  widget->setInsertPolicy(QComboBox::NoInsert);
  auto *completer = new QCompleter(widget->model(), widget);
  completer->setCaseSensitivity(Qt::CaseSensitive);
  completer->setCompletionMode(QCompleter::PopupCompletion);
  widget->setCompleter(completer);
  widget->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  widget->setMinimumContentsLength(12);
  TComboBox *core = &combo;
  connect(widget->lineEdit(), &QLineEdit::textEdited, this,
          [this, core](const QString &text) { Window.Call([core, text] { core->SetText(FromQ(text)); }); });
  connect(widget, &QComboBox::activated, this, [this, core](int index) {
    if (index < 0 || index >= static_cast<int>(core->Items().size()))
      return;
    if (core->ItemIndex() == index && core->Text() == core->Items()[static_cast<size_t>(index)])
      return;
    // Choosing an entry of the history: the entry becomes the text, then the
    // field's change handler runs as it does for typing.
    Window.Call([core, index] {
      core->SetItemIndex(index);
      if (core->OnChange)
        core->OnChange();
    });
  });
  Combos.push_back({core, widget});
  Visibles.push_back({&combo.Visible, widget});
  return widget;
}

QLabel *TFormPage::AddLabel(const QString &caption, QWidget *buddy, const char *name) {
  auto *label = new QLabel(caption, this);
  label->setObjectName(QLatin1String(name));
  label->setBuddy(buddy);
  return label;
}

QPushButton *TFormPage::AddButton(const QString &caption, const QString &hint, const char *name,
                                  const std::function<void()> &command) {
  auto *button = new QPushButton(caption, this);
  button->setObjectName(QLatin1String(name));
  button->setToolTip(hint);
  connect(button, &QPushButton::clicked, this, [this, command] { Window.Command(command); });
  return button;
}

void TFormPage::ShowVisible(const bool &visible, QWidget *widget) {
  Visibles.push_back({&visible, widget});
}

QToolBar *TFormPage::AddToolBar(const char *name) {
  auto *bar = new QToolBar(this);
  bar->setObjectName(QLatin1String(name));
  bar->setIconSize(QSize(24, 24));
  bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  bar->addAction(Window.UndoAction());
  bar->addAction(Window.RedoAction());
  bar->addSeparator();
  // Tool buttons take no focus by default; these are reached with Tab too.
  for (QAction *action : {Window.UndoAction(), Window.RedoAction()})
    bar->widgetForAction(action)->setFocusPolicy(Qt::TabFocus);
  return bar;
}

void TFormPage::PageTool(QToolBar *bar, QAction *action, const QString &hint, const QKeySequence &keys) {
  // The key works while the focus is on the tool's page, so that it takes
  // nothing from the fields of other pages; the hint names it.
  action->setShortcut(keys);
  action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(action);
  action->setToolTip(hint + QStringLiteral(" (") + keys.toString(QKeySequence::NativeText) +
                     QStringLiteral(")"));
  // Tool buttons take no focus by default; these are reached with Tab too.
  bar->widgetForAction(action)->setFocusPolicy(Qt::TabFocus);
}

void TFormPage::BindTable(TGridView *view, TTableId table) {
  MainWindow *window = &Window;
  TMainForm *form = &Form;
  TGridView::THandlers handlers;
  // Calls made while the view is handling its own event: the view is
  // refreshed once that event is over.
  handlers.SelectCell = [window, form, table](int col, int row) {
    bool allowed = true;
    window->CallThenRefreshLater([form, table, col, row, &allowed] {
      allowed = table == TTableId::Grid ? form->GridSelectCell(col, row) : form->CompsSelectCell(col, row);
    });
    return allowed;
  };
  handlers.SetEditText = [window, form, table](int col, int row, const QString &text) {
    const std::string value = FromQ(text);
    emit window->cellEditForwarded(static_cast<int>(table), col, row, text);
    window->CallThenRefreshLater([form, table, col, row, &value] {
      if (table == TTableId::Grid)
        form->GridSetEditText(col, row, value);
      else
        form->CompsSetEditText(col, row, value);
    });
  };
  handlers.KeyDown = [window, form, table](TKey key) {
    window->CallThenRefreshLater([form, table, key] { form->GridKeyDown(table, key); });
  };
  if (table == TTableId::Grid) {
    handlers.Enter = [window, form] { window->CallThenRefreshLater([form] { form->GridEnter(); }); };
    handlers.DownOnLastRow = [window, form] {
      window->CallThenRefreshLater([form] { form->GridDownOnLastRow(); });
    };
  }
  view->SetHandlers(std::move(handlers));
}

QLabel *TFormPage::Heading(const QString &text, QWidget *parent) {
  auto *label = new QLabel(text, parent);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  return label;
}

void TFormPage::Sync() {
  for (const TEditBinding &binding : Edits)
    SyncEdit(binding);
  for (const TComboBinding &binding : Combos)
    SyncCombo(binding);
  for (const TVisibleBinding &binding : Visibles)
    if (binding.Widget->isHidden() == *binding.Visible)
      binding.Widget->setVisible(*binding.Visible);
}

void TFormPage::SyncEdit(const TEditBinding &binding) {
  const QString text = ToQ(binding.Core->Text());
  // The limit holds for typing only: a longer value that a file or the
  // catalogue brought in is shown whole (a line edit would cut it).
  if (binding.Core->MaxLength > 0) {
    const int limit = std::max(binding.Core->MaxLength, static_cast<int>(text.size()));
    if (binding.Widget->maxLength() != limit)
      binding.Widget->setMaxLength(limit);
  }
  // Only a different text is set: the field being typed in keeps its cursor.
  if (binding.Widget->text() != text) {
    const QSignalBlocker blocker(binding.Widget);
    binding.Widget->setText(text);
  }
  if (binding.Widget->isReadOnly() != binding.Core->ReadOnly)
    ShowReadOnly(binding.Widget, binding.Core->ReadOnly);
  ShowProblem(binding.Widget, ToQ(binding.Core->Problem));
  if (const QString placeholder = ToQ(binding.Core->Placeholder);
      binding.Widget->placeholderText() != placeholder)
    binding.Widget->setPlaceholderText(placeholder);
}

void TFormPage::SyncCombo(const TComboBinding &binding) {
  QComboBox *combo = binding.Widget;
  QLineEdit *edit = combo->lineEdit();
  const QSignalBlocker comboBlocker(combo);
  const QSignalBlocker editBlocker(edit);
  const QString typed = edit->text();
  const int cursor = edit->cursorPosition();

  QStringList items;
  for (const std::string &item : binding.Core->Items())
    items << ToQ(item);
  bool touched = false;
  QStringList shown;
  for (int i = 0; i < combo->count(); ++i)
    shown << combo->itemText(i);
  if (shown != items) {
    combo->clear();
    combo->addItems(items);
    touched = true;
  }
  if (combo->currentIndex() != binding.Core->ItemIndex()) {
    combo->setCurrentIndex(binding.Core->ItemIndex());
    touched = true;
  }
  const QString text = ToQ(binding.Core->Text());
  if (edit->text() != text || touched) {
    if (edit->text() != text)
      edit->setText(text);
    if (text == typed)
      edit->setCursorPosition(cursor);
  }
}
