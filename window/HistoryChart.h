#pragma once
// A meter's chosen records plotted over time: one line per record, broken
// where a gap is (a refused frame, a frame without the record, a missing
// poll), counters as consumption per interval when asked. The mouse shows a
// point's time and value; a dragged rectangle zooms in, the right button
// zooms out, the arrow keys pan, + and - zoom; the plot saves as PNG.

#include "MeterHistory.h"

#include <QChartView>

#include <vector>

class HistoryChart : public QChartView {
    Q_OBJECT
public:
    explicit HistoryChart(QWidget* parent = nullptr);

    void plot(const report::MeterHistory& history, const std::vector<std::size_t>& columns, bool consumption);
    // Whether the file could be written.
    [[nodiscard]] bool savePng(const QString& path);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showPoint(const QPointF& point, const QString& caption, bool timed);
};
