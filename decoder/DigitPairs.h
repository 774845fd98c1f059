#pragma once
// Packed BCD as the fixed header's identification number and the BCD data
// fields hold it: two decimal digits a byte, the high digit in the upper half.

#include <array>
#include <cstdint>

namespace mbus {

// The two hex digits of a byte read as a decimal number; 0 when either is not
// a decimal digit. Worked example: 0x42 gives 42, 0x4A gives 0.
constexpr std::uint8_t DecimalDigitPair(std::uint8_t b) noexcept {
    return (b >> 4) <= 9 && (b & 0x0F) <= 9 ? static_cast<std::uint8_t>((b >> 4) * 10 + (b & 0x0F)) : 0;
}

// Every byte read once, at compile time: a BCD number then costs one look-up a byte.
inline constexpr std::array<std::uint8_t, 256> DecimalDigitPairs = [] {
    std::array<std::uint8_t, 256> pairs{};
    for (std::size_t b = 0; b < pairs.size(); ++b) pairs[b] = DecimalDigitPair(static_cast<std::uint8_t>(b));
    return pairs;
}();
static_assert(DecimalDigitPairs[0x42] == 42 && DecimalDigitPairs[0x99] == 99 && DecimalDigitPairs[0x4A] == 0 &&
              DecimalDigitPairs[0xA4] == 0);

} // namespace mbus
