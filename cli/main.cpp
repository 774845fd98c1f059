// zorvik-decode: the analyser's reports for scripts and batch work.

#include "DecodeRun.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

namespace {

std::optional<OutputFormat> FormatNamed(const QString& name) {
    if (name == u"text") return OutputFormat::Text;
    if (name == u"tsv") return OutputFormat::Tsv;
    if (name == u"json") return OutputFormat::Json;
    if (name == u"explain") return OutputFormat::Explain;
    return std::nullopt;
}

// Whether standard output and standard error are one file, pipe or
// terminal. Where the system names its open files (/proc/self/fd) the two
// are compared; elsewhere they are taken to be one, which keeps the order.
bool OutputAndErrorShareDestination() {
    std::error_code error;
    const bool same = std::filesystem::equivalent("/proc/self/fd/1", "/proc/self/fd/2", error);
    return same || error;
}

int UsageError(const QString& message) {
    std::fprintf(stderr, "zorvik-decode: %s\nTry 'zorvik-decode --help'.\n", message.toUtf8().constData());
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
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
    parser.addOption(format);
    parser.addOption(lines);
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("Files of hex dumps; - or none reads standard input."),
                                 QStringLiteral("[FILE...]"));

    if (!parser.parse(QCoreApplication::arguments())) return UsageError(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version"))) parser.showVersion();
    const std::optional<OutputFormat> chosen = FormatNamed(parser.value(format));
    if (!chosen) return UsageError(QStringLiteral("unknown format '%1': use text, tsv, json or explain").arg(parser.value(format)));

    DecodeRun run(*chosen, parser.isSet(lines), stdout, stderr, OutputAndErrorShareDestination());
    return run.Run(parser.positionalArguments());
}
