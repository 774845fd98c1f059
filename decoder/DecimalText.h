#pragma once
// Numbers as text in the C locale, with a fast path for the short decimals
// that meters mostly send (16641, 21.49, 0.001).

#include <string>

namespace mbus {

// n, below 1000, in decimal digits at `at`; returns their end. Offsets,
// sizes, codes and most values and multipliers are such numbers, and their
// digits are cheaper written here than by the general conversion.
inline char* SmallWholeDigits(char* at, unsigned n) {
    const int width = n >= 100 ? 3 : n >= 10 ? 2 : 1;
    at[width - 1] = static_cast<char>('0' + n % 10);
    if (width >= 2) at[width - 2] = static_cast<char>('0' + n / 10 % 10);
    if (width == 3) at[0] = static_cast<char>('0' + n / 100);
    return at + width;
}

// When m / 10^k, with m an integer and k at most 9, is the value itself,
// writes the digits of the smallest such m with a point k places from the
// right (at most 27 bytes at `at`) and returns their end; such digits read
// back to the same double. Otherwise writes nothing and returns nullptr.
[[nodiscard]] char* ShortDecimal(char* at, double value);

// Appends the value in the general format with 15 significant digits, as
// std::to_chars writes it with std::chars_format::general and precision 15.
void GeneralDecimal(std::string& out, double value);

} // namespace mbus
