#pragma once
// Two frames' records side by side in one table, the cells that differ
// marked, records that only one frame has shaded. A window of its own, so
// the analyser stays usable beside it.

#include "FrameComparison.h"

#include <QDialog>
#include <QList>

class CompareView : public QDialog {
    Q_OBJECT
public:
    CompareView(const QString& a, const QString& b, QList<report::ComparisonRow> rows, QWidget* parent = nullptr);
};
