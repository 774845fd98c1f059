#pragma once
// Time points of EN 13757-3 Annex A: type G (date, 16 bits) and type F
// (date and time, 32 bits), read from the number the record's data bytes give.
// Pure functions: the caller stores what they read.

#include <zorvik/MBus.h>

#include <cstdint>
#include <optional>

namespace mbus {

[[nodiscard]] constexpr std::uint32_t TestBit(std::uint32_t v, int bit) noexcept { return v & (1u << bit); }

// What a time point's bits say.
struct TimePointReading {
    std::optional<TDateTime> moment; // empty: the record keeps the number it was read as
    bool valid = false;
    bool summerTime = false;
    friend bool operator==(const TimePointReading&, const TimePointReading&) = default;
};

// Type G. Worked example: data 7D 2B, v = 0x2B7D: day 0x1D = 29,
// month 0xB = 11, year bits 011 (5-7) and 0010 (12-15) = 0b0010011 = 19: 29.11.2019.
// A day that does not exist, or a year field above 99, is not valid and gives
// no moment. Type G carries no century: 81-99 are 1981-1999, 0-80 2000-2080.
[[nodiscard]] TimePointReading ReadDateG(std::uint32_t v) noexcept;

// Type F. Worked example: data 1E 0E 7D 2B, v = 0x2B7D0E1E: minute 0x1E = 30,
// hour 0x0E = 14, summer time bit 15 clear, and the date of the upper half as
// in type G: 29.11.2019 14:30. Bit 6 or 7 set (invalid, reserved) gives no
// moment; a day, hour or minute that does not exist, or a year field above
// 99, gives NoDateTime; neither is valid. Century bits 13-14 add 100 years
// each to 1900; 0 means none was sent, read as in type G.
[[nodiscard]] TimePointReading ReadDateTimeF(std::uint32_t v) noexcept;

} // namespace mbus
