#pragma once
// The frames found in a log, one row each, for a read-only view: those the
// filter bar lets through, in the order of the sorted column.
//
// The order is worked out off the window's thread: a request (a click on a
// caption, a change of the filter) returns at once, the view keeps showing
// the rows as they were, and the new order replaces them in one layout
// change when it is ready. A request overtaken by a newer one is dropped.

#include "CaptionedTableModel.h"
#include "FrameListFilter.h"

#include <QFutureWatcher>

#include <memory>
#include <vector>

class FrameListModel : public CaptionedTableModel {
    Q_OBJECT
public:
    explicit FrameListModel(QObject* parent = nullptr);

    // All the frames at once, in the log's order and unfiltered until the
    // next request; the filter is kept for it, the sorting ends.
    void setFrames(std::shared_ptr<const report::FrameList> frames);
    [[nodiscard]] const report::FrameList& frames() const { return *frames_; }
    [[nodiscard]] const std::shared_ptr<const report::FrameList>& sharedFrames() const { return frames_; }

    void setFilter(report::FrameListFilter filter);
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // Whether an order asked for is still being worked out.
    [[nodiscard]] bool isOrdering() const { return applied_ != generation_; }

    // The frame of a row as shown.
    [[nodiscard]] report::FrameListEntry entryAt(int row) const { return (*frames_)[shown_[static_cast<std::size_t>(row)]]; }

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

signals:
    // The rows shown have changed after a request.
    void ordered();

private:
    struct Result {
        int generation = 0;
        std::vector<qint32> rows;
    };

    void request();
    void show(std::vector<qint32> rows);

    std::shared_ptr<const report::FrameList> frames_;
    std::vector<qint32> shown_; // rows of frames_, as the view shows them
    report::FrameListOrder requested_;
    int generation_ = 0; // counts requests, so that only the latest one's order is shown
    int applied_ = 0;
    QFutureWatcher<Result> ordering_;
};
