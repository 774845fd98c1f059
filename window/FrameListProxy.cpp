/*
 * Decides whether a row passes the kept filter and which of two rows comes first, looking entries
 * up by source row; a row as shown goes through mapToSource() first.
 */
#include "FrameListProxy.h"

#include "FrameListModel.h"

FrameListProxy::FrameListProxy(FrameListModel* frames, QObject* parent) : QSortFilterProxyModel(parent), frames_(frames) {
    setSourceModel(frames);
    // The frames change only all at once, which sorts and filters anew anyway.
    setDynamicSortFilter(false);
}

void FrameListProxy::setFilter(report::FrameListFilter filter) {
    filter_ = std::move(filter);
    // Works out anew which rows pass, without sorting again.
    invalidateFilter();
}

const report::FrameListEntry& FrameListProxy::entryAt(const QModelIndex& shown) const {
    return frames_->frames()[mapToSource(shown).row()];
}

bool FrameListProxy::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    // An empty filter passes the row before its entry is fetched.
    return filter_.IsEmpty() || filter_.Accepts(frames_->frames()[sourceRow]);
}

bool FrameListProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    return report::ListedBefore(frames_->frames()[left.row()], frames_->frames()[right.row()], left.column());
}
