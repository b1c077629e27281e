/*
 * Implements the model controls. Each control reads and writes either a bound document value or
 * its own field, and on every change it keeps the old value with std::exchange for the Previous
 * accessors. TComboBox keeps FItemIndex pointing at the same item across inserts and deletes.
 * TStringGrid passes cell work to its table and, after a change of shape, pulls its current cell
 * back inside and sizes ColWidths to the column count.
 */
#include "Controls.h"

#include "util/CodePage.h"

#include <algorithm>
#include <utility>

const std::string &TEdit::Text() const {
  if (FFormat) {
    // Derived anew at each reading, so that it never lags the document.
    FShown = FFormat();
    return FShown;
  }
  return FValue ? *FValue : FText;
}

void TEdit::SetText(const std::string &text) {
  if (FFormat || text == Text())
    return;
  // Value() writes the bound string when there is one, and the old text becomes PreviousText.
  FPrevious = std::exchange(Value(), text);
  if (OnChange)
    OnChange();
}

void TComboBox::Changed() {
  if (OnChange)
    OnChange();
}

void TComboBox::SetText(const std::string &text) {
  // The selection is dropped before the equality test, so text equal to the box's value but not to
  // the selected item still clears it.
  if (FItemIndex >= 0 && (FItemIndex >= static_cast<int>(FItems.size()) || FItems[FItemIndex] != text))
    FItemIndex = -1;
  if (text == Text())
    return;
  FPrevious = std::exchange(Value(), text);
  Changed();
}

void TComboBox::SetItemIndex(int index) {
  if (index < -1 || index >= static_cast<int>(FItems.size()))
    index = -1;
  FItemIndex = index;
  // Selecting an item never fires OnChange; the previous text is kept only when the item's text
  // differs.
  if (index >= 0 && FItems[index] != Text())
    FPrevious = std::exchange(Value(), FItems[index]);
}

void TComboBox::ClearItems() {
  FItems.clear();
  FItemIndex = -1;
}

void TComboBox::AddItem(const std::string &item) {
  FItems.push_back(item);
}

void TComboBox::InsertItem(int index, const std::string &item) {
  // The index is clamped into [0, size]. A selection at or after it shifts up, so with items a, b,
  // c and b selected (1), inserting at 0 makes the selection 2, still b.
  index = std::clamp(index, 0, static_cast<int>(FItems.size()));
  FItems.insert(FItems.begin() + index, item);
  if (FItemIndex >= index)
    ++FItemIndex;
}

void TComboBox::DeleteItem(int index) {
  if (index < 0 || index >= static_cast<int>(FItems.size()))
    return;
  FItems.erase(FItems.begin() + index);
  // Deleting the selected item clears the selection; deleting one before it shifts the index down.
  if (FItemIndex == index)
    FItemIndex = -1;
  else if (FItemIndex > index)
    --FItemIndex;
}

TDatePicker::TDatePicker() {
  MinDate = FirstNightDate();
  MaxDate = LastNightDate();
  FDate = MinDate;
}

void TDatePicker::SetDate(TDateTime date, bool notify) {
  TDateTime value = DateOf(date);
  // The negated test also catches NaN, whose comparisons are all false, so a NaN date becomes
  // MinDate.
  if (!(value >= MinDate))
    value = MinDate;
  if (value > MaxDate)
    value = MaxDate;
  if (value == Date())
    return;
  FPrevious = std::exchange(Value(), value);
  if (notify && OnChange)
    OnChange();
}

void TStringGrid::SetRowCount(int rows) {
  Table().SetRowCount(rows);
  // Stores the clamped row, so a shrunken table pulls the current row inside it.
  FRow = Row();
}

void TStringGrid::SetColCount(int cols) {
  Table().SetColCount(cols);
  // New columns get a width of 64; removed ones drop their widths.
  ColWidths.resize(static_cast<std::size_t>(ColCount()), 64);
  FCol = Col();
}

void TStringGrid::SetContents(const TContents &contents) {
  Table().SetContents(contents);
  ColWidths.resize(static_cast<std::size_t>(ColCount()), 64);
  FCol = Col();
  FRow = Row();
}

int TStringGrid::Col() const {
  return std::clamp(FCol, 0, std::max(ColCount() - 1, 0));
}

int TStringGrid::Row() const {
  return std::clamp(FRow, 0, std::max(RowCount() - 1, 0));
}

void TStringGrid::SetCurrent(int col, int row) {
  FCol = std::clamp(col, 0, std::max(ColCount() - 1, 0));
  FRow = std::clamp(row, 0, std::max(RowCount() - 1, 0));
  // FCurrentRevision is added into Revision, so moving the current cell alone makes the view
  // redraw.
  ++FCurrentRevision;
}
