#pragma once
// The list of frames as the filter bar and the sorted column show it. The
// order and the filter compare the frames themselves (report/FrameListFilter),
// not their cells' texts, so that a million rows sort in a moment.

#include "FrameListFilter.h"

#include <QSortFilterProxyModel>

class FrameListModel;

class FrameListProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit FrameListProxy(FrameListModel* frames, QObject* parent = nullptr);

    void setFilter(report::FrameListFilter filter);
    [[nodiscard]] const report::FrameListFilter& filter() const { return filter_; }
    // The frame of a row as shown.
    [[nodiscard]] const report::FrameListEntry& entryAt(const QModelIndex& shown) const;

protected:
    [[nodiscard]] bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    [[nodiscard]] bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    FrameListModel* frames_;
    report::FrameListFilter filter_;
};
