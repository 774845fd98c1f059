#pragma once
// The rows of the record table as report/ wrote them, for a read-only view.

#include "FrameReport.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

class RecordTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(QList<report::RecordRow> rows);
    void clear();
    [[nodiscard]] const QList<report::RecordRow>& rows() const { return rows_; }

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<report::RecordRow> rows_;
};
