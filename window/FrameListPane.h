#pragma once
// The list of frames beside the dump: a caption naming the log, a filter bar
// (search, errors only, one meter, one medium) with the count shown, one row
// per frame sorted by any column, and while a log is read, its progress and a
// button to cancel. Choosing a row hands that frame on; two selected rows can
// be compared; Ctrl+C copies the selected rows with the captions.

#include "FrameList.h"

#include <QList>
#include <QWidget>

#include <memory>

class FrameListModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;

class FrameListPane : public QWidget {
    Q_OBJECT
public:
    explicit FrameListPane(QWidget* parent = nullptr);

    void startLoading(const QString& name);
    void setProgress(qint64 done, qint64 total);
    void stopLoading();
    // Replaces the list, in the log's order and filtered as the bar says; nothing is chosen yet.
    void showFrames(const QString& name, std::shared_ptr<const report::FrameList> frames);

    [[nodiscard]] bool hasFrames() const;
    // Every frame of the log, in its order, whatever is shown.
    [[nodiscard]] const std::shared_ptr<const report::FrameList>& frames() const;
    // The selected frames as the list shows them, from the top down; valid
    // until the list is replaced.
    [[nodiscard]] QList<report::FrameListEntry> selectedFrames() const;
    // The width at which every column shows whole.
    [[nodiscard]] int widthForAllColumns() const;

signals:
    void frameChosen(const report::FrameListEntry& frame);
    void cancelRequested();

private:
    void createFilterBar();
    void applyFilter();
    void fillChoices();
    void showCount();
    void copySelectedRows() const;
    void chooseCurrent();

    QLabel* caption = nullptr;
    QLineEdit* search = nullptr;
    QCheckBox* errorsOnly = nullptr;
    QComboBox* meterChoice = nullptr;
    QComboBox* mediumChoice = nullptr;
    QLabel* count = nullptr;
    QTableView* list = nullptr;
    int columnsWidth = 0; // of all columns at their contents' widths
    FrameListModel* model = nullptr;
    QWidget* progressRow = nullptr;
    QProgressBar* progressBar = nullptr;
    QPushButton* cancelButton = nullptr;
};
