/*
 * Shows a frame's fields as table rows and finds the row for a given frame byte.
 * FieldTable::setFields copies the map and the bytes into the model, which formats each cell when
 * data() is asked for it. A row number is the field's index in map_.fields throughout, so
 * rowOfByte, field and markRow can pass rows to one another. Map and bytes have to come from the
 * same frame, since the hex column cuts its text out of the bytes by the field.
 */
#include "FieldTable.h"

#include "ExplainFormat.h"
#include "Pointing.h"
#include "WindowTexts.h"

#include <QColor>
#include <QHeaderView>

#include <algorithm>

namespace {

// The values are the column numbers that data() and measureColumns() use, so their order has to
// match the order of FieldColumnCaptions.
enum Column { Offset, Hex, Name, Meaning };

// The failing field of a rejected frame stands out.
const QColor FailureColour(0xB0, 0x00, 0x00);

} // namespace

FieldTableModel::FieldTableModel(QObject* parent)
    : CaptionedTableModel(report::window_text::FieldColumnCaptions, parent) {}

// The mark is dropped along with the old fields, since the same row number would point at an
// unrelated field in the new map.
void FieldTableModel::setFields(mbus::FieldMap map, std::vector<std::uint8_t> bytes) {
    beginResetModel();
    map_ = std::move(map);
    bytes_ = std::move(bytes);
    marked_ = -1;
    endResetModel();
}

void FieldTableModel::setMarkedRow(int row) { MoveMarkedRow(*this, marked_, row); }

int FieldTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(map_.fields.size());
}

QVariant FieldTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const mbus::Field& field = map_.fields[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case Offset: return static_cast<qulonglong>(field.offset);
        case Hex: return QString::fromStdString(mbus::FieldHex(bytes_, field));
        case Name: return QString::fromStdString(field.name);
        case Meaning: return report::FieldMeaningText(field, QLocale());
        default: return {};
        }
    case Qt::ToolTipRole: return index.column() == Meaning ? report::FieldMeaningText(field, QLocale()) : QVariant();
    case Qt::BackgroundRole: return index.row() == marked_ ? QVariant(PointedColour) : QVariant();
    case Qt::ForegroundRole: return field.mismatch ? QVariant(FailureColour) : QVariant();
    default: return {};
    }
}

FieldTable::FieldTable(QWidget* parent) : QTableView(parent), model_(new FieldTableModel(this)) {
    setModel(model_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setResizeContentsPrecision(0); // the rows in view
}

// Column widths are measured when the view is shown, from the rows in view:
// while it hides behind the record table, measuring would cost every
// analysis the most of its time for nothing.
void FieldTable::setFields(const mbus::FieldMap& map, std::span<const std::uint8_t> bytes) {
    // The span's bytes are copied, so the caller's buffer need not outlive this call.
    model_->setFields(map, {bytes.begin(), bytes.end()});
    columnsMeasured_ = false;
    if (isVisible()) measureColumns();
}

// This event comes at each showing, also after a mere switch of tabs. The flag limits measuring to
// once per setFields, so widths the user has dragged survive hiding and showing.
void FieldTable::showEvent(QShowEvent* event) {
    QTableView::showEvent(event);
    if (!columnsMeasured_) measureColumns();
}

// The meaning, last, takes the rest of the width.
void FieldTable::measureColumns() {
    columnsMeasured_ = true;
    for (const int column : {Offset, Hex, Name}) resizeColumnToContents(column);
}

void FieldTable::clear() { model_->setFields({}, {}); }

// A field holds the half-open range from offset to offset + size: one at offset 5 with size 2
// holds bytes 5 and 6, and byte 7 is left to another field. The first match wins, and a field of
// size 0 never matches.
int FieldTable::rowOfByte(int offset) const {
    const std::vector<mbus::Field>& fields = model_->fields();
    const auto at = std::find_if(fields.begin(), fields.end(), [offset](const mbus::Field& field) {
        return offset >= 0 && static_cast<std::size_t>(offset) >= field.offset &&
               static_cast<std::size_t>(offset) < field.offset + field.size;
    });
    return at == fields.end() ? -1 : static_cast<int>(at - fields.begin());
}

// The pointer leads into the model's own vector, so it holds only until the next setFields or
// clear. A row outside the table, -1 included, gives nullptr.
const mbus::Field* FieldTable::field(int row) const {
    const std::vector<mbus::Field>& fields = model_->fields();
    return row >= 0 && static_cast<std::size_t>(row) < fields.size() ? &fields[static_cast<std::size_t>(row)] : nullptr;
}

void FieldTable::markRow(int row) {
    model_->setMarkedRow(row);
    if (row >= 0) scrollTo(model_->index(row, 0));
}
