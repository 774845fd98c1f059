#pragma once
// Every text the tool shows for one analysed frame, shared by the window and
// the command line so that both say exactly the same.

#include "DateTimeWriter.h"
#include "Formatting.h"
#include "HexDump.h"

#include <zorvik/MBus.h>
#include <zorvik/StandardReading.h>

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace report {

// The record table's columns, left to right: the plant database's fifteen,
// then the record's reading by EN 13757-3, its quantity and its value with
// the unit. The window shows the quantity as the value's tooltip.
inline constexpr int ColumnCount = 17;
inline constexpr std::array<std::u16string_view, ColumnCount> ColumnCaptions = {
    u"N",      u"DIF", u"DIFE", u"VIF", u"VIFE", u"Value", u"Val*Mult", u"Описание",       u"Ед.изм.",
    u"Mult",   u"SU",  u"TF",   u"STR", u"FNC",  u"DType", u"Величина", u"По стандарту",
};
inline constexpr int QuantityColumn = 15;
inline constexpr int StandardValueColumn = 16;

using RecordRow = std::array<QString, ColumnCount>;

// The twelve bytes of the fixed header, after start, length twice, start, C, A and CI.
inline constexpr mbus::FrameSpan FixedHeaderRange{mbus::FixedHeaderOffset, mbus::FixedHeaderSize};

struct FrameReport {
    QStringList device;   // "PrimaryID: …", "Тип прибора: …", "Версия: …"
    QStringList header;   // the seven fixed-header lines
    QList<RecordRow> rows;
    QList<mbus::FrameSpan> recordRanges; // one per row
    QString mdh;          // two hex digits
    std::optional<mbus::FrameSpan> mdhRange; // the byte the scan left over as the MDH, if it left one
    QString warning;      // "Внимание! …", or empty after a complete scan
    QString identity;     // "ID 09264317, производитель SVT"
    QString headerWarning; // what the header says that a meter's answer should not, or empty
};

// "Число байт в пакете N указанный размер M".
[[nodiscard]] QString ByteCountLine(const HexDump& dump);

// What the cells need of the regional settings, looked up once for many
// frames: the decimal point and the date and time formats.
struct CellStyle {
    explicit CellStyle(const QLocale& locale) : decimalPoint(DecimalPointOf(locale)), dates(locale) {}
    std::string decimalPoint;
    DateTimeWriter dates;
};

// The "Val*Mult" cell: the scaled value, the text, or the date.
void AppendValueTimesMult(OutputCursor& out, const mbus::Block& record, const CellStyle& style);

// The "По стандарту" cell: the number and its unit, the text or the date.
void AppendStandardValue(OutputCursor& out, const mbus::StandardReading& reading, const CellStyle& style);

// A record's row, cell by cell left to right, appended as UTF-8; every
// writer of the table (the window, TSV, the text report) takes its cells
// from here. After each cell, `next(column, from, foreign)` is called, `from`
// being the Position where the cell began, to put what follows the cell (a
// tab, a line end) or note where it ends. `foreign` says that the cell holds
// text that is not the decoder's own (the meter's text, or a description
// hook's), which alone may hold control characters. The cells are written in
// one run, with no call or choice per cell, as a batch run writes millions of them.
template <class Next>
void AppendRecordCells(OutputCursor& out, int index, const mbus::Block& record, const CellStyle& style, Next&& next) {
    std::size_t from = out.Position();
    const auto ended = [&](int column, bool foreign = false) {
        next(column, from, foreign);
        from = out.Position();
    };
    AppendDecimal(out, index + 1);
    ended(0);
    AppendHexRun(out, {&record.DIF, 1});
    ended(1);
    AppendHexRun(out, record.DIFE.span());
    ended(2);
    AppendHexRun(out, {&record.VIF, 1});
    ended(3);
    AppendHexRun(out, record.VIFE.span());
    ended(4);
    AppendHexRun(out, record.Value.span());
    ended(5);
    AppendValueTimesMult(out, record, style);
    ended(6, record.VType == mbus::ValueTypes::vtStr);
    out.Put(record.DV.Description);
    ended(7, !record.DV.Description.IsLasting());
    out.Put(record.DV.asUnit);
    ended(8, !record.DV.asUnit.IsLasting());
    AppendGeneralFloat(out, record.DV.Mult, style.decimalPoint);
    ended(9);
    AppendDecimal(out, record.DE.DeviceUnit);
    ended(10);
    AppendDecimal(out, record.DE.Tariff);
    ended(11);
    AppendDecimal(out, record.DE.StorageNumber);
    ended(12);
    AppendDecimal(out, record.DB.FunctionField);
    ended(13);
    out.Put(mbus::ValueTypeName(record.VType));
    ended(14);
    const mbus::StandardReading reading = mbus::ReadByStandard(record);
    out.Put(reading.quantity);
    ended(QuantityColumn);
    AppendStandardValue(out, reading, style);
    // The meter's text, or a number in the meter's plain-text unit.
    ended(StandardValueColumn, reading.kind == mbus::StandardReading::Kind::Text || !record.VIFString.empty());
    static_assert(ColumnCount == 17, "one cell above for each column");
}

[[nodiscard]] RecordRow RecordCells(int index, const mbus::Block& record, const CellStyle& style);
// The seven lines of the fixed header, "IDNumber: 17 43 26 09 " and so on.
[[nodiscard]] QStringList HeaderLines(const mbus::VDS_FixedDataRecordHeader& header);
[[nodiscard]] FrameReport ReportFrame(const mbus::TMbusHelper& decoder, const QLocale& locale = QLocale());

// The device lines and the fixed header's lines, each ending in a line
// break, as UTF-8: "PrimaryID: …", "Тип прибора: …", "Версия: …", then
// "IDNumber: …" to "Signature: …".
void AppendDeviceLines(OutputCursor& out, const mbus::TMbusHelper& decoder);
void AppendHeaderLines(OutputCursor& out, const mbus::VDS_FixedDataRecordHeader& header);

// "ID 09264317, производитель SVT": the eight digits of the ID as sent,
// leading zeros kept, and the manufacturer's three letters.
[[nodiscard]] std::string IdentityUtf8(const mbus::VDS_FixedDataRecordHeader& header);

// A C field that is not RSP_UD: the frame decodes, but it is no meter's
// answer with data. UTF-8; empty for a meter's answer.
[[nodiscard]] std::string HeaderWarningUtf8(const mbus::TMbusHelper& decoder);

// "Внимание! " and the scan's stop reason; empty after a complete scan.
[[nodiscard]] QString ScanWarning(const mbus::TMbusHelper& decoder);
// The same in UTF-8, for writers that never need it as text.
[[nodiscard]] std::string ScanWarningUtf8(const mbus::TMbusHelper& decoder);

// Where each stored record lies in the frame, DIF to last data byte, as the
// decoder read it.
[[nodiscard]] QList<mbus::FrameSpan> RecordRanges(const mbus::TMbusHelper& decoder);

// "смещения 18–23 (от 0) из 121": where a record lies among the bytes read,
// its first and last byte's offsets counted from 0, as every place is.
[[nodiscard]] QString RecordBytesText(mbus::FrameSpan range, int bytesRead);

// Where frame bytes stand in the text they were read from: one span per line,
// from the first token's start to the last token's end, so the blanks between
// bytes are covered and line breaks are not. Bytes past the text are left out.
[[nodiscard]] QList<TokenSpan> TextSpans(const HexDump& dump, QStringView text, mbus::FrameSpan range);

// An error's message as the error box shows it: a full stop is added unless
// the last character is a full stop or sorts below it (a closing parenthesis).
[[nodiscard]] QString ErrorBoxText(const QString& message);

} // namespace report
