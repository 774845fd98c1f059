#pragma once
// A meter's history as a table: one row per frame, its line and time, then
// one column per chosen record in the standard reading's unit, and the error
// of a refused frame. A refused frame's row and the row after a missing poll
// stand out, so that gaps show.

#include "MeterHistory.h"

#include <QAbstractTableModel>
#include <QLocale>

#include <memory>
#include <vector>

class HistoryTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit HistoryTableModel(QObject* parent = nullptr);

    void setHistory(std::shared_ptr<const report::MeterHistory> history, std::vector<std::size_t> columns);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::shared_ptr<const report::MeterHistory> history_;
    std::vector<std::size_t> columns_; // the history's columns shown, in order
    QLocale locale_;
};
