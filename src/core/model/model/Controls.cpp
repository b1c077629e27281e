#include "Controls.h"

#include "util/CodePage.h"

#include <algorithm>
#include <utility>

void TEdit::SetText(const std::string &text) {
  if (text == FText)
    return;
  FPrevious = std::exchange(FText, text);
  if (OnChange)
    OnChange();
}

void TComboBox::Changed() {
  if (OnChange)
    OnChange();
}

void TComboBox::SetText(const std::string &text) {
  if (FItemIndex >= 0 && (FItemIndex >= static_cast<int>(FItems.size()) || FItems[FItemIndex] != text))
    FItemIndex = -1;
  if (text == FText)
    return;
  FPrevious = std::exchange(FText, text);
  Changed();
}

void TComboBox::SetItemIndex(int index) {
  if (index < -1 || index >= static_cast<int>(FItems.size()))
    index = -1;
  FItemIndex = index;
  if (index >= 0 && FItems[index] != FText)
    FPrevious = std::exchange(FText, FItems[index]);
}

void TComboBox::ClearItems() {
  FItems.clear();
  FItemIndex = -1;
}

void TComboBox::AddItem(const std::string &item) {
  FItems.push_back(item);
}

void TComboBox::InsertItem(int index, const std::string &item) {
  index = std::clamp(index, 0, static_cast<int>(FItems.size()));
  FItems.insert(FItems.begin() + index, item);
  if (FItemIndex >= index)
    ++FItemIndex;
}

void TComboBox::DeleteItem(int index) {
  if (index < 0 || index >= static_cast<int>(FItems.size()))
    return;
  FItems.erase(FItems.begin() + index);
  if (FItemIndex == index)
    FItemIndex = -1;
  else if (FItemIndex > index)
    --FItemIndex;
}

TDatePicker::TDatePicker() {
  MinDate = EncodeDate(FirstNightYear, 1, 1);
  MaxDate = EncodeDate(LastNightYear, 12, 31);
  FDate = MinDate;
}

void TDatePicker::SetDate(TDateTime date, bool notify) {
  TDateTime value = DateOf(date);
  if (!(value >= MinDate))
    value = MinDate;
  if (value > MaxDate)
    value = MaxDate;
  if (value == FDate)
    return;
  FPrevious = std::exchange(FDate, value);
  if (notify && OnChange)
    OnChange();
}

TStringGrid::TRowBlock &TStringGrid::MutableBlock(std::size_t block) {
  std::shared_ptr<TRowBlock> &pointer = FBlocks[block];
  if (pointer.use_count() > 1)
    pointer = std::make_shared<TRowBlock>(*pointer);
  return *pointer;
}

std::vector<std::string> &TStringGrid::MutableRow(int row) {
  const auto index = static_cast<std::size_t>(row);
  return MutableBlock(index / BlockRows).Rows[index % BlockRows];
}

void TStringGrid::SetRowCount(int rows) {
  rows = std::max(rows, 0);
  if (rows == FRowCount)
    return;
  const auto count = static_cast<std::size_t>(rows);
  const std::size_t blocks = (count + BlockRows - 1) / BlockRows;
  if (rows < FRowCount) {
    FBlocks.resize(blocks);
    if (blocks > 0 && FBlocks.back()->Rows.size() != count - (blocks - 1) * BlockRows)
      MutableBlock(blocks - 1).Rows.resize(count - (blocks - 1) * BlockRows);
  } else {
    const std::vector<std::string> empty(static_cast<std::size_t>(FColCount));
    std::size_t have = static_cast<std::size_t>(FRowCount);
    while (have < count) {
      if (FBlocks.empty() || FBlocks.back()->Rows.size() == BlockRows)
        FBlocks.push_back(std::make_shared<TRowBlock>());
      TRowBlock &last = MutableBlock(FBlocks.size() - 1);
      const std::size_t add = std::min<std::size_t>(BlockRows - last.Rows.size(), count - have);
      last.Rows.insert(last.Rows.end(), add, empty);
      have += add;
    }
  }
  FRowCount = rows;
  FRow = std::clamp(FRow, 0, std::max(rows - 1, 0));
  ++Revision;
  ++LayoutRevision;
}

void TStringGrid::SetColCount(int cols) {
  cols = std::max(cols, 0);
  if (cols == FColCount)
    return;
  FColCount = cols;
  for (std::size_t b = 0; b < FBlocks.size(); ++b)
    for (auto &row : MutableBlock(b).Rows)
      row.resize(static_cast<std::size_t>(cols));
  ColWidths.resize(static_cast<std::size_t>(cols), 64);
  FCol = std::clamp(FCol, 0, std::max(cols - 1, 0));
  ++Revision;
  ++LayoutRevision;
}

const std::string &TStringGrid::Cell(int col, int row) const {
  static const std::string empty;
  if (row < 0 || row >= FRowCount || col < 0 || col >= FColCount)
    return empty;
  const auto index = static_cast<std::size_t>(row);
  return FBlocks[index / BlockRows]->Rows[index % BlockRows][static_cast<std::size_t>(col)];
}

void TStringGrid::SetCell(int col, int row, const std::string &text) {
  if (row < 0 || row >= FRowCount || col < 0 || col >= FColCount)
    return;
  // An unchanged cell leaves its block shared.
  if (Cell(col, row) == text)
    return;
  MutableRow(row)[static_cast<std::size_t>(col)] = text;
  ++Revision;
}

void TStringGrid::SwapRowCells(int a, int b, int firstCol) {
  if (a < 0 || b < 0 || a >= FRowCount || b >= FRowCount || a == b)
    return;
  MutableRow(a);
  std::vector<std::string> &rowB = MutableRow(b);
  std::vector<std::string> &rowA = MutableRow(a);
  for (int c = std::max(firstCol, 0); c < FColCount; ++c)
    std::swap(rowA[static_cast<std::size_t>(c)], rowB[static_cast<std::size_t>(c)]);
  ++Revision;
}

TStringGrid::TContents TStringGrid::Contents() const {
  TContents contents;
  contents.Blocks.assign(FBlocks.begin(), FBlocks.end());
  contents.Rows = FRowCount;
  contents.Cols = FColCount;
  return contents;
}

void TStringGrid::SetContents(const TContents &contents) {
  FBlocks.clear();
  FBlocks.reserve(contents.Blocks.size());
  // The blocks stay shared with the contents: the first change of one
  // copies it, so the contents are never changed through the table.
  for (const auto &block : contents.Blocks)
    FBlocks.push_back(std::const_pointer_cast<TRowBlock>(block));
  const bool shape = FRowCount != contents.Rows || FColCount != contents.Cols;
  FRowCount = contents.Rows;
  FColCount = contents.Cols;
  ColWidths.resize(static_cast<std::size_t>(FColCount), 64);
  FCol = std::clamp(FCol, 0, std::max(FColCount - 1, 0));
  FRow = std::clamp(FRow, 0, std::max(FRowCount - 1, 0));
  ++Revision;
  if (shape)
    ++LayoutRevision;
}

bool TStringGrid::TContents::SameAs(const TContents &other) const {
  return Rows == other.Rows && Cols == other.Cols && Blocks == other.Blocks;
}

bool TStringGrid::TContents::SameCells(const TContents &other) const {
  if (Rows != other.Rows || Cols != other.Cols || Blocks.size() != other.Blocks.size())
    return false;
  for (std::size_t b = 0; b < Blocks.size(); ++b)
    if (Blocks[b] != other.Blocks[b] && Blocks[b]->Rows != other.Blocks[b]->Rows)
      return false;
  return true;
}

std::size_t TStringGrid::TContents::BytesBeyond(const TContents &other) const {
  std::size_t bytes = sizeof(*this) + Blocks.size() * sizeof(Blocks[0]);
  for (std::size_t b = 0; b < Blocks.size(); ++b) {
    if (b < other.Blocks.size() && Blocks[b] == other.Blocks[b])
      continue;
    for (const auto &row : Blocks[b]->Rows) {
      bytes += sizeof(row) + row.capacity() * sizeof(std::string);
      for (const std::string &cell : row)
        if (cell.capacity() > 15)
          bytes += cell.capacity() + 1;
    }
  }
  return bytes;
}

void TStringGrid::SetCurrent(int col, int row) {
  FCol = std::clamp(col, 0, std::max(FColCount - 1, 0));
  FRow = std::clamp(row, 0, std::max(RowCount() - 1, 0));
  ++Revision;
}
