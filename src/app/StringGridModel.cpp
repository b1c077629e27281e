#include "StringGridModel.h"

#include "QtConvert.h"
#include "model/Controls.h"

#include <QBrush>

#include <algorithm>

namespace {

int DataRows(const TStringGrid &grid) {
  return std::max(0, grid.RowCount() - std::max(0, grid.FixedRows));
}
int DataCols(const TStringGrid &grid) {
  return std::max(0, grid.ColCount() - std::max(0, grid.FixedCols));
}

} // namespace

TStringGridModel::TStringGridModel(TStringGrid &grid, QObject *parent)
    : QAbstractTableModel(parent), FGrid(grid) {
  FixedRows = std::max(0, FGrid.FixedRows);
  FixedCols = std::max(0, FGrid.FixedCols);
  Rows = DataRows(FGrid);
  Cols = DataCols(FGrid);
  SeenRevision = FGrid.Revision();
  SeenLayoutRevision = FGrid.LayoutRevision();
}

int TStringGridModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : Rows;
}

int TStringGridModel::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : Cols;
}

QVariant TStringGridModel::data(const QModelIndex &index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
    return {};
  switch (role) {
  case Qt::DisplayRole:
  case Qt::EditRole:
    return ToQ(FGrid.Cell(GridCol(index), GridRow(index)));
  case Qt::ToolTipRole:
  case Qt::BackgroundRole: {
    // A cell that cannot be read is tinted and says why.
    const std::string problem =
        FGrid.CellProblem ? FGrid.CellProblem(GridCol(index), GridRow(index)) : std::string();
    if (problem.empty())
      return {};
    if (role == Qt::ToolTipRole)
      return ToQ(problem);
    return QBrush(QColor(0xff, 0xdd, 0xdd));
  }
  default:
    return {};
  }
}

bool TStringGridModel::setData(const QModelIndex &index, const QVariant &value, int role) {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
    return false;
  switch (role) {
  case Qt::EditRole:
    if (EditHandler)
      EditHandler(GridCol(index), GridRow(index), value.toString());
    return true;
  default:
    return false;
  }
}

QVariant TStringGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole)
    return {};
  switch (orientation) {
  case Qt::Horizontal:
    if (section < 0 || section >= Cols)
      return {};
    return FixedRows > 0 ? ToQ(FGrid.Cell(section + FixedCols, 0)) : QString::number(section + 1);
  case Qt::Vertical:
    if (section < 0 || section >= Rows)
      return {};
    return FixedCols > 0 ? ToQ(FGrid.Cell(0, section + FixedRows)) : QString::number(section + 1);
  }
  return {};
}

Qt::ItemFlags TStringGridModel::flags(const QModelIndex &index) const {
  if (!index.isValid())
    return Qt::NoItemFlags;
  // Whether a cell may really be edited is the grid's editing switch, which
  // the core sets when the cell is entered; the view asks it before opening
  // an editor.
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

QModelIndex TStringGridModel::IndexOf(int gridCol, int gridRow) const {
  return index(gridRow - FixedRows, gridCol - FixedCols);
}

QString TStringGridModel::CornerText() const {
  return FixedRows > 0 && FixedCols > 0 ? ToQ(FGrid.Cell(0, 0)) : QString();
}

TStringGridModel::TShape TStringGridModel::ShapeChange() const {
  if (std::max(0, FGrid.FixedRows) != FixedRows || std::max(0, FGrid.FixedCols) != FixedCols ||
      DataCols(FGrid) != Cols)
    return TShape::Columns;
  return DataRows(FGrid) != Rows ? TShape::Rows : TShape::Same;
}

void TStringGridModel::Sync() {
  if (FGrid.LayoutRevision() != SeenLayoutRevision) {
    SeenLayoutRevision = FGrid.LayoutRevision();
    switch (ShapeChange()) {
    case TShape::Columns:
      beginResetModel();
      FixedRows = std::max(0, FGrid.FixedRows);
      FixedCols = std::max(0, FGrid.FixedCols);
      Rows = DataRows(FGrid);
      Cols = DataCols(FGrid);
      SeenRevision = FGrid.Revision();
      endResetModel();
      return;
    case TShape::Rows: {
      const int rows = DataRows(FGrid);
      if (rows > Rows) {
        beginInsertRows(QModelIndex(), Rows, rows - 1);
        Rows = rows;
        endInsertRows();
      } else {
        beginRemoveRows(QModelIndex(), rows, Rows - 1);
        Rows = rows;
        endRemoveRows();
      }
      break;
    }
    case TShape::Same:
      break;
    }
  }
  if (FGrid.Revision() != SeenRevision) {
    SeenRevision = FGrid.Revision();
    // Rows move as a whole when the core inserts, removes or sorts them, so
    // every cell may have changed; repainting the visible part is cheap.
    if (Rows > 0 && Cols > 0)
      emit dataChanged(index(0, 0), index(Rows - 1, Cols - 1), {Qt::DisplayRole, Qt::EditRole});
    if (Cols > 0)
      emit headerDataChanged(Qt::Horizontal, 0, Cols - 1);
    if (Rows > 0)
      emit headerDataChanged(Qt::Vertical, 0, Rows - 1);
  }
}
