#include "RecordTableModel.h"

#include "Pointing.h"

void RecordTableModel::setRows(QList<report::RecordRow> rows, QStringList tips) {
    beginResetModel();
    rows_ = std::move(rows);
    tips_ = std::move(tips);
    marked_ = -1;
    endResetModel();
}

void RecordTableModel::setMarkedRow(int row) { MoveMarkedRow(*this, marked_, row); }

void RecordTableModel::clear() { setRows({}, {}); }

int RecordTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant RecordTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    if (role == Qt::DisplayRole) return rows_[index.row()][static_cast<std::size_t>(index.column())];
    if (role == Qt::ToolTipRole && index.column() == 0 && index.row() < tips_.size()) return tips_[index.row()];
    if (role == Qt::BackgroundRole && index.row() == marked_) return PointedColour;
    return {};
}
