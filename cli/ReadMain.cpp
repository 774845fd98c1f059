// zorvik-read: reads a meter over a serial M-Bus master or a TCP gateway and
// prints what zorvik-decode prints for the same bytes; or scans a line.

#include "DecodeRun.h"
#include "Endpoint.h"
#include "LinkError.h"
#include "MeterLink.h"
#include "ReadOptions.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>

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

int UsageError(const QString& message) {
    Say(stderr, QStringLiteral("zorvik-read: %1\nTry 'zorvik-read --help'.").arg(message));
    return UsageStatus;
}

// One line per address that answered; a garbled answer means two meters or
// more share the address.
int Scan(const ReadOptions& options) {
    const std::unique_ptr<meterlink::Transport> transport = meterlink::Open(options.request.endpoint);
    meterlink::MeterLink link(*transport, options.request.timing, options.request.retries);
    const QList<meterlink::ScanHit> hits = link.Scan(options.scan->first, options.scan->last);
    for (const meterlink::ScanHit& hit : hits)
        Say(stdout, QStringLiteral("%1\t%2").arg(hit.address).arg(hit.collision ? "collision" : "E5"));
    if (hits.isEmpty())
        return Failed(QStringLiteral("%1: no meter answered at %2-%3")
                          .arg(transport->Name())
                          .arg(options.scan->first)
                          .arg(options.scan->last));
    return ReadAndAccepted;
}

// Each telegram is logged and reported as it arrives, so a read that fails
// later keeps what came before.
int Read(const ReadOptions& options) {
    QFile log(options.logFile);
    if (!options.logFile.isEmpty() && !log.open(QIODevice::Append | QIODevice::Text))
        return UsageError(QStringLiteral("cannot write %1: %2").arg(options.logFile, log.errorString()));
    DecodeRun run(options.format, InputLayout::WholeDump, stdout, stderr, OutputAndErrorShareDestination(), QStringLiteral("zorvik-read"));
    run.Start();
    const auto received = [&](const QByteArray& frame) {
        const QByteArray hex = frame.toHex(' ').toUpper();
        if (log.isOpen()) {
            log.write(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toUtf8() + '\t' + hex + '\n');
            log.flush();
        }
        run.DecodeDump(hex);
    };
    meterlink::ReadMeter(options.request, received);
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
