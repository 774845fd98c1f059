#pragma once
// One run of zorvik-decode: reads hex dumps, decodes each and writes its
// report in the chosen format, streaming so that memory stays flat.
// zorvik-read reports the frames it reads through the same run, so that both
// programs print the same for the same bytes.

#include "Analysis.h"
#include "TextFormat.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>
#include <string>

enum class OutputFormat { Text, Tsv, Json, Explain };

// "text", "tsv", "json" or "explain".
[[nodiscard]] std::optional<OutputFormat> OutputFormatNamed(QStringView name);

// Whether standard output and standard error are one file, pipe or terminal.
[[nodiscard]] bool OutputAndErrorShareDestination();

class DecodeRun {
public:
    // sharedDestination: standard output and standard error end in the same
    // place (a terminal showing both, or 2>&1), so that what was written to
    // one must reach it before what is written to the other next.
    // program: how messages on standard error begin.
    DecodeRun(OutputFormat format, bool linesAreDumps, std::FILE* out, std::FILE* err, bool sharedDestination,
              QString program = QStringLiteral("zorvik-decode"));
    ~DecodeRun();
    DecodeRun(const DecodeRun&) = delete;
    DecodeRun& operator=(const DecodeRun&) = delete;

    // Decodes every input ("-" is standard input); returns the exit status:
    // 0 all accepted, 1 any rejected or unreadable as hex, 2 a file could not be read.
    int Run(const QStringList& inputs);

    // For dumps that come from elsewhere: Start, one DecodeDump per dump,
    // Finish for the exit status (0 all accepted, 1 any rejected).
    void Start();
    void DecodeDump(QByteArrayView text) { Decode(text, 0); }
    int Finish();

private:
    void ReadInput(const QString& name);
    void Decode(QByteArrayView text, int lineNumber);
    void Decoded(const report::Analysis& analysis, int lineNumber);
    void Rejected(const report::Analysis& analysis, int lineNumber);
    void WriteFields(const report::Analysis& analysis, int lineNumber);
    void Complain(const QString& message, int lineNumber);
    void Write(const QString& text);
    void Flush();
    void WriteHeading(int lineNumber);

    OutputFormat format_;
    bool linesAreDumps_;
    std::FILE* out_;
    std::FILE* err_;
    bool sharedDestination_;
    QString program_;
    QLocale locale_;
    report::CellStyle style_{locale_};
    report::TextReportWriter textWriter_{locale_};
    std::string buffer_;
    int lineNumber_ = 0;
    int status_ = 0;
    bool wroteFrame_ = false;
};
