#pragma once
// Numbers as text in the C locale, with a fast path for the short decimals
// that meters mostly send (16641, 21.49, 0.001).

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace mbus {

// The digits of every number below 1000, written by one copy: offsets,
// sizes, codes and most values and multipliers are such numbers.
struct SmallNumberText {
    std::array<char, 3> digits; // the number's digits, then what the copy may spill
    std::uint8_t size;          // how many of them are the number's
};
inline constexpr auto SmallNumberTexts = [] {
    std::array<SmallNumberText, 1000> texts{};
    for (unsigned n = 0; n < texts.size(); ++n) {
        const unsigned size = n >= 100 ? 3 : n >= 10 ? 2 : 1;
        texts[n].size = static_cast<std::uint8_t>(size);
        for (unsigned k = size, rest = n; k-- > 0; rest /= 10) texts[n].digits[k] = static_cast<char>('0' + rest % 10);
    }
    return texts;
}();

// n, below 1000, in decimal digits at `at`; returns their end. The whole
// entry is copied, four bytes whatever n's width: the caller has that much
// room, and what follows the digits is written over next.
inline constexpr std::size_t SmallWholeRoom = sizeof(SmallNumberText);
inline char* SmallWholeDigits(char* at, unsigned n) {
    const SmallNumberText& text = SmallNumberTexts[n];
    std::memcpy(at, &text, sizeof text);
    return at + text.size;
}

// n in decimal digits at `at` (at most 20 bytes, and SmallWholeRoom below
// 1000); returns their end.
char* WholeDigits(char* at, std::uint64_t n);

// ShortDecimal for every value but the small whole numbers.
[[nodiscard]] char* ShortDecimalOfAnySize(char* at, double value);

// When m / 10^k, with m an integer and k at most 9, is the value itself,
// writes the digits of the smallest such m with a point k places from the
// right (at most 27 bytes at `at`) and returns their end; such digits read
// back to the same double. Otherwise writes nothing and returns nullptr.
// Most values and multipliers are small whole numbers (0, 1, a count): they
// are written here, without a call.
[[nodiscard]] inline char* ShortDecimal(char* at, double value) {
    if (value >= 0 && value < 1000) {
        const auto n = static_cast<unsigned>(value);
        if (n == value) return SmallWholeDigits(at, n); // -0 too, written "0" as m = 0 is
    }
    return ShortDecimalOfAnySize(at, value);
}

// The value in the general format with 15 significant digits, as
// std::to_chars writes it with std::chars_format::general and precision 15:
// written at `at` (at most GeneralDecimalRoom bytes), returning the end, or
// appended to `out`.
inline constexpr std::size_t GeneralDecimalRoom = 32;
char* GeneralDecimal(char* at, double value);
void GeneralDecimal(std::string& out, double value);

} // namespace mbus
