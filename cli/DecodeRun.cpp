#include "DecodeRun.h"

#include "Analysis.h"
#include "ExplainFormat.h"
#include "JsonFormat.h"
#include "TextFormat.h"

#include <QFile>

#include <algorithm>

namespace {
constexpr std::size_t FlushThreshold = 1 << 16;
}

DecodeRun::DecodeRun(OutputFormat format, bool linesAreDumps, std::FILE* out, std::FILE* err)
    : format_(format), linesAreDumps_(linesAreDumps), out_(out), err_(err) {
    buffer_.reserve(2 * FlushThreshold);
}

DecodeRun::~DecodeRun() { Flush(); }

int DecodeRun::Run(const QStringList& inputs) {
    if (format_ == OutputFormat::Tsv) Write(report::TsvHeading(linesAreDumps_));
    for (const QString& name : inputs.isEmpty() ? QStringList{QStringLiteral("-")} : inputs) ReadInput(name);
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
        Decode(QString::fromUtf8(file.readAll()), 0);
    } else {
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine());
            ++lineNumber_;
            if (std::any_of(line.begin(), line.end(), [](QChar c) { return !c.isSpace(); })) Decode(line, lineNumber_);
        }
    }
    if (file.error() != QFileDevice::NoError) {
        Complain(QStringLiteral("cannot read %1: %2").arg(name, file.errorString()), 0);
        status_ = 2;
    }
}

void DecodeRun::Decode(QStringView text, int lineNumber) {
    const report::Analysis analysis = report::Analyse(text, locale_);
    if (analysis.Accepted()) Decoded(analysis, lineNumber);
    else Rejected(analysis, lineNumber);
}

void DecodeRun::Decoded(const report::Analysis& analysis, int lineNumber) {
    switch (format_) {
    case OutputFormat::Json: report::AppendJsonFrame(buffer_, *analysis.dump, *analysis.decoder, lineNumber); break;
    case OutputFormat::Tsv:
        for (const report::RecordRow& row : analysis.Report().rows) Write(report::TsvRow(row, lineNumber));
        break;
    case OutputFormat::Text: Write(Heading(lineNumber) + report::TextReport(analysis.Report())); break;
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
    if (format_ == OutputFormat::Text && dump) Write(Heading(lineNumber) + analysis.ByteCountLine() + QLatin1Char('\n'));
    if (format_ == OutputFormat::Explain && dump) WriteFields(analysis, lineNumber);
    Complain(analysis.ErrorText(), lineNumber);
}

void DecodeRun::WriteFields(const report::Analysis& analysis, int lineNumber) {
    Write(Heading(lineNumber) + report::ExplainText(analysis.Fields(), analysis.dump->Bytes()));
}

// What stands before a frame's text report: a blank line after the frame
// before, and the line the frame came from.
QString DecodeRun::Heading(int lineNumber) {
    QString heading;
    if (wroteFrame_) heading += QLatin1Char('\n');
    if (lineNumber > 0) heading += QStringLiteral("[line %1]\n").arg(lineNumber);
    wroteFrame_ = true;
    return heading;
}

// Messages go to standard error at once, after what standard output has so
// far, so that a terminal shows both in order.
void DecodeRun::Complain(const QString& message, int lineNumber) {
    Flush();
    const QString where = lineNumber > 0 ? QStringLiteral("line %1: ").arg(lineNumber) : QString();
    const QByteArray text = (QStringLiteral("zorvik-decode: ") + where + message + QLatin1Char('\n')).toUtf8();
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
