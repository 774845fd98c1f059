#pragma once
// One run of zorvik-decode: reads hex dumps, decodes each and writes its
// report in the chosen format, streaming so that memory stays flat.
// zorvik-read reports the frames it reads through the same run, so that both
// programs print the same for the same bytes.

#include "Analysis.h"
#include "InputName.h"
#include "TextFormat.h"

#include <QByteArrayView>
#include <QIODevice>
#include <QList>
#include <QLocale>
#include <QString>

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
    DecodeRun(const DecodeRun&) = delete;
    DecodeRun& operator=(const DecodeRun&) = delete;

    // Decodes every input (none: standard input); returns the exit status:
    // 0 all accepted, 1 any rejected, unreadable as hex or too long, 2 an
    // input could not be read or the output could not be written.
    int Run(const QList<InputName>& inputs);

    // For dumps that come from elsewhere: Start, one DecodeDump per dump,
    // Finish for the exit status (0 all accepted, 1 any rejected, 2 the
    // output could not be written).
    void Start();
    void DecodeDump(QByteArrayView text);
    int Finish();

private:
    // Where a dump came from, as far as the output names it: the input when
    // the run has several, the line when each line is a dump.
    struct Place {
        QString file; // empty: not named
        qint64 line = 0;
    };

    void ReadInput(const InputName& input, bool named);
    void ReadLines(QIODevice& device, const QString& file);
    void ReadWhole(QIODevice& device, const QString& file);
    void Decode(QByteArrayView text, const Place& place);
    void Decoded(const report::Analysis& analysis, const Place& place);
    void Rejected(const std::string& message, const report::Analysis* analysis, const Place& place);
    void WriteFields(const report::Analysis& analysis, const Place& place);
    void Complain(const QString& message, const Place& place);
    void Write(const QString& text);
    void Flush();
    void WriteHeading(const Place& place);
    template <class Work> void Guarded(Work&& work);

    OutputFormat format_;
    bool linesAreDumps_;
    std::FILE* out_;
    std::FILE* err_;
    bool sharedDestination_;
    std::string program_; // UTF-8
    QLocale locale_;
    report::CellStyle style_{locale_};
    report::TextReportWriter textWriter_{locale_};
    std::string buffer_;
    int status_ = 0;
    bool wroteFrame_ = false;
    bool outputLost_ = false; // once a write failed, nothing more is written
};
