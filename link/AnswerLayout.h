#pragma once
// Where a meter's long frame carries what the master checks and lists:
// 68 L L 68 C A CI, then the fixed header of CI 72: ID (4 bytes, low pair
// first), manufacturer (2, low byte first), version, medium.

#include <zorvik/FrameCheck.h>

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace meterlink::answer {

inline constexpr qsizetype ControlAt = mbus::ControlFieldOffset;
inline constexpr qsizetype AddressAt = ControlAt + 1;
inline constexpr qsizetype CIAt = mbus::CIFieldOffset;
inline constexpr qsizetype IdAt = mbus::FixedHeaderOffset;
inline constexpr qsizetype ManufacturerAt = IdAt + offsetof(mbus::VDS_FixedDataRecordHeader, Manufacture);
inline constexpr qsizetype VersionAt = IdAt + offsetof(mbus::VDS_FixedDataRecordHeader, Version);
inline constexpr qsizetype MediumAt = IdAt + offsetof(mbus::VDS_FixedDataRecordHeader, Medium);
inline constexpr qsizetype ShortestWithHeader = mbus::FirstRecordOffset + 2; // the header, then CS and 16

[[nodiscard]] inline std::uint8_t At(const QByteArray& frame, qsizetype k) {
    return static_cast<std::uint8_t>(frame[k]);
}

} // namespace meterlink::answer
