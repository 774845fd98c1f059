/*
 * Builds the pane that shows a log's frames and turns what the user does there into signals and
 * clipboard text. showFrames() hands a new log to the model, refills the two choices and applies
 * the filter; from then on a change in the bar ends in applyFilter(), which gathers all four
 * controls into one filter for the model. The count is written right after such a request and
 * again when the model reports new rows. The view's rows are the model's rows, so selecting,
 * copying and choosing look entries up by row number alone.
 */
#include "FrameListPane.h"

#include "ElidedCellTips.h"
#include "FileTexts.h"
#include "FrameListModel.h"
#include "WindowTexts.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QClipboard>
#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTableView>

#include <algorithm>

namespace {

namespace text = report::window_text;

// The progress bar counts in thousandths: a file's size does not fit an int.
constexpr int ProgressSteps = 1000;
constexpr int ColumnSampleRows = 200;

template <class Widget> Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

FrameListPane::FrameListPane(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frameList"));
    caption = Named(new QLabel(this), "frameListCaption");
    model = new FrameListModel(this);

    list = Named(new QTableView(this), "frameListView");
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
    // In the log's order until a caption is clicked.
    list->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Enabling sorts at once by the indicator's column, so the indicator is set to none first;
    // otherwise the list would open sorted by its first column.
    list->setSortingEnabled(true);
    connect(list->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &FrameListPane::chooseCurrent);

    auto* copy = new QAction(text::CopyRows, list);
    copy->setObjectName(QStringLiteral("copyFrameRows"));
    copy->setShortcut(QKeySequence::Copy);
    // Only while the list has the focus: Ctrl+C in the search field keeps copying the field's own
    // text.
    copy->setShortcutContext(Qt::WidgetShortcut);
    list->addAction(copy);
    list->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(copy, &QAction::triggered, this, &FrameListPane::copySelectedRows);

    progressBar = Named(new QProgressBar(this), "frameListProgress");
    progressBar->setRange(0, ProgressSteps);
    cancelButton = Named(new QPushButton(text::CancelLoading, this), "frameListCancel");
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
    // Must come after the layout is set and the caption added: the bar is appended to layout(),
    // which puts it between the caption and the progress row.
    createFilterBar();
    connect(model, &FrameListModel::ordered, this, &FrameListPane::showCount);
    layout->addWidget(progressRow);
    layout->addWidget(list, 1);
}

void FrameListPane::createFilterBar() {
    search = Named(new QLineEdit(this), "frameListSearch");
    search->setPlaceholderText(text::SearchPlaceholder);
    search->setClearButtonEnabled(true);
    errorsOnly = Named(new QCheckBox(text::ErrorsOnly, this), "frameListErrorsOnly");
    meterChoice = Named(new QComboBox(this), "frameListMeter");
    mediumChoice = Named(new QComboBox(this), "frameListMedium");
    // Narrow in the bar, the whole texts in the open list.
    for (QComboBox* choice : {meterChoice, mediumChoice}) {
        choice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        choice->setMinimumContentsLength(10);
    }
    search->setMinimumWidth(search->fontMetrics().horizontalAdvance(text::SearchPlaceholder) / 2);
    count = Named(new QLabel(this), "frameListCount");
    connect(search, &QLineEdit::textChanged, this, &FrameListPane::applyFilter);
    connect(errorsOnly, &QCheckBox::toggled, this, &FrameListPane::applyFilter);
    connect(meterChoice, &QComboBox::currentIndexChanged, this, &FrameListPane::applyFilter);
    connect(mediumChoice, &QComboBox::currentIndexChanged, this, &FrameListPane::applyFilter);

    auto* bar = new QHBoxLayout;
    bar->addWidget(search, 1);
    bar->addWidget(errorsOnly);
    bar->addWidget(meterChoice);
    bar->addWidget(mediumChoice);
    bar->addWidget(count);
    static_cast<QVBoxLayout*>(layout())->addLayout(bar);
}

void FrameListPane::startLoading(const QString& name) {
    progressBar->setFormat(text::Reading(name));
    progressBar->setValue(0);
    progressRow->show();
}

// The product is formed in 64 bits: 3,000,000,000 of 4,000,000,000 gives 750. More done than the
// total stays at 1000, and a total of zero shows 0 instead of dividing by it.
void FrameListPane::setProgress(qint64 done, qint64 total) {
    progressBar->setValue(total > 0 ? static_cast<int>(std::min(done, total) * ProgressSteps / total) : 0);
}

void FrameListPane::stopLoading() { progressRow->hide(); }

void FrameListPane::showFrames(const QString& name, std::shared_ptr<const report::FrameList> frames) {
    caption->setText(text::ListTitle(name, frames->size()));
    list->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    model->setFrames(std::move(frames));
    // Before applyFilter(), so that the filter is not formed from a position in the previous log's
    // meters.
    fillChoices();
    applyFilter();
    // Measured with the last column at its own width, before it stretches again.
    QHeaderView* header = list->horizontalHeader();
    header->setStretchLastSection(false);
    list->resizeColumnsToContents();
    columnsWidth = header->length();
    header->setStretchLastSection(true);
}

// The meters and media of this log; the search and "errors only" stay as the user left them.
void FrameListPane::fillChoices() {
    // Quiet while refilled: clearing and the first addItem() change the current index, which would
    // run applyFilter() on half-filled lists. Afterwards both stand at entry 0, no restriction,
    // whatever was chosen for the log before.
    const QSignalBlocker meterQuiet(meterChoice);
    const QSignalBlocker mediumQuiet(mediumChoice);
    meterChoice->clear();
    mediumChoice->clear();
    meterChoice->addItem(text::EveryMeter);
    mediumChoice->addItem(text::EveryMedium);
    // Several meters can share a medium; its text is listed once, where it first turns up.
    QSet<QString> media;
    for (const report::MeterKey& meter : model->frames().Meters()) {
        meterChoice->addItem(report::MeterText(meter));
        const QString medium = report::MediumText(meter.medium);
        if (!media.contains(medium)) {
            media.insert(medium);
            mediumChoice->addItem(medium);
        }
    }
    for (QComboBox* choice : {meterChoice, mediumChoice}) choice->view()->setMinimumWidth(choice->view()->sizeHintForColumn(0));
}

void FrameListPane::applyFilter() {
    report::FrameListFilter filter;
    filter.text = search->text().trimmed();
    filter.errorsOnly = errorsOnly->isChecked();
    // Entry 0 means no restriction and -1 an empty list, so the meters are shifted by one: entry 3
    // is Meters()[2]. The medium goes by its text, as its list leaves out repeats and its
    // positions match no other list.
    if (meterChoice->currentIndex() > 0)
        filter.meter = model->frames().Meters()[static_cast<std::size_t>(meterChoice->currentIndex() - 1)];
    if (mediumChoice->currentIndex() > 0) filter.medium = mediumChoice->currentText();
    model->setFilter(std::move(filter));
    showCount();
}

void FrameListPane::showCount() { count->setText(report::ShownCount(model->rowCount(), model->frames().size())); }

bool FrameListPane::hasFrames() const { return !model->frames().empty(); }

const std::shared_ptr<const report::FrameList>& FrameListPane::frames() const { return model->sharedFrames(); }

QList<report::FrameListEntry> FrameListPane::selectedFrames() const {
    QModelIndexList rows = list->selectionModel()->selectedRows();
    // The selection model promises no order; indexes compare by row first, which gives top down.
    std::sort(rows.begin(), rows.end());
    QList<report::FrameListEntry> selected;
    for (const QModelIndex& row : rows) selected.append(model->entryAt(row.row()));
    return selected;
}

// Room for the scroll bar is added whether or not it is showing now. Before the first log the
// columns count as 0.
int FrameListPane::widthForAllColumns() const {
    return columnsWidth + 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width();
}

// Goes through selectedFrames(), so the lines follow the order on screen; with nothing selected
// the text is the captions alone.
void FrameListPane::copySelectedRows() const {
    QString tsv = report::FrameListTsvHeading();
    for (const report::FrameListEntry& frame : selectedFrames()) tsv += report::FrameListTsvRow(frame);
    QApplication::clipboard()->setText(tsv);
}

// Runs when the current row changes, not on moves between cells of one row. With no current row
// the index is invalid and nothing is sent.
void FrameListPane::chooseCurrent() {
    const QModelIndex current = list->selectionModel()->currentIndex();
    if (current.isValid()) emit frameChosen(model->entryAt(current.row()));
}
