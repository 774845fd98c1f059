/*
 * Builds a dialog that shows two already compared frames; the comparison itself arrives as
 * finished rows. The constructor first renders all rows to one text for the clipboard, then moves
 * the header rows and the record rows into a table model each. Both tables are built the same way
 * and their copy actions share that one text, so the rows must not change once the dialog exists.
 */
#include "CompareView.h"

#include "CaptionedTableModel.h"
#include "ElidedCellTips.h"
#include "FileTexts.h"
#include "WindowTexts.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QLabel>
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
    // The rows are fixed from here on, so the model never has to signal a change to its view.
    ComparisonModel(QList<report::ComparisonRow> rows, QObject* parent)
        : CaptionedTableModel(Captions(report::ComparisonCaptions), parent), rows_(std::move(rows)) {}

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override {
        if (!index.isValid() || index.row() >= rows_.size()) return {};
        // Each row must bring a cell and a mark for every caption, as the column indexes both.
        const report::ComparisonRow& row = rows_[index.row()];
        const auto column = static_cast<std::size_t>(index.column());
        switch (role) {
        case Qt::DisplayRole: return row.cells[column];
        case Qt::BackgroundRole:
            // The mark is tested first, so a marked cell keeps its own colour even in a row that
            // only one frame has; the rest of that row gets the shade.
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

QTableView* ComparisonTable(const char* name, QList<report::ComparisonRow> rows, QWidget* parent) {
    auto* table = new QTableView(parent);
    table->setObjectName(QString::fromLatin1(name));
    // A view does not own its model or delegate, so the table is made the parent of both and they
    // go when it goes.
    table->setModel(new ComparisonModel(std::move(rows), table));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setWordWrap(false);
    table->setItemDelegate(new ElidedCellTips(table));
    table->verticalHeader()->hide();
    // Measures the contents once, so the model has to be set before this.
    table->resizeColumnsToContents();
    return table;
}

QLabel* NewLabel(const char* name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

// The text to copy is made in the initialiser list because the body moves both row lists out of
// frames.
CompareView::CompareView(ComparedFrames frames, QWidget* parent)
    : QDialog(parent), copied_(report::ComparisonTsv(frames.header + frames.records)) {
    setObjectName(QStringLiteral("compareView"));
    setWindowTitle(report::window_text::CompareTitle(frames.a, frames.b));
    // Closing deletes the dialog, so it has to be created with new, and a pointer kept to it is
    // dead afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(NewLabel("compareSideA", QStringLiteral("A — %1").arg(frames.aCaption), this));
    layout->addWidget(NewLabel("compareSideB", QStringLiteral("B — %1").arg(frames.bCaption), this));
    if (!frames.warning.isEmpty()) {
        QLabel* warning = NewLabel("compareWarning", frames.warning, this);
        QPalette colours = warning->palette();
        colours.setColor(QPalette::WindowText, QColor(0xA0, 0x00, 0x00));
        warning->setPalette(colours);
        layout->addWidget(warning);
    }
    // Counted before the move below, after which the list can no longer be relied on for its size.
    const qsizetype headerRows = frames.header.size();
    QTableView* header = ComparisonTable("compareHeaderTable", std::move(frames.header), this);
    // Just high enough for the caption line, the rows and the frame above and below: with a 24
    // pixel caption line, three rows of 30 and a frame of 1, that is 24 + 90 + 2 = 116.
    header->setMaximumHeight(header->horizontalHeader()->sizeHint().height() +
                             static_cast<int>(headerRows) * header->verticalHeader()->defaultSectionSize() +
                             2 * header->frameWidth());
    QTableView* records = ComparisonTable("compareTable", std::move(frames.records), this);
    layout->addWidget(header);
    layout->addWidget(records, 1);

    // On each table, where the focus is: a table's own Ctrl+C would copy one cell.
    for (QTableView* table : {header, records}) {
        auto* copy = new QAction(report::window_text::CopyRows, table);
        copy->setShortcut(QKeySequence::Copy);
        // With a window-wide context both tables' actions would claim Ctrl+C at once, and Qt
        // triggers neither when a shortcut is ambiguous.
        copy->setShortcutContext(Qt::WidgetShortcut);
        table->addAction(copy);
        table->setContextMenuPolicy(Qt::ActionsContextMenu);
        connect(copy, &QAction::triggered, this, [this] { QApplication::clipboard()->setText(copied_); });
    }
    resize(900, 520);
}
