#include "GridView.h"

#include "StringGridModel.h"
#include "model/Controls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionHeader>

#include <algorithm>
#include <cmath>

QWidget *TGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const {
  Editor = QStyledItemDelegate::createEditor(parent, option, index);
  return Editor;
}

void TGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const {
  // Only when the editor opens: a repaint of the cell underneath (the Delete
  // key empties it in the core) must not take away what is being typed.
  if (editor->property("kalvornaLoaded").toBool())
    return;
  QStyledItemDelegate::setEditorData(editor, index);
  editor->setProperty("kalvornaLoaded", true);
}

bool IsPageKey(const QKeyEvent *event) {
  if (!(event->modifiers() & Qt::ControlModifier) ||
      (event->modifiers() & (Qt::AltModifier | Qt::MetaModifier)))
    return false;
  switch (event->key()) {
  case Qt::Key_Tab:
  case Qt::Key_Backtab:
  case Qt::Key_PageUp:
  case Qt::Key_PageDown:
    return true;
  default:
    return false;
  }
}

bool TGridDelegate::eventFilter(QObject *object, QEvent *event) {
  // The editor's own handling would take Ctrl+Tab as Tab to the next cell;
  // the key goes on to the table, which passes it to the pages.
  if (event->type() == QEvent::KeyPress && IsPageKey(static_cast<QKeyEvent *>(event)))
    return false;
  if (event->type() == QEvent::KeyPress && OnEditorKey)
    OnEditorKey(static_cast<QKeyEvent *>(event));
  return QStyledItemDelegate::eventFilter(object, event);
}

TGridView::TGridView(TStringGrid &grid, QWidget *parent) : QTableView(parent), Grid(grid) {
  FModel = new TStringGridModel(grid, this);
  FDelegate = new TGridDelegate(this);
  setModel(FModel);
  setItemDelegate(FDelegate);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                  QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  setTabKeyNavigation(true);
  setWordWrap(false);
  setAlternatingRowColors(false);

  // Uniform rows: a table of a hundred thousand rows scrolls without
  // measuring a single one.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setMinimumSectionSize(8);
  verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setStretchLastSection(true);
  horizontalHeader()->setHighlightSections(false);
  verticalHeader()->setHighlightSections(false);

  // The user's column widths become the grid's, so that a later refresh
  // keeps them.
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
    if (ApplyingWidths)
      return;
    const size_t col = static_cast<size_t>(section + std::max(0, Grid.FixedCols));
    if (col < Grid.ColWidths.size()) {
      Grid.ColWidths[col] = static_cast<int>(std::lround(size / WidthScale()));
      if (col < AppliedWidths.size())
        AppliedWidths[col] = Grid.ColWidths[col];
    }
  });

  FDelegate->OnEditorKey = [this](QKeyEvent *event) { ReportKey(event); };

  // The corner above the row numbers shows the fixed column's header.
  Corner = findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly);
  if (Corner)
    Corner->installEventFilter(this);
  setCornerButtonEnabled(false);

  // Entering the table: the focus comes from another control of the same
  // window, not from the table's own cell editor and not back from a dialog.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
    const auto inside = [this](QWidget *w) { return w && (w == this || isAncestorOf(w)); };
    if (!inside(now) || inside(old) || !old || old->window() != window())
      return;
    if (Handlers.Enter)
      Handlers.Enter();
  });
  SyncFromGrid();
}

void TGridView::SetHandlers(THandlers handlers) {
  Handlers = std::move(handlers);
  FModel->SetEditHandler(Handlers.SetEditText);
}

QWidget *TGridView::OpenEditor() const {
  return state() == EditingState ? FDelegate->OpenEditor() : nullptr;
}

void TGridView::FinishEditing() {
  if (QWidget *editor = OpenEditor()) {
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
}

double TGridView::WidthScale() const {
  return std::max(1.0, fontMetrics().horizontalAdvance(QStringLiteral("0123456789")) / 60.0);
}

void TGridView::ApplyWidths() {
  if (Grid.ColWidths == AppliedWidths)
    return;
  ApplyingWidths = true;
  const double scale = WidthScale();
  const auto screen = [scale](int width) { return static_cast<int>(std::lround(width * scale)); };
  const int fixedCols = std::max(0, Grid.FixedCols);
  // The row numbers get at least their column's width and grow with the
  // number of digits.
  if (fixedCols > 0 && !Grid.ColWidths.empty())
    verticalHeader()->setMinimumWidth(screen(Grid.ColWidths[0]));
  const int cols = FModel->columnCount();
  // The last column takes the rest of the width.
  for (int c = 0; c + 1 < cols; ++c) {
    const size_t col = static_cast<size_t>(c + fixedCols);
    if (col < Grid.ColWidths.size())
      setColumnWidth(c, screen(Grid.ColWidths[col]));
  }
  AppliedWidths = Grid.ColWidths;
  ApplyingWidths = false;
}

void TGridView::SyncFromGrid() {
  Syncing = true;
  FModel->Sync();
  if (verticalHeader()->defaultSectionSize() != Grid.DefaultRowHeight && Grid.DefaultRowHeight > 0)
    verticalHeader()->setDefaultSectionSize(Grid.DefaultRowHeight);
  verticalHeader()->setVisible(Grid.FixedCols > 0);
  ApplyWidths();
  if (Corner)
    Corner->update();

  // The current cell follows the core's; the core has already been told
  // about it, so no selection event goes back.
  const int col = std::max(Grid.Col(), std::max(0, Grid.FixedCols));
  const int row = std::max(Grid.Row(), std::max(0, Grid.FixedRows));
  const QModelIndex wanted = FModel->IndexOf(col, row);
  if (wanted.isValid() && wanted != currentIndex())
    selectionModel()->setCurrentIndex(wanted, QItemSelectionModel::ClearAndSelect);
  if (isHidden() == Grid.Visible && parentWidget())
    setVisible(Grid.Visible);
  Syncing = false;
}

bool TGridView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) {
  if (!index.isValid())
    return false;
  if (state() == EditingState && index == currentIndex())
    return QTableView::edit(index, trigger, event);
  // A cell is entered before it is edited, so the editing switch is the one
  // the core set for this very cell.
  if (index != currentIndex()) {
    setCurrentIndex(index);
    if (index != currentIndex())
      return false;
  }
  if (!Grid.Editing)
    return false;
  return QTableView::edit(index, trigger, event);
}

void TGridView::currentChanged(const QModelIndex &current, const QModelIndex &previous) {
  // The new cell is selected first; an edit still open in the previous cell
  // is committed afterwards (by the base class), as the core expects.
  if (!Syncing && current.isValid()) {
    const int col = FModel->GridCol(current);
    const int row = FModel->GridRow(current);
    if (!Handlers.SelectCell || Handlers.SelectCell(col, row))
      Grid.SetCurrent(col, row);
  }
  QTableView::currentChanged(current, previous);
}

void TGridView::ReportKey(const QKeyEvent *event) {
  if (!Handlers.KeyDown)
    return;
  switch (event->key()) {
  case Qt::Key_Return:
  case Qt::Key_Enter:
    Handlers.KeyDown(TKey::Enter);
    break;
  case Qt::Key_Delete:
    Handlers.KeyDown(TKey::Delete);
    break;
  default:
    Handlers.KeyDown(TKey::Other);
    break;
  }
}

void TGridView::keyPressEvent(QKeyEvent *event) {
  // The keys of the pages change the page, with what was typed committed;
  // the tab widget above takes them.
  if (IsPageKey(event)) {
    FinishEditing();
    event->ignore();
    return;
  }
  // Down on the last row goes on into a new row, as Enter does, also from
  // an open cell editor (which does not want the key).
  if (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier && Handlers.DownOnLastRow &&
      currentIndex().isValid() && currentIndex().row() == FModel->rowCount() - 1) {
    if (state() != EditingState)
      ReportKey(event);
    FinishEditing();
    Handlers.DownOnLastRow();
    event->accept();
    return;
  }
  // A key the cell editor did not want comes here as well; the editor has
  // already reported it.
  if (state() == EditingState && !hasFocus()) {
    QTableView::keyPressEvent(event);
    return;
  }
  ReportKey(event);
  switch (event->key()) {
  case Qt::Key_Return:
  case Qt::Key_Enter:
    // Enter opens the editor of the current cell (where editing is allowed).
    if (currentIndex().isValid())
      edit(currentIndex(), EditKeyPressed, event);
    event->accept();
    return;
  case Qt::Key_Delete:
    // The core empties the cell; no editor opens for it.
    event->accept();
    return;
  default:
    QTableView::keyPressEvent(event);
  }
}

bool TGridView::AtEdge(bool next) const {
  const QModelIndex current = currentIndex();
  if (!current.isValid())
    return true;
  return next ? current.row() == FModel->rowCount() - 1 && current.column() == FModel->columnCount() - 1
              : current.row() == 0 && current.column() == 0;
}

bool TGridView::focusNextPrevChild(bool next) {
  // Tab moves from cell to cell; past the last cell (Shift+Tab: before the
  // first) it leaves the table for the next control instead of going round.
  if (state() != EditingState && AtEdge(next))
    return QWidget::focusNextPrevChild(next);
  return QTableView::focusNextPrevChild(next);
}

void TGridView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) {
  // Tab in the editor of the last cell: the edit is committed and the focus
  // leaves the table, as Tab does without an editor.
  const bool next = hint == QAbstractItemDelegate::EditNextItem;
  if ((next || hint == QAbstractItemDelegate::EditPreviousItem) && AtEdge(next)) {
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    QWidget::focusNextPrevChild(next);
    return;
  }
  QTableView::closeEditor(editor, hint);
}

void TGridView::keyboardSearch(const QString &) {
  // Typing into a cell that cannot be edited must not jump to another cell.
}

void TGridView::resizeEvent(QResizeEvent *event) {
  QTableView::resizeEvent(event);
  Grid.Width = static_cast<int>(std::lround(width() / WidthScale()));
}

bool TGridView::eventFilter(QObject *object, QEvent *event) {
  if (object == Corner && event->type() == QEvent::Paint) {
    QPainter painter(Corner);
    QStyleOptionHeader option;
    // Drawn as a section of the header beside it, not as the disabled
    // button it is.
    option.initFrom(horizontalHeader());
    option.state |= QStyle::State_Enabled | QStyle::State_Raised | QStyle::State_Horizontal;
    option.rect = Corner->rect();
    option.text = FModel->CornerText();
    option.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.position = QStyleOptionHeader::OnlyOneSection;
    option.orientation = Qt::Horizontal;
    Corner->style()->drawControl(QStyle::CE_Header, &option, &painter, Corner);
    return true;
  }
  return QTableView::eventFilter(object, event);
}
