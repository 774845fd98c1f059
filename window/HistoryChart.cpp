/*
 * Draws chosen columns of a meter's history as lines and lets the user read points and move about
 * in the plot. Each plot() starts afresh: it drops the old series and axes, makes one horizontal
 * axis and a value axis per unit, adds a series per unbroken run, and sets the ranges last, when
 * the extremes are known. Whether the horizontal axis holds times or line numbers is settled once
 * and passed on to the point conversion, the range and the tooltip.
 */
#include "HistoryChart.h"

#include <QChart>
#include <QCursor>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QHash>
#include <QKeyEvent>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QToolTip>
#include <QValueAxis>

#include <array>
#include <cmath>

namespace {

constexpr double MsPerSecond = 1000;
constexpr int PanStep = 40; // pixels per arrow key

// Distinct colours for the records, in turn.
const std::array<QColor, 8> Colours = {QColor(0x1F, 0x77, 0xB4), QColor(0xD6, 0x27, 0x28), QColor(0x2C, 0xA0, 0x2C),
                                      QColor(0xFF, 0x7F, 0x0E), QColor(0x94, 0x67, 0xBD), QColor(0x8C, 0x56, 0x4B),
                                      QColor(0x17, 0xBE, 0xCF), QColor(0x7F, 0x7F, 0x7F)};

// The axis shows local time; a history's times are the log's or the meter's
// clock readings, which name no zone: they show as written.
double AxisMs(double seconds) {
    // UTC serves only to get the written date and time back, which are then taken as local. At
    // UTC+3, 43200 s (12:00) becomes 32,400,000 ms, 09:00 UTC, which a local axis labels 12:00
    // again.
    const QDateTime written = QDateTime::fromMSecsSinceEpoch(std::llround(seconds * MsPerSecond), Qt::UTC);
    return static_cast<double>(QDateTime(written.date(), written.time(), Qt::LocalTime).toMSecsSinceEpoch());
}

} // namespace

HistoryChart::HistoryChart(QWidget* parent) : QChartView(new QChart, parent) {
    setObjectName(QStringLiteral("historyChart"));
    setRenderHint(QPainter::Antialiasing);
    setRubberBand(QChartView::RectangleRubberBand);
    // Lets a click or Tab give the chart the focus, without which keyPressEvent() gets no keys.
    setFocusPolicy(Qt::StrongFocus);
    chart()->legend()->setAlignment(Qt::AlignBottom);
}

// The columns are positions in history.columns and must be within it; their order decides the
// colours and which unit gets the first axis.
void HistoryChart::plot(const report::MeterHistory& history, const std::vector<std::size_t>& columns, bool consumption) {
    QChart* plotted = chart();
    plotted->removeAllSeries();
    // removeAllSeries() deletes the series, but removeAxis() hands the axis back to the caller, so
    // it is deleted here.
    for (QAbstractAxis* axis : plotted->axes()) {
        plotted->removeAxis(axis);
        delete axis;
    }
    const bool timed = history.timeSource != report::HistoryTimeSource::LineNumber;
    QAbstractAxis* x = nullptr;
    if (timed) {
        auto* axis = new QDateTimeAxis;
        axis->setFormat(QStringLiteral("dd.MM HH:mm"));
        x = axis;
    } else {
        auto* axis = new QValueAxis;
        axis->setLabelFormat(QStringLiteral("%d"));
        x = axis;
    }
    plotted->addAxis(x, Qt::AlignBottom);
    // One value axis per unit, the first on the left, the next on the right.
    QHash<QString, QValueAxis*> axes;
    QHash<QValueAxis*, std::pair<double, double>> bounds; // each axis's lowest and highest value
    const auto axisFor = [&](const QString& unit) {
        // The lookup inserts an empty entry for a new unit, so the size below already counts it:
        // the first axis goes left (1), the second right (2), a third left again (3).
        QValueAxis*& y = axes[unit];
        if (!y) {
            y = new QValueAxis;
            y->setTitleText(unit);
            y->setLabelFormat(QStringLiteral("%.6g"));
            plotted->addAxis(y, axes.size() % 2 == 1 ? Qt::AlignLeft : Qt::AlignRight);
        }
        return y;
    };

    for (std::size_t k = 0; k < columns.size(); ++k) {
        const report::HistoryColumn& column = history.columns[columns[k]];
        const bool asConsumption = consumption && column.counter;
        QValueAxis* y = axisFor(column.unit);
        const QString caption = column.unit.isEmpty() ? column.caption : QStringLiteral("%1, %2").arg(column.caption, column.unit);
        bool first = true;
        // A series per run keeps the line from bridging a gap; the runs of one record share its
        // colour and name.
        for (const report::HistoryRun& run : report::HistoryRuns(history, columns[k], asConsumption)) {
            auto* series = new QLineSeries;
            series->setName(asConsumption ? QStringLiteral("%1 (расход)").arg(caption) : caption);
            // By place among the chosen columns: the ninth (k = 8) takes the first colour again.
            series->setColor(Colours[k % Colours.size()]);
            series->setPointsVisible(run.size() == 1); // a point alone has no line to show it
            QList<QPointF> points;
            points.reserve(static_cast<qsizetype>(run.size()));
            for (const QPointF& point : run) {
                points.append(timed ? QPointF(AxisMs(point.x()), point.y()) : point);
                // The first point on an axis seeds both bounds; records that share a unit widen
                // the same pair.
                auto bound = bounds.find(y);
                if (bound == bounds.end()) bound = bounds.insert(y, {point.y(), point.y()});
                bound->first = std::min(bound->first, point.y());
                bound->second = std::max(bound->second, point.y());
            }
            series->replace(points);
            plotted->addSeries(series);
            // An axis can be attached only once both it and the series are in the chart.
            series->attachAxis(x);
            series->attachAxis(y);
            const QString name = series->name();
            connect(series, &QLineSeries::hovered, this, [this, name, timed](const QPointF& point, bool entered) {
                if (entered) showPoint(point, name, timed);
                else QToolTip::hideText();
            });
            // One entry in the legend per record, not per run.
            if (!first)
                for (QLegendMarker* marker : plotted->legend()->markers(series)) marker->setVisible(false);
            first = false;
        }
    }
    for (auto bound = bounds.cbegin(); bound != bounds.cend(); ++bound) {
        const auto [low, high] = bound.value();
        // Values from 10 to 30 get a margin of 1 and show 9 to 31. A flat line has no height to
        // take a share of: at 100 it gets 5, at 0 it gets 1, so the range is not empty.
        const double margin = high > low ? (high - low) * 0.05 : std::max(1.0, std::abs(high) * 0.05);
        bound.key()->setRange(low - margin, high + margin);
        bound.key()->applyNiceNumbers();
    }
    // The whole history sets the span, so rows at either end that gave no point still take up
    // room.
    if (!history.rows.empty()) {
        const auto time = [&](const report::HistoryRow& row) { return timed ? AxisMs(row.time.value_or(0)) : row.time.value_or(0); };
        const double first = time(history.rows.front());
        const double last = time(history.rows.back());
        if (timed) static_cast<QDateTimeAxis*>(x)->setRange(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(first)),
                                                            QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(last)));
        else x->setRange(first, last);
    }
}

// Reads the milliseconds as local time, which undoes the shift of AxisMs() and gives the time as
// written.
void HistoryChart::showPoint(const QPointF& point, const QString& caption, bool timed) {
    const QString when = timed ? QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(point.x()))
                                     .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                               : QStringLiteral("строка %1").arg(static_cast<qint64>(point.x()));
    QToolTip::showText(QCursor::pos(), QStringLiteral("%1\n%2: %3")
                                           .arg(when, caption, QLocale().toString(point.y(), 'g', QLocale::FloatingPointShortest)),
                       this);
}

// Saves the widget as it looks now, at its present size and zoom.
bool HistoryChart::savePng(const QString& path) { return grab().save(path, "PNG"); }

void HistoryChart::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left: chart()->scroll(-PanStep, 0); break;
    case Qt::Key_Right: chart()->scroll(PanStep, 0); break;
    case Qt::Key_Up: chart()->scroll(0, PanStep); break;
    case Qt::Key_Down: chart()->scroll(0, -PanStep); break;
    case Qt::Key_Plus: chart()->zoomIn(); break;
    case Qt::Key_Minus: chart()->zoomOut(); break;
    // Does nothing if no zoom came before, so panning alone is not taken back.
    case Qt::Key_0: chart()->zoomReset(); break;
    // Other keys go on to the base class, so that they keep their usual effect.
    default: QChartView::keyPressEvent(event); return;
    }
}
