#pragma once

#include "util/DateTime.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The main window's controls as plain data. Each control keeps what its
// widget shows; the core's own change handlers hang on OnChange. After every
// event the Qt view sets its widgets from these values where they differ;
// the tables count their changes (Revision) so that the view redraws only
// what changed.

class TEdit {
public:
  const std::string &Text() const { return FText; }
  // Fires OnChange when the stored text changed.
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
  std::string FText;
  std::string FPrevious;
};

// An editable combo box with a drop-down history.
class TComboBox {
public:
  const std::string &Text() const { return FText; }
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
  std::string FText;
  std::string FPrevious;
  std::vector<std::string> FItems;
  int FItemIndex = -1;
};

// Holds a whole date of the years FirstNightYear to LastNightYear.
class TDatePicker {
public:
  TDatePicker();
  TDateTime Date() const { return FDate; }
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
  TDateTime FDate;
  TDateTime FPrevious = 0;
};

// A table of text cells with fixed header row and (optionally) fixed column.
// Cells outside the table read as the empty text; writes outside are ignored.
class TStringGrid {
  struct TRowBlock;

public:
  int RowCount() const { return FRowCount; }
  int ColCount() const { return FColCount; }
  // New rows and columns start empty; removed ones lose their cells.
  void SetRowCount(int rows);
  void SetColCount(int cols);

  const std::string &Cell(int col, int row) const;
  void SetCell(int col, int row, const std::string &text);
  // Exchanges the cells of columns [firstCol, ColCount) of two rows.
  void SwapRowCells(int a, int b, int firstCol);

  // The cells and the shape of the table at one moment. Taking one is
  // cheap and keeping many is too: the rows are kept in blocks shared
  // between the table and its contents until one side changes a block.
  struct TContents {
    std::vector<std::shared_ptr<const TRowBlock>> Blocks;
    int Rows = 0;
    int Cols = 0;
    // Whether two contents are the same blocks (not merely equal cells).
    bool SameAs(const TContents &other) const;
    // Whether two contents hold the same cells; blocks they share are not
    // looked into.
    bool SameCells(const TContents &other) const;
    // The memory the blocks not shared with other take, roughly.
    std::size_t BytesBeyond(const TContents &other) const;
  };
  TContents Contents() const;
  void SetContents(const TContents &contents);
  // The current cell; kept inside the table.
  int Col() const { return FCol; }
  int Row() const { return FRow; }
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

  // Bumped on every change of cells (Revision) and of the shape (Layout).
  std::uint64_t Revision = 0;
  std::uint64_t LayoutRevision = 0;

private:
  static constexpr int BlockRows = 64;
  struct TRowBlock {
    std::vector<std::vector<std::string>> Rows;
  };
  // A row that may be changed: its block is copied first when it is shared.
  std::vector<std::string> &MutableRow(int row);
  TRowBlock &MutableBlock(std::size_t block);

  std::vector<std::shared_ptr<TRowBlock>> FBlocks;
  int FRowCount = 0;
  int FColCount = 0;
  int FCol = 0;
  int FRow = 0;
};

// A page of the page control, a label, a group or a tool button: only its
// visibility changes at run time.
struct TVisibility {
  bool Visible = true;
};
