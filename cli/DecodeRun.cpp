#include "DecodeRun.h"

#include "CheckedWrite.h"
#include "ExplainFormat.h"
#include "Formatting.h"
#include "JsonFormat.h"
#include "LineReader.h"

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

} // namespace

std::optional<OutputFormat> OutputFormatNamed(QStringView name) {
    if (name == u"text") return OutputFormat::Text;
    if (name == u"tsv") return OutputFormat::Tsv;
    if (name == u"json") return OutputFormat::Json;
    if (name == u"explain") return OutputFormat::Explain;
    return std::nullopt;
}

// Where the system names its open files (/proc/self/fd) the two are
// compared; elsewhere they are taken to be one, which keeps the order.
bool OutputAndErrorShareDestination() {
    std::error_code error;
    const bool same = std::filesystem::equivalent("/proc/self/fd/1", "/proc/self/fd/2", error);
    return same || error;
}

DecodeRun::DecodeRun(OutputFormat format, bool linesAreDumps, std::FILE* out, std::FILE* err, bool sharedDestination,
                     QString program)
    : format_(format), linesAreDumps_(linesAreDumps), out_(out), err_(err), sharedDestination_(sharedDestination),
      program_(program.toStdString()) {
    buffer_.reserve(2 * FlushThreshold);
}

// Runs a piece of the run's work. The first failed write is told once, ends
// the run with status 2 and stops all further writing, so that a report is
// never half written over a full disk.
template <class Work> void DecodeRun::Guarded(Work&& work) {
    if (outputLost_) return;
    try {
        work();
    } catch (const OutputFailed& failure) {
        buffer_.clear();
        outputLost_ = true;
        status_ = 2;
        Complain(failure.Message(), {});
    }
}

int DecodeRun::Run(const QList<InputName>& inputs) {
    const QList<InputName> named = inputs.isEmpty() ? QList<InputName>{{QStringLiteral("-"), "-"}} : inputs;
    const bool several = named.size() > 1;
    Guarded([&] {
        if (format_ == OutputFormat::Tsv) buffer_ += report::TsvHeading(several, linesAreDumps_);
        for (const InputName& input : named) ReadInput(input, several);
    });
    return Finish();
}

void DecodeRun::Start() {
    Guarded([&] {
        if (format_ == OutputFormat::Tsv) buffer_ += report::TsvHeading(false, linesAreDumps_);
    });
}

void DecodeRun::DecodeDump(QByteArrayView text) {
    Guarded([&] { Decode(text, {}); });
}

int DecodeRun::Finish() {
    Guarded([&] { Flush(); });
    return status_;
}

void DecodeRun::ReadInput(const InputName& input, bool named) {
    const QString file = named ? input.shown : QString();
    QFile device;
    std::optional<QString> failure = OpenInput(input, device);
    if (!failure) {
        try {
            if (linesAreDumps_) ReadLines(device, file);
            else ReadWhole(device, file);
        } catch (const report::ReadError& error) {
            failure = QString::fromLocal8Bit(error.what());
        }
    }
    if (!failure) return;
    // Like a dump that is no hex, an input that cannot be read has its JSON
    // object, so that every input is accounted for in the output.
    const QString message = QStringLiteral("cannot read %1: %2").arg(report::VisibleControls(input.shown), *failure);
    if (format_ == OutputFormat::Json)
        report::AppendJsonError(buffer_, message.toStdString(), nullptr, {file.toStdString(), 0});
    Complain(message, {});
    status_ = 2;
}

void DecodeRun::ReadLines(QIODevice& device, const QString& file) {
    report::LineReader reader(device, report::DumpLimit);
    while (const std::optional<report::LineReader::Line> line = reader.Next()) {
        const Place place{file, line->number};
        if (line->tooLong) Rejected(report::TooLongText().toStdString(), nullptr, place);
        else if (!IsBlank(line->bytes)) Decode(line->bytes, place);
    }
}

void DecodeRun::ReadWhole(QIODevice& device, const QString& file) {
    const report::WholeInput input = report::ReadWhole(device, report::DumpLimit);
    if (input.tooLong) Rejected(report::TooLongText().toStdString(), nullptr, {file, 0});
    else Decode(input.bytes, {file, 0});
}

void DecodeRun::Decode(QByteArrayView text, const Place& place) {
    const report::Analysis analysis = report::Analyse(text, locale_);
    if (analysis.Accepted()) Decoded(analysis, place);
    else Rejected(analysis.error, &analysis, place);
}

void DecodeRun::Decoded(const report::Analysis& analysis, const Place& place) {
    switch (format_) {
    case OutputFormat::Json: {
        const std::string file = place.file.toStdString();
        report::AppendJsonFrame(buffer_, *analysis.dump, *analysis.decoder, {file, place.line});
        break;
    }
    case OutputFormat::Tsv: {
        std::string lead;
        if (!place.file.isEmpty()) lead.append(report::VisibleControls(place.file).toStdString()).append(1, '\t');
        if (place.line > 0) lead.append(std::to_string(place.line)).append(1, '\t');
        report::AppendTsvRows(buffer_, *analysis.decoder, style_, lead);
        break;
    }
    case OutputFormat::Text:
        WriteHeading(place);
        textWriter_.Append(buffer_, *analysis.decoder);
        break;
    case OutputFormat::Explain: WriteFields(analysis, place); break;
    }
    if (const int trailing = analysis.dump->TrailingBytes(); trailing > 0)
        Complain(QStringLiteral("%1 bytes after the end of the frame (%2 bytes) are not decoded")
                     .arg(trailing)
                     .arg(analysis.dump->DeclaredSize()),
                 place);
    const QString warning = analysis.Warning();
    if (!warning.isEmpty()) Complain(warning, place);
    if (buffer_.size() >= FlushThreshold) Flush();
}

// Every input that gives no report still gives its JSON object, so that N
// inputs (or lines) give N objects, in order. `analysis` is missing for a
// dump refused before it was read.
void DecodeRun::Rejected(const std::string& message, const report::Analysis* analysis, const Place& place) {
    status_ = std::max(status_, 1);
    const report::HexDump* dump = analysis && analysis->dump ? &*analysis->dump : nullptr;
    if (format_ == OutputFormat::Json) {
        const std::string file = place.file.toStdString();
        report::AppendJsonError(buffer_, message, dump, {file, place.line});
    }
    if (format_ == OutputFormat::Text && dump) {
        WriteHeading(place);
        Write(analysis->ByteCountLine() + QLatin1Char('\n'));
    }
    if (format_ == OutputFormat::Explain && dump) WriteFields(*analysis, place);
    Complain(report::ErrorBoxText(QString::fromStdString(message)), place);
}

void DecodeRun::WriteFields(const report::Analysis& analysis, const Place& place) {
    WriteHeading(place);
    Write(report::ExplainText(analysis.Fields(), analysis.dump->Bytes()));
}

// What stands before a frame's text report: a blank line after the frame
// before, and where the frame came from.
void DecodeRun::WriteHeading(const Place& place) {
    if (wroteFrame_) buffer_ += '\n';
    wroteFrame_ = true;
    if (place.file.isEmpty() && place.line == 0) return;
    buffer_ += '[';
    if (!place.file.isEmpty()) buffer_ += report::VisibleControls(place.file).toStdString();
    if (!place.file.isEmpty() && place.line > 0) buffer_ += ", ";
    if (place.line > 0) buffer_.append("line ").append(std::to_string(place.line));
    buffer_ += "]\n";
}

// Messages go to standard error at once. Where both streams end in the same
// place, what standard output has so far goes first, so that they show in
// order; elsewhere standard output keeps its buffer, and a batch with many
// warnings does not write it out in small pieces. A message that cannot be
// written has nowhere else to go.
void DecodeRun::Complain(const QString& message, const Place& place) {
    if (sharedDestination_) Flush();
    std::string text = program_ + ": ";
    if (!place.file.isEmpty()) text.append(report::VisibleControls(place.file).toStdString()).append(": ");
    if (place.line > 0) text.append("line ").append(std::to_string(place.line)).append(": ");
    text.append(message.toStdString()).append(1, '\n');
    std::fwrite(text.data(), 1, text.size(), err_);
    std::fflush(err_);
}

void DecodeRun::Write(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    buffer_.append(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    if (buffer_.size() >= FlushThreshold) Flush();
}

void DecodeRun::Flush() {
    if (buffer_.empty()) return;
    WriteAll(out_, buffer_); // on failure, Guarded drops what is left
    buffer_.clear();
}
