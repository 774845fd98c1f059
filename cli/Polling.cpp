/*
 * Reads a list of meters in repeated rounds until a signal sets the stop flag or a log can't be
 * written. One ReadReport lives through all rounds and takes each frame through the received
 * callback. The same flag is handed to ReadMeter and watched by WaitUntil, so a stop takes effect
 * during a read as well as between rounds.
 */
#include "Polling.h"

#include "Interrupt.h"
#include "LinkError.h"
#include "ReadReport.h"
#include "ReadStatus.h"

#include <QDeadlineTimer>
#include <QThread>

#include <memory>

namespace {

using namespace meterlink;

// Waits for the next round, looking at the flag as often as a read does.
void WaitUntil(QDeadlineTimer next, const std::atomic<bool>& stop) {
    // Sleeps in slices no longer than CancelPoll, and the last one is cut to the time left so the
    // round isn't late.
    while (!stop && !next.hasExpired())
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(CancelPoll.count(), next.remainingTime())));
}

} // namespace

int Poll(const ReadOptions& options) {
    std::unique_ptr<ReadReport> report;
    try {
        report = std::make_unique<ReadReport>(options.format, options.fields, options.logFile);
    } catch (const LogFailed& failure) {
        return UsageError(QString::fromStdString(failure.what()));
    }
    const std::atomic<bool>& stop = CatchInterrupt();
    const auto received = [&](const QByteArray& frame) { report->Received(frame); };
    try {
        while (!stop) {
            // Set before the reads, so the interval runs from start to start: with 60 s and 20 s
            // of reading, the wait is 40 s. A round that overruns is followed by the next at once,
            // and lost rounds aren't made up.
            const QDeadlineTimer next(std::chrono::duration_cast<std::chrono::milliseconds>(*options.every));
            for (const MeterAddress& meter : options.meters) {
                ReadRequest request = options.request;
                request.address = meter;
                try {
                    ReadMeter(request, received, &stop);
                } catch (const Cancelled&) {
                    // Leaves the loop over the meters, not the rounds; with the flag set,
                    // WaitUntil returns at once and the outer loop ends.
                    break;
                } catch (const LinkError& error) {
                    const QString message = QString::fromStdString(error.what());
                    Tell(message);
                    // A LogFailed thrown here passes the handlers beside it and ends the polling
                    // in the outer one.
                    report->Log().AppendError(message);
                }
            }
            WaitUntil(next, stop);
        }
    } catch (const LogFailed& failure) {
        report->Finish();
        return LogNotWritten(QString::fromStdString(failure.what()));
    }
    Tell(QStringLiteral("stopped"));
    return report->Finish();
}
