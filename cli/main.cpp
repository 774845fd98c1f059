// zorvik-decode: the analyser's reports for scripts and batch work.

#include "CheckedWrite.h"
#include "DecodeRun.h"
#include "HistoryRun.h"
#include "InputName.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <optional>

namespace {

// Help and version text, written as carefully as any report.
int Print(const QString& text) {
    // WriteAll reports a failed write by throwing OutputFailed; turned into status 2 here, so a
    // script does not take cut-off help text for success.
    try {
        WriteAll(stdout, text.toStdString());
        return 0;
    } catch (const OutputFailed& failure) {
        std::fprintf(stderr, "zorvik-decode: %s\n", failure.Message().toUtf8().constData());
        return 2;
    }
}

// Returns the exit status, so that a caller can report and leave in one return statement.
int UsageError(const QString& message) {
    std::fprintf(stderr, "zorvik-decode: %s\nTry 'zorvik-decode --help'.\n", message.toUtf8().constData());
    return 2;
}

// --find --history -f csv|json [--id ID]
int History(const QCommandLineParser& parser, const QCommandLineOption& format, const QCommandLineOption& find,
            const QCommandLineOption& id, int argc, char* argv[]) {
    if (!parser.isSet(find)) return UsageError(QStringLiteral("--history goes with --find"));
    const QString name = parser.value(format);
    // The format option defaults to "text", so --history without -f is refused here as well.
    if (name != u"csv" && name != u"json") return UsageError(QStringLiteral("--history is written as -f csv or -f json"));
    // Stays empty without --id; 0 is a valid ID, so it cannot stand for "no meter chosen".
    std::optional<std::int32_t> meter;
    if (parser.isSet(id)) {
        bool number = false;
        meter = parser.value(id).toInt(&number);
        // Each test catches what the others let through: "12x" does not parse, "123456789" fits an
        // int but has nine characters, and "-5" parses but is negative. Leading zeros count
        // towards the eight.
        if (!number || parser.value(id).size() > 8 || *meter < 0)
            return UsageError(QStringLiteral("--id '%1' is no meter ID of up to 8 digits").arg(parser.value(id)));
    }
    // Only csv and json get this far, so anything but csv means JSON.
    return WriteHistory(InputNames(parser.positionalArguments(), argc, argv),
                        name == u"csv" ? HistoryFormat::Csv : HistoryFormat::Json, meter, stdout, stderr);
}

} // namespace

int main(int argc, char* argv[]) {
    // Has to exist before QCoreApplication::arguments() is called below, which takes the command
    // line from it.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zorvik-decode"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZORVIK_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Decodes M-Bus long frames (meter answers to REQ_UD2) from hex dumps, as the Zorvik window does."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption format({QStringLiteral("f"), QStringLiteral("format")},
                                    QStringLiteral("Output format: text (default), tsv, json, or explain (every byte's field and meaning)."),
                                    QStringLiteral("format"), QStringLiteral("text"));
    const QCommandLineOption lines(QStringLiteral("lines"),
                                   QStringLiteral("Every non-empty line is one dump, decoded on its own."));
    const QCommandLineOption find(
        QStringLiteral("find"),
        QStringLiteral("Finds the frames in a log, as the window's list of frames does (behind time stamps, 0x-prefixed "
                       "or comma-separated bytes, over several lines), and decodes each, naming the line and byte "
                       "where it starts."));
    const QCommandLineOption fields(
        QStringLiteral("fields"),
        QStringLiteral("With -f json: every frame also carries \"fields\", each byte's field and meaning (as -f explain)."));
    const QCommandLineOption history(
        QStringLiteral("history"),
        QStringLiteral("With --find: the meters' history, one row per frame (line, time, ID) and one column per record "
                       "(caption, unit) in the standard's units, as -f csv or -f json."));
    const QCommandLineOption id(QStringLiteral("id"), QStringLiteral("With --history: only the meter with this ID."),
                                QStringLiteral("ID"));
    parser.addOption(format);
    parser.addOption(fields);
    parser.addOption(lines);
    parser.addOption(find);
    parser.addOption(history);
    parser.addOption(id);
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("Files of hex dumps; - or none reads standard input."),
                                 QStringLiteral("[FILE...]"));

    // parse() only reports an error, where process() would print it and end the program itself;
    // this way the status stays 2 and help goes through the checked write in Print.
    if (!parser.parse(QCoreApplication::arguments())) return UsageError(parser.errorText());
    // Help and version come before the checks on how options combine, so --help --id 5 still
    // prints the help. An unknown option is refused before either.
    if (parser.isSet(QStringLiteral("help"))) return Print(parser.helpText());
    if (parser.isSet(QStringLiteral("version")))
        return Print(QStringLiteral("zorvik-decode %1\n").arg(QCoreApplication::applicationVersion()));
    // Branches off before the format name is looked up, because History has its own pair of names,
    // and csv is not among those offered below.
    if (parser.isSet(history)) return History(parser, format, find, id, argc, argv);
    // Reached only without --history, so an --id found here has nothing to select from.
    if (parser.isSet(id)) return UsageError(QStringLiteral("--id goes with --history"));
    const std::optional<report::OutputFormat> chosen = report::OutputFormatNamed(parser.value(format));
    // Past this line chosen holds a value, which the dereferences below rely on.
    if (!chosen) return UsageError(QStringLiteral("unknown format '%1': use text, tsv, json or explain").arg(parser.value(format)));

    if (parser.isSet(fields) && *chosen != report::OutputFormat::Json)
        return UsageError(QStringLiteral("--fields goes with --format json"));
    // With both refused together, the order of the tests in the choice of layout below does not
    // matter; with neither, the whole input is one dump.
    if (parser.isSet(lines) && parser.isSet(find)) return UsageError(QStringLiteral("--lines and --find exclude each other"));
    const InputLayout layout = parser.isSet(find)    ? InputLayout::Log
                               : parser.isSet(lines) ? InputLayout::DumpPerLine
                                                     : InputLayout::WholeDump;
    DecodeRun run(*chosen, layout, stdout, stderr, OutputAndErrorShareDestination(), QStringLiteral("zorvik-decode"),
                  parser.isSet(fields) ? report::JsonFields::Written : report::JsonFields::Omitted);
    // What the run returns becomes the exit status of the program.
    return run.Run(InputNames(parser.positionalArguments(), argc, argv));
}
