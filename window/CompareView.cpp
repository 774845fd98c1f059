#include "CompareView.h"

#include "CaptionedTableModel.h"
#include "ElidedCellTips.h"
#include "FileTexts.h"

#include <QBoxLayout>
#include <QBrush>
#include <QFont>
#include <QHeaderView>
#include <QTableView>

namespace {

// A changed cell, and a record only one frame has.
const QColor ChangedCell(0xFF, 0xD6, 0xCC);
const QColor OneSideOnly(0xE4, 0xEC, 0xF4);

class ComparisonModel : public CaptionedTableModel {
public:
    ComparisonModel(QList<report::ComparisonRow> rows, QObject* parent)
        : CaptionedTableModel(Captions(report::ComparisonCaptions), parent), rows_(std::move(rows)) {}

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override {
        if (!index.isValid() || index.row() >= rows_.size()) return {};
        const report::ComparisonRow& row = rows_[index.row()];
        const auto column = static_cast<std::size_t>(index.column());
        switch (role) {
        case Qt::DisplayRole: return row.cells[column];
        case Qt::BackgroundRole:
            if (row.marked[column]) return QBrush(ChangedCell);
            if (row.change == report::Change::OnlyInA || row.change == report::Change::OnlyInB)
                return QBrush(OneSideOnly);
            return {};
        case Qt::FontRole: {
            if (!row.marked[column]) return {};
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        default: return {};
        }
    }

private:
    QList<report::ComparisonRow> rows_;
};

} // namespace

CompareView::CompareView(const QString& a, const QString& b, QList<report::ComparisonRow> rows, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("compareView"));
    setWindowTitle(report::window_text::CompareTitle(a, b));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* table = new QTableView(this);
    table->setObjectName(QStringLiteral("compareTable"));
    table->setModel(new ComparisonModel(std::move(rows), table));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setWordWrap(false);
    table->setItemDelegate(new ElidedCellTips(table));
    table->verticalHeader()->hide();
    table->resizeColumnsToContents();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table);
    resize(900, 420);
}
