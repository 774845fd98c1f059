// zorvik-read: reads a meter over a serial M-Bus master or a TCP gateway and
// prints what zorvik-decode prints for the same bytes, once or on a
// schedule; or finds the meters on a line, or commissions one.

#include "BusCommands.h"
#include "DecodeRun.h"
#include "Endpoint.h"
#include "FrameLog.h"
#include "LinkError.h"
#include "MeterLink.h"
#include "Polling.h"
#include "ReadOptions.h"
#include "ReadReport.h"
#include "ReadStatus.h"

#include <QCoreApplication>

#include <cstdio>
#include <memory>

namespace {

// Reads once. The report is built in a try block of its own because a log that can't be opened is
// answered as a usage error, while one that fails during the read gets LogNotWritten. The pointer
// lets the report outlive that block.
int Read(const ReadOptions& options) {
    std::unique_ptr<ReadReport> report;
    try {
        report = std::make_unique<ReadReport>(options.format, options.fields, options.logFile);
    } catch (const LogFailed& failure) {
        return UsageError(QString::fromStdString(failure.what()));
    }
    try {
        // Reaching the cap is only told to the user; the exit status still comes from the report.
        if (meterlink::ReadMeter(options.request, [&](const QByteArray& frame) { report->Received(frame); }) ==
            meterlink::ReadEnd::TelegramCap)
            Tell(QStringLiteral("stopped after %1 telegrams, though the meter announces more")
                     .arg(meterlink::MaxTelegrams));
    } catch (const meterlink::LinkError& error) {
        // Finishes the report of the frames that did arrive; its status is dropped in favour of
        // the failure's.
        report->Finish();
        return Failed(QString::fromStdString(error.what()));
    } catch (const LogFailed& failure) {
        report->Finish();
        return LogNotWritten(QString::fromStdString(failure.what()));
    }
    return report->Finish();
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zorvik-read"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZORVIK_VERSION));

    const auto parsed = ParseReadOptions(QCoreApplication::arguments());
    if (const QString* usage = std::get_if<QString>(&parsed)) return UsageError(*usage);
    ReadOptions options = std::get<ReadOptions>(parsed);
    options.request.warned = [](const QString& warning) { Tell(QStringLiteral("warning: ") + warning); };
    // Declared outside the try block because the tap holds a reference to it and is called while
    // the commands below run. Copies of the request, such as Poll makes for each meter, carry the
    // same reference.
    std::unique_ptr<FrameLog> monitor;
    try {
        if (!options.monitorFile.isEmpty()) {
            monitor = std::make_unique<FrameLog>(options.monitorFile);
            options.request.tap = [&monitor](meterlink::Direction direction, const QByteArray& bytes) {
                // The bytes 0x10 0x5B sent give the text "TX", a tab and "10 5B".
                monitor->Append((direction == meterlink::Direction::Sent ? "TX\t" : "RX\t") +
                                bytes.toHex(' ').toUpper());
            };
        }
    } catch (const LogFailed& failure) {
        return UsageError(QString::fromStdString(failure.what()));
    }
    try {
        switch (options.command) {
        // Poll dereferences options.every, so it may be called only when an interval was given.
        case ReadCommand::Read: return options.every ? Poll(options) : Read(options);
        case ReadCommand::Scan: return ScanPrimary(options);
        case ReadCommand::Search: return SearchBus(options);
        case ReadCommand::Send: return SendRaw(options);
        // SetAddress, SetBaud and Reset end up here; a new ReadCommand without a case of its own
        // would too.
        default: return Commission(options);
        }
    } catch (const meterlink::LinkError& error) {
        return Failed(QString::fromStdString(error.what()));
    } catch (const LogFailed& failure) {
        return LogNotWritten(QString::fromStdString(failure.what()));
    }
}
