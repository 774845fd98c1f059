#include "FrameReport.h"

#include "Formatting.h"

#include <algorithm>
#include <variant>

namespace report {
namespace {

QString ValueTimesMult(const mbus::Block& record, const QLocale& locale) {
    switch (record.VType) {
    case mbus::ValueTypes::vtStr: {
        const auto* text = std::get_if<mbus::ByteString>(&record.varValue);
        return text ? Windows1251(text->bytes) : QString();
    }
    case mbus::ValueTypes::vtDate:
    case mbus::ValueTypes::vtDateTime: {
        const auto* moment = std::get_if<mbus::TDateTime>(&record.varValue);
        return record.Valid == 1 && moment ? DateTimeText(*moment, locale) : QStringLiteral("not valid");
    }
    default: return GeneralFloat(mbus::ValueAsDouble(record.varValue) * record.DV.Mult, locale);
    }
}

QString HexLine(const char* caption, std::span<const std::uint8_t> bytes) {
    QString line = QString::fromUtf8(caption);
    for (std::uint8_t b : bytes) line += Hex(b) + QLatin1Char(' ');
    return line;
}

} // namespace

QString ByteCountLine(const HexDump& dump) {
    return QStringLiteral("Число байт в пакете %1 указанный размер %2").arg(dump.count).arg(dump.SecondByte() + 6);
}

RecordRow RecordCells(int index, const mbus::Block& record, const QLocale& locale) {
    return {
        QString::number(index + 1),
        Hex(record.DIF),
        HexRun(record.DIFE.span()),
        Hex(record.VIF),
        HexRun(record.VIFE.span()),
        HexRun(record.Value.span()),
        ValueTimesMult(record, locale),
        QString::fromStdString(record.DV.Description),
        QString::fromStdString(record.DV.asUnit),
        GeneralFloat(record.DV.Mult, locale),
        QString::number(record.DE.DeviceUnit),
        QString::number(record.DE.Tariff),
        QString::number(record.DE.StorageNumber),
        QString::number(record.DB.FunctionField),
        QString::fromLatin1(mbus::ValueTypeName(record.VType)),
    };
}

QStringList HeaderLines(const mbus::VDS_FixedDataRecordHeader& h) {
    return {
        HexLine("IDNumber: ", h.IDNumber),
        HexLine("Manufacture: ", h.Manufacture),
        QStringLiteral("Version: ") + Hex(h.Version),
        QStringLiteral("Medium: ") + Hex(h.Medium),
        QStringLiteral("Access number: ") + Hex(h.AccessN),
        QStringLiteral("Status: ") + Hex(h.Status),
        HexLine("Signature: ", h.Signature),
    };
}

FrameReport ReportFrame(const mbus::TMbusHelper& decoder, const QLocale& locale) {
    FrameReport report;
    report.device = {
        QStringLiteral("PrimaryID: %1  SecondaryID: %2").arg(decoder.PrimaryID()).arg(decoder.IDNumber()),
        QStringLiteral("Тип прибора: ") + QString::fromStdString(decoder.MeterType()),
        QStringLiteral("Версия: ") + QString::fromStdString(decoder.MeterVersionID()),
    };
    const mbus::VDS_DATA data = decoder.VData();
    report.header = HeaderLines(data.Header);
    const std::span<const mbus::Block> blocks = decoder.Blocks();
    report.rows.reserve(static_cast<qsizetype>(blocks.size()));
    for (std::size_t k = 0; k < blocks.size(); ++k)
        report.rows.append(RecordCells(static_cast<int>(k), blocks[k], locale));
    report.recordRanges = RecordRanges(decoder);
    const int offset = report.recordRanges.isEmpty() ? FirstRecordOffset
                                                     : report.recordRanges.back().offset + report.recordRanges.back().size;
    report.mdh = Hex(decoder.MDH());
    // A leftover byte exists when the records stop one byte short of the data
    // area; after an early stop only a non-zero MDH shows that one was left.
    const int lastDataByte = FirstRecordOffset + data.DataSize - 1;
    if (offset == lastDataByte || decoder.MDH() != 0) report.mdhRange = FrameRange{lastDataByte, 1};
    report.warning = ScanWarning(decoder);
    return report;
}

QString ScanWarning(const mbus::TMbusHelper& decoder) {
    if (decoder.ScanBlocksError().empty()) return {};
    return QStringLiteral("Внимание! ") + QString::fromStdString(decoder.ScanBlocksError());
}

QList<FrameRange> RecordRanges(const mbus::TMbusHelper& decoder) {
    QList<FrameRange> ranges;
    ranges.reserve(decoder.Count());
    int offset = FirstRecordOffset;
    for (const mbus::Block& record : decoder.Blocks()) {
        ranges.append({offset, static_cast<int>(mbus::RawSize(record))});
        offset += ranges.back().size;
    }
    return ranges;
}

QString RecordBytesText(FrameRange range, int bytesRead) {
    return QStringLiteral("байты %1–%2 из %3").arg(range.offset + 1).arg(range.offset + range.size).arg(bytesRead);
}

QList<TokenSpan> TextSpans(const HexDump& dump, QStringView text, FrameRange range) {
    QList<TokenSpan> spans;
    const auto first = static_cast<qsizetype>(std::max(range.offset, 0));
    const auto end = std::min(static_cast<qsizetype>(range.offset) + range.size, static_cast<qsizetype>(dump.tokens.size()));
    for (qsizetype k = first; k < end; ++k) {
        const TokenSpan& token = dump.tokens[static_cast<std::size_t>(k)];
        if (!spans.isEmpty()) {
            TokenSpan& open = spans.back();
            const qsizetype openEnd = open.start + open.length;
            const QStringView gap = text.sliced(openEnd, token.start - openEnd);
            if (!gap.contains(u'\n') && !gap.contains(u'\r')) {
                open.length = token.start + token.length - open.start;
                continue;
            }
        }
        spans.append(token);
    }
    return spans;
}

QString ErrorBoxText(const QString& message) {
    if (!message.isEmpty() && message.back() > QLatin1Char('.')) return message + QLatin1Char('.');
    return message;
}

} // namespace report
