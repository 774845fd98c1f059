#pragma once
// One run of zorvik-decode: reads hex dumps, decodes each and writes its
// report in the chosen format, streaming so that memory stays flat.
// zorvik-read reports the frames it reads through the same run, so that both
// programs print the same for the same bytes.

#include "Analysis.h"
#include "DecodeOutput.h"
#include "InputName.h"

#include <QByteArrayView>
#include <QIODevice>
#include <QList>
#include <QLocale>
#include <QString>

#include <cstdio>
#include <string>
#include <string_view>

// Whether standard output and standard error are one file, pipe or terminal.
[[nodiscard]] bool OutputAndErrorShareDestination();

// How an input holds its dumps.
enum class InputLayout {
    WholeDump,   // the whole input is one dump
    DumpPerLine, // every non-blank line is a dump of its own (--lines)
    Log,         // frames are found in the lines of a log, as the window finds them (--find)
};

class DecodeRun {
public:
    // sharedDestination: standard output and standard error end in the same
    // place (a terminal showing both, or 2>&1), so that what was written to
    // one must reach it before what is written to the other next.
    // program: how messages on standard error begin. fields: whether JSON
    // carries each frame's field map.
    DecodeRun(report::OutputFormat format, InputLayout layout, std::FILE* out, std::FILE* err, bool sharedDestination,
              QString program = QStringLiteral("zorvik-decode"), report::JsonFields fields = report::JsonFields::Omitted);
    DecodeRun(const DecodeRun&) = delete;
    DecodeRun& operator=(const DecodeRun&) = delete;

    // Decodes every input (none: standard input); returns the exit status:
    // 0 all accepted, 1 any rejected, unreadable as hex, too long or (in a
    // log) without a frame, 2 an input could not be read or the output could
    // not be written.
    int Run(const QList<InputName>& inputs);

    // For frames that come from elsewhere: Start, one DecodeFrame per frame,
    // WriteOut where what is reported must not wait in the buffer, Finish
    // for the exit status (0 all accepted, 1 any rejected, 2 the output
    // could not be written).
    void Start();
    void DecodeFrame(QByteArrayView bytes); // a frame's bytes as received
    void WriteOut();
    int Finish();

private:
    using Place = report::DumpPlace;

    void ReadInput(const InputName& input, bool named);
    void ReadLines(QIODevice& device, const QString& file);
    void ReadWhole(QIODevice& device, const QString& file);
    void FindFrames(QIODevice& device, const QString& file);
    void Decode(QByteArrayView text, const Place& place);
    void Report(const report::Analysis& analysis, QByteArrayView text, const Place& place);
    void Rejected(const std::string& message, const Place& place);
    void ExplainRefusal(const report::Analysis& analysis, QByteArrayView text, const Place& place);
    void Complain(std::string_view message, const Place& place); // message in UTF-8
    void Complain(const QString& message, const Place& place);
    void FlushWhenFull();
    void Flush();
    template <class Work> void Guarded(Work&& work);

    InputLayout layout_;
    std::FILE* out_;
    std::FILE* err_;
    bool sharedDestination_;
    std::string program_; // UTF-8
    QLocale locale_;
    report::DecodeOutput output_;
    // What is written before it goes out, written through one cursor for the
    // whole run: cut back after each write-out, the buffer keeps its room,
    // and is grown (and cleared) once rather than for every frame.
    std::string buffer_;
    report::OutputCursor cursor_;
    int status_ = 0;
    bool outputLost_ = false; // once a write failed, nothing more is written
};
