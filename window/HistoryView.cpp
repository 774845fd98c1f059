/*
 * Lets the user pick a meter and some of its records, and shows them as a table and a plot that
 * can be exported. A change runs one way: a new meter or log marks the view stale, build() gathers
 * that meter's frames into a history, fillRecordChoices() lists its columns, and showChosen()
 * hands the history and the ticked columns to the table and the chart. A tick enters at the last
 * step and gathers nothing anew. While the view is hidden the gathering waits for showEvent().
 */
#include "HistoryView.h"

#include "FileTexts.h"
#include "FrameReport.h"
#include "FrameListFilter.h"
#include "HistoryChart.h"
#include "HistoryTableModel.h"
#include "HistoryTexts.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>

#include <algorithm>

namespace {

namespace text = report::window_text;

// Records ticked at first: the first few, so that the plot shows something at once.
constexpr int FirstChosen = 2;

template <class Widget> Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

HistoryView::HistoryView(TNotifier notifier, QWidget* parent) : QWidget(parent), notify(std::move(notifier)) {
    setObjectName(QStringLiteral("historyView"));
    askPath = [this](const PathQuestion& question) { return AskPathInDialog(this, question); };
    meterChoice = Named(new QComboBox(this), "historyMeter");
    meterChoice->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    recordChoice = Named(new QListWidget(this), "historyRecords");
    consumption = Named(new QCheckBox(text::HistoryConsumption, this), "historyConsumption");
    csvButton = Named(new QPushButton(text::HistoryExportCsv, this), "historyCsv");
    pngButton = Named(new QPushButton(text::HistoryExportPng, this), "historyPng");
    model = new HistoryTableModel(this);
    table = Named(new QTableView(this), "historyTable");
    table->setModel(model);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setWordWrap(false);
    table->verticalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 4);
    table->horizontalHeader()->setResizeContentsPrecision(100);
    chart = new HistoryChart(this);
    chart->setToolTip(text::HistoryHint);

    // A hidden view only notes that its history is out of date, so going through a log elsewhere
    // does not gather a history at each step.
    connect(meterChoice, &QComboBox::currentIndexChanged, this, [this] {
        stale_ = true;
        if (isVisible()) build();
    });
    connect(recordChoice, &QListWidget::itemChanged, this, &HistoryView::showChosen);
    connect(consumption, &QCheckBox::toggled, this, &HistoryView::showChosen);
    connect(csvButton, &QPushButton::clicked, this, [this] {
        const QString path = askPath({PathQuestion::Purpose::Save, text::HistoryCsvTitle, text::HistoryCsvFilters, {}});
        // An empty path means that no file was chosen, and nothing is written.
        if (!path.isEmpty()) exportCsv(path);
    });
    connect(pngButton, &QPushButton::clicked, this, [this] {
        const QString path = askPath({PathQuestion::Purpose::Save, text::HistoryPngTitle, text::HistoryPngFilters, {}});
        if (!path.isEmpty()) exportPng(path);
    });

    auto* choices = new QVBoxLayout;
    auto* meterRow = new QHBoxLayout;
    meterRow->addWidget(new QLabel(text::HistoryMeter, this));
    meterRow->addWidget(meterChoice, 1);
    choices->addLayout(meterRow);
    choices->addWidget(new QLabel(text::HistoryRecords, this));
    choices->addWidget(recordChoice, 1);
    choices->addWidget(consumption);
    auto* exports = new QHBoxLayout;
    exports->addWidget(csvButton);
    exports->addWidget(pngButton);
    choices->addLayout(exports);
    // A splitter takes widgets, not layouts, so the choices get a widget to carry them.
    auto* side = new QWidget(this);
    side->setLayout(choices);
    choices->setContentsMargins(0, 0, 0, 0);

    auto* split = Named(new QSplitter(Qt::Horizontal, this), "historySplitter");
    split->addWidget(side);
    split->addWidget(table);
    split->addWidget(chart);
    // Width gained later goes to the table and the plot, 2 to 3; the choices keep theirs.
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 2);
    split->setStretchFactor(2, 3);
    // The choices narrow, the plot widest.
    split->setSizes({side->sizeHint().width(), 2 * side->sizeHint().width(), 3 * side->sizeHint().width()});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split);
}

// The frames must not be null. Filling the choice would otherwise signal a new index while the
// list is incomplete; once filled, the first meter is current, or none (-1) if the log has no
// meters.
void HistoryView::setFrames(std::shared_ptr<const report::FrameList> frames) {
    frames_ = std::move(frames);
    const QSignalBlocker quiet(meterChoice);
    meterChoice->clear();
    for (const report::MeterKey& meter : frames_->Meters()) meterChoice->addItem(report::MeterText(meter));
    stale_ = true;
    if (isVisible()) build();
}

// Positions in the choice are those of Meters(), as setFrames() fills it in that order. A frame
// without a meter, or with one not listed, leaves the choice alone; so does the meter already
// chosen, which signals no change and gathers nothing.
void HistoryView::chooseMeterOf(const report::FrameListEntry& frame) {
    const report::MeterKey* meter = frame.Meter();
    if (!meter || !frames_) return;
    const std::vector<report::MeterKey>& meters = frames_->Meters();
    const auto found = std::find(meters.begin(), meters.end(), *meter);
    if (found != meters.end()) meterChoice->setCurrentIndex(static_cast<int>(found - meters.begin()));
}

void HistoryView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (stale_) build();
}

void HistoryView::build() {
    stale_ = false;
    const int chosen = meterChoice->currentIndex();
    // No meter to show: the old history is let go, and the call below empties the record list and
    // the table.
    if (chosen < 0) {
        history_.reset();
        fillRecordChoices();
        return;
    }
    report::MeterHistoryBuilder builder(report::ForMeter(frames_->Meters()[static_cast<std::size_t>(chosen)]));
    // Only the chosen meter's frames: the others' stamps need not be formed.
    for (qsizetype row = 0; row < frames_->size(); ++row)
        if (const report::FrameListEntry frame = (*frames_)[row]; frame.MeterIndex() == chosen)
            builder.Add(frame.Line(), frame.Stamp(), frame.Bytes());
    // Finish() is called on an rvalue, so the builder is spent here. The result is const and
    // shared with the table model, which keeps its own hold on the former history until
    // showChosen() replaces it.
    history_ = std::make_shared<const report::MeterHistory>(std::move(builder).Finish());
    fillRecordChoices();
}

// The records of the meter, the first ones ticked.
void HistoryView::fillRecordChoices() {
    {
        // Adding and ticking items signals itemChanged, which would run showChosen() for an
        // unfinished list; the one call after this block covers them all.
        const QSignalBlocker quiet(recordChoice);
        recordChoice->clear();
        if (history_)
            for (const report::HistoryColumn& column : history_->columns) {
                auto* item = new QListWidgetItem(column.unit.isEmpty() ? column.caption
                                                                       : QStringLiteral("%1, %2").arg(column.caption, column.unit),
                                                 recordChoice);
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                // The item joined the list when it was made, so the count includes it: the first
                // two see 1 and 2 and are ticked, the third sees 3 and is not.
                item->setCheckState(recordChoice->count() <= FirstChosen ? Qt::Checked : Qt::Unchecked);
            }
    }
    showChosen();
}

// An item's place in the list is its column's place in history_->columns; sorting the list or
// adding other items to it would break that.
std::vector<std::size_t> HistoryView::chosenColumns() const {
    std::vector<std::size_t> columns;
    for (int k = 0; k < recordChoice->count(); ++k)
        if (recordChoice->item(k)->checkState() == Qt::Checked) columns.push_back(static_cast<std::size_t>(k));
    return columns;
}

// The consumption tick reaches the plot alone: the table and the CSV are not told of it.
void HistoryView::showChosen() {
    const std::vector<std::size_t> columns = chosenColumns();
    model->setHistory(history_, columns);
    table->resizeColumnsToContents();
    if (history_) chart->plot(*history_, columns, consumption->isChecked());
}

// Writes the ticked records only. SaveWhole() returns a text on failure, which goes to the
// notifier, and nothing on success.
void HistoryView::exportCsv(const QString& path) {
    if (!history_) return;
    if (const std::optional<QString> failure = SaveWhole(path, report::HistoryCsv(*history_, chosenColumns()).toUtf8()))
        notify({Notice::Kind::Error, *failure});
}

void HistoryView::exportPng(const QString& path) {
    // Only success or failure comes back from the chart, so the message has a fixed reason and
    // names the file without its folder.
    if (!chart->savePng(path))
        notify({Notice::Kind::Error,
                report::ErrorBoxText(text::CannotWrite(QFileInfo(path).fileName(), text::HistoryPngFailed))});
}
