#pragma once
// The list of frames beside the dump: a caption naming the log, one row per
// frame, and while a log is read, its progress and a button to cancel.
// Choosing a row hands that frame on; two selected rows can be compared.

#include "FrameList.h"

#include <QList>
#include <QWidget>

class FrameListModel;
class QLabel;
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
    // Replaces the list; nothing is chosen yet.
    void showFrames(const QString& name, QList<report::FrameListEntry> frames);

    [[nodiscard]] bool hasFrames() const;
    [[nodiscard]] const QList<report::FrameListEntry>& frames() const;
    // The selected frames from the top down.
    [[nodiscard]] QList<report::FrameListEntry> selectedFrames() const;

signals:
    void frameChosen(const report::FrameListEntry& frame);
    void cancelRequested();

private:
    void chooseCurrent();

    QLabel* caption = nullptr;
    QTableView* list = nullptr;
    FrameListModel* model = nullptr;
    QWidget* progressRow = nullptr;
    QProgressBar* progressBar = nullptr;
    QPushButton* cancelButton = nullptr;
};
