/*
 * Carries out the commands that scan or search the whole line, commission a meter or send raw
 * bytes, and prints what came of them. Scan, search and raw send each open a transport and run a
 * MeterLink over it, so the transport is declared first and outlives the link; commissioning
 * passes on the request alone. Results go to standard output through Say, accompanying notes
 * through Tell. A scan, search or raw send that got no answer ends through Failed, otherwise the
 * status is ReadAndAccepted.
 */
#include "BusCommands.h"

#include "Commissioning.h"
#include "ReadStatus.h"
#include "ScanProgress.h"
#include "SecondarySearch.h"

#include <QElapsedTimer>

#include <memory>

namespace {

using namespace meterlink;

// Whole seconds, cut off rather than rounded: 1999 ms gives "1 s".
QString Seconds(const QElapsedTimer& clock) { return QStringLiteral("%1 s").arg(clock.elapsed() / 1000); }

// A line of text or TSV, or a JSON object, for each meter found.
QString MeterLine(const FoundMeter& meter, report::OutputFormat format) {
    switch (format) {
    case report::OutputFormat::Tsv:
        // The two strings go in together; each later arg() fills the lowest marker still open, so
        // the order of the calls decides the columns.
        return QStringLiteral("%1\t%2\t%3\t%4\t%5")
            .arg(meter.id, meter.manufacturer)
            .arg(meter.version)
            .arg(meter.medium)
            .arg(meter.primary);
    case report::OutputFormat::Json: {
        QString letters = meter.manufacturer;
        // JSON needs a backslash escaped: A\B is written as A\\B.
        letters.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        return QStringLiteral(R"({"id":"%1","manufacturer":"%2","version":%3,"medium":%4,"primary":%5})")
            .arg(meter.id, letters)
            .arg(meter.version)
            .arg(meter.medium)
            .arg(meter.primary);
    }
    default:
        return QStringLiteral("ID %1, manufacturer %2, version %3, medium %4, primary address %5")
            .arg(meter.id, meter.manufacturer)
            .arg(meter.version)
            .arg(meter.medium)
            .arg(meter.primary);
    }
}

} // namespace

// Each address is printed as soon as it answered: a scan of the whole line
// takes minutes.
int ScanPrimary(const ReadOptions& options) {
    const std::unique_ptr<Transport> transport = OpenFor(options.request);
    // Both ends are asked: 1 to 250 makes 250 addresses.
    const int addresses = options.scan.last - options.scan.first + 1;
    int found = 0;
    QElapsedTimer clock;
    clock.start();
    {
        // Declared before the link, whose callback refers to it, and gone with this block before
        // the closing message is printed.
        ScanProgress progress;
        // Starting at -1 makes the first step show 0 done, as that address is only being asked;
        // the last of 250 shows 249.
        int done = -1; // the scan tells each address as it asks it
        MeterLink link(*transport, options.request.timing, options.request.retries, nullptr, [&](const QString& step) {
            ++done;
            progress.Show(QStringLiteral("%1: %2 of %3 addresses, %4 found, %5")
                              .arg(step)
                              .arg(done)
                              .arg(addresses)
                              .arg(found)
                              .arg(Seconds(clock)));
        });
        link.Scan(options.scan.first, options.scan.last, [&](const ScanHit& hit) {
            // A collision counts as found too, so a range that gave nothing but collisions does
            // not end as a failure.
            ++found;
            progress.Show({});
            Say(stdout, QStringLiteral("%1\t%2").arg(hit.address).arg(hit.collision ? "collision" : "E5"));
        });
    }
    if (found == 0)
        return Failed(QStringLiteral("%1: no meter answered at %2-%3")
                          .arg(transport->Name())
                          .arg(options.scan.first)
                          .arg(options.scan.last));
    return ReadAndAccepted;
}

int SearchBus(const ReadOptions& options) {
    const std::unique_ptr<Transport> transport = OpenFor(options.request);
    // Outside the block, since the summary needs it after the link and the progress display are
    // gone.
    SearchResult result;
    QElapsedTimer clock;
    clock.start();
    {
        ScanProgress progress;
        MeterLink link(*transport, options.request.timing, options.request.retries);
        result = SearchSecondary(
            link, options.searchMask,
            [&](const FoundMeter& meter) {
                // The progress text is emptied first, so that the meter's line does not run into
                // it.
                progress.Show({});
                Say(stdout, MeterLine(meter, options.format));
            },
            [&](int selections, int found) {
                progress.Show(
                    QStringLiteral("%1 selections, %2 found, %3").arg(selections).arg(found).arg(Seconds(clock)));
            });
    }
    // Masks the search could not narrow to one meter; they are told apart from the meters found
    // and not counted among them.
    for (const QString& mask : result.unresolved)
        Tell(QStringLiteral("several meters answered at %1: they differ in their manufacturer alone, or not at all")
                 .arg(mask));
    Tell(QStringLiteral("%1 meters found with %2 selections in %3")
             .arg(result.meters.size())
             .arg(result.selections)
             .arg(Seconds(clock)));
    // An unresolved mask means that something did answer, so only a search with neither result
    // fails.
    if (result.meters.isEmpty() && result.unresolved.isEmpty())
        return Failed(
            QStringLiteral("%1: no meter answered to %2").arg(transport->Name(), DigitsOf(options.searchMask)));
    return ReadAndAccepted;
}

int Commission(const ReadOptions& options) {
    const Announce announce = [](const QString& what) { Tell(what); };
    // No result is checked in any branch: reaching the return counts as success.
    switch (options.command) {
    case ReadCommand::SetAddress:
        // The cast keeps the low eight bits, so the address must be in range by now: 256 would be
        // sent as 0, yet printed as 256.
        SetPrimaryAddress(options.request, static_cast<std::uint8_t>(options.newAddress), announce);
        Say(stdout, QStringLiteral("the meter answers at %1").arg(options.newAddress));
        break;
    case ReadCommand::SetBaud:
        SetBaudRate(options.request, options.newBaud, announce);
        // Behind a TCP gateway the new speed is only reported as confirmed, because the gateway's
        // own bus speed has to follow separately.
        Say(stdout, std::holds_alternative<TcpEndpoint>(options.request.endpoint)
                        ? QStringLiteral(
                              "the meter confirmed %1 baud; the gateway's own speed on the bus must be set to it too")
                              .arg(options.newBaud)
                        : QStringLiteral("the meter answers at %1 baud").arg(options.newBaud));
        break;
    // Takes every command without a case above, so a new one added without its own case would
    // reset the meter.
    default:
        ResetApplication(options.request, announce);
        Say(stdout, QStringLiteral("the meter confirmed the reset"));
        break;
    }
    return ReadAndAccepted;
}

int SendRaw(const ReadOptions& options) {
    const std::unique_ptr<Transport> transport = OpenFor(options.request);
    MeterLink link(*transport, options.request.timing, options.request.retries);
    // Told before sending, so that the bytes are on record even when no answer comes; 0x10 0x5B
    // shows as "10 5B".
    Tell(QStringLiteral("sending %1 bytes to %2: %3")
             .arg(options.raw.size())
             .arg(transport->Name(), QString::fromLatin1(options.raw.toHex(' ').toUpper())));
    const QByteArray answer = link.Raw(options.raw);
    // An empty answer is how a timeout shows here.
    if (answer.isEmpty())
        return Failed(QStringLiteral("%1: timeout: no answer within %2 ms")
                          .arg(transport->Name())
                          .arg(options.request.timing.answer.count()));
    Say(stdout, QString::fromLatin1(answer.toHex(' ').toUpper()));
    return ReadAndAccepted;
}
