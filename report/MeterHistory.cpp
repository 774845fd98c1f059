/*
 * Collects the frames of the wanted meters into rows, with a column for each distinct record code,
 * and writes the result as plot runs, CSV or JSON. Add decodes a frame and fills its row, creating
 * columns as new codes turn up, so earlier rows may be shorter than the column list. Finish then
 * needs all rows at once: it chooses one time source for them, derives the usual interval and
 * makes the captions distinct. The outputs read the finished history through Value, TimeText and
 * GapBefore, which deal with short rows and absent times.
 */
#include "MeterHistory.h"

#include "CsvFormat.h"
#include "Formatting.h"
#include "FrameFinder.h"
#include "FrameReport.h"
#include "JsonWriter.h"
#include "ShownText.h"
#include "StampMoment.h"

#include <zorvik/StandardReading.h>

#include <QDateTime>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <numeric>
#include <string_view>

namespace report {
namespace {

constexpr double SecondsPerDay = 86400;
// With a usual interval of 3600 s, a step must exceed 5400 s to count as a gap, so a poll that is
// merely late does not.
constexpr double GapFactor = 1.5;

// The record's bytes that tell it from the meter's other records.
QByteArray RecordCode(const mbus::Block& record) {
    // The result is the key of columnOf_, so a byte left out here would merge different records
    // into one column.
    QByteArray code(1, static_cast<char>(record.DIF));
    for (std::uint8_t b : record.DIFE.span()) code += static_cast<char>(b);
    code += static_cast<char>(record.VIF);
    for (std::uint8_t b : record.VIFStringBytes.span()) code += static_cast<char>(b);
    for (std::uint8_t b : record.VIFE.span()) code += static_cast<char>(b);
    return code;
}

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// "объём (макс., хранение 1, тариф 2, подустройство 1)": what tells the record from its kin.
QString Caption(const mbus::Block& record, std::string_view quantity) {
    static constexpr std::array<const char*, 4> Functions = {nullptr, "макс.", "мин.", "при ошибке"};
    QStringList qualifiers;
    // The mask keeps the index within the four entries; function 0 has a null entry and so adds no
    // qualifier. Likewise storage, tariff and subunit are named only above 0.
    if (const char* function = Functions[record.DB.FunctionField & 3]) qualifiers += QString::fromUtf8(function);
    if (record.DE.StorageNumber > 0) qualifiers += QStringLiteral("хранение %1").arg(record.DE.StorageNumber);
    if (record.DE.Tariff > 0) qualifiers += QStringLiteral("тариф %1").arg(record.DE.Tariff);
    if (record.DE.DeviceUnit > 0) qualifiers += QStringLiteral("подустройство %1").arg(record.DE.DeviceUnit);
    const QString name = FromUtf8(quantity);
    return qualifiers.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, qualifiers.join(QStringLiteral(", ")));
}

bool IsCounter(const mbus::Block& record, std::string_view quantity) {
    // The names are compared with the text that ReadByStandard supplies, so a change of wording
    // there must be repeated here.
    return record.DB.FunctionField == 0 && (quantity == "энергия" || quantity == "объём" || quantity == "масса");
}

// "2026-12-16T03:04:00", or "2026-12-16" for a date alone: the meter's local time, without a zone.
QString MomentText(double secondsSince1970, bool withTime) {
    // UTC keeps the computer's own time zone out of the meter's local time. Rounding matters
    // because the seconds are a double: truncating 59.9999 would show 59.
    const QDateTime at = QDateTime::fromSecsSinceEpoch(std::llround(secondsSince1970), Qt::UTC);
    return at.toString(withTime ? QStringLiteral("yyyy-MM-dd'T'HH:mm:ss") : QStringLiteral("yyyy-MM-dd"));
}

HistoryValue ValueOf(const mbus::StandardReading& reading) {
    using Kind = mbus::StandardReading::Kind;
    switch (reading.kind) {
    // Leaves the switch for the empty value at the end, which AddRecords takes as a cell still
    // free to be filled.
    case Kind::None: break;
    case Kind::Number: return reading.number;
    case Kind::Text: {
        std::string utf8;
        AppendWindows1251(utf8, reading.text);
        return QString::fromStdString(utf8);
    }
    case Kind::Bytes: return FrameHex(QByteArrayView(reading.bytes.data(), static_cast<qsizetype>(reading.bytes.size())));
    // A moment is stored as text, so HistoryRuns finds no number in it and plots no point.
    case Kind::Moment: return MomentText(SecondsOfDayCount(reading.moment.days), reading.withTime);
    }
    return {};
}

// Lets Value return a reference even where a row has no such cell.
const HistoryValue NoValue;

// Takes its own copy because nth_element reorders it. For an even count the upper of the two
// middle values is returned: 10, 20, 30, 40 gives 30. The 0 for no values is what GapBefore takes
// as no known interval.
double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// Each column's caption is its own: two records that read alike (the same
// quantity coded in two ways) are told apart by their codes.
void MakeCaptionsDistinct(std::vector<HistoryColumn>& columns) {
    QHash<QString, int> uses;
    // All captions are counted before one is changed, so that each of the twins gets its code, not
    // just the later ones. Captions that differ in unit do not count as twins.
    for (const HistoryColumn& column : columns) ++uses[column.caption + column.unit];
    for (HistoryColumn& column : columns)
        if (uses[column.caption + column.unit] > 1) column.caption += QStringLiteral(" [%1]").arg(FrameHex(column.code));
}

} // namespace

const HistoryValue& HistoryRow::Value(std::size_t column) const {
    return column < values.size() ? values[column] : NoValue;
}

QString MeterHistory::TimeText(const HistoryRow& row) const {
    switch (timeSource) {
    case HistoryTimeSource::LogStamp: return row.stamp;
    case HistoryTimeSource::MeterClock:
        // A refused frame has no clock, so its time stays empty here.
        return row.clock ? MomentText(*row.clock, true) : QString();
    case HistoryTimeSource::LineNumber: break;
    }
    return QString::number(row.line);
}

bool MeterHistory::GapBefore(std::size_t row) const {
    if (row == 0 || usualInterval_ <= 0) return false;
    const std::optional<double>& time = rows[row].time;
    const std::optional<double>& before = rows[row - 1].time;
    return time && before && *time - *before > GapFactor * usualInterval_;
}

MeterFilter ForMeter(const MeterKey& meter) {
    // The key is captured by value, so the filter may outlive the caller's key.
    return [meter](const MeterKey& key) { return key == meter; };
}

MeterFilter ForId(std::int32_t id) {
    return [id](const MeterKey& key) { return key.id == id; };
}

MeterFilter ForEveryMeter() {
    return [](const MeterKey&) { return true; };
}

MeterHistoryBuilder::MeterHistoryBuilder(MeterFilter wanted) : wanted_(std::move(wanted)) {}

// Frames must come in the log's order: PlaceInTime and GapBefore compare each row with the one
// added just before it.
void MeterHistoryBuilder::Add(qint64 line, const QString& stamp, QByteArrayView frame) {
    const std::optional<MeterHeader> header = ReadMeterHeader(frame);
    if (!header || !wanted_(header->meter)) return;
    // The row exists before decoding starts, so a refused frame keeps its place, with its error
    // instead of values. The reference stays valid for the rest of the call, because only columns,
    // not rows, are added after it.
    HistoryRow& row = history_.rows.emplace_back();
    row.line = line;
    row.stamp = stamp;
    row.meter = header->meter;
    try {
        decoder_.AnswerFromSlave(reinterpret_cast<const std::uint8_t*>(frame.data()), static_cast<std::size_t>(frame.size()));
    } catch (const std::exception& error) {
        row.error = ErrorBoxText(QString::fromUtf8(error.what()));
        return;
    }
    AddRecords(row);
}

// Reads the blocks of the decoder's latest frame, so it may run only after AnswerFromSlave has
// accepted the frame this row stands for.
void MeterHistoryBuilder::AddRecords(HistoryRow& row) {
    for (const mbus::Block& record : decoder_.Blocks()) {
        const mbus::StandardReading reading = mbus::ReadByStandard(record);
        const QByteArray code = RecordCode(record);
        auto column = columnOf_.constFind(code);
        if (column == columnOf_.constEnd()) {
            // The size before push_back is the index the new column is about to get; the two lines
            // must keep this order.
            column = columnOf_.insert(code, history_.columns.size());
            history_.columns.push_back({code, Caption(record, reading.quantity), FromUtf8(reading.unit),
                                        IsCounter(record, reading.quantity)});
        }
        if (row.values.size() <= *column) row.values.resize(*column + 1);
        // Index 0 is the empty alternative. A twin without a value therefore does not block a
        // later one that has it.
        if (row.values[*column].index() == 0) row.values[*column] = ValueOf(reading); // the first of twins counts
        // The frame's first moment that carries a time becomes the row's clock; a date alone
        // cannot place a row within its day.
        if (!row.clock && reading.kind == mbus::StandardReading::Kind::Moment && reading.withTime)
            row.clock = SecondsOfDayCount(reading.moment.days);
    }
}

// Times from the log's stamps when every row has one; a stamp without its day
// belongs to the day of the stamp before, or the next day when its clock time
// went back.
void MeterHistoryBuilder::PlaceInTime() {
    std::vector<HistoryRow>& rows = history_.rows;
    std::vector<std::optional<StampMoment>> stamps;
    stamps.reserve(rows.size());
    for (const HistoryRow& row : rows) stamps.push_back(ReadStampMoment(row.stamp));
    const bool everyStamp = std::all_of(stamps.begin(), stamps.end(), [](const auto& s) { return s.has_value(); });
    // Refused rows are excused, since they could not deliver a clock; one accepted row without it
    // rules the meter's clock out for the whole history.
    const bool everyClock = std::all_of(rows.begin(), rows.end(), [](const HistoryRow& r) { return r.clock || !r.error.isEmpty(); });
    if (everyStamp && !rows.empty()) {
        history_.timeSource = HistoryTimeSource::LogStamp;
        double day = 0;
        double before = 0;
        for (std::size_t k = 0; k < rows.size(); ++k) {
            // After 23:59:50 (86390 s) a stamp of 00:00:10 is smaller, so the day moves on by
            // 86400 and the row stands at 86410, 20 s later. If no stamp names a day, times count
            // from the midnight before the first row.
            if (stamps[k]->dayStart) day = *stamps[k]->dayStart;
            else if (stamps[k]->secondsOfDay < before) day += SecondsPerDay;
            before = stamps[k]->secondsOfDay;
            rows[k].time = day + before;
        }
    } else if (everyClock && !rows.empty()) {
        history_.timeSource = HistoryTimeSource::MeterClock;
        for (HistoryRow& row : rows) row.time = row.clock;
    } else {
        history_.timeSource = HistoryTimeSource::LineNumber;
        for (HistoryRow& row : rows) row.time = static_cast<double>(row.line);
    }
    // Steps that go back, stand still or touch a row without a time are left out, so they cannot
    // pull the median down.
    std::vector<double> intervals;
    for (std::size_t k = 1; k < rows.size(); ++k)
        if (rows[k].time && rows[k - 1].time && *rows[k].time > *rows[k - 1].time)
            intervals.push_back(*rows[k].time - *rows[k - 1].time);
    history_.usualInterval_ = Median(std::move(intervals));
}

// Callable on an rvalue only, because the history is moved out and the builder has nothing left to
// go on with. Captions wait until here, as a twin may first appear in the last frame.
MeterHistory MeterHistoryBuilder::Finish() && {
    PlaceInTime();
    MakeCaptionsDistinct(history_.columns);
    return std::move(history_);
}

QString HistoryValueText(const HistoryValue& value, const QLocale& locale) {
    // The shortest form that reads back as the same double: 0.1 stays 0.1, without trailing
    // rounding digits.
    if (const auto* number = std::get_if<double>(&value)) return locale.toString(*number, 'g', QLocale::FloatingPointShortest);
    if (const auto* text = std::get_if<QString>(&value)) return *text;
    return {};
}

// As consumption, the values 5, 7, none, 10, 14 give the runs {2} and {4}: 5 and 10 only serve as
// the base for the value after them.
std::vector<HistoryRun> HistoryRuns(const MeterHistory& history, std::size_t column, bool consumption) {
    std::vector<HistoryRun> runs(1);
    const double* before = nullptr; // the value of the row before, in the same run
    for (std::size_t k = 0; k < history.rows.size(); ++k) {
        const HistoryRow& row = history.rows[k];
        const double* number = std::get_if<double>(&row.Value(column));
        if (!number || !row.time || history.GapBefore(k)) {
            // A new run is opened only when the current one has points, so several breaks in a row
            // leave no empty runs between.
            if (!runs.back().empty()) runs.emplace_back();
            before = nullptr;
            // A row without a number or time just ends the run, while a row behind a gap goes on
            // and starts the next one.
            if (!number || !row.time) continue;
        }
        if (!consumption) runs.back().emplace_back(*row.time, *number);
        else if (before) runs.back().emplace_back(*row.time, *number - *before);
        before = number;
    }
    // Only the last run can be empty; without any points the result is an empty list.
    if (runs.back().empty()) runs.pop_back();
    return runs;
}

QString HistoryCsv(const MeterHistory& history, std::optional<std::vector<std::size_t>> columns) {
    // No list means all columns, whereas an empty list writes just line, time, ID and error. The
    // indices given must be valid for history.columns, as they are not checked.
    if (!columns) {
        columns.emplace(history.columns.size());
        std::iota(columns->begin(), columns->end(), std::size_t{0});
    }
    const QLocale plain = QLocale::c();
    QStringList heading = {QStringLiteral("line"), QStringLiteral("time"), QStringLiteral("id")};
    for (const std::size_t c : *columns) {
        const HistoryColumn& column = history.columns[c];
        heading += column.unit.isEmpty() ? column.caption : QStringLiteral("%1, %2").arg(column.caption, column.unit);
    }
    heading += QStringLiteral("error");
    QString text = CsvRecord(heading);
    for (const HistoryRow& row : history.rows) {
        QStringList fields = {QString::number(row.line), history.TimeText(row), IdText(row.meter.id)};
        for (const std::size_t c : *columns) fields += HistoryValueText(row.Value(c), plain);
        fields += row.error;
        text += CsvRecord(fields);
    }
    return text;
}

std::string HistoryJson(const MeterHistory& history) {
    // Indexed by the value of HistoryTimeSource, so the order must follow that of the enumeration.
    static constexpr std::array<std::string_view, 3> Sources = {"log", "meter", "line"};
    std::string out;
    JsonWriter json(out);
    json.BeginObject();
    json.Member("time_source", Sources[static_cast<std::size_t>(history.timeSource)]);
    json.Key("columns");
    json.BeginArray();
    for (const HistoryColumn& column : history.columns) {
        json.BeginObject();
        json.Member("code", FrameHex(column.code).toStdString());
        json.Member("caption", column.caption.toStdString());
        json.Member("unit", column.unit.isEmpty() ? std::nullopt : std::optional(column.unit.toStdString()));
        json.EndObject();
    }
    json.EndArray();
    json.Key("rows");
    json.BeginArray();
    for (const HistoryRow& row : history.rows) {
        json.BeginObject();
        json.Member("line", row.line);
        json.Member("time", history.TimeText(row).toStdString());
        json.Member("id", IdText(row.meter.id).toStdString());
        json.Key("values");
        json.BeginArray();
        // Runs over the history's columns, not the row's own values, so each array is as long as
        // "columns" and a position means the same column in both; cells a short row lacks become
        // null.
        for (std::size_t c = 0; c < history.columns.size(); ++c) {
            const HistoryValue& value = row.Value(c);
            if (const auto* number = std::get_if<double>(&value)) json.Value(*number);
            else if (const auto* text = std::get_if<QString>(&value)) json.Value(text->toStdString());
            else json.Null();
        }
        json.EndArray();
        json.Member("error", row.error.isEmpty() ? std::nullopt : std::optional(row.error.toStdString()));
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    json.EndLine();
    return out;
}

} // namespace report
