#include "DecodeOutput.h"

#include "JsonFormat.h"
#include "TextFormat.h"

#include <string>

namespace report {

QByteArray OneDumpOutput(const Analysis& analysis, OutputFormat format) {
    std::string out;
    switch (format) {
    case OutputFormat::Text:
        if (analysis.Accepted()) TextReportWriter(analysis.locale).Append(out, *analysis.decoder);
        else if (analysis.dump) out = (analysis.ByteCountLine() + QLatin1Char('\n')).toStdString();
        break;
    case OutputFormat::Tsv:
        out = TsvHeading(false, false);
        if (analysis.Accepted()) AppendTsvRows(out, *analysis.decoder, CellStyle(analysis.locale));
        break;
    case OutputFormat::Json:
        if (analysis.Accepted()) AppendJsonFrame(out, *analysis.dump, *analysis.decoder);
        else AppendJsonError(out, analysis.error, analysis.dump ? &*analysis.dump : nullptr);
        break;
    }
    return QByteArray::fromStdString(out);
}

} // namespace report
