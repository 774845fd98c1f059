// zorvik-read: reads a meter over a serial M-Bus master or a TCP gateway and
// prints what zorvik-decode prints for the same bytes; or scans a line.

#include "DecodeRun.h"
#include "Endpoint.h"
#include "FrameLog.h"
#include "LinkError.h"
#include "MeterLink.h"
#include "ReadOptions.h"
#include "ScanProgress.h"

#include <QCoreApplication>

#include <cstdio>
#include <memory>

namespace {

constexpr int ReadAndAccepted = 0;
constexpr int UsageStatus = 2;
constexpr int NoUsableAnswer = 3;

void Say(std::FILE* stream, const QString& line) {
    const QByteArray text = (line + QLatin1Char('\n')).toUtf8();
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stream);
    std::fflush(stream);
}

int Failed(const QString& message) {
    Say(stderr, QStringLiteral("zorvik-read: ") + message);
    return NoUsableAnswer;
}

int LogNotWritten(const QString& message) {
    Say(stderr, QStringLiteral("zorvik-read: ") + message);
    return UsageStatus;
}

int UsageError(const QString& message) {
    Say(stderr, QStringLiteral("zorvik-read: %1\nTry 'zorvik-read --help'.").arg(message));
    return UsageStatus;
}

// One line per address that answered; a garbled answer means two meters or
// more share the address.
int Scan(const ReadOptions& options) {
    const std::unique_ptr<meterlink::Transport> transport = meterlink::Open(options.request.endpoint);
    QList<meterlink::ScanHit> hits;
    {
        ScanProgress progress;
        meterlink::MeterLink link(*transport, options.request.timing, options.request.retries, nullptr,
                                  [&](const QString& step) { progress.Show(step); });
        hits = link.Scan(options.scan->first, options.scan->last);
    }
    for (const meterlink::ScanHit& hit : hits)
        Say(stdout, QStringLiteral("%1\t%2").arg(hit.address).arg(hit.collision ? "collision" : "E5"));
    if (hits.isEmpty())
        return Failed(QStringLiteral("%1: no meter answered at %2-%3")
                          .arg(transport->Name())
                          .arg(options.scan->first)
                          .arg(options.scan->last));
    return ReadAndAccepted;
}

// Each telegram is reported, written out and logged before the next
// request, so a read that fails later keeps what came before.
int Read(const ReadOptions& options) {
    std::unique_ptr<FrameLog> log;
    try {
        log = std::make_unique<FrameLog>(options.logFile);
    } catch (const LogFailed& failure) {
        return UsageError(QString::fromStdString(failure.what()));
    }
    DecodeRun run(options.format, InputLayout::WholeDump, stdout, stderr, OutputAndErrorShareDestination(), QStringLiteral("zorvik-read"));
    run.Start();
    const auto received = [&](const QByteArray& frame) {
        run.DecodeFrame(frame);
        run.WriteOut();
        log->Append(frame.toHex(' ').toUpper());
    };
    try {
        if (meterlink::ReadMeter(options.request, received) == meterlink::ReadEnd::TelegramCap)
            Say(stderr, QStringLiteral("zorvik-read: stopped after %1 telegrams, though the meter announces more")
                            .arg(meterlink::MaxTelegrams));
    } catch (const meterlink::LinkError& error) {
        run.Finish();
        return Failed(QString::fromStdString(error.what()));
    } catch (const LogFailed& failure) {
        run.Finish();
        return LogNotWritten(QString::fromStdString(failure.what()));
    }
    return run.Finish();
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zorvik-read"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZORVIK_VERSION));

    const auto parsed = ParseReadOptions(QCoreApplication::arguments());
    if (const QString* usage = std::get_if<QString>(&parsed)) return UsageError(*usage);
    const ReadOptions& options = std::get<ReadOptions>(parsed);
    try {
        return options.scan ? Scan(options) : Read(options);
    } catch (const meterlink::LinkError& error) {
        return Failed(QString::fromStdString(error.what()));
    }
}
