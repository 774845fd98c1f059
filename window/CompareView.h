#pragma once
// Two frames' records side by side in one table, the cells that differ
// marked, records that only one frame has shaded; above it, whose frames
// they are (meter and time), a warning when the meters differ, and their
// headers compared. A window of its own, so the analyser stays usable
// beside it. Ctrl+C copies the header rows and the records with the captions.

#include "FrameComparison.h"

#include <QDialog>
#include <QList>

struct ComparedFrames {
    QString a; // the sides' names for the title: "строка 4", "текущий анализ"
    QString b;
    QString aCaption; // the sides with their meters and times
    QString bCaption;
    QString warning; // empty when both are one meter's
    QList<report::ComparisonRow> header;
    QList<report::ComparisonRow> records;
};

class CompareView : public QDialog {
    Q_OBJECT
public:
    explicit CompareView(ComparedFrames frames, QWidget* parent = nullptr);

private:
    QString copied_; // what Ctrl+C puts on the clipboard
};
