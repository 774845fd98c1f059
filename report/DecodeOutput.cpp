#include "DecodeOutput.h"

#include "ExplainFormat.h"
#include "Formatting.h"
#include "JsonFormat.h"

namespace report {
namespace {

void AppendUtf8(std::string& out, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    out.append(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

} // namespace

std::optional<OutputFormat> OutputFormatNamed(QStringView name) {
    if (name == u"text") return OutputFormat::Text;
    if (name == u"tsv") return OutputFormat::Tsv;
    if (name == u"json") return OutputFormat::Json;
    if (name == u"explain") return OutputFormat::Explain;
    return std::nullopt;
}

DecodeOutput::DecodeOutput(OutputFormat format, const QLocale& locale)
    : format_(format), style_(locale), textWriter_(locale) {}

void DecodeOutput::AppendHeading(std::string& out, const PlaceColumns& columns) const {
    if (format_ == OutputFormat::Tsv) out += TsvHeading(columns.file, columns.line, columns.byte);
}

void DecodeOutput::AppendAnalysis(std::string& out, const Analysis& analysis, const DumpPlace& place) {
    if (analysis.Accepted()) return AppendAccepted(out, analysis, place);
    if (!analysis.dump) return AppendRefused(out, analysis.error, place);
    switch (format_) {
    case OutputFormat::Json: {
        const std::string file = place.file.toStdString();
        AppendJsonError(out, analysis.error, &*analysis.dump, {file, place.line, place.byte});
        break;
    }
    case OutputFormat::Text:
        AppendPlaceHeading(out, place);
        AppendUtf8(out, analysis.ByteCountLine() + QLatin1Char('\n'));
        break;
    case OutputFormat::Explain: AppendFields(out, analysis, place); break;
    case OutputFormat::Tsv: break;
    }
}

// Every input that gives no report still gives its JSON object, so that N
// inputs (or lines, or frames) give N objects, in order.
void DecodeOutput::AppendRefused(std::string& out, std::string_view message, const DumpPlace& place) const {
    if (format_ != OutputFormat::Json) return;
    const std::string file = place.file.toStdString();
    AppendJsonError(out, message, nullptr, {file, place.line, place.byte});
}

void DecodeOutput::AppendAccepted(std::string& out, const Analysis& analysis, const DumpPlace& place) {
    switch (format_) {
    case OutputFormat::Json: {
        const std::string file = place.file.toStdString();
        AppendJsonFrame(out, *analysis.dump, *analysis.decoder, {file, place.line, place.byte});
        break;
    }
    case OutputFormat::Tsv: {
        QString lead;
        if (!place.file.isEmpty()) lead += VisibleControls(place.file) + QLatin1Char('\t');
        if (place.line > 0) lead += QString::number(place.line) + QLatin1Char('\t');
        if (place.byte >= 0) lead += QString::number(place.byte) + QLatin1Char('\t');
        AppendTsvRows(out, *analysis.decoder, style_, lead.toStdString());
        break;
    }
    case OutputFormat::Text:
        AppendPlaceHeading(out, place);
        textWriter_.Append(out, *analysis.decoder);
        break;
    case OutputFormat::Explain: AppendFields(out, analysis, place); break;
    }
}

void DecodeOutput::AppendFields(std::string& out, const Analysis& analysis, const DumpPlace& place) {
    AppendPlaceHeading(out, place);
    AppendUtf8(out, ExplainText(analysis.Fields(), analysis.dump->Bytes()));
}

// What stands before a frame's text report: a blank line after the frame
// before, and where the frame came from: "[a.txt, line 3, byte 120]".
void DecodeOutput::AppendPlaceHeading(std::string& out, const DumpPlace& place) {
    if (wroteFrame_) out += '\n';
    wroteFrame_ = true;
    QStringList where;
    if (!place.file.isEmpty()) where += VisibleControls(place.file);
    if (place.line > 0) where += QStringLiteral("line %1").arg(place.line);
    if (place.byte >= 0) where += QStringLiteral("byte %1").arg(place.byte);
    if (!where.isEmpty()) AppendUtf8(out, QLatin1Char('[') + where.join(QStringLiteral(", ")) + QStringLiteral("]\n"));
}

QByteArray OneDumpOutput(const Analysis& analysis, OutputFormat format) {
    DecodeOutput output(format, analysis.locale);
    std::string out;
    output.AppendHeading(out, {});
    output.AppendAnalysis(out, analysis, {});
    return QByteArray::fromStdString(out);
}

} // namespace report
