#pragma once
// The rows of the record table as report/ wrote them, for a read-only view.

#include "CaptionedTableModel.h"
#include "FrameReport.h"

#include <QList>
#include <QString>
#include <QStringList>

// The window shows every column of the report but "Величина", which is the
// tooltip of "По стандарту" beside it.
class RecordTableModel : public CaptionedTableModel {
    Q_OBJECT
public:
    static constexpr int ShownColumnCount = report::ColumnCount - 1;
    static constexpr int StandardValueColumn = report::StandardValueColumn - 1;

    explicit RecordTableModel(QObject* parent = nullptr);

    // tips: one tooltip per row for its "N" cell (may be empty).
    void setRows(QList<report::RecordRow> rows, QStringList tips);
    void clear();
    // Marks a row (-1: none) in the colour of bytes the mouse points at.
    void setMarkedRow(int row);
    [[nodiscard]] const QList<report::RecordRow>& rows() const { return rows_; }

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<report::RecordRow> rows_;
    QStringList tips_;
    int marked_ = -1;
};
