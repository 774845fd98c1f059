/*
 * Serves a shared, read-only history as table cells formed on demand. setHistory() swaps the
 * history and the chosen columns within one reset, so a view does not see one without the other;
 * the remaining methods only read them. A column number less the two leading ones is a place among
 * the chosen columns, and whatever lies past those is the error column.
 */
#include "HistoryTableModel.h"

#include "HistoryTexts.h"

#include <QBrush>
#include <QColor>

namespace {

namespace text = report::window_text;

// Before the records' columns: line and time; after them: the error.
constexpr int LeadColumns = 2;
const QColor RefusedText(0xA0, 0x20, 0x20);
const QColor AfterGap(0xFF, 0xF0, 0xC8);

} // namespace

HistoryTableModel::HistoryTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void HistoryTableModel::setHistory(std::shared_ptr<const report::MeterHistory> history, std::vector<std::size_t> columns) {
    beginResetModel();
    history_ = std::move(history);
    columns_ = std::move(columns);
    endResetModel();
}

int HistoryTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !history_ ? 0 : static_cast<int>(history_->rows.size());
}

int HistoryTableModel::columnCount(const QModelIndex& parent) const {
    // Without a history the three fixed columns remain, though there are no rows.
    return parent.isValid() ? 0 : LeadColumns + static_cast<int>(columns_.size()) + 1;
}

QVariant HistoryTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !history_) return {};
    const auto r = static_cast<std::size_t>(index.row());
    const report::HistoryRow& row = history_->rows[r];
    const int c = index.column();
    // For columns 0 and 1 the difference is negative and wraps to a huge number, so the single
    // test against the size rules them out too. With three records, column 2 gives 0 and column 5
    // gives 3, the error column.
    const auto record = static_cast<std::size_t>(c - LeadColumns);
    switch (role) {
    case Qt::DisplayRole:
        if (c == 0) return QString::number(row.line);
        if (c == 1) return history_->TimeText(row);
        if (record < columns_.size()) return report::HistoryValueText(row.Value(columns_[record]), locale_);
        // A frame's own error goes before the gap text; the background still marks the gap.
        return history_->GapBefore(r) && row.error.isEmpty() ? text::HistoryGap : row.error;
    case Qt::TextAlignmentRole:
        return record < columns_.size() ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    case Qt::ForegroundRole: return row.error.isEmpty() ? QVariant() : QVariant(QBrush(RefusedText));
    case Qt::BackgroundRole: return history_->GapBefore(r) ? QVariant(QBrush(AfterGap)) : QVariant();
    default: return {};
    }
}

QVariant HistoryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    if (section == 0) return text::HistoryLine;
    if (section == 1) return text::HistoryTime;
    const auto record = static_cast<std::size_t>(section - LeadColumns);
    if (!history_ || record >= columns_.size()) return text::HistoryError;
    const report::HistoryColumn& column = history_->columns[columns_[record]];
    return column.unit.isEmpty() ? column.caption : QStringLiteral("%1, %2").arg(column.caption, column.unit);
}
