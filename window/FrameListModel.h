#pragma once
// The frames found in a log, one row each, for a read-only view.

#include "FrameList.h"

#include <QAbstractTableModel>
#include <QList>

class FrameListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setFrames(QList<report::FrameListEntry> frames);
    [[nodiscard]] const QList<report::FrameListEntry>& frames() const { return frames_; }

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role = Qt::DisplayRole) const override;

private:
    QList<report::FrameListEntry> frames_;
};
