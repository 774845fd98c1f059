// Fuzz target for the text side: the input is whatever a user pastes into the
// dump box (as UTF-8). It runs the whole report pipeline, token reading,
// decoding, every window text and every command-line format, under a locale
// writing "." and one writing ",", and checks that only the tool's own errors
// escape, that tokens map back to their bytes, that the report has one row per
// record, and that the command-line formats stay well formed.

#include "Analysis.h"
#include "Formatting.h"
#include "FuzzRequire.h"
#include "JsonFormat.h"
#include "ShownText.h"
#include "TextFormat.h"

#include <zorvik/MBus.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

const QLocale Dot(QLocale::English, QLocale::UnitedStates);
const QLocale Comma(QLocale::Russian, QLocale::Russia);

// The characters that may stand between tokens but never inside one.
bool IsSeparator(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// Ties each token's span in the text to the byte it produced. The count is checked first because
// the loops below use it to index FrameBytes.
void CheckTokens(const report::HexDump& dump, const QString& text) {
    ZORVIK_FUZZ_REQUIRE(dump.count >= 0 && dump.count <= report::HexDump::Capacity);
    ZORVIK_FUZZ_REQUIRE(dump.tokens.size() == static_cast<std::size_t>(dump.count));
    qsizetype previousEnd = 0;
    for (std::size_t k = 0; k < dump.tokens.size(); ++k) {
        const report::TokenSpan token = dump.tokens[k];
        // A token may begin right where the last one ended, but may not overlap it, be empty or
        // reach past the text.
        ZORVIK_FUZZ_REQUIRE(token.start >= previousEnd && token.length > 0 && token.start + token.length <= text.size());
        const QString digits = text.mid(token.start, token.length);
        ZORVIK_FUZZ_REQUIRE(!std::any_of(digits.begin(), digits.end(), IsSeparator));
        bool ok = false;
        const auto value = digits.toULongLong(&ok, 16);
        // A token may be wider than a byte, up to 32 bits, and then its low byte counts: "168" is
        // 0x168 and gives 0x68. Reading it as 64 bits lets a larger value show up as a number.
        ZORVIK_FUZZ_REQUIRE(ok && value <= 0xFFFF'FFFFu && (value & 0xFF) == dump.FrameBytes[k]);
        previousEnd = token.start + token.length;
    }
    // Bytes past the count must stay zero, so nothing that no token accounts for is left in the
    // buffer.
    for (std::size_t k = static_cast<std::size_t>(dump.count); k < dump.FrameBytes.size(); ++k)
        ZORVIK_FUZZ_REQUIRE(dump.FrameBytes[k] == 0);
}

// Compares the window's report with the decoder it came from, then the TSV and text forms with
// that report.
void CheckReport(const report::FrameReport& frame, const mbus::TMbusHelper& decoder, const QLocale& locale) {
    ZORVIK_FUZZ_REQUIRE(frame.rows.size() == decoder.Count());
    ZORVIK_FUZZ_REQUIRE(frame.recordRanges.size() == decoder.Count());
    ZORVIK_FUZZ_REQUIRE(frame.device.size() == 3 && frame.header.size() == 7 && frame.mdh.size() == 2);
    ZORVIK_FUZZ_REQUIRE(frame.warning.isEmpty() == decoder.ScanBlocksError().empty());
    // The record ranges must follow each other without a gap. If the first record takes 3 bytes,
    // the second has to start at FirstRecordOffset + 3. No record is shorter than its DIF and VIF,
    // hence at least 2.
    int next = static_cast<int>(mbus::FirstRecordOffset);
    for (const mbus::FrameSpan& range : frame.recordRanges) {
        ZORVIK_FUZZ_REQUIRE(range.offset == next && range.size >= 2);
        next += range.size;
    }
    // Not an equality: the scan can stop before the end of the data, for instance at a DIF of
    // 0x0F.
    ZORVIK_FUZZ_REQUIRE(next <= static_cast<int>(mbus::FirstRecordOffset) + decoder.VData().DataSize);
    // TSV and the text report write the same cells as the window's rows.
    std::string tsv;
    report::AppendTsvRows(tsv, decoder, report::CellStyle(locale));
    const QStringList lines = QString::fromStdString(tsv).split(u'\n');
    // Each row ends with an LF, so the split leaves one empty piece behind the last row. With no
    // records the empty text still splits into one piece, which is 0 + 1.
    ZORVIK_FUZZ_REQUIRE(lines.size() == frame.rows.size() + 1);
    for (qsizetype r = 0; r < frame.rows.size(); ++r) {
        ZORVIK_FUZZ_REQUIRE(frame.rows[r][0] == QString::number(r + 1));
        const QStringList cells = lines[r].split(u'\t');
        // A raw tab inside a cell would add a column here, and a raw LF would break the line count
        // above.
        ZORVIK_FUZZ_REQUIRE(cells.size() == report::ColumnCount);
        for (int c = 0; c < report::ColumnCount; ++c) {
            // The TSV carries control characters in their visible form, so the window's cell is
            // converted before the two are compared.
            ZORVIK_FUZZ_REQUIRE(cells[c] == report::VisibleControls(frame.rows[r][c]));
        }
    }
    std::string text;
    report::TextReportWriter(locale).Append(text, decoder);
    // 3, 7 and 2 are the device, header and mdh sizes required above. The sum is a lower bound, 14
    // line feeds and one per row, and leaves room for further lines.
    ZORVIK_FUZZ_REQUIRE(std::count(text.begin(), text.end(), '\n') >= 3 + 1 + 7 + 1 + 2 + frame.rows.size());
}

// Parses the output with Qt's own JSON reader, which shares no code with the writer under test.
void CheckJson(const report::HexDump& dump, const mbus::TMbusHelper& decoder) {
    std::string json;
    report::AppendJsonFrame(json, dump, decoder, {"a.txt", 1}, report::JsonFields::Written);
    ZORVIK_FUZZ_REQUIRE(!json.empty() && json.back() == '\n');
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
    ZORVIK_FUZZ_REQUIRE(error.error == QJsonParseError::NoError && document.isObject());
    // A missing "records" key reads as an empty array, so it fails the count as soon as the
    // decoder holds a record.
    ZORVIK_FUZZ_REQUIRE(document.object()["records"].toArray().size() == decoder.Count());
}

// There are three outcomes: no dump at all, a dump that is refused, and an accepted frame. The
// first two return from the whole function, so the second locale runs only for text accepted under
// the first.
void Check(const QString& text) {
    for (const QLocale& locale : {Dot, Comma}) {
        // Nothing here catches exceptions, so one that escapes Analyse ends the run as a crash.
        const report::Analysis analysis = report::Analyse(text, locale);
        ZORVIK_FUZZ_REQUIRE(analysis.Accepted() == analysis.error.empty());
        if (!analysis.dump) {
            ZORVIK_FUZZ_REQUIRE(!analysis.ErrorText().isEmpty() && analysis.ByteCountLine().isEmpty());
            return;
        }
        CheckTokens(*analysis.dump, text);
        ZORVIK_FUZZ_REQUIRE(analysis.ByteCountLine().startsWith(QStringLiteral("Число байт в пакете ")));
        // A refused dump has an error but no report to check; its JSON error line must still parse
        // as an object.
        if (!analysis.Accepted()) {
            std::string json;
            report::AppendJsonError(json, analysis.error, &*analysis.dump, {"a.txt", 1}, report::JsonFields::Written);
            ZORVIK_FUZZ_REQUIRE(QJsonDocument::fromJson(QByteArray::fromStdString(json)).isObject());
            return;
        }
        CheckReport(analysis.Report(), *analysis.decoder, locale);
        CheckJson(*analysis.dump, *analysis.decoder);
    }
}

} // namespace

// The size is passed along, so a NUL does not end the text, and invalid UTF-8 becomes replacement
// characters, so every input gives some text to check.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Check(QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    return 0;
}
