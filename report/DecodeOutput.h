#pragma once
// What zorvik-decode writes for each dump, in each of its formats, formed in
// one place: zorvik-decode and zorvik-read write through it, and the window's
// «Сохранить анализ» writes the very same bytes for its dump.

#include "Analysis.h"
#include "JsonFormat.h"
#include "OutputCursor.h"
#include "TextFormat.h"

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace report {

enum class OutputFormat { Text, Tsv, Json, Explain };

// "text", "tsv", "json" or "explain".
[[nodiscard]] std::optional<OutputFormat> OutputFormatNamed(QStringView name);

// Where a dump came from, as far as the output names it: the input when a
// run has several, the line when each line is a dump or a frame was found in
// a log, and then the byte of the input where the frame starts.
struct DumpPlace {
    QString file;     // empty: not named
    qint64 line = 0;  // 0: not named
    qint64 byte = -1; // -1: not named
    // A frame found in a log (byte named): the line's time stamp (empty:
    // none recognised) and the meter's ID when its header can be read.
    QString time = {};
    std::optional<std::int32_t> id = std::nullopt;
};

// Which places every dump of a run names, for the TSV columns before the
// record's cells: "file", "line", "byte"; with "byte", "time" and "id" of
// the frame found in a log.
struct PlaceColumns {
    bool file = false;
    bool line = false;
    bool byte = false;
};

class DecodeOutput {
public:
    // fields: whether JSON carries each frame's field map.
    DecodeOutput(OutputFormat format, const QLocale& locale, JsonFields fields = JsonFields::Omitted);

    // Each writes through the cursor, which a batch run keeps for all of its
    // dumps.
    // What stands before the first dump: TSV's captions; nothing in the other formats.
    void AppendHeading(OutputCursor& out, const PlaceColumns& columns) const;
    // An accepted frame's report; for a rejected one, its byte-count line
    // (text), the fields read up to the failure (explain) or the error object
    // (JSON), and nothing in TSV.
    void AppendAnalysis(OutputCursor& out, const Analysis& analysis, const DumpPlace& place);
    // A dump refused before it was read (too long, an input that could not
    // be read): JSON has its error object, the other formats nothing.
    void AppendRefused(OutputCursor& out, std::string_view message, const DumpPlace& place) const;

private:
    void AppendJson(OutputCursor& out, const Analysis& analysis, const DumpPlace& place) const;
    void AppendReport(std::string& out, const Analysis& analysis, const DumpPlace& place);
    void AppendAccepted(std::string& out, const Analysis& analysis, const DumpPlace& place);
    void AppendFields(OutputCursor& out, const Analysis& analysis, const DumpPlace& place);
    std::string PlaceHeading(const DumpPlace& place);

    OutputFormat format_;
    JsonFields fields_;
    CellStyle style_;
    TextReportWriter textWriter_;
    bool wroteFrame_ = false; // text and explain: the next report is set off by a blank line
};

// What zorvik-decode -f FORMAT writes for this one dump read whole.
[[nodiscard]] QByteArray OneDumpOutput(const Analysis& analysis, OutputFormat format);

} // namespace report
