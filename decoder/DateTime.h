#pragma once
// Time points of EN 13757-3 Annex A: type G (date, 16 bits) and type F
// (date and time, 32 bits), packed into the integer the value decoder produced.

#include "MBus.h"

#include <cstdint>

namespace mbus {

[[nodiscard]] constexpr std::uint32_t TestBit(std::uint32_t v, int bit) noexcept { return v & (1u << bit); }

// Type G. Worked example: data 7D 2B, v = 0x2B7D: day 0x1D = 29,
// month 0xB = 11, year bits 011 (5-7) and 0010 (12-15) = 0b0010011 = 19: 29.11.2019.
void DecodeDateG(Block& record);

// Type F. Worked example: data 1E 0E 7D 2B, v = 0x2B7D0E1E: minute 0x1E = 30,
// hour 0x0E = 14, summer time bit 15 clear, and the date of the upper half as
// in type G: 29.11.2019 14:30.
void DecodeDateTimeF(Block& record);

} // namespace mbus
