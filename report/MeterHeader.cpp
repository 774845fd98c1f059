/*
 * Picks the identifying fields out of a long M-Bus frame by their fixed offsets and formats them
 * for display. The reader checks size, start bytes, CI and length before it touches the header,
 * and gives nothing when one of them does not fit. The text functions build on each other: the
 * full meter text uses the padded ID and the medium's name.
 */
#include "MeterHeader.h"

#include <zorvik/FrameCheck.h>
#include <zorvik/MBus.h>
#include <zorvik/Meanings.h>
#include <zorvik/Medium.h>

#include <charconv>

namespace report {

std::optional<MeterHeader> ReadMeterHeader(QByteArrayView frame) {
    const auto byte = [&frame](std::size_t at) { return static_cast<std::uint8_t>(frame[static_cast<qsizetype>(at)]); };
    // Must stay first: byte() does not check its index against the frame, and the offsets read
    // below rely on this size.
    if (static_cast<std::size_t>(frame.size()) < mbus::FirstRecordOffset) return std::nullopt;
    if (byte(0) != mbus::StartByte || byte(3) != mbus::StartByte || byte(1) != byte(2) ||
        byte(mbus::CIFieldOffset) != mbus::VariableDataStructure)
        return std::nullopt;
    // The length field must itself cover the control bytes and the fixed header; otherwise the
    // bytes at those offsets would not belong to the header, even though the buffer is long
    // enough.
    if (byte(1) < mbus::ControlBytes + mbus::FixedHeaderSize) return std::nullopt;
    const std::size_t h = mbus::FixedHeaderOffset;
    MeterHeader header;
    header.address = byte(mbus::ControlFieldOffset + 1);
    header.meter.id = mbus::IdentificationNumber({byte(h), byte(h + 1), byte(h + 2), byte(h + 3)});
    header.meter.manufacturer = QString::fromStdString(mbus::ManufacturerLetters(byte(h + 4), byte(h + 5)));
    // Offset 6, the version, is passed over, as the meter's key does not hold it.
    header.meter.medium = byte(h + 7);
    header.accessNumber = byte(h + 8);
    header.status = byte(h + 9);
    return header;
}

QString IdText(std::int32_t id) {
    std::string text;
    AppendIdText(text, id);
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

void AppendIdText(std::string& out, std::int32_t id) {
    constexpr std::size_t Width = 8;
    char digits[16];
    // Sixteen characters hold any 32-bit number, so to_chars cannot run out of room. 9264317 gives
    // 7 digits, so one zero goes in front: 09264317.
    const auto count = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, id).ptr - digits);
    if (count < Width) out.append(Width - count, '0');
    out.append(digits, count);
}

QString MediumText(std::uint8_t medium) {
    const std::string_view name = mbus::MediumName(medium);
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

QString MeterText(const MeterKey& meter) {
    return QStringLiteral("%1 %2, %3").arg(IdText(meter.id), meter.manufacturer, MediumText(meter.medium));
}

} // namespace report
