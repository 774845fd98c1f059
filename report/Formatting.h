#pragma once
// How the tool writes numbers, dates and bytes, in the user's regional settings.

#include "MBus.h"

#include <QLocale>
#include <QString>

#include <cstdint>
#include <span>

namespace report {

inline constexpr char HexDigits[] = "0123456789ABCDEF";

// A byte as two upper-case hexadecimal digits.
[[nodiscard]] QString Hex(std::uint8_t b);
// Bytes as hex digit pairs joined without separator.
[[nodiscard]] QString HexRun(std::span<const std::uint8_t> bytes);

// The general float format: at most 15 significant digits, no trailing zeros,
// plain notation from 0.00001 up to 15 integer digits, else scientific with a
// capital E and the shortest exponent ("1E-6"); NaN and infinities as "NAN",
// "INF", "-INF".
[[nodiscard]] QString GeneralFloat(double value, const QLocale& locale = QLocale());

// Short date, then for a moment that is not midnight a blank and the long
// time without a time-zone part.
[[nodiscard]] QString DateTimeText(mbus::TDateTime moment, const QLocale& locale = QLocale());

// Each byte as the character of Windows-1251, the 8-bit code page of
// Russian-language desktops.
[[nodiscard]] QString Windows1251(std::span<const std::uint8_t> bytes);
[[nodiscard]] QString Windows1251(const std::string& bytes);

// The text with each control character (U+0000 to U+001F, U+007F to U+009F)
// written as a visible \xHH, so that a text value from a meter or a bad token
// can neither drive a terminal nor break a line or a cell; other characters,
// the backslash among them, stay as they are.
[[nodiscard]] QString VisibleControls(QStringView text);
// The same, appended to `out`.
void AppendVisible(QString& out, QStringView text);

} // namespace report
