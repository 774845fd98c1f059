#include "DecimalText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace mbus {
namespace {

// The whole number nearest to x, halves to even as std::nearbyint rounds
// them, for |x| below 2^52: at 2^52 and above a double has no bits below the
// point, so adding 2^52 rounds x and taking it away again is exact. Unlike
// std::nearbyint, this is not a call into the maths library.
double NearestWhole(double x) {
    constexpr double TwoTo52 = 4503599627370496.0;
    return x >= 0 ? (x + TwoTo52) - TwoTo52 : (x - TwoTo52) + TwoTo52;
}

} // namespace

// Writing the digits of m is much cheaper than either general conversion.
char* ShortDecimal(char* at, double value) {
    if (value > -1000 && value < 1000) {
        const int whole = static_cast<int>(value);
        if (whole == value) { // -0 too, written "0" as m = 0 would be
            if (whole < 0) *at++ = '-';
            return SmallWholeDigits(at, static_cast<unsigned>(whole < 0 ? -whole : whole));
        }
    }
    static constexpr double PowersOfTen[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    for (int k = 0; k < 10; ++k) {
        const double scaled = value * PowersOfTen[k];
        if (std::fabs(scaled) >= 1e15) return nullptr; // below 2^52, as NearestWhole needs
        const double m = NearestWhole(scaled);
        if (m / PowersOfTen[k] != value) continue;
        if (m < 0) *at++ = '-';
        const auto magnitude = static_cast<long long>(std::fabs(m));
        if (k == 0) return std::to_chars(at, at + 24, magnitude).ptr;
        char digits[24];
        const std::string_view number(digits, std::to_chars(digits, digits + sizeof digits, magnitude).ptr);
        const auto point = static_cast<std::ptrdiff_t>(number.size()) - k;
        if (point <= 0) {
            at = std::copy_n("0.", 2, at);
            at = std::fill_n(at, -point, '0');
            return std::copy(number.begin(), number.end(), at);
        }
        at = std::copy_n(number.begin(), point, at);
        *at++ = '.';
        return std::copy(number.begin() + point, number.end(), at);
    }
    return nullptr;
}

// Between 10^-4 and 10^14 the general format is fixed-point, and the digits
// of a short decimal, at most 15 of them, are its 15-digit rounding with the
// trailing zeros dropped, just as the general format drops them. Negative
// zero is "-0" there, and goes the general way.
void GeneralDecimal(std::string& out, double value) {
    char text[32];
    const double size = std::fabs(value);
    char* end = nullptr;
    if ((size >= 1e-4 && size < 1e14) || (value == 0 && !std::signbit(value))) end = ShortDecimal(text, value);
    if (!end) end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15).ptr;
    out.append(text, static_cast<std::size_t>(end - text));
}

} // namespace mbus
