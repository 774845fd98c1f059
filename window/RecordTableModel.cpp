/*
 * Serves report rows to a table view with one report column left out, whose text becomes a tooltip
 * instead. New rows replace the whole content, while marking a row only repaints the rows it
 * touches.
 */
#include "RecordTableModel.h"

#include "Pointing.h"

namespace {

// ReportColumn and the header's shifted StandardValueColumn rely on this order, so moving these
// report columns stops the build.
static_assert(report::QuantityColumn + 1 == report::StandardValueColumn &&
              report::StandardValueColumn + 1 == report::ColumnCount);

// The report's column that a shown column holds.
std::size_t ReportColumn(int shown) {
    // Columns before the hidden one keep their number, the one after it moves up by one: the last
    // shown column, ColumnCount - 2, reads report column ColumnCount - 1.
    return static_cast<std::size_t>(shown < report::QuantityColumn ? shown : shown + 1);
}

QStringList ShownCaptions() {
    QStringList captions;
    for (int shown = 0; shown < RecordTableModel::ShownColumnCount; ++shown) {
        const std::u16string_view caption = report::ColumnCaptions[ReportColumn(shown)];
        captions.append(QString::fromUtf16(caption.data(), static_cast<qsizetype>(caption.size())));
    }
    return captions;
}

} // namespace

RecordTableModel::RecordTableModel(QObject* parent) : CaptionedTableModel(ShownCaptions(), parent) {}

void RecordTableModel::setRows(QList<report::RecordRow> rows, QStringList tips) {
    beginResetModel();
    rows_ = std::move(rows);
    tips_ = std::move(tips);
    // The old number would mark an unrelated row of the new content; the reset repaints
    // everything, so no dataChanged is needed.
    marked_ = -1;
    endResetModel();
}

void RecordTableModel::setMarkedRow(int row) { MoveMarkedRow(*this, marked_, row); }

void RecordTableModel::clear() { setRows({}, {}); }

int RecordTableModel::rowCount(const QModelIndex& parent) const {
    // Cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant RecordTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    const report::RecordRow& row = rows_[index.row()];
    if (role == Qt::DisplayRole) return row[ReportColumn(index.column())];
    // The tips may be fewer than the rows; a row beyond them has no tooltip.
    if (role == Qt::ToolTipRole && index.column() == 0 && index.row() < tips_.size()) return tips_[index.row()];
    if (role == Qt::ToolTipRole && index.column() == StandardValueColumn) return row[report::QuantityColumn];
    if (role == Qt::BackgroundRole && index.row() == marked_) return PointedColour;
    return {};
}
