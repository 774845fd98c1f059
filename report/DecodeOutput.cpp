/*
 * Writes each analysis of a run in the one format chosen at construction. AppendHeading comes
 * first, then one AppendAnalysis or AppendRefused for each dump, in input order. JSON and explain
 * go straight to the cursor, while text and TSV are appended to the string beneath it.
 * PlaceHeading remembers in wroteFrame_ whether a report came before, so a single object has to
 * serve the whole run for the blank lines to fall between reports.
 */
#include "DecodeOutput.h"

#include "ExplainFormat.h"
#include "Formatting.h"
#include "JsonFormat.h"
#include "MeterHeader.h"
#include "ShownText.h"

#include <string>
#include <string_view>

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

DecodeOutput::DecodeOutput(OutputFormat format, const QLocale& locale, JsonFields fields)
    : format_(format), fields_(fields), style_(locale), textWriter_(locale) {}

// The columns must match the places given later: the cells in front of a TSV row follow from each
// DumpPlace, not from these flags.
void DecodeOutput::AppendHeading(OutputCursor& out, const PlaceColumns& columns) const {
    if (format_ == OutputFormat::Tsv) out.Put(TsvHeading(columns.file, columns.line, columns.byte));
}

// JSON and explain are written through the cursor; the other formats
// append to the string as it stands.
void DecodeOutput::AppendAnalysis(OutputCursor& out, const Analysis& analysis, const DumpPlace& place) {
    if (format_ == OutputFormat::Json) return AppendJson(out, analysis, place);
    if (format_ == OutputFormat::Explain) {
        // With no dump there are no fields to list, and PlaceHeading isn't called, so the next
        // report gets no stray blank line.
        if (analysis.dump) AppendFields(out, analysis, place);
        return;
    }
    out.AppendToString([&](std::string& text) { AppendReport(text, analysis, place); });
}

// Every input that gives no report still gives its JSON object, so that N
// inputs (or lines, or frames) give N objects, in order.
void DecodeOutput::AppendRefused(OutputCursor& out, std::string_view message, const DumpPlace& place) const {
    if (format_ != OutputFormat::Json) return;
    const std::string file = place.file.toStdString();
    AppendJsonError(out, message, nullptr, {file, place.line, place.byte});
}

void DecodeOutput::AppendJson(OutputCursor& out, const Analysis& analysis, const DumpPlace& place) const {
    // These strings are named because JsonSource gets views of them; they must live until the
    // object has been written.
    const std::string file = place.file.toStdString();
    const std::string time = place.time.toStdString();
    std::string id;
    if (place.id) AppendIdText(id, *place.id);
    using Text = std::optional<std::string_view>;
    // An empty time and a missing ID are passed as nullopt, which keeps "not known" apart from an
    // empty text.
    const JsonSource source{file, place.line, place.byte, place.time.isEmpty() ? std::nullopt : Text(time),
                            place.id ? Text(id) : std::nullopt};
    // Dereferencing the dump needs no test here, since Analyse stores it before it makes a
    // decoder. A rejected frame may or may not have one, hence the pointer in the other branch.
    if (analysis.Accepted()) AppendJsonFrame(out, *analysis.dump, *analysis.decoder, source, fields_);
    else AppendJsonError(out, analysis.error, analysis.dump ? &*analysis.dump : nullptr, source, fields_);
}

void DecodeOutput::AppendReport(std::string& out, const Analysis& analysis, const DumpPlace& place) {
    if (analysis.Accepted()) return AppendAccepted(out, analysis, place);
    if (!analysis.dump) return; // refused: nothing but in JSON
    switch (format_) {
    case OutputFormat::Text:
        out += PlaceHeading(place);
        AppendUtf8(out, analysis.ByteCountLine() + QLatin1Char('\n'));
        break;
    case OutputFormat::Tsv:
    case OutputFormat::Json:
    case OutputFormat::Explain: break; // written through the cursor
    }
}

void DecodeOutput::AppendAccepted(std::string& out, const Analysis& analysis, const DumpPlace& place) {
    switch (format_) {
    case OutputFormat::Json: break; // written through the cursor
    case OutputFormat::Tsv: {
        std::string lead;
        if (!place.file.isEmpty()) lead.append(VisibleControls(place.file).toStdString()).append(1, '\t');
        if (place.line > 0) lead.append(std::to_string(place.line)).append(1, '\t');
        // A named byte brings the time and ID columns with it. Their tabs are written even when
        // the values are missing, or the record's cells would shift to the left.
        if (place.byte >= 0) {
            lead.append(std::to_string(place.byte)).append(1, '\t');
            if (!place.time.isEmpty()) lead.append(VisibleControls(place.time).toStdString());
            lead += '\t';
            if (place.id) AppendIdText(lead, *place.id);
            lead += '\t';
        }
        AppendTsvRows(out, *analysis.decoder, style_, lead);
        break;
    }
    case OutputFormat::Text:
        out += PlaceHeading(place);
        textWriter_.Append(out, *analysis.decoder);
        break;
    case OutputFormat::Explain: break; // written through the cursor
    }
}

void DecodeOutput::AppendFields(OutputCursor& out, const Analysis& analysis, const DumpPlace& place) {
    // The heading goes out before the fields. A null decoder then tells the explain writer that
    // the frame was rejected.
    out.Put(PlaceHeading(place));
    AppendExplainText(out, analysis.dump->Bytes(), analysis.decoder ? &*analysis.decoder : nullptr);
}

// What stands before a frame's text report: a blank line after the frame
// before, and where the frame came from: "[a.txt, line 3, byte 120]".
std::string DecodeOutput::PlaceHeading(const DumpPlace& place) {
    // Read before the flag is set, so the first report of a run starts without a blank line. Later
    // ones get it even when their place has nothing to name.
    std::string heading(wroteFrame_ ? "\n" : "");
    wroteFrame_ = true;
    std::string where; // UTF-8 straight away: this is written for every frame of a batch
    // The first part opens the bracket and later ones follow a comma; the bracket is closed below
    // only if a part was added.
    const auto add = [&where](std::string_view part) { where.append(where.empty() ? "[" : ", ").append(part); };
    if (!place.file.isEmpty()) add(VisibleControls(place.file).toStdString());
    if (place.line > 0) add("line " + std::to_string(place.line));
    if (place.byte >= 0) add("byte " + std::to_string(place.byte));
    if (!where.empty()) heading.append(where).append("]\n");
    return heading;
}

// Writes a run of a single dump, in the locale the analysis was made with. The default columns and
// place name nothing, so TSV rows have no leading cells and text has no bracketed line.
QByteArray OneDumpOutput(const Analysis& analysis, OutputFormat format) {
    DecodeOutput output(format, analysis.locale);
    std::string out;
    {
        // The block ends the cursor's life before out is read.
        OutputCursor cursor(out);
        output.AppendHeading(cursor, {});
        output.AppendAnalysis(cursor, analysis, {});
    }
    return QByteArray::fromStdString(out);
}

} // namespace report
