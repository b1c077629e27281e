/*
 * Implements the copy-on-write row table. Rows live in blocks of BlockRows held by shared
 * pointers. Every write goes through MutableBlock, which copies a block only while another owner,
 * such as a TContents snapshot, still holds it. Reads index straight into the blocks. Each write
 * bumps FRevision, and each shape change also bumps FShapeRevision. Contents hands the block
 * pointers out as const snapshots and SetContents takes them back. The TContents comparisons and
 * BytesBeyond use pointer identity to skip shared blocks.
 */
#include "model/CellTable.h"

#include <algorithm>
#include <utility>

// A use_count above 1 means a snapshot or another table still holds the block, so it is copied
// before the change and those holders keep the old cells; with a count of 1 the block is changed
// in place.
TCellTable::TRowBlock &TCellTable::MutableBlock(std::size_t block) {
  std::shared_ptr<TRowBlock> &pointer = FBlocks[block];
  if (pointer.use_count() > 1)
    pointer = std::make_shared<TRowBlock>(*pointer);
  return *pointer;
}

std::vector<std::string> &TCellTable::MutableRow(int row) {
  const auto index = static_cast<std::size_t>(row);
  // No bounds check here; callers check the row first. For example, row 130 is block 2 (130 / 64),
  // position 2 (130 % 64).
  return MutableBlock(index / BlockRows).Rows[index % BlockRows];
}

void TCellTable::SetRowCount(int rows) {
  rows = std::max(rows, 0);
  if (rows == FRowCount)
    return;
  const auto count = static_cast<std::size_t>(rows);
  // Rounds up: 130 rows need (130 + 63) / 64 = 3 blocks, and 0 rows need none.
  const std::size_t blocks = (count + BlockRows - 1) / BlockRows;
  if (rows < FRowCount) {
    FBlocks.resize(blocks);
    // Only the last kept block can be partly used: with 130 rows it keeps 130 - 128 = 2 rows, and
    // it is copied and trimmed only when its size differs.
    if (blocks > 0 && FBlocks.back()->Rows.size() != count - (blocks - 1) * BlockRows)
      MutableBlock(blocks - 1).Rows.resize(count - (blocks - 1) * BlockRows);
  } else {
    // Each new row gets FColCount empty cells, so every row always has ColCount cells.
    const std::vector<std::string> empty(static_cast<std::size_t>(FColCount));
    std::size_t have = static_cast<std::size_t>(FRowCount);
    while (have < count) {
      // A block is appended only when there is none or the last one is full, so every block but
      // the last holds exactly BlockRows rows.
      if (FBlocks.empty() || FBlocks.back()->Rows.size() == BlockRows)
        FBlocks.push_back(std::make_shared<TRowBlock>());
      TRowBlock &last = MutableBlock(FBlocks.size() - 1);
      // Growing from 100 to 200 rows: block 1 holds 36, takes 28 and reaches 128 rows in all; a
      // new block takes 64 (192); a third takes the last 8.
      const std::size_t add = std::min<std::size_t>(BlockRows - last.Rows.size(), count - have);
      last.Rows.insert(last.Rows.end(), add, empty);
      have += add;
    }
  }
  FRowCount = rows;
  ++FRevision;
  ++FShapeRevision;
}

void TCellTable::SetColCount(int cols) {
  cols = std::max(cols, 0);
  if (cols == FColCount)
    return;
  FColCount = cols;
  // Every block is made writable, so a column change copies each block still shared with a
  // snapshot.
  for (std::size_t b = 0; b < FBlocks.size(); ++b)
    for (auto &row : MutableBlock(b).Rows)
      row.resize(static_cast<std::size_t>(cols));
  ++FRevision;
  ++FShapeRevision;
}

const std::string &TCellTable::Cell(int col, int row) const {
  // Reads outside the table return a reference to this one static empty string, which stays valid
  // after the call.
  static const std::string empty;
  if (row < 0 || row >= FRowCount || col < 0 || col >= FColCount)
    return empty;
  const auto index = static_cast<std::size_t>(row);
  return FBlocks[index / BlockRows]->Rows[index % BlockRows][static_cast<std::size_t>(col)];
}

void TCellTable::SetCell(int col, int row, const std::string &text) {
  if (row < 0 || row >= FRowCount || col < 0 || col >= FColCount)
    return;
  // An unchanged cell leaves its block shared.
  if (Cell(col, row) == text)
    return;
  MutableRow(row)[static_cast<std::size_t>(col)] = text;
  ++FRevision;
}

void TCellTable::SwapRowCells(int a, int b, int firstCol) {
  if (a < 0 || b < 0 || a >= FRowCount || b >= FRowCount || a == b)
    return;
  MutableRow(a);
  // Each block is made unshared before a reference into it is kept. The later MutableRow call then
  // finds use_count 1 and does not replace the block that rowB points into.
  std::vector<std::string> &rowB = MutableRow(b);
  std::vector<std::string> &rowA = MutableRow(a);
  // A negative firstCol counts as 0. A firstCol at or beyond ColCount swaps nothing, but Revision
  // is still bumped.
  for (int c = std::max(firstCol, 0); c < FColCount; ++c)
    std::swap(rowA[static_cast<std::size_t>(c)], rowB[static_cast<std::size_t>(c)]);
  ++FRevision;
}

TCellTable::TContents TCellTable::Contents() const {
  TContents contents;
  // Only the pointers are copied, so every block becomes shared and the table's next write to a
  // block copies it.
  contents.Blocks.assign(FBlocks.begin(), FBlocks.end());
  contents.Rows = FRowCount;
  contents.Cols = FColCount;
  return contents;
}

void TCellTable::SetContents(const TContents &contents) {
  FBlocks.clear();
  FBlocks.reserve(contents.Blocks.size());
  // The blocks stay shared with the contents: the first change of one
  // copies it, so the contents are never changed through the table.
  for (const auto &block : contents.Blocks)
    FBlocks.push_back(std::const_pointer_cast<TRowBlock>(block));
  // Revision is always bumped; ShapeRevision only when the row or column count differs.
  const bool shape = FRowCount != contents.Rows || FColCount != contents.Cols;
  FRowCount = contents.Rows;
  FColCount = contents.Cols;
  ++FRevision;
  if (shape)
    ++FShapeRevision;
}

bool TCellTable::TContents::SameAs(const TContents &other) const {
  // Compares the shared_ptr vectors element by element, that is, by block address.
  return Rows == other.Rows && Cols == other.Cols && Blocks == other.Blocks;
}

bool TCellTable::TContents::SameCells(const TContents &other) const {
  if (Rows != other.Rows || Cols != other.Cols || Blocks.size() != other.Blocks.size())
    return false;
  for (std::size_t b = 0; b < Blocks.size(); ++b)
    if (Blocks[b] != other.Blocks[b] && Blocks[b]->Rows != other.Blocks[b]->Rows)
      return false;
  return true;
}

std::size_t TCellTable::TContents::BytesBeyond(const TContents &other) const {
  // The total is the snapshot object and its pointer array. Each block not held at the same index
  // by other adds its row vectors and string objects. A cell with capacity above 15 also adds its
  // capacity plus one byte; shorter cells add nothing beyond the string object.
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
