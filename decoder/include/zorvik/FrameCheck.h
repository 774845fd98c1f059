#pragma once
// The checks a long frame (EN 13757-2) must pass before its variable data
// structure is read, in the order the decoder makes them. The decoder throws
// the first fault's message; the field map shows where it lies.

#include <zorvik/MBus.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace mbus {

inline constexpr std::uint8_t StartByte = 0x68;
inline constexpr std::uint8_t StopByte = 0x16;
inline constexpr std::uint8_t VariableDataStructure = 0x72;
// C, A and CI, then the 12-byte fixed header.
inline constexpr std::size_t ShortestLength = ControlBytes + FixedHeaderSize;

// The first fault of the frame in bytes, or none when the decoder accepts its framing.
[[nodiscard]] std::optional<FrameFault> FindFrameFault(std::span<const std::uint8_t> bytes);

// The decoder's message for a fault that FindFrameFault found.
[[nodiscard]] std::string FrameFaultMessage(const FrameFault& fault);

// The arithmetic sum of the bytes, modulo 256: the check sum of EN 13757-2
// over the bytes it covers, in a long frame and a short one alike.
[[nodiscard]] std::uint8_t ByteSum(std::span<const std::uint8_t> bytes) noexcept;

// The sum of the bytes from the C field to the last user-data byte, modulo 256.
[[nodiscard]] std::uint8_t FrameChecksum(std::span<const std::uint8_t> frame);

} // namespace mbus
