#pragma once
// The «История» tab: one meter of the open log followed over its frames. A
// meter to choose, the records to show, the table of their values and the
// plot of them, counters as consumption per interval, CSV and PNG exports.
// The history is built when the tab is shown or the choice changes, not
// while a log loads.

#include "FileDialogs.h"
#include "FrameList.h"
#include "MeterHistory.h"
#include "Notice.h"

#include <QWidget>

#include <memory>
#include <vector>

class HistoryChart;
class HistoryTableModel;
class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QTableView;

class HistoryView : public QWidget {
    Q_OBJECT
public:
    HistoryView(TNotifier notify, QWidget* parent = nullptr);

    void setPathAsker(TPathAsker asker) { askPath = std::move(asker); }
    // The frames of a log, all of them; the first meter is chosen.
    void setFrames(std::shared_ptr<const report::FrameList> frames);
    // Chooses the meter the frame is from, if it names one.
    void chooseMeterOf(const report::FrameListEntry& frame);

    [[nodiscard]] const report::MeterHistory* history() const { return history_.get(); }

    void exportCsv(const QString& path);
    void exportPng(const QString& path);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void fillRecordChoices();
    void showChosen();
    [[nodiscard]] std::vector<std::size_t> chosenColumns() const;

    TNotifier notify;
    TPathAsker askPath;
    std::shared_ptr<const report::FrameList> frames_;
    std::shared_ptr<const report::MeterHistory> history_;
    bool stale_ = false; // the meter or the frames changed since the history was built

    QComboBox* meterChoice = nullptr;
    QListWidget* recordChoice = nullptr;
    QCheckBox* consumption = nullptr;
    QPushButton* csvButton = nullptr;
    QPushButton* pngButton = nullptr;
    QTableView* table = nullptr;
    HistoryTableModel* model = nullptr;
    HistoryChart* chart = nullptr;
};
