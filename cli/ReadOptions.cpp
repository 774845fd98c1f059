#include "ReadOptions.h"

#include <QCommandLineParser>

#include <chrono>

namespace {

using namespace meterlink;

// The highest address a read may name: 254 reaches the only meter on a line
// whatever its primary address.
constexpr int HighestReadAddress = 254;
constexpr int MaxRetries = 10;

QCommandLineOption Valued(const char* name, const char* description, const char* valueName) {
    return {QString::fromLatin1(name), QString::fromLatin1(description), QString::fromLatin1(valueName)};
}

std::optional<int> NumberIn(const QString& text, int least, int most) {
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok || number < least || number > most) return std::nullopt;
    return number;
}

} // namespace

std::variant<ReadOptions, QString> ParseReadOptions(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Reads an M-Bus meter (REQ_UD2) over a serial M-Bus master or a TCP gateway and prints what "
                       "zorvik-decode prints for the same bytes; or scans a line for meters.\n"
                       "Each answer must be whole within its deadline: the answer timeout, the longest frame's time "
                       "at the line's speed (261 bytes) and the gap (%1 ms at 2400 baud, %2 ms over TCP); slow bytes "
                       "cannot extend it.")
            .arg(SerialTiming(DefaultBaud).Deadline().count())
            .arg(TcpTiming().Deadline().count()));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption tcp = Valued("tcp", "A gateway that passes M-Bus bytes through TCP.", "host:port");
    const QCommandLineOption serial = Valued("serial", "A serial port with an M-Bus level converter.", "device");
    const QCommandLineOption baud = Valued("baud", "The serial line's speed (default 2400; 8E1).", "N");
    const QCommandLineOption address = Valued("address", "The meter's primary address, 0-250 (254: the only meter).", "N");
    const QCommandLineOption secondary =
        Valued("secondary", "The meter's secondary address: 8 digits, F for any digit.", "ID");
    const QCommandLineOption format({QStringLiteral("f"), QStringLiteral("format")},
                                    QStringLiteral("Output format: text (default), tsv, json or explain, as zorvik-decode's."),
                                    QStringLiteral("format"), QStringLiteral("text"));
    const QCommandLineOption all(QStringLiteral("all"), QStringLiteral("Every telegram while the meter announces more."));
    const QCommandLineOption timeout =
        Valued("timeout", "How long to wait for an answer's first byte (default: from the line).", "MS");
    const QCommandLineOption gap = Valued("gap", "How long a pause between an answer's bytes may be (default: from the line).", "MS");
    const QCommandLineOption retries = Valued("retries", "How often to repeat a request that got no usable answer (default 2).", "N");
    const QCommandLineOption log = Valued("log", "Append each frame read as a line: ISO-8601 time, tab, hex.", "FILE");
    const QCommandLineOption scan(QStringLiteral("scan"), QStringLiteral("List the primary addresses that answer SND_NKE."));
    const QCommandLineOption from = Valued("from", "The first address to scan (default 0).", "N");
    const QCommandLineOption to = Valued("to", "The last address to scan (default 250).", "N");
    parser.addOptions({tcp, serial, baud, address, secondary, format, all, timeout, gap, retries, log, scan, from, to});

    if (!parser.parse(arguments)) return parser.errorText();
    if (parser.isSet(QStringLiteral("help"))) parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version"))) parser.showVersion();
    if (!parser.positionalArguments().isEmpty())
        return QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().constFirst());

    ReadOptions options;
    ReadRequest& request = options.request;
    if (parser.isSet(tcp) == parser.isSet(serial)) return QStringLiteral("give either --tcp HOST:PORT or --serial DEVICE");
    if (parser.isSet(tcp)) {
        const std::optional<TcpEndpoint> endpoint = ParseHostPort(parser.value(tcp));
        if (!endpoint) return QStringLiteral("--tcp wants HOST:PORT, not '%1'").arg(parser.value(tcp));
        if (parser.isSet(baud)) return QStringLiteral("--baud belongs to --serial");
        request.endpoint = *endpoint;
    } else {
        if (parser.value(serial).isEmpty()) return QStringLiteral("--serial wants a device, not ''");
        SerialEndpoint endpoint{parser.value(serial)};
        if (parser.isSet(baud)) {
            const std::optional<int> speed = NumberIn(parser.value(baud), 1, 4'000'000);
            if (!speed) return QStringLiteral("--baud wants a speed in baud, not '%1'").arg(parser.value(baud));
            endpoint.baud = *speed;
        }
        request.endpoint = endpoint;
    }

    std::optional<std::chrono::milliseconds> answerTimeout;
    std::optional<std::chrono::milliseconds> interByteGap;
    for (auto [option, wait] : {std::pair{&timeout, &answerTimeout}, std::pair{&gap, &interByteGap}}) {
        if (!parser.isSet(*option)) continue;
        const std::optional<int> ms = NumberIn(parser.value(*option), 1, 600'000);
        if (!ms) return QStringLiteral("--%1 wants milliseconds, not '%2'").arg(option->names().constFirst(), parser.value(*option));
        *wait = std::chrono::milliseconds{*ms};
    }
    request.timing = TimingFor(request.endpoint, answerTimeout, interByteGap);
    if (parser.isSet(retries)) {
        const std::optional<int> count = NumberIn(parser.value(retries), 0, MaxRetries);
        if (!count) return QStringLiteral("--retries wants 0 to %1, not '%2'").arg(MaxRetries).arg(parser.value(retries));
        request.retries = *count;
    }

    if (parser.isSet(scan)) {
        for (const QCommandLineOption* readOnly : {&address, &secondary, &format, &all, &log})
            if (parser.isSet(*readOnly)) return QStringLiteral("--%1 does not go with --scan").arg(readOnly->names().constLast());
        ScanRange range;
        for (auto [option, bound] : {std::pair{&from, &range.first}, std::pair{&to, &range.last}}) {
            if (!parser.isSet(*option)) continue;
            const std::optional<int> number = NumberIn(parser.value(*option), LowestPrimaryAddress, HighestPrimaryAddress);
            if (!number) return QStringLiteral("--%1 wants an address 0-250, not '%2'").arg(option->names().constFirst(), parser.value(*option));
            *bound = *number;
        }
        if (range.first > range.last) return QStringLiteral("--from is above --to");
        options.scan = range;
        return options;
    }
    if (parser.isSet(from) || parser.isSet(to)) return QStringLiteral("--from and --to go with --scan");

    if (parser.isSet(address) == parser.isSet(secondary)) return QStringLiteral("give either --address N or --secondary ID");
    if (parser.isSet(address)) {
        const std::optional<int> primary = NumberIn(parser.value(address), LowestPrimaryAddress, HighestReadAddress);
        if (!primary) return QStringLiteral("--address wants 0-254, not '%1'").arg(parser.value(address));
        request.address = static_cast<std::uint8_t>(*primary);
    } else {
        const std::optional<SecondaryId> id = ParseSecondaryId(parser.value(secondary));
        if (!id) return QStringLiteral("--secondary wants up to 8 digits (F: any), not '%1'").arg(parser.value(secondary));
        request.address = *id;
    }
    const std::optional<report::OutputFormat> chosen = report::OutputFormatNamed(parser.value(format));
    if (!chosen) return QStringLiteral("unknown format '%1': use text, tsv, json or explain").arg(parser.value(format));
    options.format = *chosen;
    request.allTelegrams = parser.isSet(all);
    options.logFile = parser.value(log);
    return options;
}
