#pragma once
// One meter followed through a log: every record the meter sends, told apart
// by its DIF, DIFEs, VIF and VIFEs (so by function, storage, tariff and
// subunit too), becomes a column of values in the standard reading's unit,
// one row per frame of that meter. A frame the analysis refused stays a row
// of its own, without values, so that a gap shows where it was; so does a
// poll that is missing (GapBefore).
//
//     MeterHistoryBuilder builder(ForMeter(key));
//     for (const auto& frame : frames) builder.Add(frame.line, frame.stamp, frame.bytes);
//     const MeterHistory history = std::move(builder).Finish();

#include "MeterHeader.h"

#include <zorvik/MBus.h>

#include <QByteArray>
#include <QHash>
#include <QLocale>
#include <QPointF>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace report {

// Where a history's times come from, the same for all of its rows: the log
// line's time stamp when every frame has one, else the meter's own date and
// time when every accepted frame sends one, else the line number.
enum class HistoryTimeSource { LogStamp, MeterClock, LineNumber };

struct HistoryColumn {
    QByteArray code;      // the record's DIF, DIFEs, VIF, plain-text unit and VIFEs, as received
    QString caption;      // "объём (хранение 1)"
    QString unit;         // "м³"; empty where the value has none
    bool counter = false; // energy, volume or mass as metered so far: it only grows
};

// No value, a number in the column's unit, or a text (a date, the meter's text, raw bytes).
using HistoryValue = std::variant<std::monostate, double, QString>;

struct HistoryRow {
    qint64 line = 0;
    QString stamp;                 // the log line's time stamp, or empty
    std::optional<double> clock;   // the meter's own date and time, seconds since 1970
    std::optional<double> time;    // where the row stands in time (see MeterHistory::timeSource)
    MeterKey meter;
    QString error;                 // why the frame was refused; empty when accepted
    std::vector<HistoryValue> values; // by column; a column added later is missing at the end

    [[nodiscard]] const HistoryValue& Value(std::size_t column) const;
};

struct MeterHistory {
    HistoryTimeSource timeSource = HistoryTimeSource::LineNumber;
    std::vector<HistoryColumn> columns; // in the order they first appear
    std::vector<HistoryRow> rows;       // in the log's order

    // The row's time as written: the stamp, the meter's time "2026-12-16T03:04:00", or the line.
    [[nodiscard]] QString TimeText(const HistoryRow& row) const;
    // A poll is missing before the row: it follows the one before after more
    // than one and a half times the usual interval (the median).
    [[nodiscard]] bool GapBefore(std::size_t row) const;

private:
    friend class MeterHistoryBuilder;
    double usualInterval_ = 0; // 0: none known
};

using MeterFilter = std::function<bool(const MeterKey&)>;
// The frames of one meter; of those with this ID (any make and medium); of every meter.
[[nodiscard]] MeterFilter ForMeter(const MeterKey& meter);
[[nodiscard]] MeterFilter ForId(std::int32_t id);
[[nodiscard]] MeterFilter ForEveryMeter();

class MeterHistoryBuilder {
public:
    explicit MeterHistoryBuilder(MeterFilter wanted);

    // One frame found in the log, as the finder gives it. A frame whose
    // header cannot be read names no meter and is passed over.
    void Add(qint64 line, const QString& stamp, QByteArrayView frame);
    [[nodiscard]] MeterHistory Finish() &&;

private:
    void AddRecords(HistoryRow& row);
    void PlaceInTime();

    MeterFilter wanted_;
    mbus::TMbusHelper decoder_; // one for all frames: a decoder is reusable
    QHash<QByteArray, std::size_t> columnOf_;
    MeterHistory history_;
};

// A value as the table shows it: a number with as many digits as it needs to read back exactly.
[[nodiscard]] QString HistoryValueText(const HistoryValue& value, const QLocale& locale);

// The points to plot for a column, in runs that a gap (a refused frame, a
// frame without the record, a missing poll) separates. x: the row's time,
// y: the value, or for a counter shown as consumption, its growth since the
// row before (so a run's first row has no point).
using HistoryRun = std::vector<QPointF>;
[[nodiscard]] std::vector<HistoryRun> HistoryRuns(const MeterHistory& history, std::size_t column, bool consumption);

// The table for spreadsheets and programs: line, time, ID, one column per
// record ("caption, unit"), error. Numbers with a full stop, whatever the
// regional settings. `columns`: the history's columns to write; all when none given.
[[nodiscard]] QString HistoryCsv(const MeterHistory& history, std::optional<std::vector<std::size_t>> columns = std::nullopt);
// {"time_source": …, "columns": [{"code", "caption", "unit"}…], "rows": [{"line", "time", "id", "values": […], "error"}…]}
[[nodiscard]] std::string HistoryJson(const MeterHistory& history);

} // namespace report
