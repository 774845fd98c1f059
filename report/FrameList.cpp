#include "FrameList.h"

#include "Analysis.h"
#include "JsonWriter.h"
#include "StampMoment.h"

#include <span>

namespace report {
namespace {

const QString Accepted = QStringLiteral("OK");

QString Caption(std::u16string_view caption) {
    return QString::fromUtf16(caption.data(), static_cast<qsizetype>(caption.size()));
}

} // namespace

QString TsvLine(std::span<const QString> cells) {
    QString line;
    for (std::size_t k = 0; k < cells.size(); ++k) {
        if (k > 0) line += QLatin1Char('\t');
        for (QChar c : cells[k]) line += c == u'\t' || c == u'\r' || c == u'\n' ? QChar(u' ') : c;
    }
    return line + QLatin1Char('\n');
}

FrameListEntry ListEntry(FoundFrame&& frame, const QLocale& locale) {
    FrameListEntry entry;
    entry.line = frame.line;
    entry.position = frame.position;
    entry.stamp = std::move(frame.stamp);
    if (const std::optional<StampMoment> moment = ReadStampMoment(entry.stamp))
        entry.moment = moment->dayStart.value_or(0) + moment->secondsOfDay;
    entry.bytes = std::move(frame.bytes);
    const Analysis analysis = Analyse(ByteSpan(entry.bytes), locale);
    entry.accepted = analysis.Accepted();
    entry.result = entry.accepted ? Accepted : analysis.ErrorText();
    if (const std::optional<MeterHeader> header = ReadMeterHeader(entry.bytes)) {
        entry.primaryAddress = header->address;
        entry.meter = header->meter;
        entry.medium = MediumText(header->meter.medium);
    }
    return entry;
}

FrameListRow FrameListCells(const FrameListEntry& entry) {
    const auto number = [](const auto& value) { return value ? QString::number(*value) : QString(); };
    return {QString::number(entry.line), entry.stamp, number(entry.primaryAddress), number(entry.Id()), entry.medium,
            entry.result};
}

QString FrameListTsvHeading() {
    FrameListRow captions;
    for (int c = 0; c < FrameListColumnCount; ++c) captions[c] = Caption(FrameListCaptions[c]);
    return TsvLine(captions);
}

QString FrameListTsvRow(const FrameListEntry& entry) { return TsvLine(FrameListCells(entry)); }

void AppendFrameListJson(std::string& out, const FrameListEntry& entry) {
    JsonWriter json(out);
    json.BeginObject();
    json.Member("line", entry.line);
    json.Member("byte", entry.position);
    json.Member("time", entry.stamp.isEmpty() ? std::nullopt : std::optional(entry.stamp.toStdString()));
    json.Member("frame", HexBytes{{reinterpret_cast<const std::uint8_t*>(entry.bytes.constData()),
                                   static_cast<std::size_t>(entry.bytes.size())}});
    json.Member("primary_id", entry.primaryAddress);
    json.Member("secondary_id", entry.Id());
    json.Member("medium_text", entry.meter ? std::optional(entry.medium.toStdString()) : std::nullopt);
    json.Member("error", entry.Accepted() ? std::nullopt : std::optional(entry.result.toStdString()));
    json.EndObject();
    json.EndLine();
}

} // namespace report
