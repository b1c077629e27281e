#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The cells of one of the protocol's tables: a header row and the rows
// below it, every cell a text. Cells outside the table read as the empty
// text; writes outside are ignored. The rows are kept in blocks of 64 that
// the table shares with every copy of its contents (the undo history keeps
// many) until one side changes a block, so that taking the contents costs
// nothing and a change costs only the block it touches.
class TCellTable {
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

  // The cells and the shape of the table at one moment.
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

  // Bumped on every change of cells (Revision) and of the shape
  // (ShapeRevision), so that a view redraws only what changed.
  std::uint64_t Revision() const { return FRevision; }
  std::uint64_t ShapeRevision() const { return FShapeRevision; }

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
  std::uint64_t FRevision = 0;
  std::uint64_t FShapeRevision = 0;
};
