/*
 * Decides whether the bytes begin with a long frame the decoder can read, and words the reason
 * when they do not. FindFrameFault returns the first mismatch it meets, and its later tests rely
 * on the earlier ones. The checksum comes last because FrameChecksum reads by the frame's own
 * length without a bounds check.
 */
#include <zorvik/FrameCheck.h>

#include <zorvik/HexText.h>

namespace mbus {

// The sum wraps modulo 256: F0 and 20 give 10. No bytes give 0.
std::uint8_t ByteSum(std::span<const std::uint8_t> bytes) noexcept {
    std::uint8_t sum = 0;
    for (std::uint8_t b : bytes) sum = static_cast<std::uint8_t>(sum + b);
    return sum;
}

std::uint8_t FrameChecksum(std::span<const std::uint8_t> frame) { return ByteSum(frame.subspan(ControlFieldOffset, frame[1])); }

std::optional<FrameFault> FindFrameFault(std::span<const std::uint8_t> bytes) {
    using enum FrameFault::Kind;
    // A position past the supplied bytes holds nothing, so it fails any check.
    const auto at = [&](std::size_t position) { return position < bytes.size() ? int{bytes[position]} : -1; };
    const auto fault = [&](FrameFault::Kind kind, std::size_t offset, int expected) {
        return FrameFault{kind, offset, expected, at(offset)};
    };

    if (at(0) != StartByte || at(3) != StartByte) return fault(Start, at(0) != StartByte ? 0 : 3, StartByte);
    if (at(1) != at(2)) return fault(Length, 2, at(1));
    const std::size_t L = bytes[1];
    const std::size_t checksumOffset = ControlFieldOffset + L;
    // With L = 20 the checksum stands at 24 and the stop byte at 25. Finding the stop byte proves
    // that everything before it was supplied, so the direct reads below stay in range.
    if (at(checksumOffset + 1) != StopByte) return fault(Stop, checksumOffset + 1, StopByte);
    // With L below 3 the frame has no CI field: what stands at its place is the checksum.
    if (L < ControlBytes || at(CIFieldOffset) != VariableDataStructure) {
        FrameFault wrongCi = fault(ControlInformation, CIFieldOffset, VariableDataStructure);
        // The same -1 that at gives for an absent byte, so found does not pass off another byte as
        // the CI field.
        if (L < ControlBytes) wrongCi.found = -1;
        return wrongCi;
    }
    if (L < ShortestLength) return fault(TooShort, 1, ShortestLength);
    const std::uint8_t checksum = FrameChecksum(bytes);
    if (checksum != bytes[checksumOffset]) return fault(Checksum, checksumOffset, checksum);
    return std::nullopt;
}

std::string FrameFaultMessage(const FrameFault& fault) {
    switch (fault.kind) {
    case FrameFault::Kind::Start: return "0 и/или 3 байт <> $68";
    case FrameFault::Kind::Length: return "1 байт <> 2 байту";
    case FrameFault::Kind::Stop: return "Последний байт <> $16 или неверная длина пакета (байт 1, 2)";
    case FrameFault::Kind::ControlInformation: return "Неподдерживаемая Variable Data Structure";
    case FrameFault::Kind::TooShort: return "Пакет короче заголовка Variable Data Structure";
    case FrameFault::Kind::Checksum:
        return "Ошибка CRC: ожидалось " + Hex(static_cast<std::uint8_t>(fault.expected)) + " получено " +
               Hex(static_cast<std::uint8_t>(fault.found));
    }
    // A kind without a case above gives an empty text.
    return {};
}

} // namespace mbus
