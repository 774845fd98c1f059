#pragma once
// One run of zorvik-decode: reads hex dumps, decodes each and writes its
// report in the chosen format, streaming so that memory stays flat.

#include "Analysis.h"
#include "TextFormat.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <string>

enum class OutputFormat { Text, Tsv, Json, Explain };

class DecodeRun {
public:
    // sharedDestination: standard output and standard error end in the same
    // place (a terminal showing both, or 2>&1), so that what was written to
    // one must reach it before what is written to the other next.
    DecodeRun(OutputFormat format, bool linesAreDumps, std::FILE* out, std::FILE* err, bool sharedDestination);
    ~DecodeRun();
    DecodeRun(const DecodeRun&) = delete;
    DecodeRun& operator=(const DecodeRun&) = delete;

    // Decodes every input ("-" is standard input); returns the exit status:
    // 0 all accepted, 1 any rejected or unreadable as hex, 2 a file could not be read.
    int Run(const QStringList& inputs);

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
    QLocale locale_;
    report::CellStyle style_{locale_};
    report::TextReportWriter textWriter_{locale_};
    std::string buffer_;
    int lineNumber_ = 0;
    int status_ = 0;
    bool wroteFrame_ = false;
};
