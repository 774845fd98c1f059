#include "FrameListPane.h"

#include "ElidedCellTips.h"
#include "FileTexts.h"
#include "FrameListModel.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

#include <algorithm>

namespace {

namespace text = report::window_text;

// The progress bar counts in thousandths: a file's size does not fit an int.
constexpr int ProgressSteps = 1000;
constexpr int ColumnSampleRows = 200;

} // namespace

FrameListPane::FrameListPane(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frameList"));
    caption = new QLabel(this);
    caption->setObjectName(QStringLiteral("frameListCaption"));
    model = new FrameListModel(this);

    list = new QTableView(this);
    list->setObjectName(QStringLiteral("frameListView"));
    list->setModel(model);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setWordWrap(false);
    list->setItemDelegate(new ElidedCellTips(list));
    list->verticalHeader()->hide();
    // Rows of one height let the view skip measuring a hundred thousand of them.
    list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 4);
    list->horizontalHeader()->setStretchLastSection(true);
    // Column widths from the first rows: measuring all would hold the window up.
    list->horizontalHeader()->setResizeContentsPrecision(ColumnSampleRows);
    connect(list->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &FrameListPane::chooseCurrent);

    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("frameListProgress"));
    progressBar->setRange(0, ProgressSteps);
    cancelButton = new QPushButton(text::CancelLoading, this);
    cancelButton->setObjectName(QStringLiteral("frameListCancel"));
    connect(cancelButton, &QPushButton::clicked, this, &FrameListPane::cancelRequested);
    progressRow = new QWidget(this);
    auto* progressLayout = new QHBoxLayout(progressRow);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    progressLayout->addWidget(progressBar, 1);
    progressLayout->addWidget(cancelButton);
    progressRow->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(caption);
    layout->addWidget(progressRow);
    layout->addWidget(list, 1);
}

void FrameListPane::startLoading(const QString& name) {
    progressBar->setFormat(text::Reading(name));
    progressBar->setValue(0);
    progressRow->show();
}

void FrameListPane::setProgress(qint64 done, qint64 total) {
    progressBar->setValue(total > 0 ? static_cast<int>(std::min(done, total) * ProgressSteps / total) : 0);
}

void FrameListPane::stopLoading() { progressRow->hide(); }

void FrameListPane::showFrames(const QString& name, QList<report::FrameListEntry> frames) {
    caption->setText(text::ListTitle(name, frames.size()));
    model->setFrames(std::move(frames));
    list->resizeColumnsToContents();
}

bool FrameListPane::hasFrames() const { return model->rowCount() > 0; }

const QList<report::FrameListEntry>& FrameListPane::frames() const { return model->frames(); }

QList<report::FrameListEntry> FrameListPane::selectedFrames() const {
    QModelIndexList rows = list->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end());
    QList<report::FrameListEntry> selected;
    for (const QModelIndex& row : rows) selected.append(model->frames()[row.row()]);
    return selected;
}

void FrameListPane::chooseCurrent() {
    const QModelIndex current = list->selectionModel()->currentIndex();
    if (current.isValid()) emit frameChosen(model->frames()[current.row()]);
}
