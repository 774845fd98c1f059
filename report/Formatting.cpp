#include "Formatting.h"

#include <zorvik/DecimalText.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace report {

QString Hex(std::uint8_t b) {
    const char16_t digits[2] = {static_cast<char16_t>(HexDigits[b >> 4]), static_cast<char16_t>(HexDigits[b & 15])};
    return QString(reinterpret_cast<const QChar*>(digits), 2);
}

namespace {

// The most bytes the general format writes besides its decimal point: a
// sign, 15 digits, and either an exponent ("E-308") or up to five zeros
// after the point ("0.0000").
constexpr std::size_t MostFloatBytes = 1 + 15 + 6;

// A short decimal (a count times 0.001, a temperature of two decimals) is
// its own rounding to 15 significant digits, so the decoder's writer of such
// numbers writes it, with the locale's point in place of its own. Below
// 0.00001 the general format turns scientific, which that writer does not.
char* ShortDecimal(char* at, double magnitude, std::string_view point) {
    constexpr double PlainFrom = 1e-5;
    if (magnitude < PlainFrom) return nullptr;
    char* end = mbus::ShortDecimal(at, magnitude);
    if (!end || point == ".") return end;
    char* dot = std::find(at, end, '.');
    if (dot == end) return end;
    std::memmove(dot + point.size(), dot + 1, static_cast<std::size_t>(end - dot - 1));
    std::copy(point.begin(), point.end(), dot);
    return end + point.size() - 1;
}

// Rounds once to 15 significant digits, "d.dddddddddddddde±x", then keeps
// the digits without trailing zeros and the decimal exponent.
char* FifteenDigits(char* at, double magnitude, std::string_view point) {
    char scientific[32];
    char* end = std::to_chars(scientific, scientific + sizeof scientific, magnitude, std::chars_format::scientific, 14).ptr;
    char* e = std::find(scientific, end, 'e');
    int exponent = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);
    char digits[15] = {scientific[0]};
    std::copy(scientific + 2, e, digits + 1);
    int count = static_cast<int>(e - scientific) - 1;
    while (count > 1 && digits[count - 1] == '0') --count;
    const auto copy = [&digits, &at](int from, int to) { at = std::copy(digits + from, digits + to, at); };
    const auto putPoint = [&point, &at] { at = std::copy(point.begin(), point.end(), at); };

    if (exponent < -5 || exponent >= 15) {
        copy(0, 1);
        if (count > 1) putPoint(), copy(1, count);
        *at++ = 'E';
        return std::to_chars(at, at + 5, exponent).ptr;
    }
    if (exponent < 0) {
        *at++ = '0';
        putPoint();
        at = std::fill_n(at, -exponent - 1, '0');
        copy(0, count);
    } else if (count <= exponent + 1) {
        copy(0, count);
        at = std::fill_n(at, exponent + 1 - count, '0');
    } else {
        copy(0, exponent + 1);
        putPoint();
        copy(exponent + 1, count);
    }
    return at;
}

} // namespace

void AppendGeneralFloat(OutputCursor& out, double value, std::string_view decimalPoint) {
    if (std::isnan(value)) return out.Put("NAN");
    if (std::isinf(value)) return out.Put(value > 0 ? "INF" : "-INF");
    if (value == 0) return out.Put('0');
    char* at = out.Room(MostFloatBytes + decimalPoint.size());
    if (value < 0) *at++ = '-';
    const double magnitude = std::fabs(value);
    char* end = ShortDecimal(at, magnitude, decimalPoint);
    out.Advance(end ? end : FifteenDigits(at, magnitude, decimalPoint));
}

void AppendDecimalDigits(OutputCursor& out, long long n, int width) {
    constexpr std::size_t MostDigits = 20; // a sign and 19 digits
    const auto wanted = static_cast<std::ptrdiff_t>(std::max(width, 1));
    char* at = out.Room(MostDigits + static_cast<std::size_t>(wanted));
    char* end = std::to_chars(at, at + MostDigits, n).ptr;
    if (end - at < wanted) {
        std::copy_backward(at, end, at + wanted);
        std::fill(at, at + (wanted - (end - at)), '0');
        end = at + wanted;
    }
    out.Advance(end);
}

std::string DecimalPointOf(const QLocale& locale) { return locale.decimalPoint().toStdString(); }

} // namespace report
