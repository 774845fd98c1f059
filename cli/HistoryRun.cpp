/*
 * Collects the frames found in all inputs into one history and writes it as CSV or JSON in a
 * single piece at the end. Each input runs through a line reader into a frame finder, which hands
 * its frames to the shared builder. The exit status only rises on the way: 1 for no frame or a
 * refused one, 2 for an input or output that failed.
 */
#include "HistoryRun.h"

#include "CheckedWrite.h"
#include "FrameFinder.h"
#include "HexDump.h"
#include "LineReader.h"
#include "MeterHistory.h"
#include "Utf8Text.h"

#include <QFile>

#include <algorithm>

namespace {

void Complain(std::FILE* err, const QString& message) {
    std::fprintf(err, "zorvik-decode: %s\n", message.toUtf8().constData());
}

// Every frame of the input goes to the builder; returns why it could not be read, if it could not.
std::optional<QString> ReadFrames(const InputName& input, report::MeterHistoryBuilder& builder) {
    QFile device;
    if (std::optional<QString> failure = OpenInput(input, device)) return failure;
    // A read error midway keeps the frames already added; they still appear in the history.
    try {
        report::Utf8Text text(device);
        report::FrameFinder finder([&builder](report::FoundFrame&& frame) { builder.Add(frame.line, frame.stamp, frame.bytes); });
        report::LineReader reader(text, report::DumpLimit);
        while (const std::optional<report::LineReader::Line> line = reader.Next())
            finder.AddLine(line->bytes, line->number, line->offset);
        // Comes after the last line, as it tells the finder that no more input follows.
        finder.Finish();
    } catch (const report::ReadError& error) {
        return QString::fromLocal8Bit(error.what());
    }
    return std::nullopt;
}

} // namespace

int WriteHistory(const QList<InputName>& inputs, HistoryFormat format, std::optional<std::int32_t> id, std::FILE* out,
                 std::FILE* err) {
    const QList<InputName> named = inputs.isEmpty() ? QList<InputName>{{QStringLiteral("-"), "-"}} : inputs;
    report::MeterHistoryBuilder builder(id ? report::ForId(*id) : report::ForEveryMeter());
    int status = 0;
    // An unreadable input is told and skipped, and the remaining ones are still read.
    for (const InputName& input : named)
        if (const std::optional<QString> failure = ReadFrames(input, builder)) {
            Complain(err, QStringLiteral("cannot read %1: %2").arg(input.shown, *failure));
            status = 2;
        }
    // Finish is called on an rvalue, so the builder is used up and must not be touched again.
    const report::MeterHistory history = std::move(builder).Finish();
    if (history.rows.empty()) {
        Complain(err, id ? QStringLiteral("no M-Bus frame of the meter %1 found").arg(report::IdText(*id))
                         : QStringLiteral("no M-Bus frame found"));
        status = std::max(status, 1);
    }
    const auto refused = [](const report::HistoryRow& row) { return !row.error.isEmpty(); };
    // max keeps the graver status: a refused row after an unreadable input leaves 2, not 1.
    if (std::any_of(history.rows.begin(), history.rows.end(), refused)) status = std::max(status, 1);
    try {
        // Written even without rows, so the output has its format's empty form beside the message.
        WriteAll(out, format == HistoryFormat::Csv ? report::HistoryCsv(history).toStdString() : report::HistoryJson(history));
    } catch (const OutputFailed& failure) {
        Complain(err, failure.Message());
        return 2;
    }
    return status;
}
