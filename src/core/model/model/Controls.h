#pragma once

#include "model/CellTable.h"
#include "model/Document.h"
#include "util/DateTime.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The main window's controls as plain data. A control shows a value of the
// document (TDocument) it is bound to, or one of its own until it is bound,
// and keeps only what the view needs beside it: visibility, limits, marks,
// histories. The core's own change handlers hang on OnChange. After every
// event the Qt view sets its widgets from these values where they differ;
// the tables count their changes (Revision) so that the view redraws only
// what changed.

class TEdit {
public:
  // Shows and edits a text of the document from now on.
  void Bind(std::string &value) { FValue = &value; }
  // Shows a value derived from the document, formatted when read; such a
  // field is only read.
  void BindDerived(std::function<std::string()> format) { FFormat = std::move(format); }
  const std::string &Text() const;
  // Fires OnChange when the stored text changed. A derived field ignores it.
  void SetText(const std::string &text);
  // The text before the last change, for the change handler to compare.
  const std::string &PreviousText() const { return FPrevious; }

  // The most characters the user may type (0: no limit). Values the
  // program sets (from a file, the catalogue, the command line) are kept
  // whole, so that nothing is cut and saved cut without a word.
  int MaxLength = 0;
  bool Visible = true;
  bool ReadOnly = false;
  // Why the text cannot be used, or the empty text; the view marks the field
  // and shows the reason as its tooltip.
  std::string Problem;
  // A short grey text the view shows while the field is empty: a derived
  // field says in so many words why it holds no value.
  std::string Placeholder;
  std::function<void()> OnChange;

private:
  std::string &Value() { return FValue ? *FValue : FText; }
  std::string *FValue = nullptr;
  std::function<std::string()> FFormat;
  std::string FText;
  // The derived text as last read.
  mutable std::string FShown;
  std::string FPrevious;
};

// An editable combo box with a drop-down history.
class TComboBox {
public:
  // Shows and edits a text of the document from now on.
  void Bind(std::string &value) { FValue = &value; }
  const std::string &Text() const { return FValue ? *FValue : FText; }
  // Typed or assigned text. The selection is kept only when the text still
  // equals the selected item; otherwise no item is selected (-1).
  void SetText(const std::string &text);
  // The text before the last change, for the change handler to compare.
  const std::string &PreviousText() const { return FPrevious; }
  int ItemIndex() const { return FItemIndex; }
  // Selects an item (its text becomes the box's text) or none (-1).
  void SetItemIndex(int index);

  const std::vector<std::string> &Items() const { return FItems; }
  void ClearItems();
  void AddItem(const std::string &item);
  void InsertItem(int index, const std::string &item);
  void DeleteItem(int index);

  // The index Load remembers for the entry marked active in the file.
  int ActiveIndex = 0;
  bool Visible = true;
  std::function<void()> OnChange;

private:
  void Changed();
  std::string &Value() { return FValue ? *FValue : FText; }
  std::string *FValue = nullptr;
  std::string FText;
  std::string FPrevious;
  std::vector<std::string> FItems;
  int FItemIndex = -1;
};

// Holds a whole date of the years FirstNightYear to LastNightYear.
class TDatePicker {
public:
  TDatePicker();
  // Shows and edits a date of the document from now on.
  void Bind(TDateTime &value) { FValue = &value; }
  TDateTime Date() const { return FValue ? *FValue : FDate; }
  // Drops the time of day and clamps into [MinDate, MaxDate]. Only a change
  // made by the user (notify = true) fires OnChange, as with the platform's
  // date picker; the program's own assignments do not.
  void SetDate(TDateTime date, bool notify = false);
  // The date before the last change.
  TDateTime PreviousDate() const { return FPrevious; }

  TDateTime MinDate;
  TDateTime MaxDate;
  std::function<void()> OnChange;

private:
  TDateTime &Value() { return FValue ? *FValue : FDate; }
  TDateTime *FValue = nullptr;
  TDateTime FDate;
  TDateTime FPrevious = 0;
};

// A view of one of the document's tables: the cells live in the table it
// is bound to (a table of its own until then); the grid keeps what only the
// window needs (the current cell, the column widths, the editing switch,
// the marks of unreadable cells).
class TStringGrid {
public:
  using TContents = TCellTable::TContents;

  // Shows a table of the document from now on.
  void Bind(TCellTable &table) { FTable = &table; }
  TCellTable &Table() { return FTable ? *FTable : FOwn; }
  const TCellTable &Table() const { return FTable ? *FTable : FOwn; }

  int RowCount() const { return Table().RowCount(); }
  int ColCount() const { return Table().ColCount(); }
  // New rows and columns start empty; removed ones lose their cells.
  void SetRowCount(int rows);
  void SetColCount(int cols);

  const std::string &Cell(int col, int row) const { return Table().Cell(col, row); }
  void SetCell(int col, int row, const std::string &text) { Table().SetCell(col, row, text); }
  // Exchanges the cells of columns [firstCol, ColCount) of two rows.
  void SwapRowCells(int a, int b, int firstCol) { Table().SwapRowCells(a, b, firstCol); }

  TContents Contents() const { return Table().Contents(); }
  void SetContents(const TContents &contents);
  // The current cell; kept inside the table, also when the table shrinks
  // under the view.
  int Col() const;
  int Row() const;
  void SetCurrent(int col, int row);

  std::vector<int> ColWidths;
  // Client width in pixels; the view keeps it current. The last column of
  // a freshly laid-out table takes what the other columns leave.
  int Width = 660;
  int DefaultRowHeight = 18;
  int FixedRows = 1;
  int FixedCols = 1;
  // The editing switch: whether the user may open a cell editor now.
  bool Editing = true;
  // Why a cell cannot be read, or the empty text; the view marks such cells
  // and shows the reason as their tooltip. Asked only for cells being shown.
  std::function<std::string(int col, int row)> CellProblem;
  bool Visible = true;

  // Bumped on every change of cells (Revision) and of the layout: the
  // table's shape or the column widths (LayoutRevision).
  std::uint64_t Revision() const { return Table().Revision() + FCurrentRevision; }
  std::uint64_t LayoutRevision() const { return Table().ShapeRevision() + FLayoutRevision; }
  // The column widths were set anew.
  void ColumnsChanged() { ++FLayoutRevision; }

private:
  TCellTable *FTable = nullptr;
  TCellTable FOwn;
  int FCol = 0;
  int FRow = 0;
  std::uint64_t FCurrentRevision = 0;
  std::uint64_t FLayoutRevision = 0;
};

// A page of the page control, a label, a group or a tool button: only its
// visibility changes at run time.
struct TVisibility {
  bool Visible = true;
};
