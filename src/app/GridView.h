#pragma once

#include "form/MainForm.h"

#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>
#include <vector>

class TStringGrid;
class TStringGridModel;

// Cell editor of a table: reports every key to the table before the editor
// acts on it, so the core knows that Enter was pressed before the edit that
// Enter commits arrives; hands the committed text over once.
// Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgDn and Ctrl+PgUp: keys of the window's
// pages, never of a table's cells or cell editor.
bool IsPageKey(const QKeyEvent *event);

class TGridDelegate final : public QStyledItemDelegate {
  Q_OBJECT

public:
  using QStyledItemDelegate::QStyledItemDelegate;

  std::function<void(QKeyEvent *)> OnEditorKey;

  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const override;
  void setEditorData(QWidget *editor, const QModelIndex &index) const override;
  QWidget *OpenEditor() const { return Editor; }

protected:
  bool eventFilter(QObject *object, QEvent *event) override;

private:
  mutable QPointer<QWidget> Editor;
};

// A view of one core string grid (the observation or the comparison table).
// Events go to the handlers; after the core ran, SyncFromGrid makes the view
// show the grid again: cells, shape, widths, row height and current cell.
class TGridView final : public QTableView {
  Q_OBJECT

public:
  struct THandlers {
    // A cell is about to become current; false keeps the old one.
    std::function<bool(int col, int row)> SelectCell;
    // The committed text of a cell editor.
    std::function<void(int col, int row, const QString &text)> SetEditText;
    std::function<void(TKey key)> KeyDown;
    // The keyboard focus entered the table from another control.
    std::function<void()> Enter;
    // The Down key on the last row, after an open edit has been committed.
    std::function<void()> DownOnLastRow;
  };

  TGridView(TStringGrid &grid, QWidget *parent = nullptr);
  using QTableView::edit;

  void SetHandlers(THandlers handlers);
  void SyncFromGrid();
  // Commits an open cell editor, so that a command starts from what the
  // user has typed.
  void FinishEditing();

  TStringGridModel *Model() const { return FModel; }
  TGridDelegate *Delegate() const { return FDelegate; }
  QWidget *OpenEditor() const;
  // Screen pixels per pixel of the grid's widths: the widths were chosen for
  // a font with digits 6 pixels wide, so a wider font widens the columns in
  // proportion and a full JD stays readable.
  double WidthScale() const;

protected:
  bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
  void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
  void keyPressEvent(QKeyEvent *event) override;
  bool focusNextPrevChild(bool next) override;
  void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
  void keyboardSearch(const QString &search) override;
  void resizeEvent(QResizeEvent *event) override;
  bool eventFilter(QObject *object, QEvent *event) override;

private:
  void ReportKey(const QKeyEvent *event);
  // Whether the current cell is the table's last (next) or first cell, past
  // which Tab leaves the table.
  bool AtEdge(bool next) const;
  void ApplyWidths();

  TStringGrid &Grid;
  TStringGridModel *FModel = nullptr;
  TGridDelegate *FDelegate = nullptr;
  QWidget *Corner = nullptr;
  THandlers Handlers;
  std::vector<int> AppliedWidths;
  bool Syncing = false;
  bool ApplyingWidths = false;
};
