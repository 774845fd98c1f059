#pragma once
// The frames found in a log, one row each, for a read-only view.

#include "CaptionedTableModel.h"
#include "FrameList.h"

#include <QList>

class FrameListModel : public CaptionedTableModel {
    Q_OBJECT
public:
    explicit FrameListModel(QObject* parent = nullptr)
        : CaptionedTableModel(Captions(report::FrameListCaptions), parent) {}

    void setFrames(QList<report::FrameListEntry> frames);
    [[nodiscard]] const QList<report::FrameListEntry>& frames() const { return frames_; }

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<report::FrameListEntry> frames_;
};
