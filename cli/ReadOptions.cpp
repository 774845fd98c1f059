/*
 * Turns the command line into a checked ReadOptions, or into the message for the first thing wrong
 * with it. ParseReadOptions settles the endpoint first, then the timing that depends on it, then
 * the single command, and then refuses options that don't go with that command. Scan, search and
 * send return as soon as their own values are read. A read and the commissioning commands go on to
 * the meter's address, and only a read reaches the interval, output format and log. The helpers
 * above it report bad values as an empty optional, except ChooseFormat, where empty means success.
 */
#include "ReadOptions.h"

#include "Commissioning.h"
#include "MeterList.h"

#include <QCommandLineParser>

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

using namespace meterlink;

// The highest address a read may name: 254 reaches the only meter on a line
// whatever its primary address.
constexpr int HighestReadAddress = 254;
constexpr int MaxRetries = 10;
// IntervalOf divides this by the unit's length, which keeps its multiplication in range.
constexpr int MaxIntervalSeconds = 7 * 24 * 3600; // a week

// The texts are decoded as Latin-1, so a literal passed here must not hold UTF-8 characters beyond
// ASCII.
QCommandLineOption Valued(const char* name, const char* description, const char* valueName) {
    return {QString::fromLatin1(name), QString::fromLatin1(description), QString::fromLatin1(valueName)};
}

// Both bounds are inclusive. Text that isn't wholly a decimal number, or that overflows an int,
// gives nothing, just as a number out of range does.
std::optional<int> NumberIn(const QString& text, int least, int most) {
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok || number < least || number > most) return std::nullopt;
    return number;
}

// Returns the error message, or nothing once options.format is set. When the option wasn't given,
// the parser supplies its default "text", so callers need no isSet check.
std::optional<QString> ChooseFormat(const QString& name, ReadOptions& options) {
    const std::optional<report::OutputFormat> chosen = report::OutputFormatNamed(name);
    if (!chosen) return QStringLiteral("unknown format '%1': use text, tsv, json or explain").arg(name);
    options.format = *chosen;
    return std::nullopt;
}

// QByteArray::fromHex skips characters that aren't hex instead of failing, so the text is checked
// here separately. Spaces may stand anywhere, but the digits must pair up: "0A 1" has three and is
// refused. Empty text passes, so the caller has to check for that itself.
bool IsHex(const QString& text) {
    const QString digits = QString(text).remove(QLatin1Char(' '));
    return digits.size() % 2 == 0 && std::all_of(digits.begin(), digits.end(), [](QChar c) {
               return c.isDigit() || QStringLiteral("abcdefABCDEF").contains(c);
           });
}

// "30s", "15m", "1h": at least a second.
std::optional<std::chrono::seconds> IntervalOf(const QString& text) {
    // The suffix is required and in lower case: "15m" gives 15 * 60 = 900 seconds, while "15" and
    // "15M" give nothing. The count's upper limit depends on the unit, so each stops at a week:
    // 604800s, 10080m or 168h.
    static const std::pair<QChar, int> units[] = {{u's', 1}, {u'm', 60}, {u'h', 3600}};
    for (const auto& [unit, seconds] : units) {
        if (!text.endsWith(unit)) continue;
        const std::optional<int> count = NumberIn(text.chopped(1), 1, MaxIntervalSeconds / seconds);
        if (count) return std::chrono::seconds{*count * seconds};
    }
    return std::nullopt;
}

} // namespace

// Checks run in order and the first failure is returned, so later steps may rely on earlier ones.
// Moving a check can change which message the user sees, or use a value before it is settled.
std::variant<ReadOptions, QString> ParseReadOptions(const QStringList& arguments) {
    QCommandLineParser parser;
    // The deadlines shown are computed from the default timings, so the help text follows when
    // those change.
    parser.setApplicationDescription(
        QStringLiteral("Reads an M-Bus meter (REQ_UD2) over a serial M-Bus master or a TCP gateway and prints what "
                       "zorvik-decode prints for the same bytes, once or on a schedule; or finds the meters on a line "
                       "(--scan, --search), commissions one (--set-address, --set-baud, --reset) or sends raw bytes.\n"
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
    const QCommandLineOption fields(
        QStringLiteral("fields"),
        QStringLiteral("With -f json: every frame also carries \"fields\", each byte's field and meaning."));
    const QCommandLineOption all(QStringLiteral("all"), QStringLiteral("Every telegram while the meter announces more."));
    const QCommandLineOption timeout =
        Valued("timeout", "How long to wait for an answer's first byte (default: from the line).", "MS");
    const QCommandLineOption gap = Valued("gap", "How long a pause between an answer's bytes may be (default: from the line).", "MS");
    const QCommandLineOption retries = Valued("retries", "How often to repeat a request that got no usable answer (default 2).", "N");
    const QCommandLineOption log = Valued("log", "Append each frame read as a line: ISO-8601 time, tab, hex.", "FILE");
    const QCommandLineOption scan(
        QStringLiteral("scan"), QStringLiteral("List the primary addresses that answer SND_NKE, each as it answers."));
    const QCommandLineOption from = Valued("from", "The first address to scan (default 0).", "N");
    const QCommandLineOption to = Valued("to", "The last address to scan (default 250).", "N");
    const QCommandLineOption parity =
        Valued("parity", "The serial line's parity: even (default; a port that refuses it is used without) or none.",
               "even|none");
    const QCommandLineOption search(
        QStringLiteral("search"), QStringLiteral("Find every meter by its secondary address, each printed as found."));
    const QCommandLineOption mask =
        Valued("mask", "The IDs to search among: 8 digits, F for any (default FFFFFFFF).", "ID");
    const QCommandLineOption setAddress =
        Valued("set-address", "Give the one meter addressed a new primary address, 0-250.", "M");
    const QCommandLineOption setBaud = Valued("set-baud", "Switch the one meter addressed to 300-38400 baud.", "B");
    const QCommandLineOption reset(QStringLiteral("reset"),
                                   QStringLiteral("Reset the application of the one meter addressed (CI 50)."));
    const QCommandLineOption send = Valued("send", "Send these bytes as they are and print what came back.", "HEX");
    const QCommandLineOption every = Valued(
        "every", "Read again and again, a round every N seconds, minutes or hours (15m), until stopped.", "N[s|m|h]");
    const QCommandLineOption meters =
        Valued("meters", "With --every: the meters to read, a primary or secondary address a line.", "FILE");
    const QCommandLineOption monitor =
        Valued("monitor", "Append every byte sent and received: time, TX or RX, hex.", "FILE");
    // An option left out of this list is unknown to the parser: giving it is an error, and isSet
    // is false for it.
    parser.addOptions({tcp,     serial,     baud,    parity, address, secondary, format, fields, all,
                       timeout, gap,        retries, log,    scan,    from,      to,     search,
                       mask,    setAddress, setBaud, reset,  send,    every,     meters, monitor});

    // parse() is used rather than process(), which would print the error and exit by itself; this
    // way the caller gets the text. Help and version come next, before the required options are
    // checked, so --help works without an endpoint.
    if (!parser.parse(arguments)) return parser.errorText();
    if (parser.isSet(QStringLiteral("help"))) parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version"))) parser.showVersion();
    if (!parser.positionalArguments().isEmpty())
        return QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().constFirst());

    ReadOptions options;
    ReadRequest& request = options.request;
    // Equal means both or neither was given, and either is refused.
    if (parser.isSet(tcp) == parser.isSet(serial)) return QStringLiteral("give either --tcp HOST:PORT or --serial DEVICE");
    if (parser.isSet(tcp)) {
        const std::optional<TcpEndpoint> endpoint = ParseHostPort(parser.value(tcp));
        if (!endpoint) return QStringLiteral("--tcp wants HOST:PORT, not '%1'").arg(parser.value(tcp));
        // Rejected rather than ignored, so nobody believes a TCP gateway's line speed was set from
        // here.
        for (const QCommandLineOption* serialOnly : {&baud, &parity})
            if (parser.isSet(*serialOnly))
                return QStringLiteral("--%1 belongs to --serial").arg(serialOnly->names().constFirst());
        request.endpoint = *endpoint;
    } else {
        if (parser.value(serial).isEmpty()) return QStringLiteral("--serial wants a device, not ''");
        SerialEndpoint endpoint{parser.value(serial)};
        // Without --baud or --parity the endpoint keeps its own defaults.
        if (parser.isSet(baud)) {
            const std::optional<int> speed = NumberIn(parser.value(baud), 1, 4'000'000);
            if (!speed) return QStringLiteral("--baud wants a speed in baud, not '%1'").arg(parser.value(baud));
            endpoint.baud = *speed;
        }
        if (parser.isSet(parity)) {
            const QString chosen = parser.value(parity);
            if (chosen != QStringLiteral("even") && chosen != QStringLiteral("none"))
                return QStringLiteral("--parity wants even or none, not '%1'").arg(chosen);
            endpoint.evenParity = chosen == QStringLiteral("even");
        }
        request.endpoint = endpoint;
    }

    std::optional<std::chrono::milliseconds> answerTimeout;
    std::optional<std::chrono::milliseconds> interByteGap;
    // Walks both waiting times with the same check, 1 ms to 600000 ms (ten minutes). The one not
    // given stays empty, which tells TimingFor to choose it.
    for (auto [option, wait] : {std::pair{&timeout, &answerTimeout}, std::pair{&gap, &interByteGap}}) {
        if (!parser.isSet(*option)) continue;
        const std::optional<int> ms = NumberIn(parser.value(*option), 1, 600'000);
        if (!ms) return QStringLiteral("--%1 wants milliseconds, not '%2'").arg(option->names().constFirst(), parser.value(*option));
        *wait = std::chrono::milliseconds{*ms};
    }
    // Has to follow the endpoint block, since the timing is derived from the finished endpoint,
    // its baud rate included.
    request.timing = TimingFor(request.endpoint, answerTimeout, interByteGap);
    if (parser.isSet(retries)) {
        const std::optional<int> count = NumberIn(parser.value(retries), 0, MaxRetries);
        if (!count) return QStringLiteral("--retries wants 0 to %1, not '%2'").arg(MaxRetries).arg(parser.value(retries));
        request.retries = *count;
    }

    // Read before the commands part ways, so the monitor works with each of them. An option not
    // given yields an empty string, which main takes as no monitor.
    options.monitorFile = parser.value(monitor);

    // One command at most; reading is what is left.
    const std::pair<const QCommandLineOption*, ReadCommand> commands[] = {
        {&scan, ReadCommand::Scan},       {&search, ReadCommand::Search}, {&setAddress, ReadCommand::SetAddress},
        {&setBaud, ReadCommand::SetBaud}, {&reset, ReadCommand::Reset},   {&send, ReadCommand::Send},
    };
    // Stays null for a plain read. The messages further down dereference it only where the command
    // is known not to be Read.
    const QCommandLineOption* given = nullptr;
    for (const auto& [option, command] : commands) {
        if (!parser.isSet(*option)) continue;
        // A second command is refused whatever its order on the command line; the message names
        // the two in the order of the table.
        if (given)
            return QStringLiteral("--%1 and --%2 are two commands: give one")
                .arg(given->names().constFirst(), option->names().constFirst());
        given = option;
        options.command = command;
    }
    // What belongs to one command only.
    const std::pair<const QCommandLineOption*, ReadCommand> owned[] = {
        {&from, ReadCommand::Scan},  {&to, ReadCommand::Scan},     {&mask, ReadCommand::Search},
        {&every, ReadCommand::Read}, {&meters, ReadCommand::Read},
    };
    // Needs options.command to be final. With no command given it is Read, so --from alone is
    // refused here, while --every passes.
    for (const auto& [option, command] : owned)
        if (parser.isSet(*option) && options.command != command)
            return command == ReadCommand::Scan ? QStringLiteral("--from and --to go with --scan")
                   : command == ReadCommand::Search
                       ? QStringLiteral("--mask goes with --search")
                       : QStringLiteral("--%1 goes with a read").arg(option->names().constFirst());

    const bool reads = options.command == ReadCommand::Read;
    const bool addressed = reads || options.command == ReadCommand::SetAddress ||
                           options.command == ReadCommand::SetBaud || options.command == ReadCommand::Reset;
    // A read may have all six options, a search also --format, and the commissioning commands
    // --address and --secondary. So --search -f json passes, and --scan --log FILE is refused.
    for (const QCommandLineOption* option : {&format, &fields, &all, &log, &address, &secondary}) {
        const bool belongs = reads || (option == &format && options.command == ReadCommand::Search) ||
                             (addressed && (option == &address || option == &secondary));
        // For a read, belongs is true throughout, so given is not null when the message is built.
        // constLast picks the long name, "format" rather than "f".
        if (parser.isSet(*option) && !belongs)
            return QStringLiteral("--%1 does not go with --%2")
                .arg(option->names().constLast(), given->names().constFirst());
    }

    switch (options.command) {
    case ReadCommand::Scan:
        // A bound that isn't given keeps ScanRange's default, so --from 200 alone scans 200 to
        // 250.
        for (auto [option, bound] : {std::pair{&from, &options.scan.first}, std::pair{&to, &options.scan.last}}) {
            if (!parser.isSet(*option)) continue;
            const std::optional<int> number = NumberIn(parser.value(*option), LowestPrimaryAddress, HighestPrimaryAddress);
            if (!number) return QStringLiteral("--%1 wants an address 0-250, not '%2'").arg(option->names().constFirst(), parser.value(*option));
            *bound = *number;
        }
        // Equal bounds are allowed and scan a single address.
        if (options.scan.first > options.scan.last) return QStringLiteral("--from is above --to");
        return options;
    case ReadCommand::Search: {
        // Without --mask the search covers all IDs, as F stands for any digit.
        const std::optional<SecondaryId> walked =
            ParseSecondaryId(parser.isSet(mask) ? parser.value(mask) : QStringLiteral("FFFFFFFF"));
        if (!walked) return QStringLiteral("--mask wants up to 8 digits (F: any), not '%1'").arg(parser.value(mask));
        options.searchMask = *walked;
        if (const std::optional<QString> error = ChooseFormat(parser.value(format), options)) return *error;
        return options;
    }
    case ReadCommand::Send: {
        const QString hex = parser.value(send);
        options.raw = QByteArray::fromHex(hex.toLatin1());
        // The emptiness test catches an empty argument, which IsHex alone would let through.
        if (options.raw.isEmpty() || !IsHex(hex)) return QStringLiteral("--send wants bytes in hex, not '%1'").arg(hex);
        return options;
    }
    // A read and the three commissioning commands continue below, since they need a meter's
    // address.
    default: break;
    }

    // By now --meters is known to belong to a read, but it also needs --every, because a single
    // read takes one address only.
    if (parser.isSet(meters)) {
        if (!parser.isSet(every)) return QStringLiteral("--meters goes with --every");
        if (parser.isSet(address) || parser.isSet(secondary))
            return QStringLiteral("give either --address N, --secondary ID or --meters FILE");
        auto listed = ReadMeterList(parser.value(meters));
        if (const QString* error = std::get_if<QString>(&listed)) return *error;
        options.meters = std::get<QList<MeterAddress>>(listed);
    } else {
        // As with the endpoint, both or neither is refused.
        if (parser.isSet(address) == parser.isSet(secondary))
            return QStringLiteral("give either --address N or --secondary ID");
        if (parser.isSet(address)) {
            // Goes up to 254, beyond the 250 allowed in a scan, in a meter list or as a new
            // address.
            const std::optional<int> primary =
                NumberIn(parser.value(address), LowestPrimaryAddress, HighestReadAddress);
            if (!primary) return QStringLiteral("--address wants 0-254, not '%1'").arg(parser.value(address));
            request.address = static_cast<std::uint8_t>(*primary);
        } else {
            const std::optional<SecondaryId> id = ParseSecondaryId(parser.value(secondary));
            if (!id)
                return QStringLiteral("--secondary wants up to 8 digits (F: any), not '%1'")
                    .arg(parser.value(secondary));
            request.address = *id;
        }
        // With one meter the list still has one entry, so Poll loops over options.meters in either
        // case.
        options.meters = {request.address};
    }

    // Only the commissioning commands enter here: scan, search and send have returned already.
    if (!reads) {
        // A write goes to one meter: never to whichever answers.
        if (const std::optional<QString> ambiguity = AmbiguityOf(request.address))
            return QStringLiteral("--%1 wants one meter: %2").arg(given->names().constFirst(), *ambiguity);
        if (options.command == ReadCommand::SetAddress) {
            const std::optional<int> next =
                NumberIn(parser.value(setAddress), LowestPrimaryAddress, HighestPrimaryAddress);
            if (!next) return QStringLiteral("--set-address wants 0-250, not '%1'").arg(parser.value(setAddress));
            // Giving a meter the address it was reached by is refused: --address 5 with
            // --set-address 5 ends here with nothing sent.
            if (request.address == MeterAddress{static_cast<std::uint8_t>(*next)})
                return QStringLiteral("--set-address: the meter is at %1 already").arg(*next);
            options.newAddress = *next;
        }
        if (options.command == ReadCommand::SetBaud) {
            const std::optional<int> speed = NumberIn(parser.value(setBaud), 1, 4'000'000);
            // The range check alone would let 14400 through; BaudRateCI decides which speeds can
            // be set. The order matters, since speed may be dereferenced only when it holds a
            // value.
            if (!speed || !BaudRateCI(*speed))
                return QStringLiteral("--set-baud wants 300, 600, 1200, 2400, 4800, 9600, 19200 or 38400, not '%1'")
                    .arg(parser.value(setBaud));
            options.newBaud = *speed;
        }
        // The options below belong to a read, and the checks above have refused them for these
        // commands.
        return options;
    }

    if (parser.isSet(every)) {
        // Left empty when --every is absent, and that is how main tells a single read from
        // polling.
        options.every = IntervalOf(parser.value(every));
        if (!options.every)
            return QStringLiteral("--every wants a number of seconds, minutes or hours (30s, 15m, 1h), not '%1'")
                .arg(parser.value(every));
    }
    if (const std::optional<QString> error = ChooseFormat(parser.value(format), options)) return *error;
    if (parser.isSet(fields)) {
        // Checked after ChooseFormat, because it looks at the format chosen: --fields without -f
        // json meets the default text and is refused.
        if (options.format != report::OutputFormat::Json) return QStringLiteral("--fields goes with --format json");
        options.fields = report::JsonFields::Written;
    }
    request.allTelegrams = parser.isSet(all);
    // Empty when --log is absent, which stands for no log.
    options.logFile = parser.value(log);
    return options;
}
