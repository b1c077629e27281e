#include "SeasonModel.h"

#include "QtConvert.h"
#include "form/SeasonForm.h"

TSeasonModel::TSeasonModel(TSeasonForm &form, QObject *parent) : QAbstractTableModel(parent), Form(form) {}

int TSeasonModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : static_cast<int>(Form.RowCount());
}

int TSeasonModel::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : SeasonColumnCount;
}

QVariant TSeasonModel::data(const QModelIndex &index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
    return {};
  const auto column = static_cast<TSeasonColumn>(index.column());
  switch (role) {
  case Qt::DisplayRole:
    return ToQ(Form.Cell(static_cast<size_t>(index.row()), column));
  case Qt::TextAlignmentRole:
    switch (column) {
    case TSeasonColumn::Star:
    case TSeasonColumn::Observer:
    case TSeasonColumn::File:
    case TSeasonColumn::Source:
    case TSeasonColumn::Evening:
      return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case TSeasonColumn::Type:
    case TSeasonColumn::Kind:
    case TSeasonColumn::Filter:
    case TSeasonColumn::Method:
      return QVariant(Qt::AlignCenter);
    default:
      return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    }
  case Qt::ToolTipRole:
    if (column == TSeasonColumn::File || column == TSeasonColumn::Source)
      return ToQ(Form.Row(static_cast<size_t>(index.row())).File);
    return {};
  default:
    return {};
  }
}

QVariant TSeasonModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole)
    return {};
  if (orientation == Qt::Horizontal)
    return section >= 0 && section < SeasonColumnCount
               ? ToQ(TSeasonForm::ColumnTitle(static_cast<TSeasonColumn>(section)))
               : QVariant();
  return section >= 0 && section < rowCount() ? QVariant(section + 1) : QVariant();
}

void TSeasonModel::sort(int column, Qt::SortOrder order) {
  if (column < 0 || column >= SeasonColumnCount)
    return;
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  Form.Sort(static_cast<TSeasonColumn>(column), order == Qt::DescendingOrder);
  // Rows have no identity the views keep; their indexes are dropped.
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  for (qsizetype i = 0; i < before.size(); ++i)
    after.append(QModelIndex());
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TSeasonModel::Reset() {
  beginResetModel();
  endResetModel();
}
