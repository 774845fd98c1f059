#include "DecodeOutput.h"

#include "JsonFormat.h"
#include "TextFormat.h"

#include <string>

namespace report {

QByteArray OneDumpOutput(const Analysis& analysis, OutputFormat format) {
    switch (format) {
    case OutputFormat::Text:
        if (analysis.Accepted()) return TextReport(analysis.Report()).toUtf8();
        return analysis.dump ? (analysis.ByteCountLine() + QLatin1Char('\n')).toUtf8() : QByteArray();
    case OutputFormat::Tsv: {
        QString tsv = TsvHeading(false);
        if (analysis.Accepted())
            for (const RecordRow& row : analysis.Report().rows) tsv += TsvRow(row);
        return tsv.toUtf8();
    }
    case OutputFormat::Json: {
        std::string json;
        if (analysis.Accepted()) AppendJsonFrame(json, *analysis.dump, *analysis.decoder);
        else if (analysis.dump) AppendJsonError(json, analysis.error, &*analysis.dump);
        return QByteArray::fromStdString(json);
    }
    }
    return {};
}

} // namespace report
