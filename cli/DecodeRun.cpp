#include "DecodeRun.h"

#include "CheckedWrite.h"
#include "FailureDetail.h"
#include "Formatting.h"
#include "FrameFinder.h"
#include "LineReader.h"
#include "LogOrDump.h"
#include "MeterHeader.h"
#include "ShownText.h"
#include "Utf8Text.h"

#include <QFile>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

constexpr std::size_t FlushThreshold = 1 << 16;

// A line of blanks only (Unicode's blanks included) is no dump. It is judged
// byte by byte up to its first byte that is no ASCII blank: an ASCII
// character there (as the first digit of any dump) is no blank of any kind;
// only a line that goes on with other characters is read as text.
bool IsBlank(QByteArrayView line) {
    const auto isAsciiSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    const auto other = std::find_if_not(line.begin(), line.end(), isAsciiSpace);
    if (other == line.end()) return true;
    if (static_cast<unsigned char>(*other) < 0x80) return false;
    const QString text = QString::fromUtf8(line);
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

// The ID of the meter that sent a frame found in a log: an accepted frame's
// decoder has read its header already; a rejected one's is read apart.
std::optional<std::int32_t> MeterId(const report::Analysis& analysis, QByteArrayView frame) {
    if (analysis.Accepted()) return analysis.decoder->IDNumber();
    const std::optional<report::MeterHeader> header = report::ReadMeterHeader(frame);
    return header ? std::optional(header->meter.id) : std::nullopt;
}

std::string Reserved(std::size_t capacity) {
    std::string text;
    text.reserve(capacity);
    return text;
}

} // namespace

// Where the system names its open files (/proc/self/fd) the two are
// compared; elsewhere they are taken to be one, which keeps the order.
bool OutputAndErrorShareDestination() {
    std::error_code error;
    const bool same = std::filesystem::equivalent("/proc/self/fd/1", "/proc/self/fd/2", error);
    return same || error;
}

DecodeRun::DecodeRun(report::OutputFormat format, InputLayout layout, std::FILE* out, std::FILE* err,
                     bool sharedDestination, QString program, report::JsonFields fields)
    : layout_(layout), out_(out), err_(err), sharedDestination_(sharedDestination), program_(program.toStdString()),
      output_(format, locale_, fields), buffer_(Reserved(2 * FlushThreshold)), cursor_(buffer_) {}

// Runs a piece of the run's work. The first failed write is told once, ends
// the run with status 2 and stops all further writing, so that a report is
// never half written over a full disk.
template <class Work> void DecodeRun::Guarded(Work&& work) {
    if (outputLost_) return;
    try {
        work();
    } catch (const OutputFailed& failure) {
        cursor_.CutBackTo(0);
        outputLost_ = true;
        status_ = 2;
        Complain(failure.Message(), {});
    }
}

int DecodeRun::Run(const QList<InputName>& inputs) {
    const QList<InputName> named = inputs.isEmpty() ? QList<InputName>{{QStringLiteral("-"), "-"}} : inputs;
    const bool several = named.size() > 1;
    Guarded([&] {
        output_.AppendHeading(cursor_, {several, layout_ != InputLayout::WholeDump, layout_ == InputLayout::Log});
        for (const InputName& input : named) ReadInput(input, several);
    });
    return Finish();
}

void DecodeRun::Start() {
    Guarded([&] { output_.AppendHeading(cursor_, {}); });
}

void DecodeRun::DecodeFrame(QByteArrayView bytes) {
    Guarded([&] { Report(report::Analyse(report::ByteSpan(bytes), locale_), {}, {}); });
}

void DecodeRun::WriteOut() {
    Guarded([&] { Flush(); });
}

int DecodeRun::Finish() {
    WriteOut();
    return status_;
}

void DecodeRun::ReadInput(const InputName& input, bool named) {
    const QString file = named ? input.shown : QString();
    QFile device;
    std::optional<QString> failure = OpenInput(input, device);
    if (!failure) {
        try {
            report::Utf8Text text(device);
            switch (layout_) {
            case InputLayout::WholeDump: ReadWhole(text, file); break;
            case InputLayout::DumpPerLine: ReadLines(text, file); break;
            case InputLayout::Log: FindFrames(text, file); break;
            }
        } catch (const report::ReadError& error) {
            failure = QString::fromLocal8Bit(error.what());
        }
    }
    if (!failure) return;
    // Like a dump that is no hex, an input that cannot be read has its JSON
    // object, so that every input is accounted for in the output.
    const QString message = QStringLiteral("cannot read %1: %2").arg(report::VisibleControls(input.shown), *failure);
    output_.AppendRefused(cursor_, message.toStdString(), {file});
    Complain(message, {});
    status_ = 2;
}

void DecodeRun::ReadLines(QIODevice& device, const QString& file) {
    report::LineReader reader(device, report::DumpLimit);
    while (const std::optional<report::LineReader::Line> line = reader.Next()) {
        const Place place{file, line->number};
        if (line->tooLong) Rejected(report::TooLongText().toStdString(), place);
        else if (!IsBlank(line->bytes)) Decode(line->bytes, place);
    }
}

void DecodeRun::ReadWhole(QIODevice& device, const QString& file) {
    const report::WholeInput input = report::ReadWhole(device, report::DumpLimit);
    if (input.tooLong) Rejected(report::TooLongText().toStdString(), {file});
    else Decode(input.bytes, {file});
}

// Every frame found is decoded at the line and byte where it starts. A line
// too long is searched as far as the limit, as the window searches it; an
// input without a frame is rejected, like a dump that is no hex.
void DecodeRun::FindFrames(QIODevice& device, const QString& file) {
    bool found = false;
    report::FrameFinder finder([&](report::FoundFrame&& frame) {
        found = true;
        const report::Analysis analysis = report::Analyse(report::ByteSpan(frame.bytes), locale_);
        Report(analysis, {}, {file, frame.line, frame.position, frame.stamp, MeterId(analysis, frame.bytes)});
    });
    report::LineReader reader(device, report::DumpLimit);
    while (const std::optional<report::LineReader::Line> line = reader.Next()) {
        if (line->tooLong)
            Complain(QStringLiteral("longer than %1 bytes, searched only that far").arg(report::DumpLimit),
                     {file, line->number});
        finder.AddLine(line->bytes, line->number, line->offset);
    }
    finder.Finish();
    if (!found) Rejected("no M-Bus frame found", {file});
}

void DecodeRun::Decode(QByteArrayView text, const Place& place) { Report(report::Analyse(text, locale_), text, place); }

// text: what the analysis read, when it read a text.
void DecodeRun::Report(const report::Analysis& analysis, QByteArrayView text, const Place& place) {
    output_.AppendAnalysis(cursor_, analysis, place);
    FlushWhenFull();
    if (!analysis.Accepted()) {
        status_ = std::max(status_, 1);
        Complain(analysis.ErrorText(), place);
        ExplainRefusal(analysis, text, place);
        return;
    }
    if (const int trailing = analysis.dump->TrailingBytes(); trailing > 0)
        Complain(QStringLiteral("%1 bytes after the end of the frame (%2 bytes) are not decoded")
                     .arg(trailing)
                     .arg(analysis.dump->DeclaredSize()),
                 place);
    if (const std::string warning = report::HeaderWarningUtf8(*analysis.decoder); !warning.empty())
        Complain(warning, place);
    if (const std::string warning = report::ScanWarningUtf8(*analysis.decoder); !warning.empty()) Complain(warning, place);
}

// After the message as raised, the line that says more: what the frame's
// field held against what it should, or, for a text that is no dump, that a
// log reader finds frames in it.
void DecodeRun::ExplainRefusal(const report::Analysis& analysis, QByteArrayView text, const Place& place) {
    if (const QString detail = report::FailureDetail(analysis); !detail.isEmpty()) return Complain(detail, place);
    if (analysis.dump || layout_ == InputLayout::Log) return;
    if (const qsizetype frames = report::FramesInLog(text); frames > 0)
        Complain(QStringLiteral("%1 M-Bus frame(s) found in it read as a log: --find reads them").arg(frames), place);
}

// A dump refused before it could be read still gives its JSON object, so
// that N inputs (or lines) give N objects, in order.
void DecodeRun::Rejected(const std::string& message, const Place& place) {
    status_ = std::max(status_, 1);
    output_.AppendRefused(cursor_, message, place);
    FlushWhenFull();
    Complain(report::ErrorBoxText(QString::fromStdString(message)), place);
}

// Messages go to standard error at once. Where both streams end in the same
// place, what standard output has so far goes first, so that they show in
// order; elsewhere standard output keeps its buffer, and a batch with many
// warnings does not write it out in small pieces. A message that cannot be
// written has nowhere else to go.
//
// Built in UTF-8 straight away: a batch of damaged frames has a message for
// nearly every line.
void DecodeRun::Complain(std::string_view message, const Place& place) {
    if (sharedDestination_) Flush();
    std::string text = program_;
    text += ": ";
    if (!place.file.isEmpty()) text.append(report::VisibleControls(place.file).toStdString()).append(": ");
    if (place.line > 0) text.append("line ").append(std::to_string(place.line));
    if (place.byte >= 0) text.append(", byte ").append(std::to_string(place.byte));
    if (place.line > 0) text += ": ";
    text.append(message).append(1, '\n');
    std::fwrite(text.data(), 1, text.size(), err_);
    std::fflush(err_);
}

void DecodeRun::Complain(const QString& message, const Place& place) { Complain(message.toStdString(), place); }

void DecodeRun::FlushWhenFull() {
    if (cursor_.Position() >= FlushThreshold) Flush();
}

void DecodeRun::Flush() {
    if (cursor_.Position() == 0) return;
    WriteAll(out_, cursor_.WrittenSince(0)); // on failure, Guarded drops what is left
    cursor_.CutBackTo(0);
}
