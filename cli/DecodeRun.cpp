#include "DecodeRun.h"

#include "Analysis.h"
#include "ExplainFormat.h"
#include "JsonFormat.h"
#include "TextFormat.h"

#include <QFile>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

constexpr std::size_t FlushThreshold = 1 << 16;

// A line of blanks only (Unicode's blanks included) is no dump. Lines of
// ASCII are judged byte by byte, others as text.
bool IsBlank(QByteArrayView line) {
    const auto isAsciiSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    if (std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::all_of(line.begin(), line.end(), isAsciiSpace);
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
      program_(std::move(program)) {
    buffer_.reserve(2 * FlushThreshold);
}

DecodeRun::~DecodeRun() { Flush(); }

int DecodeRun::Run(const QStringList& inputs) {
    Start();
    for (const QString& name : inputs.isEmpty() ? QStringList{QStringLiteral("-")} : inputs) ReadInput(name);
    return Finish();
}

void DecodeRun::Start() {
    if (format_ == OutputFormat::Tsv) buffer_ += report::TsvHeading(linesAreDumps_);
}

int DecodeRun::Finish() {
    Flush();
    return status_;
}

void DecodeRun::ReadInput(const QString& name) {
    QFile file;
    const bool opened = name == u"-" ? file.open(stdin, QIODevice::ReadOnly)
                                     : (file.setFileName(name), file.open(QIODevice::ReadOnly));
    if (!opened) {
        Complain(QStringLiteral("cannot read %1: %2").arg(name, file.errorString()), 0);
        status_ = 2;
        return;
    }
    if (!linesAreDumps_) {
        Decode(file.readAll(), 0);
    } else {
        while (!file.atEnd()) {
            const QByteArray line = file.readLine();
            ++lineNumber_;
            if (!IsBlank(line)) Decode(line, lineNumber_);
        }
    }
    if (file.error() != QFileDevice::NoError) {
        Complain(QStringLiteral("cannot read %1: %2").arg(name, file.errorString()), 0);
        status_ = 2;
    }
}

void DecodeRun::Decode(QByteArrayView text, int lineNumber) {
    const report::Analysis analysis = report::Analyse(text, locale_);
    if (analysis.Accepted()) Decoded(analysis, lineNumber);
    else Rejected(analysis, lineNumber);
}

void DecodeRun::Decoded(const report::Analysis& analysis, int lineNumber) {
    switch (format_) {
    case OutputFormat::Json: report::AppendJsonFrame(buffer_, *analysis.dump, *analysis.decoder, lineNumber); break;
    case OutputFormat::Tsv: report::AppendTsvRows(buffer_, *analysis.decoder, style_, lineNumber); break;
    case OutputFormat::Text:
        WriteHeading(lineNumber);
        textWriter_.Append(buffer_, *analysis.decoder);
        break;
    case OutputFormat::Explain: WriteFields(analysis, lineNumber); break;
    }
    const QString warning = analysis.Warning();
    if (!warning.isEmpty()) Complain(warning, lineNumber);
    if (buffer_.size() >= FlushThreshold) Flush();
}

void DecodeRun::Rejected(const report::Analysis& analysis, int lineNumber) {
    status_ = std::max(status_, 1);
    const report::HexDump* dump = analysis.dump ? &*analysis.dump : nullptr;
    if (format_ == OutputFormat::Json && (dump || lineNumber > 0))
        report::AppendJsonError(buffer_, analysis.error, dump, lineNumber);
    if (format_ == OutputFormat::Text && dump) {
        WriteHeading(lineNumber);
        Write(analysis.ByteCountLine() + QLatin1Char('\n'));
    }
    if (format_ == OutputFormat::Explain && dump) WriteFields(analysis, lineNumber);
    Complain(analysis.ErrorText(), lineNumber);
}

void DecodeRun::WriteFields(const report::Analysis& analysis, int lineNumber) {
    WriteHeading(lineNumber);
    Write(report::ExplainText(analysis.Fields(), analysis.dump->Bytes()));
}

// What stands before a frame's text report: a blank line after the frame
// before, and the line the frame came from.
void DecodeRun::WriteHeading(int lineNumber) {
    if (wroteFrame_) buffer_ += '\n';
    if (lineNumber > 0) buffer_.append("[line ").append(std::to_string(lineNumber)).append("]\n");
    wroteFrame_ = true;
}

// Messages go to standard error at once. Where both streams end in the same
// place, what standard output has so far goes first, so that they show in
// order; elsewhere standard output keeps its buffer, and a batch with many
// warnings does not write it out in small pieces.
void DecodeRun::Complain(const QString& message, int lineNumber) {
    if (sharedDestination_) Flush();
    const QString where = lineNumber > 0 ? QStringLiteral("line %1: ").arg(lineNumber) : QString();
    const QByteArray text = (program_ + QStringLiteral(": ") + where + message + QLatin1Char('\n')).toUtf8();
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), err_);
    std::fflush(err_);
}

void DecodeRun::Write(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    buffer_.append(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    if (buffer_.size() >= FlushThreshold) Flush();
}

void DecodeRun::Flush() {
    if (buffer_.empty()) return;
    std::fwrite(buffer_.data(), 1, buffer_.size(), out_);
    std::fflush(out_);
    buffer_.clear();
}
