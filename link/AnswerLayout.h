#pragma once
// Where a meter's long frame carries what the master checks and lists:
// 68 L L 68 C A CI, then the fixed header of CI 72: ID (4 bytes, low pair
// first), manufacturer (2, low byte first), version, medium.

#include <QByteArray>

#include <cstdint>

namespace meterlink::answer {

inline constexpr qsizetype ControlAt = 4;
inline constexpr qsizetype AddressAt = 5;
inline constexpr qsizetype CIAt = 6;
inline constexpr qsizetype IdAt = 7;
inline constexpr qsizetype ManufacturerAt = 11;
inline constexpr qsizetype VersionAt = 13;
inline constexpr qsizetype MediumAt = 14;
inline constexpr qsizetype ShortestWithHeader = 21; // the header, then CS and 16

[[nodiscard]] inline std::uint8_t At(const QByteArray& frame, qsizetype k) {
    return static_cast<std::uint8_t>(frame[k]);
}

} // namespace meterlink::answer
