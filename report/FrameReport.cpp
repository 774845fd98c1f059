/*
 * Turns a decoded frame into the texts of its report and ties records to their places in the frame
 * and in the dump's text. The Append functions write UTF-8 through an OutputCursor; ReportFrame
 * and its helpers run them into strings and convert the result to Qt types for display. Functions
 * ending in Utf8 give the same wording without Qt. Multi-line texts close their last line with a
 * line break, which the splitting into lists depends on.
 */
#include "FrameReport.h"

#include "Formatting.h"
#include "ShownText.h"

#include <zorvik/Meanings.h>

#include <algorithm>
#include <variant>

namespace report {

// The value's type decides the form. A text record whose variant holds no ByteString writes
// nothing, while a date needs both Valid == 1 and a TDateTime in the variant, or the cell reads
// "not valid". The rest are numbers scaled by their multiplier: 1234 with Mult 0.01 is written
// from 12.34.
void AppendValueTimesMult(OutputCursor& out, const mbus::Block& record, const CellStyle& style) {
    switch (record.VType) {
    case mbus::ValueTypes::vtStr:
        // get_if gives null when the variant holds another type, where std::get would throw.
        if (const auto* text = std::get_if<mbus::ByteString>(&record.varValue)) AppendWindows1251(out, text->bytes);
        return;
    case mbus::ValueTypes::vtDate:
    case mbus::ValueTypes::vtDateTime: {
        const auto* moment = std::get_if<mbus::TDateTime>(&record.varValue);
        if (record.Valid == 1 && moment) style.dates.Append(out, *moment);
        else out.Put("not valid");
        return;
    }
    default: AppendGeneralFloat(out, mbus::ValueAsDouble(record.varValue) * record.DV.Mult, style.decimalPoint);
    }
}

void AppendStandardValue(OutputCursor& out, const mbus::StandardReading& reading, const CellStyle& style) {
    switch (reading.kind) {
    case mbus::StandardReading::Kind::None: return;
    case mbus::StandardReading::Kind::Text: AppendWindows1251(out, reading.text); return;
    case mbus::StandardReading::Kind::Bytes:
        // Blanks go between the bytes and not after the last, unlike the header lines below.
        for (std::size_t k = 0; k < reading.bytes.size(); ++k) {
            if (k > 0) out.Put(' ');
            AppendHexRun(out, reading.bytes.subspan(k, 1));
        }
        return;
    case mbus::StandardReading::Kind::Moment: style.dates.Append(out, reading.moment); return;
    case mbus::StandardReading::Kind::Number:
        AppendGeneralFloat(out, reading.number, style.decimalPoint);
        // A number without a unit ends at its last digit, with no blank left behind.
        if (!reading.unit.empty()) {
            out.Put(' ');
            out.Put(reading.unit);
        }
        return;
    }
}

namespace {

void AppendHexLine(OutputCursor& out, std::string_view caption, std::span<const std::uint8_t> bytes, bool blankAfterEach) {
    out.Put(caption);
    // Room for the longest case: two digits and a blank for each byte, then the line break, so 4
    // bytes ask for 3 * 4 + 1 = 13. The writes below go through a bare pointer, so this sum has to
    // grow with anything added to the line. Without blanks fewer characters are used, and Advance
    // is given the place actually reached.
    char* at = out.Room(3 * bytes.size() + 1);
    for (std::uint8_t b : bytes) {
        at = mbus::HexPairAt(at, b);
        if (blankAfterEach) *at++ = ' ';
    }
    *at++ = '\n';
    out.Advance(at);
}

// UTF-8 lines, each ending in a line break, as a list without line breaks.
QStringList Lines(const std::string& text) {
    // Splitting "a\nb\n" gives "a", "b" and an empty piece, which is dropped. A text that doesn't
    // end in a line break would lose its last real line here.
    QStringList lines = QString::fromStdString(text).split(QLatin1Char('\n'));
    lines.removeLast();
    return lines;
}

} // namespace

QString ByteCountLine(const HexDump& dump) {
    return QStringLiteral("Число байт в пакете %1 указанный размер %2").arg(dump.count).arg(dump.DeclaredSize());
}

RecordRow RecordCells(int index, const mbus::Block& record, const CellStyle& style) {
    RecordRow row;
    std::string cells;
    OutputCursor out(cells);
    // All cells of the record are written one after another into the same string, and the callback
    // cuts out the one just finished, from its start to the current end. It makes its own QString
    // at once, as the view may not survive the string growing with the next cell.
    AppendRecordCells(out, index, record, style, [&](int column, std::size_t from, bool) {
        const std::string_view cell = out.WrittenSince(from);
        row[static_cast<std::size_t>(column)] = QString::fromUtf8(cell.data(), static_cast<qsizetype>(cell.size()));
    });
    return row;
}

void AppendDeviceLines(OutputCursor& out, const mbus::TMbusHelper& decoder) {
    out.Put("PrimaryID: ");
    AppendDecimal(out, decoder.PrimaryID());
    out.Put("  SecondaryID: ");
    AppendDecimal(out, decoder.IDNumber());
    out.Put("\nТип прибора: ");
    out.Put(decoder.MeterType());
    out.Put("\nВерсия: ");
    out.Put(decoder.MeterVersionID());
    // Closes the version line; Lines would otherwise drop it.
    out.Put('\n');
}

// Bytes appear in the order the header holds them, so ID 12345678 reads "78 56 34 12 " here, the
// reverse of IdentityUtf8. Fields of several bytes get a blank after each byte, the last included;
// single bytes get none.
void AppendHeaderLines(OutputCursor& out, const mbus::VDS_FixedDataRecordHeader& h) {
    AppendHexLine(out, "IDNumber: ", h.IDNumber, true);
    AppendHexLine(out, "Manufacture: ", h.Manufacture, true);
    AppendHexLine(out, "Version: ", {&h.Version, 1}, false);
    AppendHexLine(out, "Medium: ", {&h.Medium, 1}, false);
    AppendHexLine(out, "Access number: ", {&h.AccessN, 1}, false);
    AppendHexLine(out, "Status: ", {&h.Status, 1}, false);
    AppendHexLine(out, "Signature: ", h.Signature, true);
}

QStringList HeaderLines(const mbus::VDS_FixedDataRecordHeader& header) {
    return Lines(WrittenText([&header](OutputCursor& out) { AppendHeaderLines(out, header); }));
}

FrameReport ReportFrame(const mbus::TMbusHelper& decoder, const QLocale& locale) {
    FrameReport report;
    const mbus::VDS_DATA data = decoder.VData();
    report.device = Lines(WrittenText([&decoder](OutputCursor& out) { AppendDeviceLines(out, decoder); }));
    report.header = HeaderLines(data.Header);
    // Built once from the locale and shared by all rows.
    const CellStyle style(locale);
    const std::span<const mbus::Block> blocks = decoder.Blocks();
    report.rows.reserve(static_cast<qsizetype>(blocks.size()));
    for (std::size_t k = 0; k < blocks.size(); ++k)
        report.rows.append(RecordCells(static_cast<int>(k), blocks[k], style));
    // Runs over the same blocks as the loop above, so entry k here belongs to row k; a record left
    // out of one would shift the other.
    report.recordRanges = RecordRanges(decoder);
    report.mdh = Hex(decoder.MDH());
    // The range covers the MDH byte alone and is set only when the decoder knows its offset.
    if (const std::optional<std::uint16_t> mdh = decoder.MDHOffset()) report.mdhRange = mbus::FrameSpan{*mdh, 1};
    report.warning = ScanWarning(decoder);
    report.identity = QString::fromStdString(IdentityUtf8(data.Header));
    report.headerWarning = QString::fromStdString(HeaderWarningUtf8(decoder));
    return report;
}

std::string IdentityUtf8(const mbus::VDS_FixedDataRecordHeader& header) {
    std::string text = "ID ";
    // The ID is sent low byte first, so the bytes are taken from the last to the first: 78 56 34
    // 12 gives "12345678". The test comes before the decrement, so index 0 is still read and the
    // unsigned k is never used below it.
    for (std::size_t k = header.IDNumber.size(); k-- > 0;) mbus::AppendHex(text, header.IDNumber[k]);
    return text + ", производитель " + mbus::ManufacturerLetters(header.Manufacture[0], header.Manufacture[1]);
}

std::string HeaderWarningUtf8(const mbus::TMbusHelper& decoder) {
    // An empty text means there is nothing to warn of; ScanWarningUtf8 keeps to the same rule.
    if (decoder.IsMeterAnswer()) return {};
    return "Поле C = " + mbus::Hex(decoder.ControlField()) + ": не ответ прибора с данными (RSP_UD: 08, 18, 28, 38)";
}

QString ScanWarning(const mbus::TMbusHelper& decoder) { return QString::fromStdString(ScanWarningUtf8(decoder)); }

std::string ScanWarningUtf8(const mbus::TMbusHelper& decoder) {
    if (decoder.ScanBlocksError().empty()) return {};
    return "Внимание! " + decoder.ScanBlocksError();
}

QList<mbus::FrameSpan> RecordRanges(const mbus::TMbusHelper& decoder) {
    QList<mbus::FrameSpan> ranges;
    ranges.reserve(decoder.Count());
    for (const mbus::Block& record : decoder.Blocks()) ranges.append(record.Places.Record());
    return ranges;
}

// The last offset is inclusive: offset 19 and size 4 give 19–22. The range must hold at least one
// byte.
QString RecordBytesText(mbus::FrameSpan range, int bytesRead) {
    return QStringLiteral("смещения %1–%2 (от 0) из %3").arg(range.offset).arg(range.offset + range.size - 1).arg(bytesRead);
}

// Token k is the text of byte k, so a range of bytes selects tokens directly. Neighbours on one
// line are joined, and a line break between them starts a new span, so "68 73" gives one span of
// length 5, but two spans of 2 when split over two lines. The text must be the one the dump's
// tokens were taken from, as their positions index into it.
QList<TokenSpan> TextSpans(const HexDump& dump, QStringView text, mbus::FrameSpan range) {
    QList<TokenSpan> spans;
    const auto first = static_cast<qsizetype>(range.offset);
    // A range reaching past the tokens is cut to those present; one that starts past them gives an
    // empty list.
    const auto end = std::min(static_cast<qsizetype>(range.end()), static_cast<qsizetype>(dump.tokens.size()));
    for (qsizetype k = first; k < end; ++k) {
        const TokenSpan& token = dump.tokens[static_cast<std::size_t>(k)];
        if (!spans.isEmpty()) {
            TokenSpan& open = spans.back();
            const qsizetype openEnd = open.start + open.length;
            const QStringView gap = text.sliced(openEnd, token.start - openEnd);
            if (!gap.contains(u'\n') && !gap.contains(u'\r')) {
                // Measured from the open span's start, so the gap is covered too: start 0 and a
                // token at 3 of length 2 give 5.
                open.length = token.start + token.length - open.start;
                continue;
            }
        }
        spans.append(token);
    }
    return spans;
}

QString ErrorBoxText(const QString& message) {
    // Compares character codes: Latin and Cyrillic letters and digits lie above '.', so they get a
    // full stop, while a closing '.', '!' or ')' gets none. The empty test comes first because
    // back() needs a character.
    if (!message.isEmpty() && message.back() > QLatin1Char('.')) return message + QLatin1Char('.');
    return message;
}

} // namespace report
