/*
 * Turns an analysis into the bytes of a file, in a format picked from the path's ending. CSV is
 * built here; the other formats come from the shared dump output, followed by the refusal's lines
 * when the dump was refused and the format is not JSON.
 */
#include "SavedAnalysis.h"

#include "CsvFormat.h"
#include "DecodeOutput.h"
#include "FailureDetail.h"

#include <QStringList>

#include <array>

namespace {

struct Suffix {
    const char* ending; // ".explain.txt" before ".txt", so that the longer one wins
    SavedFormat format;
};
constexpr std::array<Suffix, 5> Suffixes = {{{".explain.txt", SavedFormat::Explain},
                                             {".txt", SavedFormat::Text},
                                             {".tsv", SavedFormat::Tsv},
                                             {".csv", SavedFormat::Csv},
                                             {".json", SavedFormat::Json}}};

report::OutputFormat DecodeFormat(SavedFormat format) {
    switch (format) {
    case SavedFormat::Tsv: return report::OutputFormat::Tsv;
    case SavedFormat::Json: return report::OutputFormat::Json;
    case SavedFormat::Explain: return report::OutputFormat::Explain;
    case SavedFormat::Text:
    // Csv does not get this far, as SavedAnalysis branches off before calling; it is listed so
    // that the switch names each format without a default.
    case SavedFormat::Csv: break;
    }
    return report::OutputFormat::Text;
}

// The message as zorvik-decode puts it on standard error, and the line after it.
QStringList RefusalLines(const report::Analysis& analysis) {
    QStringList lines = {analysis.ErrorText()};
    if (const QString detail = report::FailureDetail(analysis); !detail.isEmpty()) lines.append(detail);
    return lines;
}

QByteArray CsvOf(const report::Analysis& analysis) {
    if (analysis.Accepted()) return report::CsvTable(analysis.Report().rows).toUtf8();
    QString records;
    // Each line is a record of one field, so a refusal with a detail gives two records and one
    // without gives one.
    for (const QString& line : RefusalLines(analysis)) records += report::CsvRecord({line});
    return records.toUtf8();
}

} // namespace

std::optional<SavedFormat> SavedFormatOf(const QString& path) {
    // The first match wins: "Frame.Explain.TXT" stops at the first entry and is not taken for
    // plain text, while "frame.log" matches none and gives nothing.
    for (const Suffix& suffix : Suffixes)
        if (path.endsWith(QLatin1String(suffix.ending), Qt::CaseInsensitive)) return suffix.format;
    return std::nullopt;
}

QByteArray SavedAnalysis(const report::Analysis& analysis, SavedFormat format) {
    if (format == SavedFormat::Csv) return CsvOf(analysis);
    QByteArray bytes = report::OneDumpOutput(analysis, DecodeFormat(format));
    // JSON must end here even for a refusal, since loose lines after the object would make the
    // file unparsable.
    if (analysis.Accepted() || format == SavedFormat::Json) return bytes;
    for (const QString& line : RefusalLines(analysis)) bytes += line.toUtf8() + '\n';
    return bytes;
}
