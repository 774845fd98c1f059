#pragma once
// How the tool writes numbers and bytes, in the user's regional settings.

#include "OutputCursor.h"

#include <zorvik/HexText.h>
#include <zorvik/MBus.h>

#include <QLocale>
#include <QString>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace report {

using mbus::HexDigits;

// A byte as two upper-case hexadecimal digits.
[[nodiscard]] QString Hex(std::uint8_t b);
// Bytes as hex digit pairs joined without separator, appended to UTF-8 text.
// Inline, as the reports write a few of these for every record.
inline void AppendHexRun(OutputCursor& out, std::span<const std::uint8_t> bytes) {
    char* at = out.Room(2 * bytes.size());
    for (std::uint8_t b : bytes) at = mbus::HexPairAt(at, b);
    out.Advance(at);
}

// n in decimal, with leading zeros up to `width` digits. Most numbers of a
// row are one digit (tariff, storage number, function): those are written
// inline, the others by AppendDecimalDigits.
void AppendDecimalDigits(OutputCursor& out, long long n, int width);
inline void AppendDecimal(OutputCursor& out, long long n, int width = 1) {
    if (n >= 0 && n < 10 && width <= 1) return out.Put(static_cast<char>('0' + n));
    AppendDecimalDigits(out, n, width);
}

// The general float format: at most 15 significant digits, no trailing zeros,
// plain notation from 0.00001 up to 15 integer digits, else scientific with a
// capital E and the shortest exponent ("1E-6"); NaN and infinities as "NAN",
// "INF", "-INF". Appended to UTF-8 text with the given decimal point.
void AppendGeneralFloat(OutputCursor& out, double value, std::string_view decimalPoint);

// The decimal point of the regional settings, in UTF-8: asked of the locale
// once, since QLocale answers each question slowly.
[[nodiscard]] std::string DecimalPointOf(const QLocale& locale);

} // namespace report
