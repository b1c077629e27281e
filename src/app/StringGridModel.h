#pragma once

#include <QAbstractTableModel>

#include <cstdint>
#include <functional>

class TStringGrid;

// A core string grid as a Qt table: the header row of the grid becomes the
// horizontal header and its fixed column (the row numbers) the vertical one.
// Cells are read from the grid on demand, never copied. An edit committed in
// the view goes to the edit handler, which hands it to the core; the grid,
// not the model, then holds the new text.
class TStringGridModel final : public QAbstractTableModel {
  Q_OBJECT

public:
  using TEditHandler = std::function<void(int col, int row, const QString &text)>;

  explicit TStringGridModel(TStringGrid &grid, QObject *parent = nullptr);

  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;

  void SetEditHandler(TEditHandler handler) { EditHandler = std::move(handler); }

  // Announces what changed in the grid since the last call: a new column
  // layout resets the model, a new row count inserts or removes rows at the
  // end, and any change of cells repaints all cells and headers.
  void Sync();

  // Grid coordinates of a model index and back.
  int GridCol(const QModelIndex &index) const { return index.column() + FixedCols; }
  int GridRow(const QModelIndex &index) const { return index.row() + FixedRows; }
  QModelIndex IndexOf(int gridCol, int gridRow) const;

  // The header of the fixed column ("Číslo"), shown in the table's corner.
  QString CornerText() const;
  const TStringGrid &Grid() const { return FGrid; }

private:
  enum class TShape { Same, Rows, Columns };
  TShape ShapeChange() const;

  TStringGrid &FGrid;
  TEditHandler EditHandler;
  // The shape last announced to the views, kept apart from the grid's own so
  // that row insertions can be announced after the grid already grew.
  int Rows = 0;
  int Cols = 0;
  int FixedRows = 0;
  int FixedCols = 0;
  std::uint64_t SeenRevision = 0;
  std::uint64_t SeenLayoutRevision = 0;
};
