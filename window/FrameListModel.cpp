#include "FrameListModel.h"

#include <QBrush>
#include <QColor>

namespace {
// Rejected frames stand out from the accepted ones.
const QColor RejectedText(0xA0, 0x20, 0x20);
} // namespace

void FrameListModel::setFrames(QList<report::FrameListEntry> frames) {
    beginResetModel();
    frames_ = std::move(frames);
    endResetModel();
}

int FrameListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(frames_.size());
}

QVariant FrameListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= frames_.size()) return {};
    const report::FrameListEntry& frame = frames_[index.row()];
    switch (role) {
    case Qt::DisplayRole: return report::FrameListCells(frame)[static_cast<std::size_t>(index.column())];
    case Qt::ForegroundRole: return frame.Accepted() ? QVariant() : QVariant(QBrush(RejectedText));
    default: return {};
    }
}
