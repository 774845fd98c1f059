/*
 * Presents a shared list of frames through shown_, which maps each table row to a frame's index,
 * so filtering and sorting never touch the frames. A change of filter or order goes through
 * request, which works out the rows on another thread and hands them to show on the model's own.
 * Each request and each new list raises generation_, by which late results are recognised;
 * applied_ equals it once the rows shown answer the latest request.
 */
#include "FrameListModel.h"

#include <QBrush>
#include <QColor>
#include <QtConcurrent/QtConcurrentRun>

#include <numeric>

namespace {
// Rejected frames stand out from the accepted ones.
const QColor RejectedText(0xA0, 0x20, 0x20);
} // namespace

FrameListModel::FrameListModel(QObject* parent)
    : CaptionedTableModel(Captions(report::FrameListCaptions), parent),
      frames_(std::make_shared<const report::FrameList>()) {
    connect(&ordering_, &QFutureWatcher<Result>::finished, this, [this] {
        Result result = ordering_.result();
        // A result can be outdated although setFuture drops earlier futures: setFrames and the
        // immediate path in request leave the watcher on the old one. Its rows might then index
        // frames that the new list doesn't have.
        if (result.generation != generation_) return;
        applied_ = generation_;
        show(std::move(result.rows));
        emit ordered();
    });
}

void FrameListModel::setFrames(std::shared_ptr<const report::FrameList> frames) {
    beginResetModel();
    frames_ = std::move(frames);
    shown_.resize(static_cast<std::size_t>(frames_->size()));
    std::iota(shown_.begin(), shown_.end(), 0);
    requested_.column = -1;
    requested_.descending = false;
    applied_ = ++generation_;
    endResetModel();
}

void FrameListModel::setFilter(report::FrameListFilter filter) {
    requested_.filter = std::move(filter);
    request();
}

void FrameListModel::sort(int column, Qt::SortOrder order) {
    // A negative column asks for the log's own order, where a direction means nothing, so
    // descending is cleared.
    requested_.column = column;
    requested_.descending = column >= 0 && order == Qt::DescendingOrder;
    request();
}

void FrameListModel::request() {
    const int generation = ++generation_;
    if (requested_.filter.IsEmpty() && requested_.column < 0) { // every row in the log's order: nothing to work out
        std::vector<qint32> rows(static_cast<std::size_t>(frames_->size()));
        std::iota(rows.begin(), rows.end(), 0);
        applied_ = generation;
        show(std::move(rows));
        emit ordered();
        return;
    }
    // The task owns copies of the list's pointer and of the order, so setFrames or another request
    // can change the members while it runs.
    ordering_.setFuture(QtConcurrent::run([frames = frames_, order = requested_, generation] {
        return Result{generation, report::ShownRows(*frames, order)};
    }));
}

// One layout change, so that the selection and the current row stay on
// their frames where those are still shown.
void FrameListModel::show(std::vector<qint32> rows) {
    // Emitted before persistentIndexList is read, because selections and views save their indexes
    // as persistent ones in response.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<qint32> placeOf(static_cast<std::size_t>(frames_->size()), -1);
    for (std::size_t place = 0; place < rows.size(); ++place) placeOf[static_cast<std::size_t>(rows[place])] = static_cast<qint32>(place);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before) {
        // Goes from the old row to its frame and on to the new row. With five frames shown in
        // order and new rows {3, 1}, placeOf is {-1, 1, -1, 0, -1}: an index on row 3 moves to row
        // 0, and one on row 0 becomes invalid. shown_ must still hold the old rows here.
        const qint32 place = placeOf[static_cast<std::size_t>(shown_[static_cast<std::size_t>(index.row())])];
        after.append(place < 0 ? QModelIndex() : createIndex(place, index.column()));
    }
    shown_ = std::move(rows);
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int FrameListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

QVariant FrameListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const report::FrameListEntry frame = entryAt(index.row());
    switch (role) {
    case Qt::DisplayRole: return report::FrameListCell(frame, index.column());
    case Qt::ForegroundRole: return frame.Accepted() ? QVariant() : QVariant(QBrush(RejectedText));
    default: return {};
    }
}
